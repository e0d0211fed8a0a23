{ The world's ".INI" file: input bindings, the renamable names of counters,
  flags and variables, and custom sidebar rows. }
unit IniFile;

{$mode fpc}

interface

const
  MaxInputs = 8;
  CounterNameCount = 114;
  FlagNameCount = 106;
  SidebarNoVariable = -8;

type
  TInputBinding = record
    KeyText: String[20];
    LabelText: String[20];
    SidebarRow: String[20];
  end;

  TSidebarRow = record
    LabelText: String[8];
    Variable: ShortInt;      { -1..-7 board variable, 1..114 counter, -8 none }
    Icon: ShortInt;          { element id, -1 none, -2 no digits given }
  end;

  TCounterNames = array[1..CounterNameCount] of String[20];
  TFlagNames = array[1..FlagNameCount] of String[20];

var
  InputBindings: array[1..MaxInputs] of TInputBinding;
  InputCount: SmallInt;
  CounterNames: ^TCounterNames;
  FlagNames: ^TFlagNames;
  LocalNames: array[1..7] of String[20];
  ObjVarNames: array[1..6] of String[20];
  SidebarRows: array[3..24] of TSidebarRow;
  IniPresent: Boolean;
  SidebarCustom: Boolean;

procedure IniNamesReset;
procedure IniLoad;
procedure IniLoadSidebar;
{ The name of sidebar row r's hidden-row flag: HIDELINE3..HIDELINE24. }
function HideLineName(r: SmallInt): String;

implementation

uses Records, CfgSyntax, StringUtil, Input;

function HideLineName(r: SmallInt): String;
begin
  HideLineName := 'HIDELINE' + NumStr(r);
end;

procedure IniNamesReset;
var
  i: SmallInt;
begin
  if CounterNames = nil then
    New(CounterNames);
  if FlagNames = nil then
    New(FlagNames);
  for i := 1 to CounterNameCount do
    CounterNames^[i] := 'COUNTER' + NumStr(i);
  for i := 1 to FlagNameCount do
    FlagNames^[i] := 'FLAG' + NumStr(i);
  for i := 1 to 7 do
    LocalNames[i] := 'LOCAL' + NumStr(i);
  for i := 1 to 6 do
    ObjVarNames[i] := 'OBJ' + NumStr(i);
end;

function IniFileName: String;
begin
  IniFileName := World.Info.Name + '.INI';
end;

procedure IniLine(const line: String; var counters, flags: SmallInt);
var
  key, value: String;
  n: SmallInt;
begin
  key := CfgKey(line);
  if not CfgQuoted(line, 20, value) then
    value := '';
  if (Length(key) >= 9) and (Copy(key, 1, 6) = 'INPUT.') and (key[7] in ['1'..'8']) and
     (key[8] = '.') then
  begin
    n := Ord(key[7]) - Ord('0');
    key := Copy(key, 9, 255);
    if key = 'KEYBIND' then
      InputBindings[n].KeyText := value
    else if key = 'LABEL' then
      InputBindings[n].LabelText := value
    else if key = 'SIDEBAR.ROW' then
      InputBindings[n].SidebarRow := value
    else
      Exit;
    if n > InputCount then
      InputCount := n;
    Exit;
  end;
  value := InputFilterName(value);
  if value = '' then
    Exit;
  if (Length(key) = 12) and (Copy(key, 1, 11) = 'FLAG.BOARD.') and (key[12] in ['1'..'7']) then
    LocalNames[Ord(key[12]) - Ord('0')] := value
  else if (Length(key) = 10) and (Copy(key, 1, 9) = 'FLAG.OBJ.') and (key[10] in ['1'..'6']) then
    ObjVarNames[Ord(key[10]) - Ord('0')] := value
  else if key = 'WORLD.COUNTER' then
  begin
    if counters < CounterNameCount then
    begin
      Inc(counters);
      CounterNames^[counters] := value;
    end;
  end
  else if key = 'WORLD.FLAG' then
    if flags < FlagNameCount then
    begin
      Inc(flags);
      FlagNames^[flags] := value;
    end;
end;

procedure IniLoad;
var
  r: TCfgReader;
  line: String;
  i, counters, flags: SmallInt;
begin
  for i := 1 to MaxInputs do
  begin
    InputBindings[i].KeyText := '';
    InputBindings[i].LabelText := '';
    InputBindings[i].SidebarRow := '';
  end;
  InputCount := 0;
  IniNamesReset;
  for i := 3 to 24 do
  begin
    SidebarRows[i].LabelText := '';
    SidebarRows[i].Variable := SidebarNoVariable;
    SidebarRows[i].Icon := -1;
  end;
  IniPresent := False;
  MouseWatched := False;
  if (World.Info.Name = '') or not CfgOpen(r, IniFileName) then
    Exit;
  IniPresent := True;
  MouseWatched := True;                   { its objects hear the mouse buttons }
  counters := 0;
  flags := 0;
  while CfgNextLine(r, line) do
    IniLine(line, counters, flags);
  CfgClose(r);
end;

procedure SidebarLine(const line: String);
var
  row, i, q1, q2, v: SmallInt;
  icon: LongInt;
  sawDigit, none: Boolean;
  text, name: String;
begin
  if Length(line) <= 20 then
    Exit;
  if (Copy(line, 1, 7) <> 'SIDEBAR') and (Copy(line, 1, 7) <> 'sidebar') then
    Exit;
  if not (line[9] in ['0'..'9']) then
    Exit;
  row := Ord(line[9]) - Ord('0');
  if line[10] <> '.' then
  begin
    if not (line[10] in ['0'..'9']) then
      Exit;
    row := row * 10 + Ord(line[10]) - Ord('0');
  end;
  if (row < 3) or (row > 24) then
    Exit;
  q1 := 11;
  while (q1 <= Length(line)) and (line[q1] <> '"') do
    Inc(q1);
  if q1 > Length(line) then
    Exit;
  icon := 0;
  sawDigit := False;
  none := False;
  for i := 11 to q1 - 1 do
    if line[i] in ['0'..'9'] then
    begin
      if icon < 1000 then
        icon := icon * 10 + Ord(line[i]) - Ord('0');
      sawDigit := True;
    end
    else if line[i] = '-' then
      none := True;
  if not sawDigit then
    icon := -2;
  if none then
    icon := -1;
  if icon > 127 then
    icon := 127;
  q2 := q1 + 1;
  while (q2 <= Length(line)) and (line[q2] <> '"') do
    Inc(q2);
  text := Copy(line, q1 + 1, q2 - q1 - 1);
  if Length(text) > 8 then
    Exit;
  name := InputFilterName(text);
  v := SidebarNoVariable;
  for i := 1 to 7 do
    if LocalNames[i] = name then
    begin
      v := -i;
      Break;
    end;
  if v = SidebarNoVariable then
    for i := 1 to CounterNameCount do
      if CounterNames^[i] = name then
        v := i;
  SidebarRows[row].LabelText := text;
  SidebarRows[row].Icon := icon;
  SidebarRows[row].Variable := v;
  if v <> SidebarNoVariable then
    SidebarCustom := True;
end;

procedure IniLoadSidebar;
var
  r: TCfgReader;
  line: String;
begin
  SidebarCustom := False;
  if not IniPresent then
    Exit;
  if not CfgOpen(r, IniFileName) then
    Exit;
  while CfgNextLine(r, line) do
    SidebarLine(line);
  CfgClose(r);
end;

end.
