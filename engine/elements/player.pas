{ The player and the title screen's monitor: turning input into moves,
  shots, torches and the system keys; the countdowns of torch light,
  invincibility and the board's time limit; death and game over; and, in
  worlds with an ".INI" file, input labels for the objects named INPUT. }
unit Player;

{$mode fpc}

interface

var
  ShotDirX, ShotDirY: SmallInt;
  TimeAdvances: Boolean;

{ Asks whether to end the game (or ends it when the player is dead and
  the grace period is over). }
procedure EndGamePrompt;
procedure PlayerResetMouse;
procedure PlayerBind;

implementation

uses Records, Elements, Stats, Drawing, Settings, Overrides, Sound, Input,
  IniFile, Cues, Movement, MsgLine, Prompts, TextWin, FileSel, FileUtil,
  TextVideo, GameState, Hooks, DosSpeaker;

var
  LastMouseLeft, LastMouseOther: Boolean;

procedure PlayerResetMouse;
begin
  LastMouseLeft := False;
  LastMouseOther := False;
end;

procedure SidebarRefresh;
begin
  CallHook(OnSidebarUpdate);
end;

procedure Send(const text: String);
begin
  CallScriptSend(0, text, False);
end;

procedure ClearInputStep;
begin
  InputDeltaX := 0;
  InputDeltaY := 0;
  InputShiftPressed := False;
end;

