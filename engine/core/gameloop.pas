{ The engine's spine: start-up and shutdown, the title screen with its
  one-key menu, and the play loop that gives every stat of the open board
  its turn once per game tick.  The title screen runs the same loop with
  the monitor standing in for the player. }
unit GameLoop;

{$mode fpc}

interface

procedure EngineMain;
procedure GameTitleLoop;
procedure GamePlayLoop(boardChanged: Boolean);
{ One game tick is PlayTickStart and then PlayStatTick while the cursor
  has not passed the last stat.  PlayStatTick gives the stat at the cursor
  its turn, and the following stats theirs until play is paused. }
procedure PlayTickStart;
procedure PlayStatTick;
{ Installs every behaviour and hook the game provides on the core. }
procedure GameBind;

implementation

uses Records, Elements, Boards, WorldFile, Stats, Drawing, Settings, Overrides,
  IniFile, Sound, Input, TextVideo, SideRows, Startup, Hooks, GameState, Theme,
  Sidebar, MsgLine, Prompts, HiScores, TextWin, FileSel, License, StartCfg,
  Transitions, Cues, Movement, Items, Player, Projectiles, Creatures, Centipede,
  ScriptExec, ScriptExtensions, Cheats;

procedure GameWorldCleared;
begin
  HintsRearm;
  PlayerResetMouse;
  FreeMoveMode := False;
  InspectNext := False;
end;

procedure GamePause;
begin
  Paused := True;
end;

procedure GameBind;
begin
  SidebarBind;
  HighScoresBind;
  MovementBind;
  ItemsBind;
  PlayerBind;
  ProjectilesBind;
  CreaturesBind;
  CentipedeBind;
  ScriptBind;
  CheatsBind;
  ExtensionsBind;
  OnMessageShow := @MessageShow;
  OnMessageLineRedraw := @MessageLineRedraw;
  OnGamePause := @GamePause;
  OnWorldClear := @GameWorldCleared;
end;

{ --- the play loop --- }

