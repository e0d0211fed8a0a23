{ Items and terrain: the things the player collects or bumps into (ammo,
  torches, gems, keys, doors, energizers, forest, invisible and fake walls,
  water, scrolls, bombs) and the board's machinery (bombs, duplicators,
  conveyors, blink walls). }
unit Items;

{$mode fpc}

interface

{ A bomb's blast around (bx, by): phase 1 destroys, phase 2 clears the
  rubble it left. }
procedure BombBlast(bx, by, phase: SmallInt);
{ Copies the cell (sx, sy) to (tx, ty) as a duplicator does, pushing what
  stands at the target in direction (dx, dy); true when it copied. }
function DuplicateCell(sx, sy, tx, ty, dx, dy: SmallInt): Boolean;
procedure ItemsBind;

implementation

uses Records, Elements, Stats, Drawing, Settings, Overrides, Sound, Music,
  IniFile, Cues, Movement, Input, MsgLine, Hooks, RandomSource;

const
  ColorNames: array[0..7] of String[6] = ('Black', 'Blue', 'Green', 'Cyan',
    'Red', 'Purple', 'Yellow', 'White');

procedure SidebarRefresh;
begin
  CallHook(OnSidebarUpdate);
end;

{ The cell becomes the element's leftover (P3, EMPTY by default). }
procedure PickupLeave(x, y: SmallInt; element: Byte);
begin
  Board.Tiles[x, y].Element := ElementOf(element)^.P3;
  BoardDrawTile(x, y);
end;

{ When the leftover cannot be walked on, the player steps in regardless;
  otherwise the player's own move does it. }
procedure PickupEnter(x, y: SmallInt);
begin
  if not ElementOf(Board.Tiles[x, y].Element)^.Walkable then
    StatMove(0, x, y);
end;

procedure AmmoTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  World.Info.Ammo := World.Info.Ammo + ElementOf(EAmmo)^.P1;
  PickupLeave(x, y, EAmmo);
  SidebarRefresh;
  CuePlay(2, MsgAmmoSndTouch);
  HintShow(HintAmmo, 200);
  PickupEnter(x, y);
end;

procedure TorchTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  World.Info.Torches := World.Info.Torches + ElementOf(ETorch)^.P1;
  PickupLeave(x, y, ETorch);
  SidebarRefresh;
  HintShow(HintTorch, 200);
  CuePlay(3, MsgTorchSndTouch);
  PickupEnter(x, y);
end;

procedure GemTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  e: PElementDef;
begin
  e := ElementOf(EGem);
  World.Info.Gems := World.Info.Gems + e^.P1;
  World.Info.Health := World.Info.Health + e^.P2;
  World.Info.Score := World.Info.Score + e^.ScoreValue;
  PickupLeave(x, y, EGem);
  SidebarRefresh;
  CuePlay(2, MsgGemSndTouch);
  HintShow(HintGem, 200);
  PickupEnter(x, y);
end;

procedure ForestTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  PickupLeave(x, y, EForest);
  CuePlay(3, MsgForestSndTouch);
  HintShow(HintForest, 200);
  PickupEnter(x, y);
end;

procedure EnergizerTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  song: String;
  id: SmallInt;
  part: String;
begin
  song := '';
  for id := MsgEnergizerSndSong1 to MsgEnergizerSndSong4 do
  begin
    part := MusicParse(MessageText(id));
    song := Copy(song + part, 1, 255);
  end;
  SoundQueueAdd(9, song);
  PickupLeave(x, y, EEnergizer);
  World.Info.EnergizerTicks := ElementOf(EEnergizer)^.P1;
  SidebarRefresh;
  HintShow(HintEnergizer, 200);
  CallScriptSend(0, 'ALL:ENERGIZE', False);
  PickupEnter(x, y);
end;

procedure KeyTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  k: SmallInt;
begin
  k := Board.Tiles[x, y].Color and 7;
  if k = 0 then
    Exit;                          { no key slot for black keys }
  if World.Info.Keys[k] >= ElementOf(EKey)^.P1 then
  begin
    MessageShow(200, MessageText(MsgKeyMsgFail1) + ColorNames[k] + MessageText(MsgKeyMsgFail2));
    CuePlay(2, MsgKeySndFail);
    Exit;
  end;
  Inc(World.Info.Keys[k]);
  PickupLeave(x, y, EKey);
  SidebarRefresh;
  MessageShow(200, MessageText(MsgKeyMsgTouch1) + ColorNames[k] + MessageText(MsgKeyMsgTouch2));
  CuePlay(2, MsgKeySndTouch);
  PickupEnter(x, y);
end;

procedure DoorTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  k: SmallInt;
begin
  k := (Board.Tiles[x, y].Color shr 4) and 7;
  if k = 0 then
    Exit;                          { no key opens a black door }
  if World.Info.Keys[k] <= 0 then
  begin
    MessageShow(200, MessageText(MsgDoorMsgFail1) + ColorNames[k] + MessageText(MsgDoorMsgFail2));
    CuePlay(3, MsgDoorSndFail);
    Exit;
  end;
  PickupLeave(x, y, EDoor);
  Dec(World.Info.Keys[k]);
  SidebarRefresh;
  MessageShow(200, MessageText(MsgDoorMsgTouch1) + ColorNames[k] + MessageText(MsgDoorMsgTouch2));
  CuePlay(3, MsgDoorSndTouch);
  PickupEnter(x, y);
end;

procedure InvisibleTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  Board.Tiles[x, y].Element := ElementOf(EInvisible)^.P1;
  BoardDrawTile(x, y);
  CuePlay(3, MsgInvisibleSndTouch);
  CueShow(100, MsgInvisibleMsgTouch);
end;

procedure FakeTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  HintShow(HintFake, 150);
end;

procedure WaterTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
begin
  CuePlay(3, MsgWaterSndTouch);
  CueShow(100, MsgWaterMsgTouch);
end;

{ --- scrolls --- }

procedure CycleColor(x, y: SmallInt);
var
  c: Byte;
begin
  c := Board.Tiles[x, y].Color + 1;
  if c > 15 then
    c := 9;
  Board.Tiles[x, y].Color := c;
  BoardDrawTile(x, y);
end;

procedure ScrollTick(statIndex: SmallInt);
begin
  CycleColor(Board.Stats[statIndex].X, Board.Stats[statIndex].Y);
end;

procedure ScrollTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if i < 1 then
    Exit;
  CuePlay(2, MsgScrollSnd);
  Board.Stats[i].DataPos := 0;
  if Assigned(OnScriptRun) then
    i := OnScriptRun(i, MessageText(MsgDefaultScrollName));
  if i >= 1 then
    StatRemove(i);
end;

{ --- bombs --- }

{$Q-}{$R-}
{ The blast shape is computed in 16-bit arithmetic that wraps, as worlds
  with large settings expect. }
function InBlast(i, j, bx, by: SmallInt): Boolean;
var
  dx, dy, v: SmallInt;
begin
  dx := i - bx;
  dy := j - by;
  v := SmallInt(dy * dy * ConfigValue(CfgBombRatioY) + dx * dx * ConfigValue(CfgBombRatioX));
  InBlast := v < ConfigValue(CfgBombSize);
end;
{$Q+}{$R+}

procedure BombBlast(bx, by, phase: SmallInt);
var
  i, j, s: SmallInt;
  e: Byte;
begin
  for i := 1 to BoardWidth do
    for j := 1 to BoardHeight do
      if InBlast(i, j, bx, by) then
      begin
        if phase = 1 then
        begin
          if Board.Tiles[i, j].Element = EObject then
          begin
            s := StatAt(i, j);
            if s > 0 then
              CallScriptSend(-s, 'BOMBED', False);
          end;
          e := Board.Tiles[i, j].Element;
          if ElementOf(e)^.CanShoot or (e = EStar) then
            TileHurt(i, j);
          e := Board.Tiles[i, j].Element;
          if (e = EEmpty) or (e = EBreakable) then
          begin
            Board.Tiles[i, j].Element := EBreakable;
            Board.Tiles[i, j].Color := 9 + RandomBelow(7);
          end;
        end
        else if Board.Tiles[i, j].Element = EBreakable then
          Board.Tiles[i, j].Element := EEmpty;
        BoardDrawTile(i, j);
      end;
end;

procedure BombTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if i < 0 then
    Exit;
  if Board.Stats[i].P1 <> 0 then
    TilePush(x, y, stepX, stepY)
  else
  begin
    Board.Stats[i].P1 := 9;
    BoardDrawTile(x, y);
    CueShow(200, MsgBombMsgTouch);
    CuePlay(4, MsgBombSndTouch);
  end;
end;

procedure BombTick(statIndex: SmallInt);
var
  s: PStat;
  x, y: SmallInt;
begin
  s := @Board.Stats[statIndex];
  if s^.P1 = 0 then
    Exit;
  Dec(s^.P1);
  x := s^.X;
  y := s^.Y;
  BoardDrawTile(x, y);
  if s^.P1 = 1 then
  begin
    CuePlay(1, MsgBombSndExplode);
    BombBlast(x, y, 1);
  end
  else if s^.P1 <> 0 then
  begin
    if Odd(s^.P1) then
      CuePlay(1, MsgBombSndTick)
    else
      CuePlay(1, MsgBombSndTock);
  end
  else
  begin
    StatRemove(statIndex);
    BombBlast(x, y, 2);
  end;
end;

{ --- duplicators --- }

function DuplicateCell(sx, sy, tx, ty, dx, dy: SmallInt): Boolean;
var
  src, stepX, stepY: SmallInt;
  t: Byte;
begin
  DuplicateCell := False;
  if not InPlayfield(tx, ty) then
    Exit;
  if Board.Tiles[tx, ty].Element = EPlayer then
  begin
    stepX := InputDeltaX;
    stepY := InputDeltaY;
    ElementTouch(sx, sy, 0, stepX, stepY);
    BoardDrawTile(sx, sy);
    Exit;
  end;
  if Board.Tiles[tx, ty].Element <> EEmpty then
    TilePush(tx, ty, dx, dy);
  t := Board.Tiles[tx, ty].Element;
  if (t <> EEmpty) and not (IniPresent and ElementOf(t)^.CanPut) then
    Exit;
  src := StatAt(sx, sy);
  if src > 0 then
    StatAdd(tx, ty, Board.Tiles[sx, sy].Element, Board.Tiles[sx, sy].Color,
      Board.Stats[src].Cycle, Board.Stats[src])
  else if src = 0 then
    Exit
  else
  begin
    Board.Tiles[tx, ty] := Board.Tiles[sx, sy];
    BoardDrawTile(tx, ty);
  end;
  DuplicateCell := True;
end;

function DuplicatorCopy(statIndex: SmallInt): Boolean;
var
  s: PStat;
  dx, dy: SmallInt;
begin
  DuplicatorCopy := False;
  s := @Board.Stats[statIndex];
  dx := StepSign(s^.StepX);
  dy := StepSign(s^.StepY);
  if (dx = 0) and (dy = 0) then
    Exit;
  DuplicatorCopy := DuplicateCell(s^.X + dx, s^.Y + dy, s^.X - dx, s^.Y - dy, -dx, -dy);
end;

procedure DuplicatorTick(statIndex: SmallInt);
var
  s: PStat;
  x, y, tx, ty: SmallInt;
begin
  s := @Board.Stats[statIndex];
  s^.Cycle := 27 - s^.P2 * 3;
  x := s^.X;
  y := s^.Y;
  tx := x - StepSign(s^.StepX);
  ty := y - StepSign(s^.StepY);
  if s^.P1 > 4 then
  begin
    s^.P1 := 0;
    if DuplicatorCopy(statIndex) then
    begin
      CuePlay(3, MsgDuplicatorSnd);
      BoardDrawTile(tx, ty);
    end
    else
      CuePlay(3, MsgDupeblockedSnd);
  end
  else
    Inc(s^.P1);
  BoardDrawTile(x, y);
end;

{ --- conveyors --- }

const
  RingX: array[0..7] of SmallInt = (-1, 0, 1, 1, 1, 0, -1, -1);
  RingY: array[0..7] of SmallInt = (1, 1, 1, 0, -1, -1, -1, 0);
  { The same neighbours as steps through the tiles, column-major. }
  RingStep: array[0..7] of SmallInt = (-27 + 1, 1, 27 + 1, 27, 27 - 1, -1, -27 - 1, -27);

type
  TTileCells = array[0..(BoardWidth + 2) * (BoardHeight + 2) - 1] of TTile;
  PTileCells = ^TTileCells;

{ A conveyor turns every few ticks on busy boards: its two walks read what
  each neighbour holds once (tile, stat, whether it may move) and index
  by hand, the ring lying inside the board's border for a conveyor on the
  playfield. }
{$push}{$R-}
procedure ConveyorTurn(x, y, d: SmallInt);
var
  kept: array[0..7] of TTile;
  keptStat: array[0..7] of SmallInt;
  movable: array[0..7] of Boolean;    { the kept tile is empty or pushable }
  n, i, dest, nx, ny, destX, destY, centre: SmallInt;
  canMove: Boolean;
  save: TTile;
  cells: PTileCells;
begin
  if (x < 1) or (x > BoardWidth) or (y < 1) or (y > BoardHeight) then
    Exit;
  BoardDrawTile(x, y);
  cells := PTileCells(@Board.Tiles);
  centre := x * (BoardHeight + 2) + y;
  canMove := True;
  for n := 0 to 7 do
  begin
    if d > 0 then
      i := n
    else
      i := 7 - n;
    kept[i] := cells^[centre + RingStep[i]];
    keptStat[i] := StatAt(x + RingX[i], y + RingY[i]);
    movable[i] := (kept[i].Element = EEmpty) or ElementOf(kept[i].Element)^.Pushable;
    if kept[i].Element = EEmpty then
      canMove := True
    else if not movable[i] then
      canMove := False;
  end;
  for n := 0 to 7 do
  begin
    if d > 0 then
      i := n
    else
      i := 7 - n;
    nx := x + RingX[i];
    ny := y + RingY[i];
    if canMove then
    begin
      if movable[i] then
      begin
        dest := (i - d) and 7;
        destX := x + RingX[dest];
        destY := y + RingY[dest];
        if keptStat[i] < 0 then
        begin
          { an empty cell onto an empty one of its colour changes nothing
            on the board and nothing on the screen (an empty cell always
            shows the same): most of a conveyor's ring on a quiet board }
          if (kept[i].Element <> EEmpty) or (Board.Tiles[destX, destY].Element <> EEmpty) or
             (Board.Tiles[destX, destY].Color <> kept[i].Color) then
          begin
            Board.Tiles[destX, destY] := kept[i];
            BoardDrawTile(destX, destY);
          end;
        end
        else
        begin
          { the stat carries its own tile along; the cell it leaves keeps
            whatever moved into it earlier in this turn }
          save := Board.Tiles[nx, ny];
          Board.Tiles[nx, ny] := kept[i];
          Board.Tiles[destX, destY].Element := EEmpty;
          StatMove(keptStat[i], destX, destY);
          Board.Tiles[nx, ny] := save;
          BoardDrawTile(nx, ny);
        end;
        if not movable[(i + d) and 7] and (Board.Tiles[nx, ny].Element <> EEmpty) then
        begin
          Board.Tiles[nx, ny].Element := EEmpty;
          BoardDrawTile(nx, ny);
        end;
      end
      else
        canMove := False;
    end
    else if kept[i].Element = EEmpty then
      canMove := True;
  end;
end;
{$pop}

procedure ClockwiseTick(statIndex: SmallInt);
begin
  ConveyorTurn(Board.Stats[statIndex].X, Board.Stats[statIndex].Y, 1);
end;

procedure CounterTick(statIndex: SmallInt);
begin
  ConveyorTurn(Board.Stats[statIndex].X, Board.Stats[statIndex].Y, -1);
end;

{ --- blink walls --- }

function PlayerAt(x, y: SmallInt): Boolean;
begin
  PlayerAt := (Board.Stats[0].X = x) and (Board.Stats[0].Y = y) and
    (Board.Tiles[x, y].Element = EPlayer);
end;

{ Moves the player out of a beam's way onto an empty cell beside it. }
procedure StepAside(x, y: SmallInt; horizontal: Boolean);
begin
  if horizontal then
  begin
    if Board.Tiles[x, y - 1].Element = EEmpty then
      StatMove(0, x, y - 1)
    else if Board.Tiles[x, y + 1].Element = EEmpty then
      StatMove(0, x, y + 1);
  end
  else
  begin
    if Board.Tiles[x + 1, y].Element = EEmpty then
      StatMove(0, x + 1, y)
    else if Board.Tiles[x - 1, y].Element = EEmpty then
      StatMove(0, x - 1, y);
  end;
end;

function Min255(n: SmallInt): Byte;
begin
  if n > 255 then
    n := 255;
  Min255 := n;
end;

procedure BlinkWallTick(statIndex: SmallInt);
var
  s: PStat;
  beam, color, e: Byte;
  cx, cy, dx, dy, health: SmallInt;
  erased: Boolean;
begin
  s := @Board.Stats[statIndex];
  dx := StepSign(s^.StepX);
  dy := StepSign(s^.StepY);
  { P1 (the first delay) and P2 (the period) are bytes: the counts they
    give are kept inside one }
  if s^.P3 = 0 then
    s^.P3 := Min255(s^.P1 + 1);
  if s^.P3 <> 1 then
  begin
    Dec(s^.P3);
    Exit;
  end;
  if dx <> 0 then
    beam := EBlinkEW
  else
    beam := EBlinkNS;
  color := Board.Tiles[s^.X, s^.Y].Color;
  cx := s^.X + dx;
  cy := s^.Y + dy;
  erased := False;
  while ((dx <> 0) or (dy <> 0)) and
        (Board.Tiles[cx, cy].Element = beam) and (Board.Tiles[cx, cy].Color = color) do
  begin
    Board.Tiles[cx, cy].Element := EEmpty;
    BoardDrawTile(cx, cy);
    erased := True;
    cx := cx + dx;
    cy := cy + dy;
  end;
  if not erased and ((dx <> 0) or (dy <> 0)) then
  begin
    cx := s^.X + dx;
    cy := s^.Y + dy;
    repeat
      e := Board.Tiles[cx, cy].Element;
      if PlayerAt(cx, cy) then
      begin
        StepAside(cx, cy, dx <> 0);
        if PlayerAt(cx, cy) then
        begin
          { the beam crushes the player; a world without damage only
            loses the one hit it cannot take }
          repeat
            health := World.Info.Health;
            StatHurt(0);
          until (World.Info.Health < 1) or (World.Info.Health >= health);
          Break;
        end;
      end
      else if (e <> EEmpty) and ElementOf(e)^.CanShoot then
        TileHurt(cx, cy);
      if Board.Tiles[cx, cy].Element <> EEmpty then
        Break;
      Board.Tiles[cx, cy].Element := beam;
      Board.Tiles[cx, cy].Color := color;
      BoardDrawTile(cx, cy);
      cx := cx + dx;
      cy := cy + dy;
    until False;
  end;
  s^.P3 := Min255(s^.P2 * 2 + 1);
end;

procedure ItemsBind;
begin
  ElementBindTouch(EAmmo, @AmmoTouch);
  ElementBindTouch(ETorch, @TorchTouch);
  ElementBindTouch(EGem, @GemTouch);
  ElementBindTouch(EKey, @KeyTouch);
  ElementBindTouch(EDoor, @DoorTouch);
  ElementBindTouch(EEnergizer, @EnergizerTouch);
  ElementBindTouch(EForest, @ForestTouch);
  ElementBindTouch(EInvisible, @InvisibleTouch);
  ElementBindTouch(EFake, @FakeTouch);
  ElementBindTouch(EWater, @WaterTouch);
  ElementBindTouch(EScroll, @ScrollTouch);
  ElementBindTick(EScroll, @ScrollTick);
  ElementBindTouch(EBomb, @BombTouch);
  ElementBindTick(EBomb, @BombTick);
  ElementBindTick(EDuplicator, @DuplicatorTick);
  ElementBindTick(EClockwise, @ClockwiseTick);
  ElementBindTick(ECounter, @CounterTick);
  ElementBindTick(EBlinkWall, @BlinkWallTick);
end;

end.
