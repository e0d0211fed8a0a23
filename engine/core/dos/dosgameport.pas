{ The game port's driver: port 201h, where an analogue joystick's axes
  and buttons are read. }
unit DosGamePort;

{$mode fpc}

interface

{$I dosgameport_intf.inc}

implementation

const
  GamePort = $201;

procedure GamePortTrigger;
begin
  Port[GamePort] := 0;
end;

function GamePortRead: Byte;
begin
  GamePortRead := Port[GamePort];
end;

end.
