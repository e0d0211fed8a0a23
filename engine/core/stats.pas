{ The operations that create, remove, move and hurt stats and replace tiles
  on the open board.  What they need from the game loop, the sidebar, the
  message line and the script interpreter reaches them through the Hooks
  unit. }
unit Stats;

{$mode fpc}

interface

uses Records;

function DefaultTemplate: TStat;
procedure StatAdd(x, y: SmallInt; element, color: Byte; cycle: SmallInt; const template: TStat);
procedure StatReleaseData(index: SmallInt);
procedure StatRemove(index: SmallInt);
procedure StatMove(index, newX, newY: SmallInt);
procedure StatHurt(index: SmallInt);
procedure TileHurt(x, y: SmallInt);
procedure TileStrike(attacker, x, y: SmallInt);
procedure TilePut(x, y: SmallInt; tile: TTile);
procedure TilePlace(x, y: SmallInt; tile: TTile);

implementation

uses Elements, Drawing, Settings, Overrides, Sound, Music, TextVideo, Hooks;

function DefaultTemplate: TStat;
var
  t: TStat;
begin
  FillChar(t, SizeOf(t), 0);
  t.Cycle := 255;
  t.Follower := -1;
  t.Leader := -1;
  t.Data := nil;
  DefaultTemplate := t;
end;

procedure SidebarRefresh;
begin
  CallHook(OnSidebarUpdate);
end;

procedure PlaySound(priority: SmallInt; messageId: SmallInt);
begin
  SoundQueueAdd(priority, MusicParse(MessageText(messageId)));
end;

procedure StatAdd(x, y: SmallInt; element, color: Byte; cycle: SmallInt; const template: TStat);
var
  s: PStat;
  e: PElementDef;
begin
  if (Board.StatCount >= ConfigMaxStats) or (Board.StatCount >= MaxStat) then
    Exit;
  Inc(Board.StatCount);
  s := @Board.Stats[Board.StatCount];
  s^ := template;
  s^.X := x;
  s^.Y := y;
  StatIndexEnter(Board.StatCount);
  s^.Cycle := cycle;
  if template.Cycle = 255 then
  begin
    e := ElementOf(element);
    s^.P1 := e^.P1;
    s^.P2 := e^.P2;
    s^.P3 := e^.P3;
  end;
  s^.Under := Board.Tiles[x, y];
  s^.Data := nil;
  s^.DataPos := 0;
  if (template.Data <> nil) and (template.DataLen > 0) then
  begin
    GetMem(s^.Data, template.DataLen);
    Move(template.Data^, s^.Data^, template.DataLen);
  end
  else
    s^.DataLen := 0;
  Board.Tiles[x, y].Element := element;
  Board.Tiles[x, y].Color := color;
  if y > 0 then
    BoardDrawTile(x, y);
end;

procedure StatReleaseData(index: SmallInt);
var
  i: SmallInt;
  s: PStat;
begin
  s := @Board.Stats[index];
  if (s^.DataLen = 0) or (s^.Data = nil) then
    Exit;
  for i := 1 to Board.StatCount do
    if (i <> index) and (Board.Stats[i].Data = s^.Data) then
      Exit;
  if s^.DataLen > 0 then
    FreeMem(s^.Data, s^.DataLen);
  s^.Data := nil;
end;

procedure StatRemove(index: SmallInt);
var
  i: SmallInt;
  s: PStat;
begin
  { stat 0 is the player and is never removed }
  if (index < 1) or (index > Board.StatCount) then
    Exit;
  StatReleaseData(index);
  { The cursor names the stat having its turn: removing it or one below it
    moves the cursor back, so that the stat sliding into the freed slot
    still gets its turn and none gets two. }
  if index <= CurrentStatTicked then
    Dec(CurrentStatTicked);
  CallIndexHook(OnStatRemoved, index);
  s := @Board.Stats[index];
  Board.Tiles[s^.X, s^.Y] := s^.Under;
  if s^.Y > 0 then
    BoardDrawTile(s^.X, s^.Y);
  { links to the removed stat or above it, on centipede cells only (the
    two fields are script variables on any other stat) }
  for i := 1 to Board.StatCount do
  begin
    s := @Board.Stats[i];
    if ((s^.Follower >= index) or (s^.Leader >= index)) and
       (Board.Tiles[s^.X, s^.Y].Element in [EHead, ESegment]) then
    begin
      if s^.Follower = index then
        s^.Follower := -1
      else if s^.Follower > index then
        Dec(s^.Follower);
      if s^.Leader = index then
        s^.Leader := -1
      else if s^.Leader > index then
        Dec(s^.Leader);
    end;
  end;
  StatIndexLeave(index);
  if index < Board.StatCount then
    Move(Board.Stats[index + 1], Board.Stats[index], (Board.StatCount - index) * SizeOf(TStat));
  StatIndexRenumber(index);
  Dec(Board.StatCount);
