{ Test double of the game port: a stick whose axes read 1 for as many
  reads after a trigger as its position says, and buttons the test sets.
  An absent axis never drops, as on a port with nothing plugged in; the
  clock ticks every thousand reads so that the engine's time-out ends. }
unit DosGamePort;

{$mode fpc}

interface

{$I dosgameport_intf.inc}

var
  FakeJoystickX, FakeJoystickY: SmallInt;   { 0 = axis absent }
  FakeJoystickButtons: Byte = $30;          { bits 4, 5; active low }

procedure FakeGamePortReset;

implementation

uses Platform;

var
  ReadsX, ReadsY: SmallInt;
  PortReads: LongInt;

procedure FakeGamePortReset;
begin
  FakeJoystickX := 0; FakeJoystickY := 0; FakeJoystickButtons := $30;
end;

procedure GamePortTrigger;
begin
  if FakeJoystickX > 0 then ReadsX := FakeJoystickX else ReadsX := MaxInt;
  if FakeJoystickY > 0 then ReadsY := FakeJoystickY else ReadsY := MaxInt;
  if (FakeJoystickX = 0) and (FakeJoystickY = 0) then
  begin
    ReadsX := MaxInt;
    ReadsY := MaxInt;
  end;
end;

function GamePortRead: Byte;
var
  v: Byte;
begin
  v := FakeJoystickButtons and $30;
  if ReadsX > 0 then begin v := v or 1; Dec(ReadsX); end;
  if ReadsY > 0 then begin v := v or 2; Dec(ReadsY); end;
  Inc(PortReads);
  if PortReads mod 1000 = 0 then
    FakeTick(1);
  GamePortRead := v;
end;

end.
