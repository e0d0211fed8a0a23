{ The line syntax shared by the world's ".CFG" and ".INI" files: line
  reading with its empty-line limit, keys, the two value forms, numbers and
  colour names. }
unit CfgSyntax;

{$mode fpc}

interface

const
  NoColor = -32767;          { 32769 as an unsigned word }
  EmptyLineLimit = 65;

type
  TCfgReader = record
    F: Text;
    Empties: SmallInt;
  end;

  TCounterLookup = function(const name: String): SmallInt;

var
  { Set by the script unit: resolves a counter name for ColorFromText with
    a stat; returns a negative value when the name is not a counter. }
  ColorCounterLookup: TCounterLookup;

function CfgOpen(var r: TCfgReader; const fileName: String): Boolean;
{ The next line that is neither empty nor a comment; false once reading
  stops (at the 65th empty line; the end of the file reads as empty lines). }
function CfgNextLine(var r: TCfgReader; var line: String): Boolean;
procedure CfgClose(var r: TCfgReader);

function CfgKey(const line: String): String;
{ The rest after "=", upper-cased, letters, digits and "-" only. }
function CfgValueWord(const line: String): String;
{ The text between the first pair of double quotes after the "=" (or from
  the start when there is none), cut to maxLen; false without a pair. }
function CfgQuoted(const line: String; maxLen: SmallInt; var text: String): Boolean;
function CfgNumber(const value: String): SmallInt;
function ColorFromText(const text: String; stat: SmallInt): SmallInt;

implementation

uses FileUtil;

function CfgOpen(var r: TCfgReader; const fileName: String): Boolean;
begin
  CfgOpen := False;
  if not OpenTextForRead(r.F, fileName) then
    Exit;
  r.Empties := 0;
  CfgOpen := True;
end;

function CfgNextLine(var r: TCfgReader; var line: String): Boolean;
begin
  CfgNextLine := False;
  repeat
    line := '';
    {$I-}
    if not Eof(r.F) then
      ReadLn(r.F, line);
    {$I+}
    if IOResult <> 0 then
      line := '';
    if line = '' then
    begin
      Inc(r.Empties);
      if r.Empties >= EmptyLineLimit then
        Exit;
    end;
  until (line <> '') and (line[1] <> '#');
  CfgNextLine := True;
end;

procedure CfgClose(var r: TCfgReader);
begin
  CloseTextQuietly(r.F);
end;

function CfgKey(const line: String): String;
var
  i: SmallInt;
  c: Char;
  key: String;
begin
  key := '';
  i := 1;
  while (i <= Length(line)) and (line[i] <> '=') do
  begin
    c := UpCase(line[i]);
    if (c in ['A'..'Z', '0'..'9', '.']) and (Length(key) < 20) then
      key := key + c;
    Inc(i);
  end;
  CfgKey := key;
end;

function CfgValueWord(const line: String): String;
var
  i: SmallInt;
  c: Char;
  v: String;
begin
  v := '';
  i := Pos('=', line);
  if i > 0 then
    for i := i + 1 to Length(line) do
    begin
      c := UpCase(line[i]);
      if c in ['A'..'Z', '0'..'9', '-'] then
        v := v + c;
    end;
  CfgValueWord := v;
end;

function CfgQuoted(const line: String; maxLen: SmallInt; var text: String): Boolean;
var
  start, first, second: SmallInt;
begin
  CfgQuoted := False;
  text := '';
  start := Pos('=', line);
  if start = 0 then
    start := 1;
  first := start;
  while (first <= Length(line)) and (line[first] <> '"') do
    Inc(first);
  if first > Length(line) then
    Exit;
  second := first + 1;
  while (second <= Length(line)) and (line[second] <> '"') do
    Inc(second);
  if second > Length(line) then
    Exit;
  text := Copy(line, first + 1, second - first - 1);
  if Length(text) > maxLen then
    text := Copy(text, 1, maxLen);
  CfgQuoted := True;
end;

function CfgNumber(const value: String): SmallInt;
var
  i: SmallInt;
  n: LongInt;
  code: Word;
begin
  i := 1;
  while (i <= Length(value)) and (value[i] = ' ') do
    Inc(i);
  Val(Copy(value, i, 255), n, code);
  if code <> 0 then
    n := 0;
  CfgNumber := SmallInt(Word(n and $FFFF));
end;

{ The words come from the toolkit's table, written out by the build. }
{$I colourwords.inc}

function ColorFromText(const text: String; stat: SmallInt): SmallInt;
var
  i: SmallInt;
  n: LongInt;
  code: Word;
begin
  ColorFromText := NoColor;
  if text = '' then
    Exit;
  for i := 0 to ColourWordCount - 1 do
    if text = ColourWords[i] then
    begin
      ColorFromText := ColourWordValues[i];
      Exit;
    end;
  Val(text, n, code);
  if code = 0 then
  begin
    if (n >= 0) and (n <= 255) then
      ColorFromText := n;
    Exit;
  end;
  if (stat <> -1) and Assigned(ColorCounterLookup) then
  begin
    n := ColorCounterLookup(text);
    if n >= 0 then
      ColorFromText := n;
  end;
end;

end.
