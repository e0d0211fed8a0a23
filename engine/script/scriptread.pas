{ The state of the script being run and the primitives every command reads
  its program with: characters, words, values and the rest of a line.  The
  primitives never read outside the program: at its end (or once it has
  ended) every character is 0 and the position stays put, which is what
  stops a script that runs off its last byte.  Also the script reference
  stack, which keeps track of the running stats while stats are removed
  under them, and the error report of a running script. }
unit ScriptRead;

{$mode fpc}

interface

uses Records;

const
  WordMax = 20;
  { A run takes two entries (the object's tick and its run) and so does
    each script function it calls: room for four functions inside one
    another. }
  RefDepth = 10;
  FunctionTitle = '%%Function';

type
  TScriptWord = String[WordMax];

  { What a running script keeps between the commands of one run. }
  TScriptState = record
    Word: TScriptWord;
    Ch: Char;
    Value: SmallInt;
    Ops: SmallInt;
    InFunction: Boolean;
    StopTick, Retry, Ended, Die: Boolean;
    DieDirect: Boolean;           { the replacement is written with TilePut }
    DieItem: Boolean;             { the player moves onto the cell }
    Replacement: TTile;
    Under: Boolean;               { the last direction asked for the tile below }
  end;

var
  Run: TScriptState;
  { The result of a script function (set by END). }
  FunctionResult: SmallInt;

{ --- the reference stack --- }
procedure RefPush(index: SmallInt);
procedure RefPop;
{ The stat of the innermost run, -1 once it was removed. }
function RefIndex: SmallInt;
{ The innermost run's stat record (a scratch record once it was removed). }
function Me: PStat;
procedure RefStatRemoved(index: SmallInt);

{ --- reading --- }
procedure ReadChar;
procedure ReadWord;
{ Reads a value into Run.Value (NoValue when none). }
procedure ReadValue;
function ReadRestOfLine: String;
{ The next word, leaving the position and the current word as they were. }
function PeekWord: TScriptWord;
{ Steps back over the character just read, so it is read again. }
procedure Unread;
{ How many more runs the reference stack has room for. }
function RefRoom: SmallInt;
{ Skips to just after the next carriage return (or the end). }
procedure SkipLine;
{ Skips blanks without consuming what follows them. }
procedure SkipBlanks;
function IsWordChar(c: Char): Boolean;

{ Directions, conditions and values nest (CW CW N, NOT NOT ALIGNED,
  RANDOM RANDOM ...); NestEnter refuses a level beyond a few, so that a long
  line of them cannot run the stack out.  Every NestEnter that succeeded is
  matched by a NestLeave. }
function NestEnter: Boolean;
procedure NestLeave;

{ Reports a script error: the script stops unless the world turned error
  messages off. }
procedure ScriptError(const text: String);

type
  { Evaluates a word that is not a number, TRUE, FALSE or RANDOM; true when
    it named a value.  The script extensions install their variables here. }
  TValueHook = function(const w: String; var v: SmallInt): Boolean;
  { Opens the inspection window for a script error in debug mode. }
  TInspectHook = procedure(index: SmallInt; const title: String);

var
  OnValueWord: TValueHook;
  OnErrorInspect: TInspectHook;

implementation

uses IniFile, CfgSyntax, StringUtil, Overrides, MsgLine, Sound, Music, GameState;

const
  NestLimit = 16;

var
  Nesting: SmallInt;
  RefStat: array[1..RefDepth] of SmallInt;
  RefTop: SmallInt;
  Scratch: TStat;
  { The innermost run's record, kept with the stack: every character read
    goes through it. }
  Current: PStat;

procedure RefChanged;
var
  i: SmallInt;
begin
  i := -1;
  if RefTop > 0 then
    i := RefStat[RefTop];
  if (i >= 0) and (i <= Board.StatCount) then
    Current := @Board.Stats[i]
  else
    Current := @Scratch;
end;

procedure RefPush(index: SmallInt);
begin
  if RefTop >= RefDepth then
    RunError(202);              { deeper nesting is not supported }
  Inc(RefTop);
  RefStat[RefTop] := index;
  RefChanged;
end;

procedure RefPop;
begin
  if RefTop > 0 then
    Dec(RefTop);
  RefChanged;
end;

function RefRoom: SmallInt;
begin
  RefRoom := RefDepth - RefTop;
end;

function RefIndex: SmallInt;
begin
  if RefTop = 0 then
    RefIndex := -1
  else
    RefIndex := RefStat[RefTop];
end;

function Me: PStat;
begin
  if Current = nil then
    RefChanged;
  Me := Current;
end;

procedure RefStatRemoved(index: SmallInt);
var
  k: SmallInt;
begin
  for k := 1 to RefTop do
    if RefStat[k] = index then
    begin
      RefStat[k] := -1;
      { the removed stat's script may already be freed: the run reads an
        empty program from here on and ends }
      Scratch := Board.Stats[index];
      Scratch.Data := nil;
      Scratch.DataLen := 0;
      Scratch.DataPos := -1;
    end
    else if RefStat[k] > index then
      Dec(RefStat[k]);
  RefChanged;
end;

function NestEnter: Boolean;
begin
  NestEnter := Nesting < NestLimit;
  if Nesting < NestLimit then
    Inc(Nesting);
end;

procedure NestLeave;
begin
  if Nesting > 0 then
    Dec(Nesting);
end;

procedure ReadChar;
var
  s: PStat;
begin
  s := Current;
  if s = nil then
    s := Me;
  if (s^.DataPos < 0) or (s^.DataPos >= s^.DataLen) or (s^.Data = nil) then
    Run.Ch := #0
  else
  begin
    Run.Ch := Chr(PByteArray(s^.Data)^[s^.DataPos]);
    Inc(s^.DataPos);
  end;
end;

procedure Unread;
var
  s: PStat;
begin
  s := Me;
  if (s^.DataPos > 0) and (Run.Ch <> #0) then
    Dec(s^.DataPos);
end;

function IsWordChar(c: Char): Boolean;
begin
  IsWordChar := c in ['A'..'Z', 'a'..'z', '0'..'9', '_'];
end;

procedure SkipBlanks;
begin
  repeat
    ReadChar;
  until Run.Ch <> ' ';
  Unread;
end;

{ Collects a word of letters, digits and `extra`; "^" becomes the stat's
  array index.  The word is built in place: this runs for every word of
  every command. }
procedure Collect(const extra: String);
var
  n, k: SmallInt;
  digits: String[7];
begin
  n := 0;
  repeat
    ReadChar;
  until Run.Ch <> ' ';
  while IsWordChar(Run.Ch) or ((Run.Ch <> #0) and (Pos(Run.Ch, extra) > 0)) do
  begin
    if Run.Ch = '^' then
    begin
      Str(Me^.ArrayIndex, digits);
      for k := 1 to Length(digits) do
        if n < WordMax then
        begin
          Inc(n);
          Run.Word[n] := digits[k];
        end;
    end
    else if n < WordMax then
    begin
      Inc(n);
      Run.Word[n] := UpCase(Run.Ch);
    end;
    ReadChar;
  end;
  Run.Word[0] := Chr(n);
  Unread;
end;

procedure ReadWord;
begin
  Collect(':-^\.');
end;

function AllDigits(const w: String): Boolean;
var
  i: SmallInt;
begin
  AllDigits := False;
  for i := 1 to Length(w) do
    if not (w[i] in ['0'..'9', '-']) then
      Exit;
  AllDigits := (w <> '') and (w <> '-');
end;

procedure ReadValue;
var
  a, b: SmallInt;
  n: LongInt;
  code: Word;
  w: String;
begin
  Collect('-^._');
  Run.Value := NoValue;
  w := Run.Word;
  if w = '' then
    Exit;
  if AllDigits(w) then
  begin
    Val(w, n, code);
    if (code = 0) and (n >= -32768) and (n <= 32767) then
      Run.Value := n
    else if code = 0 then
      Run.Value := SmallInt(Word(n and $FFFF));
  end
  else if (w = 'RANDOM') and IniPresent then
  begin
    a := NoValue;
    b := NoValue;
    if NestEnter then
    begin
      ReadValue;
      a := Run.Value;
      ReadValue;
      b := Run.Value;
      NestLeave;
    end;
    Run.Value := NoValue;
    if (a <> NoValue) and (b <> NoValue) then
    begin
      if a > b then
      begin
        n := a;
        a := b;
        b := n;
      end;
      n := LongInt(b) - a + 1;
      Run.Value := a + Random(n);
    end;
    Run.Word := w;
  end
  else if w = 'TRUE' then
    Run.Value := 1
  else if w = 'FALSE' then
    Run.Value := 0
  else if Assigned(OnValueWord) and OnValueWord(w, a) then
    Run.Value := a
  else
  begin
    a := ColorFromText(w, RefIndex);
    if a <> NoColor then
      Run.Value := a;
  end;
end;

function ReadRestOfLine: String;
var
  s: String;
  n: SmallInt;
begin
  n := 0;
  ReadChar;
  while (Run.Ch <> #0) and (Run.Ch <> #13) do
  begin
    if (Run.Ch = '^') and (Me^.ArrayIndex <> 0) then
    begin
      s[0] := Chr(n);
      s := Copy(s + NumStr(Me^.ArrayIndex), 1, 255);
      n := Length(s);
    end
    else if n < 255 then
    begin
      Inc(n);
      s[n] := Run.Ch;
    end;
    ReadChar;
  end;
  s[0] := Chr(n);
  ReadRestOfLine := s;
end;

function PeekWord: TScriptWord;
var
  pos: SmallInt;
  kept: TScriptWord;
  ch: Char;
begin
  pos := Me^.DataPos;
  kept := Run.Word;
  ch := Run.Ch;
  ReadWord;
  PeekWord := Run.Word;
  Me^.DataPos := pos;
  Run.Word := kept;
  Run.Ch := ch;
end;

procedure SkipLine;
begin
  repeat
    ReadChar;
  until (Run.Ch = #0) or (Run.Ch = #13);
end;

procedure ScriptError(const text: String);
begin
  if DebugMode and Assigned(OnErrorInspect) then
  begin
    SoundQueueAdd(5, MusicParse(MessageText(MsgErrorSnd)));
    OnErrorInspect(RefIndex, MessageText(MsgErrorMsg) + text);
  end
  else
  begin
    if MessageText(MsgErrorMsg) = '' then
      Exit;                     { the world has silenced script errors }
    MessageShow(200, MessageText(MsgErrorMsg) + text);
    SoundQueueAdd(5, MusicParse(MessageText(MsgErrorSnd)));
  end;
  Me^.DataPos := -1;
  Run.Ended := True;
  Run.Retry := False;
  Run.Ch := #0;
end;

end.
