{ Creatures and projectiles on the host: what a bullet does to what it
  strikes, ricochets, stars, each creature's rule and parameters, slime,
  pushers, centipedes, the play loop's cursor when stats die in the middle
  of a tick, and a long run of a crowded board that must leave the stat
  table consistent. }
program CreaturesTest;

{$mode fpc}

uses TestKit, GameTest, Records, Elements, Stats, GameLoop, Settings, Hooks, Movement,
  RandomSource;

var
  SentTo: SmallInt;
  SentText: String;

function RecordSend(target: SmallInt; const text: String; ignoreLock: Boolean): Boolean;
begin
  SentTo := target;
  SentText := text;
  RecordSend := False;
end;

{ One game tick of the play loop. }
procedure RunTick;
begin
  PlayTickStart;
  while CurrentStatTicked <= Board.StatCount do
    PlayStatTick;
end;

procedure RunTicks(n: LongInt);
var
  i: LongInt;
begin
  for i := 1 to n do
    RunTick;
end;

{ The behaviour of stat `index` once, as the play loop would call it. }
procedure Act(index: SmallInt);
begin
  CurrentStatTicked := index;
  ElementTick(index);
  CurrentStatTicked := Board.StatCount + 1;
end;

function Shot(x, y: SmallInt; element: Byte; dx, dy, source: SmallInt): SmallInt;
var
  i: SmallInt;
begin
  i := PutStat(x, y, element, $0F);
  Board.Stats[i].StepX := dx;
  Board.Stats[i].StepY := dy;
  Board.Stats[i].P1 := source;
  Shot := i;
end;

procedure Fresh;
begin
  GameTestInit;
  EmptyPlayfield;
  CurrentStatTicked := Board.StatCount + 1;
end;

procedure TestShootOverStat;
var
  i: SmallInt;
begin
  { a stat on an empty-looking cell is replaced by the projectile: the
    stat count does not grow, yet the projectile gets its flight }
  Fresh;
  StatAdd(20, 5, EEmpty, 0, 1, DefaultTemplate);
  Check(ProjectileShoot(EBullet, 19, 5, 1, 0, 1), 'a shot onto a cell with a stat is made');
  CheckEq(Board.StatCount, 1, 'the stat there gave way to the projectile');
  i := StatAt(20, 5);
  CheckEq(ElementAt(20, 5), EBullet, 'a bullet stands there');
  CheckEq(Board.Stats[i].StepX, 1, 'flying east');
  CheckEq(Board.Stats[i].P1, 1, 'as an enemy shot');
  CheckEq(Board.Stats[i].P2, 100, 'with its life');
end;

type
  TStrikeCase = record
    What: String[40];
    Target: Byte;
    Source: SmallInt;
    After: Byte;        { the target cell afterwards }
    Score, Health: SmallInt;
  end;

procedure TestBulletStrikes;
const
  Cases: array[0..6] of TStrikeCase = (
    (What: 'a wall stops a bullet'; Target: ENormal; Source: 1; After: ENormal; Score: 0; Health: 100),
    (What: 'an enemy bullet breaks a wall'; Target: EBreakable; Source: 1; After: EEmpty; Score: 0; Health: 100),
    (What: 'an enemy bullet spares a lion'; Target: ELion; Source: 1; After: ELion; Score: 0; Health: 100),
    (What: 'a player bullet kills a lion'; Target: ELion; Source: 0; After: EEmpty; Score: 1; Health: 100),
    (What: 'a player bullet takes a gem'; Target: EGem; Source: 0; After: EEmpty; Score: 10; Health: 100),
    (What: 'an enemy bullet hurts the player'; Target: EPlayer; Source: 1; After: EPlayer; Score: 0; Health: 90),
    (What: 'a player bullet hurts the player too'; Target: EPlayer; Source: 0; After: EPlayer; Score: 0; Health: 90));
var
  i, b: SmallInt;
begin
  for i := Low(Cases) to High(Cases) do
  begin
    Fresh;
    if Cases[i].Target = EPlayer then
      PlacePlayer(21, 5)
    else if Cases[i].Target = ELion then
      PutStat(21, 5, ELion, $0C)
    else
      PutTile(21, 5, Cases[i].Target, $0A);
    b := Shot(20, 5, EBullet, 1, 0, Cases[i].Source);
    Act(b);
    CheckEq(ElementAt(21, 5), Cases[i].After, Cases[i].What);
    CheckEq(ElementAt(20, 5), EEmpty, Cases[i].What + ': the bullet is gone');
    CheckEq(World.Info.Score, Cases[i].Score, Cases[i].What + ': score');
    CheckEq(World.Info.Health, Cases[i].Health, Cases[i].What + ': health');
  end;