end;

procedure StatMove(index, newX, newY: SmallInt);
var
  s: PStat;
  target, moving, oldUnder: TTile;
  background: Byte;
  oldX, oldY: SmallInt;
begin
  s := @Board.Stats[index];
  if index = 0 then
  begin
    if (newX < 0) or (newX > BoardWidth + 1) or (newY < 0) or (newY > BoardHeight + 1) then
      Exit;
    if (newX >= 1) and (newX <= BoardWidth) and (newY >= 1) and (newY <= BoardHeight) and
       (Footsteps <> nil) then
      { a damaged board may carry a negative tick counter }
      Footsteps^[(newY - 1) * BoardWidth + (newX - 1)] := (Board.Info.TickCounter mod 255 + 255) mod 255;
  end
  else if (newX < 1) or (newX > BoardWidth) or (newY < 1) or (newY > BoardHeight) then
    Exit;
  target := Board.Tiles[newX, newY];
  if target.Element = EEmpty then
    background := 0
  else if target.Element >= ECustomText then
    background := ElementColorOf(target.Element) and $F0
  else
    background := target.Color and $F0;
  if ConfigValue(CfgBlinking) = 0 then
    background := background and $70;
  oldUnder := s^.Under;
  s^.Under := target;
  moving := Board.Tiles[s^.X, s^.Y];
  if not ((moving.Element = EPlayer) or (ElementOf(moving.Element)^.Color and $F0 <> 0)) then
    moving.Color := (moving.Color and $0F) + background;
  Board.Tiles[newX, newY] := moving;
  Board.Tiles[s^.X, s^.Y] := oldUnder;
  oldX := s^.X;
  oldY := s^.Y;
  StatSetPosition(index, newX, newY);
  BoardDrawTile(newX, newY);
  BoardDrawTile(oldX, oldY);
  if (index = 0) and (Board.Info.IsDark <> 0) and (World.Info.TorchTicks <> 0) then
    BoardDrawTorchMoved(oldX, oldY);
end;

procedure StatHurt(index: SmallInt);
var
  s: PStat;
  under: Byte;
  ch: Byte;
begin
  if (index < 0) or (index > Board.StatCount) then
    Exit;
  s := @Board.Stats[index];
  if index <> 0 then
  begin
    under := Board.Tiles[s^.X, s^.Y].Element;
    if under <> EObject then
    begin
      if under = EBullet then
        PlaySound(3, MsgBreakableSnd)
      else
        PlaySound(3, MsgStatdeathSnd);
    end;
    StatRemove(index);
    Exit;
  end;
  if World.Info.Health < 1 then
    Exit;
  World.Info.Health := World.Info.Health - ConfigValue(CfgOuchDamage);
  SidebarRefresh;
  if Assigned(OnMessageShow) then
    OnMessageShow(100, MessageText(MsgPlayerhurtMsg));
  if Board.Tiles[s^.X, s^.Y].Element = EPlayer then
  begin
    ch := World.Info.PlayerChar;
    if ch = 0 then
      ch := ElementOf(EPlayer)^.Character;
    VideoWriteText(s^.X - 1, s^.Y - 1, (Board.Tiles[s^.X, s^.Y].Color and $0F) or $70, Chr(ch));
  end;
  if World.Info.Health < 1 then
    Exit;
  World.Info.BoardTimeSec := 0;
  if Board.Info.ReenterWhenZapped <> 0 then
  begin
    Board.Tiles[s^.X, s^.Y].Element := EEmpty;
    BoardDrawTile(s^.X, s^.Y);
    StatSetPosition(0, Board.Info.StartX, Board.Info.StartY);
    if (s^.X >= 1) and (s^.X <= BoardWidth) and (s^.Y >= 1) and (s^.Y <= BoardHeight) then
    begin
      s^.Under := Board.Tiles[s^.X, s^.Y];
      Board.Tiles[s^.X, s^.Y].Element := EPlayer;
      Board.Tiles[s^.X, s^.Y].Color := ElementOf(EPlayer)^.Color;
    end;
    BoardDrawAll;
    if MessageText(MsgKeysPauseBind) <> '' then
      CallHook(OnGamePause);
  end;
  PlaySound(4, MsgPlayerhurtSnd);
