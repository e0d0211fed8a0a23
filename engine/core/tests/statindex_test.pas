{ The cell-to-stat index behind StatAt against a plain scan of the stats,
  after every step of a long random run of stat operations: adding (also
  onto a cell that already holds a stat), removing, moving, putting and
  hurting tiles, placing the player, storing and reopening boards. }
program StatIndexTest;

{$mode fpc}

uses TestKit, EngineTest, GameTest, Records, Elements, Stats, Boards;

{ The lowest stat at each cell, found the slow way. }
function IndexMatchesScan(const step: AnsiString): Boolean;
var
  want: array[0..BoardWidth + 1, 0..BoardHeight + 1] of SmallInt;
  i, x, y: SmallInt;
begin
  for x := 0 to BoardWidth + 1 do
    for y := 0 to BoardHeight + 1 do
      want[x, y] := -1;
  for i := Board.StatCount downto 0 do
    if (Board.Stats[i].X <= BoardWidth + 1) and (Board.Stats[i].Y <= BoardHeight + 1) then
      want[Board.Stats[i].X, Board.Stats[i].Y] := i;
  IndexMatchesScan := True;
  for x := 0 to BoardWidth + 1 do
    for y := 0 to BoardHeight + 1 do
      if StatAt(x, y) <> want[x, y] then
      begin
        CheckEq(StatAt(x, y), want[x, y], step + ': StatAt(' + IntStr(x) + ', ' + IntStr(y) + ')');
        IndexMatchesScan := False;
        Exit;
      end;
end;

const
  Creatures: array[0..5] of Byte = (ELion, ETiger, EBear, EObject, EBomb, EClockwise);

procedure RandomStep(var what: AnsiString);
var
  x, y, i, dx, dy: SmallInt;
  r: SmallInt;
begin
  r := Random(100);
  x := 1 + Random(BoardWidth);
  y := 1 + Random(BoardHeight);
  i := Random(Board.StatCount + 1);
  if r < 30 then
  begin
    { half of them onto a cell where a stat already stands }
    if (r < 10) and (Board.StatCount > 0) then
    begin
      x := Board.Stats[1 + Random(Board.StatCount)].X;
      y := Board.Stats[1 + Random(Board.StatCount)].Y;
      if y = 0 then y := 1;
      if x = 0 then x := 1;
    end;
    what := 'StatAdd at ' + IntStr(x) + ',' + IntStr(y);
    PutStat(x, y, Creatures[Random(6)], $0F);
  end
  else if r < 50 then
  begin
    if Board.StatCount = 0 then
      Exit;
    i := 1 + Random(Board.StatCount);
    what := 'StatRemove ' + IntStr(i);
    StatRemove(i);
  end
  else if r < 75 then
  begin
    dx := Random(3) - 1;
    dy := Random(3) - 1;
    if Random(4) = 0 then
    begin
      dx := x - Board.Stats[i].X;
      dy := y - Board.Stats[i].Y;
    end;
    what := 'StatMove ' + IntStr(i) + ' by ' + IntStr(dx) + ',' + IntStr(dy);
    StatMove(i, Board.Stats[i].X + dx, Board.Stats[i].Y + dy);
  end
  else if r < 82 then
  begin
    what := 'TilePut at ' + IntStr(x) + ',' + IntStr(y);
    TilePut(x, y, Tile(Creatures[Random(6)], $0E));
  end
  else if r < 88 then
  begin
    what := 'TileHurt at ' + IntStr(x) + ',' + IntStr(y);
    TileHurt(x, y);
  end
  else if r < 93 then
  begin
    { the player on the border, or back onto the board }
    if Random(2) = 0 then x := 0;
    what := 'StatSetPosition 0 to ' + IntStr(x) + ',' + IntStr(y);
    StatSetPosition(0, x, y);
  end
  else if r < 98 then
  begin
    what := 'BoardChange to the other board';
    BoardChange(1 - World.Info.CurrentBoard);
  end
  else
  begin
    what := 'BoardClear';
    BoardClear;
  end;
end;

procedure TestRandomRun;
var
  n: LongInt;
  what: AnsiString;
  ok: Boolean;
begin
  GameTestInit;
  GameTestWorld(1);
  RandSeed := 19;
  ok := True;
  n := 0;
  while ok and (n < 4000) do
  begin
    what := '';
    RandomStep(what);
    ok := IndexMatchesScan('step ' + IntStr(n) + ' (' + what + ')');
    Inc(n);
  end;
  Check(ok, 'the index matches a scan after 4000 random stat operations');
end;

{ A stored board may put two stats on one cell: the lower one is found,
  and the other once it is gone or has moved on. }
procedure TestSharedCellFromFile;
var
  a, b: SmallInt;
begin
  GameTestInit;
  GameTestWorld(1);
  EmptyPlayfield;
  a := PutStat(10, 10, ELion, $0C);
  b := PutStat(20, 10, ETiger, $0B);
  Board.Stats[b].X := 10;                { as a file could have it }
  BoardChange(1);
  BoardChange(0);
  CheckEq(StatAt(10, 10), a, 'the lower of two stats on a cell, after loading');
  StatMove(a, 11, 10);
  CheckEq(StatAt(10, 10), b, 'the other one once the first moved away');
  CheckEq(StatAt(11, 10), a, 'and the first where it went');
  StatRemove(a);
  CheckEq(StatAt(10, 10), b - 1, 'renumbered when a lower stat is removed');
  CheckEq(StatAt(11, 10), -1, 'and gone from its cell');
end;

begin
  TestRandomRun;
  TestSharedCellFromFile;
  TestDone;
end.
