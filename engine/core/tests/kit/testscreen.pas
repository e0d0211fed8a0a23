{ Reading the text screen back in the engine's tests, through the engine's
  own video unit (the simulated screen on the host, video memory on DOS). }
unit TestScreen;

{$mode fpc}

interface

{ The characters at screen (x, y) on, `count` long. }
function ScreenText(x, y, count: SmallInt): String;
function ScreenAttr(x, y: SmallInt): Byte;

implementation

uses TextVideo;

function ScreenText(x, y, count: SmallInt): String;
var
  i: SmallInt;
  s: String;
begin
  s := '';
  for i := 0 to count - 1 do
    s := s + Chr(Lo(VideoReadCell(x + i, y)));
  ScreenText := s;
end;

function ScreenAttr(x, y: SmallInt): Byte;
begin
  ScreenAttr := Hi(VideoReadCell(x, y));
end;

end.
