{ The world's high-score list (NAME.HI beside the world): loading, saving,
  showing it in a text window and entering a new score. }
unit HiScores;

{$mode fpc}

interface

const
  HighScoreEntries = 30;

type
  THighScore = packed record
    Name: String[50];
    Score: SmallInt;
  end;
  THighScoreTable = packed array[1..HighScoreEntries] of THighScore;

var
  HighScoreTable: THighScoreTable;

{ The number of entries the world uses (OTHER.HIGHSCORES, at most 30). }
function HighScoresUsed: SmallInt;
procedure HighScoresLoad;
{ False when the file could not be written. }
function HighScoresSave: Boolean;
procedure HighScoresShow(linePos: SmallInt);
procedure HighScoresAdd(score: SmallInt);
procedure HighScoresBind;

implementation

uses Records, Settings, TextWin, Prompts, Drawing, Hooks, SafeFile, MsgLine, FileUtil;

const
  YouName = '-- You! --';
  NotSaved = 'The high scores were NOT saved!';

function HighScoresUsed: SmallInt;
var
  n: SmallInt;
begin
  n := ConfigValue(CfgHighScores);
  if n > HighScoreEntries then
    n := HighScoreEntries;
  if n < 0 then
    n := 0;
  HighScoresUsed := n;
end;

function HighScoreFile: String;
begin
  HighScoreFile := World.Info.Name + '.HI';
end;

{ A whole list: one record, nothing more or less. }
function HighScoreFileComplete(const name: String): Boolean;
var
  f: file;
begin
  HighScoreFileComplete := False;
  if not OpenForRead(f, name) then
    Exit;
  {$I-}
  HighScoreFileComplete := FileSize(f) = SizeOf(THighScoreTable);
  {$I+}
  if IOResult <> 0 then
    HighScoreFileComplete := False;
  CloseQuietly(f);
end;

procedure HighScoresLoad;
var
  f: file;
  i: SmallInt;
  ok: Boolean;
begin
  if HighScoresUsed < 1 then
    Exit;
  SafeRecover(HighScoreFile, @HighScoreFileComplete);
  Assign(f, HighScoreFile);
  {$I-}
  FileMode := 0;
  Reset(f, SizeOf(THighScoreTable));
  FileMode := 2;
  {$I+}
  ok := IOResult = 0;
  if ok then
  begin
    {$I-}
    BlockRead(f, HighScoreTable, 1);
    {$I+}
    ok := IOResult = 0;
    CloseQuietly(f);
  end;
  if not ok then
    for i := 1 to HighScoresUsed do
    begin
      HighScoreTable[i].Name := '';
      HighScoreTable[i].Score := -1;
    end;
  for i := 1 to HighScoreEntries do
    if Length(HighScoreTable[i].Name) > 50 then
      HighScoreTable[i].Name := '';
end;

{ Through a temporary file, so that a failed write (a full disk) leaves
  the old list as it was. }
function HighScoresSave: Boolean;
var
  f: file;
  target, temp: String;
  put: Word;
  ok: Boolean;
begin
  HighScoresSave := True;
  if HighScoresUsed <= 0 then
    Exit;
  target := HighScoreFile;
  SafeRecover(target, @HighScoreFileComplete);
  temp := SafeTempName(target);
  Assign(f, temp);
  {$I-}
  Rewrite(f, SizeOf(THighScoreTable));
  {$I+}
  ok := IOResult = 0;
  if ok then
  begin
    put := 0;
    {$I-}
    BlockWrite(f, HighScoreTable, 1, put);
    {$I+}
    ok := SafeFinish(f, (IOResult = 0) and (put = 1), temp, target);
  end;
  HighScoresSave := ok;
end;

function ScoreText(score: SmallInt): String;
var
  s: String;
begin
  Str(score: 5, s);
  ScoreText := s;
end;

{ The list window; `mark` is the entry whose line gets the highlight. }
procedure BuildList(var w: TTextWindow; mark: SmallInt);
var
  i: SmallInt;
begin
  TextWindowInit(w);
  TextWindowAppend(w, 'Score  Name');
  TextWindowAppend(w, '-----  ----------------------------------');
  for i := 1 to HighScoresUsed do
    if (HighScoreTable[i].Name <> '') and (HighScoreTable[i].Score > 0) then
    begin
      TextWindowAppend(w, ScoreText(HighScoreTable[i].Score) + '  ' + HighScoreTable[i].Name);
      if i = mark then
        w.LinePos := w.LineCount;
    end;
end;

procedure HighScoresShow(linePos: SmallInt);
var
  w: TTextWindow;
begin
  BuildList(w, 0);
  w.LinePos := linePos;
  if w.LinePos > w.LineCount then
    w.LinePos := w.LineCount;
  if w.LineCount > 2 then
  begin
    w.Title := 'High scores for ' + World.Info.Name;
    TextWindowShow(w, SelectHint);
  end;
  TextWindowFree(w);
end;

procedure HighScoresAdd(score: SmallInt);
var
  i, j, n: SmallInt;
  w: TTextWindow;
  name: String;
  saved: Boolean;
begin
  n := HighScoresUsed;
  i := 1;
  while (i <= n) and (HighScoreTable[i].Score > score) do
    Inc(i);
  if (i > n) or (score < 1) then
    Exit;
  for j := n downto i + 1 do
    HighScoreTable[j] := HighScoreTable[j - 1];
  HighScoreTable[i].Name := YouName;
  HighScoreTable[i].Score := score;
  BuildList(w, i);
  w.Title := 'New high score for ' + World.Info.Name;
  TextWindowDrawOpen(w);
  TextWindowDraw(w, False, False);
  name := '';
  PromptPopup('Congratulations!  Enter your name:', name);
  HighScoreTable[i].Name := Copy(name, 1, 50);
  saved := HighScoresSave;
  TextWindowDrawClose(w);
  BoardDrawAll;
  TextWindowFree(w);
  if not saved then
    MessageShow(200, NotSaved);
end;

procedure HighScoresBind;
begin
  OnHighScoresLoad := @HighScoresLoad;
end;

end.
