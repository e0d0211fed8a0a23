{ The board's walking creatures (lions, tigers, bears, ruffians, sharks),
  spreading slime and pushers. }
unit Creatures;

{$mode fpc}

interface

procedure CreaturesBind;

implementation

uses Records, Elements, Stats, Drawing, Overrides, Cues, Movement, Projectiles, RandomSource;

{ Seeks the player unless a draw of random n beats the intelligence. }
procedure DirSeekOrWander(statIndex, n: SmallInt; var dx, dy: SmallInt);
var
  s: PStat;
begin
  s := @Board.Stats[statIndex];
  if s^.P1 < RandomBelow(n) then
    DirRandom(dx, dy)
  else
    DirSeekPlayer(s^.X, s^.Y, dx, dy);
end;

{ Walks into (tx, ty) when it can be walked on; attacks the player there. }
procedure StepInto(statIndex, tx, ty: SmallInt);
begin
  if CellWalkable(tx, ty) then
    StatMove(statIndex, tx, ty)
  else if Board.Tiles[tx, ty].Element = EPlayer then
    TileStrike(statIndex, tx, ty);
end;

procedure LionTick(statIndex: SmallInt);
var
  dx, dy: SmallInt;
begin
  DirSeekOrWander(statIndex, 10, dx, dy);
  StepInto(statIndex, Board.Stats[statIndex].X + dx, Board.Stats[statIndex].Y + dy);
end;

procedure TigerTick(statIndex: SmallInt);
var
  s: PStat;
  x, y: SmallInt;
  projectile: Byte;
begin
  s := @Board.Stats[statIndex];
  x := s^.X;
  y := s^.Y;
  if s^.P2 and $7F >= RandomBelow(10) * 3 then
  begin
    if s^.P2 >= 128 then
      projectile := EStar
    else
      projectile := EBullet;
    ShootAtPlayer(projectile, x, y);
    { a shot may remove a stat below the tiger, moving it down a slot }
    statIndex := StatAt(x, y);
    if statIndex < 1 then
      Exit;
  end;
  LionTick(statIndex);
end;

procedure BearTick(statIndex: SmallInt);
var
  s: PStat;
  reach, dx, dy, tx, ty: SmallInt;
begin
  s := @Board.Stats[statIndex];
  reach := 8 - s^.P1;
  dx := 0;
  dy := 0;
  if (s^.X <> Board.Stats[0].X) and (Abs(s^.Y - Board.Stats[0].Y) <= reach) then
    dx := StepSign(Board.Stats[0].X - s^.X)
  else if Abs(s^.X - Board.Stats[0].X) <= reach then
    dy := StepSign(Board.Stats[0].Y - s^.Y);
  tx := s^.X + dx;
  ty := s^.Y + dy;
  if CellWalkable(tx, ty) then
    StatMove(statIndex, tx, ty)
  else if Board.Tiles[tx, ty].Element in [EPlayer, EBreakable] then
    TileStrike(statIndex, tx, ty);
end;

procedure RuffianTick(statIndex: SmallInt);
var
  s: PStat;
  dx, dy, tx, ty: SmallInt;
begin
  s := @Board.Stats[statIndex];
  if (s^.StepX = 0) and (s^.StepY = 0) then
  begin
    if RandomBelow(17) >= s^.P2 + 8 then
    begin
      DirSeekOrWander(statIndex, 9, dx, dy);
      s^.StepX := dx;
      s^.StepY := dy;
    end;
    Exit;
  end;
  s^.StepX := StepSign(s^.StepX);
  s^.StepY := StepSign(s^.StepY);
  if ((s^.Y = Board.Stats[0].Y) or (s^.X = Board.Stats[0].X)) and (RandomBelow(9) <= s^.P1) then
  begin
    DirSeekPlayer(s^.X, s^.Y, dx, dy);
    s^.StepX := dx;
    s^.StepY := dy;
  end;
  tx := s^.X + s^.StepX;
  ty := s^.Y + s^.StepY;
  if Board.Tiles[tx, ty].Element = EPlayer then
    TileStrike(statIndex, tx, ty)
  else if CellWalkable(tx, ty) then
  begin
    StatMove(statIndex, tx, ty);
    if RandomBelow(17) >= s^.P2 + 8 then
    begin
      s^.StepX := 0;
      s^.StepY := 0;
    end;
  end
  else
  begin
    s^.StepX := 0;
    s^.StepY := 0;
  end;
