{ Opening files for reading without disturbing the program: read-only
  (so that a write-protected disk or a read-only file still opens), with
  the I/O error taken as a false result instead of a run-time error; and
  closing without one. }
unit FileUtil;

{$mode fpc}

interface

{ Opens an existing file read-only with record size 1; false when it cannot. }
function OpenForRead(var f: file; const fileName: String): Boolean;
{ The same for a text file. }
function OpenTextForRead(var f: Text; const fileName: String): Boolean;
function FileExists(const fileName: String): Boolean;
procedure CloseQuietly(var f: file);
procedure CloseTextQuietly(var f: Text);

implementation

function OpenForRead(var f: file; const fileName: String): Boolean;
begin
  OpenForRead := False;
  if fileName = '' then
    Exit;
  Assign(f, fileName);
  {$I-}
  FileMode := 0;
  Reset(f, 1);
  FileMode := 2;
  {$I+}
  OpenForRead := IOResult = 0;
end;

function OpenTextForRead(var f: Text; const fileName: String): Boolean;
begin
  OpenTextForRead := False;
  if fileName = '' then
    Exit;
  Assign(f, fileName);
  {$I-}
  FileMode := 0;
  Reset(f);
  FileMode := 2;
  {$I+}
  OpenTextForRead := IOResult = 0;
end;

function FileExists(const fileName: String): Boolean;
var
  f: file;
begin
  FileExists := OpenForRead(f, fileName);
  if FileExists then
    Close(f);
end;

procedure CloseQuietly(var f: file);
begin
  {$I-}
  Close(f);
  {$I+}
  if IOResult <> 0 then ;
end;

procedure CloseTextQuietly(var f: Text);
begin
  {$I-}
  Close(f);
  {$I+}
  if IOResult <> 0 then ;
end;

end.
