{ World and saved-game files: the run-length coding, both header forms,
  shared scripts, the saved-game block, the limits, every kind of damaged
  file the loader must refuse, safe saving and .OBJ loading.  The worlds
  read here are fixtures made with the world toolkit; the first argument
  names their folder. }
program WorldFileTest;

{$mode fpc}

uses Platform, TestKit, TestFiles, WorldCases, EngineTest, Records, Boards, WorldFile, Stats,
  Elements, Overrides, Settings, SysUtils;

function W16(v: SmallInt): AnsiString;
begin
  W16 := Chr(Lo(Word(v))) + Chr(Hi(Word(v)));
end;

procedure TestRecordLayout;
var
  b: TSaveBlock;
begin
  CheckEq(SizeOf(TSaveBlock), 11831, 'saved-game block size');
  CheckEq(PtrUInt(@b.ExtraFlags) - PtrUInt(@b), 2, 'extra flags offset');
  CheckEq(PtrUInt(@b.ConfigValues) - PtrUInt(@b), 1871, 'config values offset');
  CheckEq(PtrUInt(@b.CurrentPalette) - PtrUInt(@b), 2015, 'palette offset');
  CheckEq(PtrUInt(@b.Elements) - PtrUInt(@b), 2111, 'element table offset');
  CheckEq(PtrUInt(@b.Messages) - PtrUInt(@b), 4703, 'message table offset');
  CheckEq(SizeOf(TElementDef), 48, 'element row size');
  CheckEq(SizeOf(TBoardInfo), 86, 'board info size');
  CheckEq(SizeOf(TWorldInfo), 506, 'world info size');
end;

{ The stored bytes of the open board, as BoardClose writes them. }
function StoredBoard: AnsiString;
var
  s: AnsiString;
begin
  BoardClose;
  SetLength(s, World.BoardLen[World.Info.CurrentBoard]);
  Move(IoBuffer^[0], s[1], Length(s));
  BoardOpen(World.Info.CurrentBoard);
  StoredBoard := s;
end;

procedure TestRunLength;
var
  x, y: SmallInt;
  s: AnsiString;
