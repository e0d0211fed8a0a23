{ The board store against the simulated memory managers: packing and
  compaction in extended memory, the page picker across 256-page sets in
  expanded memory, the fall-back order and the heap back end. }
program StoreTest;

{$mode fpc}

uses Platform, DosXms, DosEms, TestKit, Records, Store;

type
  TBlock = record
    h: TStoreHandle;
    size: Word;
    seed: Byte;
  end;

var
  buf: PByteArray;

procedure Fill(size: Word; seed: Byte);
var
  i: LongInt;
begin
  for i := 0 to LongInt(size) - 1 do
    buf^[i] := Byte(i * 7 + seed);
end;

function Matches(size: Word; seed: Byte): Boolean;
var
  i: LongInt;
begin
  Matches := True;
  for i := 0 to LongInt(size) - 1 do
    if buf^[i] <> Byte(i * 7 + seed) then
    begin
      Matches := False;
      Exit;
    end;
end;

procedure PutBlock(var b: TBlock; size: Word; seed: Byte; const what: AnsiString);
begin
  b.size := size;
  b.seed := seed;
  FillChar(b.h, SizeOf(b.h), 0);
  Check(StoreAlloc(b.h, size), what + ': alloc');
  Fill(size, seed);
  StorePut(b.h, buf^, size);
end;

function BlockIntact(var b: TBlock): Boolean;
begin
  FillChar(buf^, 65520, 0);
  StoreGet(b.h, buf^, b.size);
  BlockIntact := Matches(b.size, b.seed);
end;

procedure TestZeroSize;
var
  h: TStoreHandle;
begin
  FakeReset;
  StoreInitSized(False, False, 0);
  FillChar(h, SizeOf(h), 0);
  h.Kind := StoreHeap;
  Check(StoreAlloc(h, 0), 'zero-size alloc succeeds');
  CheckEq(h.Kind, StoreNone, 'zero-size alloc owns nothing');
  buf^[0] := 99;
  StoreGet(h, buf^, 0);
  StoreFree(h, 0);
  CheckEq(buf^[0], 99, 'zero-size get copies nothing');
  StoreShutdown;
end;

procedure TestHeapOnly;
const
  sizes: array[0..4] of Word = (1, 2, 333, 16385, 65500);
var
  blocks: array[0..4] of TBlock;
  i: SmallInt;
begin
  FakeReset;
  FakeXmsPresent := True; FakeXmsFreeKB := 1024;
  FakeEmsPresent := True; FakeEmsPagesAvail := 64;
  StoreInit(False, False);          { managers switched off }
  Check(not XmsInUse and not EmsInUse, 'heap only: no manager in use');
  for i := 0 to 4 do
    PutBlock(blocks[i], sizes[i], i, 'heap block ' + IntStr(sizes[i]));
  for i := 0 to 4 do
  begin
    CheckEq(blocks[i].h.Kind, StoreHeap, 'heap block kind ' + IntStr(sizes[i]));
    Check(BlockIntact(blocks[i]), 'heap block round trip ' + IntStr(sizes[i]));
  end;
  for i := 0 to 4 do
    StoreFree(blocks[i].h, blocks[i].size);
  CheckEq(blocks[0].h.Kind, StoreNone, 'freed heap handle has kind 0');
  Check(FakeXmsBlock = nil, 'heap only: extended memory untouched');
  Check(not FakeEmsHandleOpen, 'and expanded memory too');
  StoreShutdown;
end;

procedure TestXmsCompaction;
const
  sizes: array[0..4] of Word = (101, 3, 5000, 777, 1);
var
  blocks: array[0..4] of TBlock;
  i: SmallInt;
  fresh: TBlock;
begin
  FakeReset;
  FakeXmsPresent := True; FakeXmsFreeKB := 64;
  StoreInitSized(True, True, 20 * 1024);
  Check(XmsInUse, 'xms in use');
  CheckEq(XmsFreeBytes, 20 * 1024, 'xms owns the requested KiB');
  for i := 0 to 4 do
    PutBlock(blocks[i], sizes[i], 10 + i, 'xms block ' + IntStr(i));
  CheckEq(blocks[0].h.Kind, StoreXms, 'xms kind');
  CheckEq(blocks[1].h.XmsOffset, 102, 'odd block takes the next even size');
  CheckEq(blocks[2].h.XmsOffset, 106, 'blocks are packed');
  CheckEq(XmsFreeBytes, 20 * 1024 - (102 + 4 + 5000 + 778 + 2), 'xms used sum of even sizes');

  { the byte after an odd-sized destination survives the even move }
  FillChar(buf^, 200, $AA);
  StoreGet(blocks[0].h, buf^, 101);
  CheckEq(buf^[101], $AA, 'byte after the buffer preserved');
  Check(Matches(101, 10), 'odd block content');

  { freeing a middle block moves every later block down }
  StoreFree(blocks[1].h, blocks[1].size);
  CheckEq(blocks[2].h.XmsOffset, 102, 'later block moved down');
  CheckEq(blocks[4].h.XmsOffset, 102 + 5000 + 778, 'last block moved down');
  for i := 0 to 4 do
    if i <> 1 then
      Check(BlockIntact(blocks[i]), 'block ' + IntStr(i) + ' intact after compaction');
  StoreFree(blocks[0].h, blocks[0].size);
  Check(BlockIntact(blocks[2]), 'first block freed: later still intact');
  CheckEq(blocks[2].h.XmsOffset, 0, 'packed from offset 0');
  PutBlock(fresh, 9, 77, 'fresh');
  CheckEq(fresh.h.XmsOffset, 5000 + 778 + 2, 'new block at the end');
  Check(BlockIntact(blocks[4]), 'last block after new alloc');
  Check(BlockIntact(fresh), 'fresh block');
  CheckStr(FakeFault, '', 'driver used correctly');
  Check(FakeXmsHandleOpen, 'the xms block is held');
  StoreShutdown;
  Check(not FakeXmsHandleOpen, 'shutdown frees the xms block');
