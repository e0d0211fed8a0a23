{ Running an object's program: the line loop with its per-tick command
  limit, the moves of "/" and "?" lines, the text shown at the end of a
  run, the object's death, and the OBJECT element's tick and touch.  Also
  what the core's hooks reach: sending labels, running a scroll, and the
  reference stack. }
unit ScriptExec;

{$mode fpc}

interface

procedure ScriptRun(index: SmallInt; const title: String);

type
  { Shows the inspection window of a touched object when the cheat prompt
    asked for one; true when it did (the object then hears no TOUCH). }
  TTouchInspectHook = function(index: SmallInt): Boolean;

var
  OnTouchInspect: TTouchInspectHook;
  { Called when a run (not a function's) has ended: a board change asked
    for during the run takes place here. }
  OnRunEnd: procedure;

{ Installs the interpreter on the core's hooks and the OBJECT element. }
procedure ScriptBind;

implementation

uses Records, Elements, Stats, Movement, Settings, Overrides, Hooks,
  StringUtil, ScriptRead, ScriptWhere, ScriptLabels, ScriptText, ScriptCmds;

const
  { A function counts no commands against the world's limit; this much
    larger one still ends a function that never returns. }
  FunctionOpLimit = 30000;

function OpsExceeded: Boolean;
begin
  if Run.InFunction then
    OpsExceeded := Run.Ops > FunctionOpLimit
  else
    OpsExceeded := Run.Ops > ConfigValue(CfgMaxOop);
end;

{ The name line's text: the window title of an object that has one. }
function NameLine(const fallback: String): String;
var
  s: PStat;
  k: SmallInt;
  t: String;
begin
  s := Me;
  NameLine := fallback;
  if (s^.Data = nil) or (s^.DataLen < 1) or (PByteArray(s^.Data)^[0] <> Ord('@')) then
    Exit;
  t := '';
  k := 1;
  while (k < s^.DataLen) and (PByteArray(s^.Data)^[k] <> 13) and (Length(t) < 50) do
  begin
    t := t + Chr(PByteArray(s^.Data)^[k]);
    Inc(k);
  end;
  NameLine := t;
end;

{ A "/" or "?" line: one move; "/" tries again next tick when blocked. }
procedure MoveLine(retry: Boolean);
var
  dx, dy: SmallInt;
begin
  if not DirReadHere(dx, dy) then
    Exit;
  if not MoveTo(dx, dy) and retry then
    Run.Retry := True;
  ReadChar;
  if Run.Ch <> #13 then
    Unread;                  { the rest of the line waits for the next tick }
  Run.StopTick := True;
end;

procedure ObjectDie;
var
  i, x, y: SmallInt;
begin
  i := RefIndex;
  if i < 1 then
    Exit;
  x := Board.Stats[i].X;
  y := Board.Stats[i].Y;
  StatHurt(i);
  if Run.DieDirect then
    TilePut(x, y, Run.Replacement)
  else
    TilePlace(x, y, Run.Replacement);
  if Run.DieItem then
    StatMove(0, x, y);
end;

procedure ScriptRun(index: SmallInt; const title: String);
var
  kept: TScriptState;
  w: PTextWindow;
  lineStart: SmallInt;
  again: Boolean;
  link, shownTitle: String;
begin
  kept := Run;
  RefPush(index);
  repeat
    w := ScriptTextStart;
    FillChar(Run, SizeOf(Run), 0);
    Run.InFunction := title = FunctionTitle;
    Run.Ops := 1;
    lineStart := Me^.DataPos;
    repeat
      lineStart := Me^.DataPos;
      ReadChar;
      while Run.Ch = ':' do
      begin
        SkipLine;
        lineStart := Me^.DataPos;
        ReadChar;
      end;
      case Run.Ch of
        #0: Run.Ended := True;
        '@', '''': SkipLine;
        '/': MoveLine(True);
        '?': MoveLine(False);
        '#': CommandLineRun;
        #13:
          if w^.LineCount > 0 then
            ScriptTextAdd(w, '');
      else
        ScriptTextAdd(w, Run.Ch + ReadRestOfLine);
      end;
    until Run.Ended or Run.StopTick or Run.Retry or Run.Die or OpsExceeded;
    if Run.Retry then
      Me^.DataPos := lineStart
    else if Run.Ch = #0 then
      Me^.DataPos := -1;
    if title = '' then
      shownTitle := NameLine(MessageText(MsgDefaultObjectName))
    else
      shownTitle := NameLine(title);
    link := UpperStr(ScriptTextShow(w, shownTitle));
    ScriptTextFree(w);
    again := (link <> '') and (RefIndex > 0) and ScriptSend(RefIndex, link, False);
  until not again;
  if Run.Die and not Run.InFunction then
    ObjectDie;
  if (title <> FunctionTitle) and Assigned(OnRunEnd) then
    OnRunEnd;
  RefPop;
  Run := kept;
end;

{ --- the OBJECT element --- }

procedure ObjectTick(statIndex: SmallInt);
var
  i: SmallInt;
  tx, ty: LongInt;
  s: PStat;
begin
  { an object whose program has ended and that does not walk has nothing
    to do this tick: most objects on a busy board }
  s := @Board.Stats[statIndex];
  if (s^.DataPos < 0) and (s^.StepX = 0) and (s^.StepY = 0) then
    Exit;
  RefPush(statIndex);
  if Board.Stats[statIndex].DataPos >= 0 then
    ScriptRun(statIndex, MessageText(MsgDefaultObjectName));
  i := RefIndex;
  if i > 0 then
  begin
    s := @Board.Stats[i];
    if (s^.StepX <> 0) or (s^.StepY <> 0) then
    begin
      tx := LongInt(s^.X) + s^.StepX;
      ty := LongInt(s^.Y) + s^.StepY;
      if (tx >= 1) and (tx <= BoardWidth) and (ty >= 1) and (ty <= BoardHeight) and
         CellWalkable(tx, ty) then
        StatMove(i, tx, ty)
      else
        ScriptSend(-i, 'THUD', False);
    end;
  end;
  RefPop;
end;

procedure ObjectTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if i < 1 then
    Exit;
  if Assigned(OnTouchInspect) and OnTouchInspect(i) then
    Exit;
  ScriptSend(-i, 'TOUCH', False);
end;

{ Runs a stat's program once (a scroll read by the player); the stat's
  index afterwards, or -1 when the run removed it. }
function RunOnce(index: SmallInt; const title: String): SmallInt;
begin
  RefPush(index);
  ScriptRun(index, title);
  RunOnce := RefIndex;
  RefPop;
end;

procedure NestedRun(index: SmallInt; const title: String);
begin
  ScriptRun(index, title);
end;

procedure ScriptBind;
begin
  CommandsBind;
  RunNested := @NestedRun;
  OnScriptSend := @ScriptSend;
  OnScriptRun := @RunOnce;
  OnStatRemoved := @RefStatRemoved;
  OnScriptRefPush := @RefPush;
  OnScriptRefPop := @RefPop;
  ElementBindTick(EObject, @ObjectTick);
  ElementBindTouch(EObject, @ObjectTouch);
end;

end.
