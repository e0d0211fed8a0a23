{ Test double of the keyboard's driver: shift flags the test sets and the
  key repeat the engine asked for. }
unit DosKeyboard;

{$mode fpc}

interface

{$I doskeyboard_intf.inc}

const
  FakeTypematicUnset = $FF;

var
  FakeShiftState: Byte;
  FakeTypematicDelay, FakeTypematicRate: Byte;

procedure FakeKeyboardReset;

implementation

procedure FakeKeyboardReset;
begin
  FakeShiftState := 0;
  FakeTypematicDelay := FakeTypematicUnset;
  FakeTypematicRate := FakeTypematicUnset;
end;

function KeyboardShiftState: Byte;
begin
  KeyboardShiftState := FakeShiftState;
end;

procedure KeyboardSetTypematic(delay, rate: Byte);
begin
  FakeTypematicDelay := delay;
  FakeTypematicRate := rate;
end;

end.
