{ The cheat prompt: a one-line command typed on the sidebar that changes
  the player's counters, sets and clears world flags ("+NAME", "-NAME"),
  switches debug mode through the flag DEBUG, lets the paused player move
  freely, warps between boards and opens the inspection windows. }
unit Cheats;

{$mode fpc}

interface

procedure CheatPrompt;
{ Installs the prompt and the inspection request on the core's hooks. }
procedure CheatsBind;

implementation

uses Records, Elements, Stats, Drawing, Settings, Overrides, Sound, Music,
  TextVideo, SideRows, Sidebar, Theme, Prompts, Hooks, GameState,
  CheatWindows, ScriptVars, ScriptExec, ScriptRead, ScriptInspect, StringUtil;

const
  StepX: array[0..3] of SmallInt = (0, 0, -1, 1);
  StepY: array[0..3] of SmallInt = (-1, 1, 0, 0);

{ Shows each footstep value the player left on the board as a character. }
procedure ShowPath;
var
  x, y: SmallInt;
  v: Byte;
begin
  if Footsteps = nil then
    Exit;
  for y := 1 to BoardHeight do
    for x := 1 to BoardWidth do
    begin
      v := Footsteps^[(y - 1) * BoardWidth + (x - 1)];
      if v <> 0 then
        VideoWriteText(x - 1, y - 1, ElementOf(EPlayer)^.Color, Chr(v));
    end;
end;

{ Hurts what stands on the four cells beside the player and empties them. }
procedure ZapAround;
var
  d, x, y: SmallInt;
begin
  for d := 0 to 3 do
  begin
    x := Board.Stats[0].X + StepX[d];
    y := Board.Stats[0].Y + StepY[d];
    TileHurt(x, y);
    Board.Tiles[x, y].Element := EEmpty;
    BoardDrawTile(x, y);
  end;
end;

procedure SpeedSlider;
begin
  PromptSlider(True, 64, 4, 'Game speed:;FS', GameSpeed);
  TickDuration := GameSpeed * 2;
  SidebarClearRow(6);
end;

procedure CheatCommand(const cmd: String);
var
  j: SmallInt;
begin
  if cmd = 'HEALTH' then
    World.Info.Health := World.Info.Health + 50
  else if cmd = 'AMMO' then
    World.Info.Ammo := World.Info.Ammo + 5
  else if cmd = 'KEYS' then
    for j := 1 to 7 do
      World.Info.Keys[j] := World.Info.Keys[j] + 1
  else if cmd = 'TORCHES' then
    World.Info.Torches := World.Info.Torches + 3
  else if cmd = 'TIME' then
    World.Info.BoardTimeSec := World.Info.BoardTimeSec - 30
  else if cmd = 'GEMS' then
    World.Info.Gems := World.Info.Gems + 5
  else if (cmd = 'NODMG') or (cmd = 'IDDQD') then
    ConfigSetValue(CfgOuchDamage, 0)
  else if cmd = 'INSPECT' then
    InspectNext := True
  else if (cmd = 'STATS') or (cmd = 'INFO') then
    BoardInfoShow
  else if cmd = 'FREE' then
    Board.Stats[0].P2 := 0
  else if cmd = 'NOZAP' then
    Board.Info.ReenterWhenZapped := 0
  else if (cmd = 'NOCLIP') or (cmd = 'CLIP') then
  begin
    Paused := True;
    FreeMoveMode := not FreeMoveMode;
  end
  else if cmd = 'PATH' then
    ShowPath
  else if cmd = 'SPEED' then
    SpeedSlider
  else if cmd = 'FLAGS' then
    FlagListShow
  else if cmd = 'BOARD' then
    WarpWindowShow
  else if cmd = 'DARK' then
  begin
    Board.Info.IsDark := 1 - Board.Info.IsDark;
    BoardDrawAll;
  end
  else if cmd = 'ZAP' then
    ZapAround;
end;

procedure CheatPrompt;
var
  answer: String;
  wasDebug: Boolean;
begin
  wasDebug := DebugMode;
  SidebarClearRow(4);
  SidebarClearRow(5);
  answer := '';
  PromptString(63, 5, OnSidebar(ThemeText2), Attr(ThemeText1, 0), 11, PromptAnyChars, answer);
  answer := UpperStr(answer);
  if (answer <> '') and (answer[1] = '+') then
  begin
    Delete(answer, 1, 1);
    FlagSet(answer);
  end
  else if (answer <> '') and (answer[1] = '-') then
  begin
    Delete(answer, 1, 1);
    FlagClear(answer);
  end;
  DebugMode := FlagTest('DEBUG');
  CheatCommand(answer);
  SoundQueueAdd(10, MusicParse(MessageText(MsgCheatSnd)));
  SidebarClearRow(4);
  SidebarClearRow(5);
  if wasDebug and not DebugMode then
    SidebarDrawFrame             { the memory figures go with the header }
  else
    SidebarDrawBody;
end;

{ A pending inspection takes the next object touch instead of its TOUCH. }
function TouchInspect(index: SmallInt): Boolean;
begin
  TouchInspect := InspectNext;
  if not InspectNext then
    Exit;
  InspectNext := False;
  ObjectInspect(index, Board.Stats[index].DataPos, '');
end;

procedure ErrorInspect(index: SmallInt; const text: String);
begin
  if (index >= 0) and (index <= Board.StatCount) then
    ObjectInspect(index, Board.Stats[index].DataPos, text);
end;

procedure CheatsBind;
begin
  OnCheatPrompt := @CheatPrompt;
  OnTouchInspect := @TouchInspect;
  OnErrorInspect := @ErrorInspect;
end;

end.
