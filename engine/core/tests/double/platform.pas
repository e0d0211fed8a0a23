{ Test double of the platform unit for host builds: a small simulated PC
  with colour and monochrome video memory, ports, a BIOS that logs what it
  is asked, a mouse, a game port, an extended memory driver and an expanded
  memory manager with a real page frame.  Tests configure it through the
  Fake* variables and read back what the engine did. }
unit Platform;

{$mode fpc}

interface

type
  TRegs = record
    AX, BX, CX, DX, SI, DI, BP, DS, ES, Flags: Word;
  end;

  TTimerHook = procedure;

const
  FlagCarry = $0001;
  FakeEmsFrameSegment = $E000;
  FakeXmsEntrySegment = $C800;

var
  { configuration }
  FakeBiosMode: Byte = 3;
  FakeHasEga: Boolean = True;
  FakeXmsPresent: Boolean = False;
  FakeXmsFreeKB: Word = 0;
  FakeEmsPresent: Boolean = False;
  FakeEmsPagesAvail: Word = 0;
  FakeShiftState: Byte = 0;
  FakeMouseMotionX, FakeMouseMotionY: SmallInt;
  FakeMouseButtons: Word;
  FakeMouseX, FakeMouseY: SmallInt;
  FakeJoystickX, FakeJoystickY: SmallInt;   { 0 = axis absent }
  FakeJoystickButtons: Byte = $30;          { port 201h bits 4, 5; active low }
  FakeKeys: AnsiString;
  FakeHour, FakeMinute, FakeSecond, FakeHundredths: Word;
  FakePorts: array[0..$3FF] of Byte;

  { what the engine did }
  FakeLog: AnsiString;          { one line per BIOS call of interest }
  FakeConsole: AnsiString;
  FakeDelayTotal: LongInt;
  FakeFault: AnsiString;        { set when a driver was misused }
  FakeTimerHook: TTimerHook;
  FakeInterruptsOff: Boolean;
  FakeVideo: array[0..16383] of Byte;       { B800:0000 }
  FakeMono: array[0..16383] of Byte;        { B000:0000 }
  FakeEmsFrame: array[0..65535] of Byte;
  FakeEmsStorage: PByte;
  FakeEmsMapped: array[0..3] of SmallInt;
  FakeXmsBlock: PByte;
  FakeXmsBlockBytes: LongInt;
  FakeXmsHandleOpen: Boolean;
  FakeXmsMoves: LongInt;

procedure FakeReset;
{ Writes the mapped page-frame contents back into the expanded memory. }
procedure FakeEmsSync;
procedure FakeTick(count: SmallInt);

procedure PlatformMouse(fn: Word; var bx, cx, dx: Word);
procedure PlatformIntr(intNo: Byte; var r: TRegs);
procedure PlatformFarCall(entry: Pointer; var r: TRegs);
function PlatformSegPtr(segment, offset: Word): Pointer;
function PlatformPtrSeg(p: Pointer): Word;
function PlatformPtrOfs(p: Pointer): Word;
function PlatformFarAddr(p: Pointer): LongInt;
function PlatformPortIn(port: Word): Byte;
procedure PlatformPortOut(port: Word; value: Byte);
procedure PlatformDisableInterrupts;
procedure PlatformEnableInterrupts;
procedure PlatformTimerInstall(hook: TTimerHook);
procedure PlatformTimerRemove;
procedure PlatformDelay(ms: Word);
procedure PlatformGetTime(var hour, minute, second, hundredths: Word);
function PlatformKeyPressed: Boolean;
function PlatformReadKey: Char;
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

const
  RegistryBase = $1000;
  RegistrySlots = 256;

var
  Registry: array[0..RegistrySlots - 1] of Pointer;
  RegistryNext: SmallInt;
  XmsEntryMarker: Byte;
  JoystickReadsX, JoystickReadsY: SmallInt;
  JoystickPortReads: LongInt;
  TextAttribute: Byte = 7;

procedure Log(const s: AnsiString);
begin
  FakeLog := FakeLog + s + #10;
end;

function HexW(w: Word): AnsiString;
const
  digits: array[0..15] of Char = '0123456789ABCDEF';
begin
  HexW := digits[w shr 12] + digits[(w shr 8) and 15] + digits[(w shr 4) and 15] + digits[w and 15];
end;

procedure FakeReset;
var
  i: SmallInt;
