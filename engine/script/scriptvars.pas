{ What GIVE, TAKE, SET and CLEAR act on: the player's counters and the
  world's named counters, and the text flags.  The lookup asks an
  extension hook first, so further variable kinds can be added without
  touching the commands. }
unit ScriptVars;

{$mode fpc}

interface

type
  TVarRef = record
    Place: ^SmallInt;       { nil: read-only }
    Value: SmallInt;        { the value at lookup }
  end;

  TVariableHook = function(const name: String; var ref: TVarRef): Boolean;

var
  OnVariableLookup: TVariableHook;

function VariableLookup(const name: String; var ref: TVarRef): Boolean;
{ False when the variable cannot be written. }
function VariableWrite(const ref: TVarRef; value: SmallInt): Boolean;

function FlagTest(const name: String): Boolean;
procedure FlagSet(const name: String);
procedure FlagClear(const name: String);

implementation

uses Records, Settings, IniFile;

function VariableLookup(const name: String; var ref: TVarRef): Boolean;
var
  i: SmallInt;
begin
  VariableLookup := True;
  ref.Place := nil;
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
  VariableWrite := ref.Place <> nil;
  if ref.Place <> nil then
    ref.Place^ := value;
end;

{ --- text flags: slots 1..10, and 11..99 when the world asks for them --- }

function SlotCount: SmallInt;
begin
  if ConfigValue(CfgExtraFlags) = 1 then
    SlotCount := 99
  else
    SlotCount := 10;
end;

function Slot(i: SmallInt): PShortString;
begin
  if i <= 10 then
    Slot := @World.Info.Flags[i]
  else
    Slot := @SaveBlock^.ExtraFlags[i];
end;

function FlagSlot(const name: String): SmallInt;
var
  i: SmallInt;
begin
  FlagSlot := 0;
  if name = '' then
    Exit;
  for i := 1 to SlotCount do
    if Slot(i)^ = name then
    begin
      FlagSlot := i;
      Exit;
    end;
end;

function FlagTest(const name: String): Boolean;
begin
  FlagTest := FlagSlot(name) > 0;
end;

procedure FlagSet(const name: String);
var
  i, n: SmallInt;
begin
  if (name = '') or (FlagSlot(name) > 0) then
    Exit;
  n := SlotCount;
  for i := 1 to n - 1 do
    if Slot(i)^ = '' then
    begin
      Slot(i)^ := Copy(name, 1, 20);
      Exit;
    end;
  Slot(n)^ := Copy(name, 1, 20);         { a full table gives up its last slot }
end;

procedure FlagClear(const name: String);
var
  i: SmallInt;
begin
  i := FlagSlot(name);
  if i > 0 then
    Slot(i)^ := '';
end;

end.
