{ The video adapter's driver: the BIOS video services and the CGA's
  registers the engine uses.  Each call fills the registers and goes
  through the run-time's Intr, or writes the port, and nothing more; the
  engine's text output above it (TextVideo) decides what to ask. }
unit DosVideo;

{$mode fpc}

interface

{$I dosvideo_intf.inc}

implementation

uses Dos;

const
  CgaModePort = $3D8;
  CgaColorPort = $3D9;
  CgaStatusPort = $3DA;

var
  DacColor: array[0..2] of Byte;   { ES:DX of the DAC call }

function AdapterHasEga: Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $1200;
  r.BX := $FF10;
  Intr($10, r);
  AdapterHasEga := Hi(r.BX) <> $FF;
end;

procedure AdapterScanLines350;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $1201;
  r.BX := $0030;
  Intr($10, r);
end;

procedure AdapterSetCursorShape(shape: Word);
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $0100;
  r.CX := shape;
  Intr($10, r);
end;

procedure AdapterSetBlink(blink: Boolean);
var
  mode: Byte;
  r: Registers;
begin
  mode := Port[CgaModePort];
  if blink then
    mode := mode or $20
  else
    mode := mode and not $20;
  Port[CgaModePort] := mode;
  FillChar(r, SizeOf(r), 0);
  r.AX := $1003;
  if blink then
    r.BX := 1
  else
    r.BX := 0;
  Intr($10, r);
end;

procedure AdapterSetBorder(color: Byte);
begin
  Port[CgaColorPort] := color;
end;

procedure AdapterLoadFont(glyphs: Pointer; height: Byte; count, first: Word);
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $1110;
  r.BX := Word(height) shl 8;
  r.CX := count;
  r.DX := first;
  r.ES := Seg(glyphs^);
  r.BP := Ofs(glyphs^);
  Intr($10, r);
end;

procedure AdapterRomFont;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $1111;
  r.BX := 0;
  Intr($10, r);
end;

procedure AdapterSetDac(dacIndex, red, green, blue: Byte);
var
  r: Registers;
begin
  DacColor[0] := red;
  DacColor[1] := green;
  DacColor[2] := blue;
  FillChar(r, SizeOf(r), 0);
  r.AX := $1012;
  r.BX := dacIndex;
  r.CX := 1;
  r.ES := Seg(DacColor);
  r.DX := Ofs(DacColor);
  Intr($10, r);
end;

procedure AdapterWaitRetrace;
var
  status: Byte;
  seenLow: Boolean;
begin
  seenLow := False;
  repeat
    status := Port[CgaStatusPort];
    if status and 1 = 0 then
      seenLow := True;
  until (status and 8 <> 0) or (seenLow and (status and 1 <> 0));
end;

end.
