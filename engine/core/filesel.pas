{ Choosing files: the file selector window with its directories, picking
  a world or a saved game and loading it, and saving under a new name. }
unit FileSel;

{$mode fpc}

interface

var
  { The line each list was left on; both go back to 1 when the player
    changes directory. }
  WorldPickLineKra: SmallInt = 1;
  WorldPickLineSav: SmallInt = 1;

{ Lets the player choose a file with `extension` in the current directory
  or one below or above it; `name` is empty when nothing was chosen. }
procedure FileSelect(var name: String; const title, extension: String;
  var rememberedLine: SmallInt);
function WorldPick(const extension: String): Boolean;
{ Saves under a name the player gives; a save that fails says so on the
  message line. }
procedure WorldSaveAs(const prompt, name, extension: String);
{ After a world failed to load: a low sound, then waits for a key. }
procedure LoadFailurePause;

implementation

uses Dos, Records, Boards, WorldFile, StringUtil, Prompts, TextWin,
  Transitions, Input, Sound, Music, Platform, GameState, MsgLine;

const
  GameNotSaved = 'Your game was NOT saved!';
  WorldNotSaved = 'The world was NOT saved!';

function DisplayedDir(const d: String): String;
begin
  if Length(d) >= 25 then
    DisplayedDir := '...' + Copy(d, Length(d) - 23, 24)
  else
    DisplayedDir := d;
end;

function WithoutExtension(const name: String): String;
var
  i: SmallInt;
begin
  i := Length(name);
  while (i > 0) and (name[i] <> '.') do
    Dec(i);
  if i > 0 then
    WithoutExtension := Copy(name, 1, i - 1)
  else
    WithoutExtension := name;
end;

{ Keeps lines first..w.LineCount in name order, so the list reads the same
  whatever order the directory keeps its entries in. }
procedure SortLines(var w: TTextWindow; first: SmallInt);
var
  i, j: SmallInt;
  t: PTextLine;
begin
  for i := first + 1 to w.LineCount do
  begin
    t := w.Lines^[i];
    j := i - 1;
    while (j >= first) and (UpperStr(w.Lines^[j]^) > UpperStr(t^)) do
    begin
      w.Lines^[j + 1] := w.Lines^[j];
      Dec(j);
    end;
    w.Lines^[j + 1] := t;
  end;
end;

procedure ListDirectories(var w: TTextWindow; const d: String);
var
  sr: SearchRec;
begin
  FindFirst('*', AnyFile, sr);
  while DosError = 0 do
  begin
    if (sr.Attr and Directory <> 0) and (sr.Name <> '') and (sr.Name <> '.') and
       not ((sr.Name = '..') and (Length(d) <= 3)) then
      TextWindowAppend(w, '!' + sr.Name + ';[' + sr.Name + ']');
    FindNext(sr);
  end;
  FindClose(sr);
end;

procedure ListFiles(var w: TTextWindow; const extension: String);
var
  sr: SearchRec;
begin
  FindFirst('*' + extension, AnyFile, sr);
  while DosError = 0 do
  begin
    if sr.Attr and Directory = 0 then
      TextWindowAppend(w, WithoutExtension(sr.Name));
    FindNext(sr);
  end;
  FindClose(sr);
end;

procedure ChangeDir(const d: String);
begin
  {$I-}
  ChDir(d);
  {$I+}
  if IOResult <> 0 then ;
end;

procedure FileSelect(var name: String; const title, extension: String;
  var rememberedLine: SmallInt);
var
  d0, d: String;
  w: TTextWindow;
  dirLines: SmallInt;
  chosen: SmallInt;
begin
  name := '';
  GetDir(0, d0);
  repeat
    TextWindowInit(w);
    GetDir(0, d);
    w.Title := title + ': ' + DisplayedDir(d);
    w.Selectable := True;
    ListDirectories(w, d);
    SortLines(w, 1);
    dirLines := w.LineCount;
    WorldRecoverFolder(extension);
    ListFiles(w, extension);
    SortLines(w, dirLines + 1);
    w.LinePos := rememberedLine;
    TextWindowAppend(w, 'Exit');
    if (w.LinePos < 1) or (w.LinePos > w.LineCount) then
      w.LinePos := 1;
    TextWindowShow(w, SelectChoose);
    chosen := w.LinePos;
    if TextWindowRejected or (chosen = w.LineCount) then
    begin
      ChangeDir(d0);
      TextWindowFree(w);
      Exit;
    end;
    if chosen > dirLines then
    begin
      name := TextWindowLine(w, chosen);
      if d <> d0 then
      begin
        WorldPickLineKra := 1;
        WorldPickLineSav := 1;
      end;
      rememberedLine := chosen;
      TextWindowFree(w);
      Exit;
    end;
    if w.Hyperlink <> '' then
      ChangeDir(w.Hyperlink);
    TextWindowFree(w);
  until False;
end;

procedure LoadFailurePause;
var
  timer: SmallInt;
  k: Byte;
begin
  SoundQueueAdd(1, MusicParse('s004x114x9'));
  timer := 0;
  repeat
    repeat
    until TimeElapsedCheck(timer, 25);
    InputUpdate;
    k := InputKeyPressed;
  until (UpCase(Chr(k)) in ['A'..'Z', '0'..'9']) or
        (k in [KeyEnter, KeyEscape, KeySpace, KeyUp, KeyDown, KeyLeft, KeyRight]);
  PlatformDelay(2000);
end;

function WorldPick(const extension: String): Boolean;
var
  name: String;
begin
  WorldPick := False;
  if IoBuffer <> nil then
    FreeMem(IoBuffer, IoBufferSize);
  IoBuffer := nil;
  if UpperStr(extension) = '.SAV' then
    FileSelect(name, 'Saved Games', extension, WorldPickLineSav)
  else
    FileSelect(name, 'KRA Worlds', extension, WorldPickLineKra);
  GetMem(IoBuffer, IoBufferSize);
  if name = '' then
    Exit;
  WorldPick := WorldLoad(name, extension);
  if WorldPick then
  begin
    { the caller's board change uncovers the new board }
    TransitionCover(#177, $4C);
  end
  else
  begin
    WorldClear;
    LoadFailurePause;
    { no board change follows: show the board that is left at once }
    TransitionBoardChange;
  end;
end;

procedure WorldSaveAs(const prompt, name, extension: String);
var
  answer: String;
begin
  answer := name;
  PromptFileName(prompt, extension, answer, PromptFileChars);
  if (InputKeyPressed = KeyEscape) or (answer = '') then
    Exit;
  if UpperStr(extension) = '.SAV' then
    SaveName := Copy(answer, 1, 8)
  else
    World.Info.Name := Copy(answer, 1, 20);
  if not WorldSave(answer, extension) then
    if UpperStr(extension) = '.SAV' then
      MessageShow(200, GameNotSaved)
    else
      MessageShow(200, WorldNotSaved);
end;

end.
