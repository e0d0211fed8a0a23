{ The engine's core on a real 16-bit PC: board storage through whatever
  memory managers the machine offers, world and saved-game files, board
  changes, the toolkit's test worlds (headers, limits, every damaged file),
  .OBJ loading, a save that fails, music notation, the sound queue on the
  real timer interrupt and text output into video memory.  The test worlds
  sit beside the program; results go to ENGTEST.TXT.  The world and saved
  game it writes (DOSW.KRA, DOSW.SAV) are left for the toolkit to read.
  ENGTEST [HEAP]: HEAP switches the memory managers off. }
program EngTest;

{$mode fpc}

uses TestKit, TestFiles, WorldCases, Records, Store, Boards, WorldFile, Stats, Elements, Drawing,
  Overrides, Settings, StringUtil, TextVideo, Sound, Music, Input, Platform, Dos;

var
  heapOnly: Boolean;

procedure Init;
begin
  RecordsInit;
  DrawingBind;
  VideoInit;
  VideoConfigure(True);
  VideoInstall(80, 1);
  SoundInit;
  InputInit;
  StoreInit(not heapOnly, not heapOnly);
  IoBufferSize := IoBufferInitial;
  BuffersAllocate;
  WorldClear;
end;

function ExpectedKind: Byte;
begin
  if XmsInUse then
    ExpectedKind := StoreXms
  else if EmsInUse then
    ExpectedKind := StoreEms
  else
    ExpectedKind := StoreHeap;
end;

procedure TestStoreDirect;
var
  h: array[0..2] of TStoreHandle;
  buf: PByteArray;
  i: SmallInt;
  j: LongInt;
  ok: Boolean;
const
  Sizes: array[0..2] of Word = (333, 65500, 7);
begin
  GetMem(buf, 65510);
  for i := 0 to 2 do
  begin
    FillChar(h[i], SizeOf(h[i]), 0);
    Check(StoreAlloc(h[i], Sizes[i]), 'alloc ' + IntStr(Sizes[i]));
    FillChar(buf^, Sizes[i], Chr(i + 1));
    StorePut(h[i], buf^, Sizes[i]);
  end;
  CheckEq(h[0].Kind, ExpectedKind, 'boards go to the first manager in use');
  FillChar(buf^, 400, $AA);
  StoreGet(h[0], buf^, 333);
  CheckEq(buf^[333], $AA, 'the byte after an odd-sized fetch is kept');
  CheckEq(buf^[332], 1, 'odd-sized fetch content');
  StoreFree(h[0], 333);
  StoreGet(h[1], buf^, 65500);
  ok := True;
  for j := 0 to 65499 do
    if buf^[j] <> 2 then
      ok := False;
  Check(ok, 'a 65500-byte board survives the free of the block before it');
  StoreGet(h[2], buf^, 7);
  CheckEq(buf^[6], 3, 'the last block moved down intact');
  StoreFree(h[1], 65500);
  StoreFree(h[2], 7);
  FreeMem(buf, 65510);
end;

procedure TestWorldRoundTrip;
var
  t: TStat;
  p: Pointer;
  i: SmallInt;
