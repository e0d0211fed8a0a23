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

{ BIOS video function AX with BX and CX; the registers come back in `r`.
  The font and DAC calls add ES and BP or DX, so they fill their own. }
procedure VideoCall(ax, bx, cx: Word; var r: Registers);
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := ax;
  r.BX := bx;
  r.CX := cx;
  Intr($10, r);
end;

function AdapterHasEga: Boolean;
var
  r: Registers;
begin
  VideoCall($1200, $FF10, 0, r);
  AdapterHasEga := Hi(r.BX) <> $FF;
end;

procedure AdapterScanLines350;
var
  r: Registers;
begin
  VideoCall($1201, $0030, 0, r);
end;

procedure AdapterSetCursorShape(shape: Word);
var
  r: Registers;
begin
  VideoCall($0100, 0, shape, r);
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
  VideoCall($1003, Ord(blink), 0, r);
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
  VideoCall($1111, 0, 0, r);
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
