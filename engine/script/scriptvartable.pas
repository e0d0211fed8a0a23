{ Every name a script can read and write: the game's state, the board's and
  the object's variables, the world's counters, the settings, the message
  texts and the element properties, looked up in that order (the first
  match wins).  Installed on the variable hooks of ScriptVars, so GIVE,
  TAKE, SET, CLEAR and every value read reach them. }
unit ScriptVarTable;

{$mode fpc}

interface

uses ScriptVars;

const
  MarkLighting = 1;      { the board's lighting must be redrawn }
  MarkFrame = 2;         { the whole sidebar must be redrawn }

var
  { The stat whose variables OBJ1.., ARRAY, THISX.. name: the running
    stat, or the target of PSET and PGET while they run (-1: the running
    stat). }
  VarStat: SmallInt = -1;
  { The argument of the running function (RUNWITH). }
  FunctionArg: SmallInt;

function TableLookup(const name: String; var ref: TVarRef): Boolean;
{ Writes a value and redraws what the change needs. }
function TableWrite(const ref: TVarRef; value: SmallInt): Boolean;
{ Redraws what a write marked. }
procedure MarksCommit(marks: Byte);
procedure VarTableBind;

implementation

uses Records, Elements, Drawing, Settings, Overrides, IniFile, Input, Hooks,
  GameState, ScriptRead, StringUtil;

const
  KeyNames: array[1..7] of String[9] =
    ('BLUEKEY', 'GREENKEY', 'CYANKEY', 'REDKEY', 'PURPLEKEY', 'YELLOWKEY', 'WHITEKEY');
  EdgeNames: array[0..3] of String[5] = ('EDGEN', 'EDGES', 'EDGEW', 'EDGEE');

function TheStat: PStat;
begin
  if (VarStat >= 0) and (VarStat <= Board.StatCount) then
    TheStat := @Board.Stats[VarStat]
  else
    TheStat := Me;
end;

procedure WordAt(var ref: TVarRef; place: Pointer);
begin
  ref.Kind := VarWord;
  ref.Place := place;
end;

procedure ByteAt(var ref: TVarRef; place: Pointer);
begin
  ref.Kind := VarByte;
  ref.BytePlace := place;
end;

procedure ReadOnly(var ref: TVarRef; value: SmallInt);
begin
  ref.Kind := VarWord;
  ref.Place := nil;
  ref.Value := value;
end;

{ A state name of the fixed table; false when name is none of them. }
function StateLookup(const name: String; var ref: TVarRef): Boolean;
var
  i: SmallInt;
begin
  StateLookup := True;
  if name = 'ISDARK' then
  begin
    ByteAt(ref, @Board.Info.IsDark);
    ref.Marks := MarkLighting;
    Exit;
  end;
  for i := 1 to 7 do
    if name = KeyNames[i] then
    begin
      ByteAt(ref, @World.Info.Keys[i]);
      Exit;
    end;
  for i := 0 to 3 do
    if name = EdgeNames[i] then
    begin
      ReadOnly(ref, Board.Info.Neighbors[i]);
      Exit;
    end;
  if name = 'TICKSPEED' then
    ref.Kind := VarSpeed
  else if name = 'MAXBULLETS' then ByteAt(ref, @Board.Info.MaxShots)
  else if name = 'PLAYERX' then ReadOnly(ref, Board.Stats[0].X)
  else if name = 'PLAYERY' then ReadOnly(ref, Board.Stats[0].Y)
  else if name = 'THISX' then ReadOnly(ref, TheStat^.X)
  else if name = 'THISY' then ReadOnly(ref, TheStat^.Y)
  else if name = 'BOARDID' then ReadOnly(ref, World.Info.CurrentBoard)
  else if name = 'ARG' then ReadOnly(ref, FunctionArg)
  else if name = 'MOUSEX' then ReadOnly(ref, MouseX)
  else if name = 'MOUSEY' then ReadOnly(ref, MouseY)
  else if name = 'HEALTH' then WordAt(ref, @World.Info.Health)
  else if name = 'AMMO' then WordAt(ref, @World.Info.Ammo)
  else if name = 'GEMS' then WordAt(ref, @World.Info.Gems)
  else if name = 'TORCHES' then WordAt(ref, @World.Info.Torches)
  else if name = 'SCORE' then WordAt(ref, @World.Info.Score)
  else if name = 'TIME' then WordAt(ref, @World.Info.BoardTimeSec)
  else if name = 'ENERGIZED' then WordAt(ref, @World.Info.EnergizerTicks)
  else if name = 'WICK' then
  begin
    WordAt(ref, @World.Info.TorchTicks);
    ref.Marks := MarkLighting;
  end
  else if name = 'TIMELIMIT' then WordAt(ref, @Board.Info.TimeLimitSec)
  else
    StateLookup := False;
end;

function NamedLookup(const name: String; var ref: TVarRef): Boolean;
var
  i: SmallInt;
begin
  NamedLookup := True;
  for i := 1 to 7 do
    if name = LocalNames[i] then
    begin
      WordAt(ref, @Board.Info.Locals[i]);
      Exit;
    end;
  for i := 1 to 4 do
    if name = ObjVarNames[i] then
    begin
      WordAt(ref, @TheStat^.ObjVars[i]);
      Exit;
    end;
  if name = ObjVarNames[5] then
    WordAt(ref, @TheStat^.Leader)
  else if name = ObjVarNames[6] then
    WordAt(ref, @TheStat^.Follower)
  else if name = 'ARRAY' then
    WordAt(ref, @TheStat^.ArrayIndex)
  else
  begin
    if CounterNames <> nil then
      for i := 1 to CounterNameCount do
        if name = CounterNames^[i] then
        begin
          WordAt(ref, @World.Info.Counters[i]);
          Exit;
        end;
    NamedLookup := False;
  end;
end;

{ The settings, the message texts and the element properties. }
function WorldLookup(const name: String; var ref: TVarRef): Boolean;
var
  id, dot, e: SmallInt;
begin
  WorldLookup := False;
  dot := Pos('.', name);
  if dot = 0 then
    Exit;                   { every setting, message and property has one }
  WorldLookup := True;
  id := ConfigKeyId(name);
  if ((id >= 1) and (id <= 22)) or (id = CfgFootsteps) or (id = CfgHighscores) then
  begin
    WordAt(ref, @SaveBlock^.ConfigValues[id]);
    ref.Marks := MarkLighting;
    if name[1] = 'T' then
      ref.Marks := MarkLighting or MarkFrame;
    Exit;
  end;
  id := MessageKeyId(name);
  if id > 0 then
  begin
    ref.Kind := VarMessage;
    ref.Id := id;
    ref.Value := 0;
    Exit;
  end;
  if (dot >= 4) and (dot <= 12) then
    for e := 0 to ElementCount - 1 do
      if SaveBlock^.Elements[e].Name = Copy(name, 1, dot - 1) then
      begin
        ref.Kind := VarProperty;
        ref.Id := e;
        ref.Key := Copy(name, dot + 1, 20);
        ref.Value := ElementPropertyGet(e, ref.Key);
        ref.Marks := MarkLighting or MarkFrame;
        Exit;
      end;
  WorldLookup := False;
end;

function TableLookup(const name: String; var ref: TVarRef): Boolean;
begin
  ref.Marks := 0;
  TableLookup := (name <> '') and
    (StateLookup(name, ref) or NamedLookup(name, ref) or WorldLookup(name, ref));
  if not TableLookup then
    Exit;
  case ref.Kind of
    VarWord:
      if ref.Place <> nil then
        ref.Value := ref.Place^;
    VarByte: ref.Value := ShortInt(ref.BytePlace^);
    VarSpeed: ref.Value := GameSpeed + 1;
  end;
end;

procedure MarksCommit(marks: Byte);
begin
  if marks and MarkFrame <> 0 then
    CallHook(OnSidebarRedraw)
  else
    CallHook(OnSidebarUpdate);
  if marks and MarkLighting <> 0 then
    BoardDrawAll;
end;

function TableWrite(const ref: TVarRef; value: SmallInt): Boolean;
begin
  TableWrite := True;
  case ref.Kind of
    VarWord:
      if ref.Place <> nil then
        ref.Place^ := value
      else
        TableWrite := False;
    VarByte: ref.BytePlace^ := Byte(value and $FF);
    VarSpeed:
      begin
        if value > 0 then
          GameSpeed := value - 1
        else
          GameSpeed := 0;
        TickDuration := GameSpeed * 2;
      end;
    VarProperty:
      begin
        ElementPropertySet(ref.Id, ref.Key, NumStr(value));
      end;
  else
    TableWrite := False;
  end;
  if TableWrite and (ref.Marks <> 0) then
    MarksCommit(ref.Marks);
end;

procedure VarTableBind;
begin
  OnVariableLookup := @TableLookup;
  OnVariableWrite := @TableWrite;
end;

end.
