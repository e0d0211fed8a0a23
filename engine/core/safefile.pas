{ Replacing a file only once its new contents are completely written: the
  writer creates a temporary file beside it, and the old file gives way to
  it by a rename only after every write and the close succeeded. }
unit SafeFile;

{$mode fpc}

interface

{ The temporary name for `target`: its base name with extension ".$$$". }
function SafeTempName(const target: String): String;
{ Replaces `target` with the finished temporary file; false (and the
  temporary file removed) when that fails. }
function SafeCommit(const tempName, target: String): Boolean;
procedure SafeDiscard(const tempName: String);

implementation

function SafeTempName(const target: String): String;
var
  i: SmallInt;
begin
  i := Length(target);
  while (i > 0) and (target[i] <> '.') and (target[i] <> '\') do
    Dec(i);
  if (i > 0) and (target[i] = '.') then
    SafeTempName := Copy(target, 1, i - 1) + '.$$$'
  else
    SafeTempName := target + '.$$$';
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
  f: file;
begin
  Assign(f, target);
  {$I-}
  Erase(f);
  {$I+}
  if IOResult <> 0 then ;           { no old file to replace }
  Assign(f, tempName);
  {$I-}
  Rename(f, target);
  {$I+}
  SafeCommit := IOResult = 0;
  if not SafeCommit then
    SafeDiscard(tempName);
end;

end.
