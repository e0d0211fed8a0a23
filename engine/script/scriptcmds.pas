{ The commands of a "#" line.  Each command is a function registered under
  its word in a table, so the script extensions add theirs with
  CommandRegister; a word that no command claims is sent as a label. }
unit ScriptCmds;

{$mode fpc}

interface

type
  TCmdResult = (
    CmdLineDone,        { the rest of the line is skipped }
    CmdContinue,        { the rest of the line runs as further commands }
    CmdJumped);         { the position moved (or the line was consumed) }

  TCommandProc = function: TCmdResult;
  { Runs a stat's script as a nested run (a script function). }
  TNestedRun = procedure(index: SmallInt; const title: String);

var
  RunNested: TNestedRun;

{ Extended commands exist only in worlds with an initialisation file. }
procedure CommandRegister(const name: String; proc: TCommandProc; extended: Boolean);
{ Moves the running object by (dx, dy), pushing what blocks the way;
  false when it stayed (the idle direction counts as a move). }
function MoveTo(dx, dy: SmallInt): Boolean;
{ Runs the commands of a "#" line from the current position. }
procedure CommandLineRun;
procedure CommandsBind;
{ Runs a script function (RUN f) and gives its result. }
function FunctionCall(const f: String): SmallInt;

implementation

uses Records, Elements, Stats, Drawing, Movement, Settings, Overrides, Sound,
  Music, IniFile, WorldFile, Hooks, ScriptRead, ScriptWhere, ScriptLabels,
  ScriptVars;

const
  MaxCommands = 64;

type
  TCommandEntry = record
    Name: String[12];
    Proc: TCommandProc;
    Extended: Boolean;
  end;

var
  Commands: array[1..MaxCommands] of TCommandEntry;
  CommandCount: SmallInt;

procedure CommandRegister(const name: String; proc: TCommandProc; extended: Boolean);
var
  i: SmallInt;
begin
  for i := 1 to CommandCount do
    if Commands[i].Name = name then
    begin
      Commands[i].Proc := proc;
      Commands[i].Extended := extended;
      Exit;
    end;
  if CommandCount >= MaxCommands then
    Exit;
  Inc(CommandCount);
  Commands[CommandCount].Name := name;
  Commands[CommandCount].Proc := proc;
  Commands[CommandCount].Extended := extended;
end;

procedure SidebarRefresh;
begin
  CallHook(OnSidebarUpdate);
end;

{ The stat that sends: the running one, or none once it was removed. }
function Sender: SmallInt;
begin
  if RefIndex > 0 then
    Sender := RefIndex
  else
    Sender := 0;
end;

function Sign(v: SmallInt): SmallInt;
begin
  if v > 0 then
    Sign := 1
  else if v < 0 then
    Sign := -1
  else
    Sign := 0;
end;

{ --- moving --- }

function MoveTo(dx, dy: SmallInt): Boolean;
var
  tx, ty: SmallInt;
begin
  MoveTo := True;
  if (dx = 0) and (dy = 0) then
    Exit;
  tx := Me^.X + dx;
  ty := Me^.Y + dy;
  MoveTo := False;
  if not InPlayfield(tx, ty) then
    Exit;
  if not CellWalkable(tx, ty) then
    TilePush(tx, ty, dx, dy);
  if CellWalkable(tx, ty) and (RefIndex > 0) then
  begin
    StatMove(RefIndex, tx, ty);
    MoveTo := True;
  end;
end;

function CmdGo: TCmdResult;
var
  dx, dy: SmallInt;
begin
  CmdGo := CmdLineDone;
  if not DirReadHere(dx, dy) then
    Exit;
  if not MoveTo(dx, dy) then
    Run.Retry := True;
  Run.StopTick := True;
end;

function CmdTry: TCmdResult;
var
  dx, dy: SmallInt;
begin
  CmdTry := CmdLineDone;
  if not DirReadHere(dx, dy) then
    Exit;
  if MoveTo(dx, dy) then
    Run.StopTick := True
  else
    CmdTry := CmdContinue;
end;

function CmdWalk: TCmdResult;
var
  dx, dy: SmallInt;
begin
  CmdWalk := CmdLineDone;
  if DirReadHere(dx, dy) then
  begin
    Me^.StepX := dx;
    Me^.StepY := dy;
  end;
end;

function CmdIdle: TCmdResult;
begin
  Run.StopTick := True;
  CmdIdle := CmdLineDone;
end;

function CmdRestart: TCmdResult;
begin
  Me^.DataPos := 0;
  CmdRestart := CmdJumped;
end;

function CmdEnd: TCmdResult;
begin
  ReadValue;
  FunctionResult := Run.Value;
  Me^.DataPos := -1;
  Run.Ended := True;
  CmdEnd := CmdJumped;
end;

function CmdEndGame: TCmdResult;
begin
  World.Info.Health := 0;
  World.Info.DeathTicks := ConfigValue(CfgGracePeriod);
  SidebarRefresh;
  CmdEndGame := CmdLineDone;
end;

{ --- messages --- }

function CmdSend: TCmdResult;
var
  dx, dy, x, y, t, pos: SmallInt;
begin
  CmdSend := CmdLineDone;
  pos := Me^.DataPos;
  SkipBlanks;
  ReadChar;
  if Run.Ch = '/' then
  begin
    if not DirReadHere(dx, dy) then
      Exit;
    ReadWord;
    x := Me^.X + dx;
    y := Me^.Y + dy;
    if not InPlayfield(x, y) then
      Exit;
    t := StatAt(x, y);
    if (t > 0) and ScriptSend(-t, Run.Word, False) and (t = RefIndex) then
      CmdSend := CmdJumped;
    Exit;
  end;
  Me^.DataPos := pos;
  ReadWord;
  if ScriptSend(Sender, Run.Word, False) then
    CmdSend := CmdJumped;
end;

{ LOCK and UNLOCK: the stat in a direction that follows, else the object. }
function SetLock(value: Byte): TCmdResult;
var
  dx, dy, t: SmallInt;
begin
  SetLock := CmdLineDone;
  t := RefIndex;
  if PeekWord <> '' then
  begin
    if not DirReadHere(dx, dy) then
      Exit;
    if InPlayfield(Me^.X + dx, Me^.Y + dy) and (StatAt(Me^.X + dx, Me^.Y + dy) >= 0) then
      t := StatAt(Me^.X + dx, Me^.Y + dy);
  end;
  if t >= 0 then
    Board.Stats[t].P2 := value
  else
    Me^.P2 := value;
end;

function CmdLock: TCmdResult;
begin
  CmdLock := SetLock(1);
end;

function CmdUnlock: TCmdResult;
begin
  CmdUnlock := SetLock(0);
end;

function LabelChange(fromCh, toCh, bangFrom, bangTo: Char; defaultCount: SmallInt): TCmdResult;
var
  pos, count: SmallInt;
  bang: Boolean;
  text: String;
begin
  LabelChange := CmdLineDone;
  pos := Me^.DataPos;
  SkipBlanks;
  ReadChar;
  bang := Run.Ch = '!';
  if not bang then
    Me^.DataPos := pos;
  ReadWord;
  text := Run.Word;
  count := OptionalValue;
  if count = NoValue then
    if bang then
      count := 1
    else
      count := defaultCount;
  if bang then
    LabelsChange(Sender, text, count, bangFrom, bangTo)
  else
    LabelsChange(Sender, text, count, fromCh, toCh);
end;

function CmdZap: TCmdResult;
begin
  CmdZap := LabelChange(':', '''', '!', '@', 1);
end;

function CmdRestore: TCmdResult;
begin
  CmdRestore := LabelChange('''', ':', '@', '!', 99);
end;

{ --- shooting --- }

function Shoot(element: Byte; source: SmallInt): Boolean;
var
  dx, dy: SmallInt;
begin
  Shoot := False;
  Run.StopTick := True;
  if DirReadHere(dx, dy) and (RefIndex >= 0) then
    { projectiles fly in unit steps whatever the offset asked for }
    Shoot := ProjectileShoot(element, Me^.X, Me^.Y, Sign(dx), Sign(dy), source);
end;

function CmdShoot: TCmdResult;
begin
  if Shoot(EBullet, ElementOf(EBullet)^.P3) then
    SoundQueueAdd(2, MusicParse(MessageText(MsgObjectshootSnd)));
  CmdShoot := CmdLineDone;
end;

function CmdThrowStar: TCmdResult;
begin
  Shoot(EStar, 1);
  CmdThrowStar := CmdLineDone;
end;

{ --- changing the board --- }

function CmdPut: TCmdResult;
var
  dx, dy, x, y, i: SmallInt;
  under: Boolean;
  k: TKind;
  u: ^TTile;
  def: Byte;
begin
  CmdPut := CmdLineDone;
  if not DirReadHere(dx, dy) then
    Exit;
  under := Run.Under;
  if not KindRead(k) then
  begin
    ScriptError('Bad #PUT');
    Exit;
  end;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  if not InPlayfield(x, y) then
    Exit;
  i := StatAt(x, y);
  if under and (i >= 0) then
  begin
    u := @Board.Stats[i].Under;
    u^.Element := k.Element;
    def := ElementColorOf(k.Element);
    if k.HasBack or (k.Element >= ECustomText) then
      u^.Color := k.Color
    else if k.HasColor then
      u^.Color := (u^.Color and $F0) or (k.Color and $0F)
    else if def >= 16 then
      u^.Color := def
    else if def <> 0 then
      u^.Color := (u^.Color and $F0) or def;
    Exit;
  end;
  if (dx = 0) and (dy = 0) then
    Exit;
  if not CellWalkable(x, y) then
    TilePush(x, y, dx, dy);
  if k.Black then
    TilePut(x, y, KindTile(k))
  else
    TilePlace(x, y, KindTile(k));
end;

procedure PlayerLookChange(const k: TKind);
var
  e: PElementDef;
begin
  if k.Element >= 128 then
  begin
    World.Info.PlayerChar := k.Color;
    World.Info.PlayerColor := k.Element - 128;
  end
  else
  begin
    e := ElementOf(k.Element);
    World.Info.PlayerChar := e^.Character;
    if k.HasColor then
      World.Info.PlayerColor := k.Color
    else
      World.Info.PlayerColor := e^.Color;
  end;
  BoardDrawTile(Board.Stats[0].X, Board.Stats[0].Y);
end;

function CmdChange: TCmdResult;
var
  a, b: TKind;
  first: TScriptWord;
  x, y: SmallInt;
  t: TTile;
  pc: Byte;
begin
  CmdChange := CmdLineDone;
  if not KindRead(a) then
  begin
    ScriptError('Bad #CHANGE to ' + Run.Word);
    Exit;
  end;
  first := Run.Word;
  if not KindRead(b) then
  begin
    ScriptError('Bad #CHANGE from ' + first + ' to ' + Run.Word);
    Exit;
  end;
  if a.Element = EPlayer then
  begin
    pc := World.Info.PlayerColor;
    if not a.HasColor or (a.Color = pc) or (a.Color = pc and 15) then
      PlayerLookChange(b);
    Exit;
  end;
  t := KindTile(b);
  if not b.HasColor and not b.Black and
     not ((a.Element >= ECustomText) and (b.Element >= ECustomText)) then
    t.Color := ElementColorOf(b.Element);
  for y := 1 to BoardHeight do
    for x := 1 to BoardWidth do
      if KindMatches(Board.Tiles[x, y], a) then
      begin
        if (Board.Tiles[x, y].Element <= ECustomText) and
           (ElementOf(Board.Tiles[x, y].Element)^.Cycle < 0) then
          Board.Tiles[x, y].Element := EEmpty;
        if b.Black then
          TilePut(x, y, t)
        else
          TilePlace(x, y, t);
      end;
end;

function CmdBecome: TCmdResult;
var
  k: TKind;
begin
  CmdBecome := CmdLineDone;
  if not KindRead(k) then
  begin
    ScriptError('Bad #BECOME');
    Exit;
  end;
  Run.Die := True;
  Run.Replacement := KindTile(k);
  Run.DieDirect := k.Black;
  Run.DieItem := False;
end;

function CmdDie: TCmdResult;
begin
  Run.Die := True;
  Run.Replacement := Me^.Under;
  Run.DieDirect := True;
  Run.DieItem := PeekWord = 'ITEM';
  CmdDie := CmdLineDone;
end;

function CmdChar: TCmdResult;
begin
  ReadValue;
  if (Run.Value >= 1) and (Run.Value <= 255) then
  begin
    Me^.P1 := Run.Value;
    if RefIndex >= 0 then
      BoardDrawTile(Me^.X, Me^.Y);
  end;
  CmdChar := CmdLineDone;
end;

function CmdCycle: TCmdResult;
begin
  ReadValue;
  if Run.Value > 0 then
    Me^.Cycle := Run.Value;
  CmdCycle := CmdLineDone;
end;

function CmdPlay: TCmdResult;
var
  notes: String;
begin
  notes := ReadRestOfLine;
  if notes = '' then
    SoundQueueClear
  else
    SoundQueueAdd(-1, MusicParse(notes));
  CmdPlay := CmdJumped;
end;

function CmdBgPlay: TCmdResult;
begin
  SoundQueueAdd(2, MusicParse(ReadRestOfLine));
  CmdBgPlay := CmdJumped;
end;

function CmdBind: TCmdResult;
var
  i, me: SmallInt;
begin
  CmdBind := CmdLineDone;
  ReadWord;
  me := RefIndex;
  if me < 1 then
    Exit;
  for i := 1 to Board.StatCount do
    if StatNamed(i, Run.Word) then
    begin
      if i <> me then
      begin
        StatReleaseData(me);
        Board.Stats[me].Data := Board.Stats[i].Data;
        Board.Stats[me].DataLen := Board.Stats[i].DataLen;
      end;
      Board.Stats[me].DataPos := 0;
      CmdBind := CmdJumped;
      Exit;
    end;
end;

{ --- conditions --- }

function CmdIf: TCmdResult;
var
  holds: Boolean;
begin
  CmdIf := CmdLineDone;
  Me^.ElseFlag := 0;
  if not ConditionRead(holds) then
    Exit;
  if holds then
    CmdIf := CmdContinue
  else
    Me^.ElseFlag := 1;
end;

function CmdElse: TCmdResult;
begin
  if Me^.ElseFlag = 1 then
    CmdElse := CmdContinue
  else
    CmdElse := CmdLineDone;
end;

function CmdAnd: TCmdResult;
begin
  if Me^.ElseFlag = 0 then
    CmdAnd := CmdContinue
  else
    CmdAnd := CmdLineDone;
end;

{ --- counters and flags --- }

function Amount(sign: SmallInt): TCmdResult;
var
  ref: TVarRef;
  name: TScriptWord;
  n: SmallInt;
  sum: LongInt;
begin
  Amount := CmdLineDone;
  ReadWord;
  name := Run.Word;
  if not VariableLookup(name, ref) then
  begin
    ScriptError('Unknown counter ' + name);
    Exit;
  end;
  n := OptionalValue;
  if n = NoValue then
    n := 1;
  sum := LongInt(ref.Value) + sign * LongInt(n);
  if sum < 0 then
    Amount := CmdContinue
  else
  begin
    if sum > 32767 then
      sum := 32767;
    VariableWrite(ref, sum);
    SidebarRefresh;
  end;
end;

function CmdGive: TCmdResult;
begin
  CmdGive := Amount(1);
end;

function CmdTake: TCmdResult;
begin
  CmdTake := Amount(-1);
end;

function CmdSet: TCmdResult;
var
  ref: TVarRef;
  name: TScriptWord;
  n: SmallInt;
  text: String;
begin
  CmdSet := CmdLineDone;
  ReadWord;
  name := Run.Word;
  if IniPresent and VariableLookup(name, ref) and (ref.Kind = VarMessage) then
  begin
    text := ReadRestOfLine;
    while (text <> '') and (text[1] = ' ') do
      Delete(text, 1, 1);
    if text <> '' then
      MessageSet(ref.Id, text);
    CallHook(OnSidebarRedraw);
    CmdSet := CmdJumped;          { the line was read to its end }
  end
  else if IniPresent and VariableLookup(name, ref) then
  begin
    n := OptionalValue;
    if n = NoValue then
      n := 1;
    VariableWrite(ref, n);
    SidebarRefresh;
  end
  else if IniPresent and (PeekWord <> '') then
    ScriptError('Unknown counter ' + name)
  else
    FlagSet(name);
end;

function CmdClear: TCmdResult;
var
  ref: TVarRef;
begin
  ReadWord;
  if IniPresent and VariableLookup(Run.Word, ref) and (ref.Kind = VarMessage) then
  begin
    MessageSet(ref.Id, '');       { empty, and marked as removed }
    CallHook(OnSidebarRedraw);    { a removed key's hint goes }
  end
  else if IniPresent and VariableLookup(Run.Word, ref) then
  begin
    VariableWrite(ref, 0);
    SidebarRefresh;
  end
  else
    FlagClear(Run.Word);
  CmdClear := CmdLineDone;
end;

{ --- script functions --- }

{ Runs the function f: a label ":name" of the object's own program, or the
  file f.OBJ, run to its end with the object's own position kept; its
  result (END's value), -1 when it gave none. }
function FunctionCall(const f: String): SmallInt;
var
  me, keptPos, keptLen, i: SmallInt;
  keptElse: Byte;
  keptData: Pointer;
  shared: Boolean;
begin
  FunctionCall := -1;
  me := RefIndex;
  if (me < 1) or (f = '') or not Assigned(RunNested) then
    Exit;
  if RefRoom < 2 then
  begin
    ScriptError('Scripts nested too deeply');
    Exit;
  end;
  keptPos := Board.Stats[me].DataPos;
  keptElse := Board.Stats[me].ElseFlag;
  FunctionResult := -1;
  RefPush(me);
  if f[1] = ':' then
  begin
    if ScriptSend(me, Copy(f, 2, WordMax), True) then
      RunNested(me, FunctionTitle);
  end
  else
  begin
    keptData := Board.Stats[me].Data;
    keptLen := Board.Stats[me].DataLen;
    Board.Stats[me].Data := nil;
    Board.Stats[me].DataLen := 0;
    if not ScriptFileLoad(me, f) then
    begin
      Board.Stats[me].Data := keptData;
      Board.Stats[me].DataLen := keptLen;
      RefPop;
      ScriptError('File not found ' + f + '.OBJ');
      Exit;
    end;
    RunNested(me, FunctionTitle);
    me := RefIndex;
    if me >= 0 then
    begin
      StatReleaseData(me);
      Board.Stats[me].Data := keptData;
      Board.Stats[me].DataLen := keptLen;
    end
    else if keptLen > 0 then
    begin
      { the object went while its function ran: its own script goes too,
        unless another stat shares it }
      shared := False;
      for i := 1 to Board.StatCount do
        shared := shared or (Board.Stats[i].Data = keptData);
      if not shared then
        FreeMem(keptData, keptLen);
    end;
  end;
  me := RefIndex;
  if me >= 0 then
  begin
    Board.Stats[me].DataPos := keptPos;
    Board.Stats[me].ElseFlag := keptElse;
  end;
  RefPop;
  SidebarRefresh;
  FunctionCall := FunctionResult;
end;

{ RUN f: the function's result is dropped. }
function CmdRun: TCmdResult;
begin
  ReadWord;
  FunctionCall(Run.Word);
  CmdRun := CmdLineDone;
end;

{ --- the line --- }

function CommandFind(const w: String): SmallInt;
var
  i: SmallInt;
begin
  CommandFind := 0;
  for i := 1 to CommandCount do
    if (Commands[i].Name[1] = w[1]) and (Commands[i].Name = w) and
       (IniPresent or not Commands[i].Extended) then
    begin
      CommandFind := i;
      Exit;
    end;
end;

procedure SkipCommandMarks;
var
  pos: SmallInt;
begin
  repeat
    pos := Me^.DataPos;
    ReadChar;
  until not (Run.Ch in [' ', '#']);
  Me^.DataPos := pos;
end;

function Unknown(const w: String): TCmdResult;
begin
  Unknown := CmdLineDone;
  if ScriptSend(Sender, w, False) then
    Unknown := CmdJumped
  else if Pos(':', w) = 0 then
    ScriptError('Bad command ' + w);
end;

procedure CommandLineRun;
var
  r: TCmdResult;
  i: SmallInt;
  w: TScriptWord;
begin
  repeat
    SkipCommandMarks;
    ReadWord;
    if Run.Word = 'THEN' then
    begin
      SkipCommandMarks;
      ReadWord;
    end;
    w := Run.Word;
    if w = '' then
    begin
      SkipLine;
      Exit;
    end;
    if not Run.InFunction then
      Inc(Run.Ops);
    i := CommandFind(w);
    if i > 0 then
      r := Commands[i].Proc()
    else
      r := Unknown(w);
    if Run.Ended then
      Exit;
  until r <> CmdContinue;
  if r = CmdLineDone then
    SkipLine;
end;

procedure CommandsBind;
begin
  CommandCount := 0;
  CommandRegister('GO', @CmdGo, False);
  CommandRegister('TRY', @CmdTry, False);
  CommandRegister('WALK', @CmdWalk, False);
  CommandRegister('IDLE', @CmdIdle, False);
  CommandRegister('RESTART', @CmdRestart, False);
  CommandRegister('END', @CmdEnd, False);
  CommandRegister('ENDGAME', @CmdEndGame, False);
  CommandRegister('SEND', @CmdSend, False);
  CommandRegister('LOCK', @CmdLock, False);
  CommandRegister('UNLOCK', @CmdUnlock, False);
  CommandRegister('ZAP', @CmdZap, False);
  CommandRegister('RESTORE', @CmdRestore, False);
  CommandRegister('SHOOT', @CmdShoot, False);
  CommandRegister('THROWSTAR', @CmdThrowStar, False);
  CommandRegister('PUT', @CmdPut, False);
  CommandRegister('CHANGE', @CmdChange, False);
  CommandRegister('BECOME', @CmdBecome, False);
  CommandRegister('DIE', @CmdDie, False);
  CommandRegister('CHAR', @CmdChar, False);
  CommandRegister('CYCLE', @CmdCycle, False);
  CommandRegister('PLAY', @CmdPlay, False);
  CommandRegister('BIND', @CmdBind, False);
  CommandRegister('IF', @CmdIf, False);
  CommandRegister('GIVE', @CmdGive, False);
  CommandRegister('TAKE', @CmdTake, False);
  CommandRegister('SET', @CmdSet, False);
  CommandRegister('CLEAR', @CmdClear, False);
  CommandRegister('BGPLAY', @CmdBgPlay, True);
  CommandRegister('ELSE', @CmdElse, True);
  CommandRegister('AND', @CmdAnd, True);
  CommandRegister('RUN', @CmdRun, True);
end;

end.