end;

type
  TBounceCase = record
    What: String[40];
    RicochetX, RicochetY: SmallInt;
    WallAhead: Boolean;
    EndX, EndY, StepX, StepY: SmallInt;
  end;

procedure TestRicochets;
const
  Cases: array[0..2] of TBounceCase = (
    (What: 'straight into a ricochet'; RicochetX: 21; RicochetY: 5; WallAhead: False;
     EndX: 19; EndY: 5; StepX: -1; StepY: 0),
    (What: 'a ricochet south of a blocked path'; RicochetX: 20; RicochetY: 6; WallAhead: True;
     EndX: 20; EndY: 4; StepX: 0; StepY: -1),
    (What: 'a ricochet north of a blocked path'; RicochetX: 20; RicochetY: 4; WallAhead: True;
     EndX: 20; EndY: 6; StepX: 0; StepY: 1));
var
  i, b: SmallInt;
begin
  for i := Low(Cases) to High(Cases) do
  begin
    Fresh;
    PutTile(Cases[i].RicochetX, Cases[i].RicochetY, ERicochet, $0A);
    if Cases[i].WallAhead then
      PutTile(21, 5, ENormal, $0E);
    b := Shot(20, 5, EBullet, 1, 0, 0);
    Act(b);
    b := StatAt(Cases[i].EndX, Cases[i].EndY);
    Check(b > 0, Cases[i].What + ': the bullet flies on');
    if b > 0 then
    begin
      CheckEq(Board.Stats[b].StepX, Cases[i].StepX, Cases[i].What + ': step x');
      CheckEq(Board.Stats[b].StepY, Cases[i].StepY, Cases[i].What + ': step y');
    end;
  end;
  { between two ricochets a bullet bounces once and then stops }
  Fresh;
  PutTile(21, 5, ERicochet, $0A);
  PutTile(19, 5, ERicochet, $0A);
  Act(Shot(20, 5, EBullet, 1, 0, 0));
  CheckEq(Board.StatCount, 0, 'one ricochet per tick, then the bullet is spent');
end;

procedure TestShotSend;
var
  o, b: SmallInt;
begin
  Fresh;
  OnScriptSend := @RecordSend;
  o := PutStat(21, 5, EObject, $0F);
  SentTo := 0;
  b := Shot(20, 5, EBullet, 1, 0, 0);
  Act(b);
  CheckEq(SentTo, -o, 'a player bullet tells the object it hit');
  CheckStr(SentText, 'SHOT', 'that it was shot');
  CheckEq(Board.StatCount, 1, 'the bullet is spent, the object stays');
  SentTo := 0;
  Act(Shot(20, 5, EBullet, 1, 0, 1));
  CheckEq(SentTo, -o, 'so does an enemy bullet under friendly fire');
  ConfigSetValue(CfgFriendlyFire, 0);
  SentTo := 0;
  Act(Shot(20, 5, EBullet, 1, 0, 1));
  CheckEq(SentTo, 0, 'without friendly fire an enemy bullet tells nothing');
  OnScriptSend := nil;
end;

procedure TestStars;
var
  s: SmallInt;
begin
  Fresh;
  s := Shot(27, 12, EStar, 0, 0, 1);
  Board.Stats[s].P2 := 7;
  Act(s);
  CheckEq(ElementAt(28, 12), EStar, 'a star moves toward the player when its life turns even');
  Act(StatAt(28, 12));
  CheckEq(ElementAt(28, 12), EStar, 'and rests when it turns odd');
  Act(StatAt(28, 12));
  Act(StatAt(29, 12));
  Act(StatAt(29, 12));
  CheckEq(World.Info.Health, 90, 'a star reaching the player hurts it');
  CheckEq(Board.StatCount, 0, 'and is spent');

  Fresh;
  PutTile(28, 12, EBoulder, $07);
  s := Shot(27, 12, EStar, 0, 0, 1);
  Board.Stats[s].P2 := 3;
  Act(s);
  CheckEq(ElementAt(29, 12), EBoulder, 'a star pushes what is in its way');
  CheckEq(ElementAt(28, 12), EStar, 'and follows it');

  Fresh;
  s := Shot(10, 12, EStar, 0, 0, 1);
  Board.Stats[s].P2 := 0;
  Act(s);
  CheckEq(Board.StatCount, 0, 'a star without life left vanishes');
