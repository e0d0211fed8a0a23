{ Small helpers on the engine's short strings, shared by every subsystem:
  upper-casing, decimal text and runs of one character. }
unit StringUtil;

{$mode fpc}

interface

function UpperStr(const s: String): String;
{ The decimal text of n. }
function NumStr(n: LongInt): String;
{ n copies of c; empty when n is 0 or less. }
function RepeatChar(c: Char; n: SmallInt): String;

implementation

function UpperStr(const s: String): String;
var
  i: SmallInt;
  r: String;
begin
  r := s;
  for i := 1 to Length(r) do
    r[i] := UpCase(r[i]);
  UpperStr := r;
end;

function NumStr(n: LongInt): String;
var
  s: String;
begin
  Str(n, s);
  NumStr := s;
end;

function RepeatChar(c: Char; n: SmallInt): String;
var
  s: String;
begin
  if n < 0 then
    n := 0;
  FillChar(s[1], n, c);
  s[0] := Chr(n);
  RepeatChar := s;
end;

end.
