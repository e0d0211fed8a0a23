{ Shared set-up for host tests of the engine: the devices on the test
  double, the heap-only board store, the working buffers and the empty
  world; plus readers of the simulated screen and of files. }
unit EngineTest;

{$mode fpc}

interface

procedure EngineTestInit;
{ The text at screen (x, y), `count` characters long. }
function ScreenText(x, y, count: SmallInt): AnsiString;
function ScreenAttr(x, y: SmallInt): Byte;
function FileBytes(const name: AnsiString): AnsiString;
procedure WriteBytes(const name, bytes: AnsiString);
function FileThere(const name: AnsiString): Boolean;

implementation

uses Platform, Records, TextVideo, Sound, Input, Store, Boards, Drawing, TestFiles, TestScreen;

procedure EngineTestInit;
begin
  FakeReset;
  RecordsInit;
  DrawingBind;
  VideoInit;
  VideoInstall(80, 1);
  SoundInit;
  InputInit;
  StoreShutdown;
  StoreInitSized(False, False, 0);
  BuffersAllocate;
  BoardOpened := False;
  WorldClear;
end;

function ScreenText(x, y, count: SmallInt): AnsiString;
begin
  ScreenText := TestScreen.ScreenText(x, y, count);
end;

function ScreenAttr(x, y: SmallInt): Byte;
begin
  ScreenAttr := TestScreen.ScreenAttr(x, y);
end;

function FileBytes(const name: AnsiString): AnsiString;
var
  f: file;
  s: AnsiString;
  n: LongInt;
begin
  Assign(f, name);
  {$I-}
  Reset(f, 1);
  {$I+}
  if IOResult <> 0 then
  begin
    FileBytes := '';
    Exit;
  end;
  n := FileSize(f);
  SetLength(s, n);
  if n > 0 then
    BlockRead(f, s[1], n);
  Close(f);
  FileBytes := s;
end;

procedure WriteBytes(const name, bytes: AnsiString);
var
  f: file;
begin
  Assign(f, name);
  Rewrite(f, 1);
  if Length(bytes) > 0 then
    BlockWrite(f, bytes[1], Length(bytes));
  Close(f);
end;

function FileThere(const name: AnsiString): Boolean;
begin
  FileThere := FileLength(name) >= 0;
end;

end.
