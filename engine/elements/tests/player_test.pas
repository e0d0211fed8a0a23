{ The player's tick: shooting within the board's limit, torches on dark
  boards, the time limit, death with and without a grace period, the
  pause key, a player held still by script, clones and the monitor. }
program PlayerTest;

{$mode fpc}

uses Platform, TestKit, EngineTest, GameTest, Records, Elements, Stats,
  Boards, Player, Settings, Overrides, Sound, Input, GameState, Drawing;

procedure NoInput;
begin
  InputDeltaX := 0;
  InputDeltaY := 0;
  InputShiftPressed := False;
  InputKeyPressed := 0;
end;

procedure PlayerStep(dx, dy: SmallInt; shift: Boolean; key: Byte);
begin
  InputDeltaX := dx;
  InputDeltaY := dy;
  InputShiftPressed := shift;
  InputKeyPressed := key;
  ElementTick(0);
end;

function BulletCount: SmallInt;
var
  i, n: SmallInt;
begin
  n := 0;
  for i := 1 to Board.StatCount do
    if ElementAt(Board.Stats[i].X, Board.Stats[i].Y) = EBullet then
      Inc(n);
  BulletCount := n;
end;

procedure TestShooting;
begin
  GameTestInit;
  EmptyPlayfield;
  World.Info.Ammo := 10;
  Board.Info.MaxShots := 2;
  PlayerStep(1, 0, True, 0);
  PlayerStep(0, -1, True, 0);
  CheckEq(BulletCount, 2, 'two shots fly');
  CheckEq(World.Info.Ammo, 8, 'costing one ammo each');
  CheckEq(ElementAt(30, 11), EBullet, 'the shot goes the way the modifier points');
  PlayerStep(-1, 0, True, 0);
  CheckEq(BulletCount, 2, 'a third shot with MaxShots 2 does nothing');
  CheckEq(World.Info.Ammo, 8, 'and costs nothing');
  CheckEq(Board.Stats[0].X, 30, 'and the player does not move either');

  Board.Info.MaxShots := 0;
  PlayerStep(-1, 0, True, 0);
  CheckStr(Board.Info.Message, 'Can''t shoot in this place!', 'a board may forbid shooting');
  Board.Info.MaxShots := 255;
  World.Info.Ammo := 0;
  Board.Info.Message := '';
  PlayerStep(-1, 0, True, 0);
  CheckStr(Board.Info.Message, 'You don''t have any ammo!', 'no ammo: a hint');
  World.Info.Ammo := 3;
  PlayerStep(0, 1, False, 0);
  CheckEq(Board.Stats[0].Y, 13, 'a plain move walks');
  PlayerStep(0, 0, False, KeySpace);
  CheckEq(ElementAt(30, 14), EBullet, 'the blank key fires where the last move went');
end;

procedure TestTorches;
begin
  GameTestInit;
  EmptyPlayfield;
  World.Info.Torches := 3;
  Board.Info.IsDark := 2;
  PlayerStep(0, 0, False, Ord('t'));
  CheckEq(World.Info.Torches, 1, 'a torch on a board twice as dark costs two');
  CheckEq(World.Info.TorchTicks, 199, 'it burns 200 ticks (one gone this tick)');
  Check(CellLit(32, 12), 'the player''s surroundings are lit');
  Check(not CellLit(40, 12), 'but not the far side');
  PutTile(23, 12, EGem, $09);
  PutTile(38, 12, EGem, $09);
  BoardDrawAll;
  CheckEq(Ord(ScreenText(22, 11, 1)[1]), 4, 'a gem 7 columns away is in the light');
  CheckEq(Ord(ScreenText(37, 11, 1)[1]), 176, 'one 8 columns away is dark');
  PlayerStep(1, 0, False, 0);
  CheckEq(Ord(ScreenText(22, 11, 1)[1]), 176, 'a step east leaves the first in the dark');
  CheckEq(Ord(ScreenText(37, 11, 1)[1]), 4, 'and lights the second');
  PlayerStep(0, 0, False, Ord('t'));
  CheckEq(World.Info.Torches, 1, 'a burning torch is not lit again');
  World.Info.TorchTicks := 1;
  PlayerStep(0, 0, False, 0);
  CheckEq(World.Info.TorchTicks, 0, 'the torch goes out');
  Board.Info.IsDark := 0;
  PlayerStep(0, 0, False, Ord('T'));
  CheckStr(Board.Info.Message, 'Don''t need torch - room is not dark!', 'a lit board needs no torch');
end;

