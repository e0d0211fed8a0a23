{ World configuration files: .CFG line syntax, settings and palette lines,
  message keys, the empty-line limit, .INI names and sidebar rows, the .PAL
  palette and the .CHR character set. }
program ConfigTest;

{$mode fpc}

uses SysUtils, Platform, DosVideo, TestKit, EngineTest, Records, Settings, WorldCfg, IniFile,
  Overrides, CfgSyntax, Boards, Elements;

procedure LoadCfg(const text: AnsiString);
begin
  EngineTestInit;
  World.Info.Name := 'CFGW';
  WriteBytes('CFGW.CFG', text);
  ConfigLoad;
end;

type
  TSettingCase = record
    Line: String;
    Id: SmallInt;
    Expected: SmallInt;
  end;

procedure TestSettings;
const
  Cases: array[0..7] of TSettingCase = (
    (Line: 'OTHER.STARTBOARD=-1'; Id: CfgStartBoard; Expected: -1),
    (Line: 'OTHER.STARTBOARD=3'; Id: CfgStartBoard; Expected: 3),
    (Line: 'THEME.FG.TEXT1=YELLOW'; Id: CfgFgText1; Expected: 14),
    (Line: 'other.maxstats = 100'; Id: CfgMaxStats; Expected: 100),
    (Line: 'OTHER.OUCHDAMAGE=lots'; Id: CfgOuchDamage; Expected: 0),
    (Line: 'THEME.BG.SIDEBAR=DKGREY'; Id: CfgBgSidebar; Expected: 8),
    (Line: '#OTHER.OUCHDAMAGE=5'; Id: CfgOuchDamage; Expected: 10),
    (Line: 'OTHER.HIGHSCORES=0'; Id: CfgHighScores; Expected: 0));
var
  i: SmallInt;
