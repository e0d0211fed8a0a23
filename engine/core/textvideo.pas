{ Screen output: every character the engine shows goes through
  VideoWriteText straight into video memory.  Also the adapter set-up, blink,
  border, cursor, character-set and palette uploads and the monochrome
  attribute mapping. }
unit TextVideo;

{$mode fpc}

interface

type
  TVideoWriter = procedure(x, y: SmallInt; color: Byte; const text: String);

var
  VideoSegment: Word;
  VideoColumns: SmallInt;
  VideoMonochrome: Boolean;
  VideoHasEga: Boolean;
  VideoSnowFree: Boolean;
  VideoBorder: Byte;
  VideoCursorShown: Boolean;
  { The blink mode as the engine last set it; false (blinking, the mode a
    colour adapter starts in) until it sets one. }
  VideoBrightBackgrounds: Boolean;
  VideoWriteText: TVideoWriter;

{ One cell, exactly as VideoWriteText(x, y, color, Chr(ch)) writes it, and
  quicker on the usual colour adapter: board cells are drawn one at a time. }
procedure VideoWriteCell(x, y: SmallInt; color, ch: Byte);
procedure VideoInit;
procedure VideoInstall(columns: SmallInt; border: Byte);
procedure VideoUninstall;
procedure VideoSetBorder(color: Byte);
procedure VideoShowCursor;
procedure VideoHideCursor;
procedure VideoSetBlink(brightBackgrounds: Boolean);
function VideoLoadCharset(glyphs: Pointer; height: Byte): Boolean;
procedure VideoLoadKeyShapes;
procedure VideoSetColor(index, red, green, blue: Byte);
function VideoConfigure(skipPrompt: Boolean): Boolean;
procedure VideoCopy(x, y, count: SmallInt; buffer: Pointer; toScreen: Boolean);
function VideoMonoAttr(color: Byte): Byte;
{ The cell (character, attribute) at a screen position, for tests and
  screen saves. }
function VideoReadCell(x, y: SmallInt): Word;

implementation

uses Platform, DosVideo, Records;

const
  KeyShapes: array[0..13, 0..13] of Byte = (
    ($ff,$ff,$ff,$ff,$c3,$91,$b5,$ad,$89,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$89,$8d,$8d,$89,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$91,$b1,$b1,$91,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$81,$81,$bd,$99,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$99,$bd,$81,$81,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$91,$b9,$9d,$89,$c3,$ff,$ff,$ff,$ff),
    ($ff,$ff,$ff,$ff,$c3,$89,$9d,$b9,$91,$c3,$ff,$ff,$ff,$ff),
    ($00,$00,$3c,$6e,$4a,$52,$76,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$76,$72,$72,$76,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$6e,$4e,$4e,$6e,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$7e,$7e,$42,$66,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$66,$42,$7e,$7e,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$6e,$46,$62,$76,$3c,$18,$7e,$18,$18,$00,$00),
    ($00,$00,$3c,$76,$62,$46,$6e,$3c,$18,$7e,$18,$18,$00,$00));

  DacRegister: array[0..15] of Byte =
    (0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63);

var
  VideoCells: PByteArray;    { the text page at VideoSegment }

function VideoMonoAttr(color: Byte): Byte;
begin
  if color and 8 <> 0 then
  begin
    if color and $F0 <> 0 then
      VideoMonoAttr := $7F
    else
      VideoMonoAttr := $0F;
  end
  else if color and 7 <> 0 then
    VideoMonoAttr := $07
  else
    VideoMonoAttr := $70;
end;

{ Writes the cells of one text; cells that would fall past the screen's
  last cell are dropped. }
procedure WriteCells(x, y: SmallInt; color: Byte; const text: String;
  mono, retrace: Boolean);
var
  cells: PByteArray;
  offset, last, i, n: Word;
begin
  { 16-bit arithmetic throughout: this runs for every character shown }
  if (x < 0) or (y < 0) or (y >= 25) or (x >= 2000) then
    Exit;
  if mono then
    color := VideoMonoAttr(color);
  offset := (Word(y) * Word(VideoColumns) + Word(x)) * 2;
  last := Word(VideoColumns) * 50;
  if offset >= last then
    Exit;
  n := Length(text);
  if n > 80 then
    n := 80;
  if offset + n * 2 > last then
    n := (last - offset) div 2;
  if n = 0 then
    Exit;
  cells := PByteArray(PlatformSegPtr(VideoSegment, 0));
  PlatformDisableInterrupts;
  for i := 1 to n do
  begin
    if retrace then
      AdapterWaitRetrace;
    cells^[offset] := Ord(text[i]);
    cells^[offset + 1] := color;
    Inc(offset, 2);
  end;
  PlatformEnableInterrupts;
end;

procedure WriteColorDirect(x, y: SmallInt; color: Byte; const text: String);
begin
  WriteCells(x, y, color, text, False, False);
end;

procedure WriteColorRetrace(x, y: SmallInt; color: Byte; const text: String);
begin
  WriteCells(x, y, color, text, False, True);
end;

procedure WriteMonoDirect(x, y: SmallInt; color: Byte; const text: String);
begin
  WriteCells(x, y, color, text, True, False);
end;

procedure WriteMonoRetrace(x, y: SmallInt; color: Byte; const text: String);
begin
  WriteCells(x, y, color, text, True, True);
end;

{$push}{$R-}
procedure VideoWriteCell(x, y: SmallInt; color, ch: Byte);
var
  offset: Word;
