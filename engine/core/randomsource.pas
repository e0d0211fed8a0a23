{ The engine's random numbers: a 32-bit xorshift generator worked in 16-bit
  halves, so that a draw costs a few dozen 8086 instructions rather than
  the run-time library's 32-bit twister and 64-bit multiply.  Seeded once
  from the clock at start-up, so runs on a machine with a fixed clock
  repeat exactly. }
unit RandomSource;

{$mode fpc}

interface

procedure RandomSeed(seed: LongInt);
{ The generator's next 16 bits, for tests. }
function RandomWord: Word;
{ A uniform draw from 0 .. n - 1 (0 when n is below 2). }
function RandomBelow(n: SmallInt): SmallInt;

implementation

var
  StateHi, StateLo: Word;

function NextWord: Word; forward;

procedure RandomSeed(seed: LongInt);
var
  i: SmallInt;
begin
  StateHi := Word(seed shr 16);
  StateLo := Word(seed);
  if (StateHi = 0) and (StateLo = 0) then
    StateLo := $2545;       { the one state a xorshift generator cannot leave }
  { close seeds start close: stir them apart }
  for i := 1 to 8 do
    NextWord;
end;

{$push}{$R-}{$Q-}
function NextWord: Word;
begin
  { x := x xor (x shl 13); x := x xor (x shr 17); x := x xor (x shl 5) }
  StateHi := StateHi xor ((StateHi shl 13) or (StateLo shr 3));
  StateLo := StateLo xor (StateLo shl 13);
  StateLo := StateLo xor (StateHi shr 1);
  StateHi := StateHi xor ((StateHi shl 5) or (StateLo shr 11));
  StateLo := StateLo xor (StateLo shl 5);
  NextWord := StateHi;
end;

function RandomWord: Word;
begin
  RandomWord := NextWord;
end;

function RandomBelow(n: SmallInt): SmallInt;
var
  bound, r: Word;
begin
  if n < 2 then
  begin
    RandomBelow := 0;
    Exit;
  end;
  { draws at or above the largest multiple of n are thrown back, so that
    every result is equally likely }
  bound := Word(n) * (65535 div Word(n));
  repeat
    r := NextWord;
  until r < bound;
  RandomBelow := r mod Word(n);
end;
{$pop}

begin
  RandomSeed(1);
end.
