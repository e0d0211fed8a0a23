{ Text windows: a framed, scrollable list of up to 1024 lines over the
  board area, with a highlighted centre line, hyperlinks to labels and to
  other help files, and the help-file loader.  A window saves what it covers
  when it opens and puts it back when it closes. }
unit TextWin;

{$mode fpc}

interface

const
  TextWindowMaxLines = 1024;
  { TextWindowSelect flags }
  SelectChoose = 1;      { a hyperlink line returns its target }
  SelectHint = 2;        { show the scrolling hint (viewing a file) }
  SelectInert = 4;       { hyperlinks do nothing }

type
  TTextLine = String[50];
  PTextLine = ^TTextLine;
  TTextLines = array[1..TextWindowMaxLines] of PTextLine;
  PTextLines = ^TTextLines;

  TTextWindow = record
    Selectable: Boolean;
    LineCount: SmallInt;
    LinePos: SmallInt;
    Lines: PTextLines;           { allocated with the first line }
    Hyperlink: String[20];
    Title: String[50];
    ScreenCopy: array[0..18, 0..49] of Word;
  end;

var
  FrameTop, FrameBottom, FrameSeparator, FrameText: String[49];
  FrameHighlight, FrameEnd: String[45];
  TextWindowRejected: Boolean;

procedure TextWindowFramesInit;
procedure TextWindowInit(var w: TTextWindow);
procedure TextWindowAppend(var w: TTextWindow; const text: String);
procedure TextWindowFree(var w: TTextWindow);
function TextWindowLine(const w: TTextWindow; n: SmallInt): String;
procedure TextWindowDrawOpen(var w: TTextWindow);
procedure TextWindowDraw(var w: TTextWindow; plain, withHint: Boolean);
procedure TextWindowSelect(var w: TTextWindow; flags: SmallInt);
procedure TextWindowDrawClose(var w: TTextWindow);
{ Opens the window, lets the player read or choose (TextWindowSelect with
  `flags`) and closes it again. }
procedure TextWindowShow(var w: TTextWindow; flags: SmallInt);
procedure TextWindowOpenFile(const name: String; var w: TTextWindow);
procedure TextWindowDisplayFile(const name, title: String);
{ The target of a hyperlink line: after "!" up to the first ";". }
function TextWindowLinkTarget(const line: String): String;
implementation

uses TextVideo, Theme, Input, Platform, StringUtil, FileUtil;