end;

{ How many of `tries` single steps of a fresh creature at (10, 12) end at
  (tx, ty), the player at (30, 12). }
function StepsTo(element: Byte; p1, tries, tx, ty: SmallInt): SmallInt;
var
  i, n, c: SmallInt;
begin
  n := 0;
  for i := 1 to tries do
  begin
    Fresh;
    RandomSeed(i);
    c := PutStat(10, 12, element, $0C);
    Board.Stats[c].P1 := p1;
    Act(c);
    if ElementAt(tx, ty) = element then
      Inc(n);
  end;
  StepsTo := n;
end;

procedure TestWalkers;
var
  c, n, i: SmallInt;
begin
  CheckEq(StepsTo(ELion, 9, 60, 11, 12), 60, 'a lion of intelligence 9 always seeks the player');
  n := StepsTo(ELion, 0, 200, 11, 12);
  Check((n > 50) and (n < 110), 'a lion of intelligence 0 mostly wanders (' + IntStr(n) + ' of 200 east)');
  n := StepsTo(ELion, 0, 200, 10, 11);
  Check((n > 10) and (n < 60), 'and sometimes goes north (' + IntStr(n) + ' of 200)');

  { reaching the player }
  Fresh;
  c := PutStat(29, 12, ELion, $0C);
  Board.Stats[c].P1 := 9;
  Act(c);
  CheckEq(World.Info.Health, 90, 'a lion reaching the player hurts it');
  CheckEq(Board.StatCount, 0, 'and dies');

  { an energized player is fled }
  Fresh;
  World.Info.EnergizerTicks := 50;
  c := PutStat(20, 12, ELion, $0C);
  Board.Stats[c].P1 := 9;
  Act(c);
  CheckEq(ElementAt(19, 12), ELion, 'a seeking lion flees an energized player');

  { bears: sensitivity 8 - P1 rows or columns }
  Fresh;
  c := PutStat(10, 3, EBear, $06);
  Act(c);
  CheckEq(ElementAt(10, 3), EBear, 'a bear does not notice a player nine rows away');
  Fresh;
  c := PutStat(10, 4, EBear, $06);
  Act(c);
  CheckEq(ElementAt(11, 4), EBear, 'but eight rows away it closes in across');
  Fresh;
  c := PutStat(10, 4, EBear, $06);
  Board.Stats[c].P1 := 8;
  Act(c);
  CheckEq(ElementAt(10, 4), EBear, 'a bear of sensitivity 8 waits for the player''s own row');
  Fresh;
  PutTile(11, 12, EBreakable, $0A);
  c := PutStat(10, 12, EBear, $06);
  Act(c);
  CheckEq(ElementAt(11, 12), EEmpty, 'a bear wears away a breakable wall');
  CheckEq(Board.StatCount, 0, 'at the cost of its life');

  { ruffians: resting time and intelligence }
  Fresh;
  c := PutStat(10, 12, ERuffian, $0D);
  Board.Stats[c].P2 := 9;
  for i := 1 to 50 do
    Act(c);
  CheckEq(ElementAt(10, 12), ERuffian, 'a ruffian with resting time 9 never starts a run');
  Fresh;
  c := PutStat(10, 12, ERuffian, $0D);
  Board.Stats[c].P1 := 9;
  RunTicks(300);
  Check(World.Info.Health < 100, 'a clever ruffian in the player''s row runs at the player');
  n := 0;
  for i := 1 to BoardWidth do
    if ElementAt(i, 12) = ERuffian then
      Inc(n);
  CheckEq(n + Board.StatCount, 0, 'and dies striking');

  { sharks stay in water }
  Fresh;
  for i := 5 to 25 do
    PutTile(i, 12, EWater, $19);
  c := PutStat(10, 12, EShark, $07);
  RunTicks(300);
  c := 0;
  for i := 5 to 25 do
    if ElementAt(i, 12) = EShark then
      Inc(c);
  CheckEq(c, 1, 'a shark swims only in water');
  Fresh;
  PutTile(29, 12, EWater, $19);
  c := PutStat(29, 12, EShark, $07);
  Board.Stats[c].P1 := 9;
  Act(c);
  CheckEq(World.Info.Health, 90, 'a shark next to the player bites');
