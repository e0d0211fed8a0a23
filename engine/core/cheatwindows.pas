{ The windows the cheat prompt opens: the list of flags, keys and counters,
  the warp list of boards, and the facts of the open board. }
unit CheatWindows;

{$mode fpc}

interface

procedure FlagListShow;
procedure WarpWindowShow;
procedure BoardInfoShow;

implementation

uses Records, Elements, Boards, Drawing, IniFile, StringUtil, TextWin,
  Transitions, ScriptFlags;

const
  KeyColorNames: array[1..7] of String[6] =
    ('Blue', 'Green', 'Cyan', 'Red', 'Purple', 'Yellow', 'White');
  { north, south, west, east }
  Arrows: array[0..3] of Char = (#30, #31, #17, #16);

procedure FlagListShow;
var
  w: TTextWindow;
  i: SmallInt;
begin
  TextWindowInit(w);
  w.Title := 'List of Flags';
  TextWindowAppend(w, '$** Flags **');
  for i := 1 to FlagSlotCount do
    if FlagSlotText(i) <> '' then
      TextWindowAppend(w, FlagSlotText(i));
  TextWindowAppend(w, '$** Keys **');
  for i := 1 to 7 do
    if World.Info.Keys[i] = 1 then
      TextWindowAppend(w, KeyColorNames[i] + ' Key')
    else if World.Info.Keys[i] > 1 then
      TextWindowAppend(w, KeyColorNames[i] + ' Keys: ' + NumStr(World.Info.Keys[i]));
  TextWindowAppend(w, '$** Custom World Parameters **');
  if CounterNames <> nil then
    for i := 1 to CounterNameCount do
      if World.Info.Counters[i] <> 0 then
        TextWindowAppend(w, CounterNames^[i] + ': ' + NumStr(World.Info.Counters[i]));
  for i := 1 to BitFlagCount do
    if BitFlagTest(i) then
      TextWindowAppend(w, BitFlagName(i));
  TextWindowShow(w, SelectInert);
  TextWindowFree(w);
end;

procedure WarpWindowShow;
var
  w: TTextWindow;
  i, chosen: SmallInt;
begin
  TextWindowInit(w);
  w.Title := 'Warp To Board';
  w.Selectable := True;
  for i := 0 to World.BoardCount do
    TextWindowAppend(w, World.BoardNames^[i]);
  TextWindowAppend(w, 'Cancel');
  w.LinePos := World.Info.CurrentBoard + 1;
  TextWindowShow(w, SelectInert);
  chosen := w.LinePos - 1;
  TextWindowFree(w);
  if TextWindowRejected or (chosen > World.BoardCount) or
     (chosen = World.Info.CurrentBoard) then
    Exit;
  BoardChange(chosen);
  BoardDrawAll;
  BoardEnter;
end;

function NeighbourText(d: SmallInt): String;
var
  n: Byte;
begin
  n := Board.Info.Neighbors[d];
  if n = 0 then
    NeighbourText := '  None'
  else
    NeighbourText := World.BoardNames^[n];
end;

procedure BoardInfoShow;
var
  w: TTextWindow;
  s: String;
  i: SmallInt;
begin
  TextWindowInit(w);
  w.Title := 'Inspecting Board';
  TextWindowAppend(w, '$** Board Info: **');
  if Board.Info.IsDark <> 0 then
    s := 'Dark, '
  else
    s := 'Not Dark, ';
  if Board.Info.ReenterWhenZapped <> 0 then
    s := s + 'Zappy'
  else
    s := s + 'Not Zappy';
  TextWindowAppend(w, 'Board is: ' + s);
  TextWindowAppend(w, 'Re-enter at: ' + NumStr(Board.Info.StartX) + ', ' + NumStr(Board.Info.StartY));
  if Board.Info.MaxShots >= 128 then
    TextWindowAppend(w, 'Max Shots: Unlimited')
  else if Board.Info.MaxShots = 0 then
    TextWindowAppend(w, 'Shooting disabled on this board')
  else
    TextWindowAppend(w, 'Max Shots: ' + NumStr(Board.Info.MaxShots));
  if (Board.Info.TimeLimitSec < 1) or (World.Info.BoardTimeSec < 0) then
    TextWindowAppend(w, 'No time limit (TIMELIMIT counter: ' + NumStr(Board.Info.TimeLimitSec) + ')')
  else
    TextWindowAppend(w, 'Time: ' + NumStr(Board.Info.TimeLimitSec - World.Info.BoardTimeSec) +
      's remains of ' + NumStr(Board.Info.TimeLimitSec) + 's limit');
  TextWindowAppend(w, 'TIME Counter: ' + NumStr(World.Info.BoardTimeSec));
  TextWindowAppend(w, 'Stat Count: ' + NumStr(Board.StatCount));
  TextWindowAppend(w, 'Player Color: ' + NumStr(World.Info.PlayerColor));
  TextWindowAppend(w, 'Player Char: ' + Chr(World.Info.PlayerChar));
  for i := 1 to 7 do
    TextWindowAppend(w, LocalNames[i] + ': ' + NumStr(Board.Info.Locals[i]));
  TextWindowAppend(w, '$** Board connections: **');
  for i := 0 to 3 do
    TextWindowAppend(w, '  ' + Arrows[i] + '  ' + NeighbourText(i));
  TextWindowShow(w, SelectInert);
  TextWindowFree(w);
end;

end.