const
  TextLeft = 5;          { the window's screen columns 5..54 }
  TextTop = 3;           { and rows 3..21 }
  LastTextColumn = 50;   { text stops inside the right-hand frame }

procedure TextWindowFramesInit;
var
  i: SmallInt;
begin
  FrameTop := #198#209 + RepeatChar(#205, 45) + #209#181;
  FrameBottom := #198#207 + RepeatChar(#205, 45) + #207#181;
  FrameSeparator := #32#198 + RepeatChar(#205, 45) + #181#32;
  FrameText := #32#179 + RepeatChar(' ', 45) + #179#32;
  FrameHighlight := #175 + RepeatChar(' ', 43) + #174;
  FrameEnd := RepeatChar(' ', 45);
  i := 5;
  while i <= 45 do
  begin
    FrameEnd[i] := #7;
    Inc(i, 5);
  end;
end;

procedure TextWindowInit(var w: TTextWindow);
begin
  w.LineCount := 0;
  w.LinePos := 1;
  w.Lines := nil;
  w.Hyperlink := '';
  w.Title := '';
  w.Selectable := False;
end;

procedure TextWindowAppend(var w: TTextWindow; const text: String);
begin
  if w.LineCount >= TextWindowMaxLines then
    Exit;                        { the window has no room for more }
  if w.Lines = nil then
    GetMem(w.Lines, SizeOf(TTextLines));
  Inc(w.LineCount);
  New(w.Lines^[w.LineCount]);
  w.Lines^[w.LineCount]^ := Copy(text, 1, 50);
end;

procedure TextWindowFree(var w: TTextWindow);
var
  i: SmallInt;
begin
  if w.Lines <> nil then
  begin
    for i := 1 to w.LineCount do
      Dispose(w.Lines^[i]);
    FreeMem(w.Lines, SizeOf(TTextLines));
  end;
  w.Lines := nil;
  w.LineCount := 0;
end;

function TextWindowLine(const w: TTextWindow; n: SmallInt): String;
begin
  if (n >= 1) and (n <= w.LineCount) then
    TextWindowLine := w.Lines^[n]^
  else
    TextWindowLine := '';
end;

{ Writes text from column x, cut where the window's text area ends. }
procedure WriteClipped(x, y: SmallInt; color: Byte; const text: String);
begin
  if x <= LastTextColumn then
    VideoWriteText(x, y, color, Copy(text, 1, LastTextColumn - x + 1));
end;

function IsHyperlink(const line: String): Boolean;
begin
  IsHyperlink := (line <> '') and (line[1] = '!');
end;

function TextWindowLinkTarget(const line: String): String;
var
  i: SmallInt;
begin
  i := Pos(';', line);
  if i = 0 then
    i := Length(line) + 1;
  TextWindowLinkTarget := Copy(line, 2, i - 2);
  if i - 2 > 20 then
    TextWindowLinkTarget := Copy(line, 2, 20);
end;

function AfterSemicolon(const line: String): String;
var
  i: SmallInt;
begin
  i := Pos(';', line);
  if i = 0 then
    AfterSemicolon := line
  else
    AfterSemicolon := Copy(line, i + 1, 255);
end;

procedure DrawText(const line: String; row: SmallInt; plain: Boolean);
begin
  if plain or (line = '') then
  begin
    WriteClipped(9, row, OnSidebar(ThemeText2), line);
    Exit;
  end;
  case line[1] of
    '!':
      begin
        VideoWriteText(11, row, OnSidebar(ThemeSpecial), #16);
        WriteClipped(14, row, OnSidebar(ThemeText1), AfterSemicolon(line));
      end;
    '$':
      WriteClipped(5 + (50 - Length(line)) div 2, row, OnSidebar(ThemeText1),
        Copy(line, 2, 255));
    ':':
      WriteClipped(9, row, OnSidebar(ThemeText1), AfterSemicolon(line));
    '@':
      WriteClipped(9, row, OnSidebar(ThemeAlt1), line);
    #255:
      begin
        VideoWriteText(8, row, OnSidebar(ThemeAlt), Copy(line, 2, 1));
        WriteClipped(9, row, OnSidebar(ThemeSpecial), Copy(line, 3, 255));
      end;
  else
    WriteClipped(9, row, OnSidebar(ThemeText2), line);
  end;
end;

procedure DrawLine(var w: TTextWindow; n: SmallInt; plain, withHint: Boolean);
var
  row: SmallInt;
begin
  row := n - w.LinePos + 13;
  if n = w.LinePos then
    VideoWriteText(7, row, OnSidebar(ThemeSpecial), FrameHighlight)
  else
    VideoWriteText(7, row, OnSidebar(ThemeText2), RepeatChar(' ', 45));
  if (n >= 1) and (n <= w.LineCount) then
    DrawText(w.Lines^[n]^, row, plain)
  else if (n = 0) or (n = w.LineCount + 1) then
    VideoWriteText(7, row, OnSidebar(ThemeText2), FrameEnd)
  else if (n = -4) and withHint then
  begin
    VideoWriteText(7, row, OnSidebar(ThemeSpecial), '   Use            to view text,');
    VideoWriteText(14, row, OnSidebar(ThemeText1), #24#32#25', Enter');
  end;
end;

procedure DrawTitleText(const text: String; color: SmallInt);
var
  shown: String;
begin
  VideoWriteText(7, 4, OnSidebar(ThemeText2), RepeatChar(' ', 45));
  shown := Copy(text, 1, 45);
  VideoWriteText((50 - Length(shown)) div 2 + 5, 4, OnSidebar(color), shown);
end;

procedure TextWindowDraw(var w: TTextWindow; plain, withHint: Boolean);
var
  n: SmallInt;
begin
  for n := w.LinePos - 7 to w.LinePos + 7 do
    DrawLine(w, n, plain, withHint);
  DrawTitleText(w.Title, ThemeText2);
end;

procedure TextWindowDrawOpen(var w: TTextWindow);
var
  k: SmallInt;
  frame: Byte;
begin
  for k := 0 to 18 do
    VideoCopy(TextLeft, TextTop + k, 50, @w.ScreenCopy[k], False);
  frame := Attr(ThemeText1, 0);
  for k := 9 downto 0 do
  begin
    VideoWriteText(TextLeft, k + 4, frame, FrameText);
    VideoWriteText(TextLeft, 20 - k, frame, FrameText);
    VideoWriteText(TextLeft, k + 3, frame, FrameTop);
    VideoWriteText(TextLeft, 21 - k, frame, FrameBottom);
    PlatformDelay(25);
  end;
  VideoWriteText(TextLeft, 5, frame, FrameSeparator);
  DrawTitleText(w.Title, ThemeText2);
end;

procedure TextWindowDrawClose(var w: TTextWindow);
var
  k: SmallInt;
  frame: Byte;
begin
  frame := Attr(ThemeText1, 0);
  for k := 0 to 9 do
  begin
    VideoWriteText(TextLeft, k + 3, frame, FrameTop);
    VideoWriteText(TextLeft, 21 - k, frame, FrameBottom);
    PlatformDelay(18);
    VideoCopy(TextLeft, k + 3, 50, @w.ScreenCopy[k], True);
    VideoCopy(TextLeft, 21 - k, 50, @w.ScreenCopy[18 - k], True);
  end;
end;

{ The first line that is the label ":" + target (letter case ignored). }
function FindLabel(var w: TTextWindow; const target: String): SmallInt;
var
  i: SmallInt;
  line: String;
begin
  FindLabel := 0;
  for i := 1 to w.LineCount do
  begin
    line := w.Lines^[i]^;
    if (line <> '') and (line[1] = ':') and
       (UpperStr(Copy(line, 2, Length(target))) = UpperStr(target)) then
    begin
      FindLabel := i;
      Exit;
    end;
  end;
end;

procedure TextWindowSelect(var w: TTextWindow; flags: SmallInt);
var
  q, found: SmallInt;
  hint, done: Boolean;
  target, title: String;
begin
  TextWindowRejected := False;
  w.Hyperlink := '';
  hint := flags and SelectHint <> 0;
  TextWindowDraw(w, False, hint);
  done := False;
  repeat
    InputUpdate;
    q := w.LinePos;
    if InputDeltaY <> 0 then
      q := q + InputDeltaY
    else if (InputKeyPressed = KeyEnter) or (InputKeyPressed = KeySpace) or InputShiftPressed then
    begin
      InputShiftAccepted := True;
      done := True;
      if (flags and SelectInert = 0) and IsHyperlink(TextWindowLine(w, w.LinePos)) then
      begin
        target := TextWindowLinkTarget(TextWindowLine(w, w.LinePos));
        if (target <> '') and (target[1] = '-') then
        begin
          Delete(target, 1, 1);
          title := w.Title;
          TextWindowFree(w);
          TextWindowOpenFile(target, w);
          w.Title := title;
          if w.LineCount > 0 then
          begin
            hint := True;
            TextWindowDraw(w, False, hint);
            InputKeyPressed := 0;
            q := w.LinePos;
            done := False;
          end;
        end
        else if flags and SelectChoose <> 0 then
          w.Hyperlink := target
        else
        begin
          found := FindLabel(w, target);
          if found > 0 then
          begin
            q := found;
            InputKeyPressed := 0;
            done := False;
          end;
        end;
      end;
    end
    else if InputKeyPressed = KeyPageUp then
      q := q - 14
    else if InputKeyPressed = KeyPageDown then
      q := q + 14;
    if q > w.LineCount then
      q := w.LineCount;
    if q < 1 then
      q := 1;
    if (q <> w.LinePos) and (w.LineCount > 0) then
    begin
      w.LinePos := q;
      TextWindowDraw(w, False, hint);
      if IsHyperlink(TextWindowLine(w, q)) then
      begin
        if flags and SelectChoose <> 0 then
          DrawTitleText(#174'Press ENTER or SPACE to select'#175, ThemeText2)
        else
          DrawTitleText(#174'Press ENTER for more info'#175, ThemeText2);
      end;
    end;
    if InputJoystickMoved then
      PlatformDelay(35);
    if InputKeyPressed = KeyEscape then
    begin
      InputKeyPressed := 0;
      TextWindowRejected := True;
      done := True;
    end;
  until done;
end;

procedure TextWindowOpenFile(const name: String; var w: TTextWindow);
var
  fileName: String;
  f: Text;
  line: String;
begin
  fileName := name;
  if Pos('.', fileName) = 0 then
    fileName := fileName + '.HLP';
  if (fileName <> '') and (fileName[1] = '*') then
    Delete(fileName, 1, 1);
  TextWindowInit(w);
  if not OpenTextForRead(f, fileName) then
    Exit;
  {$I-}
  while not Eof(f) do
  begin
    ReadLn(f, line);
    if IOResult <> 0 then
      Break;
    TextWindowAppend(w, line);
  end;
  Close(f);
  {$I+}
  if IOResult <> 0 then ;
end;

procedure TextWindowShow(var w: TTextWindow; flags: SmallInt);
begin
  TextWindowDrawOpen(w);
  TextWindowSelect(w, flags);
  TextWindowDrawClose(w);
end;

procedure TextWindowDisplayFile(const name, title: String);
var
  w: TTextWindow;
begin
  TextWindowOpenFile(name, w);
  w.Title := title;
  if w.LineCount > 0 then
    TextWindowShow(w, SelectHint);
  TextWindowFree(w);
end;

end.