end;

procedure TestShooters;
var
  c, i, b: SmallInt;
begin
  Fresh;
  c := PutStat(30, 5, ETiger, $0B);
  Board.Stats[c].P2 := 30;
  Board.Stats[c].P1 := 9;
  Act(c);
  b := StatAt(30, 6);
  Check((b > 0) and (ElementAt(30, 6) = EBullet), 'a tiger above the player fires down');
  if b > 0 then
  begin
    CheckEq(Board.Stats[b].StepY, 1, 'toward the player');
    CheckEq(Board.Stats[b].P1, 1, 'as an enemy');
  end;
  CheckEq(ElementAt(30, 6), EBullet, 'and stays put behind its shot');
  Fresh;
  c := PutStat(20, 11, ETiger, $0B);
  Board.Stats[c].P2 := $80 + 30;
  Board.Stats[c].P1 := 9;
  Act(c);
  CheckEq(ElementAt(21, 11), EStar, 'a tiger with the top bit shoots stars, across when a row apart');

  { spinning guns: rate in the low bits, aiming by intelligence }
  Fresh;
  c := PutStat(30, 5, ESpinningGun, $0E);
  Board.Stats[c].P1 := 9;
  Board.Stats[c].P2 := 9;
  Act(c);
  CheckEq(ElementAt(30, 6), EBullet, 'a fast clever gun fires at the player');
  Fresh;
  c := PutStat(30, 5, ESpinningGun, $0E);
  Board.Stats[c].P1 := 9;
  for i := 1 to 50 do
    Act(c);
  CheckEq(Board.StatCount, 1, 'a gun of rate 0 never fires');
  Fresh;
  c := PutStat(10, 5, ESpinningGun, $0E);
  Board.Stats[c].P2 := 9;
  for i := 1 to 20 do
    Act(c);
  Check((ElementAt(10, 4) = EBullet) and (ElementAt(10, 6) = EBullet) and
        (ElementAt(9, 5) = EBullet) and (ElementAt(11, 5) = EBullet),
        'a stupid gun far from the player fires every way at random');
end;

procedure TestSlime;
var
  c, i: SmallInt;
begin
  Fresh;
  c := PutStat(10, 12, ESlime, $0A);
  Act(c);
  CheckEq(ElementAt(10, 11), ESlime, 'slime moves north first');
  CheckEq(ElementAt(10, 12), EBreakable, 'leaving a wall in its colour');
  CheckEq(Board.Tiles[10, 12].Color, $0A, 'of its colour');
  CheckEq(ElementAt(10, 13), ESlime, 'and buds south');
  CheckEq(ElementAt(9, 12), ESlime, 'west');
  CheckEq(ElementAt(11, 12), ESlime, 'and east');
  CheckEq(Board.StatCount, 4, 'each bud a stat of its own');

  Fresh;
  c := PutStat(10, 12, ESlime, $0A);
  Board.Stats[c].P2 := 3;
  for i := 1 to 3 do
    Act(c);
  CheckEq(ElementAt(10, 12), ESlime, 'a slime of delay 3 waits three ticks');
  Act(c);
  CheckEq(ElementAt(10, 12), EBreakable, 'and spreads on the fourth');
  CheckEq(Board.Stats[StatAt(11, 12)].P2, 3, 'its buds keep its delay');

  Fresh;
  PutTile(10, 11, ENormal, $0E);
  PutTile(10, 13, ENormal, $0E);
  PutTile(9, 12, ENormal, $0E);
  PutTile(11, 12, ENormal, $0E);
  c := PutStat(10, 12, ESlime, $0A);
  Act(c);
  CheckEq(ElementAt(10, 12), EBreakable, 'slime with nowhere to go hardens');
  CheckEq(Board.StatCount, 0, 'and its stat is gone');
end;

procedure TestPushers;
var
  c, d: SmallInt;