end;

procedure SharkTick(statIndex: SmallInt);
var
  dx, dy, tx, ty: SmallInt;
begin
  DirSeekOrWander(statIndex, 10, dx, dy);
  tx := Board.Stats[statIndex].X + dx;
  ty := Board.Stats[statIndex].Y + dy;
  if Board.Tiles[tx, ty].Element = EWater then
    StatMove(statIndex, tx, ty)
  else if Board.Tiles[tx, ty].Element = EPlayer then
    TileStrike(statIndex, tx, ty);
end;

{ --- slime --- }

procedure LeaveBreakable(x, y: SmallInt; color: Byte);
begin
  Board.Tiles[x, y].Element := EBreakable;
  Board.Tiles[x, y].Color := color;
  BoardDrawTile(x, y);
end;

procedure SlimeTick(statIndex: SmallInt);
const
  Dx: array[0..3] of SmallInt = (0, 0, -1, 1);
  Dy: array[0..3] of SmallInt = (-1, 1, 0, 0);
var
  s: PStat;
  x, y, d, nx, ny, before: SmallInt;
  color, delay: Byte;
  moved: Boolean;
begin
  s := @Board.Stats[statIndex];
  if s^.P1 < s^.P2 then
  begin
    s^.P1 := s^.P1 + 1;
    Exit;
  end;
  s^.P1 := 0;
  x := s^.X;
  y := s^.Y;
  color := Board.Tiles[x, y].Color;
  delay := s^.P2;
  moved := False;
  for d := 0 to 3 do
  begin
    nx := x + Dx[d];
    ny := y + Dy[d];
    if not CellWalkable(nx, ny) then
      Continue;
    if not moved then
    begin
      StatMove(statIndex, nx, ny);
      LeaveBreakable(x, y, color);
      moved := True;
    end
    else
    begin
      before := Board.StatCount;
      StatAdd(nx, ny, ESlime, color, ElementOf(ESlime)^.Cycle, DefaultTemplate);
      if Board.StatCount > before then
        Board.Stats[Board.StatCount].P2 := delay;
    end;
  end;
  if not moved then
  begin
    StatRemove(statIndex);
    LeaveBreakable(x, y, color);
  end;
end;

procedure SlimeTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  color: Byte;
begin
  color := Board.Tiles[x, y].Color;
  StatHurt(StatAt(x, y));
  LeaveBreakable(x, y, color);
end;

{ --- pushers --- }

procedure PusherTick(statIndex: SmallInt);
var
  s: PStat;
  sx, sy, dx, dy, behind: SmallInt;
begin
  s := @Board.Stats[statIndex];
  sx := s^.X;
  sy := s^.Y;
  dx := StepSign(s^.StepX);
  dy := StepSign(s^.StepY);
  if not CellWalkable(sx + dx, sy + dy) then
    TilePush(sx + dx, sy + dy, dx, dy);
  { crushing may have removed stats below this one }
  statIndex := StatAt(sx, sy);
  if (statIndex < 1) or not CellWalkable(sx + dx, sy + dy) then
    Exit;
  s := @Board.Stats[statIndex];
  StatMove(statIndex, sx + dx, sy + dy);
  CuePlay(2, MsgPushSnd);
  { the pusher behind, facing the same way, follows at once }
  if ElementNear(sx - dx, sy - dy) <> EPusher then
    Exit;
  behind := StatAt(sx - dx, sy - dy);
  if (behind > 0) and (Board.Stats[behind].StepX = s^.StepX) and
     (Board.Stats[behind].StepY = s^.StepY) then
    PusherTick(behind);
end;

procedure CreaturesBind;
begin
  ElementBindTick(ELion, @LionTick);
  ElementBindTick(ETiger, @TigerTick);
  ElementBindTick(EBear, @BearTick);
  ElementBindTick(ERuffian, @RuffianTick);
  ElementBindTick(EShark, @SharkTick);
  ElementBindTick(ESlime, @SlimeTick);
  ElementBindTouch(ESlime, @SlimeTouch);
  ElementBindTick(EPusher, @PusherTick);
end;

end.