begin
  for i := 0 to High(Cases) do
  begin
    LoadCfg(Cases[i].Line + #13#10);
    CheckEq(ConfigValue(Cases[i].Id), Cases[i].Expected, 'setting line "' + Cases[i].Line + '"');
  end;
  LoadCfg('');
  CheckEq(ConfigValue(CfgMaxStats), 254, 'default MAXSTATS');
  CheckEq(ConfigValue(CfgBlinking), 1, 'default BLINKING');
  LoadCfg(StringOfChar(#10, 64) + 'OTHER.OUCHDAMAGE=3'#10);
  CheckEq(ConfigValue(CfgOuchDamage), 3, '64 empty lines still read on');
  LoadCfg(StringOfChar(#10, 65) + 'OTHER.OUCHDAMAGE=3'#10);
  CheckEq(ConfigValue(CfgOuchDamage), 10, 'the 65th empty line ends reading');
end;

procedure TestPaletteAndMessages;
begin
  LoadCfg('PAL.RED=63,0,0'#10'PAL.LOAD=0 0 0 0 0 42'#10'PAL.NOPE=1,2,3'#10);
  CheckEq(ConfigValue(CfgPaletteBase + 36), 63, 'PAL.RED sets red of colour 12');
  CheckEq(ConfigValue(CfgPaletteBase + 37), 0, 'PAL.RED green');
  CheckEq(ConfigValue(CfgPaletteBase + 5), 42, 'PAL.LOAD fills from colour 0');
  CheckEq(SaveBlock^.CurrentPalette[36], 63, 'the current palette follows the base');
  LoadCfg('PAL.15=1,2,3,4,5,6,7'#10);
  CheckEq(ConfigValue(CfgPaletteBase + 47), 3, 'entries past the 48th are dropped');
  CheckEq(ConfigValue(71), 0, 'and never reach other settings');
  LoadCfg('BOMB.MSG.TOUCH="Lit!" tail'#10'PLAYERSHOOT.SND=""'#10'KEYS.PAUSE.BIND = "" '#10);
  CheckStr(MessageText(MsgBombMsgTouch), 'Lit!', 'message between the quotes');
  CheckStr(MessageText(MsgPlayershootSnd), '', 'empty quotes silence a sound');
  Check(MessageCleared(MsgKeysPauseBind), 'empty quotes leave the entry cleared');
  CheckStr(MessageText(MsgGemMsgTouch), 'Gems give you Health!', 'others keep defaults');
  LoadCfg('');
  CheckStr(MessageText(MsgBombMsgTouch), 'Bomb activated!', 'a new load resets messages');
end;

procedure TestIni;
var
  text: AnsiString;
begin
  EngineTestInit;
  World.Info.Name := 'INIW';
  text := 'WORLD.COUNTER="coins"'#10'WORLD.COUNTER="Keys 2"'#10 +
    'FLAG.BOARD.2="door"'#10'FLAG.OBJ.6="mood"'#10'WORLD.FLAG="seen"'#10 +
    'INPUT.3.KEYBIND="j"'#10'INPUT.3.LABEL="Jump"'#10'INPUT.3.SIDEBAR.ROW="9"'#10 +
    'SIDEBAR.5.ICON7="COINS"'#10 +
    'SIDEBAR.12.ICON-="door"'#10 +
    'SIDEBAR.24.ICON="KEYS2"'#10 +
    'SIDEBAR.25.ICON3="COINS"'#10 +
    'SIDEBAR.6.ICON3="TOOLONGLABEL"'#10 +
    'SIDEBAR.7="COINS"'#10 +
    'sidebar.8.icon4="nothing"'#10;
  WriteBytes('INIW.INI', text);
  IniLoad;
  IniLoadSidebar;
  Check(IniPresent, 'the .INI file is present');
  CheckStr(CounterNames^[1], 'COINS', 'first WORLD.COUNTER renames counter 1');
  CheckStr(CounterNames^[2], 'KEYS2', 'the next renames counter 2, filtered');
  CheckStr(CounterNames^[3], 'COUNTER3', 'the rest keep their names');
  CheckStr(LocalNames[2], 'DOOR', 'board variable renamed');
  CheckStr(ObjVarNames[6], 'MOOD', 'stat variable renamed');
  CheckStr(FlagNames^[1], 'SEEN', 'flag renamed');
  CheckEq(InputCount, 3, 'input count is the highest input');
  CheckStr(InputBindings[3].LabelText, 'Jump', 'input label');
  CheckEq(SidebarRows[5].Variable, 1, 'sidebar row 5 shows counter COINS');
  CheckEq(SidebarRows[5].Icon, EGem, 'with the gem icon');
  CheckEq(SidebarRows[12].Variable, -2, 'row 12 shows board variable 2');
  CheckEq(SidebarRows[12].Icon, -1, 'a dash means no icon');
  CheckEq(SidebarRows[24].Icon, -2, 'no digits gives -2');
  CheckEq(SidebarRows[24].Variable, 2, 'row 24 counter 2');
  CheckEq(SidebarRows[6].Variable, SidebarNoVariable, 'a label over 8 characters skips the line');
  CheckEq(SidebarRows[7].Variable, SidebarNoVariable, 'a line of 20 characters or fewer is skipped');
  CheckStr(SidebarRows[8].LabelText, 'nothing', 'lower-case sidebar lines count');
  CheckEq(SidebarRows[8].Variable, SidebarNoVariable, 'an unknown name has no variable');
  Check(SidebarCustom, 'a row with a variable makes the sidebar custom');
  World.Info.Name := 'NOINI';
  IniLoad;
  IniLoadSidebar;
  Check(not IniPresent and not SidebarCustom, 'without the file: defaults');
  CheckStr(CounterNames^[1], 'COUNTER1', 'names reset');
end;

procedure TestPalFileAndCharset;
var
  pal, glyphs: AnsiString;
  i: SmallInt;
begin
  EngineTestInit;
  World.Info.Name := 'PALW';
  pal := '';
  for i := 0 to 47 do
    pal := pal + Chr(i);
  WriteBytes('PALW.PAL', pal);
  PaletteFileApply;
  CheckEq(ConfigValue(CfgPaletteBase + 47), 47, '.PAL byte 47 is blue of colour 15');
  CheckEq(FakeDac[20, 0], 18, 'colour 6 goes to DAC register 20: red');
  CheckEq(FakeDac[20, 1], 19, 'green');
  CheckEq(FakeDac[20, 2], 20, 'blue');
  CheckEq(FakeDac[63, 0], 45, 'colour 15 goes to DAC register 63: red');
  CheckEq(FakeDac[63, 2], 47, 'blue');
  CheckEq(FakeDac[5, 0], 15, 'colour 5 to DAC register 5');
  glyphs := StringOfChar(#$AA, 3584);
  glyphs[1] := #$11;
  WriteBytes('FONT.CHR', glyphs);
  World.Info.Name := 'FONT';
  CharsetSelect('FONT', False);
  Check(CustomCharset, 'a world .CHR file sets the custom flag');
  Check(not FakeRomFont, 'the adapter shows the world''s font');
  CheckEq(FakeFontHeight, 14, '3584 bytes uploaded as 256 characters of 14 rows');
  CheckEq(FakeFont[0, 0], $11, 'the file''s first byte is the first row of character 0');
  CheckEq(FakeFont[255, 13], $AA, 'its last the last row of character 255');
  CheckEq(FakeFontUploads, 1, 'one upload');
  CharsetSelect('FONT', False);
  CheckEq(FakeFontUploads, 1, 'selecting the same set again does nothing');
  Board.Name := ':NOFILE!x';
  CheckStr(BoardCharsetName(Board.Name), 'NOFILE', 'a ":" board names a set');
  CheckStr(BoardCharsetName('Plain'), 'FONT', 'other boards use the world''s set');
  CharsetSelect('NOFILE', False);
  Check(not CustomCharset, 'a missing set clears the flag');
  Check(not FakeRomFont, 'and leaves the font unless it is the world''s');
  CharsetSelect('FONT', False);
  DeleteFile('FONT.CHR');
  CharsetName := '';
  CharsetSelect('FONT', False);
  Check(FakeRomFont, 'the world''s own name without a file restores the adapter font');
end;

begin
  TestSettings;
  TestPaletteAndMessages;
  TestIni;
  TestPalFileAndCharset;
  TestDone;
end.