begin
  Fresh;
  c := PutStat(10, 12, EPusher, $0F);
  Board.Stats[c].StepX := 1;
  PutTile(11, 12, EBoulder, $07);
  PutTile(12, 12, EBoulder, $07);
  PutTile(13, 12, EBoulder, $07);
  Act(c);
  CheckEq(ElementAt(11, 12), EPusher, 'a pusher moves along behind its row');
  CheckEq(ElementAt(14, 12), EBoulder, 'pushing the whole row');
  PutTile(15, 12, ENormal, $0E);
  Act(StatAt(11, 12));
  CheckEq(ElementAt(11, 12), EPusher, 'against a wall nothing moves');

  Fresh;
  c := PutStat(11, 12, EPusher, $0F);
  Board.Stats[c].StepX := 1;
  d := PutStat(10, 12, EPusher, $0F);
  Board.Stats[d].StepX := 1;
  Act(c);
  CheckEq(ElementAt(12, 12), EPusher, 'the front pusher of a line moves');
  CheckEq(ElementAt(11, 12), EPusher, 'the one behind follows at once');
end;

{ A centipede on row 12: head at hx facing east, `len` segments behind it
  to the west; returns the head's index. }
function LayCentipede(hx, len: SmallInt): SmallInt;
var
  i, h, prev, s: SmallInt;
begin
  h := PutStat(hx, 12, EHead, $0E);
  Board.Stats[h].StepX := 1;
  prev := h;
  for i := 1 to len do
  begin
    s := PutStat(hx - i, 12, ESegment, $0E);
    Board.Stats[prev].Follower := s;
    Board.Stats[s].Leader := prev;
    prev := s;
  end;
  LayCentipede := h;
end;

procedure TestCentipedes;
var
  h, s: SmallInt;
begin
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 3);
  Act(h);
  CheckEq(ElementAt(11, 12), EHead, 'the head goes its way');
  CheckEq(ElementAt(10, 12), ESegment, 'each segment takes the cell before it');
  CheckEq(ElementAt(8, 12), ESegment, 'down to the last');
  CheckEq(ElementAt(7, 12), EEmpty, 'which leaves its cell');

  { boxed in ahead and to both sides: the chain turns round }
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 3);
  PutTile(11, 12, ENormal, $0E);
  PutTile(10, 11, ENormal, $0E);
  PutTile(10, 13, ENormal, $0E);
  Act(h);
  CheckEq(ElementAt(10, 12), ESegment, 'a stuck head becomes a segment');
  CheckEq(ElementAt(7, 12), EHead, 'and the tail the head');
  s := StatAt(7, 12);
  CheckEq(Board.Stats[s].Follower, StatAt(8, 12), 'leading the chain the other way');
  CheckEq(Board.Stats[StatAt(8, 12)].Leader, s, 'each segment led by the new head''s side');
  CheckEq(Board.Stats[StatAt(10, 12)].Follower, -1, 'the old head at the end');

  { cut in two: the rear part grows a head after two of its ticks }
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 4);
  StatHurt(StatAt(8, 12));
  s := StatAt(7, 12);
  CheckEq(Board.Stats[s].Leader, -1, 'the segment behind a cut has no leader');
  CheckEq(Board.Stats[StatAt(9, 12)].Follower, -1, 'the one before it no follower');
  Act(s);
  CheckEq(ElementAt(7, 12), ESegment, 'one tick later it is still a segment');
  Act(s);
  CheckEq(ElementAt(7, 12), EHead, 'after two it is a head');

  { a head with no follower picks up a leaderless segment behind it }
  Fresh;
  PlacePlayer(30, 20);
  h := PutStat(10, 12, EHead, $0E);
  Board.Stats[h].StepX := 1;
  s := PutStat(9, 12, ESegment, $0E);
  Board.Stats[s].Leader := -1;
  Act(h);
  CheckEq(Board.Stats[h].Follower, s, 'a lone head adopts the segment behind');
  CheckEq(ElementAt(10, 12), ESegment, 'which follows it');

  { links a world file may bring: past the last stat, in a ring, to the
    player; the chain ends there instead of running off or round forever }
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 2);
  Board.Stats[StatAt(8, 12)].Follower := 200;
  Act(h);
  CheckEq(ElementAt(11, 12), EHead, 'a link past the last stat ends the chain');
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 2);
  Board.Stats[StatAt(8, 12)].Follower := h;
  Act(h);
  CheckEq(ElementAt(11, 12), EHead, 'a chain that leads back to its head is walked once');
  Fresh;
  PlacePlayer(30, 20);
  h := LayCentipede(10, 2);
  Board.Stats[StatAt(8, 12)].Follower := 0;
  PutTile(11, 12, ENormal, $0E);
  PutTile(10, 11, ENormal, $0E);
  PutTile(10, 13, ENormal, $0E);
  Act(h);
  CheckEq(ElementAt(8, 12), EHead, 'turning round stops at a link to the player');
  CheckEq(Board.Stats[0].X, 30, 'which stays where it is');

  { the head dies on the player and its first segment leads on }
  Fresh;
  h := LayCentipede(29, 2);
  Act(h);
  CheckEq(World.Info.Health, 90, 'a head reaching the player hurts it');
  CheckEq(ElementAt(28, 12), EHead, 'its first segment becomes the head');
  CheckEq(Board.Stats[StatAt(28, 12)].Leader, -1, 'and leads nobody''s chain');
