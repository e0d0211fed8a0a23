{ Loading a world is two steps: reading the file fills the world records
  and leaves everything the running world shows (its configuration and
  palette, the blink mode, the screen, the high scores) as it was, whether
  the file is taken or refused; activating then brings the new world's.
  A refused load leaves the empty world, which looks as it did at start-up
  whatever look the world before it brought.
  The worlds are made here; the refused ones are fixtures made with the
  world toolkit, whose folder the first argument names. }
program WorldActivationTest;

{$mode fpc}

uses DosVideo, TestKit, TestFiles, EngineTest, GameTest, Records, Boards, Settings,
  HiScores, TextVideo, WorldFile, WorldActivation, FileUtil, GameState;

type
  { What the running world shows, to compare before and after a read. }
  TRunning = record
    Config: array[1..72] of SmallInt;
    Palette: array[0..47] of SmallInt;
    Dac: array[0..63, 0..2] of Byte;     { the colours on the screen }
    Blinking: Boolean;
    Screen: array[0..79, 0..24] of Word;
    Scores: THighScoreTable;
    Loaded: String;
  end;

  { How the adapter shows the world: its colours, blink mode and font. }
  TLook = record
    Dac: array[0..63, 0..2] of Byte;
    Blinking: Boolean;
    RomFont: Boolean;
    Font: array[0..255, 0..31] of Byte;
  end;

  TLookCase = record
    Name: String;
    Cfg: array[0..1] of String;
    Pal, Chr: Boolean;            { with a palette file, with a character set }
    What: String;
  end;

  TRefusedCase = record
    Name: String;
    IsSave: Boolean;
    Result: TWorldRead;
    What: String;
  end;

const
  Refused: array[0..4] of TRefusedCase = (
    (Name: 'NEGHEAD.KRA'; IsSave: False; Result: WorldReadDamaged; What: 'a header of -2'),
    (Name: 'CUT.KRA'; IsSave: False; Result: WorldReadDamaged; What: 'a world cut inside a board'),
    (Name: 'MANY.KRA'; IsSave: False; Result: WorldReadTooManyBoards; What: '252 boards'),
    (Name: 'BADVER.SAV'; IsSave: True; Result: WorldReadWrongVersion; What: 'a saved game of another version'),
    (Name: 'CUTSAVE.SAV'; IsSave: True; Result: WorldReadDamaged; What: 'a saved game cut inside its block'));

  { Running worlds with a look of their own: the configuration's palette
  and blink mode, a palette file, a character set. }
  Looks: array[0..1] of TLookCase = (
    (Name: 'TINT'; Cfg: ('PAL.BLUE=63,0,0', 'THEME.BLINKING=0'); Pal: False; Chr: False;
     What: 'a world with a palette line and bright backgrounds'),
    (Name: 'LOOK'; Cfg: ('THEME.BLINKING=0', ''); Pal: True; Chr: True;
     What: 'a world with a palette file and a character set'));

procedure TakeRunning(var r: TRunning);
var
  x, y: SmallInt;
begin
  Move(SaveBlock^.ConfigValues, r.Config, SizeOf(r.Config));
  Move(SaveBlock^.CurrentPalette, r.Palette, SizeOf(r.Palette));
  Move(FakeDac, r.Dac, SizeOf(r.Dac));
  r.Blinking := FakeBlink;
  for x := 0 to 79 do
    for y := 0 to 24 do
      r.Screen[x, y] := VideoReadCell(x, y);
  r.Scores := HighScoreTable;
  r.Loaded := LoadedFileName;
end;

{ A saved game brings its own configuration and palette values when it is
  read (they are shown only once it is activated): `withConfig` false
  leaves those values out. }
procedure CheckRunning(const before: TRunning; withConfig: Boolean; const what: AnsiString);
var
  now: TRunning;
