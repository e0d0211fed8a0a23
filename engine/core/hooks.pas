{ Where the core calls into the game loop, the sidebar, the message line and
  the script interpreter, which are built on top of it: each hook does
  nothing until the unit that owns the behaviour installs it. }
unit Hooks;

{$mode fpc}

interface

type
  TNoArgHook = procedure;
  TMessageHook = procedure(duration: SmallInt; const text: String);
  TIndexHook = procedure(index: SmallInt);
  { Sends a label (or target ":" label) as the script interpreter does;
    true when the sender itself jumped. }
  TScriptSendHook = function(target: SmallInt; const text: String;
    ignoreLock: Boolean): Boolean;
  { Runs a stat's script once with a window title; returns the stat's index
    afterwards, or -1 when the script removed it. }
  TScriptRunHook = function(index: SmallInt; const title: String): SmallInt;

var
  OnSidebarUpdate: TNoArgHook;      { refresh the changing sidebar values }
  OnSidebarRedraw: TNoArgHook;      { redraw the sidebar frame and contents }
  OnMessageShow: TMessageHook;
  OnMessageLineRedraw: TNoArgHook;
  OnHighScoresLoad: TNoArgHook;
  OnGamePause: TNoArgHook;
  OnWorldClear: TNoArgHook;         { re-arm the one-shot messages }
  OnStatRemoved: TIndexHook;        { the script reference stack }
  OnScriptRefPush: TIndexHook;
  OnScriptRefPop: TNoArgHook;
  OnCheatPrompt: TNoArgHook;        { the cheat and inspection prompt }
  OnScriptSend: TScriptSendHook;
  OnScriptRun: TScriptRunHook;

procedure CallHook(hook: TNoArgHook);
procedure CallIndexHook(hook: TIndexHook; index: SmallInt);
{ ScriptSend through the hook; false while no interpreter is installed. }
function CallScriptSend(target: SmallInt; const text: String; ignoreLock: Boolean): Boolean;

implementation

procedure CallHook(hook: TNoArgHook);
begin
  if Assigned(hook) then
    hook;
end;

procedure CallIndexHook(hook: TIndexHook; index: SmallInt);
begin
  if Assigned(hook) then
    hook(index);
end;

function CallScriptSend(target: SmallInt; const text: String; ignoreLock: Boolean): Boolean;
begin
  CallScriptSend := False;
  if Assigned(OnScriptSend) then
    CallScriptSend := OnScriptSend(target, text, ignoreLock);
end;

end.