end;

{ The play loop when stats die in the middle of a tick. }
procedure TestCursor;
var
  lion, b1, b2: SmallInt;
begin
  { a bullet that dies striking a stat below it: the stat after it, which
    slides down two slots, still moves exactly once }
  Fresh;
  lion := PutStat(20, 5, ELion, $0C);
  Board.Stats[lion].Cycle := 0;
  b1 := Shot(21, 5, EBullet, -1, 0, 0);
  b2 := Shot(40, 8, EBullet, 1, 0, 0);
  RunTick;
  CheckEq(ElementAt(20, 5), EEmpty, 'the lion is shot');
  CheckEq(ElementAt(41, 8), EBullet, 'the next bullet moved once');
  CheckEq(Board.StatCount, 1, 'and is the only stat left');

  { a bullet leaving the board: the stat after it is not skipped }
  Fresh;
  b1 := Shot(BoardWidth, 5, EBullet, 1, 0, 0);
  b2 := Shot(40, 8, EBullet, 1, 0, 0);
  RunTick;
  CheckEq(ElementAt(41, 8), EBullet, 'a bullet after one that flew off still moves');

  { the player's stat is never removed, whoever asks }
  Fresh;
  StatRemove(0);
  CheckEq(ElementAt(30, 12), EPlayer, 'removing stat 0 leaves the player');

  { a crushed stat below the one acting: nobody runs twice }
  Fresh;
  lion := PutStat(13, 12, ELion, $0C);
  Board.Stats[lion].Cycle := 0;
  PutTile(14, 12, ENormal, $0E);
  b1 := PutStat(11, 12, EPusher, $0F);
  Board.Stats[b1].StepX := 1;
  Board.Stats[b1].Cycle := 1;
  PutTile(12, 12, EBoulder, $07);
  b2 := Shot(40, 8, EBullet, 1, 0, 0);
  RunTick;
  CheckEq(ElementAt(12, 12), EPusher, 'the pusher crushed the lion and moved');
  CheckEq(ElementAt(41, 8), EBullet, 'the bullet after it moved once, not twice');
  CheckEq(ElementAt(42, 8), EEmpty, 'and no further');
end;

{ --- a crowded board for a long run --- }

procedure Crowd;
const
  Kinds: array[0..9] of Byte = (ELion, ETiger, EBear, ERuffian, EShark,
    ESpinningGun, EPusher, ESlime, EHead, ELion);
var
  x, y, i, k, c, n: SmallInt;
begin
  Fresh;
  { the player in a box that nothing gets through }
  PlacePlayer(30, 12);
  for x := 29 to 31 do
  begin
    PutTile(x, 11, ESolid, $0F);
    PutTile(x, 13, ESolid, $0F);
  end;
  PutTile(29, 12, ESolid, $0F);
  PutTile(31, 12, ESolid, $0F);
  for x := 2 to 9 do
    for y := 15 to 24 do
      PutTile(x, y, EWater, $19);
  for i := 0 to 40 do
    PutTile(12 + i, 3, ERicochet, $0A);
  for i := 0 to 20 do
    PutTile(40 + i mod 10, 16 + i div 10, EBoulder, $07);
  for i := 0 to 30 do
    PutTile(12 + i, 20, EBreakable, $0A);
  n := 0;
  i := 0;
  while n < 250 do
  begin
    x := 2 + (i * 7) mod 58;
    y := 2 + (i * 3) mod 23;
    Inc(i);
    if ElementAt(x, y) <> EEmpty then
      Continue;
    k := Kinds[n mod 10];
    if (k = EShark) and (ElementAt(2 + n mod 8, 15 + (n div 8) mod 10) = EWater) then
    begin
      x := 2 + n mod 8;
      y := 15 + (n div 8) mod 10;
    end
    else if k = EShark then
      k := ELion;
    c := PutStat(x, y, k, $0E);
    Board.Stats[c].P1 := n mod 10;
    case k of
      ETiger, ESpinningGun: Board.Stats[c].P2 := (n mod 4) * 3 + $80 * (n mod 2);
      ERuffian: Board.Stats[c].P2 := n mod 5;
      ESlime: Board.Stats[c].P2 := 20;
      EPusher: Board.Stats[c].StepX := 1 - 2 * (n mod 2);
      EHead: Board.Stats[c].P2 := 5;
    end;
    Inc(n);
    { a head brings two segments along when there is room behind it }
    if (k = EHead) and (n <= 248) and (ElementAt(x - 1, y) = EEmpty) and (ElementAt(x - 2, y) = EEmpty) then
    begin
      Board.Stats[c].StepX := 1;
      k := PutStat(x - 1, y, ESegment, $0E);
      Board.Stats[c].Follower := k;
      Board.Stats[k].Leader := c;
      y := PutStat(x - 2, y, ESegment, $0E);
      Board.Stats[k].Follower := y;
      Board.Stats[y].Leader := k;
      Inc(n, 2);
    end;
  end;
end;

{ Every stat on its own cell in the playfield, every cell of a stat's
  element carrying one, and every centipede link answered. }
procedure CheckConsistent(const when: String);
var
  i, x, y, f, l, bad: SmallInt;
  s: PStat;
  e: Byte;
begin
  bad := 0;
  Check((Board.StatCount >= 0) and (Board.StatCount <= ConfigMaxStats), when + ': stat count in range');
  s := @Board.Stats[0];
  CheckEq(ElementAt(s^.X, s^.Y), EPlayer, when + ': the player is where its stat says');
  for i := 1 to Board.StatCount do
  begin
    s := @Board.Stats[i];
    if (s^.X < 1) or (s^.X > BoardWidth) or (s^.Y < 1) or (s^.Y > BoardHeight) or
       (StatAt(s^.X, s^.Y) <> i) or (ElementOf(ElementAt(s^.X, s^.Y))^.Cycle < 0) then
    begin
      Inc(bad);
      Continue;
    end;
    e := ElementAt(s^.X, s^.Y);
    if e in [EHead, ESegment] then
    begin
      f := s^.Follower;
      if (f > 0) and ((f > Board.StatCount) or (ElementAt(Board.Stats[f].X, Board.Stats[f].Y) <> ESegment) or
                      (Board.Stats[f].Leader <> i)) then
        Inc(bad);
      l := s^.Leader;
      if (e = ESegment) and (l > 0) and ((l > Board.StatCount) or (Board.Stats[l].Follower <> i)) then
        Inc(bad);
    end;
  end;
  CheckEq(bad, 0, when + ': every stat on its own cell, every link answered');
  bad := 0;
  for x := 1 to BoardWidth do
    for y := 1 to BoardHeight do
      if (ElementAt(x, y) in [EBullet, EStar, ELion, ETiger, EBear, ERuffian, EShark,
                              ESlime, ESpinningGun, EPusher, EHead, ESegment]) and
         (StatAt(x, y) < 1) then
        Inc(bad);
  CheckEq(bad, 0, when + ': every creature and projectile has its stat');
end;

procedure TestCrowd;
var
  i: SmallInt;
  lowest, highest: SmallInt;
begin
  Crowd;
  CheckEq(Board.StatCount, 250, 'the crowded board starts with 250 creatures');
  CheckConsistent('at the start');
  lowest := Board.StatCount;
  highest := lowest;
  for i := 1 to 100 do
  begin
    RunTicks(100);
    if Board.StatCount < lowest then lowest := Board.StatCount;
    if Board.StatCount > highest then highest := Board.StatCount;
  end;
  TestNote('after 10000 ticks: ' + IntStr(Board.StatCount) + ' stats (between ' +
           IntStr(lowest) + ' and ' + IntStr(highest) + ')');
  CheckEq(World.Info.Health, 100, 'the boxed player was never reached');
  CheckConsistent('after 10000 ticks');
end;

begin
  TestShootOverStat;
  TestBulletStrikes;
  TestRicochets;
  TestShotSend;
  TestStars;
  TestWalkers;
  TestShooters;
  TestSlime;
  TestPushers;
  TestCentipedes;
  TestCursor;
  TestCrowd;
  TestDone;
end.