end;

procedure TestFallBack;
var
  a, b, c: TBlock;
begin
  FakeReset;
  FakeXmsPresent := True; FakeXmsFreeKB := 1;
  FakeEmsPresent := True; FakeEmsPagesAvail := 1;
  StoreInitSized(True, True, 3 * 16384);
  Check(XmsInUse and EmsInUse, 'both managers in use');
  CheckEq(EmsFreePages, 1, 'ems covers what xms did not, up to what it has');
  PutBlock(a, 1000, 1, 'fits xms');
  PutBlock(b, 1000, 2, 'xms full');
  PutBlock(c, 1000, 3, 'ems full');
  CheckEq(a.h.Kind, StoreXms, 'first in xms');
  CheckEq(b.h.Kind, StoreEms, 'then ems');
  CheckEq(c.h.Kind, StoreHeap, 'then heap');
  Check(BlockIntact(a) and BlockIntact(b) and BlockIntact(c), 'all three intact');
  StoreFree(b.h, b.size);
  CheckEq(EmsFreePages, 1, 'ems page returned');
  Check(FakeEmsHandleOpen, 'the ems handle is held');
  StoreShutdown;
  Check(not FakeEmsHandleOpen, 'shutdown releases the ems handle');
  CheckStr(FakeFault, '', 'managers used correctly');
end;

procedure TestEmsPageSets;
var
  one: array[0..299] of TBlock;
  big: TBlock;
  i: SmallInt;
  seen: array[0..599] of Boolean;
  ok: Boolean;
begin
  FakeReset;
  FakeEmsPresent := True; FakeEmsPagesAvail := 600;
  StoreInitSized(True, True, 600 * 16384);
  CheckEq(EmsFreePages, 600, 'ems pages owned');
  for i := 0 to 299 do
    PutBlock(one[i], 16384, Byte(i), 'page block');
  CheckEq(one[255].h.Pages[0], 255, 'set 0 fills first');
  CheckEq(one[256].h.Pages[0], 256, 'then the next 256-page set');
  { free a page of the full first set: the picker still moves on }
  StoreFree(one[10].h, 16384);
  PutBlock(big, 65500, 200, 'four-page block');
  CheckEq(big.h.Kind, StoreEms, 'four pages in ems');
  FillChar(seen, SizeOf(seen), 0);
  ok := True;
  for i := 0 to 299 do
    if i <> 10 then
    begin
      if seen[one[i].h.Pages[0]] then ok := False;
      seen[one[i].h.Pages[0]] := True;
    end;
  for i := 0 to 3 do
  begin
    if seen[big.h.Pages[i]] then ok := False;
    seen[big.h.Pages[i]] := True;
  end;
  Check(ok, 'no page handed out twice');
  Check(big.h.Pages[0] = 300, 'the hint continues after the last page taken');
  Check(BlockIntact(big), 'four-page block round trip');
  for i := 0 to 299 do
    if i <> 10 then
      if not BlockIntact(one[i]) then
      begin
        Check(False, 'page block ' + IntStr(i) + ' intact');
        Break;
      end;
  CheckEq(EmsFreePages, 600 - 299 - 4, 'free page count');
  { fill every page: the wrap finds the freed page 10 }
  ok := True;
  for i := 1 to 600 - 299 - 4 do
  begin
    FillChar(one[0].h, SizeOf(TStoreHandle), 0);
    if not StoreAlloc(one[0].h, 100) or (one[0].h.Kind <> StoreEms) then
      ok := False;
  end;
  Check(ok, 'the remaining pages, the freed one included, are all found');
  CheckEq(EmsFreePages, 0, 'all pages taken');
  FillChar(big.h, SizeOf(TStoreHandle), 0);
  Check(StoreAlloc(big.h, 100), 'alloc with ems full');
  CheckEq(big.h.Kind, StoreHeap, 'ems full falls back to the heap');
  CheckStr(FakeFault, '', 'ems used correctly');
  StoreShutdown;
end;

begin
  GetMem(buf, 65520);
  TestZeroSize;
  TestHeapOnly;
  TestXmsCompaction;
  TestFallBack;
  TestEmsPageSets;
  TestDone;
end.