begin
  FakeBiosMode := 3; FakeHasEga := True;
  FakeXmsPresent := False; FakeXmsFreeKB := 0;
  FakeEmsPresent := False; FakeEmsPagesAvail := 0;
  FakeShiftState := 0;
  FakeMouseMotionX := 0; FakeMouseMotionY := 0; FakeMouseButtons := 0;
  FakeMouseX := 0; FakeMouseY := 0;
  FakeJoystickX := 0; FakeJoystickY := 0; FakeJoystickButtons := $30;
  FakeKeys := '';
  FakeHour := 0; FakeMinute := 0; FakeSecond := 0; FakeHundredths := 0;
  FillChar(FakePorts, SizeOf(FakePorts), 0);
  FakeLog := ''; FakeConsole := ''; FakeDelayTotal := 0; FakeFault := '';
  FillChar(FakeVideo, SizeOf(FakeVideo), 0);
  FillChar(FakeMono, SizeOf(FakeMono), 0);
  if FakeEmsStorage <> nil then
    FreeMem(FakeEmsStorage);
  FakeEmsStorage := nil;
  for i := 0 to 3 do
    FakeEmsMapped[i] := -1;
  if FakeXmsBlock <> nil then
    FreeMem(FakeXmsBlock);
  FakeXmsBlock := nil;
  FakeXmsBlockBytes := 0;
  FakeXmsHandleOpen := False;
  FakeXmsMoves := 0;
end;

procedure FakeTick(count: SmallInt);
var
  i: SmallInt;
begin
  for i := 1 to count do
    if Assigned(FakeTimerHook) then
      FakeTimerHook;
end;

function Register(p: Pointer): SmallInt;
var
  i: SmallInt;
begin
  for i := 0 to RegistrySlots - 1 do
    if Registry[i] = p then
    begin
      Register := i;
      Exit;
    end;
  Register := RegistryNext;
  Registry[RegistryNext] := p;
  RegistryNext := (RegistryNext + 1) mod RegistrySlots;
end;

function PlatformSegPtr(segment, offset: Word): Pointer;
begin
  case segment of
    $B800: PlatformSegPtr := @FakeVideo[offset and $3FFF];
    $B000: PlatformSegPtr := @FakeMono[offset and $3FFF];
    FakeEmsFrameSegment: PlatformSegPtr := @FakeEmsFrame[offset];
    FakeXmsEntrySegment: PlatformSegPtr := @XmsEntryMarker;
  else
    if (segment >= RegistryBase) and (segment < RegistryBase + RegistrySlots) then
      PlatformSegPtr := PByte(Registry[segment - RegistryBase]) + offset
    else
    begin
      FakeFault := FakeFault + 'bad segment ' + HexW(segment) + ';';
      PlatformSegPtr := nil;
    end;
  end;
end;

function PlatformPtrSeg(p: Pointer): Word;
begin
  PlatformPtrSeg := RegistryBase + Register(p);
end;

function PlatformPtrOfs(p: Pointer): Word;
begin
  PlatformPtrOfs := 0;
end;

function PlatformFarAddr(p: Pointer): LongInt;
begin
  PlatformFarAddr := LongInt(Register(p) + 1) shl 16;
end;

function LinearPtr(lin: LongInt): PByte;
begin
  LinearPtr := PByte(Registry[(lin shr 16) - 1]) + (lin and $FFFF);
end;

{ --- expanded memory --- }

procedure EmsUnmap(phys: SmallInt);
begin
  if FakeEmsMapped[phys] >= 0 then
    Move(FakeEmsFrame[phys * 16384], FakeEmsStorage[LongInt(FakeEmsMapped[phys]) * 16384], 16384);
  FakeEmsMapped[phys] := -1;
end;

procedure FakeEmsSync;
var
  i: SmallInt;
begin
  for i := 0 to 3 do
    if FakeEmsMapped[i] >= 0 then
      Move(FakeEmsFrame[i * 16384], FakeEmsStorage[LongInt(FakeEmsMapped[i]) * 16384], 16384);
end;

procedure EmsService(var r: TRegs);
var
  phys: SmallInt;
begin
  case Hi(r.AX) of
    $46: r.AX := $0040;
    $41: begin r.AX := 0; r.BX := FakeEmsFrameSegment; end;
    $42: begin r.AX := 0; r.BX := FakeEmsPagesAvail; r.DX := FakeEmsPagesAvail; end;
    $43:
      begin
        if (r.BX = 0) or (r.BX > FakeEmsPagesAvail) or (FakeEmsStorage <> nil) then
          r.AX := $8700
        else
        begin
          FakeEmsStorage := GetMem(LongInt(r.BX) * 16384);
          FillChar(FakeEmsStorage^, LongInt(r.BX) * 16384, $E5);
          FakeEmsPagesAvail := r.BX;
          r.AX := 0;
          r.DX := 7;
        end;
        Log('ems alloc ' + HexW(r.BX));
      end;
    $44:
      begin
        phys := Lo(r.AX);
        if (phys > 3) or (r.DX <> 7) or (FakeEmsStorage = nil) or (r.BX >= FakeEmsPagesAvail) then
        begin
          FakeFault := FakeFault + 'bad ems map;';
          r.AX := $8A00;
        end
        else
        begin
          EmsUnmap(phys);
          Move(FakeEmsStorage[LongInt(r.BX) * 16384], FakeEmsFrame[phys * 16384], 16384);
          FakeEmsMapped[phys] := r.BX;
          r.AX := 0;
        end;
      end;
    $45:
      begin
        Log('ems release');
        r.AX := 0;
      end;
  else
    r.AX := $8400;
  end;
