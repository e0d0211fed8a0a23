{ Bullets and stars in flight, and the shooting that tigers and spinning
  guns do. }
unit Projectiles;

{$mode fpc}

interface

{ An enemy shot from (x, y) at the player when the player is within two
  rows or columns: vertically first, else horizontally.  True when a shot
  was made or something was hit. }
function ShootAtPlayer(element: Byte; x, y: SmallInt): Boolean;
procedure ProjectilesBind;

implementation

uses Records, Elements, Stats, Drawing, Settings, Overrides, Cues, Movement, Hooks, RandomSource;

function ShootAtPlayer(element: Byte; x, y: SmallInt): Boolean;
var
  px, py: SmallInt;
  shot: Boolean;
begin
  px := Board.Stats[0].X;
  py := Board.Stats[0].Y;
  shot := False;
  if Abs(x - px) <= 2 then
    shot := ProjectileShoot(element, x, y, 0, StepSign(py - y), 1);
  if not shot and (Abs(y - py) <= 2) then
    shot := ProjectileShoot(element, x, y, StepSign(px - x), 0, 1);
  ShootAtPlayer := shot;
end;

{ The life a projectile loses each tick; false (and the projectile gone)
  when it has none left. }
function ProjectileAges(statIndex: SmallInt; element: Byte): Boolean;
var
  s: PStat;
  loss: Byte;
begin
  s := @Board.Stats[statIndex];
  loss := ElementOf(element)^.P1;
  ProjectileAges := s^.P2 >= loss;
  if s^.P2 < loss then
    StatRemove(statIndex)
  else
    s^.P2 := s^.P2 - loss;
end;

procedure BulletTick(statIndex: SmallInt);
var
  s: PStat;
  tx, ty, target: SmallInt;
  t: Byte;
  e: PElementDef;
  bounced: Boolean;
begin
  if not ProjectileAges(statIndex, EBullet) then
    Exit;
  s := @Board.Stats[statIndex];
  s^.StepX := StepSign(s^.StepX);
  s^.StepY := StepSign(s^.StepY);
  bounced := False;
  repeat
    tx := s^.X + s^.StepX;
    ty := s^.Y + s^.StepY;
    if not InPlayfield(tx, ty) then
    begin
      StatRemove(statIndex);
      Exit;
    end;
    t := Board.Tiles[tx, ty].Element;
    e := ElementOf(t);
    if e^.Walkable or (t = EWater) then
    begin
      StatMove(statIndex, tx, ty);
      Exit;
    end;
    if (t = ERicochet) and not bounced then
    begin
      s^.StepX := -s^.StepX;
      s^.StepY := -s^.StepY;
      CuePlay(1, MsgRicochetSnd);
      bounced := True;
      Continue;
    end;
    if (t = EBreakable) or (e^.CanShoot and ((t = EPlayer) or (s^.P1 = 0))) then
    begin
      if e^.ScoreValue <> 0 then
      begin
        World.Info.Score := World.Info.Score + e^.ScoreValue;
        CallHook(OnSidebarUpdate);
      end;
      TileStrike(statIndex, tx, ty);
      Exit;
    end;
    if bounced then
      Break;
    { a ricochet beside the path turns the bullet aside }
    bounced := True;
    if ElementNear(s^.X + s^.StepY, s^.Y + s^.StepX) = ERicochet then
    begin
      tx := s^.StepX;
      s^.StepX := -s^.StepY;
      s^.StepY := -tx;
    end
    else if ElementNear(s^.X - s^.StepY, s^.Y - s^.StepX) = ERicochet then
    begin
      tx := s^.StepX;
      s^.StepX := s^.StepY;
      s^.StepY := tx;
    end
    else
      Break;
    CuePlay(1, MsgRicochetSnd);
  until False;
  if ((t = EObject) or (t = EScroll)) and
     ((s^.P1 = 0) or (s^.P1 = ConfigValue(CfgFriendlyFire))) then
  begin
    target := StatAt(tx, ty);
    if target > 0 then
    begin
      tx := s^.X;
      ty := s^.Y;
      CallScriptSend(-target, 'SHOT', False);
      { the script may have removed stats below this one, or the bullet }
      statIndex := StatAt(tx, ty);
      if Board.Tiles[tx, ty].Element <> EBullet then
        statIndex := -1;
    end;
  end;
  if statIndex > 0 then
    StatRemove(statIndex);
end;

procedure StarTick(statIndex: SmallInt);
var
  s: PStat;
  x, y, dx, dy, tx, ty: SmallInt;
  t: Byte;
begin
  if not ProjectileAges(statIndex, EStar) then
    Exit;
  s := @Board.Stats[statIndex];
  x := s^.X;
  y := s^.Y;
  if s^.P2 mod 2 = 0 then
  begin
    DirSeekPlayer(x, y, dx, dy);
    s^.StepX := dx;
    s^.StepY := dy;
    tx := x + dx;
    ty := y + dy;
    t := Board.Tiles[tx, ty].Element;
    if (t = EPlayer) or (t = EBreakable) then
    begin
      TileStrike(statIndex, tx, ty);
      Exit;
    end;
    if not CellWalkable(tx, ty) then
      TilePush(tx, ty, dx, dy);
    { a crushed stat below this one moves the star down a slot }
    statIndex := StatAt(x, y);
    if statIndex < 0 then
      Exit;
    if CellWalkable(tx, ty) or (Board.Tiles[tx, ty].Element = EWater) then
    begin
      StatMove(statIndex, tx, ty);
      x := tx;
      y := ty;
    end;
  end;
  BoardDrawTile(x, y);
end;

procedure SpinningGunTick(statIndex: SmallInt);
var
  s: PStat;
  projectile: Byte;
  dx, dy: SmallInt;
begin
  s := @Board.Stats[statIndex];
  BoardDrawTile(s^.X, s^.Y);
  if s^.P2 >= 128 then
    projectile := EStar
  else
    projectile := EBullet;
  if RandomBelow(9) >= s^.P2 and $7F then
    Exit;
  if s^.P1 < RandomBelow(9) then
  begin
    DirRandom(dx, dy);
    ProjectileShoot(projectile, s^.X, s^.Y, dx, dy, 1);
  end
  else
    ShootAtPlayer(projectile, s^.X, s^.Y);
end;

procedure ProjectilesBind;
begin
  ElementBindTick(EBullet, @BulletTick);
  ElementBindTick(EStar, @StarTick);
  ElementBindTick(ESpinningGun, @SpinningGunTick);
end;

end.
