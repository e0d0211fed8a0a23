{ Test double of the mouse driver: motion the test adds, which a read
  takes away, and the buttons and pointer position the test sets. }
unit DosMouse;

{$mode fpc}

interface

{$I dosmouse_intf.inc}

var
  FakeMouseMotionX, FakeMouseMotionY: SmallInt;
  FakeMouseButtons: Word;
  FakeMouseX, FakeMouseY: SmallInt;

procedure FakeMouseReset;

implementation

procedure FakeMouseReset;
begin
  FakeMouseMotionX := 0; FakeMouseMotionY := 0;
  FakeMouseButtons := 0;
  FakeMouseX := 0; FakeMouseY := 0;
end;

procedure MouseReset;
begin
  FakeMouseMotionX := 0; FakeMouseMotionY := 0;
end;

procedure MouseReadMotion(var dx, dy: SmallInt);
begin
  dx := FakeMouseMotionX;
  dy := FakeMouseMotionY;
  FakeMouseMotionX := 0;
  FakeMouseMotionY := 0;
end;

procedure MouseReadState(var buttons: Word; var x, y: SmallInt);
begin
  buttons := FakeMouseButtons;
  x := FakeMouseX;
  y := FakeMouseY;
end;

end.
