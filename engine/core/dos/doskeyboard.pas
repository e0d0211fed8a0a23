{ The keyboard's driver: the BIOS keyboard services for the shift keys and
  the key repeat.  Each call fills the registers and goes through the
  run-time's Intr. }
unit DosKeyboard;

{$mode fpc}

interface

{$I doskeyboard_intf.inc}

implementation

uses Dos;

function KeyboardShiftState: Byte;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $0200;
  Intr($16, r);
  KeyboardShiftState := Lo(r.AX);
end;

procedure KeyboardSetTypematic(delay, rate: Byte);
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $0305;
  r.BX := (Word(delay) shl 8) or rate;
  Intr($16, r);
end;

end.