procedure TestTimeLimit;
var
  i: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  Board.Info.TimeLimitSec := 12;
  Board.Info.TickCounter := 1;
  for i := 1 to 20 do
    PlayerStep(0, 0, False, 0);
  CheckEq(World.Info.BoardTimeSec, 2, 'every tenth tick is a second');
  CheckStr(Board.Info.Message, 'Running out of time!', 'ten seconds before the end a warning');
  for i := 1 to 110 do
    PlayerStep(0, 0, False, 0);
  CheckEq(World.Info.Health, 90, 'when time runs out the player is hurt');
  Check(World.Info.BoardTimeSec < 3, 'and the clock starts again');
end;

procedure TestDeath;
var
  i: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  World.Info.Health := 0;
  PlayerStep(0, 1, False, 0);
  CheckEq(Board.Stats[0].Y, 12, 'with no grace period a dead player cannot move');
  CheckStr(Board.Info.Message, ' Game over  -  Press ESCAPE', 'game over is shown at once');
  Check(SoundQueueLocked, 'and the game-over sound is the last one');
  CheckEq(TickDuration, 0, 'the rest runs at full speed');

  GameTestInit;
  EmptyPlayfield;
  ConfigSetValue(CfgGracePeriod, 3);
  World.Info.Health := 0;
  for i := 1 to 3 do
    PlayerStep(0, 1, False, 0);
  Check(Board.Stats[0].Y > 12, 'with a grace period of 3 the player keeps moving');
  CheckStr(Board.Info.Message, '', 'for three ticks before game over');
  Check(not SoundQueueLocked, 'the sounds go on meanwhile');
  i := Board.Stats[0].Y;
  PlayerStep(0, 1, False, 0);
  CheckStr(Board.Info.Message, ' Game over  -  Press ESCAPE', 'then game over');
  CheckEq(Board.Stats[0].Y, i, 'and the player stops');
  PlayerStep(0, 0, False, KeyEscape);
  Check(PlayExitRequested, 'Escape then ends the game without a question');
end;

procedure TestKeys;
begin
  GameTestInit;
  EmptyPlayfield;
  PlayerStep(0, 0, False, Ord('p'));
  Check(Paused, 'the pause key pauses');
  Paused := False;
  SoundOn := True;
  PlayerStep(0, 0, False, Ord('b'));
  Check(not SoundOn, 'the sound key silences');
  MessageSet(MsgKeysPauseBind, '');
  PlayerStep(0, 0, False, Ord('p'));
  Check(not Paused, 'a world without a pause binding cannot pause');

  Board.Stats[0].P2 := 1;
  PlayerStep(1, 0, False, Ord('b'));
  CheckEq(Board.Stats[0].X, 30, 'a player held by script does not move');
  Check(SoundOn, 'but the sound key still works');
  Board.Stats[0].P2 := 0;

  NeuromotorAssist := True;
  Board.Info.TickCounter := 5;
  CurrentStatTicked := 0;
  PlayerStep(0, 0, False, 0);
  CheckEq(Board.Info.TickCounter, 5, 'with neuromotor assist time waits for the player');
  CheckEq(CurrentStatTicked, Board.StatCount + 1, 'and nothing else acts');
  PlayerStep(0, 0, False, Ord('P'));
  CheckEq(Board.Info.TickCounter, 6, 'P passes a turn');
end;

procedure TestCloneAndMonitor;
var
  c: SmallInt;
begin
  GameTestInit;
  EmptyPlayfield;
  c := PutStat(10, 5, EPlayer, $1F);
  InputDeltaX := 1;
  InputDeltaY := 0;
  InputShiftPressed := False;
  InputKeyPressed := 0;
  ElementTick(c);
  CheckEq(Board.Stats[c].X, 11, 'a clone walks with the player''s input');
  CheckEq(Board.Stats[0].X, 30, 'on its own');

  GameTestInit;
  EmptyPlayfield;
  GameStateElement := EMonitor;
  PutTile(30, 12, EMonitor, $07);
  Board.Info.TickCounter := 420;
  PlayExitRequested := False;
  NoInput;
  ElementTick(0);
  CheckEq(Board.Info.TickCounter, 1, 'the monitor keeps the board''s clock, wrapping after 420');
  Check(not PlayExitRequested, 'and waits');
  InputKeyPressed := Ord('w');
  ElementTick(0);
  Check(PlayExitRequested, 'a menu key hands over to the menu');
end;

begin
  TestShooting;
  TestTorches;
  TestTimeLimit;
  TestDeath;
  TestKeys;
  TestCloneAndMonitor;
  TestDone;
end.