begin
  TakeRunning(now);
  if withConfig then
  begin
    Check(CompareByte(now.Config, before.Config, SizeOf(now.Config)) = 0, what + ': the configuration stays');
    Check(CompareByte(now.Palette, before.Palette, SizeOf(now.Palette)) = 0, what + ': the palette stays');
  end;
  Check(CompareByte(now.Dac, before.Dac, SizeOf(now.Dac)) = 0, what + ': the colours shown stay');
  Check(now.Blinking = before.Blinking, what + ': the blink mode stays');
  Check(CompareByte(now.Screen, before.Screen, SizeOf(now.Screen)) = 0, what + ': the screen stays');
  Check(CompareByte(now.Scores, before.Scores, SizeOf(now.Scores)) = 0, what + ': the high scores stay');
  CheckStr(now.Loaded, before.Loaded, what + ': the loaded file''s name stays');
end;

function ReadWorld(const fileName: String; isSave: Boolean): TWorldRead;
var
  f: file;
begin
  ReadWorld := WorldReadDamaged;
  if not OpenForRead(f, fileName) then
  begin
    Check(False, fileName + ' opens');
    Exit;
  end;
  ReadWorld := WorldRead(f, isSave);
  CloseQuietly(f);
end;

{ A world of boards 0..last with a configuration file and a high score. }
procedure MakeWorld(const name: String; last: SmallInt; const cfg: array of AnsiString;
  const champion: String);
begin
  GameTestInit;
  GameTestWorld(last);
  World.Info.Name := name;
  Check(WorldSave(name, '.KRA'), name + ' saved');
  SetHighScore(1, champion, 900);
  Check(HighScoresSave, name + ' high scores saved');
  WriteLines(name + '.CFG', cfg);
end;

procedure MakeWorlds;
var
  bytes: AnsiString;
begin
  MakeWorld('ACT', 2, ['OTHER.STARTBOARD=2', 'OTHER.HIGHSCORES=10', 'PAL.RED=0,63,0', 'THEME.BLINKING=0'],
    'ANN');
  Check(WorldLoad('ACT', '.KRA'), 'ACT loads');
  BoardChange(1);
  Check(WorldSave('ACTSAVE', '.SAV'), 'a saved game of ACT on its board 1');
  bytes := FileBytes('ACT.KRA');
  WriteBytes('CUT.KRA', Copy(bytes, 1, 600));
  bytes := FileBytes('ACTSAVE.SAV');
  WriteBytes('CUTSAVE.SAV', Copy(bytes, 1, Length(bytes) - 100));
  MakeWorld('RUN', 1, ['OTHER.HIGHSCORES=3', 'PAL.RED=63,0,0', 'THEME.BLINKING=1'], 'BOB');
end;

{ RUN as the running world, with text in the sidebar rows a load clears. }
procedure StartRunning;
begin
  GameTestInit;
  Check(WorldLoad('RUN', '.KRA'), 'RUN loads');
  VideoWriteText(62, 4, $1F, 'row four');
  VideoWriteText(62, 5, $1F, 'row five');
end;

procedure TestReadThenActivate;
var
  before: TRunning;
