{ Full-board transitions in a fixed pseudo-random cell order, and the steps
  run whenever the player arrives on a board. }
unit Transitions;

{$mode fpc}

interface

const
  TransitionSeed = 42;

{ The next step of the cell order: a 12-bit linear feedback shift register
  that visits every value 1..4095 once before it returns to the seed. }
function TransitionNext(v: Word): Word;
{ Covers the 60 x 25 board area with one character in one colour. }
procedure TransitionCover(ch: Char; color: Byte);
procedure TransitionBoardChange;
procedure BoardEnter;

implementation

uses Records, Drawing, TextVideo, IniFile, Cues, Overrides, MsgLine, Hooks;

function TransitionNext(v: Word): Word;
begin
  if Odd(v) then
    TransitionNext := (v shr 1) xor $740
  else
    TransitionNext := v shr 1;
end;

type
  TCellAction = procedure(x, y: SmallInt);

var
  CoverChar: Char;
  CoverColor: Byte;

{ Calls `action` for every screen cell (0..59, 0..24) in transition order. }
procedure ForEachCell(action: TCellAction);
var
  v, c: Word;
  x, y: SmallInt;
begin
  action(0, 0);
  v := TransitionSeed;
  repeat
    v := TransitionNext(v);
    c := v - 1;
    x := c mod 64;
    y := (c div 64) mod 64;
    if (x < 60) and (y < 25) then
      action(x, y);
  until v = TransitionSeed;
end;

procedure CoverCell(x, y: SmallInt);
begin
  VideoWriteText(x, y, CoverColor, CoverChar);
end;

procedure RedrawCell(x, y: SmallInt);
begin
  BoardDrawTile(x + 1, y + 1);
end;

procedure TransitionCover(ch: Char; color: Byte);
begin
  CoverChar := ch;
  CoverColor := color;
  ForEachCell(@CoverCell);
end;

procedure TransitionBoardChange;
var
  x, y: SmallInt;
begin
  TransitionCover(#177, $58);
  for x := 1 to BoardWidth do
  begin
    BoardDrawTile(x, 1);
    BoardDrawTile(x, BoardHeight);
  end;
  for y := 2 to BoardHeight - 1 do
  begin
    BoardDrawTile(1, y);
    BoardDrawTile(BoardWidth, y);
  end;
  ForEachCell(@RedrawCell);
  MessageLineRefresh;
end;

procedure BoardEnter;
begin
  if Footsteps <> nil then
    FillChar(Footsteps^, FootstepCells, 0);
  Board.Info.StartX := Board.Stats[0].X;
  Board.Info.StartY := Board.Stats[0].Y;
  if not IniPresent then
  begin
    Board.Stats[0].StepX := 0;
    Board.Stats[0].StepY := 0;
  end;
  if Board.Info.IsDark <> 0 then
    HintShow(HintDarkBoard, 200);
  World.Info.BoardTimeSec := 0;
  CallHook(OnSidebarUpdate);
end;

end.
