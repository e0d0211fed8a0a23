{ Items and terrain: pickups with their one-shot hints, keys and doors,
  a bomb from lighting to clean-up, duplicators, conveyors and blink
  walls. }
program ItemsTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, Records, Elements, Stats,
  Boards, Items, Settings, Overrides, GameState;

{ Touches (x, y) as the player stepping east would. }
procedure Touch(x, y: SmallInt);
var
  dx, dy: SmallInt;
begin
  dx := 1;
  dy := 0;
  ElementTouch(x, y, 0, dx, dy);
end;

procedure TestPickups;
begin
  GameTestInit;
  EmptyPlayfield;
  PutTile(31, 12, EGem, $09);
  Touch(31, 12);
  CheckEq(World.Info.Gems, 1, 'a gem gives one gem');
  CheckEq(World.Info.Health, 101, 'one health');
  CheckEq(World.Info.Score, 10, 'and ten points');
  CheckEq(ElementAt(31, 12), EEmpty, 'and leaves an empty cell');
  CheckStr(Board.Info.Message, 'Gems give you Health!', 'the first gem explains itself');
  Board.Info.Message := '';
  PutTile(31, 12, EGem, $09);
  Touch(31, 12);
  CheckStr(Board.Info.Message, '', 'the second does not');

  ConfigSetValue(CfgOuchDamage, 10);
  ElementOf(EGem)^.P3 := ENormal;
  PutTile(31, 12, EGem, $09);
  Touch(31, 12);
  CheckEq(Board.Stats[0].X, 31, 'a leftover wall is entered by the pickup itself');
  ElementOf(EGem)^.P3 := EEmpty;

  PutTile(32, 12, EAmmo, $03);
  Touch(32, 12);
  CheckEq(World.Info.Ammo, 5, 'ammo comes five shots a container');
  PutTile(33, 12, ETorch, $06);
  Touch(33, 12);
  CheckEq(World.Info.Torches, 1, 'a torch');
  PutTile(34, 12, EEnergizer, $05);
  Touch(34, 12);
  CheckEq(World.Info.EnergizerTicks, 75, 'an energizer gives 75 ticks');
  PutTile(35, 12, EForest, $20);
  Touch(35, 12);
  CheckEq(ElementAt(35, 12), EEmpty, 'forest is cleared');
  PutTile(36, 12, EInvisible, $0E);
  Touch(36, 12);
  CheckEq(ElementAt(36, 12), ENormal, 'an invisible wall shows itself');
  CheckStr(Board.Info.Message, 'You are blocked by an invisible wall.', 'and says so');
end;

procedure TestKeysAndDoors;
var
  i: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  PutTile(40, 5, EDoor, $1F);
  Touch(40, 5);
  CheckEq(ElementAt(40, 5), EDoor, 'a door stays locked without its key');
  CheckStr(Board.Info.Message, 'The Blue door is locked!', 'and says so');

  PutTile(31, 12, EKey, $09);
  Touch(31, 12);
  CheckEq(World.Info.Keys[1], 1, 'a blue key is held');
  CheckStr(Board.Info.Message, 'You now have the Blue key.', 'and named');
  PutTile(31, 12, EKey, $09);
  Touch(31, 12);
  CheckEq(ElementAt(31, 12), EKey, 'a second key of a colour stays');
  CheckStr(Board.Info.Message, 'You already have a Blue key!', 'with a refusal');

  ElementOf(EKey)^.P1 := 3;
  for i := 1 to 3 do
  begin
    PutTile(31, 12, EKey, $09);
    Touch(31, 12);
  end;
  CheckEq(World.Info.Keys[1], 3, 'with P1 = 3 three keys of a colour are carried');
  CheckEq(ElementAt(31, 12), EKey, 'but not a fourth');

  Touch(40, 5);
  CheckEq(ElementAt(40, 5), EEmpty, 'the key opens its door');
  CheckEq(World.Info.Keys[1], 2, 'and is used up');
  CheckStr(Board.Info.Message, 'The Blue door is now open.', 'with a message');
end;

function BlastCount(element: Byte): SmallInt;
var
  x, y, n: SmallInt;
begin
  n := 0;
  for x := 1 to BoardWidth do
    for y := 1 to BoardHeight do
      if ElementAt(x, y) = element then
        Inc(n);
  BlastCount := n;
end;

procedure TestBomb;
var
  b, ticks: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  PlacePlayer(5, 5);
  b := PutStat(30, 12, EBomb, $0F);
  PutStat(33, 12, ELion, $0C);
  PutTile(30, 20, EBreakable, $0A);    { outside the blast }
  PutTile(32, 14, ENormal, $0E);       { walls are not CanShoot }
  Touch(30, 12);
  CheckEq(Board.Stats[b].P1, 9, 'touching a bomb lights it');
  CheckStr(Board.Info.Message, 'Bomb activated!', 'with a message');
  Touch(30, 12);
  CheckEq(ElementAt(31, 12), EBomb, 'touching a lit bomb pushes it');
  ticks := 0;
  while (Board.Stats[b].P1 > 1) and (ticks < 20) do
  begin
    ElementTick(b);
    Inc(ticks);
  end;
  CheckEq(ticks, 8, 'it counts down from 9 to 1');
  CheckEq(Board.StatCount, 1, 'the blast kills the lion');
  CheckEq(ElementAt(38, 12), EBreakable, 'the blast reaches 7 columns sideways');
  CheckEq(ElementAt(39, 12), EEmpty, 'but not 8');
  CheckEq(ElementAt(31, 16), EBreakable, '4 rows down');
  CheckEq(ElementAt(31, 17), EEmpty, 'but not 5: wider than tall');
  CheckEq(ElementAt(32, 14), ENormal, 'walls stand');
  ElementTick(b);
  CheckEq(Board.StatCount, 0, 'the next tick removes the bomb');
  CheckEq(BlastCount(EBreakable), 1, 'and clears the rubble, leaving walls outside');
  CheckEq(ElementAt(30, 20), EBreakable, 'the wall outside the blast stays');
