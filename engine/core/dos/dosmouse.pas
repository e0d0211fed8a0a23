{ The mouse driver's services (interrupt 33h).  The two reads run on every
  game tick, so they load the registers themselves instead of filling the
  run-time's register record for Intr; the reset, once a run, takes the
  usual way. }
unit DosMouse;

{$mode fpc}

interface

{$I dosmouse_intf.inc}

implementation

uses Dos;

procedure MouseReset;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  Intr($33, r);
end;

{ Function `fn` with BX, CX and DX zero; BX, CX and DX come back. }
procedure MouseCall(fn: Word; var bx, cx, dx: Word);
var
  vbx, vcx, vdx: Word;
begin
  asm
    push bp
    push ds
    push si
    push di
    push es
    mov ax, fn
    xor bx, bx
    xor cx, cx
    xor dx, dx
    int $33
    pop es
    pop di
    pop si
    pop ds
    pop bp
    mov vbx, bx
    mov vcx, cx
    mov vdx, dx
  end;
  bx := vbx;
  cx := vcx;
  dx := vdx;
end;

procedure MouseReadMotion(var dx, dy: SmallInt);
var
  bx, cx, vdx: Word;
begin
  MouseCall($000B, bx, cx, vdx);
  dx := SmallInt(cx);
  dy := SmallInt(vdx);
end;

procedure MouseReadState(var buttons: Word; var x, y: SmallInt);
var
  cx, dx: Word;
begin
  MouseCall($0003, buttons, cx, dx);
  x := SmallInt(cx);
  y := SmallInt(dx);
end;

end.
