{ The extended commands that save and restore the game from a script:
  SAVEGAME [name] and LOADGAME [name].  Both stop the tick. }
unit ScriptSaveCmds;

{$mode fpc}

interface

procedure SaveCommandsBind;

implementation

uses Records, Drawing, Overrides, MsgLine, Boards, WorldFile, FileSel,
  GameState, Hooks, ScriptRead, ScriptCmds, ScriptExtCmds;

{ SAVEGAME alone asks for the name as the save key does; SAVEGAME name
  writes name.SAV at once. }
function CmdSaveGame: TCmdResult;
var
  name: String;
begin
  CmdSaveGame := CmdJumped;
  Run.StopTick := True;
  name := RestOfLineTrimmed;
  if name = '' then
    WorldSaveAs(MessageText(MsgKeysSaveLabel) + ':', SaveName, '.SAV')
  else if not WorldSave(Copy(name, 1, 50), '.SAV') then
    MessageShow(200, 'Your game was NOT saved!');
end;

{ LOADGAME name loads name.SAV, LOADGAME alone lets the player pick one;
  the loaded game's board opens.  The running script ends: its object
  belongs to the game that was left. }
function CmdLoadGame: TCmdResult;
var
  name: String;
  loaded: Boolean;
begin
  CmdLoadGame := CmdJumped;
  Run.StopTick := True;
  name := RestOfLineTrimmed;
  if name = '' then
    loaded := WorldPick('.SAV')
  else
    loaded := WorldLoad(Copy(name, 1, 50), '.SAV');
  if not loaded then
    Exit;
  BoardChange(World.Info.CurrentBoard);
  BoardDrawAll;
  CallHook(OnSidebarRedraw);
  Run.Ended := True;
end;

procedure SaveCommandsBind;
begin
  CommandRegister('SAVEGAME', @CmdSaveGame, True);
  CommandRegister('LOADGAME', @CmdLoadGame, True);
end;

end.
