{ Labels and the messages that make objects jump to them: finding a label
  in a program, sending "label" or "target:label" to objects (one stat,
  ALL, OTHERS, SELF or the objects of a name), and ZAP and RESTORE, which
  turn label lines into comments and back. }
unit ScriptLabels;

{$mode fpc}

interface

{ Sends a label; a negative target names one stat (-target) as both sender
  and sole addressee.  True when the sender itself jumped. }
function ScriptSend(target: SmallInt; const text: String; ignoreLock: Boolean): Boolean;
{ Changes label lines beginning with `fromCh` into `toCh` lines, `count`
  times (the last occurrence first when count is negative). }
procedure LabelsChange(sender: SmallInt; const text: String; count: SmallInt; fromCh, toCh: Char);
{ The position of the first (or last) line prefix + label in stat i's
  program (the position of the prefix character), or -1. }
function LabelFind(i: SmallInt; const lbl: String; prefix: Char; last: Boolean): SmallInt;
{ Whether stat i's program begins with "@" + name. }
function StatNamed(i: SmallInt; const name: String): Boolean;

implementation

uses Records, IniFile, ScriptRead;

function DataByte(i, k: SmallInt): Char;
begin
  DataByte := Chr(PByteArray(Board.Stats[i].Data)^[k]);
end;

function HasProgram(i: SmallInt): Boolean;
begin
  HasProgram := (i >= 0) and (i <= Board.StatCount) and (Board.Stats[i].Data <> nil) and
    (Board.Stats[i].DataLen > 0);
end;

function StatNamed(i: SmallInt; const name: String): Boolean;
var
  k, len, n: SmallInt;
begin
  StatNamed := False;
  n := Length(name);
  if (n = 0) or not HasProgram(i) or (DataByte(i, 0) <> '@') then
    Exit;
  len := Board.Stats[i].DataLen;
  if n + 1 > len then
    Exit;
  for k := 1 to n do
    if UpCase(DataByte(i, k)) <> name[k] then
      Exit;
  { the name ends where the word does }
  StatNamed := (n + 1 >= len) or (n >= WordMax) or not IsWordChar(DataByte(i, n + 1));
end;

function LabelFind(i: SmallInt; const lbl: String; prefix: Char; last: Boolean): SmallInt;
var
  k, j, len, n: SmallInt;
  c: Char;
  same: Boolean;
begin
  LabelFind := -1;
  if not HasProgram(i) or (lbl = '') then
    Exit;
  len := Board.Stats[i].DataLen;
  n := Length(lbl);
  k := 0;
  while k + 1 + n < len do
  begin
    if (DataByte(i, k) = #13) and (DataByte(i, k + 1) = prefix) then
    begin
      same := True;
      j := 1;
      while same and (j <= n) do
      begin
        same := UpCase(DataByte(i, k + 1 + j)) = UpCase(lbl[j]);
        Inc(j);
      end;
      if same and (k + 1 + n + 1 < len) then
      begin
        c := DataByte(i, k + 2 + n);
        same := not (IsWordChar(c) or (c = '-'));
      end;
      if same then
      begin
        LabelFind := k + 1;
        if not last then
          Exit;
      end;
    end;
    Inc(k);
  end;
end;

procedure SplitTarget(const text: String; var target, lbl: TScriptWord);
var
  c: SmallInt;
begin
  c := Pos(':', text);
  if c = 0 then
  begin
    target := '';
    lbl := text;
  end
  else
  begin
    target := Copy(text, 1, c - 1);
    lbl := Copy(text, c + 1, 255);
  end;
end;

{ Whether stat i receives a message of `target` from `sender`. }
function Addressed(i, sender: SmallInt; const target: String): Boolean;
begin
  if target = 'ALL' then
    Addressed := True
  else if target = 'OTHERS' then
    Addressed := i <> sender
  else if target = 'SELF' then
    Addressed := i = sender
  else
    Addressed := StatNamed(i, target);
end;

{ Steps i (-1 before the first) to the next stat a message of `target`
  from `sender` reaches: without a target only the sender (when it is a
  stat of its own, or a specific stat), otherwise every stat from 1 that
  the target names.  False when there is none left. }
function NextAddressee(sender: SmallInt; specific: Boolean; const target: String;
  var i: SmallInt): Boolean;
begin
  if target = '' then
  begin
    NextAddressee := (i < 0) and ((sender > 0) or specific) and (sender <= Board.StatCount);
    i := sender;
    Exit;
  end;
  if i < 1 then
    i := 1
  else
    Inc(i);
  while (i <= Board.StatCount) and not Addressed(i, sender, target) do
    Inc(i);
  NextAddressee := i <= Board.StatCount;
end;

function LabelPosition(i: SmallInt; const lbl: String): SmallInt;
begin
  if lbl = 'RESTART' then
    LabelPosition := 0
  else if (lbl = 'END') and IniPresent then
    LabelPosition := Board.Stats[i].DataLen
  else
    LabelPosition := LabelFind(i, lbl, ':', False);
end;

function ScriptSend(target: SmallInt; const text: String; ignoreLock: Boolean): Boolean;
var
  sender, i, pos: SmallInt;
  specific: Boolean;
  name, lbl: TScriptWord;
begin
  ScriptSend := False;
  specific := target < 0;
  sender := Abs(target);
  SplitTarget(text, name, lbl);
  i := -1;
  while NextAddressee(sender, specific, name, i) do
  begin
    pos := LabelPosition(i, lbl);
    if (pos >= 0) and ((Board.Stats[i].P2 = 0) or ignoreLock or
       ((i = sender) and not specific)) then
    begin
      Board.Stats[i].DataPos := pos;
      if i = sender then
        ScriptSend := True;
    end;
  end;
end;

procedure LabelsChange(sender: SmallInt; const text: String; count: SmallInt; fromCh, toCh: Char);
var
  name, lbl: TScriptWord;
  n, i, pos: SmallInt;
  found: Boolean;
begin
  SplitTarget(text, name, lbl);
  for n := 1 to Abs(count) do
  begin
    found := False;
    i := -1;
    while NextAddressee(sender, False, name, i) do
    begin
      pos := LabelFind(i, lbl, fromCh, count < 0);
      if pos >= 0 then
      begin
        PByteArray(Board.Stats[i].Data)^[pos] := Ord(toCh);
        found := True;
      end;
    end;
    if not found then
      Break;
  end;
end;

end.