begin
  WorldClear;
  World.Info.Name := 'DOSW';
  { board 0, then two more boards made from it }
  StatAdd(10, 10, ELion, $0C, 2, DefaultTemplate);
  t := DefaultTemplate;
  GetMem(p, 6);
  Move(PChar('@OBJ'#13'A')^, p^, 6);
  t.Data := p;
  t.DataLen := 6;
  StatAdd(12, 10, EObject, $0F, 1, t);
  FreeMem(p, 6);
  StatAdd(13, 10, EObject, $0F, 1, DefaultTemplate);
  Board.Stats[3].Data := Board.Stats[2].Data;
  Board.Stats[3].DataLen := 6;
  Board.Name := 'First';
  BoardClose;
  World.BoardCount := 2;
  for i := 1 to 2 do
  begin
    World.Info.CurrentBoard := i;
    BoardClear;
    Board.Name := 'Board ' + IntStr(i);
    Board.Tiles[i + 5, 5].Element := EGem;
    BoardClose;
  end;
  World.Info.CurrentBoard := 0;
  BoardOpen(0);
  CheckEq(World.BoardStore[1].Kind, ExpectedKind, 'boards stored with the manager in use');
  BoardChange(2);
  CheckEq(Board.Tiles[7, 5].Element, EGem, 'board 2 opens from the store');
  BoardChange(0);
  CheckEq(Board.StatCount, 3, 'board 0 back with its stats');
  Check(Board.Stats[2].Data = Board.Stats[3].Data, 'shared script shared again');
  Check(WorldSave('DOSW', '.KRA'), 'world saved');
  World.Info.Score := 77;
  ElementPropertySet(EGem, 'SCOREVALUE', '33');
  Check(WorldSave('DOSW', '.SAV'), 'game saved');
  Check(WorldLoad('DOSW', '.KRA'), 'world loaded');
  CheckEq(World.BoardCount, 2, 'board count');
  CheckStr(World.BoardNames^[1], 'Board 1', 'board names');
  CheckEq(ElementOf(EGem)^.ScoreValue, 10, 'a world load applies the defaults');
  Check(WorldLoad('DOSW', '.SAV'), 'saved game loaded');
  CheckEq(World.Info.Score, 77, 'score restored');
  CheckEq(ElementOf(EGem)^.ScoreValue, 33, 'element table restored');
  CheckEq(Ord(PChar(Board.Stats[3].Data)[5]), Ord('A'), 'script restored');
  BoardChange(1);
  CheckEq(Board.Tiles[6, 5].Element, EGem, 'board 1 after the saved game');
end;

procedure FreshWorld;
begin
  WorldClear;
end;

{ Whether the directory KEEP.$K$ is on the drive (find-first takes only
  wildcard names on some machines). }
function KeepDirectoryThere: Boolean;
var
  found: SearchRec;
begin
  KeepDirectoryThere := False;
  FindFirst('*.$K$', Directory, found);
  while DosError = 0 do
  begin
    if (UpperStr(found.Name) = 'KEEP.$K$') and (found.Attr and Directory <> 0) then
      KeepDirectoryThere := True;
    FindNext(found);
  end;
  FindClose(found);
end;

{ A directory in the way of the temporary file makes the save fail, and the
  old world must stay as it was.  Not every DOS offers a program a way to
  make directories, so the test's harness puts KEEP.$K$ on the drive. }
procedure TestFailedSave;
begin
  Check(KeepDirectoryThere, 'a directory KEEP.$K$ is on the drive');
  Check(FileCopy('DOSW.KRA', 'KEEP.KRA'), 'a world to keep');
  Check(WorldLoad('KEEP', '.KRA'), 'which loads');
  Check(not WorldSave('KEEP', '.KRA'), 'a save that cannot be written fails');
  CheckEq(Board.StatCount, 3, 'the board is open again after the failed save');
  Check(FilesEqual('KEEP.KRA', 'DOSW.KRA'), 'the old world is intact');
  Check(WorldSave('DOSW', '.KRA'), 'the same world saves under another name');
  Check(FilesEqual('KEEP.KRA', 'DOSW.KRA'), 'to the same bytes');
end;

procedure TestMusicAndSound;
var
  start: Word;
begin
  CheckStr(MusicParse('tcf+cf+c'), #48#1#53#1#64#1#69#1#80#1, 'notation');
  SoundQueueAdd(1, #48#2#0#2);
  start := TickCount;
  repeat until (Word(TickCount - start) > 30) or not SoundActive;
  Check(not SoundActive, 'the timer interrupt plays the queue to its end');
  Check(Word(TickCount - start) >= 4, 'in four ticks or more');
end;

procedure TestVideo;
begin
  VideoWriteText(3, 2, $1E, 'torva');
  CheckEq(VideoReadCell(3, 2), Ord('t') + $1E00, 'VideoWriteText writes video memory');
  CheckEq(Lo(VideoReadCell(7, 2)), Ord('a'), 'the whole text');
  VideoWriteText(78, 24, $07, 'overflow');
  CheckEq(Lo(VideoReadCell(79, 24)), Ord('v'), 'text stops at the last cell');
end;

begin
  heapOnly := (ParamCount > 0) and (ParamStr(1) = 'HEAP');
  TestLogTo('ENGTEST.TXT');
  Init;
  if XmsInUse then TestNote('xms in use, ' + IntStr(XmsFreeBytes) + ' bytes');
  if EmsInUse then TestNote('ems in use, ' + IntStr(EmsFreePages) + ' pages');
  Check(heapOnly = not (XmsInUse or EmsInUse), 'memory managers as asked');
  UseWorldFixtures;
  TestStoreDirect;
  TestWorldRoundTrip;
  TestFailedSave;
  CheckHeadersAndLimits(@FreshWorld);
  CheckDamagedWorlds(@FreshWorld);
  CheckObjFiles(@FreshWorld);
  CheckObjLimits(@FreshWorld);
  TestMusicAndSound;
  TestVideo;
  StoreShutdown;
  SoundShutdown;
  TestDone;
end.
