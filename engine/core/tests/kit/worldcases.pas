{ World-file cases that run alike on the host and on a real DOS machine,
  over the fixtures the toolkit made: both header forms and the board
  limits, every damaged world the loader must refuse and the odd ones it
  reads, and .OBJ loading
  with its cache.  The caller makes the fixtures present (UseFixture) and
  passes how to start each case afresh. }
unit WorldCases;

{$mode fpc}

interface

type
  TCaseStart = procedure;

procedure CheckEmptyWorld(const what: String);
procedure CheckHeadersAndLimits(start: TCaseStart);
procedure CheckDamagedWorlds(start: TCaseStart);
{ Stat 1 of the open board gets its script from LIB.OBJ; CHANGED.OBJ then
  replaces that file. }
procedure CheckObjFiles(start: TCaseStart);
{ The limits of .OBJ reading: 1024 lines, the 40960-byte script buffer,
  and an append that stops after more than five empty lines. }
procedure CheckObjLimits(start: TCaseStart);
procedure UseWorldFixtures;

implementation

uses TestKit, TestFiles, TestScreen, Records, Boards, WorldFile, Stats, Elements;

type
  TDamage = record
    Name: String[8];
    What: String[40];
    Reason: String[56];
  end;

const
  { Each world's board 0 is sound, board 1 carries the damage: what would
    take the reading outside the engine's records. }
  Damaged: array[0..10] of TDamage = (
    (Name: 'STAT256';  What: 'stat count 256'; Reason: 'Board 1: more than 256 stats'),
    (Name: 'STATNEG';  What: 'stat count -1'; Reason: 'Board 1: no player stat'),
    (Name: 'RUNUNDER'; What: 'runs underfill the board'; Reason: 'Board 1: tiles end early'),
    (Name: 'PLAYER62'; What: 'player beyond the border'; Reason: 'Board 1: stat 0: outside the board'),
    (Name: 'DATALONG'; What: 'DataLen beyond the board'; Reason: 'Board 1: stat 1: script runs past the end'),
    (Name: 'SHAREOWN'; What: 'DataLen -j with j = own index'; Reason: 'Board 1: stat 1: shares a shared script'),
    (Name: 'SHAREUP';  What: 'DataLen -j with j above StatCount';
     Reason: 'Board 1: stat 1: shares the script of a missing stat'),
    (Name: 'SHAREMIN'; What: 'DataLen -32768';
     Reason: 'Board 1: stat 1: shares the script of a missing stat'),
    (Name: 'SHARE0';   What: 'player sharing a missing script';
     Reason: 'Board 1: stat 0: shares the script of a missing stat'),
    (Name: 'BOARDSHR'; What: 'board shorter than its contents'; Reason: 'Board 1: stat 1: script runs past the end'),
    (Name: 'CUTFILE';  What: 'truncated file'; Reason: 'Board 1: the file ends inside it'));

  { Odd but readable: these load as the format reads them. }
  Odd: array[0..4] of String[8] = ('RUNOVER', 'STATX0', 'STATY26', 'BOARDLNG', 'SHAREFWD');

  Others: array[0..8] of String[12] = (
    'OLDHEAD.KRA', 'NEGHEAD.KRA', 'MANY.KRA', 'MAX.KRA', 'GOOD.KRA',
    'ZERORUN.KRA', 'LIB.OBJ', 'CHANGED.OBJ', 'DEFAULTS.SAV');

procedure UseWorldFixtures;
var
  i: SmallInt;
begin
  for i := 0 to High(Damaged) do
    UseFixture(Damaged[i].Name + '.KRA');
  for i := 0 to High(Odd) do
    UseFixture(Odd[i] + '.KRA');
  for i := 0 to High(Others) do
    UseFixture(Others[i]);
end;

procedure CheckEmptyWorld(const what: String);
begin
  CheckEq(World.BoardCount, 0, what + ': empty world restored');
  CheckStr(Board.Name, 'Title screen', what + ': title board');
end;

procedure CheckInvalidBox(const what: String);
begin
  CheckStr(ScreenText(21, 12, 20), '    This is not a   ', what + ': invalid-world box');
  CheckStr(ScreenText(21, 13, 20), '  valid TORVA .KRA! ', what + ': invalid-world box line 2');
  CheckEq(ScreenAttr(21, 12), $40, what + ': invalid-world box colour');
  CheckEq(ScreenAttr(21, 14), $04, what + ': invalid-world box bottom colour');
end;

procedure CheckHeadersAndLimits(start: TCaseStart);
begin
  start;
  { old form: the first word is the board count, WorldInfo at offset 2 }
  Check(WorldLoad('OLDHEAD', '.KRA'), 'old header loads');
  CheckEq(World.BoardCount, 3, 'old header board count');
  CheckStr(World.Info.Name, 'RAW', 'old header world info at offset 2');
  CheckEq(World.Info.Health, 100, 'old header health');

  Check(not WorldLoad('NEGHEAD', '.KRA'), 'a -2 header is refused');
  CheckInvalidBox('-2 header');
  CheckEmptyWorld('-2 header');

  start;
  Check(not WorldLoad('MANY', '.KRA'), '252 boards are refused');
  CheckStr(ScreenText(62, 5, 16), 'Too many boards!', 'too many boards message');
  CheckEq(ScreenAttr(62, 5), $1E, 'too many boards colour');
  CheckEmptyWorld('too many boards');

  Check(WorldLoad('MAX', '.KRA'), '251 boards load');
  CheckEq(World.BoardCount, 250, 'board count 250');
  BoardChange(250);
  CheckEq(Board.Stats[1].DataLen, 3, 'last board opens with its script');
  CheckEq(Ord(PChar(Board.Stats[1].Data)[1]), Ord('B'), 'and the script''s bytes');
  CheckEq(World.Info.CurrentBoard, 250, 'current board');
  BoardChange(1);
  CheckEq(Board.StatCount, 0, 'board 1 after board 250');
  Check((FileLength('MISSING.KRA') < 0) and not WorldLoad('MISSING', '.KRA'),
    'a missing file loads nothing');
end;

{ What the odd worlds hold once loaded, board 1 open. }
procedure CheckOddWorlds(start: TCaseStart);
begin
  start;
  Check(WorldLoad('RUNOVER', '.KRA'), 'runs past the last cell: loads');
  BoardChange(1);
  CheckEq(Board.Tiles[61, 25].Element, EEdge, 'the last run cut at the last cell');
  CheckEq(Board.StatCount, 0, 'the settings and stats follow the runs as stored');
  CheckEq(Board.Stats[0].X, 30, 'the player where it was stored');
  start;
  Check(WorldLoad('STATX0', '.KRA'), 'a stat in column 0: loads');
  BoardChange(1);
  CheckEq(Board.Stats[1].X, 0, 'the stat stays on the border ring');
  start;
  Check(WorldLoad('STATY26', '.KRA'), 'a stat in row 26: loads');
  BoardChange(1);
  CheckEq(Board.Stats[1].Y, 26, 'the stat stays on the border ring');
  start;
  Check(WorldLoad('BOARDLNG', '.KRA'), 'a byte after the last stat: loads');
  BoardChange(1);
  CheckEq(Board.Stats[1].DataLen, 3, 'the stats before it read as stored');
  BoardChange(0);
  BoardChange(1);
  CheckEq(World.BoardLen[1], World.BoardLen[0], 'the next save drops the byte');
  start;
  Check(WorldLoad('SHAREFWD', '.KRA'), 'a script shared with a later stat: loads');
  BoardChange(1);
  CheckEq(Board.Stats[1].DataLen, 3, 'the sharer takes the later stat''s length');
  Check(Board.Stats[1].Data = Board.Stats[2].Data, 'and its very block');
  BoardChange(0);
  BoardChange(1);
  Check(Board.Stats[1].Data = Board.Stats[2].Data, 'shared again after a save and reload');
end;

procedure CheckDamagedWorlds(start: TCaseStart);
var
  i: SmallInt;
begin
  for i := 0 to High(Damaged) do
  begin
    start;
    Check(not WorldLoad(Damaged[i].Name, '.KRA'), Damaged[i].What + ': refused');
    CheckInvalidBox(Damaged[i].What);
    CheckStr(WorldRefusal, Damaged[i].Reason, Damaged[i].What + ': the reason');
    CheckStr(ScreenText((60 - Length(WorldRefusal) - 2) div 2 + 1, 24, Length(WorldRefusal)),
      WorldRefusal, Damaged[i].What + ': the reason on the bottom row');
    CheckEmptyWorld(Damaged[i].What);
  end;
  start;
  Check(WorldLoad('GOOD', '.KRA'), 'the undamaged twin loads');
  CheckStr(WorldRefusal, '', 'with no reason to refuse');
  CheckStr(Board.Name, 'C', 'undamaged board open');
  BoardChange(0);
  CheckEq(Board.Stats[1].DataLen, 3, 'and its other board with its script');
  CheckOddWorlds(start);
end;

{ Stat 1's script as text. }
function ScriptText: String;
var
  s: String;
  n: SmallInt;
begin
  n := Board.Stats[1].DataLen;
  if (Board.Stats[1].Data = nil) or (n <= 0) then
    n := 0;
  if n > 255 then
    n := 255;
  s[0] := Chr(n);
  if n > 0 then
    Move(Board.Stats[1].Data^, s[1], n);
  ScriptText := s;
end;

procedure CheckObjFiles(start: TCaseStart);
begin
  start;
  StatAdd(5, 5, EObject, 15, 1, DefaultTemplate);
  Check(ScriptFileLoad(1, 'LIB'), '.OBJ loads');
  CheckStr(ScriptText, '@LIB'#13'#END'#13, 'lines joined with CR, trailing empty lines dropped');
  Check(FileCopy('CHANGED.OBJ', 'LIB.OBJ'), 'the .OBJ file changes');
  Check(ScriptFileLoad(1, 'LIB'), 'same name again');
  CheckStr(ScriptText, '@LIB'#13'#END'#13, 'the same name is not read again');
  Check(ScriptFileAppend(1, 'LIB'), 'append');
  CheckStr(ScriptText, '@LIB'#13'#END'#13'@CHANGED'#13, 'append adds the file to the script');
  Check(ScriptFileLoad(1, 'LIB'), 'load after append');
  CheckStr(ScriptText, '@CHANGED'#13, 'append forced a fresh read');
  Check(not ScriptFileLoad(1, 'NONE'), 'missing .OBJ');
  CheckStr(ScriptText, '@CHANGED'#13, 'a missing file changes nothing');
  Check(not ScriptFileAppend(1, 'NONE'), 'append of a missing .OBJ');
  CheckEq(Board.Stats[1].DataPos, 0, 'the script starts at its beginning');
end;

{ Writes `count` copies of `line`, then the lines of `tail` (separated by
  '|'), to NAME.OBJ. }
procedure WriteObj(const name, line: String; count: SmallInt; const tail: String);
var
  f: Text;
  i: SmallInt;
begin
  Assign(f, name + '.OBJ');
  Rewrite(f);
  for i := 1 to count do
    WriteLn(f, line);
  i := 1;
  while i <= Length(tail) do
  begin
    if tail[i] = '|' then
      WriteLn(f)
    else
      Write(f, tail[i]);
    Inc(i);
  end;
  Close(f);
end;

procedure CheckObjLimits(start: TCaseStart);
var
  long: String;
begin
  start;
  StatAdd(5, 5, EObject, 15, 1, DefaultTemplate);
  WriteObj('LINES', 'A', 1030, '');
  Check(ScriptFileLoad(1, 'LINES'), 'a long .OBJ loads');
  CheckEq(Board.Stats[1].DataLen, 1024 * 2, 'only its first 1024 lines');
  FillChar(long[1], 255, 'B');
  long[0] := #255;
  WriteObj('BYTES', long, 170, '');
  Check(ScriptFileLoad(1, 'BYTES'), 'an .OBJ larger than the script buffer loads');
  { 160 lines fill the 40960-byte buffer; a script holds at most 32767 }
  CheckEq(Board.Stats[1].DataLen, 32767, 'cut to the longest script');
  CheckEq(PByteArray(Board.Stats[1].Data)^[255], 13, 'lines of 255 characters kept whole');
  CheckEq(PByteArray(Board.Stats[1].Data)^[32766], Ord('B'), 'to its last byte');
  WriteObj('GAP', 'X', 1, '||||||Y|');
  WriteObj('SHORT', 'S', 1, '');
  Check(ScriptFileLoad(1, 'SHORT'), 'a short script');
  Check(ScriptFileAppend(1, 'GAP'), 'append of a file with a gap');
  CheckStr(ScriptText, 'S'#13'X'#13, 'append stops after more than five empty lines');
  WriteObj('GAP5', 'X', 1, '|||||Y|');
  Check(ScriptFileAppend(1, 'GAP5'), 'append of a file with five empty lines');
  CheckStr(ScriptText, 'S'#13'X'#13'X'#13#13#13#13#13#13'Y'#13, 'reads on past five');
end;

end.