end;

procedure TestDuplicator;
var
  d, o: SmallInt;
  text: AnsiString;
begin
  GameTestInit;
  EmptyPlayfield;
  o := PutStat(21, 10, EObject, $0E);
  text := '@thing'#13'#end'#13;
  GetMem(Board.Stats[o].Data, Length(text));
  Move(text[1], Board.Stats[o].Data^, Length(text));
  Board.Stats[o].DataLen := Length(text);
  Board.Stats[o].Cycle := 3;
  Board.Stats[o].P1 := Ord('X');
  d := PutStat(20, 10, EDuplicator, $0F);
  Board.Stats[d].StepX := 1;
  Board.Stats[d].P1 := 5;
  ElementTick(d);
  CheckEq(ElementAt(19, 10), EObject, 'a duplicator copies the cell on its step side to the other');
  CheckEq(Board.StatCount, 3, 'an object copy is a stat of its own');
  Check(Board.Stats[3].Data <> Board.Stats[o].Data, 'with a script of its own');
  CheckEq(Board.Stats[3].DataLen, Length(text), 'of the same length');
  Check(CompareByte(Board.Stats[3].Data^, Board.Stats[o].Data^, Length(text)) = 0, 'and text');
  CheckEq(Board.Stats[3].Cycle, 3, 'and the object''s cycle');
  CheckEq(Board.Stats[3].P1, Ord('X'), 'and parameters');

  PutTile(18, 10, ENormal, $0E);
  Board.Stats[d].P1 := 5;
  ElementTick(d);
  CheckEq(Board.StatCount, 3, 'a copy with no room to push into fails');
  CheckEq(Board.Stats[d].Cycle, 27, 'the speed sets the cycle');
end;

procedure TestConveyor;
var
  c: SmallInt;
begin
  { neighbours clockwise from the south-west: a wall west, boulders
    north-west, north and east; the north-east is empty }
  GameTestInit;
  EmptyPlayfield;
  PlacePlayer(5, 5);
  c := PutStat(30, 12, EClockwise, $0F);
  PutTile(29, 12, ENormal, $0E);        { west }
  PutTile(29, 11, EBoulder, $07);       { north-west }
  PutTile(30, 11, EBoulder, $07);       { north }
  PutTile(31, 12, EBoulder, $07);       { east }
  ElementTick(c);
  CheckEq(ElementAt(29, 12), ENormal, 'the wall stays');
  CheckEq(ElementAt(30, 11), EBoulder, 'the north-west boulder moves north');
  CheckEq(ElementAt(31, 11), EBoulder, 'the north boulder moves north-east');
  CheckEq(ElementAt(29, 11), EEmpty, 'leaving the cell next to the wall empty');
  CheckEq(ElementAt(31, 13), EBoulder, 'the east boulder moves south-east');
  CheckEq(ElementAt(31, 12), EEmpty, 'and east is empty');
end;

procedure TestBlinkWall;
var
  w: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  w := PutStat(10, 10, EBlinkWall, $0E);
  Board.Stats[w].StepX := 1;
  Board.Stats[w].P3 := 1;
  PlacePlayer(15, 10);
  ElementTick(w);
  CheckEq(ElementAt(20, 10), EBlinkEW, 'the beam runs to the east');
  CheckEq(Board.Stats[0].Y, 9, 'pushing the player up out of its way');
  CheckEq(World.Info.Health, 100, 'unhurt');
  Board.Stats[w].P3 := 1;
  ElementTick(w);
  CheckEq(ElementAt(11, 10), EEmpty, 'the next flash clears the beam');

  PlacePlayer(15, 10);
  PutTile(15, 9, ENormal, $0E);
  PutTile(15, 11, ENormal, $0E);
  Board.Stats[w].P3 := 1;
  ElementTick(w);
  Check(World.Info.Health < 1, 'with no room aside the beam kills the player');
  CheckEq(ElementAt(16, 10), EEmpty, 'and stops at the player');

  { a world without damage must not hang the beam }
  GameTestInit;
  EmptyPlayfield;
  ConfigSetValue(CfgOuchDamage, 0);
  w := PutStat(10, 10, EBlinkWall, $0E);
  Board.Stats[w].StepX := 1;
  Board.Stats[w].P3 := 1;
  PlacePlayer(15, 10);
  PutTile(15, 9, ENormal, $0E);
  PutTile(15, 11, ENormal, $0E);
  ElementTick(w);
  CheckEq(World.Info.Health, 100, 'without damage the beam stops at the player');
end;

begin
  TestPickups;
  TestKeysAndDoors;
  TestBomb;
  TestDuplicator;
  TestConveyor;
  TestBlinkWall;
  TestDone;
end.
