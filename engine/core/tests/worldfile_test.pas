{ World and saved-game files: the run-length coding, both header forms,
  shared scripts, the saved-game block, the limits, every kind of damaged
  file the loader must refuse, safe saving and .OBJ loading. }
program WorldFileTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, Records, Boards, WorldFile, Stats,
  Elements, Overrides, Settings, SysUtils;

function W16(v: SmallInt): AnsiString;
begin
  W16 := Chr(Lo(Word(v))) + Chr(Hi(Word(v)));
end;

function Name51(const s: AnsiString): AnsiString;
begin
  Name51 := Chr(Length(s)) + s + StringOfChar(#0, 50 - Length(s));
end;

function UniformRuns(element, color: Byte): AnsiString;
var
  i: SmallInt;
  r: AnsiString;
begin
  r := '';
  for i := 1 to 5 do
    r := r + #255 + Chr(element) + Chr(color);
  UniformRuns := r + #225 + Chr(element) + Chr(color);
end;

function RawStat(x, y: Byte; dataLen: SmallInt): AnsiString;
begin
  { X Y StepX StepY Cycle P1 P2 P3 Follower Leader Under ArrayIndex
    ElseFlag reserved DataPos DataLen ObjVars }
  RawStat := Chr(x) + Chr(y) + W16(0) + W16(0) + W16(1) + #0#0#0 + W16(-1) +
    W16(-1) + #0#0 + W16(0) + #0#0 + W16(0) + W16(dataLen) + StringOfChar(#0, 8);
end;

function RawInfo: AnsiString;
begin
  RawInfo := #255#0 + StringOfChar(#0, 4) + #0 + Name51('') + StringOfChar(#0, 8) +
    StringOfChar(#0, 86 - 1 - 1 - 4 - 1 - 51 - 8 - 18) + StringOfChar(#0, 18);
end;

function RawBoard(const runs: AnsiString; statCount: SmallInt; const stats: AnsiString): AnsiString;
begin
  RawBoard := Name51('B') + runs + Copy(RawInfo, 1, 86) + W16(statCount) + stats;
end;

function RawWorld(const boards: array of AnsiString; marker: SmallInt): AnsiString;
var
  info, r: AnsiString;
  i: SmallInt;
begin
  { WorldInfo: Health 100, Name "RAW" }
  info := StringOfChar(#0, 506);
  info[12] := #100;
  info[26] := #3; info[27] := 'R'; info[28] := 'A'; info[29] := 'W';
  r := W16(marker) + W16(High(boards)) + info + #0#0;
  for i := 0 to High(boards) do
    r := r + W16(Length(boards[i])) + boards[i];
  RawWorld := r;
end;

function GoodBoard: AnsiString;
begin
  GoodBoard := RawBoard(UniformRuns(EEmpty, 0), 1,
    RawStat(30, 12, 0) + RawStat(5, 5, 3) + 'AB'#13);
end;

procedure CheckEmptyWorld(const what: AnsiString);
begin
  CheckEq(World.BoardCount, 0, what + ': empty world restored');
  CheckStr(Board.Name, 'Title screen', what + ': title board');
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
  Board.Stats[0].X := 61;                 { the player waits on the border }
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
  s := RawBoard(#0#22#14#0#22#14#0#22#14#0#22#14#0#22#14#220#21#3, 0, RawStat(30, 12, 0));
  WriteBytes('RLE.KRA', RawWorld([s], -1));
  Check(WorldLoad('RLE', '.KRA'), 'world with zero counts loads');
  CheckEq(Board.Tiles[16, 5].Element, ENormal, 'cell 256 from the first zero run');
  CheckEq(Board.Tiles[20, 22].Element, ENormal, 'cell 1280 from the fifth zero run');
  CheckEq(Board.Tiles[21, 22].Element, ESolid, 'cell 1281 from the last run');
  CheckEq(Board.Tiles[60, 25].Color, 3, 'last cell');
end;

procedure TestHeaders;
var
  w: AnsiString;
  old: AnsiString;
  i: SmallInt;
  boards: array of AnsiString;
begin
  EngineTestInit;
  w := RawWorld([GoodBoard, GoodBoard, GoodBoard, GoodBoard], -1);
  { old form: the first word is the board count, WorldInfo at offset 2 }
  old := W16(3) + Copy(w, 5, 506) + #0#0#0#0 + Copy(w, 513, Length(w));
  WriteBytes('OLD.KRA', old);
  Check(WorldLoad('OLD', '.KRA'), 'old header loads');
  CheckEq(World.BoardCount, 3, 'old header board count');
  CheckStr(World.Info.Name, 'RAW', 'old header world info at offset 2');
  CheckEq(World.Info.Health, 100, 'old header health');

  WriteBytes('NEG.KRA', W16(-2) + Copy(w, 3, Length(w)));
  Check(not WorldLoad('NEG', '.KRA'), 'a -2 header is refused');
  CheckStr(ScreenText(21, 12, 20), '    This is not a   ', 'invalid-world box');
  CheckStr(ScreenText(21, 13, 20), '  valid TORVA .KRA! ', 'invalid-world box line 2');
  CheckEq(ScreenAttr(21, 14), $04, 'invalid-world box bottom colour');
  CheckEmptyWorld('-2 header');

  SetLength(boards, 252);
  for i := 0 to 251 do
    boards[i] := GoodBoard;
  WriteBytes('MANY.KRA', RawWorld(boards, -1));
  Check(not WorldLoad('MANY', '.KRA'), '252 boards are refused');
  CheckStr(ScreenText(62, 5, 16), 'Too many boards!', 'too many boards message');
  CheckEq(ScreenAttr(62, 5), $1E, 'too many boards colour');
  CheckEmptyWorld('too many boards');

  SetLength(boards, 251);
  WriteBytes('MAX.KRA', RawWorld(boards, -1));
  Check(WorldLoad('MAX', '.KRA'), '251 boards load');
  CheckEq(World.BoardCount, 250, 'board count 250');
  BoardChange(250);
  CheckEq(Board.Stats[1].DataLen, 3, 'last board opens with its script');
  CheckEq(World.Info.CurrentBoard, 250, 'current board');
  Check(not FileThere('MISSING.KRA') and not WorldLoad('MISSING', '.KRA'),
    'a missing file loads nothing');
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

  s[base + 1] := #$F5;
  WriteBytes('BADV.SAV', s);
  Check(not WorldLoad('BADV', '.SAV'), 'wrong version refused');
  CheckStr(ScreenText(22, 11, 19), ' This .SAV file is ', 'wrong-version box');
  CheckStr(ScreenText(22, 13, 19), ' version of TORVA! ', 'wrong-version box line 3');
  CheckEmptyWorld('wrong version');

  { garbage handler identifiers read back as the empty behaviour }
  s[base + 1] := #$F4;
  s[base + 2111 + 41 * 48 + 18 + 1] := #$FF;
  s[base + 2111 + 41 * 48 + 18 + 2] := #$7F;
  WriteBytes('BADH.SAV', s);
  Check(WorldLoad('BADH', '.SAV'), 'saved game with a foreign handler loads');
  CheckEq(ElementOf(ELion)^.TouchHandler.Id, BehaviourNone, 'unknown behaviour becomes none');
end;

type
  TDamage = record
    What: AnsiString;
    Board: AnsiString;
  end;

procedure TestDamagedFiles;
var
  cases: array[0..12] of TDamage;
  i: SmallInt;
  good, bytes, many: AnsiString;
begin
  good := GoodBoard;
  cases[0].What := 'stat count 256';
  many := RawStat(30, 12, 0);
  for i := 1 to 256 do
    many := many + RawStat(5, 5, 0);
  cases[0].Board := RawBoard(UniformRuns(0, 0), 256, many);
  cases[1].What := 'stat count -1';
  cases[1].Board := RawBoard(UniformRuns(0, 0), -1, '');
  cases[2].What := 'runs overflow the board';
  cases[2].Board := RawBoard(#255#0#0#255#0#0#255#0#0#255#0#0#255#0#0#226#0#0, 0, RawStat(30, 12, 0));
  cases[3].What := 'runs underfill the board';
  cases[3].Board := Name51('B') + #255#0#0#255#0#0;
  cases[4].What := 'stat column 0';
  cases[4].Board := RawBoard(UniformRuns(0, 0), 1, RawStat(30, 12, 0) + RawStat(0, 5, 0));
  cases[5].What := 'stat row 26';
  cases[5].Board := RawBoard(UniformRuns(0, 0), 1, RawStat(30, 12, 0) + RawStat(5, 26, 0));
  cases[6].What := 'player beyond the border';
  cases[6].Board := RawBoard(UniformRuns(0, 0), 0, RawStat(62, 12, 0));
  cases[7].What := 'DataLen beyond the board';
  cases[7].Board := RawBoard(UniformRuns(0, 0), 1, RawStat(30, 12, 0) + RawStat(5, 5, 40) + 'AB'#13);
  cases[8].What := 'DataLen -j with j = own index';
  cases[8].Board := RawBoard(UniformRuns(0, 0), 1, RawStat(30, 12, 0) + RawStat(5, 5, -1));
  cases[9].What := 'DataLen -j with j above own index';
  cases[9].Board := RawBoard(UniformRuns(0, 0), 1, RawStat(30, 12, 0) + RawStat(5, 5, -7));
  cases[10].What := 'player sharing a script';
  cases[10].Board := RawBoard(UniformRuns(0, 0), 0, RawStat(30, 12, -1));
  cases[11].What := 'board longer than its contents';
  cases[11].Board := good + #0;
  cases[12].What := 'board shorter than its contents';
  cases[12].Board := Copy(good, 1, Length(good) - 1);
  for i := 0 to High(cases) do
  begin
    EngineTestInit;
    FakeLog := '';
    WriteBytes('BAD.KRA', RawWorld([good, cases[i].Board], -1));
    Check(not WorldLoad('BAD', '.KRA'), cases[i].What + ': refused');
    CheckStr(ScreenText(21, 12, 20), '    This is not a   ', cases[i].What + ': invalid-world box');
    CheckEmptyWorld(cases[i].What);
  end;
  EngineTestInit;
  bytes := RawWorld([good, good], -1);
  WriteBytes('CUT.KRA', Copy(bytes, 1, Length(bytes) - 10));
  Check(not WorldLoad('CUT', '.KRA'), 'truncated file refused');
  CheckEmptyWorld('truncated file');
  WriteBytes('OK.KRA', bytes);
  Check(WorldLoad('OK', '.KRA'), 'the undamaged fixture loads');
  CheckStr(Board.Name, 'B', 'undamaged board open');
end;

procedure TestSafeSave;
var
  before: AnsiString;
begin
  EngineTestInit;
  World.Info.Name := 'KEEP';
  WriteBytes('KEEP.KRA', 'old contents');
  CreateDir('KEEP.$$$');                  { the temporary file cannot be made }
  Check(not WorldSave('KEEP', '.KRA'), 'a save that cannot write reports failure');
  CheckStr(FileBytes('KEEP.KRA'), 'old contents', 'the old file is intact');
  RemoveDir('KEEP.$$$');
  Check(WorldSave('KEEP', '.KRA'), 'a save that can write succeeds');
  before := FileBytes('KEEP.KRA');
  Check(Length(before) > 512, 'the new file replaced the old');
  Check(not FileThere('KEEP.$$$'), 'no temporary file left');
  Check(not WorldSave('NODIR/X', '.KRA'), 'save into a missing directory fails');
  Check(not FileThere('NODIR/X.KRA') and not FileThere('NODIR/X.$$$'), 'and leaves no file');
  CheckEq(Board.StatCount, 0, 'the board is open again after a failed save');
end;

procedure TestObjFiles;
begin
  EngineTestInit;
  StatAdd(5, 5, EObject, 15, 1, DefaultTemplate);
  WriteBytes('LIB.OBJ', '@LIB'#13#10'#END'#13#10#13#10#13#10);
  Check(ScriptFileLoad(1, 'LIB'), '.OBJ loads');
  CheckEq(Board.Stats[1].DataLen, 10, 'lines joined with CR, trailing empty lines dropped');
  CheckEq(Ord(PChar(Board.Stats[1].Data)[4]), 13, 'CR after the first line');
  WriteBytes('LIB.OBJ', '@CHANGED'#13#10);
  Check(ScriptFileLoad(1, 'LIB'), 'same name again');
  CheckEq(Board.Stats[1].DataLen, 10, 'the same name is not read again');
  Check(ScriptFileAppend(1, 'LIB'), 'append');
  CheckEq(Board.Stats[1].DataLen, 19, 'append adds the file to the script');
  Check(ScriptFileLoad(1, 'LIB'), 'load after append');
  CheckEq(Board.Stats[1].DataLen, 9, 'append forced a fresh read');
  Check(not ScriptFileLoad(1, 'NONE'), 'missing .OBJ');
  CheckEq(Board.Stats[1].DataLen, 9, 'a missing file changes nothing');
end;

begin
  TestRecordLayout;
  TestRunLength;
  TestHeaders;
  TestSharedScripts;
  TestSavedGame;
  TestDamagedFiles;
  TestSafeSave;
  TestObjFiles;
  TestDone;
end.
