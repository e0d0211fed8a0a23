{ A minimal test harness for the engine's host tests: named checks, a
  failure line for each miss, and the closing "N passed, N failed" line. }
unit TestKit;

{$mode fpc}

interface

procedure Check(ok: Boolean; const what: AnsiString);
procedure CheckEq(actual, expected: Int64; const what: AnsiString);
procedure CheckStr(const actual, expected: AnsiString; const what: AnsiString);
function IntStr(v: Int64): AnsiString;
{ Prints the closing line and ends the program, failing when any check did. }
procedure TestDone;

implementation

var
  Passed, Failed: LongInt;

function IntStr(v: Int64): AnsiString;
var
  s: String;
begin
  Str(v, s);
  IntStr := s;
end;

procedure Check(ok: Boolean; const what: AnsiString);
begin
  if ok then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn('FAIL: ', what);
  end;
end;

procedure CheckEq(actual, expected: Int64; const what: AnsiString);
begin
  if actual = expected then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn('FAIL: ', what, ': got ', actual, ', expected ', expected);
  end;
end;

procedure CheckStr(const actual, expected: AnsiString; const what: AnsiString);
begin
  if actual = expected then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn('FAIL: ', what, ': got "', actual, '", expected "', expected, '"');
  end;
end;

procedure TestDone;
begin
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed > 0 then
    Halt(1);
end;

end.
