{ The engine's door to the PC beyond its device drivers: video memory,
  the interrupt flag, the timer-tick hook, the clock, delays, the keyboard
  and the console.  The devices driven by interrupt or port have driver
  units beside this one (DosVideo, DosKeyboard, DosMouse, DosGamePort,
  DosSpeaker, DosXms, DosEms).  Everything above is plain Pascal that also
  builds on the host against test doubles of the same names
  (engine/core/tests/double). }
unit Platform;

{$mode fpc}

interface

{$I platform_intf.inc}

implementation

uses Crt, Dos;

var
  TimerHook: TTimerHook;
  SavedTimerVector: Pointer;
  TimerInstalled: Boolean;

function PlatformSegPtr(segment, offset: Word): Pointer;
begin
  PlatformSegPtr := Ptr(segment, offset);
end;

procedure PlatformDisableInterrupts; assembler;
asm
  cli
end;

procedure PlatformEnableInterrupts; assembler;
asm
  sti
end;

{$S-}{$R-}{$Q-}
procedure TimerHandler; interrupt;
begin
  if Assigned(TimerHook) then
    TimerHook;
end;
{$S+}{$R+}{$Q+}

procedure PlatformTimerInstall(hook: TTimerHook);
begin
  if TimerInstalled then
    PlatformTimerRemove;
  TimerHook := hook;
  GetIntVec($1C, SavedTimerVector);
  SetIntVec($1C, @TimerHandler);
  TimerInstalled := True;
end;

procedure PlatformTimerRemove;
begin
  if TimerInstalled then
  begin
    SetIntVec($1C, SavedTimerVector);
    TimerInstalled := False;
  end;
end;

procedure PlatformDelay(ms: Word);
begin
  Delay(ms);
end;

procedure PlatformGetTime(var hour, minute, second, hundredths: Word);
begin
  GetTime(hour, minute, second, hundredths);
end;

function PlatformKeyPressed: Boolean;
begin
  PlatformKeyPressed := KeyPressed;
end;

function PlatformReadKey: Char;
begin
  PlatformReadKey := ReadKey;
end;

function PlatformBiosVideoMode: Byte;
begin
  PlatformBiosVideoMode := Mem[$40:$49];
end;

procedure PlatformTextMode(mode: Word);
begin
  TextMode(mode);
end;

procedure PlatformTextBackground(color: Byte);
begin
  TextBackground(color);
end;

procedure PlatformClearScreen;
begin
  ClrScr;
end;

procedure PlatformWrite(const s: String);
begin
  Write(s);
end;

procedure PlatformSetBreakCheck(on: Boolean);
begin
  CheckBreak := on;
  SetCBreak(on);
end;

function PlatformTextAttr: Byte;
begin
  PlatformTextAttr := TextAttr;
end;

function PlatformMemAvail: LongInt;
begin
  PlatformMemAvail := MemAvail;
end;

procedure PlatformWindow(x1, y1, x2, y2: Byte);
begin
  Window(x1, y1, x2, y2);
end;

procedure PlatformGotoXY(x, y: Byte);
begin
  GotoXY(x, y);
end;

procedure PlatformSetTextAttr(attr: Byte);
begin
  TextAttr := attr;
end;

end.