end;

{ --- extended memory --- }

function XmsPtr(handle: Word; offset, length: LongInt): PByte;
begin
  XmsPtr := nil;
  if handle = 0 then
    XmsPtr := LinearPtr(offset)
  else if (handle = 9) and FakeXmsHandleOpen and (offset >= 0) and
          (offset + length <= FakeXmsBlockBytes) then
    XmsPtr := FakeXmsBlock + offset
  else
    FakeFault := FakeFault + 'bad xms move;';
end;

type
  TXmsMoveRec = packed record
    Length: LongInt;
    SourceHandle: Word;
    SourceOffset: LongInt;
    DestHandle: Word;
    DestOffset: LongInt;
  end;
  PXmsMoveRec = ^TXmsMoveRec;

procedure XmsService(var r: TRegs);
var
  m: PXmsMoveRec;
  src, dst: PByte;
begin
  case Hi(r.AX) of
    $00: begin r.AX := $0300; r.BX := 0; r.DX := 1; end;
    $08: begin r.AX := FakeXmsFreeKB; r.DX := FakeXmsFreeKB; r.BX := 0; end;
    $09:
      if (r.DX > FakeXmsFreeKB) or FakeXmsHandleOpen then
      begin
        r.AX := 0; r.BX := $A0;
      end
      else
      begin
        FakeXmsBlockBytes := LongInt(r.DX) * 1024;
        FakeXmsBlock := GetMem(FakeXmsBlockBytes);
        FillChar(FakeXmsBlock^, FakeXmsBlockBytes, $E5);
        FakeXmsHandleOpen := True;
        r.AX := 1; r.DX := 9;
        Log('xms alloc ' + HexW(FakeXmsBlockBytes div 1024));
      end;
    $0A:
      begin
        if (r.DX = 9) and FakeXmsHandleOpen then
        begin
          FakeXmsHandleOpen := False;
          r.AX := 1;
          Log('xms free');
        end
        else
          r.AX := 0;
      end;
    $0B:
      begin
        m := PXmsMoveRec(PlatformSegPtr(r.DS, r.SI));
        if Odd(m^.Length) then
          FakeFault := FakeFault + 'odd xms length;';
        src := XmsPtr(m^.SourceHandle, m^.SourceOffset, m^.Length);
        dst := XmsPtr(m^.DestHandle, m^.DestOffset, m^.Length);
        if (src <> nil) and (dst <> nil) then
        begin
          Move(src^, dst^, m^.Length);
          Inc(FakeXmsMoves);
          r.AX := 1;
        end
        else
          r.AX := 0;
      end;
  else
    r.AX := 0;
  end;
end;

procedure PlatformFarCall(entry: Pointer; var r: TRegs);
begin
  if (entry = @XmsEntryMarker) and FakeXmsPresent then
    XmsService(r)
  else
    FakeFault := FakeFault + 'far call to nowhere;';
end;

{ --- BIOS and DOS --- }

procedure VideoService(var r: TRegs);
var
  p: PByte;
begin
  case r.AX of
    $1003: Log('blink ' + HexW(r.BX));
    $1012:
      begin
        p := PlatformSegPtr(r.ES, r.DX);
        Log('dac ' + HexW(r.BX) + ' ' + HexW(p[0]) + ' ' + HexW(p[1]) + ' ' + HexW(p[2]));
      end;
    $1110:
      if FakeHasEga then
      begin
        p := PlatformSegPtr(r.ES, r.BP);
        Log('font ' + HexW(Hi(r.BX)) + ' ' + HexW(r.CX) + ' ' + HexW(r.DX) + ' ' +
            HexW(p[0]) + ' ' + HexW(p[1]) + ' ' + HexW(p[Hi(r.BX) * r.CX - 1]));
      end;
    $1111: Log('romfont');
    $1201: Log('scanlines ' + HexW(r.BX));
  else
    case Hi(r.AX) of
      $01: Log('cursor ' + HexW(r.CX));
      $12: if (Lo(r.BX) = $10) and FakeHasEga then r.BX := $0003;
    end;
  end;
