{ A minimal test harness for the engine's host tests: named checks, a
  failure line for each miss, and the closing "N passed, N failed" line. }
unit TestKit;

{$mode fpc}

interface

{ Sends every line to the file `name` instead of the standard output (DOS
  test programs, whose standard output is the screen). }
procedure TestLogTo(const name: String);
procedure TestNote(const line: AnsiString);
procedure Check(ok: Boolean; const what: AnsiString);
procedure CheckEq(actual, expected: Int64; const what: AnsiString);
procedure CheckStr(const actual, expected: AnsiString; const what: AnsiString);
function IntStr(v: Int64): AnsiString;
{ Prints the closing line and ends the program, failing when any check did. }
procedure TestDone;

implementation

var
  Passed, Failed: LongInt;
  LogFile: Text;
  Logging: Boolean;

procedure Say(const line: AnsiString);
begin
  if Logging then
  begin
    WriteLn(LogFile, line);
    Flush(LogFile);
  end
  else
    WriteLn(line);
end;

procedure TestLogTo(const name: String);
begin
  Assign(LogFile, name);
  Rewrite(LogFile);
  Logging := True;
end;

procedure TestNote(const line: AnsiString);
begin
  Say(line);
end;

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
    Say('FAIL: ' + what);
  end;
end;

procedure CheckEq(actual, expected: Int64; const what: AnsiString);
begin
  if actual = expected then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    Say('FAIL: ' + what + ': got ' + IntStr(actual) + ', expected ' + IntStr(expected));
  end;
end;

procedure CheckStr(const actual, expected: AnsiString; const what: AnsiString);
begin
  if actual = expected then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    Say('FAIL: ' + what + ': got "' + actual + '", expected "' + expected + '"');
  end;
end;

procedure TestDone;
begin
  Say(IntStr(Passed) + ' passed, ' + IntStr(Failed) + ' failed');
  if Logging then
    Close(LogFile);
  if Failed > 0 then
    Halt(1);
end;

end.
