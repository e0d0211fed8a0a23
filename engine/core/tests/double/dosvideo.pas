{ Test double of the video adapter's driver: an adapter whose state (EGA
  or not, blink, border, cursor, scan lines, DAC, character generator) the
  tests read back. }
unit DosVideo;

{$mode fpc}

interface

{$I dosvideo_intf.inc}

var
  { configuration }
  FakeHasEga: Boolean = True;

  { the adapter's state }
  FakeBlink: Boolean;
  FakeBorder: Byte;
  FakeCursorShape: Word;
  FakeScanLines350: Boolean;
  FakeDac: array[0..63, 0..2] of Byte;
  FakeFont: array[0..255, 0..31] of Byte;   { rows of each character }
  FakeFontHeight: Byte;
  FakeRomFont: Boolean;                     { the adapter's own font is shown }
  FakeFontUploads: LongInt;                 { AdapterLoadFont calls that took }
  FakeRetraceWaits: LongInt;

procedure FakeVideoReset;

implementation

uses Platform;

procedure FakeVideoReset;
begin
  FakeHasEga := True;
  FakeBlink := True;
  FakeBorder := 0;
  FakeCursorShape := AdapterCursorShown;
  FakeScanLines350 := False;
  FillChar(FakeDac, SizeOf(FakeDac), 0);
  FillChar(FakeFont, SizeOf(FakeFont), 0);
  FakeFontHeight := 14;
  FakeRomFont := True;
  FakeFontUploads := 0;
  FakeRetraceWaits := 0;
end;

function AdapterHasEga: Boolean;
begin
  AdapterHasEga := FakeHasEga;
end;

procedure AdapterScanLines350;
begin
  if FakeHasEga then
    FakeScanLines350 := True;
end;

procedure AdapterSetCursorShape(shape: Word);
begin
  FakeCursorShape := shape;
end;

procedure AdapterSetBlink(blink: Boolean);
begin
  FakeBlink := blink;
end;

procedure AdapterSetBorder(color: Byte);
begin
  FakeBorder := color;
end;

{ Without an EGA the BIOS has no character generator to load. }
procedure AdapterLoadFont(glyphs: Pointer; height: Byte; count, first: Word);
var
  c, row: SmallInt;
  p: PByte;
begin
  if not FakeHasEga then
    Exit;
  if (height = 0) or (height > 32) or (first + count > 256) then
  begin
    FakeFault := FakeFault + 'bad font upload;';
    Exit;
  end;
  p := glyphs;
  for c := first to first + count - 1 do
    for row := 0 to height - 1 do
    begin
      FakeFont[c, row] := p^;
      Inc(p);
    end;
  FakeFontHeight := height;
  FakeRomFont := False;
  Inc(FakeFontUploads);
end;

{ The adapter's own glyphs are not modelled: its font shows no uploaded
  rows, so that a set or key shapes loaded before are seen to be gone. }
procedure AdapterRomFont;
begin
  if FakeHasEga then
  begin
    FakeRomFont := True;
    FillChar(FakeFont, SizeOf(FakeFont), 0);
  end;
end;

procedure AdapterSetDac(dacIndex, red, green, blue: Byte);
begin
  if dacIndex > 63 then
  begin
    FakeFault := FakeFault + 'bad dac register;';
    Exit;
  end;
  FakeDac[dacIndex, 0] := red;
  FakeDac[dacIndex, 1] := green;
  FakeDac[dacIndex, 2] := blue;
end;

procedure AdapterWaitRetrace;
begin
  Inc(FakeRetraceWaits);
end;

end.