begin
  EngineTestInit;
  for x := 1 to 60 do
    for y := 1 to 25 do
    begin
      Board.Tiles[x, y].Element := ESolid;
      Board.Tiles[x, y].Color := 5;
    end;
  Board.Tiles[30, 12].Element := EPlayer;
  Board.Tiles[30, 12].Color := 5;
  StatSetPosition(0, 61, Board.Stats[0].Y);  { the player waits on the border }
  Board.Tiles[30, 12].Element := ESolid;
  s := StoredBoard;
  CheckStr(Copy(s, 52, 18), #255#21#5#255#21#5#255#21#5#255#21#5#255#21#5#225#21#5,
    'a uniform board is six runs: five of 255, one of 225');
  CheckEq(Length(s), 51 + 18 + 86 + 2 + 33, 'uniform board length');

  Board.Tiles[60, 1].Element := EGem;
  s := StoredBoard;
  CheckStr(Copy(s, 52, 6), #59#21#5#1#7#5, 'a run stops at a different cell');
  CheckStr(Copy(s, 58, 18), #255#21#5#255#21#5#255#21#5#255#21#5#255#21#5#165#21#5,
    'rows run on into the next row');

  { a count byte of 0 reads as 256 cells }
  Check(WorldLoad('ZERORUN', '.KRA'), 'world with zero counts loads');
  CheckEq(Board.Tiles[16, 5].Element, ENormal, 'cell 256 from the first zero run');
  CheckEq(Board.Tiles[20, 22].Element, ENormal, 'cell 1280 from the fifth zero run');
  CheckEq(Board.Tiles[21, 22].Element, ESolid, 'cell 1281 from the last run');
  CheckEq(Board.Tiles[60, 25].Color, 3, 'last cell');
end;

procedure TestSharedScripts;
var
  s: AnsiString;
  t: TStat;
  p: Pointer;
begin
  EngineTestInit;
  t := DefaultTemplate;
  GetMem(p, 4);
  Move(PChar('@A'#13'X')^, p^, 4);
  t.Data := p;
  t.DataLen := 4;
  StatAdd(10, 10, EObject, 15, 1, t);
  StatAdd(11, 10, EObject, 15, 1, DefaultTemplate);
  StatAdd(12, 10, EObject, 15, 1, DefaultTemplate);
  FreeMem(p, 4);
  { stats 1 and 3 share a script; stat 2 has none }
  Board.Stats[3].Data := Board.Stats[1].Data;
  Board.Stats[3].DataLen := 4;
  World.Info.Name := 'SHARE';
  Check(WorldSave('SHARE', '.KRA'), 'world with a shared script saves');
  s := FileBytes('SHARE.KRA');
  { the third object: 33 bytes after stat 2, DataLen at offset 23 }
  Check(Pos('@A'#13'X', s) > 0, 'the script is written once');
  CheckEq(Pos('@A'#13'X', Copy(s, Pos('@A'#13'X', s) + 4, MaxInt)), 0, 'and only once');
  Check(WorldLoad('SHARE', '.KRA'), 'shared script world loads');
  Check(Board.Stats[1].Data = Board.Stats[3].Data, 'sharers point at one block again');
  CheckEq(Board.Stats[3].DataLen, 4, 'the sharer carries the real length');
  Check(Board.Stats[2].Data = nil, 'no script stays none');
  StatRemove(1);
  Check(Board.Stats[2].Data <> nil, 'removing one sharer keeps the block for the other');
  CheckEq(Ord(PChar(Board.Stats[2].Data)[3]), Ord('X'), 'script intact');
end;

procedure TestSavedGame;
var
  s: AnsiString;
  base: LongInt;
begin
  EngineTestInit;
  World.Info.Name := 'SG';
  ElementPropertySet(ELion, 'PUSHABLE', 'TRUE');
  MessageSet(MsgGemMsgTouch, 'Shiny!');
  SaveBlock^.ExtraFlags[11] := 'EXTRA';
  SaveBlock^.ConfigValues[CfgMaxStats] := 99;
  World.Info.Score := 1234;
  Check(WorldSave('SG', '.SAV'), 'saved game written');
  s := FileBytes('SG.SAV');
  base := Length(s) - 11831;
  CheckStr(Copy(s, base + 1, 2), #$F4#$0C, 'version word 3316');
  CheckStr(Copy(s, base + 3, 6), #5'EXTRA', 'extra flag 11 at offset 2');
  CheckStr(Copy(s, base + 1871 + 16 + 1, 2), W16(99), 'config value 9 at 1871 + 16');
  CheckStr(Copy(s, base + 2111 + 41 * 48 + 22 + 1, 5), #4'LION', 'lion row name');
  CheckStr(Copy(s, base + 2111 + 41 * 48 + 18 + 1, 4), W16(BehaviourPush) + #0#0,
    'lion touch handler is the stable push identifier');
  CheckStr(Copy(s, base + 4703 + 25 * 81 + 1, 7), #6'Shiny!', 'message 26 at 4703 + 25 x 81');

  ElementTableReset;
  MessageTableReset;
  Check(WorldLoad('SG', '.SAV'), 'saved game loads');
  CheckEq(ElementOf(ELion)^.TouchHandler.Id, BehaviourPush, 'restored touch behaviour');
  Check(ElementOf(ELion)^.Pushable, 'restored flag');
  CheckStr(MessageText(MsgGemMsgTouch), 'Shiny!', 'restored message');
  CheckEq(World.Info.Score, 1234, 'restored score');
  CheckEq(ConfigValue(CfgMaxStats), 99, 'restored configuration, not the .CFG');

  UseFixture('BADVER.SAV');
  Check(not WorldLoad('BADVER', '.SAV'), 'wrong version refused');
  CheckStr(ScreenText(22, 11, 19), ' This .SAV file is ', 'wrong-version box');
  CheckStr(ScreenText(22, 13, 19), ' version of TORVA! ', 'wrong-version box line 3');
  CheckEmptyWorld('wrong version');

  { a handler identifier this engine does not have reads back as the empty
    behaviour; the others stay as saved, but for the player's and the
    monitor's ticks }
  UseFixture('FOREIGN.SAV');
  Check(WorldLoad('FOREIGN', '.SAV'), 'saved game with a foreign handler loads');
  CheckEq(ElementOf(ELion)^.TouchHandler.Id, BehaviourNone, 'unknown behaviour becomes none');
  CheckEq(ElementOf(ETiger)^.TouchHandler.Id, ETiger, 'the tiger keeps its touch behaviour');
  CheckEq(ElementOf(EBoulder)^.TouchHandler.Id, BehaviourPush, 'the boulder keeps the push');
  { the player's and the monitor's turns read the keys: they keep their own }
  CheckEq(ElementOf(EPlayer)^.TickHandler.Id, EPlayer, 'the player keeps its tick behaviour');
  CheckEq(ElementOf(EMonitor)^.TickHandler.Id, EMonitor, 'the monitor keeps its tick behaviour');
end;

{ The toolkit writes a saved game's block from its own copy of the engine's
  defaults: a saved game that changes nothing must give back exactly the
  tables the engine starts with, handler identifiers included. }
procedure TestToolkitDefaults;
var
  fresh: PSaveBlock;
  i: SmallInt;
  a, b: PElementDef;
  what: AnsiString;
begin
  EngineTestInit;
  New(fresh);
  fresh^ := SaveBlock^;
  Check(WorldLoad('DEFAULTS', '.SAV'), 'the toolkit''s default saved game loads');
  for i := 1 to 72 do
    CheckEq(SaveBlock^.ConfigValues[i], fresh^.ConfigValues[i], 'default config value ' + IntStr(i));
  for i := 0 to 47 do
    CheckEq(SaveBlock^.CurrentPalette[i], fresh^.CurrentPalette[i], 'default palette entry ' + IntStr(i));
  for i := 1 to 88 do
    CheckStr(SaveBlock^.Messages[i], fresh^.Messages[i], 'default message ' + IntStr(i));
  for i := 0 to ElementCount - 1 do
  begin
    a := @SaveBlock^.Elements[i];
    b := @fresh^.Elements[i];
    what := 'default element ' + b^.Name + ' ';
    CheckStr(a^.Name, b^.Name, what + 'name');
    CheckEq(a^.Character, b^.Character, what + 'character');
    CheckEq(a^.Color, b^.Color, what + 'colour');
    CheckEq(Ord(a^.CanShoot) + 2 * Ord(a^.Pushable) + 4 * Ord(a^.SeeDark) + 8 * Ord(a^.CanPut) +
      16 * Ord(a^.Walkable) + 32 * Ord(a^.HasDraw),
      Ord(b^.CanShoot) + 2 * Ord(b^.Pushable) + 4 * Ord(b^.SeeDark) + 8 * Ord(b^.CanPut) +
      16 * Ord(b^.Walkable) + 32 * Ord(b^.HasDraw), what + 'flags');
    CheckEq(a^.DrawHandler.Id, b^.DrawHandler.Id, what + 'draw behaviour');
    CheckEq(a^.TickHandler.Id, b^.TickHandler.Id, what + 'tick behaviour');
    CheckEq(a^.TouchHandler.Id, b^.TouchHandler.Id, what + 'touch behaviour');
    CheckEq(a^.Cycle, b^.Cycle, what + 'cycle');
    CheckEq(a^.P1 + 256 * a^.P2 + 65536 * a^.P3, b^.P1 + 256 * b^.P2 + 65536 * b^.P3, what + 'parameters');
    CheckEq(a^.ScoreValue, b^.ScoreValue, what + 'score');
  end;
  Dispose(fresh);
end;

procedure TestSafeSave;
var
  before: AnsiString;
begin
  EngineTestInit;
  World.Info.Name := 'KEEP';
  WriteBytes('KEEP.KRA', 'old contents');
  CreateDir('KEEP.$K$');                  { the temporary file cannot be made }
  Check(not WorldSave('KEEP', '.KRA'), 'a save that cannot write reports failure');
  CheckStr(FileBytes('KEEP.KRA'), 'old contents', 'the old file is intact');
  RemoveDir('KEEP.$K$');
  Check(WorldSave('KEEP', '.KRA'), 'a save that can write succeeds');
  before := FileBytes('KEEP.KRA');
  Check(Length(before) > 512, 'the new file replaced the old');
  Check(not FileThere('KEEP.$K$'), 'no temporary file left');
  Check(not FileThere('KEEP.$KB'), 'no backup file left');
  CreateDir('KEEP.$KB');                  { the old file cannot step aside }
  Check(not WorldSave('KEEP', '.KRA'), 'a save that cannot move the old file aside fails');
  CheckStr(FileBytes('KEEP.KRA'), before, 'and keeps the old file');
  Check(not FileThere('KEEP.$K$'), 'and leaves no temporary file');
  RemoveDir('KEEP.$KB');
  Check(not WorldSave('NODIR/X', '.KRA'), 'save into a missing directory fails');
  Check(not FileThere('NODIR/X.KRA') and not FileThere('NODIR/X.$K$'), 'and leaves no file');
  CheckEq(Board.StatCount, 0, 'the board is open again after a failed save');
end;

begin
  if ParamCount > 0 then
    FixturesFrom(ParamStr(1));
  TestRecordLayout;
  UseWorldFixtures;
  TestRunLength;
  CheckHeadersAndLimits(@EngineTestInit);
  TestSharedScripts;
  TestSavedGame;
  TestToolkitDefaults;
  CheckDamagedWorlds(@EngineTestInit);
  TestSafeSave;
  CheckObjFiles(@EngineTestInit);
  CheckObjLimits(@EngineTestInit);
  TestDone;
end.