begin
  if VideoWriteText <> @WriteColorDirect then
  begin
    VideoWriteText(x, y, color, Chr(ch));
    Exit;
  end;
  if (x < 0) or (y < 0) or (y >= 25) or (x >= 2000) then
    Exit;
  offset := (Word(y) * Word(VideoColumns) + Word(x)) * 2;
  if offset >= Word(VideoColumns) * 50 then
    Exit;
  { one word store: the timer interrupt cannot split the cell }
  PWord(@VideoCells^[offset])^ := ch or (Word(color) shl 8);
end;
{$pop}

procedure VideoInit;
begin
  VideoBorder := 0;
  VideoColumns := 80;
  VideoWriteText := @WriteMonoDirect;
  if PlatformBiosVideoMode = 7 then
  begin
    VideoSegment := $B000;
    VideoMonochrome := True;
  end
  else
  begin
    VideoSegment := $B800;
    VideoMonochrome := False;
  end;
  VideoCells := PByteArray(PlatformSegPtr(VideoSegment, 0));
  VideoCursorShown := True;
  VideoSnowFree := False;
end;

procedure VideoInstall(columns: SmallInt; border: Byte);
begin
  VideoHasEga := AdapterHasEga;
  VideoSnowFree := VideoSnowFree or VideoHasEga or (PlatformBiosVideoMode = 7);
  if VideoHasEga then
    AdapterScanLines350;
  VideoColumns := columns;
  if not VideoMonochrome then
  begin
    if VideoSnowFree then
      VideoWriteText := @WriteColorDirect
    else
      VideoWriteText := @WriteColorRetrace;
    if columns = 40 then
      PlatformTextMode(1)
    else
      PlatformTextMode(3);
    PlatformTextBackground(border);
  end
  else
  begin
    if VideoSnowFree then
      VideoWriteText := @WriteMonoDirect
    else
      VideoWriteText := @WriteMonoRetrace;
    if PlatformBiosVideoMode > 3 then
    begin
      PlatformTextMode(7);
      VideoColumns := 80;
    end
    else if columns = 40 then
      PlatformTextMode(0)
    else
      PlatformTextMode(2);
  end;
  PlatformClearScreen;
  if not VideoCursorShown then
    VideoHideCursor;
  VideoSetBorder(border);
end;

procedure VideoUninstall;
begin
  if VideoHasEga then
    AdapterScanLines350;
  PlatformTextBackground(0);
  VideoColumns := 80;
  if VideoMonochrome then
    PlatformTextMode(2)
  else
    PlatformTextMode(3);
  VideoSetBorder(0);
  PlatformClearScreen;
end;

procedure VideoSetBorder(color: Byte);
begin
  AdapterSetBorder(color);
  VideoBorder := color;
end;

procedure VideoShowCursor;
begin
  AdapterSetCursorShape(AdapterCursorShown);
  VideoCursorShown := True;
end;

procedure VideoHideCursor;
begin
  AdapterSetCursorShape(AdapterCursorHidden);
  VideoCursorShown := False;
end;

procedure VideoSetBlink(brightBackgrounds: Boolean);
begin
  AdapterSetBlink(not brightBackgrounds);
  VideoBrightBackgrounds := brightBackgrounds;
end;

function VideoLoadCharset(glyphs: Pointer; height: Byte): Boolean;
begin
  VideoLoadCharset := False;
  if not VideoHasEga then
    Exit;
  if (glyphs <> nil) and (height <> 14) then
    Exit;
  if glyphs <> nil then
    AdapterLoadFont(glyphs, 14, 256, 0)
  else
    AdapterRomFont;
  VideoHideCursor;
  VideoLoadCharset := True;
end;

procedure VideoLoadKeyShapes;
begin
  if not VideoHasEga then
    Exit;
  AdapterLoadFont(@KeyShapes, 14, 14, 133);
end;

procedure VideoSetColor(index, red, green, blue: Byte);
begin
  AdapterSetDac(DacRegister[index and 15], red, green, blue);
end;

function VideoConfigure(skipPrompt: Boolean): Boolean;
var
  key: Char;
begin
  VideoConfigure := True;
  if PlatformBiosVideoMode = 7 then
  begin
    VideoMonochrome := True;
    VideoWriteText := @WriteMonoDirect;
    Exit;
  end;
  if skipPrompt then
  begin
    VideoMonochrome := False;
    Exit;
  end;
  PlatformWrite('  Video mode:  C)olor,  M)onochrome?  ');
  repeat
    key := UpCase(PlatformReadKey);
  until key in ['C', 'M', #27];
  VideoMonochrome := key = 'M';
  VideoConfigure := key <> #27;
end;

procedure VideoCopy(x, y, count: SmallInt; buffer: Pointer; toScreen: Boolean);
var
  cells: PByteArray;
  offset, n: LongInt;
begin
  offset := (LongInt(y) * VideoColumns + x) * 2;
  n := LongInt(count) * 2;
  if (offset < 0) or (n <= 0) or (offset + n > LongInt(VideoColumns) * 25 * 2) then
    Exit;
  cells := PByteArray(PlatformSegPtr(VideoSegment, 0));
  if toScreen then
    Move(buffer^, cells^[offset], n)
  else
    Move(cells^[offset], buffer^, n);
end;

function VideoReadCell(x, y: SmallInt): Word;
var
  cells: PByteArray;
  offset: LongInt;
begin
  offset := (LongInt(y) * VideoColumns + x) * 2;
  cells := PByteArray(PlatformSegPtr(VideoSegment, 0));
  VideoReadCell := cells^[offset] or (Word(cells^[offset + 1]) shl 8);
end;

end.
