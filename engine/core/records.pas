{ The engine's data model: the open board with its tiles and stats, the
  loaded world, the saved-game state block and the working buffers.  The
  records are packed so that their bytes are the file formats. }
unit Records;

{$mode fpc}
{$inline on}

interface

const
  BoardWidth = 60;
  BoardHeight = 25;
  MaxBoard = 250;            { boards 0..250 }
  MaxStat = 255;             { stat slots 0..255 }
  IoBufferLimit = 65500;
  IoBufferStep = 500;
  IoBufferInitial = 20000;
  ScriptBufferSize = 40960;
  FootstepCells = BoardWidth * BoardHeight;

  { Element ids named by the core. }
  EEmpty = 0;  EEdge = 1;  EDarkness = 2;  EMonitor = 3;  EPlayer = 4;
  EAmmo = 5;  ETorch = 6;  EGem = 7;  EKey = 8;  EDoor = 9;  EScroll = 10;
  EPassage = 11;  EDuplicator = 12;  EBomb = 13;  EEnergizer = 14;
  EStar = 15;  EClockwise = 16;  ECounter = 17;  EBullet = 18;
  EWater = 19;  EForest = 20;  ESolid = 21;  ENormal = 22;
  EBreakable = 23;  EBoulder = 24;  ESliderNS = 25;  ESliderEW = 26;
  EFake = 27;  EInvisible = 28;  EBlinkWall = 29;  ETransporter = 30;
  ELine = 31;  ERicochet = 32;  EBlinkEW = 33;  EBear = 34;
  ERuffian = 35;  EObject = 36;  ESlime = 37;  EShark = 38;
  ESpinningGun = 39;  EPusher = 40;  ELion = 41;  ETiger = 42;
  EBlinkNS = 43;  EHead = 44;  ESegment = 45;  ECustomText = 46;
  EBlueText = 47;  EGreenText = 48;  ECyanText = 49;  ERedText = 50;
  EPurpleText = 51;  EYellowText = 52;  EWhiteText = 53;
  ElementCount = 54;         { ids 0..53 }

  SaveGameVersion = 3316;
  NoValue = -32767;          { 0x8001: "no value" in script and config reads }

type
  TTile = packed record
    Element: Byte;
    Color: Byte;
  end;

  { A stat: the first 33 bytes are its stored form. }
  TStat = packed record
    X, Y: Byte;
    StepX, StepY: SmallInt;
    Cycle: SmallInt;
    P1, P2, P3: Byte;
    Follower, Leader: SmallInt;
    Under: TTile;
    ArrayIndex: SmallInt;
    ElseFlag: Byte;
    Reserved: Byte;
    DataPos: SmallInt;
    DataLen: SmallInt;
    ObjVars: array[1..4] of SmallInt;
    Data: Pointer;           { memory only }
  end;
  PStat = ^TStat;

const
  StatStoredSize = 33;

type
  TBoardInfo = packed record
    MaxShots: Byte;
    IsDark: Byte;
    Neighbors: array[0..3] of Byte;
    ReenterWhenZapped: Byte;
    Message: String[58];
    StartX, StartY: Byte;
    TimeLimitSec: SmallInt;
    TickCounter: SmallInt;
    Locals: array[1..7] of SmallInt;
  end;

  TBoard = record
    Name: String[50];
    Tiles: array[0..BoardWidth + 1, 0..BoardHeight + 1] of TTile;
    StatCount: SmallInt;
    Stats: array[0..MaxStat] of TStat;
    Info: TBoardInfo;
  end;

  TWorldInfo = packed record
    Ammo: SmallInt;
    Gems: SmallInt;
    Keys: array[1..7] of Byte;
    Health: SmallInt;
    CurrentBoard: SmallInt;
    Torches: SmallInt;
    TorchTicks: SmallInt;
    EnergizerTicks: SmallInt;
    PlayerColor: Byte;
    PlayerChar: Byte;
    Score: SmallInt;
    Name: String[20];
    Flags: array[1..10] of String[20];
    BoardTimeSec: SmallInt;
    BoardTimeHsec: SmallInt;
    IsSave: Byte;
    DeathTicks: Byte;
    Counters: array[1..114] of SmallInt;
    FlagBits: array[0..2] of LongInt;
    HiddenRows: LongInt;
  end;

  { Where one board's stored bytes live (see the Store unit).  Handles of
    kind 3 are chained by address, so they must not move in memory. }
  TStoreHandle = packed record
    case Kind: Byte of
      1: (HeapBlock: Pointer);
      2: (Pages: array[0..3] of SmallInt);
      3: (XmsOffset: LongInt; XmsNext: Pointer);
  end;
  PStoreHandle = ^TStoreHandle;

  TBoardNames = array[0..MaxBoard] of String[50];
  PBoardNames = ^TBoardNames;

  TWorld = record
    BoardCount: SmallInt;
    BoardStore: array[0..MaxBoard] of TStoreHandle;
    BoardLen: array[0..MaxBoard] of Word;
    Info: TWorldInfo;
    BoardNames: PBoardNames;   { on the heap: 12.8 KB }
  end;

  { A behaviour reference inside an element row: a stable identifier, so a
    saved game gets the same behaviours back in any build. }
  TBehaviourRef = packed record
    Id: Word;
    Reserved: Word;
  end;

  TElementDef = packed record
    Character: Byte;
    Color: Byte;
    CanShoot: Boolean;
    Pushable: Boolean;
    SeeDark: Boolean;
    CanPut: Boolean;
    Walkable: Boolean;
    HasDraw: Boolean;
    DrawHandler: TBehaviourRef;
    Cycle: SmallInt;
    TickHandler: TBehaviourRef;
    TouchHandler: TBehaviourRef;
    Name: String[20];
    P1, P2, P3: Byte;
    ScoreValue: SmallInt;
  end;
  PElementDef = ^TElementDef;

  { Engine state that only saved games carry, in its stored order. }
  TSaveBlock = packed record
    Version: SmallInt;
    ExtraFlags: array[11..99] of String[20];
    ConfigValues: array[1..72] of SmallInt;
    CurrentPalette: array[0..47] of SmallInt;
    Elements: array[0..ElementCount - 1] of TElementDef;
    Messages: array[1..88] of String[80];
  end;
  PSaveBlock = ^TSaveBlock;

  TByteArray = array[0..65519] of Byte;
  PByteArray = ^TByteArray;

