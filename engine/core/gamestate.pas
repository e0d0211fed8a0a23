{ The state of the game loop and of the start-up options, shared by the
  loop, the menus, the sidebar and the element behaviours. }
unit GameState;

{$mode fpc}

interface

var
  GameStateElement: Byte;        { MONITOR on the title screen, PLAYER in play }
  GameSpeed: SmallInt = 4;       { 0..8 }
  TickDuration: SmallInt = 8;    { hundredths of a second per game tick }
  TickTimer: SmallInt;
  Paused: Boolean;
  PlayExitRequested: Boolean;
  QuitRequested: Boolean;
  ReturnBoard: SmallInt;
  FirstRun: Boolean;
  StartGameRequested: Boolean;
  DebugMode: Boolean;
  FreeMoveMode: Boolean;
  { The next object the player touches shows its inspection window. }
  InspectNext: Boolean;
  { The key each menu entry answers to, #0 when the entry is disabled. }
  MenuKeyW, MenuKeyS, MenuKeyH, MenuKeyQ, MenuKeyP, MenuKeyR: Char;

  { Start-up options ("torvakra.cfg" and the start-up questions). }
  NeuromotorAssist: Boolean;
  VisualSound: Boolean;
  KeyShapes: Boolean;
  SkipToTitle: Boolean;
  Release: Boolean;
  WebRelease: Boolean;
  SpeedFixed: Boolean;
  { A world was named on the command line. }
  WorldArgumentGiven: Boolean;

  { The name offered when saving a game. }
  SaveName: String[8] = 'SAVED';

{ True while the title screen runs (the monitor stands in for the player). }
function OnTitleScreen: Boolean;

implementation

uses Records;

function OnTitleScreen: Boolean;
begin
  OnTitleScreen := GameStateElement <> EPlayer;
end;

end.
