{ The movement rules every behaviour shares: shifting and pushing cells,
  launching projectiles, choosing a direction, and the ways off a board
  (its edges, passages and transporters); also the touch behaviours of the
  pushable walls, the edge, passages, transporters and creatures. }
unit Movement;

{$mode fpc}

interface

function InPlayfield(x, y: SmallInt): Boolean;
{ False outside the board's array (the playfield and its border ring). }
function CellWalkable(x, y: SmallInt): Boolean;
{ The element at (x, y), or EDGE for any cell off the board and its border,
  for rules that look around a stat whose fields came from a world file. }
function ElementNear(x, y: SmallInt): Byte;
{ -1, 0 or +1. }
function StepSign(v: SmallInt): SmallInt;

procedure TileShift(fx, fy, tx, ty: SmallInt);
procedure TilePush(x, y, dx, dy: SmallInt);
{ source 0: the player's side, 1: an enemy's. }
function ProjectileShoot(element: Byte; x, y, dx, dy, source: SmallInt): Boolean;

procedure DirRandom(var dx, dy: SmallInt);
procedure DirSeekPlayer(x, y: SmallInt; var dx, dy: SmallInt);
procedure DirToward(x, y, tx, ty: SmallInt; var dx, dy: SmallInt);
procedure DirPathTo(x, y, tx, ty: SmallInt; var dx, dy: SmallInt);

procedure PassageTravel(x, y: SmallInt);
procedure TransporterMove(x, y, dx, dy: SmallInt);

procedure MovementBind;

implementation

uses Records, Elements, Stats, Drawing, Boards, Input, IniFile, Cues,
  Overrides, GameState, Transitions, Hooks, RandomSource;

function InPlayfield(x, y: SmallInt): Boolean;
begin
  InPlayfield := (x >= 1) and (x <= BoardWidth) and (y >= 1) and (y <= BoardHeight);
end;

function CellWalkable(x, y: SmallInt): Boolean;
begin
  CellWalkable := ElementOf(ElementNear(x, y))^.Walkable;
end;

function ElementNear(x, y: SmallInt): Byte;
begin
  if (x < 0) or (x > BoardWidth + 1) or (y < 0) or (y > BoardHeight + 1) then
    ElementNear := EEdge
  else
    ElementNear := Board.Tiles[x, y].Element;
end;

function StepSign(v: SmallInt): SmallInt;
begin
  if v > 0 then
    StepSign := 1
  else if v < 0 then
    StepSign := -1
  else
    StepSign := 0;
end;

procedure TileShift(fx, fy, tx, ty: SmallInt);
var
  i: SmallInt;
begin
  if not InPlayfield(tx, ty) then
    Exit;
  i := StatAt(fx, fy);
  if i >= 0 then
    StatMove(i, tx, ty)
  else
  begin
    Board.Tiles[tx, ty] := Board.Tiles[fx, fy];
    BoardDrawTile(tx, ty);
    Board.Tiles[fx, fy].Element := EEmpty;
    BoardDrawTile(fx, fy);
  end;
end;

procedure TilePush(x, y, dx, dy: SmallInt);
var
  tx, ty: SmallInt;
  e: Byte;
  target: PElementDef;
begin
  tx := x + dx;
  ty := y + dy;
  if not InPlayfield(tx, ty) or ((dx = 0) and (dy = 0)) then
    Exit;
  e := Board.Tiles[x, y].Element;
  if not (((e = ESliderNS) and (dx = 0)) or ((e = ESliderEW) and (dy = 0))) and
     not ElementOf(e)^.Pushable then
    Exit;
  if Board.Tiles[tx, ty].Element = ETransporter then
    TransporterMove(x, y, dx, dy)
  else if Board.Tiles[tx, ty].Element <> EEmpty then
    TilePush(tx, ty, dx, dy);
  target := ElementOf(Board.Tiles[tx, ty].Element);
  if not target^.Walkable and (Board.Tiles[tx, ty].Element <> EPlayer) and target^.CanShoot then
    TileHurt(tx, ty);
  if CellWalkable(tx, ty) then
    TileShift(x, y, tx, ty);
end;

procedure PushTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  TilePush(x, y, stepX, stepY);
  CuePlay(2, MsgPushSnd);
end;

function ProjectileShoot(element: Byte; x, y, dx, dy, source: SmallInt): Boolean;
var
  tx, ty, i: SmallInt;
  t: Byte;
  tile: TTile;
  s: PStat;
begin
  ProjectileShoot := False;
  tx := x + dx;
  ty := y + dy;
  if not InPlayfield(tx, ty) then
    Exit;
  t := Board.Tiles[tx, ty].Element;
  if ElementOf(t)^.CanPut then
  begin
    tile.Element := element;
    tile.Color := ElementColorOf(element);
    TilePlace(tx, ty, tile);
    { Placing may first remove a stat that stood on the cell, so the stat
      count alone does not tell whether a projectile was made: the new one
      is the last stat, standing on the cell. }
    i := Board.StatCount;
    if (i > 0) and (Board.Stats[i].X = tx) and (Board.Stats[i].Y = ty) and
       (Board.Tiles[tx, ty].Element = element) then
    begin
      s := @Board.Stats[i];
      s^.P1 := source;
      s^.StepX := dx;
      s^.StepY := dy;
      s^.P2 := ElementOf(element)^.P2;
    end;
    ProjectileShoot := True;
  end
  else if (t = EBreakable) or ((t >= ECustomText) and ElementOf(t)^.CanShoot) then
  begin
    TileHurt(tx, ty);
    ProjectileShoot := True;
  end
  else if ElementOf(t)^.CanShoot and (World.Info.EnergizerTicks = 0) and
          (((source = 0) and (t <> EPlayer)) or ((source = 1) and (t = EPlayer))) then
  begin
    TileHurt(tx, ty);
    ProjectileShoot := True;
  end;
end;

procedure DirRandom(var dx, dy: SmallInt);
begin
  dx := RandomBelow(3) - 1;
  if dx = 0 then
    dy := RandomBelow(2) * 2 - 1
  else
    dy := 0;
end;

procedure DirToward(x, y, tx, ty: SmallInt; var dx, dy: SmallInt);
begin
  dx := 0;
  dy := 0;
  if (RandomBelow(2) = 0) or (y = ty) then
    dx := StepSign(tx - x);
  if dx = 0 then
    dy := StepSign(ty - y);
end;

procedure DirSeekPlayer(x, y: SmallInt; var dx, dy: SmallInt);
begin
  DirToward(x, y, Board.Stats[0].X, Board.Stats[0].Y, dx, dy);
  if World.Info.EnergizerTicks > 0 then
  begin
    dx := -dx;
    dy := -dy;
  end;
end;

{ --- the short path search --- }

const
  PathReach = 7;
  PathUnseen = 99;
  PathBlocked = 98;

var
  PathGrid: array[-PathReach..PathReach, -PathReach..PathReach] of ShortInt;
  PathX, PathY, PathTargetX, PathTargetY: SmallInt;

procedure PathFlood(i, j: SmallInt);

  procedure Visit(ni, nj: SmallInt);
  begin
    if (Abs(ni) > PathReach) or (Abs(nj) > PathReach) then
      Exit;
    if PathGrid[ni, nj] <> PathUnseen then
      Exit;
    PathFlood(ni, nj);
    if PathGrid[ni, nj] < PathGrid[i, j] then
      PathGrid[i, j] := PathGrid[ni, nj];
  end;

var
  cx, cy: SmallInt;
  centre: Boolean;
begin
  PathGrid[i, j] := PathBlocked;
  cx := PathX + i;
  cy := PathY + j;
  if not InPlayfield(cx, cy) then
    Exit;
  centre := (i = 0) and (j = 0);
  if not centre and not CellWalkable(cx, cy) then
    Exit;
  if not centre then
    PathGrid[i, j] := Abs(cx - PathTargetX) + Abs(cy - PathTargetY);
  if (i * i + j * j > 48) or (PathGrid[0, 0] <= 0) then
    Exit;
  if i <= 0 then Visit(i - 1, j);
  if i >= 0 then Visit(i + 1, j);
  if j <= 0 then Visit(i, j - 1);
  if j >= 0 then Visit(i, j + 1);
end;

procedure DirPathTo(x, y, tx, ty: SmallInt; var dx, dy: SmallInt);
var
  best, spread, r: SmallInt;
begin
  if RandomBelow(9) = 0 then
  begin
    DirRandom(dx, dy);
    Exit;
  end;
  FillChar(PathGrid, SizeOf(PathGrid), PathUnseen);
  PathX := x;
  PathY := y;
  PathTargetX := tx;
  PathTargetY := ty;
  PathFlood(0, 0);
  best := PathGrid[0, 0];
  dx := 0;
  dy := 0;
  if PathGrid[-1, 0] <= best then begin dx := -1; best := PathGrid[-1, 0]; end;
  if PathGrid[0, -1] <= best then begin dy := -1; best := PathGrid[0, -1]; end;
  if PathGrid[1, 0] <= best then begin dx := 1; best := PathGrid[1, 0]; end;
  if PathGrid[0, 1] <= best then dy := 1;
  if (dx <> 0) and (dy <> 0) then
  begin
    spread := Abs(y - Board.Stats[0].Y) + Abs(x - Board.Stats[0].X);
    r := 0;
    if spread > 0 then
      r := RandomBelow(spread);
    if Abs(x - Board.Stats[0].X) < r then
      dx := 0
    else
      dy := 0;
  end;
end;

{ --- the ways off a board --- }

procedure AnnounceEntry;
begin
  if IniPresent then
    CallScriptSend(0, 'ALL:ENTER', False);
end;

procedure EdgeCross(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  nx, ny, side, oldBoard, sx, sy: SmallInt;
begin
  nx := Board.Stats[0].X;
  ny := Board.Stats[0].Y;
  if stepY = -1 then
  begin
    side := 0;
    ny := BoardHeight;
  end
  else if stepY = 1 then
  begin
    side := 1;
    ny := 1;
  end
  else if stepX = -1 then
  begin
    side := 2;
    nx := BoardWidth;
  end
  else
  begin
    side := 3;
    nx := 1;
  end;
  if Board.Info.Neighbors[side] = 0 then
    Exit;
  oldBoard := World.Info.CurrentBoard;
  BoardChange(Board.Info.Neighbors[side]);
  { an edge tile where the player would arrive (a damaged board, or a
    player on the border ring) is no way in: touching it would cross again
    and again without end }
  if (Board.Tiles[nx, ny].Element <> EPlayer) and (Board.Tiles[nx, ny].Element <> EEdge) then
  begin
    sx := InputDeltaX;
    sy := InputDeltaY;
    ElementTouch(nx, ny, sourceStat, sx, sy);
  end;
  if CellWalkable(nx, ny) or (Board.Tiles[nx, ny].Element = EPlayer) then
  begin
    if Board.Tiles[nx, ny].Element <> EPlayer then
      StatMove(0, nx, ny);
    TransitionBoardChange;
    BoardEnter;
    stepX := 0;
    stepY := 0;
    AnnounceEntry;
  end
  else
    BoardChange(oldBoard);
end;

procedure PassageTravel(x, y: SmallInt);
var
  color: Byte;
  i, px, py, fx, fy: SmallInt;
  p: PStat;
begin
  color := Board.Tiles[x, y].Color;
  i := StatAt(x, y);
  if i < 0 then
    Exit;
  BoardChange(Board.Stats[i].P3);
  fx := 0;
  fy := 0;
  for px := 1 to BoardWidth do
    for py := 1 to BoardHeight do
      if (Board.Tiles[px, py].Element = EPassage) and (Board.Tiles[px, py].Color = color) then
      begin
        fx := px;
        fy := py;
      end;
  p := @Board.Stats[0];
  if Board.Tiles[p^.X, p^.Y].Element = EPlayer then
    Board.Tiles[p^.X, p^.Y] := p^.Under;
  if fx > 0 then
  begin
    StatSetPosition(0, fx, fy);
  end;
  Paused := True;
  CuePlay(4, MsgPassageSnd);
  TransitionBoardChange;
  BoardEnter;
end;

procedure PassageTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  PassageTravel(x, y);
  stepX := 0;
  stepY := 0;
  AnnounceEntry;
end;

procedure TransporterMove(x, y, dx, dy: SmallInt);
var
  t, cx, cy, s, destX, destY: SmallInt;
  landing, found: Boolean;
begin
  t := StatAt(x + dx, y + dy);
  if t < 0 then
    Exit;
  if (Board.Stats[t].StepX <> dx) or (Board.Stats[t].StepY <> dy) then
    Exit;
  cx := x + dx;
  cy := y + dy;
  landing := True;
  found := False;
  destX := 0;
  destY := 0;
  repeat
    cx := cx + dx;
    cy := cy + dy;
    if (cx < 0) or (cx > BoardWidth + 1) or (cy < 0) or (cy > BoardHeight + 1) or
       (Board.Tiles[cx, cy].Element = EEdge) then
      Break;
    if landing then
    begin
      landing := False;
      if not CellWalkable(cx, cy) then
        TilePush(cx, cy, dx, dy);
      if CellWalkable(cx, cy) then
      begin
        found := True;
        destX := cx;
        destY := cy;
        Break;
      end;
    end;
    if Board.Tiles[cx, cy].Element = ETransporter then
    begin
      s := StatAt(cx, cy);
      if (s >= 0) and (Board.Stats[s].StepX = -dx) and (Board.Stats[s].StepY = -dy) then
        landing := True;
    end;
  until False;
  if found then
  begin
    TileShift(x, y, destX, destY);
    CuePlay(3, MsgTransporterSnd);
  end;
end;

procedure TransporterTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  TransporterMove(x - stepX, y - stepY, stepX, stepY);
  stepX := 0;
  stepY := 0;
end;

procedure TransporterTick(statIndex: SmallInt);
begin
  BoardDrawTile(Board.Stats[statIndex].X, Board.Stats[statIndex].Y);
end;

procedure CreatureTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  TileStrike(sourceStat, x, y);
end;

procedure MovementBind;
begin
  ElementBindTouch(BehaviourPush, @PushTouch);
  ElementBindTouch(EEdge, @EdgeCross);
  ElementBindTouch(EPassage, @PassageTouch);
  ElementBindTouch(ETransporter, @TransporterTouch);
  ElementBindTick(ETransporter, @TransporterTick);
  ElementBindTouch(EBear, @CreatureTouch);
  ElementBindTouch(ERuffian, @CreatureTouch);
  ElementBindTouch(ELion, @CreatureTouch);
  ElementBindTouch(ETiger, @CreatureTouch);
  ElementBindTouch(EHead, @CreatureTouch);
  ElementBindTouch(ESegment, @CreatureTouch);
  ElementBindTouch(EStar, @CreatureTouch);
  ElementBindTouch(EBullet, @CreatureTouch);
end;

end.
