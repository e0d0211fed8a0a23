{ The element table and its overrides: id rules, the draw behaviours seen
  on the simulated screen, property keys with their value rules, the
  behaviour identifiers, and the stat operations' colour rules. }
program ElementsTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, Records, Elements, Drawing, Overrides,
  Stats, Settings, WorldCfg;

function Tile(e, c: Byte): TTile;
begin
  Tile.Element := e;
  Tile.Color := c;
end;

procedure TestIdRules;
begin
  EngineTestInit;
  CheckStr(ElementOf(EWhiteText)^.Name, 'WHITETEXT', 'last element name');
  Check(ElementOf(60) = ElementOf(ECustomText), 'ids of 54 and more use CUSTOMTEXT');
  CheckEq(ElementColorOf(60), $08, 'id 60 takes the CUSTOMTEXT colour');
  CheckEq(ElementColorOf(200), 72, 'id 200 shows in colour 200 - 128');
  CheckEq(ElementColorOf(EBlueText), $1F, 'text element colour');
  Board.Tiles[5, 5] := Tile(200, Ord('Q'));
  BoardDrawTile(5, 5);
  CheckStr(ScreenText(4, 4, 1), 'Q', 'a text cell shows its colour byte');
  CheckEq(ScreenAttr(4, 4), $48, 'in colour 0x48');
  CheckEq(ElementOf(EBoulder)^.TouchHandler.Id, BehaviourPush, 'boulders push');
  CheckEq(ElementOf(ELion)^.TickHandler.Id, ELion, 'an element owns its tick behaviour');
  CheckEq(ElementOf(ESolid)^.TouchHandler.Id, BehaviourNone, 'solid has no touch');
end;

var
  TickedStat: SmallInt;

procedure FakeLionTick(statIndex: SmallInt);
begin
  TickedStat := statIndex;
end;

procedure TestDispatch;
var
  dx, dy: SmallInt;
begin
  EngineTestInit;
  ElementBindTick(ELion, @FakeLionTick);
  StatAdd(10, 10, ELion, $0C, 2, DefaultTemplate);
  TickedStat := -1;
  ElementTick(1);
  CheckEq(TickedStat, 1, 'the tick behaviour bound to the lion runs');
  dx := 1; dy := 0;
  ElementTouch(10, 10, 0, dx, dy);
  CheckEq(dx, 1, 'an unbound touch does nothing');
  Board.Tiles[11, 10] := Tile(EBomb, 0);
  ElementOf(EBomb)^.DrawHandler.Id := 9999;
  CheckEq(ElementDraw(11, 10), Ord('?'), 'an unknown draw behaviour answers "?"');
  ElementBindTick(ELion, nil);
end;

{ The play loop calls tick behaviours through a per-element cache: it must
  follow every change of the table's tick handlers, as a saved game that
  brings its own table makes them. }
procedure TestTickCache;
begin
  EngineTestInit;
  ElementBindTick(ELion, @FakeLionTick);
  StatAdd(10, 10, EBear, $06, 3, DefaultTemplate);
  TickedStat := -1;
  ElementTick(1);
  CheckEq(TickedStat, -1, 'the bear has a behaviour of its own, unbound here');
  SaveBlock^.Elements[EBear].TickHandler.Id := ELion;  { as a saved game's table could have it }
  ElementTableSanitize;
  ElementTick(1);
  CheckEq(TickedStat, 1, 'after a table was read, the bear runs the behaviour it names');
  Check(ElementTickCache[EBear] = @FakeLionTick, 'and the play loop''s cache says the same');
  SaveBlock^.Elements[EBear].TickHandler.Id := 9999;
  ElementTableSanitize;
  Check(ElementTickCache[EBear] = nil, 'an unknown behaviour is the empty one');
  ElementTableReset;
  Check(ElementTickCache[ELion] = @FakeLionTick, 'a reset finds the bound behaviours again');
  ElementBindTick(ELion, nil);
  Check(ElementTickCache[ELion] = nil, 'and unbinding empties the cache');
end;

type
  TDrawCase = record
    Element: Byte;
    Color: Byte;
    Tick: SmallInt;
    P1: Byte;
    StepX, StepY: SmallInt;
    Expected: Byte;
  end;

procedure TestDraws;
const
  Cases: array[0..17] of TDrawCase = (
    (Element: EKey; Color: $0B; Tick: 0; P1: 0; StepX: 0; StepY: 0; Expected: 12),
    (Element: EDoor; Color: $3F; Tick: 0; P1: 0; StepX: 0; StepY: 0; Expected: 10),
    (Element: EBomb; Color: 0; Tick: 0; P1: 5; StepX: 0; StepY: 0; Expected: 53),
    (Element: EBomb; Color: 0; Tick: 0; P1: 1; StepX: 0; StepY: 0; Expected: 11),
    (Element: EDuplicator; Color: 0; Tick: 0; P1: 4; StepX: 0; StepY: 0; Expected: 111),
    (Element: EDuplicator; Color: 0; Tick: 0; P1: 9; StepX: 0; StepY: 0; Expected: 250),
    (Element: EStar; Color: 0; Tick: 2; P1: 0; StepX: 0; StepY: 0; Expected: 196),
    (Element: EClockwise; Color: 0; Tick: 7; P1: 0; StepX: 0; StepY: 0; Expected: 196),
    (Element: ECounter; Color: 0; Tick: 7; P1: 0; StepX: 0; StepY: 0; Expected: 179),
    (Element: ETransporter; Color: 0; Tick: 0; P1: 0; StepX: 0; StepY: -1; Expected: Ord('^')),
    (Element: ETransporter; Color: 0; Tick: 2; P1: 0; StepX: 0; StepY: 1; Expected: Ord('_')),
    (Element: ETransporter; Color: 0; Tick: 6; P1: 0; StepX: 1; StepY: 0; Expected: 179),
    (Element: ETransporter; Color: 0; Tick: 0; P1: 0; StepX: 0; StepY: 9; Expected: Ord('v')),
    (Element: ESpinningGun; Color: 0; Tick: 5; P1: 0; StepX: 0; StepY: 0; Expected: 25),
    (Element: EPusher; Color: 0; Tick: 0; P1: 0; StepX: -1; StepY: 0; Expected: 17),
    (Element: EPusher; Color: 0; Tick: 0; P1: 0; StepX: 0; StepY: -1; Expected: 30),
    (Element: EObject; Color: 0; Tick: 0; P1: 65; StepX: 0; StepY: 0; Expected: 65),
    (Element: ELine; Color: 0; Tick: 0; P1: 0; StepX: 0; StepY: 0; Expected: 249));
var
  i: SmallInt;
  t: TStat;
begin
  for i := 0 to High(Cases) do
  begin
    EngineTestInit;
    t := DefaultTemplate;
    t.Cycle := 0;
    t.P1 := Cases[i].P1;
    t.StepX := Cases[i].StepX;
    t.StepY := Cases[i].StepY;
    StatAdd(20, 10, Cases[i].Element, Cases[i].Color, 2, t);
    CurrentTick := Cases[i].Tick;
    CheckEq(ElementDraw(20, 10), Cases[i].Expected,
      'draw of ' + ElementOf(Cases[i].Element)^.Name + ' case ' + IntStr(i));
  end;
  EngineTestInit;
  DistinctKeys := True;
  Board.Tiles[5, 5] := Tile(EKey, $0C);
  CheckEq(ElementDraw(5, 5), 143, 'distinct key shapes: 139 + colour');
  Board.Tiles[5, 5] := Tile(EDoor, $2F);
  CheckEq(ElementDraw(5, 5), 134, 'distinct door shapes: 132 + colour');
  DistinctKeys := False;
  { a line walled in by lines on all four sides }
  Board.Tiles[10, 10] := Tile(ELine, 15);
  Board.Tiles[10, 9] := Tile(ELine, 15);
  Board.Tiles[10, 11] := Tile(ELine, 15);
  Board.Tiles[9, 10] := Tile(ELine, 15);
  Board.Tiles[11, 10] := Tile(ELine, 15);
  CheckEq(ElementDraw(10, 10), 206, 'a line surrounded by lines');
  Board.Tiles[1, 1] := Tile(ELine, 15);
  CheckEq(ElementDraw(1, 1), 188, 'border edges count as lines');
  { a star that stays on screen cycles its colour through 9..15 }
  Board.Tiles[20, 20] := Tile(EStar, 14);
  BoardDrawTile(20, 20);
  BoardDrawTile(20, 20);
  CheckEq(Board.Tiles[20, 20].Color, 9, 'star colour above 15 becomes 9');
  CheckEq(ScreenAttr(19, 19), 9, 'drawn in its new colour');
  { the player with an energizer }
  World.Info.PlayerChar := 0; World.Info.PlayerColor := 0;
  World.Info.EnergizerTicks := 5;
  CurrentTick := 3;
  CheckEq(ElementDraw(30, 12), 1, 'energized player on an odd tick shows ALTCHAR');
  CheckEq(Board.Tiles[30, 12].Color, $0F + 16 * 4, 'energized player colour cycles');
  CheckEq(World.Info.PlayerChar, 2, 'player look taken from the element');
end;

procedure TestDarkness;
begin
  EngineTestInit;
  Board.Info.IsDark := 1;
  Board.Tiles[38, 12] := Tile(ESolid, 14);
  Board.Tiles[31, 12] := Tile(ESolid, 14);
  Board.Tiles[33, 12] := Tile(ETorch, 6);
  World.Info.TorchTicks := 10;
  BoardDrawAll;
  CheckStr(ScreenText(30, 11, 1), #219, 'a wall near the torch-lit player shows');
  CheckStr(ScreenText(37, 11, 1), #176, 'a wall outside the light is dark');
  CheckStr(ScreenText(32, 11, 1), #157, 'a SEEDARK element always shows');
  World.Info.TorchTicks := 0;
  BoardDrawTile(31, 12);
  CheckStr(ScreenText(30, 11, 1), #176, 'without torch light everything but SEEDARK is dark');
end;

type
  TPropCase = record
    Element: Byte;
    Line: String;
    Key: String;
    Expected: SmallInt;
  end;

procedure TestProperties;
const
  Cases: array[0..13] of TPropCase = (
    (Element: EGem; Line: 'GEM.SCOREVALUE=25'; Key: 'SCOREVALUE'; Expected: 25),
    (Element: EGem; Line: 'GEM.P2=0'; Key: 'P2'; Expected: 0),
    (Element: EWater; Line: 'WATER.WALKABLE=1'; Key: 'WALKABLE'; Expected: 1),
    (Element: EFake; Line: 'FAKE.WALKABLE=0'; Key: 'WALKABLE'; Expected: 0),
    (Element: EFake; Line: 'FAKE.WALKABLE=YES'; Key: 'WALKABLE'; Expected: 0),
    (Element: EWater; Line: 'water.walkable = true'; Key: 'WALKABLE'; Expected: 1),
    (Element: EBlinkWall; Line: 'BLINKWALL.CYCLE=2'; Key: 'CYCLE'; Expected: 2),
    (Element: EBlinkEW; Line: 'BLINKWALL.CYCLE=2'; Key: 'CYCLE'; Expected: -1),
    (Element: ELion; Line: 'LION.FG=YELLOW'; Key: 'COLOR'; Expected: $0E),
    (Element: ELion; Line: 'LION.BG=1'; Key: 'COLOR'; Expected: $1C),
    (Element: EAmmo; Line: 'AMMO.P1=300'; Key: 'P1'; Expected: 44),
    (Element: EAmmo; Line: 'AMMO.CHAR=65'; Key: 'CHAR'; Expected: 65),
    (Element: EAmmo; Line: 'AMMO.NOSUCH=5'; Key: 'NOSUCH'; Expected: NoValue),
    (Element: EAmmo; Line: 'AMMO.P1='; Key: 'P1'; Expected: 5));
var
  i: SmallInt;
begin
  for i := 0 to High(Cases) do
  begin
    EngineTestInit;
    ConfigApplyLine(Cases[i].Line);
    CheckEq(ElementPropertyGet(Cases[i].Element, Cases[i].Key), Cases[i].Expected,
      'property line "' + Cases[i].Line + '"');
  end;
  EngineTestInit;
  ConfigApplyLine('BOULDER.PUSHABLE=FALSE');
  CheckEq(ElementOf(EBoulder)^.TouchHandler.Id, BehaviourNone, 'unpushable boulder has no touch');
  ConfigApplyLine('LION.PUSHABLE=TRUE');
  CheckEq(ElementOf(ELion)^.TouchHandler.Id, BehaviourPush, 'pushable lion gets the push touch');
  ConfigApplyLine('OBJECT.CHAR=2');
  Check(not ElementOf(EObject)^.HasDraw, 'CHAR on a blank drawn element disables its draw');
  ConfigApplyLine('PLAYER.CHAR=3');
  Check(ElementOf(EPlayer)^.HasDraw, 'CHAR on the player keeps its draw');
  Board.Tiles[10, 10] := Tile(EObject, 15);
  BoardDrawTile(10, 10);
  CheckStr(ScreenText(9, 9, 1), #2, 'every object then shows the fixed character');
end;

type
  TMoveCase = record
    Mover: TTile;
    Target: TTile;
    Blinking: SmallInt;
    Expected: Byte;
  end;

procedure TestStatMove;
const
  Cases: array[0..5] of TMoveCase = (
    (Mover: (Element: ELion; Color: $0C); Target: (Element: EEmpty; Color: $70); Blinking: 1; Expected: $0C),
    (Mover: (Element: ELion; Color: $0C); Target: (Element: EFake; Color: $4E); Blinking: 1; Expected: $4C),
    (Mover: (Element: ELion; Color: $0C); Target: (Element: EFake; Color: $CE); Blinking: 1; Expected: $CC),
    (Mover: (Element: ELion; Color: $0C); Target: (Element: EFake; Color: $CE); Blinking: 0; Expected: $4C),
    (Mover: (Element: ELion; Color: $0C); Target: (Element: EGreenText; Color: 65); Blinking: 1; Expected: $2C),
    (Mover: (Element: EBear; Color: $16); Target: (Element: EFake; Color: $4E); Blinking: 1; Expected: $46));
var
  i: SmallInt;
begin
  for i := 0 to High(Cases) do
  begin
    EngineTestInit;
    ConfigSetValue(CfgBlinking, Cases[i].Blinking);
    StatAdd(10, 10, Cases[i].Mover.Element, Cases[i].Mover.Color, 2, DefaultTemplate);
    Board.Tiles[11, 10] := Cases[i].Target;
    StatMove(1, 11, 10);
    CheckEq(Board.Tiles[11, 10].Color, Cases[i].Expected, 'StatMove colour case ' + IntStr(i));
    CheckEq(Board.Tiles[10, 10].Element, EEmpty, 'the old cell gets the old under tile');
    CheckEq(Board.Stats[1].Under.Element, Cases[i].Target.Element, 'the target becomes under');
  end;
  EngineTestInit;
  ElementOf(ELion)^.Color := $1C;        { a default colour with a background }
  StatAdd(10, 10, ELion, $3C, 2, DefaultTemplate);
  Board.Tiles[11, 10] := Tile(EFake, $4E);
  StatMove(1, 11, 10);
  CheckEq(Board.Tiles[11, 10].Color, $3C, 'an element with a default background keeps its colour');
  StatMove(1, 0, 10);
  CheckEq(Board.Stats[1].X, 11, 'a stat never moves onto the border');
  StatMove(0, 0, 12);
  CheckEq(Board.Stats[0].X, 0, 'the player may move onto the border');
end;

type
  TPlaceCase = record
    Old: TTile;
    New: TTile;
    Expected: TTile;
  end;

procedure TestTilePlace;
const
  Cases: array[0..8] of TPlaceCase = (
    (Old: (Element: EEmpty; Color: $00); New: (Element: ESolid; Color: $1E); Expected: (Element: ESolid; Color: $1E)),
    (Old: (Element: ENormal; Color: $30); New: (Element: ESolid; Color: $04); Expected: (Element: ESolid; Color: $34)),
    (Old: (Element: ENormal; Color: $0E); New: (Element: ESolid; Color: $00); Expected: (Element: ESolid; Color: $0E)),
    (Old: (Element: EEmpty; Color: $00); New: (Element: ESolid; Color: $00); Expected: (Element: ESolid; Color: $0F)),
    (Old: (Element: EEmpty; Color: $00); New: (Element: EForest; Color: $00); Expected: (Element: EForest; Color: $20)),
    (Old: (Element: ENormal; Color: $50); New: (Element: EDoor; Color: $0E); Expected: (Element: EDoor; Color: $6E)),
    (Old: (Element: ENormal; Color: $D0); New: (Element: EDoor; Color: $00); Expected: (Element: EDoor; Color: $5F)),
    (Old: (Element: ESolid; Color: $14); New: (Element: ESolid; Color: $02); Expected: (Element: ESolid; Color: $12)),
    (Old: (Element: EBlueText; Color: 65); New: (Element: ERedText; Color: 0); Expected: (Element: ERedText; Color: 65)));
var
  i: SmallInt;
begin
  for i := 0 to High(Cases) do
  begin
    EngineTestInit;
    Board.Tiles[10, 10] := Cases[i].Old;
    TilePlace(10, 10, Cases[i].New);
    CheckEq(Board.Tiles[10, 10].Element, Cases[i].Expected.Element, 'TilePlace element case ' + IntStr(i));
    CheckEq(Board.Tiles[10, 10].Color, Cases[i].Expected.Color, 'TilePlace colour case ' + IntStr(i));
  end;
  EngineTestInit;
  TilePlace(30, 12, Tile(ESolid, 15));
  CheckEq(Board.Tiles[30, 12].Element, EPlayer, 'TilePlace never replaces the player');
  TilePlace(10, 10, Tile(ELion, $0C));
  CheckEq(Board.StatCount, 1, 'placing a cycling element creates its stat');
  CheckEq(Board.Stats[1].Cycle, 2, 'with the element cycle');
end;

procedure TestStatOps;
var
  t: TStat;
  i: SmallInt;
begin
  EngineTestInit;
  CheckEq(Board.Tiles[1, 1].Element, ENormal, 'fresh board ring');
  CheckEq(Board.Tiles[1, 1].Color, $0E, 'yellow ring');
  CheckEq(Board.Tiles[0, 5].Element, EEdge, 'border is edge');
  CheckEq(Board.Tiles[30, 12].Element, EPlayer, 'player at (30, 12)');
  t := DefaultTemplate;
  StatAdd(10, 10, EBomb, 0, 6, t);
  CheckEq(Board.Stats[1].P1, ElementOf(EBomb)^.P1, 'template cycle 255 takes element parameters');
  t.Cycle := 3;
  t.P1 := 7;
  StatAdd(11, 10, EBomb, 0, 6, t);
  CheckEq(Board.Stats[2].P1, 7, 'otherwise the template parameters stay');
  for i := 3 to 5 do
    StatAdd(12 + i, 10, ESegment, 0, 2, DefaultTemplate);
  Board.Stats[4].Leader := 3;
  Board.Stats[4].Follower := 5;
  CurrentStatTicked := 4;
  StatRemove(3);
  CheckEq(CurrentStatTicked, 3, 'removing below the cursor moves it back');
  CheckEq(Board.Stats[3].Leader, -1, 'a link to the removed stat becomes -1');
  CheckEq(Board.Stats[3].Follower, 4, 'links above it are renumbered');
  CheckEq(Board.StatCount, 4, 'stat count');
  ConfigSetValue(CfgMaxStats, 5);
  StatAdd(40, 10, ESegment, 0, 2, DefaultTemplate);
  StatAdd(41, 10, ESegment, 0, 2, DefaultTemplate);
  CheckEq(Board.StatCount, 5, 'StatAdd stops at OTHER.MAXSTATS');
  ConfigSetValue(CfgMaxStats, 1000);
  while Board.StatCount < 255 do
    StatAdd(5, 5, ESegment, 0, 2, DefaultTemplate);
  StatAdd(5, 5, ESegment, 0, 2, DefaultTemplate);
  CheckEq(Board.StatCount, 255, 'a MAXSTATS above 255 never overfills the table');
end;

procedure TestHurt;
begin
  EngineTestInit;
  StatAdd(10, 10, ELion, $0C, 2, DefaultTemplate);
  TileHurt(10, 10);
  CheckEq(Board.StatCount, 0, 'hurting a creature removes its stat');
  Board.Tiles[11, 10] := Tile(EWater, 0);
  TileHurt(11, 10);
  CheckEq(Board.Tiles[11, 10].Element, EWater, 'a CANPUT cell survives damage');
  Board.Tiles[12, 10] := Tile(ENormal, 0);
  TileHurt(12, 10);
  CheckEq(Board.Tiles[12, 10].Element, EEmpty, 'other cells are cleared');
  World.Info.Health := 100;
  StatHurt(0);
  CheckEq(World.Info.Health, 90, 'the player loses OTHER.OUCHDAMAGE');
  World.Info.EnergizerTicks := 10;
  World.Info.Score := 0;
  StatAdd(31, 12, ELion, $0C, 2, DefaultTemplate);
  TileStrike(1, 30, 12);
  CheckEq(World.Info.Score, 1, 'an energized player struck earns the attacker''s score');
  CheckEq(Board.StatCount, 0, 'the attacker is gone');
  TilePut(30, 12, Tile(ESolid, 1));
  CheckEq(Board.Tiles[30, 12].Element, EPlayer, 'TilePut ignores the player cell');
end;

begin
  TestIdRules;
  TestDispatch;
  TestTickCache;
  TestDraws;
  TestDarkness;
  TestProperties;
  TestStatMove;
  TestTilePlace;
  TestStatOps;
  TestHurt;
  TestDone;
end.
