{ The words a value can be beyond numbers, TRUE, FALSE and RANDOM: PGET
  (a property of a cell or of the stat standing there), RUN and RUNWITH
  (a script function's result) and every variable.  Installed on the value
  hook of ScriptRead and on the colour reader's counter lookup. }
unit ScriptValues;

{$mode fpc}

interface

{ PGET d p: the property p of the cell in direction d. }
function PropertyRead: SmallInt;
{ RUNWITH v f: f run with ARG = v; `missing` when v is. }
function FunctionRunWith(var missing: Boolean): SmallInt;
procedure ValuesBind;

implementation

uses Records, Elements, CfgSyntax, IniFile, ScriptRead, ScriptWhere, ScriptVars,
  ScriptVarTable, ScriptCmds;

function StatProperty(index: SmallInt; const p: String): SmallInt;
var
  s: PStat;
  ref: TVarRef;
  kept: SmallInt;
begin
  s := @Board.Stats[index];
  if (p = 'STEPX') or (p = 'ORIGINX') then StatProperty := s^.StepX
  else if (p = 'STEPY') or (p = 'ORIGINY') then StatProperty := s^.StepY
  else if (p = 'P1') or (p = 'INTEL') or (p = 'INTELLIGENCE') then StatProperty := s^.P1
  else if (p = 'P2') or (p = 'RATE') or (p = 'SPEED') or (p = 'LOCKED') then StatProperty := s^.P2
  else if (p = 'P3') or (p = 'DURATION') or (p = 'DESTINATION') then StatProperty := s^.P3
  else if p = 'CYCLE' then StatProperty := s^.Cycle
  else
  begin
    StatProperty := NoValue;
    kept := VarStat;
    VarStat := index;
    if VariableLookup(p, ref) and (ref.Kind <> VarMessage) then
      StatProperty := ref.Value;
    VarStat := kept;
  end;
end;

function PropertyRead: SmallInt;
var
  dx, dy, x, y, i: SmallInt;
  t: TTile;
  p: String;
  color: Byte;
begin
  PropertyRead := NoValue;
  if not DirReadHere(dx, dy) then
    Exit;
  ReadWord;
  p := Run.Word;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  if (x < 0) or (x > BoardWidth + 1) or (y < 0) or (y > BoardHeight + 1) then
    Exit;
  t := TileSeen(x, y, Run.Under);
  i := -1;
  if not Run.Under then
    i := StatAt(x, y);
  if t.Element >= 128 then
    color := ElementColorOf(t.Element - 128)
  else if t.Element >= ECustomText then
    color := ElementOf(t.Element)^.Color
  else
    color := t.Color;
  if p = 'COLOR' then PropertyRead := color
  else if p = 'FG' then PropertyRead := color and 15
  else if p = 'BG' then PropertyRead := color shr 4
  else if p = 'CHAR' then
  begin
    if (t.Element = EObject) and (i >= 0) then
      PropertyRead := Board.Stats[i].P1
    else if t.Element < ECustomText then
      PropertyRead := ElementOf(t.Element)^.Character
    else
      PropertyRead := t.Color;
  end
  else if i >= 0 then
    PropertyRead := StatProperty(i, p);
end;

function FunctionRunWith(var missing: Boolean): SmallInt;
var
  v, kept: SmallInt;
begin
  FunctionRunWith := NoValue;
  ReadValue;
  v := Run.Value;
  missing := v = NoValue;
  if missing then
    Exit;
  ReadWord;
  kept := FunctionArg;
  FunctionArg := v;
  FunctionRunWith := FunctionCall(Run.Word);
  FunctionArg := kept;
end;

function ValueWord(const w: String; var v: SmallInt): Boolean;
var
  ref: TVarRef;
  kept: TScriptWord;
  missing: Boolean;
begin
  ValueWord := True;
  kept := Run.Word;
  if (w = 'PGET') and IniPresent then
    v := PropertyRead
  else if (w = 'RUN') and IniPresent then
  begin
    ReadWord;
    v := FunctionCall(Run.Word);
  end
  else if (w = 'RUNWITH') and IniPresent then
    v := FunctionRunWith(missing)
  else if VariableLookup(w, ref) and (ref.Kind <> VarMessage) then
    v := ref.Value
  else
    ValueWord := False;
  Run.Word := kept;
end;

{ The extended conditions RUN f, RUNWITH v f (the result above 0) and
  variable [ABOVE | BELOW | IS v] (with no comparison: above 0). }
function ConditionWord(const w: String; var holds: Boolean): Boolean;
var
  ref: TVarRef;
  v: SmallInt;
  missing: Boolean;
  cmp: TScriptWord;
begin
  ConditionWord := True;
  if w = 'RUN' then
  begin
    ReadWord;
    holds := FunctionCall(Run.Word) > 0;
  end
  else if w = 'RUNWITH' then
  begin
    v := FunctionRunWith(missing);
    if missing then
      ScriptError('Could not read ' + Run.Word + ' value');
    holds := not missing and (v <> NoValue) and (v > 0);
  end
  else if VariableLookup(w, ref) and (ref.Kind <> VarMessage) then
  begin
    cmp := PeekWord;
    if (cmp = 'ABOVE') or (cmp = 'BELOW') or (cmp = 'IS') then
    begin
      ReadWord;
      ReadValue;
      v := Run.Value;
      if v = NoValue then
      begin
        ScriptError('Could not read ' + Run.Word + ' value');
        holds := False;
        Exit;
      end;
      if cmp = 'ABOVE' then holds := ref.Value > v
      else if cmp = 'BELOW' then holds := ref.Value < v
      else holds := ref.Value = v;
    end
    else
      holds := ref.Value > 0;
  end
  else
    ConditionWord := False;
end;

{ A colour given as a variable's name. }
function ColorVariable(const name: String): SmallInt;
var
  ref: TVarRef;
begin
  ColorVariable := -1;
  if VariableLookup(name, ref) and (ref.Kind <> VarMessage) then
    ColorVariable := ref.Value;
end;

procedure ValuesBind;
begin
  OnValueWord := @ValueWord;
  OnConditionWord := @ConditionWord;
  ColorCounterLookup := @ColorVariable;
end;

end.