{ A key binding's character, upper-cased; #0 when the binding is empty. }
function BindingKey(id: SmallInt): Char;
var
  s: String;
begin
  s := MessageText(id);
  if s = '' then
    BindingKey := #0
  else
    BindingKey := UpCase(s[1]);
end;

function IsBinding(k: Char; id: SmallInt): Boolean;
begin
  IsBinding := (k <> #0) and (k = BindingKey(id));
end;

procedure SendMouseLabels;
begin
  if MouseLeft <> LastMouseLeft then
  begin
    LastMouseLeft := MouseLeft;
    if MouseLeft then
      Send('INPUT:LMOUSEB');
  end;
  if MouseOther <> LastMouseOther then
  begin
    LastMouseOther := MouseOther;
    if MouseOther then
      Send('INPUT:RMOUSEB');
  end;
end;

procedure SendDirectionLabels(modifier: Boolean);
var
  prefix: String;
begin
  if modifier then
    prefix := 'SHIFT'
  else
    prefix := '';
  if InputDeltaY = -1 then Send('INPUT:' + prefix + 'UP');
  if InputDeltaY = 1 then Send('INPUT:' + prefix + 'DOWN');
  if InputDeltaX = -1 then Send('INPUT:' + prefix + 'LEFT');
  if InputDeltaX = 1 then Send('INPUT:' + prefix + 'RIGHT');
  if (InputKeyPressed = KeySpace) and (InputDeltaX = 0) and (InputDeltaY = 0) and not modifier then
    Send('INPUT:SPACE');
end;

procedure SendKeyboardLabel(k: Char);
var
  i: SmallInt;
  key: String;
begin
  if k = #0 then
    Exit;
  for i := 1 to InputCount do
  begin
    key := InputBindings[i].KeyText;
    if (key <> '') and ((key[1] = k) or (UpCase(key[1]) = k)) then
    begin
      TimeAdvances := True;
      Send('INPUT:' + InputFilterName(InputBindings[i].LabelText));
      Exit;
    end;
  end;
  Send('INPUT:KEYBOARD' + k);
end;

function PlayerBulletsFlying: SmallInt;
var
  i, n: SmallInt;
  s: PStat;
begin
  n := 0;
  for i := 1 to Board.StatCount do
  begin
    s := @Board.Stats[i];
    if (Board.Tiles[s^.X, s^.Y].Element = EBullet) and (s^.P1 = 0) then
      Inc(n);
  end;
  PlayerBulletsFlying := n;
end;

{ Takes the shot direction from the input: the fire modifier with a
  direction aims, the blank key fires where the last move went. }
procedure AimShot;
begin
  if InputShiftPressed then
  begin
    if InputDeltaX <> 0 then
    begin
      ShotDirX := InputDeltaX;
      ShotDirY := InputDeltaY;
    end
    else if InputDeltaY <> 0 then
    begin
      ShotDirX := 0;
      ShotDirY := InputDeltaY;
    end;
  end;
end;

{ Fires one player bullet from (x, y) when the board allows another. }
function FireFrom(x, y: SmallInt): Boolean;
begin
  FireFrom := False;
  if (PlayerBulletsFlying < Board.Info.MaxShots) or (Board.Info.MaxShots >= 128) then
    if ProjectileShoot(EBullet, x, y, ShotDirX, ShotDirY, 0) then
    begin
      Dec(World.Info.Ammo);
      SidebarRefresh;
      FireFrom := True;
    end;
end;

procedure PlayerShoot;
begin
  TimeAdvances := True;
  AimShot;
  if (ShotDirX = 0) and (ShotDirY = 0) then
    Exit;
  if Board.Info.MaxShots = 0 then
    HintShow(HintCantShoot, 200)
  else if World.Info.Ammo > 0 then
  begin
    if FireFrom(Board.Stats[0].X, Board.Stats[0].Y) then
    begin
      CuePlay(2, MsgPlayershootSnd);
      InputDeltaX := 0;
      InputDeltaY := 0;
    end;
  end
  else
    HintShow(HintOutOfAmmo, 200);
end;

{ Moves stat `index` one step the way the input points, touching the
  target first; the player's own steps also click. }
procedure WalkFrom(index: SmallInt; click: Boolean);
var
  tx, ty: SmallInt;
  clicking: Boolean;
begin
  tx := Board.Stats[index].X + InputDeltaX;
  ty := Board.Stats[index].Y + InputDeltaY;
  ElementTouch(tx, ty, 0, InputDeltaX, InputDeltaY);
  if (InputDeltaX = 0) and (InputDeltaY = 0) then
    Exit;
  clicking := click and SoundOn and not SoundActive and (ConfigValue(CfgFootsteps) <> 0);
  if clicking then
    SpeakerTone(110);
  if CellWalkable(tx, ty) then
  begin
    if clicking then
      SpeakerOff;
    StatMove(index, tx, ty);
  end
  else if clicking then
    SpeakerOff;
end;

procedure Death;
var
  grace: SmallInt;
begin
  if World.Info.Health >= 1 then
  begin
    World.Info.DeathTicks := 0;
    Exit;
  end;
  grace := ConfigValue(CfgGracePeriod);
  if World.Info.DeathTicks < grace then
  begin
    Inc(World.Info.DeathTicks);
    if World.Info.DeathTicks = grace - 1 then
      ClearInputStep;
    Exit;
  end;
  if World.Info.DeathTicks = grace then
  begin
    if World.Info.DeathTicks < 255 then
      Inc(World.Info.DeathTicks);
    CuePlay(5, MsgGameoverSnd);
    SoundQueueLocked := True;
  end;
  ClearInputStep;
  if Board.Stats[0].P3 = 0 then
    CueShow(250, MsgGameoverMsg);
  TickDuration := 0;
end;

procedure EndGamePrompt;
begin
  if (World.Info.Health > 0) or (World.Info.DeathTicks < ConfigValue(CfgGracePeriod)) then
  begin
    PlayExitRequested := PromptYesNo('End this game? ');
    if InputKeyPressed = KeyEscape then
      PlayExitRequested := False;
  end
  else
    PlayExitRequested := True;
  InputKeyPressed := 0;
end;

procedure LightTorch;
begin
  TimeAdvances := True;
  if World.Info.TorchTicks <> 0 then
    Exit;
  if World.Info.Torches > 0 then
  begin
    if Board.Info.IsDark > 0 then
    begin
      World.Info.Torches := World.Info.Torches - Board.Info.IsDark;
      if World.Info.Torches < 0 then
        World.Info.Torches := 0;
      World.Info.TorchTicks := ElementOf(ETorch)^.P2;
      BoardDrawAll;
      SidebarRefresh;
    end
    else
      HintShow(HintNotDark, 200);
  end
  else
    HintShow(HintOutOfTorches, 200);
end;

procedure ShowHelp;
begin
  if FileExists(World.Info.Name + '.HLP') then
    TextWindowDisplayFile(World.Info.Name, 'Help for ' + World.Info.Name);
end;

procedure PlayerKeys;
var
  k: Char;
begin
  k := UpCase(Chr(InputKeyPressed));
  if (Board.Stats[0].P2 = 1) and (k <> #27) and (k <> 'Q') and
     not (IsBinding(k, MsgKeysSoundBind) or IsBinding(k, MsgKeysHelpBind) or
          IsBinding(k, MsgKeysSaveBind) or IsBinding(k, MsgKeysCheatBind)) then
    k := #0;
  if (k = #27) or (k = 'Q') then
    EndGamePrompt
  else if IsBinding(k, MsgKeysTorchBind) then
    LightTorch
  else if IsBinding(k, MsgKeysSaveBind) then
    WorldSaveAs(MessageText(MsgKeysSaveLabel) + ':', SaveName, '.SAV')
  else if IsBinding(k, MsgKeysSoundBind) then
  begin
    SoundOn := not SoundOn;
    SoundQueueClear;
    SidebarRefresh;
  end
  else if IsBinding(k, MsgKeysHelpBind) then
    ShowHelp
  else if IsBinding(k, MsgKeysCheatBind) then
  begin
    World.Info.PlayerChar := ElementOf(EPlayer)^.Character;
    World.Info.PlayerColor := ElementOf(EPlayer)^.Color;
    CallHook(OnCheatPrompt);
    InputKeyPressed := 0;
  end
  else if NeuromotorAssist and (k = 'P') then
    TimeAdvances := True
  else if not NeuromotorAssist and IsBinding(k, MsgKeysPauseBind) then
  begin
    if World.Info.Health > 0 then
      Paused := True;
  end
  else if IniPresent and (InputCount >= 1) then
    SendKeyboardLabel(k);
end;

procedure TorchBurn;
var
  burn: SmallInt;
begin
  if World.Info.TorchTicks <= 0 then
    Exit;
  if not TimeAdvances then
    Exit;
  Dec(World.Info.TorchTicks);
  if World.Info.TorchTicks = 0 then
  begin
    BoardDrawAll;
    CuePlay(3, MsgTorchSndEnd);
  end;
  burn := ElementOf(ETorch)^.P2;
  if (burn > 10) and (World.Info.TorchTicks mod (burn div 5) = 0) then
    SidebarRefresh;
end;

procedure EnergizerWear;
begin
  if (World.Info.EnergizerTicks > 0) and TimeAdvances then
  begin
    Dec(World.Info.EnergizerTicks);
    if World.Info.EnergizerTicks = 10 then
      CuePlay(9, MsgEnergizerSndEnd);
  end;
end;

procedure TimeLimit;
begin
  if (Board.Info.TimeLimitSec <= 0) or (World.Info.Health <= 0) or not TimeAdvances or
     (Board.Info.TickCounter mod 10 <> 0) then
    Exit;
  Inc(World.Info.BoardTimeSec);
  if Board.Info.TimeLimitSec - 10 = World.Info.BoardTimeSec then
  begin
    CueShow(200, MsgLowtimerMsg);
    CuePlay(3, MsgLowtimerSnd);
  end
  else if World.Info.BoardTimeSec > Board.Info.TimeLimitSec then
    StatHurt(0);
  SidebarRefresh;
end;

procedure VisualCaption;
begin
  if not VisualSound then
    Exit;
  if SoundCaptionTicks > 0 then
  begin
    if SoundCaptionTicks = 16 then
      BoardDrawRow(1);
    VideoWriteText((60 - Length(SoundCaption)) div 2, 0, (SoundCaptionTicks mod 7) + 9,
      SoundCaption + ' ');
    if TimeAdvances then
      Dec(SoundCaptionTicks);
  end
  else if SoundCaption <> '' then
  begin
    BoardDrawRow(1);
    SoundCaption := '';
  end;
end;

procedure AdvanceTickCounter;
begin
  Inc(Board.Info.TickCounter);
  if Board.Info.TickCounter > 420 then
    Board.Info.TickCounter := 1;
end;

procedure MainPlayerTick;
var
  modifier: Boolean;
begin
  TimeAdvances := not NeuromotorAssist;
  if Board.Stats[0].P2 = 1 then
    ClearInputStep;
  Death;
  modifier := InputShiftPressed;
  if InputShiftPressed or (InputKeyPressed = KeySpace) then
    PlayerShoot
  else if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
  begin
    TimeAdvances := True;
    ShotDirX := InputDeltaX;
    ShotDirY := InputDeltaY;
    WalkFrom(0, True);
  end;
  if IniPresent then
    SendDirectionLabels(modifier);
  PlayerKeys;
  TorchBurn;
  EnergizerWear;
  TimeLimit;
  MessageLineTick(TimeAdvances);
  VisualCaption;
  if TimeAdvances then
  begin
    if not Paused then
      AdvanceTickCounter;
  end
  else
    CurrentStatTicked := Board.StatCount + 1;
  BoardDrawTile(Board.Stats[0].X, Board.Stats[0].Y);
end;

procedure CloneTick(index: SmallInt);
begin
  if InputShiftPressed or (InputKeyPressed = KeySpace) then
  begin
    AimShot;
    if ((ShotDirX <> 0) or (ShotDirY <> 0)) and (Board.Info.MaxShots <> 0) and
       (World.Info.Ammo > 0) then
      if FireFrom(Board.Stats[index].X, Board.Stats[index].Y) then
        SoundQueueAdd(2, #$40#1#$30#1#$20#1);
  end
  else if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
    WalkFrom(index, False);
  if World.Info.TorchTicks > 1 then
    Dec(World.Info.TorchTicks);
  if World.Info.EnergizerTicks > 11 then
    Dec(World.Info.EnergizerTicks);
end;

procedure PlayerTick(statIndex: SmallInt);
begin
  if IniPresent then
    SendMouseLabels;
  if statIndex = 0 then
    MainPlayerTick
  else
    CloneTick(statIndex);
end;

procedure MonitorTick(statIndex: SmallInt);
var
  k: Char;
begin
  k := UpCase(Chr(InputKeyPressed));
  AdvanceTickCounter;
  if StartGameRequested or
     (k in [#27, 'A', 'E', 'H', 'N', 'P', 'Q', 'R', 'S', 'W', '|']) then
    PlayExitRequested := True;
  if IniPresent and (statIndex = 0) and (Board.Stats[0].P1 <> 1) then
  begin
    if InputCount >= 1 then
      SendKeyboardLabel(k);
    SendDirectionLabels(InputShiftPressed);
  end;
end;

procedure PlayerBind;
begin
  ElementBindTick(EPlayer, @PlayerTick);
  ElementBindTick(EMonitor, @MonitorTick);
end;

end.