end;

procedure TileHurt(x, y: SmallInt);
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if i >= 0 then
    StatHurt(i)
  else if not ElementOf(Board.Tiles[x, y].Element)^.CanPut then
  begin
    Board.Tiles[x, y].Element := EEmpty;
    BoardDrawTile(x, y);
  end;
end;

procedure TileStrike(attacker, x, y: SmallInt);
var
  attackerElement: Byte;
begin
  attackerElement := EEmpty;
  if (attacker >= 0) and (attacker <= Board.StatCount) then
    attackerElement := Board.Tiles[Board.Stats[attacker].X, Board.Stats[attacker].Y].Element;
  if (attacker = 0) and (World.Info.EnergizerTicks > 0) then
  begin
    World.Info.Score := World.Info.Score + ElementOf(Board.Tiles[x, y].Element)^.ScoreValue;
    SidebarRefresh;
  end
  else
    { removing the attacker moves the play loop's cursor (StatRemove) }
    StatHurt(attacker);
  if (Board.Tiles[x, y].Element = EPlayer) and (World.Info.EnergizerTicks > 0) then
  begin
    { an energized player struck by a creature earns that creature's score }
    World.Info.Score := World.Info.Score + ElementOf(attackerElement)^.ScoreValue;
    SidebarRefresh;
  end
  else
    TileHurt(x, y);
end;

procedure ReplaceTile(x, y: SmallInt; tile: TTile);
var
  cycle: SmallInt;
begin
  TileHurt(x, y);
  cycle := ElementOf(tile.Element)^.Cycle;
  if cycle < 0 then
    Board.Tiles[x, y] := tile
  else
    StatAdd(x, y, tile.Element, tile.Color, cycle, DefaultTemplate);
end;

procedure TilePut(x, y: SmallInt; tile: TTile);
begin
  if Board.Tiles[x, y].Element = EPlayer then
    Exit;
  if Board.Tiles[x, y].Element = tile.Element then
    Board.Tiles[x, y].Color := tile.Color
  else
    ReplaceTile(x, y, tile);
  BoardDrawTile(x, y);
end;

procedure TilePlace(x, y: SmallInt; tile: TTile);
var
  old: TTile;
  def: Byte;
  bg, fg: Byte;
begin
  old := Board.Tiles[x, y];
  if (old.Element < ECustomText) or (tile.Element < ECustomText) then
  begin
    if old.Element = EPlayer then
      Exit;
    def := ElementOf(tile.Element)^.Color;
    if tile.Color >= 16 then
      bg := tile.Color shr 4
    else if def shr 4 <> 0 then
      bg := def shr 4
    else if tile.Element in [EDoor, EPassage] then
    begin
      if tile.Color and 15 <> 0 then
        bg := tile.Color and 7
      else
        bg := (old.Color shr 4) and 7;
    end
    else
      bg := old.Color shr 4;
    if tile.Color <> 0 then
      fg := tile.Color and 15
    else if def <> 0 then
      fg := def and 15
    else
      fg := old.Color and 15;
    if (bg = 0) and (fg = 0) then
      fg := 15;
    tile.Color := (bg shl 4) or fg;
    if old.Element = tile.Element then
      Board.Tiles[x, y].Color := tile.Color
    else
      ReplaceTile(x, y, tile);
  end
  else
  begin
    Board.Tiles[x, y].Element := tile.Element;
    if tile.Color <> 0 then
      Board.Tiles[x, y].Color := tile.Color;
  end;
  BoardDrawTile(x, y);
end;

end.
