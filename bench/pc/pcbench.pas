{ A service-heavy DOS program for timing the emulated PC: block file writes
  and reads, seeks, text files, find first/next, console output with cursor
  moves, and clock reads, ROUNDS times (the first argument, default 4). The
  checksum of what it read goes to PCBENCH.TXT so runs can be compared. }
program PcBench;

uses Crt, Dos;

const
  BLOCK = 4096;

type
  TBlock = array[0..BLOCK - 1] of Byte;

var
  buf: ^TBlock;
  sum: LongInt;

procedure Files(round: Integer);
var
  f: file;
  i, j: Integer;
  got: Word;
begin
  Assign(f, 'BENCH.DAT');
  Rewrite(f, 1);
  for i := 0 to 63 do
  begin
    for j := 0 to BLOCK - 1 do
      buf^[j] := (i + j + round) and $FF;
    BlockWrite(f, buf^, BLOCK);
  end;
  Seek(f, 0);
  for i := 0 to 63 do
  begin
    BlockRead(f, buf^, BLOCK, got);
    Inc(sum, buf^[i] + got);
  end;
  for i := 0 to 199 do
  begin
    Seek(f, (LongInt(i) * 997) mod (LongInt(64) * BLOCK - 16));
    BlockRead(f, buf^, 16, got);
    Inc(sum, buf^[0]);
  end;
  Close(f);
  Erase(f);
end;

procedure TextAndFind(round: Integer);
var
  t: Text;
  i: Integer;
  s: string;
  sr: SearchRec;
begin
  for i := 1 to 20 do
  begin
    Str(i, s);
    Assign(t, 'F' + s + '.TMP');
    Rewrite(t);
    WriteLn(t, 'line ', i, ' of round ', round);
    Close(t);
  end;
  for i := 1 to 10 do
  begin
    FindFirst('*.TMP', AnyFile, sr);
    while DosError = 0 do
    begin
      Inc(sum, sr.Size);
      FindNext(sr);
    end;
  end;
  for i := 1 to 20 do
  begin
    Str(i, s);
    Assign(t, 'F' + s + '.TMP');
    Reset(t);
    ReadLn(t, s);
    Inc(sum, Length(s));
    Close(t);
    Erase(t);
  end;
end;

procedure Console(round: Integer);
var
  i: Integer;
  h, m, s, c: Word;
begin
  for i := 1 to 300 do
  begin
    GotoXY(1 + (i * 7) mod 70, 1 + i mod 24);
    TextAttr := (i + round) and $7F;
    Write('service ', i);
  end;
  for i := 1 to 100 do
    GetTime(h, m, s, c);
end;

var
  rounds, code, r: Integer;
  log: Text;
begin
  rounds := 4;
  if ParamCount > 0 then
    Val(ParamStr(1), rounds, code);
  New(buf);
  sum := 0;
  for r := 1 to rounds do
  begin
    Files(r);
    TextAndFind(r);
    Console(r);
  end;
  Dispose(buf);
  Assign(log, 'PCBENCH.TXT');
  Rewrite(log);
  WriteLn(log, 'rounds ', rounds, ' checksum ', sum);
  Close(log);
end.
