{ The text a script run collects and shows: one line on the message line,
  several as a text window whose hyperlinks send labels back to the
  object.  The window lives on the heap, so nested runs cost the stack
  nothing for it.

  A program can bring its window back every tick (a loop that shows text
  before each jump back), and then every key the player presses goes to
  the window and none to the game: Escape closes the window, the next one
  opens, and the game cannot be left.  So when a window the player has
  just left with Escape comes back, with no other input in between and
  within a few ticks, leaving it with Escape too is passed on to the game
  as the Escape it asks for (the question whether to end the game).  A run
  of different windows (a speech in pages) and a window brought back by
  the player's own moves (walking into a talking object again) are shown
  as always. }
unit ScriptText;

{$mode fpc}

interface

uses TextWin;

type
  PTextWindow = ^TTextWindow;

function ScriptTextStart: PTextWindow;
procedure ScriptTextAdd(w: PTextWindow; const line: String);
{ Shows the collected text; returns the label of the hyperlink the player
  chose, or ''. }
function ScriptTextShow(w: PTextWindow; const title: String): String;
procedure ScriptTextFree(var w: PTextWindow);

implementation

uses Records, Input, GameState, MsgLine;

const
  { The windows of one unbroken run that are remembered, and how many ticks
    may pass between leaving one and the next one opening. }
  ChainSize = 8;
  ChainTicks = 3;
  { The board's clock wraps back to 1 after this tick. }
  ClockWrap = 420;

var
  { Windows left with Escape, one after another with no other input: their
    fingerprints, how many, the input count and board tick after the last. }
  Chain: array[0..ChainSize - 1] of Word;
  ChainLength: SmallInt;
  ChainInputs: Word;
  ChainTick: SmallInt;
  { An Escape passed on to the game: no window is shown before the game
    has read it, nor after the player has answered it by ending the game
    (the rest of that tick still runs). }
  EscapeForwarded: Boolean;
  ForwardedInputs: Word;

{$push}{$Q-}{$R-}
{ A fingerprint of a window's title and lines; wraps by design. }
function WindowPrint(w: PTextWindow): Word;
var
  h: Word;
  n, k: SmallInt;
  line: String;
begin
  h := Word(w^.LineCount);
  line := w^.Title;
  n := 0;
  repeat
    for k := 1 to Length(line) do
      h := Word(h * 31 + Ord(line[k]));
    h := Word(h * 31 + 13);
    Inc(n);
    if n <= w^.LineCount then
      line := TextWindowLine(w^, n);
  until n > w^.LineCount;
  WindowPrint := h;
end;
{$pop}

{ Whether the window about to open continues the run of windows left with
  Escape, and whether it is one of them come back. }
function WindowCameBack(print: Word): Boolean;
var
  k: SmallInt;
  ticks: LongInt;
begin
  WindowCameBack := False;
  ticks := (LongInt(Board.Info.TickCounter) - ChainTick) mod ClockWrap;
  if ticks < 0 then
    Inc(ticks, ClockWrap);
  if (ChainLength = 0) or (InputsTaken <> ChainInputs) or (ticks > ChainTicks) then
  begin
    ChainLength := 0;
    Exit;
  end;
  for k := 0 to ChainLength - 1 do
    if Chain[k] = print then
      WindowCameBack := True;
end;

{ The player left a window with Escape: it joins the run, or, when it had
  come back, the Escape goes on to the game and the run starts afresh. }
procedure WindowEscaped(print: Word; cameBack: Boolean);
begin
  if cameBack then
  begin
    InputKeyBuffer := Chr(KeyEscape) + InputKeyBuffer;
    EscapeForwarded := True;
    ForwardedInputs := InputsTaken;
    ChainLength := 0;
  end
  else
  begin
    if ChainLength = ChainSize then
    begin
      Move(Chain[1], Chain[0], (ChainSize - 1) * SizeOf(Word));
      Dec(ChainLength);
    end;
    Chain[ChainLength] := print;
    Inc(ChainLength);
  end;
  ChainInputs := InputsTaken;
  ChainTick := Board.Info.TickCounter;
end;

function ScriptTextStart: PTextWindow;
var
  w: PTextWindow;
begin
  New(w);
  TextWindowInit(w^);
  ScriptTextStart := w;
end;

procedure ScriptTextAdd(w: PTextWindow; const line: String);
begin
  TextWindowAppend(w^, line);
end;

function ScriptTextShow(w: PTextWindow; const title: String): String;
var
  print: Word;
  cameBack: Boolean;
begin
  ScriptTextShow := '';
  if w^.LineCount = 1 then
    MessageShow(200, TextWindowLine(w^, 1))
  else if w^.LineCount > 1 then
  begin
    if EscapeForwarded and ((InputsTaken = ForwardedInputs) or PlayExitRequested) then
      Exit;                     { the player is on the way out }
    EscapeForwarded := False;
    w^.Title := Copy(title, 1, 50);
    print := WindowPrint(w);
    cameBack := WindowCameBack(print);
    TextWindowShow(w^, SelectChoose);
    if TextWindowRejected then
      WindowEscaped(print, cameBack)
    else
    begin
      ChainLength := 0;
      ScriptTextShow := w^.Hyperlink;
    end;
  end;
end;

procedure ScriptTextFree(var w: PTextWindow);
begin
  if w = nil then
    Exit;
  TextWindowFree(w^);
  Dispose(w);
  w := nil;
end;

end.
