{ The board's message line: a timed text centred over the bottom board row
  (moved by the player's step fields), counted down by the player's ticks. }
unit MsgLine;

{$mode fpc}

interface

procedure MessageShow(duration: SmallInt; const text: String);
{ Redraws the board cells of the message row as if no message were shown. }
procedure MessageLineRedraw;
{ Writes the message being shown again (after the board under it was
  covered, by a transition for one). }
procedure MessageLineRefresh;
{ One player tick of the countdown: shows the message in its cycling
  colour and counts down when game time advances; clears it at the end. }
procedure MessageLineTick(timeAdvances: Boolean);

implementation

uses Records, Drawing, TextVideo, GameState;

procedure MessageLineRedraw;
var
  x, y: SmallInt;
begin
  y := MessageRow;
  if (y < 1) or (y > 25) then
    Exit;
  for x := 1 to 60 do
    BoardDrawTileUnder(x, y);
end;

procedure MessageWrite(color: Byte);
begin
  VideoWriteText(MessageColumn, MessageRow - 1, color, ' ' + Board.Info.Message + ' ');
end;

procedure MessageLineRefresh;
begin
  if (Board.Stats[0].P3 > 0) and (Board.Info.Message <> '') then
    MessageWrite((Board.Stats[0].P3 mod 7) + 9);
end;

procedure MessageShow(duration: SmallInt; const text: String);
var
  p: PStat;
  countdown: SmallInt;
begin
  if text = '' then
    Exit;
  p := @Board.Stats[0];
  if text = '$' then
  begin
    p^.P3 := 0;
    MessageLineRedraw;
    Exit;
  end;
  if Length(text) < Length(Board.Info.Message) then
    MessageLineRedraw;
  Board.Info.Message := Copy(text, 1, 58);
  countdown := duration div (TickDuration + 1);
  if countdown > 255 then
    countdown := 255;
  if countdown < 0 then
    countdown := 0;
  p^.P3 := countdown;
  MessageWrite((p^.P3 mod 7) + 9);
end;

procedure MessageLineTick(timeAdvances: Boolean);
var
  p: PStat;
begin
  p := @Board.Stats[0];
  if p^.P3 > 0 then
  begin
    if GameSpeed > 2 then
      MessageWrite(((p^.P3 - 1) mod 7) + 9)
    else
      MessageWrite((((p^.P3 - 1) div 2) mod 7) + 9);
    if timeAdvances then
      Dec(p^.P3);
  end
  else if Board.Info.Message <> '' then
  begin
    Board.Info.Message := '';
    MessageLineRedraw;
  end;
end;

end.
