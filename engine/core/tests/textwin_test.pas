{ Text windows: scrolling stops at the ends with the end-of-text rows,
  line kinds, hyperlinks to labels and to other help files, selection,
  the covered screen put back on closing, and the file selector walking
  into a directory. }
program TextWinTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, Records, TextWin, FileSel,
  Input, TextVideo, SysUtils;

procedure Numbered(var w: TTextWindow; count: SmallInt);
var
  i: SmallInt;
  s: String;
begin
  TextWindowInit(w);
  for i := 1 to count do
  begin
    Str(i, s);
    TextWindowAppend(w, 'line ' + s);
  end;
end;

procedure TestScrolling;
var
  w: TTextWindow;
  i: SmallInt;
  keys: AnsiString;
begin
  GameTestInit;
  Numbered(w, 20);
  w.Title := 'Numbers';
  keys := '';
  for i := 1 to 25 do
    keys := keys + ArrowDown;
  FakeKeys := keys + #13;
  TextWindowDrawOpen(w);
  TextWindowSelect(w, 0);
  CheckEq(w.LinePos, 20, 'scrolling down stops at the last line');
  CheckStr(ScreenText(9, 13, 7), 'line 20', 'which is on the highlighted row');
  CheckEq(Ord(ScreenText(7, 13, 1)[1]), 175, 'between the highlight marks');
  CheckEq(Ord(ScreenText(11, 14, 1)[1]), 7, 'the end-of-text row lies right below it');
  CheckStr(ScreenText(9, 15, 7), '       ', 'and nothing after it');
  Check(not TextWindowRejected, 'Enter is not a rejection');

  FakeKeys := #0#73#0#73#27;         { Page Up twice, then Escape }
  TextWindowSelect(w, 0);
  CheckEq(w.LinePos, 1, 'paging up stops at the first line');
  CheckEq(Ord(ScreenText(11, 12, 1)[1]), 7, 'the end-of-text row lies above it');
  Check(TextWindowRejected, 'Escape rejects the window');
  CheckEq(InputKeyPressed, 0, 'and is consumed');
  CheckStr(ScreenText((50 - 7) div 2 + 5, 4, 7), 'Numbers', 'the title is centred on its row');
  TextWindowFree(w);
  CheckEq(w.LineCount, 0, 'freeing empties the window');
end;

procedure TestLineKinds;
var
  w: TTextWindow;
begin
  GameTestInit;
  TextWindowInit(w);
  TextWindowAppend(w, '$Centred');
  TextWindowAppend(w, '!target;Follow me');
  TextWindowAppend(w, ':target;A label');
  TextWindowAppend(w, 'Plain text');
  TextWindowAppend(w, StringOfChar('x', 60));
  w.LinePos := 3;
  TextWindowDrawOpen(w);
  TextWindowDraw(w, False, False);
  CheckStr(ScreenText(5 + (50 - 8) div 2, 11, 7), 'Centred', 'a $ line is centred');
  CheckEq(Ord(ScreenText(11, 12, 1)[1]), 16, 'a hyperlink has its marker');
  CheckStr(ScreenText(14, 12, 9), 'Follow me', 'and shows only its text');
  CheckStr(ScreenText(9, 13, 7), 'A label', 'a label shows its text');
  CheckStr(ScreenText(9, 14, 10), 'Plain text', 'plain text');
  CheckEq(Length(TextWindowLine(w, 5)), 50, 'lines keep at most 50 characters');
  CheckEq(Ord(ScreenText(52, 15, 1)[1]), 179, 'a long line leaves the frame standing');
  TextWindowFree(w);
end;

procedure TestHyperlinks;
var
  w: TTextWindow;
