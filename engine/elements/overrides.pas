{ What a world may change without code: element properties addressed by
  key, and the message table of texts, sounds and key bindings. }
unit Overrides;

{$mode fpc}

interface

{$I messageids.inc}

procedure MessageTableReset;
function MessageText(id: SmallInt): String;
{ An entry emptied on purpose (length 0, code 1 stored after it). }
function MessageCleared(id: SmallInt): Boolean;
procedure MessageSet(id: SmallInt; const text: String);
function MessageKeyId(const key: String): SmallInt;
function MessageKey(id: SmallInt): String;

procedure ElementPropertySet(element: Byte; const key, value: String);
function ElementPropertyGet(element: Byte; const key: String): SmallInt;
{ A configuration key of the form element name + "." + property; true when
  some element's name prefixed it. }
function ElementKeyApply(const key, value: String): Boolean;

implementation

uses Records, Elements, CfgSyntax;

{$I messagedefaults.inc}

procedure MessageTableReset;
var
  i: SmallInt;
begin
  for i := 1 to MessageCount do
    SaveBlock^.Messages[i] := MessageDefaults[i];
end;

function MessageText(id: SmallInt): String;
begin
  if (id >= 1) and (id <= MessageCount) then
    MessageText := SaveBlock^.Messages[id]
  else
    MessageText := '';
end;

function MessageCleared(id: SmallInt): Boolean;
begin
  MessageCleared := (id >= 1) and (id <= MessageCount) and
    (Length(SaveBlock^.Messages[id]) = 0) and (SaveBlock^.Messages[id][1] = #1);
end;

procedure MessageSet(id: SmallInt; const text: String);
begin
  if (id < 1) or (id > MessageCount) then
    Exit;
  SaveBlock^.Messages[id] := Copy(text, 1, 80);
  if text = '' then
    SaveBlock^.Messages[id][1] := #1;
end;

function MessageKeyId(const key: String): SmallInt;
var
  i: SmallInt;
begin
  MessageKeyId := 0;
  for i := 1 to MessageCount do
    if String(MessageKeys[i]) = key then
    begin
      MessageKeyId := i;
      Exit;
    end;
end;

function MessageKey(id: SmallInt): String;
begin
  if (id >= 1) and (id <= MessageCount) then
    MessageKey := MessageKeys[id]
  else
    MessageKey := '';
end;

function FlagValue(const value: String; n: SmallInt): Boolean;
begin
  if value = 'TRUE' then
    FlagValue := True
  else if value = 'FALSE' then
    FlagValue := False
  else
    FlagValue := n >= 1;
end;

procedure ElementPropertySet(element: Byte; const key, value: String);
var
  e: PElementDef;
  n: SmallInt;
begin
  e := ElementOf(element);
  n := ColorFromText(value, -1);
  if n = NoColor then
    n := CfgNumber(value);
  if key = 'CHAR' then
  begin
    if (e^.Character = 32) and e^.HasDraw then
    begin
      e^.HasDraw := False;
      e^.DrawHandler.Id := BehaviourNone;
    end;
    e^.Character := Byte(n and 255);
  end
  else if key = 'FG' then
    e^.Color := Byte((n + 16 * (e^.Color div 16)) and 255)
  else if key = 'BG' then
    e^.Color := Byte(((e^.Color and 15) + 16 * LongInt(n)) and 255)
  else if key = 'CANSHOOT' then
    e^.CanShoot := FlagValue(value, n)
  else if key = 'SEEDARK' then
    e^.SeeDark := FlagValue(value, n)
  else if key = 'CANPUT' then
    e^.CanPut := FlagValue(value, n)
  else if key = 'WALKABLE' then
    e^.Walkable := FlagValue(value, n)
  else if key = 'PUSHABLE' then
  begin
    e^.Pushable := FlagValue(value, n);
    if e^.Pushable then
      e^.TouchHandler.Id := BehaviourPush
    else
      e^.TouchHandler.Id := BehaviourNone;
  end
  else if key = 'CYCLE' then
    e^.Cycle := n
  else if key = 'P1' then
    e^.P1 := Byte(n and 255)
  else if key = 'P2' then
    e^.P2 := Byte(n and 255)
  else if key = 'P3' then
    e^.P3 := Byte(n and 255)
  else if key = 'SCOREVALUE' then
    e^.ScoreValue := n;
end;

function ElementPropertyGet(element: Byte; const key: String): SmallInt;
var
  e: PElementDef;
begin
  e := ElementOf(element);
  ElementPropertyGet := NoValue;
  if key = 'CHAR' then ElementPropertyGet := e^.Character
  else if key = 'FG' then ElementPropertyGet := e^.Color and 15
  else if key = 'BG' then ElementPropertyGet := e^.Color shr 4
  else if key = 'COLOR' then ElementPropertyGet := e^.Color
  else if key = 'CYCLE' then ElementPropertyGet := e^.Cycle
  else if key = 'P1' then ElementPropertyGet := e^.P1
  else if key = 'P2' then ElementPropertyGet := e^.P2
  else if key = 'P3' then ElementPropertyGet := e^.P3
  else if key = 'SCOREVALUE' then ElementPropertyGet := e^.ScoreValue
  else if key = 'CANSHOOT' then ElementPropertyGet := Ord(e^.CanShoot)
  else if key = 'PUSHABLE' then ElementPropertyGet := Ord(e^.Pushable)
  else if key = 'SEEDARK' then ElementPropertyGet := Ord(e^.SeeDark)
  else if key = 'CANPUT' then ElementPropertyGet := Ord(e^.CanPut)
  else if key = 'WALKABLE' then ElementPropertyGet := Ord(e^.Walkable);
end;

function ElementKeyApply(const key, value: String): Boolean;
var
  id: SmallInt;
  prefix, rest: String;
begin
  ElementKeyApply := False;
  for id := 0 to ElementCount - 1 do
  begin
    prefix := SaveBlock^.Elements[id].Name + '.';
    if (Length(prefix) > 1) and (Copy(key, 1, Length(prefix)) = prefix) then
    begin
      ElementKeyApply := True;
      rest := Copy(key, Length(prefix) + 1, 255);
      if (rest <> '') and (value <> '') then
        ElementPropertySet(id, rest, value);
    end;
  end;
end;

end.
