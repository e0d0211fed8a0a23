{ Loading a world's ".CFG" file: defaults first, then each line goes to the
  palette, message, setting and element-property handlers in that order. }
unit WorldCfg;

{$mode fpc}

interface

procedure ConfigLoad;
{ One ".CFG" line, as ConfigLoad applies it (scripts and tests use it). }
procedure ConfigApplyLine(const line: String);

implementation

uses Records, CfgSyntax, Settings, Elements, Overrides;

procedure PaletteLine(const key, line: String);
var
  word: String;
  start, entry, i: SmallInt;
  n: LongInt;
  inNumber: Boolean;
begin
  word := Copy(key, 5, 255);
  if word = 'LOAD' then
    start := 0
  else
  begin
    start := ColorFromText(word, -1);
    if (start < 0) or (start > 15) then
      Exit;
  end;
  entry := start * 3;
  i := Pos('=', line);
  if i = 0 then
    Exit;
  n := 0;
  inNumber := False;
  for i := i to Length(line) + 1 do
  begin
    if (i <= Length(line)) and (line[i] in ['0'..'9']) then
    begin
      if n < 10000 then
        n := n * 10 + Ord(line[i]) - Ord('0');
      inNumber := True;
    end
    else if inNumber then
    begin
      if entry < 48 then
        SaveBlock^.ConfigValues[CfgPaletteBase + entry] := n;
      Inc(entry);
      n := 0;
      inNumber := False;
    end;
  end;
end;

procedure ConfigApplyLine(const line: String);
var
  key, text, value: String;
  id, n: SmallInt;
begin
  key := CfgKey(line);
  if key = '' then
    Exit;
  if Copy(key, 1, 4) = 'PAL.' then
  begin
    PaletteLine(key, line);
    Exit;
  end;
  id := MessageKeyId(key);
  if id > 0 then
  begin
    if CfgQuoted(line, 80, text) then
      MessageSet(id, text);
    Exit;
  end;
  value := CfgValueWord(line);
  id := ConfigKeyId(key);
  if id > 0 then
  begin
    n := ColorFromText(value, -1);
    if n = NoColor then
      n := CfgNumber(value);
    ConfigSetValue(id, n);
    Exit;
  end;
  ElementKeyApply(key, value);
end;

procedure ConfigLoad;
var
  r: TCfgReader;
  line: String;
  i: SmallInt;
begin
  MessageTableReset;
  ConfigDefaults;
  ElementTableReset;
  if (World.Info.Name <> '') and CfgOpen(r, World.Info.Name + '.CFG') then
  begin
    while CfgNextLine(r, line) do
      ConfigApplyLine(line);
    CfgClose(r);
  end;
  PaletteValidate;
  for i := 0 to 47 do
    SaveBlock^.CurrentPalette[i] := SaveBlock^.ConfigValues[CfgPaletteBase + i];
end;

end.