begin
  GameTestInit;
  WriteLines('help.HLP', ['Help text', '!-*intro;The introduction']);
  WriteLines('intro.HLP', ['Welcome', 'to the intro']);
  TextWindowInit(w);
  TextWindowAppend(w, '!end;To the end');
  TextWindowAppend(w, '!-help;Help');
  TextWindowAppend(w, 'middle');
  TextWindowAppend(w, ':END;The end');
  w.Title := 'Links';
  TextWindowDrawOpen(w);
  FakeKeys := #13#27;
  TextWindowSelect(w, 0);
  CheckEq(w.LinePos, 4, 'a hyperlink jumps to its label, letter case ignored');

  w.LinePos := 2;
  FakeKeys := #13#27;
  TextWindowSelect(w, 0);
  CheckEq(w.LineCount, 2, '-help loads help.HLP into the same window');
  CheckStr(TextWindowLine(w, 1), 'Help text', 'line by line');
  CheckStr(w.Title, 'Links', 'keeping its title');

  FakeKeys := ArrowDown + #13#27;
  TextWindowSelect(w, 0);
  CheckStr(TextWindowLine(w, 1), 'Welcome', 'a target of -*intro loads intro.HLP');

  TextWindowFree(w);
  TextWindowAppend(w, '!-missing;Nowhere');
  FakeKeys := #13;
  TextWindowSelect(w, 0);
  CheckEq(w.LineCount, 0, 'a missing help file ends the window');
  TextWindowFree(w);

  TextWindowAppend(w, 'choose');
  TextWindowAppend(w, '!pick;Pick me');
  w.LinePos := 2;
  FakeKeys := #13;
  TextWindowSelect(w, SelectChoose);
  CheckStr(w.Hyperlink, 'pick', 'in selection mode a hyperlink returns its target');
  FakeKeys := #13;
  TextWindowSelect(w, SelectInert);
  CheckStr(w.Hyperlink, '', 'inert hyperlinks return nothing');
  TextWindowFree(w);
end;

procedure TestCovering;
var
  w: TTextWindow;
begin
  GameTestInit;
  VideoWriteText(5, 3, $1E, 'covered corner');
  VideoWriteText(40, 21, $2F, 'bottom edge');
  Numbered(w, 3);
  TextWindowDrawOpen(w);
  CheckEq(Ord(ScreenText(5, 3, 1)[1]), 198, 'the window covers the screen');
  TextWindowDrawClose(w);
  CheckStr(ScreenText(5, 3, 14), 'covered corner', 'and puts back what it covered');
  CheckEq(ScreenAttr(5, 3), $1E, 'colours too');
  CheckStr(ScreenText(40, 21, 11), 'bottom edge', 'down to its last row');
  TextWindowFree(w);

  VideoWriteText(10, 10, $1E, 'unchanged');
  TextWindowDisplayFile('nothere', 'None');
  CheckStr(ScreenText(10, 10, 9), 'unchanged', 'a missing help file shows no window');
end;

procedure TestFileSelect;
var
  home, name: String;
  line: SmallInt;
begin
  GameTestInit;
  GetDir(0, home);
  CreateDir('SUB');
  WriteBytes('SUB/W1.KRA', 'x');
  WriteBytes('SUB/A0.KRA', 'x');
  WriteBytes('TOP.KRA', 'x');
  line := 1;
  VideoWriteText(7, 4, $1E, 'board');
  { the list: [..], [SUB], TOP, Exit }
  FakeKeys := ArrowDown + #13 + ArrowDown + ArrowDown + #13;
  FileSelect(name, 'KRA Worlds', '.KRA', line);
  CheckStr(name, 'W1', 'a world in a subdirectory is chosen by name');
  CheckEq(line, 3, 'its line is remembered');
  GetDir(0, name);
  CheckStr(name, home + '/SUB', 'the selector stays in that directory');
  CheckStr(ScreenText(7, 4, 5), 'board', 'the window is closed again');
  ChDir(home);

  line := 1;
  FakeKeys := #27;
  FileSelect(name, 'KRA Worlds', '.KRA', line);
  CheckStr(name, '', 'Escape chooses nothing');
  GetDir(0, name);
  CheckStr(name, home, 'and stays in the directory it started in');
end;

begin
  TestScrolling;
  TestLineKinds;
  TestHyperlinks;
  TestCovering;
  TestFileSelect;
  TestDone;
end.
