{ The keyboard's driver: the BIOS keyboard services for the shift keys and
  the key repeat.  Each call fills the registers and goes through the
  run-time's Intr. }
unit DosKeyboard;

{$mode fpc}

interface

{$I doskeyboard_intf.inc}

implementation

uses Dos;

{ BIOS keyboard function AX with BX; the registers come back in `r`. }
procedure KeyboardCall(ax, bx: Word; var r: Registers);
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := ax;
  r.BX := bx;
  Intr($16, r);
end;

function KeyboardShiftState: Byte;
var
  r: Registers;
begin
  KeyboardCall($0200, 0, r);
  KeyboardShiftState := Lo(r.AX);
end;

procedure KeyboardSetTypematic(delay, rate: Byte);
var
  r: Registers;
begin
  KeyboardCall($0305, (Word(delay) shl 8) or rate, r);
end;

end.