begin
  StartRunning;
  CheckEq(ConfigValue(CfgHighScores), 3, 'RUN''s configuration is running');
  CheckStr(HighScoreTable[1].Name, 'BOB', 'with RUN''s high scores');
  TakeRunning(before);
  CheckEq(Ord(ReadWorld('ACT.KRA', False)), Ord(WorldReadDone), 'ACT is read');
  CheckStr(World.Info.Name, 'ACT', 'the world records hold ACT');
  CheckEq(World.BoardCount, 2, 'with its three boards');
  CheckStr(WorldRefusal, '', 'and no refusal');
  CheckRunning(before, True, 'reading ACT');

  WorldActivate('ACT', False);
  CheckEq(ConfigValue(CfgHighScores), 10, 'activating loads ACT''s configuration');
  CheckEq(SaveBlock^.CurrentPalette[37], 63, 'and its palette');
  CheckEq(FakeDac[60, 0] + 256 * FakeDac[60, 1], 256 * 63, 'which is shown (colour 12 in DAC register 60)');
  Check(FakeBlink <> before.Blinking, 'and its blink mode');
  CheckStr(HighScoreTable[1].Name, 'ANN', 'and its high scores');
  CheckEq(World.Info.CurrentBoard, 2, 'and opens its start board');
  CheckStr(Board.Name, 'Board 2', 'whose tiles and stats are open');
  CheckStr(LoadedFileName, 'ACT', 'and remembers the file for a new game');
  CheckStr(ScreenText(62, 5, 8), StringOfChar(#219, 8), 'and clears the sidebar''s loading row');
end;

procedure TestReadSavedGame;
var
  before: TRunning;
begin
  StartRunning;
  TakeRunning(before);
  CheckEq(Ord(ReadWorld('ACTSAVE.SAV', True)), Ord(WorldReadDone), 'the saved game is read');
  CheckEq(ConfigValue(CfgHighScores), 10, 'with the configuration it was saved with');
  CheckRunning(before, False, 'reading a saved game');
  WorldActivate('ACTSAVE', True);
  CheckStr(HighScoreTable[1].Name, 'ANN', 'activating it loads its world''s high scores');
  CheckEq(FakeDac[60, 0] + 256 * FakeDac[60, 1], 256 * 63, 'and shows the palette it was saved with');
  CheckEq(World.Info.CurrentBoard, 1, 'and goes on where it was saved, not on the start board');
end;

procedure TestRefusedReads;
var
  i: SmallInt;
  before: TRunning;
begin
  for i := 0 to High(Refused) do
  begin
    StartRunning;
    TakeRunning(before);
    CheckEq(Ord(ReadWorld(Refused[i].Name, Refused[i].IsSave)), Ord(Refused[i].Result), Refused[i].What + ': refused');
    Check(WorldRefusal <> '', Refused[i].What + ': with a reason');
    CheckRunning(before, True, Refused[i].What);
  end;
end;

procedure TakeLook(var look: TLook);
begin
  Move(FakeDac, look.Dac, SizeOf(look.Dac));
  look.Blinking := FakeBlink;
  look.RomFont := FakeRomFont;
  Move(FakeFont, look.Font, SizeOf(look.Font));
end;

procedure MakeLookWorlds;
var
  i, b: SmallInt;
  pal: AnsiString;
begin
  for i := 0 to High(Looks) do
  begin
    MakeWorld(Looks[i].Name, 1, [Looks[i].Cfg[0], Looks[i].Cfg[1]], 'DOT');
    if Looks[i].Pal then
    begin
      pal := '';
      for b := 0 to 47 do
        pal := pal + Chr(63 - b);
      WriteBytes(Looks[i].Name + '.PAL', pal);
    end;
    if Looks[i].Chr then
      WriteBytes(Looks[i].Name + '.CHR', StringOfChar(#$AA, CharsetGlyphBytes));
  end;
end;

{ The running world's look, shown: none of it is the start-up look. }
procedure CheckLookShown(const look: TLookCase; const empty: TLook; const what: AnsiString);
var
  now: TLook;
begin
  TakeLook(now);
  Check(CompareByte(now.Dac, empty.Dac, SizeOf(now.Dac)) <> 0, what + ': its colours are shown');
  Check(not now.Blinking, what + ': with bright backgrounds');
  if look.Chr then
    Check(not now.RomFont and (now.Font[65, 0] = $AA), what + ': in its own character set');
end;

{ Every refusal after every look: the empty world is shown as at start-up,
  and the world's look comes back with the world. }
procedure TestRefusalShowsStartupLook;
var
  i, j: SmallInt;
  empty, now: TLook;
  what: AnsiString;
begin
  for i := 0 to High(Looks) do
    for j := 0 to High(Refused) do
    begin
      what := Looks[i].What + ', then ' + Refused[j].What;
      GameTestInit;
      TakeLook(empty);
      Check(WorldLoad(Looks[i].Name, '.KRA'), what + ': the world loads');
      CheckLookShown(Looks[i], empty, what);
      Check(not WorldLoad(Copy(Refused[j].Name, 1, Length(Refused[j].Name) - 4),
        Copy(Refused[j].Name, Length(Refused[j].Name) - 3, 4)), what + ': refused');
      CheckStr(World.Info.Name, '', what + ': the empty world is left');
      TakeLook(now);
      Check(CompareByte(now.Dac, empty.Dac, SizeOf(now.Dac)) = 0, what + ': the start-up colours');
      Check(now.Blinking = empty.Blinking, what + ': the start-up blink mode');
      Check(now.RomFont, what + ': the adapter''s own font');
      Check(not CustomCharset, what + ': no custom set');
      Check(WorldLoad(Looks[i].Name, '.KRA'), what + ': the world loads again');
      CheckLookShown(Looks[i], empty, what + ', loaded again');
    end;
end;

{ With the key-shapes option the empty world's font is the adapter's with
  the key shapes over it, as at start-up. }
procedure TestRefusalKeepsKeyShapes;
var
  startup: TLook;
begin
  GameTestInit;
  KeyShapes := True;
  VideoLoadKeyShapes;
  TakeLook(startup);
  Check(WorldLoad('LOOK', '.KRA'), 'LOOK loads over the key shapes');
  CheckEq(FakeFont[140, 2], $AA, 'its set replaces them');
  Check(not WorldLoad('NEGHEAD', '.KRA'), 'a world refused');
  Check(CompareByte(FakeFont, startup.Font, SizeOf(FakeFont)) = 0,
    'the adapter''s own font and the key shapes are back');
  KeyShapes := False;
end;

{ With the key-shapes option a world without a set of its own shows the
  adapter's font with the key shapes over it, as at start-up, and so does
  every world after one with its own set; without the option, the adapter's
  font alone.  Each case starts from the start-up look and loads its worlds
  in turn. }
procedure TestLoadsKeepKeyShapes;
type
  TFontShown = (AdapterFont, WorldFont);
  TKeyShapesCase = record
    Option: Boolean;
    Worlds: array[0..2] of String;   { loaded in turn; '' ends the list }
    Shown: array[0..2] of TFontShown;
    What: String;
  end;
const
  Cases: array[0..3] of TKeyShapesCase = (
    (Option: True; Worlds: ('TINT', '', ''); Shown: (AdapterFont, AdapterFont, AdapterFont);
     What: 'key shapes on, a world without a set'),
    (Option: True; Worlds: ('TINT', 'TINT', ''); Shown: (AdapterFont, AdapterFont, AdapterFont);
     What: 'key shapes on, the same world loaded afresh'),
    (Option: True; Worlds: ('LOOK', 'TINT', 'LOOK'); Shown: (WorldFont, AdapterFont, WorldFont);
     What: 'key shapes on, a world with its own set, then one without, then the first again'),
    (Option: False; Worlds: ('LOOK', 'TINT', ''); Shown: (WorldFont, AdapterFont, AdapterFont);
     What: 'key shapes off, a world with its own set, then one without'));
var
  i, j: SmallInt;
  startup: TLook;
  what: AnsiString;
begin
  for i := 0 to High(Cases) do
  begin
    KeyShapes := False;   { the empty world GameTestInit makes has no key shapes }
    GameTestInit;
    KeyShapes := Cases[i].Option;
    if KeyShapes then
      VideoLoadKeyShapes;
    TakeLook(startup);
    j := 0;
    while (j <= High(Cases[i].Worlds)) and (Cases[i].Worlds[j] <> '') do
    begin
      what := Cases[i].What + ': load ' + Chr(Ord('1') + j) + ' (' + Cases[i].Worlds[j] + ')';
      Check(WorldLoad(Cases[i].Worlds[j], '.KRA'), what + ' is taken');
      if Cases[i].Shown[j] = WorldFont then
      begin
        CheckEq(FakeFont[65, 0], $AA, what + ': its own set is shown');
        CheckEq(FakeFont[140, 0], $AA, what + ': over the key shapes');
      end
      else
      begin
        Check(CompareByte(FakeFont, startup.Font, SizeOf(FakeFont)) = 0,
          what + ': the adapter''s own font, as at start-up');
        CheckEq(FakeFont[140, 2], Ord(Cases[i].Option) * $3C,
          what + ': with the first key''s shape only when the option is on');
      end;
      Inc(j);
    end;
  end;
  KeyShapes := False;
end;

begin
  if ParamCount > 0 then
    FixturesFrom(ParamStr(1));
  UseFixture('NEGHEAD.KRA');
  UseFixture('MANY.KRA');
  UseFixture('BADVER.SAV');
  MakeWorlds;
  TestReadThenActivate;
  TestReadSavedGame;
  TestRefusedReads;
  MakeLookWorlds;
  TestRefusalShowsStartupLook;
  TestRefusalKeepsKeyShapes;
  TestLoadsKeepKeyShapes;
  TestDone;
end.
