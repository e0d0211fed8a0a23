{ The engine's random source: its 16-bit halves step exactly as the 32-bit
  xorshift they stand for, and its draws are spread evenly. }
program RandomSourceTest;

{$mode fpc}

uses TestKit, RandomSource;

procedure TestSameAsWideXorshift;
var
  x: LongWord;
  i, wrong: LongInt;
begin
  RandomSeed(LongInt($12345678));
  x := $12345678;
  for i := 1 to 8 do
  begin
    x := x xor (x shl 13);
    x := x xor (x shr 17);
    x := x xor (x shl 5);
  end;
  wrong := 0;
  for i := 1 to 100000 do
  begin
    x := x xor (x shl 13);
    x := x xor (x shr 17);
    x := x xor (x shl 5);
    if RandomWord <> Word(x shr 16) then
      Inc(wrong);
  end;
  CheckEq(wrong, 0, 'every step matches the 32-bit xorshift');
end;

procedure TestSpread;
const
  Sizes: array[0..4] of SmallInt = (2, 3, 9, 10, 17);
var
  k, i, n, r, lo, hi, outside: LongInt;
  counts: array[0..16] of LongInt;
begin
  RandomSeed(7);
  for k := Low(Sizes) to High(Sizes) do
  begin
    n := Sizes[k];
    FillChar(counts, SizeOf(counts), 0);
    outside := 0;
    for i := 1 to 17000 * n do
    begin
      r := RandomBelow(n);
      if (r < 0) or (r >= n) then
        Inc(outside)
      else
        Inc(counts[r]);
    end;
    CheckEq(outside, 0, 'draws below ' + IntStr(n) + ' stay in range');
    lo := counts[0];
    hi := counts[0];
    for i := 1 to n - 1 do
    begin
      if counts[i] < lo then lo := counts[i];
      if counts[i] > hi then hi := counts[i];
    end;
    Check((lo > 16000) and (hi < 18000),
          'draws below ' + IntStr(n) + ' are even (' + IntStr(lo) + ' to ' + IntStr(hi) + ' of 17000)');
  end;
  CheckEq(RandomBelow(1) + RandomBelow(0), 0, 'a draw below 1 or 0 is 0');
end;

begin
  TestSameAsWideXorshift;
  TestSpread;
  TestDone;
end.
