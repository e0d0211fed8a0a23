{ The shared movement rules: pushing rows (walls, crushing, sliders,
  transporters), launching projectiles, seeking and the short path search,
  and leaving a board through its edge and through a passage. }
program MovementTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, Records, Elements, Stats,
  Boards, Movement, Settings, GameState, Sound;

type
  TPushCase = record
    What: String[40];
    Row: String[12];       { cells from x = 10 on row 5 }
    Dx, Dy: SmallInt;
    PushX: SmallInt;       { the cell pushed }
    After: String[12];
  end;

{ Row letters: b boulder, # normal wall, L lion (a stat), n north-south
  slider, e east-west slider, > east transporter, < west transporter. }
procedure LayRow(const row: String);
var
  i, x, s: SmallInt;
begin
  for i := 1 to Length(row) do
  begin
    x := 9 + i;
    case row[i] of
      'b': PutTile(x, 5, EBoulder, $07);
      '#': PutTile(x, 5, ENormal, $0E);
      'L': PutStat(x, 5, ELion, $0C);
      'n': PutTile(x, 5, ESliderNS, $0F);
      'e': PutTile(x, 5, ESliderEW, $0F);
      '>', '<':
        begin
          s := PutStat(x, 5, ETransporter, $0F);
          if row[i] = '>' then Board.Stats[s].StepX := 1 else Board.Stats[s].StepX := -1;
        end;
    end;
  end;
end;

function RowText(count: SmallInt): String;
var
  x: SmallInt;
  r: String;
begin
  r := '';
  for x := 10 to 9 + count do
    case ElementAt(x, 5) of
      EBoulder: r := r + 'b';
      ENormal: r := r + '#';
      ELion: r := r + 'L';
      ESliderNS: r := r + 'n';
      ESliderEW: r := r + 'e';
      ETransporter: r := r + 'T';
      EEmpty: r := r + '.';
    else
      r := r + '?';
    end;
  RowText := r;
end;

procedure TestPushRows;
const
  Cases: array[0..7] of TPushCase = (
    (What: 'three boulders against a wall'; Row: 'bbb#'; Dx: 1; Dy: 0; PushX: 10; After: 'bbb#'),
    (What: 'three boulders crush a lion at a wall'; Row: 'bbbL#'; Dx: 1; Dy: 0; PushX: 10; After: '.bbb#'),
    (What: 'a lion with room ahead is pushed along'; Row: 'bbbL.'; Dx: 1; Dy: 0; PushX: 10; After: '.bbbL'),
    (What: 'a row slides into the space ahead'; Row: 'bb..'; Dx: 1; Dy: 0; PushX: 10; After: '.bb.'),
    (What: 'a north-south slider pushed sideways'; Row: 'n.'; Dx: 1; Dy: 0; PushX: 10; After: 'n.'),
    (What: 'an east-west slider pushed sideways'; Row: 'e.'; Dx: 1; Dy: 0; PushX: 10; After: '.e'),
    (What: 'through a transporter facing the push'; Row: 'b>.'; Dx: 1; Dy: 0; PushX: 10; After: '.Tb'),
    (What: 'to beyond an opposite transporter'; Row: 'b>##<.'; Dx: 1; Dy: 0; PushX: 10; After: '.T##Tb'));
var
  i: SmallInt;
