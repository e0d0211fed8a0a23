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

procedure CallHook(hook: TNoArgHook);
procedure CallIndexHook(hook: TIndexHook; index: SmallInt);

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

end.
