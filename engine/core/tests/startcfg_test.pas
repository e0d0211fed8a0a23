{ The start-up screen: the options of "torvakra.cfg", the questions it
  asks or skips, and the licence window's text, which must be the
  project's own LICENSE (its path is the first argument). }
program StartCfgTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, StartCfg, Startup, GameState,
  Input, Sidebar, Records, SysUtils;

{$I license.inc}

procedure Configure(const keys: AnsiString);
begin
  GameTestInit;
  FakeConsole := '';
  FakeKeys := keys;
  QuitRequested := False;
  StartupWorldName := '';
  StartupConfigure;
end;

procedure TestOptions;
begin
  WorldArgumentGiven := False;
  WriteLines(EngineOptionsFile, ['MYWORLD', 'ACCESSIBLE', 'SPEED 1', 'RELEASE']);
  Configure('kc');
  CheckStr(StartupWorldName, 'MYWORLD', 'line 1 names the start world');
  CheckEq(GameSpeed, 0, 'SPEED 1 is the fastest speed');
  Check(SpeedFixed and Release, 'fixed and released');
  GameStateElement := EMonitor;
  SidebarDrawTitle;
  CheckEq(Ord(MenuKeyS), 0, 'which hides the speed entry');
  Check(Pos('Game controller:', FakeConsole) > 0, 'the controller is still asked for');
  Check(Pos('Video mode:', FakeConsole) > 0, 'and the video mode');
  Check(not QuitRequested, 'the answers let the game start');

  WorldArgumentGiven := True;
  Configure('kc');
  CheckStr(StartupWorldName, '', 'line 1 is ignored when a world was named on the command line');
  WorldArgumentGiven := False;

  WriteLines(EngineOptionsFile, ['', 'ACCESSIBLE', 'SKIPTOTITLE', 'TITLEONLY']);
  Configure('');
  Check(Pos('controller', FakeConsole) = 0, 'SKIPTOTITLE asks nothing');
  Check(not JoystickEnabled and not MouseEnabled, 'the keyboard is the controller');
  Check(SkipToTitle, 'and the licence is skipped');
  CheckEq(Ord(MenuKeyP), 0, 'TITLEONLY disables Play');
  CheckEq(GameSpeed, 4, 'the default speed is 4');

  WriteLines(EngineOptionsFile, ['', 'ACCESSIBLE']);
  Configure('yvdkc');
  Check(NeuromotorAssist and VisualSound and KeyShapes, 'an empty line 3 asks the three questions');
  Check(Pos('Neuromotor Assist:', FakeConsole) > 0, 'in words');

  WriteLines(EngineOptionsFile, ['', 'NOT ACCESSIBLE', 'KEYSHAPES']);
  Configure('kc');
  Check(not KeyShapes, 'options count only after ACCESSIBLE');

  DeleteFile(EngineOptionsFile);
  Configure(#27);
  Check(QuitRequested, 'Escape at the controller question ends the program');
  Configure('k'#27);
  Check(QuitRequested, 'and so does Escape at the video question');
end;

{ The words of a text, without the window's centring mark. }
function Words(const text: AnsiString): AnsiString;
var
  i: SizeInt;
  r: AnsiString;
begin
  r := '';
  for i := 1 to Length(text) do
    if text[i] in [#9, #10, #13, ' '] then
    begin
      if (r <> '') and (r[Length(r)] <> ' ') then
        r := r + ' ';
    end
    else if not ((text[i] = '$') and ((i = 1) or (text[i - 1] in [#10, ' ']))) then
      r := r + text[i];
  Words := Trim(r);
end;

procedure TestLicense;
var
  shown: AnsiString;
  i: SmallInt;
begin
  if ParamCount < 1 then
  begin
    Check(False, 'the LICENSE path is given');
    Exit;
  end;
  shown := '';
  for i := 1 to LicenseLineCount do
  begin
    shown := shown + StrPas(LicenseLines[i]) + ' ';
    Check(Length(StrPas(LicenseLines[i])) <= 42, 'licence line ' + IntStr(i) + ' fits the window');
  end;
  CheckStr(Words(shown), Words(FileBytes(ParamStr(1))), 'the licence window shows the project''s LICENSE');
end;

begin
  TestOptions;
  TestLicense;
  TestDone;
end.
