{ Making a world that WorldRead has just read the running one: a world
  file brings its configuration file, a saved game carries its own; then
  the palette and the blink mode, the board to start on, the message line,
  the initialisation file's names and sidebar rows, the character set, the
  high scores and the palette file. }
unit WorldActivation;

{$mode fpc}

interface

{ `name` is the file's name without its extension, remembered so that a
  new game can read the world again. }
procedure WorldActivate(const name: String; isSave: Boolean);

implementation

uses Records, Boards, Settings, WorldCfg, IniFile, TextVideo, SideRows, Hooks, GameState;

{ The board a world opens on: its configuration's start board, or the one
  a script asked a new game to start on; a saved game goes on where it
  was left. }
procedure ChooseStartBoard(isSave: Boolean);
var
  startBoard: SmallInt;
begin
  startBoard := ConfigValue(CfgStartBoard);
  if StartGameBoard >= 0 then
    startBoard := StartGameBoard;
  if (startBoard <> -1) and not isSave and (startBoard >= 0) and
     (startBoard <= World.BoardCount) then
    World.Info.CurrentBoard := startBoard;
end;

procedure WorldActivate(const name: String; isSave: Boolean);
begin
  if isSave then
    CallHook(OnSidebarRedraw)
  else
    ConfigLoad;
  PaletteApply(False);
  VideoSetBlink(ConfigValue(CfgBlinking) = 0);
  ChooseStartBoard(isSave);
  BoardOpen(World.Info.CurrentBoard);
  CallHook(OnMessageLineRedraw);
  LoadedFileName := name;
  IniLoad;
  IniLoadSidebar;
  CharsetSelect(World.Info.Name, KeyShapes);
  CallHook(OnHighScoresLoad);
  SidebarClearRow(5);
  if not isSave then
    PaletteFileApply;
end;

end.