begin
  for i := Low(Cases) to High(Cases) do
  begin
    GameTestInit;
    EmptyPlayfield;
    LayRow(Cases[i].Row);
    TilePush(Cases[i].PushX, 5, Cases[i].Dx, Cases[i].Dy);
    CheckStr(RowText(Length(Cases[i].After)), Cases[i].After, Cases[i].What);
  end;
  { a slider moves along its own axis even though it is not pushable }
  GameTestInit;
  EmptyPlayfield;
  PutTile(10, 5, ESliderNS, $0F);
  TilePush(10, 5, 0, -1);
  CheckEq(ElementAt(10, 4), ESliderNS, 'a north-south slider pushed north moves');
  { the lion's stat went with the crushing }
  GameTestInit;
  EmptyPlayfield;
  LayRow('bL#');
  TilePush(10, 5, 1, 0);
  CheckEq(Board.StatCount, 0, 'a lion pushed against a wall is crushed, stat and all');
  CheckStr(RowText(3), '.b#', 'and the boulder takes its place');
end;

procedure TestProjectiles;
var
  ok: Boolean;
  s: PStat;
begin
  GameTestInit;
  EmptyPlayfield;
  ok := ProjectileShoot(EBullet, 31, 12, -1, 0, 1);
  Check(ok, 'an enemy shot next to the player hits');
  CheckEq(World.Info.Health, 90, 'and hurts the player at once');
  ok := ProjectileShoot(EBullet, 31, 12, -1, 0, 0);
  Check(not ok, 'a player-side shot at the player fails');
  CheckEq(World.Info.Health, 90, 'and does no harm');

  ok := ProjectileShoot(EBullet, 30, 12, 1, 0, 0);
  Check(ok, 'a shot into empty space is launched');
  CheckEq(Board.StatCount, 1, 'as a new stat');
  s := @Board.Stats[1];
  CheckEq(ElementAt(31, 12), EBullet, 'on a bullet cell next to the shooter');
  CheckEq(s^.StepX, 1, 'flying the way it was shot');
  CheckEq(s^.P1, 0, 'marked as the player side');
  CheckEq(s^.P2, 100, 'with the bullet element''s life');

  PutTile(30, 13, EBreakable, $0A);
  Check(ProjectileShoot(EBullet, 30, 12, 0, 1, 1), 'a shot at a breakable wall hits');
  CheckEq(ElementAt(30, 13), EEmpty, 'and breaks it');
  Check(not ProjectileShoot(EBullet, 1, 12, -1, 0, 0), 'no shot leaves the playfield');

  ConfigSetValue(CfgMaxStats, Board.StatCount);
  Check(ProjectileShoot(EBullet, 30, 12, -1, 0, 0), 'a full stat table still answers true');
  CheckEq(Board.StatCount, 1, 'but launches nothing');
  CheckEq(ElementAt(29, 12), EEmpty, 'and changes no cell');
end;

procedure TestSeeking;
var
  i, dx, dy, east, south: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  east := 0;
  for i := 1 to 40 do
  begin
    DirSeekPlayer(10, 12, dx, dy);
    if (dx = 1) and (dy = 0) then
      Inc(east);
  end;
  CheckEq(east, 40, 'seeking from the player''s row always goes straight across');
  World.Info.EnergizerTicks := 20;
  DirSeekPlayer(10, 12, dx, dy);
  CheckEq(dx, -1, 'an energized player is fled');

  { a wall east of the mover from row 3 to row 12; the way round is south }
  GameTestInit;
  EmptyPlayfield;
  PlacePlayer(30, 10);
  for i := 3 to 12 do
    PutTile(21, i, ENormal, $0E);
  south := 0;
  east := 0;
  for i := 1 to 90 do
  begin
    DirPathTo(20, 10, 30, 10, dx, dy);
    if (dx = 0) and (dy = 1) then Inc(south);
    if (dx = 1) and (dy = 0) then Inc(east);
  end;
  Check(south >= 70, 'the path search goes round the end of the wall (' + IntStr(south) + ' of 90)');
  Check(east <= 10, 'and only a random step runs into it (' + IntStr(east) + ' of 90)');
end;

procedure TestEdges;
var
  dx, dy: SmallInt;
begin
  GameTestInit;
  GameTestWorld(2);
  BoardChange(1);
  EmptyPlayfield;
  PlacePlayer(10, 1);
  Board.Info.Neighbors[0] := 2;
  dx := 0;
  dy := -1;
  ElementTouch(10, 0, 0, dx, dy);
  CheckEq(World.Info.CurrentBoard, 1, 'a wall behind the edge sends the player back');
  CheckEq(Board.Stats[0].Y, 1, 'where it was');
  CheckEq(dy, -1, 'without using up the step');
  CheckEq(ElementAt(10, 1), EPlayer, 'still shown there');

  BoardChange(2);
  PutTile(10, BoardHeight, EEmpty, 0);
  BoardChange(1);
  ElementTouch(10, 0, 0, dx, dy);
  CheckEq(World.Info.CurrentBoard, 2, 'an open edge leads to the neighbour');
  CheckEq(Board.Stats[0].X, 10, 'in the same column');
  CheckEq(Board.Stats[0].Y, BoardHeight, 'on its bottom row');
  CheckEq(ElementAt(10, BoardHeight), EPlayer, 'shown there');
  CheckEq(dy, 0, 'and the step is used up');
  CheckEq(Board.Info.StartY, BoardHeight, 'the board is entered where the player arrived');

  { an edge with no neighbour does nothing }
  BoardChange(2);
  dx := -1;
  dy := 0;
  PlacePlayer(1, 5);
  ElementTouch(0, 5, 0, dx, dy);
  CheckEq(World.Info.CurrentBoard, 2, 'no neighbour: no change of board');
end;

procedure TestPassages;
var
  i: SmallInt;
begin
  GameTestInit;
  GameTestWorld(2);
  BoardChange(2);
  PutStat(7, 7, EPassage, $1F);
  PutStat(40, 3, EPassage, $1F);
  PutStat(50, 20, EPassage, $2F);
  BoardChange(1);
  i := PutStat(5, 5, EPassage, $1F);
  Board.Stats[i].P3 := 2;
  Paused := False;
  PassageTravel(5, 5);
  CheckEq(World.Info.CurrentBoard, 2, 'a passage leads to its board');
  CheckEq(Board.Stats[0].X, 40, 'onto the last passage of its colour, column by column');
  CheckEq(Board.Stats[0].Y, 3, 'at that row');
  CheckEq(ElementAt(30, 12), EEmpty, 'the player''s old cell on that board is cleared');
  CheckEq(ElementAt(40, 3), EPassage, 'the passage stays visible under the player');
  Check(Paused, 'the game waits for the first move');

  { no passage of that colour: the player keeps its coordinates }
  BoardChange(1);
  i := PutStat(6, 6, EPassage, $4F);
  Board.Stats[i].P3 := 2;
  PassageTravel(6, 6);
  CheckEq(World.Info.CurrentBoard, 2, 'the board still changes');
  CheckEq(Board.Stats[0].X, 40, 'but the player stays where it stood on that board');
end;

begin
  TestPushRows;
  TestProjectiles;
  TestSeeking;
  TestEdges;
  TestPassages;
  TestDone;
end.
