{ Files for the engine's tests, on the host and on DOS alike: the fixture
  worlds, saved games and script files that the build made with the world
  toolkit, fetched into the current directory where the engine looks for
  them, and plain file copies. }
unit TestFiles;

{$mode fpc}

interface

{ Where UseFixture finds the fixtures; empty (the default) when they
  already sit in the current directory, as on a DOS test machine. }
procedure FixturesFrom(const dir: String);
{ Makes the fixture `name` present in the current directory. }
procedure UseFixture(const name: String);
{ Copies the file `source` to `target`; false when either cannot be used. }
function FileCopy(const source, target: String): Boolean;
{ The file's size in bytes, or -1 when it cannot be opened. }
function FileLength(const name: String): LongInt;
{ Whether both files can be read and hold the same bytes. }
function FilesEqual(const a, b: String): Boolean;

implementation

uses TestKit, FileUtil;

var
  FixtureDir: String;
  CopyBuffer, OtherBuffer: array[0..1023] of Byte;

procedure FixturesFrom(const dir: String);
begin
  FixtureDir := dir;
end;

function FileCopy(const source, target: String): Boolean;
var
  src, dst: file;
  got, put: Word;
begin
  FileCopy := False;
  if not OpenForRead(src, source) then
    Exit;
  Assign(dst, target);
  {$I-}
  Rewrite(dst, 1);
  {$I+}
  if IOResult <> 0 then
  begin
    Close(src);
    Exit;
  end;
  FileCopy := True;
  repeat
    {$I-}
    BlockRead(src, CopyBuffer, SizeOf(CopyBuffer), got);
    {$I+}
    if IOResult <> 0 then
    begin
      FileCopy := False;
      got := 0;
    end;
    put := got;
    if got > 0 then
    begin
      {$I-}
      BlockWrite(dst, CopyBuffer, got, put);
      {$I+}
      if (IOResult <> 0) or (put <> got) then
      begin
        FileCopy := False;
        got := 0;
      end;
    end;
  until got = 0;
  Close(src);
  Close(dst);
end;

procedure UseFixture(const name: String);
begin
  if FixtureDir <> '' then
    Check(FileCopy(FixtureDir + '/' + name, name), 'fixture ' + name + ' copied')
  else
    Check(FileLength(name) >= 0, 'fixture ' + name + ' present');
end;

function FileLength(const name: String): LongInt;
var
  f: file;
begin
  FileLength := -1;
  if not OpenForRead(f, name) then
    Exit;
  FileLength := FileSize(f);
  Close(f);
end;

function FilesEqual(const a, b: String): Boolean;
var
  fa, fb: file;
  got, other: Word;
  same: Boolean;
begin
  FilesEqual := False;
  if not OpenForRead(fa, a) then
    Exit;
  if not OpenForRead(fb, b) then
  begin
    Close(fa);
    Exit;
  end;
  same := True;
  repeat
    got := 0;
    other := 0;
    {$I-}
    BlockRead(fa, CopyBuffer, SizeOf(CopyBuffer), got);
    {$I+}
    if IOResult <> 0 then
      same := False;
    {$I-}
    BlockRead(fb, OtherBuffer, SizeOf(OtherBuffer), other);
    {$I+}
    if IOResult <> 0 then
      same := False;
    if (got <> other) or (CompareByte(CopyBuffer, OtherBuffer, got) <> 0) then
      same := False;
  until (got = 0) or not same;
  Close(fa);
  Close(fb);
  FilesEqual := same;
end;

end.
