{ Test double of the platform unit for host builds: colour and monochrome
  video memory, the BIOS video mode, a key queue, a clock, a console that
  keeps what is written and a timer hook the test ticks by hand.  The
  devices have doubles of their own beside this one (DosVideo, DosKeyboard,
  DosMouse, DosGamePort, DosSpeaker, DosXms, DosEms); FakeReset puts every
  one of them back to a plain PC.  Tests configure it through the Fake*
  variables and read back what the engine did. }
unit Platform;

{$mode fpc}

interface

{$I platform_intf.inc}

var
  { configuration }
  FakeBiosMode: Byte = 3;
  FakeKeys: AnsiString;
  FakeHour, FakeMinute, FakeSecond, FakeHundredths: Word;

  { what the engine did }
  FakeConsole: AnsiString;
  FakeDelayTotal: LongInt;
  FakeFault: AnsiString;        { set when a driver was misused }
  FakeTimerHook: TTimerHook;
  FakeInterruptsOff: Boolean;
  FakeVideo: array[0..16383] of Byte;       { B800:0000 }
  FakeMono: array[0..16383] of Byte;        { B000:0000 }

{ This unit's state and every device double's, as on a fresh PC. }
procedure FakeReset;
procedure FakeTick(count: SmallInt);

implementation

uses DosVideo, DosKeyboard, DosMouse, DosGamePort, DosSpeaker, DosXms, DosEms;

var
  TextAttribute: Byte = 7;

procedure FakeReset;
begin
  FakeBiosMode := 3;
  FakeKeys := '';
  FakeHour := 0; FakeMinute := 0; FakeSecond := 0; FakeHundredths := 0;
  FakeConsole := ''; FakeDelayTotal := 0; FakeFault := '';
  FillChar(FakeVideo, SizeOf(FakeVideo), 0);
  FillChar(FakeMono, SizeOf(FakeMono), 0);
  FakeVideoReset;
  FakeKeyboardReset;
  FakeMouseReset;
  FakeGamePortReset;
  FakeSpeakerReset;
  FakeXmsReset;
  FakeEmsReset;
end;

procedure FakeTick(count: SmallInt);
var
  i: SmallInt;
begin
  for i := 1 to count do
    if Assigned(FakeTimerHook) then
      FakeTimerHook;
end;

function PlatformSegPtr(segment, offset: Word): Pointer;
begin
  case segment of
    $B800: PlatformSegPtr := @FakeVideo[offset and $3FFF];
    $B000: PlatformSegPtr := @FakeMono[offset and $3FFF];
  else
    FakeFault := FakeFault + 'bad segment;';
    PlatformSegPtr := nil;
  end;
end;

procedure PlatformDisableInterrupts;
begin
  FakeInterruptsOff := True;
end;

procedure PlatformEnableInterrupts;
begin
  FakeInterruptsOff := False;
end;

procedure PlatformTimerInstall(hook: TTimerHook);
begin
  FakeTimerHook := hook;
end;

procedure PlatformTimerRemove;
begin
  FakeTimerHook := nil;
end;

procedure PlatformDelay(ms: Word);
begin
  FakeDelayTotal := FakeDelayTotal + ms;
end;

procedure PlatformGetTime(var hour, minute, second, hundredths: Word);
begin
  hour := FakeHour; minute := FakeMinute; second := FakeSecond; hundredths := FakeHundredths;
end;

function PlatformKeyPressed: Boolean;
begin
  PlatformKeyPressed := FakeKeys <> '';
end;

function PlatformReadKey: Char;
begin
  if FakeKeys = '' then
    PlatformReadKey := #27
  else
  begin
    PlatformReadKey := FakeKeys[1];
    Delete(FakeKeys, 1, 1);
  end;
end;

function PlatformBiosVideoMode: Byte;
begin
  PlatformBiosVideoMode := FakeBiosMode;
end;

procedure PlatformTextMode(mode: Word);
begin
end;

procedure PlatformTextBackground(color: Byte);
begin
end;

procedure PlatformClearScreen;
begin
end;

procedure PlatformWrite(const s: String);
begin
  FakeConsole := FakeConsole + s;
end;

procedure PlatformSetBreakCheck(on: Boolean);
begin
end;

function PlatformTextAttr: Byte;
begin
  PlatformTextAttr := TextAttribute;
end;

procedure PlatformSetTextAttr(attr: Byte);
begin
  TextAttribute := attr;
end;

function PlatformMemAvail: LongInt;
begin
  PlatformMemAvail := 300000;
end;

procedure PlatformWindow(x1, y1, x2, y2: Byte);
begin
end;

procedure PlatformGotoXY(x, y: Byte);
begin
  FakeConsole := FakeConsole + #10;
end;

end.
