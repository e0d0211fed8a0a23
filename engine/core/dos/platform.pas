{ The engine's only door to the PC: BIOS and DOS interrupts, the extended
  memory driver's far entry, ports, segments, the timer-tick hook, the
  clock, delays, the keyboard and the console.  Everything above this unit
  is plain Pascal that also builds on the host against a test double of the
  same name (engine/core/tests/double). }
unit Platform;

{$mode fpc}

interface

type
  { The registers handed to and returned from a service call. }
  TRegs = record
    AX, BX, CX, DX, SI, DI, BP, DS, ES, Flags: Word;
  end;

  TTimerHook = procedure;

const
  FlagCarry = $0001;

procedure PlatformIntr(intNo: Byte; var r: TRegs);
{ The mouse driver (interrupt 33h) with function `fn` in AX and BX, CX, DX
  zero; BX, CX and DX come back.  Polled every game tick, so it spares the
  full register record of PlatformIntr. }
procedure PlatformMouse(fn: Word; var bx, cx, dx: Word);
{ Far call into a driver entry point (the extended memory driver): AX, BX,
  DX, SI and DS go in; AX, BX and DX come back. }
procedure PlatformFarCall(entry: Pointer; var r: TRegs);
function PlatformSegPtr(segment, offset: Word): Pointer;
function PlatformPtrSeg(p: Pointer): Word;
function PlatformPtrOfs(p: Pointer): Word;
{ A conventional-memory address as extended-memory moves name it with
  handle 0: segment in the high word, offset in the low word. }
function PlatformFarAddr(p: Pointer): LongInt;

function PlatformPortIn(portNo: Word): Byte;
procedure PlatformPortOut(portNo: Word; value: Byte);
procedure PlatformDisableInterrupts;
procedure PlatformEnableInterrupts;

{ Hooks interrupt 1Ch; the hook runs once per timer tick, in interrupt
  context, without chaining to the previous handler. }
procedure PlatformTimerInstall(hook: TTimerHook);
procedure PlatformTimerRemove;

procedure PlatformDelay(ms: Word);
procedure PlatformGetTime(var hour, minute, second, hundredths: Word);
function PlatformKeyPressed: Boolean;
function PlatformReadKey: Char;
{ The BIOS video mode at 0040:0049. }
function PlatformBiosVideoMode: Byte;

procedure PlatformTextMode(mode: Word);
procedure PlatformTextBackground(color: Byte);
procedure PlatformClearScreen;
procedure PlatformWrite(const s: String);
procedure PlatformSetBreakCheck(on: Boolean);
function PlatformTextAttr: Byte;
procedure PlatformSetTextAttr(attr: Byte);
{ The console's text window (1-based, inclusive) and cursor within it. }
{ Free heap bytes, for the debug display. }
function PlatformMemAvail: LongInt;
procedure PlatformWindow(x1, y1, x2, y2: Byte);
procedure PlatformGotoXY(x, y: Byte);

implementation

uses Crt, Dos;

var
  TimerHook: TTimerHook;
  SavedTimerVector: Pointer;
  TimerInstalled: Boolean;

procedure PlatformIntr(intNo: Byte; var r: TRegs);
var
  d: Registers;
begin
  d.AX := r.AX; d.BX := r.BX; d.CX := r.CX; d.DX := r.DX;
  d.SI := r.SI; d.DI := r.DI; d.BP := r.BP; d.DS := r.DS; d.ES := r.ES;
  d.Flags := r.Flags;
  Intr(intNo, d);
  r.AX := d.AX; r.BX := d.BX; r.CX := d.CX; r.DX := d.DX;
  r.SI := d.SI; r.DI := d.DI; r.BP := d.BP; r.DS := d.DS; r.ES := d.ES;
  r.Flags := d.Flags;
end;

procedure PlatformMouse(fn: Word; var bx, cx, dx: Word);
var
  vbx, vcx, vdx: Word;
begin
  asm
    push bp
    push ds
    push si
    push di
    push es
    mov ax, fn
    xor bx, bx
    xor cx, cx
    xor dx, dx
    int $33
    pop es
    pop di
    pop si
    pop ds
    pop bp
    mov vbx, bx
    mov vcx, cx
    mov vdx, dx
  end;
  bx := vbx;
  cx := vcx;
  dx := vdx;
end;

procedure PlatformFarCall(entry: Pointer; var r: TRegs);
var
  vax, vbx, vdx, vsi, vds, entrySeg, entryOfs: Word;
begin
  vax := r.AX; vbx := r.BX; vdx := r.DX; vsi := r.SI; vds := r.DS;
  entrySeg := Seg(entry^);
  entryOfs := Ofs(entry^);
  asm
    push bp
    push ds
    push si
    mov ax, entrySeg
    push ax
    mov ax, entryOfs
    push ax
    mov ax, vax
    mov bx, vbx
    mov dx, vdx
    mov si, vsi
    mov cx, vds
    mov bp, sp
    mov ds, cx
    call dword ptr ss:[bp]
    add sp, 4
    pop si
    pop ds
    pop bp
    mov vax, ax
    mov vbx, bx
    mov vdx, dx
  end;
  r.AX := vax; r.BX := vbx; r.DX := vdx;
end;

function PlatformSegPtr(segment, offset: Word): Pointer;
begin
  PlatformSegPtr := Ptr(segment, offset);
end;

function PlatformPtrSeg(p: Pointer): Word;
begin
  PlatformPtrSeg := Seg(p^);
end;

function PlatformPtrOfs(p: Pointer): Word;
begin
  PlatformPtrOfs := Ofs(p^);
end;

function PlatformFarAddr(p: Pointer): LongInt;
begin
  PlatformFarAddr := (LongInt(Seg(p^)) shl 16) or Ofs(p^);
end;

function PlatformPortIn(portNo: Word): Byte;
begin
  PlatformPortIn := Port[portNo];
end;

procedure PlatformPortOut(portNo: Word; value: Byte);
begin
  Port[portNo] := value;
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
