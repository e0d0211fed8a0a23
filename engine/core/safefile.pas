{ Replacing a file only once its new contents are completely written: the
  writer creates a temporary file beside it, and the old file gives way to
  it by a rename only after every write and the close succeeded.  DOS cannot
  rename onto an existing name, so the old file first steps aside under a
  backup name and is erased only once the new one is in place; if that
  fails, the old file is put back.  At no moment is neither copy on disk. }
unit SafeFile;

{$mode fpc}

interface

{ The temporary name for `target`: its base name with extension ".$$$". }
function SafeTempName(const target: String): String;
{ Replaces `target` with the finished temporary file; false (the old file
  kept and the temporary file removed) when that fails. }
function SafeCommit(const tempName, target: String): Boolean;
procedure SafeDiscard(const tempName: String);

implementation

uses CfgSyntax;

{ `target` with its extension replaced by `ext`. }
function WithExtension(const target, ext: String): String;
var
  i: SmallInt;
begin
  i := Length(target);
  while (i > 0) and (target[i] <> '.') and (target[i] <> '\') do
    Dec(i);
  if (i > 0) and (target[i] = '.') then
    WithExtension := Copy(target, 1, i - 1) + ext
  else
    WithExtension := target + ext;
end;

function SafeTempName(const target: String): String;
begin
  SafeTempName := WithExtension(target, '.$$$');
end;

function Renamed(const from, onto: String): Boolean;
var
  f: file;
begin
  Assign(f, from);
  {$I-}
  Rename(f, onto);
  {$I+}
  Renamed := IOResult = 0;
end;

procedure SafeDiscard(const tempName: String);
var
  f: file;
begin
  Assign(f, tempName);
  {$I-}
  Erase(f);
  {$I+}
  if IOResult <> 0 then ;
end;

function SafeCommit(const tempName, target: String): Boolean;
var
  backup: String;
  hadOld: Boolean;
begin
  backup := WithExtension(target, '.$$B');
  SafeDiscard(backup);               { a leftover of an interrupted save }
  hadOld := FileExists(target);
  if hadOld and not Renamed(target, backup) then
  begin
    SafeDiscard(tempName);
    SafeCommit := False;
    Exit;
  end;
  SafeCommit := Renamed(tempName, target);
  if SafeCommit then
  begin
    if hadOld then
      SafeDiscard(backup);
  end
  else
  begin
    if hadOld and not Renamed(backup, target) then ;  { nothing more to try }
    SafeDiscard(tempName);
  end;
end;

end.
