{ KEYECHO: shows every key it reads, one row each: the BIOS tick count when
  the key arrived, the character code, the scan code and the shift flags.
  The runner's tests check what their key scripts deliver with it.  Escape
  ends it with exit code 7. }
program KeyEcho;

uses Dos;

const
  Digits: string[16] = '0123456789ABCDEF';

var
  Row: Integer;

procedure Put(X, Y: Integer; const S: string; Attr: Byte);
var
  I: Integer;
begin
  for I := 1 to Length(S) do
  begin
    Mem[$B800:(Y * 80 + X + I - 1) * 2] := Ord(S[I]);
    Mem[$B800:(Y * 80 + X + I - 1) * 2 + 1] := Attr;
  end;
end;

function Hex(V: Word; Width: Integer): string;
var
  S: string;
begin
  S := '';
  while Width > 0 do
  begin
    S := Digits[(V and 15) + 1] + S;
    V := V shr 4;
    Dec(Width);
  end;
  Hex := S;
end;

var
  R: Registers;
  Ch, Scan, Shift: Byte;
  Tick: Word;
begin
  R.AX := $0003;
  Intr($10, R);
  Put(0, 0, 'KEYECHO READY', $1F);
  Put(70, 0, 'blink', $8E);
  Row := 0;
  repeat
    R.AH := 0;
    Intr($16, R);
    Ch := R.AL;
    Scan := R.AH;
    R.AH := 2;
    Intr($16, R);
    Shift := R.AL;
    Tick := MemW[$0040:$006C];
    Inc(Row);
    if Row > 24 then Row := 1;
    Put(0, Row, 'tick ' + Hex(Tick, 4) + ' char ' + Hex(Ch, 2) + ' scan ' + Hex(Scan, 2) +
      ' shift ' + Hex(Shift, 2), $07);
  until Ch = 27;
  Halt(7);
end.