var
  Board: TBoard;
  World: TWorld;
  SaveBlock: PSaveBlock;

  { Working buffers. }
  IoBuffer: PByteArray;
  IoBufferSize: Word;
  ScriptBuffer: PByteArray;
  Footsteps: PByteArray;     { (y-1)*60 + (x-1) }

  { Play-loop state that the stat operations and draw behaviours share
    with the game loop. }
  CurrentTick: SmallInt;
  CurrentStatTicked: SmallInt;
  { A board number asked for by a script's game start, or -1. }
  StartGameBoard: SmallInt = -1;
  LoadedFileName: String[50];

{ Allocates the heap parts of the records (board names, saved-game block).
  The working buffers are allocated by BuffersAllocate. }
procedure RecordsInit;
{ The lowest stat index standing at (x, y), or -1.  It reads a board-sized
  index instead of scanning the stats.  The index stays exact only when
  every change of the stat list and of a live stat's position goes through
  the stat operations (StatAdd, StatRemove, StatMove), StatSetPosition for
  a stat that is put somewhere without the rules of a move, and
  StatIndexFill once a board was loaded or cleared: never write a live
  stat's X and Y directly. }
function StatAt(x, y: SmallInt): SmallInt;
procedure StatSetPosition(index, x, y: SmallInt);
{ Builds the index anew from the stats 0..StatCount. }
procedure StatIndexFill;
{ For StatAdd and StatRemove: stat `index` (0..StatCount) starts or stops
  standing where its X and Y say. }
procedure StatIndexEnter(index: SmallInt);
procedure StatIndexLeave(index: SmallInt);
{ For StatRemove, after the stats above `index` moved down one slot. }
procedure StatIndexRenumber(index: SmallInt);
procedure BuffersAllocate;
procedure BuffersFree;

implementation

procedure RecordsInit;
begin
  if World.BoardNames = nil then
  begin
    New(World.BoardNames);
    FillChar(World.BoardNames^, SizeOf(TBoardNames), 0);
  end;
  if SaveBlock = nil then
  begin
    New(SaveBlock);
    FillChar(SaveBlock^, SizeOf(TSaveBlock), 0);
  end;
end;

type
  TCellIndex = array[0..BoardWidth + 1, 0..BoardHeight + 1] of SmallInt;
  TCellCount = array[0..BoardWidth + 1, 0..BoardHeight + 1] of Byte;

var
  { Per cell: the lowest index of the stats standing there, or -1, and how
    many stand there (worlds may put several stats on one cell). }
  CellStat: TCellIndex;
  CellStatCount: TCellCount;

{$ifdef STATINDEXCHECK}
{ The lowest stat other than `except` standing at (x, y), by a scan. }
function ScanStatAt(x, y, except: SmallInt): SmallInt;
var
  i: SmallInt;
begin
  for i := 0 to Board.StatCount do
    if (Board.Stats[i].X = x) and (Board.Stats[i].Y = y) and (i <> except) then
    begin
      ScanStatAt := i;
      Exit;
    end;
  ScanStatAt := -1;
end;
{$endif}

function OnIndexedCell(x, y: SmallInt): Boolean; inline;
begin
  OnIndexedCell := (x >= 0) and (x <= BoardWidth + 1) and (y >= 0) and (y <= BoardHeight + 1);
end;

{$ifdef STATINDEXCHECK}
{ Test builds: every lookup is checked against a scan of the stats. }
procedure CheckIndexAt(x, y: SmallInt);
begin
  if OnIndexedCell(x, y) and (CellStat[x, y] <> ScanStatAt(x, y, -1)) then
  begin
    WriteLn('StatAt(', x, ', ', y, '): the index says ', CellStat[x, y], ', the stats say ',
            ScanStatAt(x, y, -1), ' (a stat was placed without StatSetPosition?)');
    Halt(3);
  end;
end;
{$endif}

{ Leaf routines on the hottest path of a tick (they call nothing, not even
  the scan, which is written out in them): their stack use is a few words,
  and every index they use is checked by hand. }
{$push}{$R-}
{$ifndef STATINDEXCHECK}{$S-}{$endif}
function StatAt(x, y: SmallInt): SmallInt;
var
  i: SmallInt;
begin
{$ifdef STATINDEXCHECK}
  CheckIndexAt(x, y);
{$endif}
  if OnIndexedCell(x, y) then
  begin
    StatAt := CellStat[x, y];
    Exit;
  end;
  { only stats outside the board's cells can be there }
  for i := 0 to Board.StatCount do
    if (Board.Stats[i].X = x) and (Board.Stats[i].Y = y) then
    begin
      StatAt := i;
      Exit;
    end;
  StatAt := -1;
end;

{$S-}
procedure CellEnter(index, x, y: SmallInt);
begin
  if not OnIndexedCell(x, y) then
    Exit;
  Inc(CellStatCount[x, y]);
  if (CellStat[x, y] < 0) or (index < CellStat[x, y]) then
    CellStat[x, y] := index;
end;

procedure CellLeave(index, x, y: SmallInt);
var
  i: SmallInt;
begin
  if not OnIndexedCell(x, y) then
    Exit;
  Dec(CellStatCount[x, y]);
  if CellStat[x, y] <> index then
    Exit;
  CellStat[x, y] := -1;
  if CellStatCount[x, y] = 0 then
    Exit;
  { another stat shares the cell: the lowest of the others }
  for i := 0 to Board.StatCount do
    if (Board.Stats[i].X = x) and (Board.Stats[i].Y = y) and (i <> index) then
    begin
      CellStat[x, y] := i;
      Exit;
    end;
end;
{$pop}

procedure StatSetPosition(index, x, y: SmallInt);
var
  s: PStat;
begin
  s := @Board.Stats[index];
  CellLeave(index, s^.X, s^.Y);
  s^.X := x;
  s^.Y := y;
  CellEnter(index, x, y);
end;

procedure StatIndexFill;
var
  i: SmallInt;
begin
  FillChar(CellStat, SizeOf(CellStat), $FF);
  FillChar(CellStatCount, SizeOf(CellStatCount), 0);
  for i := 0 to Board.StatCount do
    CellEnter(i, Board.Stats[i].X, Board.Stats[i].Y);
end;

procedure StatIndexEnter(index: SmallInt);
begin
  CellEnter(index, Board.Stats[index].X, Board.Stats[index].Y);
end;

procedure StatIndexLeave(index: SmallInt);
begin
  CellLeave(index, Board.Stats[index].X, Board.Stats[index].Y);
end;

procedure StatIndexRenumber(index: SmallInt);
var
  i, x, y: SmallInt;
begin
  for i := index to Board.StatCount - 1 do
  begin
    x := Board.Stats[i].X;
    y := Board.Stats[i].Y;
    if OnIndexedCell(x, y) and (CellStat[x, y] = i + 1) then
      CellStat[x, y] := i;
  end;
end;

procedure BuffersAllocate;
begin
  if IoBuffer = nil then
  begin
    if IoBufferSize = 0 then
      IoBufferSize := IoBufferInitial;
    GetMem(IoBuffer, IoBufferSize);
  end;
  if ScriptBuffer = nil then
    GetMem(ScriptBuffer, ScriptBufferSize);
  if Footsteps = nil then
  begin
    GetMem(Footsteps, FootstepCells);
    FillChar(Footsteps^, FootstepCells, 0);
  end;
end;

procedure BuffersFree;
begin
  if IoBuffer <> nil then
    FreeMem(IoBuffer, IoBufferSize);
  IoBuffer := nil;
  if ScriptBuffer <> nil then
    FreeMem(ScriptBuffer, ScriptBufferSize);
  ScriptBuffer := nil;
  if Footsteps <> nil then
    FreeMem(Footsteps, FootstepCells);
  Footsteps := nil;
end;

end.
