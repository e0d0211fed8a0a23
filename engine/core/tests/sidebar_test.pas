{ The sidebar (play rows, values, rows hidden by script, the title menu's
  enabled entries), the message line, the prompts and the high-score list
  with its file. }
program SidebarTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, Records, Elements, Sidebar,
  MsgLine, Prompts, HiScores, Settings, Overrides, GameState, Input,
  TextVideo, Drawing, SysUtils;

procedure TestPlayRows;
begin
  GameTestInit;
  World.Info.Health := 75;
  World.Info.Keys[1] := 1;
  World.Info.Keys[2] := 3;
  World.Info.Keys[3] := 12;
  SidebarDrawFrame;
  CheckStr(ScreenText(64, 7, 8), ' Health:', 'the health row');
  CheckStr(ScreenText(72, 7, 4), '75  ', 'with its value');
  CheckEq(Ord(ScreenText(62, 7, 1)[1]), 2, 'and the player''s glyph');
  CheckEq(Ord(ScreenText(72, 12, 1)[1]), 12, 'a held key shows as a key');
  CheckEq(ScreenAttr(72, 12), $19, 'in its colour on the sidebar');
  CheckStr(ScreenText(73, 12, 2), '3*', 'a count of keys as a digit, many as a star');
  CheckStr(ScreenText(64, 6, 8), #219#219#219#219#219#219#219#219, 'no time limit: no time row');
  CheckStr(ScreenText(65, 15, 9), ' Be quiet', 'the sound key''s label');

  Board.Info.TimeLimitSec := 30;
  World.Info.BoardTimeSec := 4;
  SidebarUpdate;
  CheckStr(ScreenText(64, 6, 11), '   Time:26 ', 'a time limit shows the time left');

  World.Info.HiddenRows := LongInt(1) shl (7 + 7);
  SidebarDrawFrame;
  CheckStr(ScreenText(64, 7, 8), #219#219#219#219#219#219#219#219, 'HIDELINE7 hides the health row');
  SidebarUpdate;
  CheckStr(ScreenText(72, 7, 2), #219#219, 'and its value');
  World.Info.HiddenRows := 0;
  SidebarDrawFrame;
  CheckStr(ScreenText(64, 7, 8), ' Health:', 'until it is cleared');

  MessageSet(MsgKeysTorchBind, '');
  SidebarDrawFrame;
  CheckStr(ScreenText(65, 14, 6), #219#219#219#219#219#219, 'an empty binding leaves its row off');
end;

procedure TestTitleMenu;
begin
  GameTestInit;
  GameStateElement := EMonitor;
  Release := False;
  SidebarDrawFrame;
  CheckStr(ScreenText(65, 17, 12), ' High Scores', 'high scores are offered');
  CheckEq(Ord(MenuKeyH), Ord('H'), 'and answer to H');
  ConfigSetValue(CfgHighScores, 0);
  SidebarDrawFrame;
  CheckEq(Ord(MenuKeyH), 0, 'OTHER.HIGHSCORES 0 disables the entry');
  CheckStr(ScreenText(65, 17, 3), #219#219#219, 'and hides it');
  Release := True;
  SpeedFixed := True;
  SidebarDrawFrame;
  CheckEq(Ord(MenuKeyS), 0, 'a release with a fixed speed hides the speed entry');
  Release := False;
  SpeedFixed := False;
end;

procedure TestMessages;
var
  x: SmallInt;
  shown: AnsiString;
begin
  GameTestInit;
  BoardDrawAll;
  MessageShow(200, 'A rather long message');
  CheckStr(ScreenText((0 - 21 + 60) div 2, 24, 23), ' A rather long message ', 'a message is centred on the bottom row');
  CheckEq(Board.Stats[0].P3, 200 div 9, 'and counts down from its duration');
  MessageShow(200, 'Short');
  shown := ScreenText(0, 24, 60);
  CheckStr(Copy(shown, (60 - 5) div 2 + 1, 7), ' Short ', 'a shorter message replaces it');
  for x := 1 to 60 do
    if (x < (60 - 5) div 2 + 1) or (x > (60 - 5) div 2 + 7) then
      if shown[x] <> #178 then
      begin
        Check(False, 'no remnants of the longer text at column ' + IntStr(x - 1));
        Break;
      end;
  MessageShow(200, '$');
  CheckEq(Board.Stats[0].P3, 0, '"$" ends the countdown at once');
  CheckEq(Ord(ScreenText(30, 24, 1)[1]), 178, 'and clears the row');
  MessageShow(10, 'Brief');
  MessageLineTick(True);
  MessageLineTick(True);
  CheckStr(Board.Info.Message, '', 'a message goes when its countdown ends');
  CheckEq(Ord(ScreenText(30, 24, 1)[1]), 178, 'and the board shows again');
end;

procedure TestPrompts;
var
  text: String;
  value: SmallInt;
begin
  GameTestInit;
  FakeKeys := 'y';
  Check(PromptYesNo('Sure? '), 'Y answers yes');
  FakeKeys := 'x'#27;
  Check(not PromptYesNo('Sure? '), 'Escape answers no');
  CheckEq(InputKeyPressed, KeyEscape, 'and can be told apart');

  text := 'SAVED';
  FakeKeys := 'ab-!' + #8 + 'c' + #13;
  PromptString(63, 5, $1E, $0F, 8, PromptFileChars, text);
  CheckStr(text, 'ABC', 'file-name entry: the first key replaces the default, letters upper-cased, others refused');
  text := 'SAVED';
  FakeKeys := 'zz'#27;
  PromptString(63, 5, $1E, $0F, 8, PromptFileChars, text);
  CheckStr(text, 'SAVED', 'Escape restores the text');
  text := '';
  FakeKeys := '123456789' + #13;
  PromptString(63, 5, $1E, $0F, 4, PromptDigits, text);
  CheckStr(text, '1234', 'the width limits the entry');

  value := 0;
  FakeKeys := '3' + ArrowRight + ArrowRight + #13;
  PromptSlider(True, 66, 21, 'Game speed:;FS', value);
  CheckEq(value, 4, 'a digit sets the slider, arrows move it');
  CheckStr(ScreenText(66, 23, 11), 'F....:....S', 'the slider shows its end marks');
  CheckEq(Ord(ScreenText(66 + value + 1, 22, 1)[1]), 31, 'and its marker');
end;

procedure TestHighScores;
var
  i: SmallInt;
begin
  GameTestInit;
  World.Info.Name := 'HSW';
  DeleteFile('HSW.HI');
  HighScoresLoad;
  CheckEq(HighScoreTable[1].Score, -1, 'no file: an empty list');
  SetHighScore(1, 'Ann', 50);
  SetHighScore(2, 'Bob', 30);
  FakeKeys := 'Zed'#13;
  HighScoresAdd(30);
  CheckStr(HighScoreTable[2].Name, 'Zed', 'an equal score goes above the old one');
  CheckStr(HighScoreTable[3].Name, 'Bob', 'which moves down');
  CheckEq(Length(FileBytes('HSW.HI')), 1590, 'the list is saved as one 1590-byte record');
  for i := 1 to 30 do
    SetHighScore(i, '', -1);
  HighScoresLoad;
  CheckStr(HighScoreTable[1].Name + ' ' + HighScoreTable[2].Name + ' ' + HighScoreTable[3].Name,
    'Ann Zed Bob', 'and read back in order');
  CheckEq(HighScoreTable[2].Score, 30, 'with the scores');

  FakeKeys := '';
  HighScoresAdd(0);
  CheckStr(HighScoreTable[4].Name, '', 'no entry for a score below 1');
  ConfigSetValue(CfgHighScores, 0);
  DeleteFile('HSW.HI');
  HighScoresAdd(99);
  Check(not FileThere('HSW.HI'), 'OTHER.HIGHSCORES 0 records nothing');
end;

begin
  TestPlayRows;
  TestTitleMenu;
  TestMessages;
  TestPrompts;
  TestHighScores;
  TestDone;
end.
