{ What GIVE, TAKE, SET and CLEAR act on: the player's counters and the
  world's named counters, and the text flags.  The lookup asks an
  extension hook first, so further variable kinds can be added without
  touching the commands. }
unit ScriptVars;

{$mode fpc}

interface

const
  { Variable kinds: a word at Place (nil: read-only); the others are
    written through OnVariableWrite. }
  VarWord = 0;
  VarByte = 1;
  VarSpeed = 2;
  VarProperty = 3;
  VarMessage = 4;

type
  TVarRef = record
    Kind: Byte;
    Place: ^SmallInt;       { nil: read-only }
    BytePlace: ^Byte;       { VarByte }
    Id: SmallInt;           { VarProperty: the element; VarMessage: the message }
    Key: String[20];        { VarProperty: the property }
    Marks: Byte;            { what a write must have redrawn }
    Value: SmallInt;        { the value at lookup }
  end;

  TVariableHook = function(const name: String; var ref: TVarRef): Boolean;
  TVariableWriteHook = function(const ref: TVarRef; value: SmallInt): Boolean;

var
  OnVariableLookup: TVariableHook;
  OnVariableWrite: TVariableWriteHook;

function VariableLookup(const name: String; var ref: TVarRef): Boolean;
{ False when the variable cannot be written. }
function VariableWrite(const ref: TVarRef; value: SmallInt): Boolean;

function FlagTest(const name: String): Boolean;
procedure FlagSet(const name: String);
procedure FlagClear(const name: String);

implementation

uses Records, IniFile, ScriptFlags;

function VariableLookup(const name: String; var ref: TVarRef): Boolean;
var
  i: SmallInt;
begin
  VariableLookup := True;
  ref.Kind := VarWord;
  ref.Place := nil;
  ref.Marks := 0;
  if Assigned(OnVariableLookup) and OnVariableLookup(name, ref) then
    Exit;
  if name = 'HEALTH' then ref.Place := @World.Info.Health
  else if name = 'AMMO' then ref.Place := @World.Info.Ammo
  else if name = 'GEMS' then ref.Place := @World.Info.Gems
  else if name = 'TORCHES' then ref.Place := @World.Info.Torches
  else if name = 'SCORE' then ref.Place := @World.Info.Score
  else if name = 'TIME' then ref.Place := @World.Info.BoardTimeSec
  else if CounterNames <> nil then
    for i := 1 to CounterNameCount do
      if (ref.Place = nil) and (CounterNames^[i] = name) then
        ref.Place := @World.Info.Counters[i];
  if ref.Place = nil then
    VariableLookup := False
  else
    ref.Value := ref.Place^;
end;

function VariableWrite(const ref: TVarRef; value: SmallInt): Boolean;
begin
  if ((ref.Kind <> VarWord) or (ref.Marks <> 0)) and Assigned(OnVariableWrite) then
  begin
    VariableWrite := OnVariableWrite(ref, value);
    Exit;
  end;
  VariableWrite := ref.Place <> nil;
  if ref.Place <> nil then
    ref.Place^ := value;
end;

{ The flags live in their own unit; these names stay for the commands. }

function FlagTest(const name: String): Boolean;
begin
  FlagTest := ScriptFlags.FlagTest(name);
end;

procedure FlagSet(const name: String);
begin
  ScriptFlags.FlagSet(name);
end;

procedure FlagClear(const name: String);
begin
  ScriptFlags.FlagClear(name);
end;

end.
