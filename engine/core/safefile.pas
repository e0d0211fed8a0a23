{ Replacing a file only once its new contents are completely written: the
  writer creates a temporary file beside it, and the old file gives way to
  it by a rename only after every write and the close succeeded.  DOS cannot
  rename onto an existing name, so the old file first steps aside under a
  backup name and is erased only once the new one is in place; if that
  fails, the old file is put back.  At no moment is neither copy on disk.

  A replacement cut short (the machine switched off between the two
  renames, or both renames failing) leaves the file missing with the new
  copy under the temporary name and the old one under the backup name:
  SafeRecover gives the file back its name from them, and it runs before
  every replacement and before the file is looked for, so the only copy
  is never erased.

  The temporary and backup names keep one letter of the extension
  (NAME.$H$ and NAME.$HB for NAME.HI), so that the copies of a world, its
  saved game and its high scores, which may share a base name, never take
  each other's place; a saved game's are NAME.$$$ and NAME.$$B. }
unit SafeFile;

{$mode fpc}

interface

type
  { Whether the file `name` holds a complete copy (it was written to the end). }
  TSafeCheck = function(const name: String): Boolean;

{ The temporary name for `target`. }
function SafeTempName(const target: String): String;
{ The name the old `target` steps aside to while it is replaced. }
function SafeBackupName(const target: String): String;
{ When `target` is missing after an interrupted replacement: a complete
  temporary file (by `complete`) takes its name, else the backup does. }
procedure SafeRecover(const target: String; complete: TSafeCheck);
{ SafeRecover for every NAME + `extension` in the current directory that
  has a temporary or backup file. }
procedure SafeRecoverFolder(const extension: String; complete: TSafeCheck);
{ Replaces `target` with the finished temporary file; false (the old file
  kept and the temporary file removed) when that fails. }
function SafeCommit(const tempName, target: String): Boolean;
procedure SafeDiscard(const tempName: String);
{ Closes the temporary file `f` (open under `tempName`); then, when every
  write went through (`written`) and the close did too, it replaces
  `target`, else it is removed. False when `target` was not replaced. }
function SafeFinish(var f: file; written: Boolean; const tempName, target: String): Boolean;

implementation

uses Dos, StringUtil, FileUtil;

{ The position of the extension's dot in `target`, or 0 when it has none. }
function DotAt(const target: String): SmallInt;
var
  i: SmallInt;
begin
  i := Length(target);
  while (i > 0) and (target[i] <> '.') and (target[i] <> '\') do
    Dec(i);
  if (i > 0) and (target[i] = '.') then
    DotAt := i
  else
    DotAt := 0;
end;

function BaseOf(const target: String): String;
var
  dot: SmallInt;
begin
  dot := DotAt(target);
  if dot = 0 then
    dot := Length(target) + 1;
  BaseOf := Copy(target, 1, dot - 1);
end;

function ExtensionOf(const target: String): String;
begin
  ExtensionOf := Copy(target, Length(BaseOf(target)) + 1, 255);
end;

{ The letter the copies keep of the extension: '$' for a saved game. }
function MarkOf(const extension: String): Char;
begin
  if (Length(extension) < 2) or (UpperStr(extension) = '.SAV') then
    MarkOf := '$'
  else
    MarkOf := UpCase(extension[2]);
end;

function TempExtension(const extension: String): String;
begin
  TempExtension := '.$' + MarkOf(extension) + '$';
end;

function BackupExtension(const extension: String): String;
begin
  BackupExtension := '.$' + MarkOf(extension) + 'B';
end;

function SafeTempName(const target: String): String;
begin
  SafeTempName := BaseOf(target) + TempExtension(ExtensionOf(target));
end;

function SafeBackupName(const target: String): String;
begin
  SafeBackupName := BaseOf(target) + BackupExtension(ExtensionOf(target));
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

procedure SafeRecover(const target: String; complete: TSafeCheck);
var
  temp, backup: String;
begin
  if FileExists(target) then
    Exit;
  temp := SafeTempName(target);
  if FileExists(temp) and complete(temp) and Renamed(temp, target) then
    Exit;
  backup := SafeBackupName(target);
  if FileExists(backup) and Renamed(backup, target) then ;
end;

procedure SafeRecoverFolder(const extension: String; complete: TSafeCheck);
const
  MaxNames = 32;
var
  names: array[1..MaxNames] of String[12];
  count, i, pass: SmallInt;
  sr: SearchRec;
  base: String;
  known: Boolean;
begin
  { the names first: renaming while a search runs would upset it }
  FillChar(names, SizeOf(names), 0);
  count := 0;
  for pass := 1 to 2 do
  begin
    if pass = 1 then
      FindFirst('*' + TempExtension(extension), AnyFile, sr)
    else
      FindFirst('*' + BackupExtension(extension), AnyFile, sr);
    while (DosError = 0) and (count < MaxNames) do
    begin
      if sr.Attr and Directory = 0 then
      begin
        base := BaseOf(sr.Name);
        known := False;
        for i := 1 to count do
          known := known or (UpperStr(names[i]) = UpperStr(base));
        if not known and (base <> '') then
        begin
          Inc(count);
          names[count] := base;
        end;
      end;
      FindNext(sr);
    end;
    FindClose(sr);
  end;
  for i := 1 to count do
    SafeRecover(names[i] + extension, complete);
end;

function SafeCommit(const tempName, target: String): Boolean;
var
  backup: String;
  hadOld: Boolean;
begin
  backup := SafeBackupName(target);
  hadOld := FileExists(target);
  if hadOld then
  begin
    SafeDiscard(backup);             { stale: the file itself is complete }
    if not Renamed(target, backup) then
    begin
      SafeDiscard(tempName);
      SafeCommit := False;
      Exit;
    end;
  end;
  SafeCommit := Renamed(tempName, target);
  if SafeCommit then
  begin
    if hadOld then
      SafeDiscard(backup);
  end
  else
  begin
    { the old file back; when even that fails it stays as the backup,
      which SafeRecover finds }
    if hadOld and not Renamed(backup, target) then ;
    SafeDiscard(tempName);
  end;
end;

function SafeFinish(var f: file; written: Boolean; const tempName, target: String): Boolean;
begin
  {$I-}
  Close(f);
  {$I+}
  written := (IOResult = 0) and written;
  if written then
    SafeFinish := SafeCommit(tempName, target)
  else
  begin
    SafeDiscard(tempName);
    SafeFinish := False;
  end;
end;

end.