{ A refused world's box and reason stay until the player has read them. }
procedure RefusalPause;
begin
  if WorldRefusal <> '' then
    LoadFailurePause;
end;

procedure LoadStartupWorld;
begin
  if EngineLoadStartupWorld then
  begin
    SidebarDrawFrame;
    VideoWriteText(69, 8, OnSidebar(ThemeText1), World.Info.Name);
  end
  else
    RefusalPause;
  if not WorldArgumentGiven and not SkipToTitle then
    LicenseScreenShow;
  ReturnBoard := World.Info.CurrentBoard;
  BoardChange(0);
  FirstRun := False;
end;

{ What the player looks like: the world's own glyph, else the element's. }
procedure PlayerLook(var ch: Char; var color: Byte);
begin
  if (World.Info.PlayerChar <> 0) or (World.Info.PlayerColor <> 0) then
  begin
    ch := Chr(World.Info.PlayerChar);
    color := World.Info.PlayerColor;
  end
  else
  begin
    ch := Chr(ElementOf(EPlayer)^.Character);
    color := ElementOf(EPlayer)^.Color;
  end;
end;

var
  BlinkTimer: SmallInt;
  BlinkShown: Boolean;

procedure PauseBlink;
var
  p: PStat;
  ch: Char;
  color: Byte;
begin
  if not TimeElapsedCheck(BlinkTimer, 25) then
    Exit;
  p := @Board.Stats[0];
  BlinkShown := not BlinkShown;
  if BlinkShown then
  begin
    PlayerLook(ch, color);
    VideoWriteText(p^.X - 1, p^.Y - 1, color, ch);
  end
  else if Board.Tiles[p^.X, p^.Y].Element = EPlayer then
    VideoWriteText(p^.X - 1, p^.Y - 1, $0F, ' ')
  else
    BoardDrawTile(p^.X, p^.Y);
end;

procedure Unpause;
begin
  Paused := False;
  SidebarClearRow(5);
  SidebarDrawPlay;
  CurrentTick := Board.Info.TickCounter;
  CurrentStatTicked := Board.StatCount + 1;
  if World.Info.IsSave = 0 then
    World.Info.IsSave := 1;
end;

{ The cheat "NOCLIP" mode: the paused player walks through anything. }
procedure FreeMove;
var
  p: PStat;
  tx, ty: SmallInt;
begin
  p := @Board.Stats[0];
  tx := p^.X + InputDeltaX;
  ty := p^.Y + InputDeltaY;
  if (tx < 1) or (tx > BoardWidth) or (ty < 1) or (ty > BoardHeight) then
    Exit;
  if Board.Tiles[p^.X, p^.Y].Element = EPlayer then
    Board.Tiles[p^.X, p^.Y] := p^.Under;
  BoardDrawTile(p^.X, p^.Y);
  StatSetPosition(0, tx, ty);
  BoardDrawTile(tx, ty);
end;

procedure PausedStep;
var
  p: PStat;
  tx, ty: SmallInt;
  cheat: String;
  ch: Char;
  color: Byte;
begin
  PauseBlink;
  VideoWriteText(64, 5, OnSidebar(ThemeText1), MessageText(MsgSidebarPauseMsg));
  InputUpdate;
  if InputKeyPressed = KeyEscape then
    EndGamePrompt;
  cheat := MessageText(MsgKeysCheatBind);
  if (cheat <> '') and (InputKeyPressed <> 0) and
     (UpCase(Chr(InputKeyPressed)) = UpCase(cheat[1])) then
  begin
    CallHook(OnCheatPrompt);
    InputKeyPressed := 0;
  end;
  if (InputDeltaX = 0) and (InputDeltaY = 0) then
    Exit;
  ShotDirX := InputDeltaX;
  ShotDirY := InputDeltaY;
  if FreeMoveMode then
  begin
    FreeMove;
    Exit;
  end;
  p := @Board.Stats[0];
  tx := p^.X + InputDeltaX;
  ty := p^.Y + InputDeltaY;
  ElementTouch(tx, ty, 0, InputDeltaX, InputDeltaY);
  if ((InputDeltaX = 0) and (InputDeltaY = 0)) or not CellWalkable(tx, ty) then
    Exit;
  p := @Board.Stats[0];
  if Board.Tiles[p^.X, p^.Y].Element = EPlayer then
    StatMove(0, tx, ty)
  else
  begin
    { the player stood on a passage it arrived through }
    StatSetPosition(0, tx, ty);
    p^.Under := Board.Tiles[tx, ty];
    PlayerLook(ch, color);
    Board.Tiles[tx, ty].Element := EPlayer;
    Board.Tiles[tx, ty].Color := color;
    BoardDrawAll;
  end;
  Unpause;
end;

{ The stat at the cursor, and the ones after it until play is paused (a
  behaviour may pause it): the same steps as one pass of the play loop
  each, without going round the loop.  This runs
  for every stat on every tick, so the stat's element and its tick
  behaviour are read straight from the board and the element table's
  cache, with indices checked by hand (the cursor is 0..StatCount, a
  position off the board's cells ticks nothing, the cursor stays far from
  the top of its range) and range and overflow checks off. }
{$push}{$R-}{$Q-}
procedure PlayStatTick;
type
  PTickProc = ^TTickProc;
var
  i, cycle: SmallInt;
  s: PStat;
  element: Byte;
  tick: PTickProc;
begin
  repeat
    if CurrentStatTicked < 0 then
      CurrentStatTicked := 0;
    i := CurrentStatTicked;
    s := @Board.Stats[i];
    cycle := s^.Cycle;
    { the player (or the monitor) reads the keys on its turn, and a key
      read on a tick without that turn is lost: it acts on every tick,
      whatever its cycle (0 or a large one left a game that could not even
      be left), and as itself, whatever its cell shows (a damaged board
      can leave another stat's tile or none there) }
    if i = 0 then
      cycle := 1;
    if (cycle = 1) or ((cycle <> 0) and (i mod cycle = CurrentTick mod cycle)) then
      if (s^.X <= BoardWidth + 1) and (s^.Y <= BoardHeight + 1) then
      begin
        if i = 0 then
          element := GameStateElement
        else
          element := Board.Tiles[s^.X, s^.Y].Element;
        if element < ElementCount then
        begin
          tick := @ElementTickCache[element];
          if Assigned(tick^) then
            tick^(i);
        end;
      end;
    Inc(CurrentStatTicked);
  until Paused or (CurrentStatTicked > Board.StatCount);
end;
{$pop}

procedure PlayTickStart;
begin
  CurrentTick := Board.Info.TickCounter;
  if Board.Info.TickCounter > 420 then
  begin
    Board.Info.TickCounter := 1;
    CurrentTick := 1;
  end;
  CurrentStatTicked := 0;
end;

procedure PlaceGameStateElement;
var
  p: PStat;
begin
  { a player that a world put on the border ring stands there too, so that
    the monitor's tick (the title's keys) and the player's run }
  p := @Board.Stats[0];
  Board.Tiles[p^.X, p^.Y].Element := GameStateElement;
  Board.Tiles[p^.X, p^.Y].Color := ElementOf(GameStateElement)^.Color;
end;

procedure AfterPlay;
begin
  SoundQueueClear;
  if OnTitleScreen then
  begin
    SidebarClearRow(5);
    Exit;
  end;
  if (World.Info.Health < 1) and (ConfigValue(CfgHighScores) > 0) then
  begin
    HighScoresLoad;
    HighScoresAdd(World.Info.Score);
  end;
  if IniPresent and not DebugMode then
    if not WorldLoad(World.Info.Name, '.KRA') then
      RefusalPause;
  InputSetRepeat(Ord(IniPresent));
end;

procedure GamePlayLoop(boardChanged: Boolean);
begin
  SidebarDrawFrame;
  if FirstRun then
    LoadStartupWorld;
  PlaceGameStateElement;
  if OnTitleScreen then
    VideoWriteText(62, 5, OnSidebar(ThemeSpecial), MessageText(MsgSidebarTitleprompt))
  else
  begin
    SoundQueueLocked := False;
    SoundQueueClear;
  end;
  if boardChanged then
    TransitionBoardChange;
  TickDuration := 2 * GameSpeed;
  PlayExitRequested := False;
  CurrentTick := Board.Info.TickCounter;
  CurrentStatTicked := Board.StatCount + 1;
  repeat
    if Paused then
      PausedStep
    else if CurrentStatTicked <= Board.StatCount then
      PlayStatTick
    else if not PlayExitRequested and TimeElapsedCheck(TickTimer, TickDuration) then
    begin
      PlayTickStart;
      InputUpdate;
    end;
  until PlayExitRequested;
  AfterPlay;
end;

{ --- the title screen --- }

function MenuKey(k: Char): Char;
begin
  case k of
    'W': MenuKey := MenuKeyW;
    'S': MenuKey := MenuKeyS;
    'H': MenuKey := MenuKeyH;
    'P': MenuKey := MenuKeyP;
    'R': MenuKey := MenuKeyR;
    'Q', #27: MenuKey := MenuKeyQ;
  else
    MenuKey := k;
  end;
end;

{ Loads the world afresh for a new game: by the name stored in the world,
  else by the file it was loaded from. }
function WorldReload: Boolean;
var
  ok: Boolean;
  fileName: String;
begin
  fileName := LoadedFileName;
  ok := WorldLoad(World.Info.Name, '.KRA');
  if not ok and (fileName <> '') and (fileName <> World.Info.Name) then
    ok := WorldLoad(fileName, '.KRA');
  if not ok then
    RefusalPause;
  WorldReload := ok;
end;

procedure GameTitleLoop;
var
  boardChanged, start: Boolean;
  key: Char;
begin
  QuitRequested := False;
  ReturnBoard := 0;
  boardChanged := True;
  repeat
    BoardChange(0);
    repeat
      GameStateElement := EMonitor;
      Paused := False;
      GamePlayLoop(boardChanged);
      boardChanged := False;
      start := False;
      key := MenuKey(UpCase(Chr(InputKeyPressed)));
      if StartGameRequested then
        key := 'P';
      if key in [#27, 'A', 'H', 'Q', 'R', 'S', 'W', '|'] then
        PaletteApply(True);
      case key of
        'Q': QuitRequested := PromptYesNo('Quit KRA? ');
        'A': LicenseScreenShow;
        'H':
          begin
            HighScoresLoad;
            HighScoresShow(1);
          end;
        'P':
          begin
            { debug mode goes on from the world in memory, on the board
              the last game was left on (the title has the board open) }
            if DebugMode then
              start := True
            else
            begin
              start := WorldReload;
              ReturnBoard := World.Info.CurrentBoard;
            end;
            { a title script's STARTGAME may name the board to start on }
            if start and StartGameRequested and (StartGameBoard >= 0) then
              ReturnBoard := StartGameBoard;
            StartGameBoard := -1;
            if start then
            begin
              BoardChange(ReturnBoard);
              BoardEnter;
            end;
            InputSetRepeat(Ord(IniPresent));
          end;
        'R':
          begin
            if WorldPick('.SAV') then
            begin
              ReturnBoard := World.Info.CurrentBoard;
              BoardChange(ReturnBoard);
              start := True;
            end;
            InputSetRepeat(Ord(IniPresent));
          end;
        'S': PromptSlider(True, 66, 21, 'Game speed:;FS', GameSpeed);
        'W':
          if WorldPick('.KRA') then
          begin
            ReturnBoard := World.Info.CurrentBoard;
            boardChanged := True;
          end;
        '|': CallHook(OnCheatPrompt);
      end;
      if key in [#27, 'A', 'H', 'Q', 'R', 'S', 'W', '|'] then
        PaletteApply(False);
      if start then
      begin
        GameStateElement := EPlayer;
        if StartGameRequested or (MessageText(MsgKeysPauseBind) = '') then
        begin
          StartGameRequested := False;
          Paused := False;
        end
        else
          Paused := True;
        GamePlayLoop(True);
        ReturnBoard := World.Info.CurrentBoard;
        boardChanged := True;
      end;
    until boardChanged or QuitRequested;
  until QuitRequested;
end;

procedure EngineMain;
begin
  EngineInitDevices;
  WorldArgumentGiven := ParamCount > 0;
  GameBind;
  QuitRequested := False;
  StartupConfigure;
  FirstRun := True;
  StartGameRequested := False;
  MenuKeyW := 'W';
  MenuKeyS := 'S';
  MenuKeyH := 'H';
  MenuKeyQ := 'Q';
  if not QuitRequested then
  begin
    EngineInitWorld;
    TextWindowFramesInit;
    DebugMode := False;
    SaveName := 'SAVED';
    if KeyShapes then
      VideoLoadKeyShapes;
    GameTitleLoop;
  end;
  EngineShutdown;
end;

end.