end;

procedure DosService(var r: TRegs);
var
  p: PChar;
begin
  r.Flags := r.Flags and not FlagCarry;
  case Hi(r.AX) of
    $3D:
      begin
        p := PChar(PlatformSegPtr(r.DS, r.DX));
        if FakeEmsPresent and (AnsiString(p) = 'EMMXXXX0') then
          r.AX := 5
        else
        begin
          r.AX := 2;
          r.Flags := r.Flags or FlagCarry;
        end;
      end;
    $3E: ;
    $44:
      case Lo(r.AX) of
        $00: r.DX := $80;
        $07: r.AX := $44FF;
      end;
  else
    r.Flags := r.Flags or FlagCarry;
  end;
end;

procedure PlatformMouse(fn: Word; var bx, cx, dx: Word);
var
  r: TRegs;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := fn;
  PlatformIntr($33, r);
  bx := r.BX;
  cx := r.CX;
  dx := r.DX;
end;

procedure PlatformIntr(intNo: Byte; var r: TRegs);
begin
  case intNo of
    $10: VideoService(r);
    $16:
      case Hi(r.AX) of
        $02: r.AX := (r.AX and $FF00) or FakeShiftState;
        $03: Log('typematic ' + HexW(r.BX));
      end;
    $21: DosService(r);
    $2F:
      case r.AX of
        $4300: if FakeXmsPresent then r.AX := $4380;
        $4310: begin r.ES := FakeXmsEntrySegment; r.BX := 0; end;
      end;
    $33:
      case r.AX of
        $0000: begin r.AX := $FFFF; r.BX := 3; Log('mouse reset'); end;
        $000B:
          begin
            r.CX := Word(FakeMouseMotionX); r.DX := Word(FakeMouseMotionY);
            FakeMouseMotionX := 0; FakeMouseMotionY := 0;
          end;
        $0003: begin r.BX := FakeMouseButtons; r.CX := Word(FakeMouseX); r.DX := Word(FakeMouseY); end;
      end;
    $67: EmsService(r);
  else
    Log('int ' + HexW(intNo) + ' ' + HexW(r.AX));
  end;
end;

function PlatformPortIn(port: Word): Byte;
var
  v: Byte;
begin
  if port = $201 then
  begin
    v := FakeJoystickButtons and $30;
    if JoystickReadsX > 0 then begin v := v or 1; Dec(JoystickReadsX); end;
    if JoystickReadsY > 0 then begin v := v or 2; Dec(JoystickReadsY); end;
    Inc(JoystickPortReads);
    if JoystickPortReads mod 1000 = 0 then
      FakeTick(1);
    PlatformPortIn := v;
  end
  else
    PlatformPortIn := FakePorts[port and $3FF];
end;

procedure PlatformPortOut(port: Word; value: Byte);
begin
  if port = $201 then
  begin
    { an absent axis stays high: the engine must time out on it }
    if FakeJoystickX > 0 then JoystickReadsX := FakeJoystickX else JoystickReadsX := MaxInt;
    if FakeJoystickY > 0 then JoystickReadsY := FakeJoystickY else JoystickReadsY := MaxInt;
    if (FakeJoystickX = 0) and (FakeJoystickY = 0) then
    begin
      JoystickReadsX := MaxInt;
      JoystickReadsY := MaxInt;
    end;
  end
  else
    FakePorts[port and $3FF] := value;
  if (port = $42) or (port = $43) or (port = $61) or (port = $3D8) or (port = $3D9) then
    Log('out ' + HexW(port) + ' ' + HexW(value));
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
  Log('timer install');
end;

procedure PlatformTimerRemove;
begin
  FakeTimerHook := nil;
  Log('timer remove');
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
  Log('textmode ' + HexW(mode));
end;

procedure PlatformTextBackground(color: Byte);
begin
  Log('background ' + HexW(color));
end;

procedure PlatformClearScreen;
begin
  Log('clear');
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

function PlatformMemAvail: LongInt;
begin
  PlatformMemAvail := 300000;
end;

procedure PlatformWindow(x1, y1, x2, y2: Byte);
begin
  Log('window ' + HexW(x1) + ' ' + HexW(y1) + ' ' + HexW(x2) + ' ' + HexW(y2));
end;

procedure PlatformGotoXY(x, y: Byte);
begin
  FakeConsole := FakeConsole + #10;
end;

procedure PlatformSetTextAttr(attr: Byte);
begin
  TextAttribute := attr;
end;

end.
