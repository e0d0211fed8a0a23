{ The board store: every board of the world lives here in its serialised
  form, in extended memory when a driver is present, else in expanded
  memory, else on the heap.  The extended-memory block is kept packed by
  moving later blocks down whenever one is freed. }
unit Store;

{$mode fpc}

interface

uses Records;

const
  StoreNone = 0;
  StoreHeap = 1;
  StoreEms = 2;
  StoreXms = 3;

  EmsPageSize = 16384;
  EmsMaxPages = 1024;
  StoreRequestBytes = 16777216;

procedure StoreInit(useEms, useXms: Boolean);
{ As StoreInit, asking for `request` bytes instead of 16 MiB (tests use it
  to make the extended memory run short). }
procedure StoreInitSized(useEms, useXms: Boolean; request: LongInt);
procedure StoreShutdown;
function StoreAlloc(var h: TStoreHandle; size: Word): Boolean;
procedure StorePut(var h: TStoreHandle; const source; size: Word);
procedure StoreGet(var h: TStoreHandle; var dest; size: Word);
procedure StoreFree(var h: TStoreHandle; size: Word);

function EmsFreePages: SmallInt;
function XmsFreeBytes: LongInt;
function EmsInUse: Boolean;
function XmsInUse: Boolean;

implementation

uses DosXms, DosEms;

var
  XmsReady: Boolean;
  XmsTotal: LongInt;
  XmsHandle: Word;
  XmsUsed: LongInt;
  XmsChain: PStoreHandle;

  EmsFrame: Pointer;
  EmsHandle: Word;
  EmsPages: SmallInt;
  EmsFree: SmallInt;
  EmsHint: SmallInt;
  EmsBitmap: array[0..3, 0..31] of Byte;   { four 256-page sets; bit set = free }
  EmsSetFree: array[0..3] of SmallInt;

function RoundEven(size: Word): LongInt;
begin
  RoundEven := (LongInt(size) + 1) and not LongInt(1);
end;

{ --- extended memory --- }

function XmsSetup(request: LongInt): LongInt;
var
  kb: LongInt;
  handle: Word;
begin
  XmsSetup := request;
  XmsReady := False;
  if request <= 0 then
    Exit;
  if not XmsDetect then
    Exit;
  if XmsVersion < $0200 then
    Exit;
  kb := XmsLargestFree;
  if kb = 0 then
    Exit;
  if kb > (request + 1023) div 1024 then
    kb := (request + 1023) div 1024;
  if not XmsAllocate(Word(kb), handle) then
    Exit;
  XmsReady := True;
  XmsHandle := handle;
  XmsTotal := kb * 1024;
  XmsUsed := 0;
  XmsChain := nil;
  if request - XmsTotal > 0 then
    XmsSetup := request - XmsTotal
  else
    XmsSetup := 0;
end;

procedure XmsUnlink(var h: TStoreHandle);
var
  link: ^PStoreHandle;
begin
  link := @XmsChain;
  while link^ <> nil do
  begin
    if link^ = @h then
    begin
      link^ := h.XmsNext;
      Exit;
    end;
    link := @link^^.XmsNext;
  end;
end;

function XmsBlockAlloc(var h: TStoreHandle; size: Word): Boolean;
begin
  XmsBlockAlloc := False;
  if not XmsReady then
    Exit;
  if XmsUsed + RoundEven(size) > XmsTotal then
    Exit;
  h.Kind := StoreXms;
  h.XmsOffset := XmsUsed;
  h.XmsNext := XmsChain;
  XmsChain := @h;
  XmsUsed := XmsUsed + RoundEven(size);
  XmsBlockAlloc := True;
end;

procedure XmsBlockFree(var h: TStoreHandle; size: Word);
var
  r, b, n: LongInt;
  p: PStoreHandle;
begin
  XmsUnlink(h);
  if size = 0 then
    Exit;
  r := RoundEven(size);
  b := h.XmsOffset;
  XmsUsed := XmsUsed - r;
  while b < XmsUsed do
  begin
    n := XmsUsed - b;
    if n > r then
      n := r;
    XmsMoveWithin(XmsHandle, b + r, b, n);
    b := b + r;
  end;
  p := XmsChain;
  while p <> nil do
  begin
    if p^.XmsOffset > h.XmsOffset then
      p^.XmsOffset := p^.XmsOffset - r;
    p := p^.XmsNext;
  end;
end;

{ --- expanded memory --- }

function EmsSetup(request: LongInt): LongInt;
var
  n: LongInt;
  p: SmallInt;
  version: Byte;
  avail, handle: Word;
begin
  EmsSetup := request;
  EmsHandle := 0;
  if request <= 0 then
    Exit;
  if not EmsDetect then
    Exit;
  if not EmsGetVersion(version) or (version < $32) then
    Exit;
  if not EmsGetFrame(EmsFrame) then
    Exit;
  if not EmsUnallocatedPages(avail) or (avail = 0) then
    Exit;
  n := (request + EmsPageSize - 1) div EmsPageSize;
  if n > avail then
    n := avail;
  if n > EmsMaxPages then
    n := EmsMaxPages;
  if not EmsAllocate(Word(n), handle) then
    Exit;
  EmsHandle := handle;
  EmsPages := n;
  EmsFree := n;
  EmsHint := 0;
  FillChar(EmsBitmap, SizeOf(EmsBitmap), 0);
  FillChar(EmsSetFree, SizeOf(EmsSetFree), 0);
  for p := 0 to EmsPages - 1 do
  begin
    EmsBitmap[p shr 8, (p and 255) shr 3] :=
      EmsBitmap[p shr 8, (p and 255) shr 3] or (1 shl (p and 7));
    Inc(EmsSetFree[p shr 8]);
  end;
  if request - n * EmsPageSize > 0 then
    EmsSetup := request - n * EmsPageSize
  else
    EmsSetup := 0;
end;

function EmsPageIsFree(p: SmallInt): Boolean;
begin
  EmsPageIsFree := EmsBitmap[p shr 8, (p and 255) shr 3] and (1 shl (p and 7)) <> 0;
end;

procedure EmsAdvanceHint;
begin
  if EmsSetFree[EmsHint shr 8] > 0 then
    Inc(EmsHint)
  else
    EmsHint := (EmsHint shr 8 + 1) shl 8;
  if EmsHint >= EmsPages then
    EmsHint := 0;
end;

{ Called only while EmsFree > 0, so a free page is always found. }
function EmsPickPage: SmallInt;
var
  p: SmallInt;
begin
  while not EmsPageIsFree(EmsHint) do
    EmsAdvanceHint;
  p := EmsHint;
  EmsBitmap[p shr 8, (p and 255) shr 3] :=
    EmsBitmap[p shr 8, (p and 255) shr 3] and not (1 shl (p and 7));
  Dec(EmsSetFree[p shr 8]);
  Dec(EmsFree);
  EmsHint := p + 1;
  if EmsHint >= EmsPages then
    EmsHint := 0;
  EmsPickPage := p;
end;

function EmsPagesFor(size: Word): SmallInt;
begin
  EmsPagesFor := (LongInt(size) + EmsPageSize - 1) div EmsPageSize;
end;

function EmsBlockAlloc(var h: TStoreHandle; size: Word): Boolean;
var
  i: SmallInt;
begin
  EmsBlockAlloc := False;
  if (EmsHandle = 0) or (EmsFree < EmsPagesFor(size)) or (EmsPagesFor(size) > 4) then
    Exit;
  h.Kind := StoreEms;
  for i := 0 to 3 do
    h.Pages[i] := 0;
  for i := 0 to EmsPagesFor(size) - 1 do
    h.Pages[i] := EmsPickPage;
  EmsBlockAlloc := True;
end;

procedure EmsBlockMap(var h: TStoreHandle; size: Word);
var
  i: SmallInt;
begin
  for i := 0 to EmsPagesFor(size) - 1 do
    EmsMap(EmsHandle, Word(h.Pages[i]), i);
end;

procedure EmsBlockFree(var h: TStoreHandle; size: Word);
var
  i, p: SmallInt;
begin
  for i := 0 to EmsPagesFor(size) - 1 do
  begin
    p := h.Pages[i];
    if (p < 0) or (p >= EmsPages) then
      RunError(204);
    if not EmsPageIsFree(p) then
    begin
      EmsBitmap[p shr 8, (p and 255) shr 3] :=
        EmsBitmap[p shr 8, (p and 255) shr 3] or (1 shl (p and 7));
      Inc(EmsSetFree[p shr 8]);
      Inc(EmsFree);
    end;
  end;
end;

{ --- heap --- }

function HeapBlockAlloc(var h: TStoreHandle; size: Word): Boolean;
var
  saved: Boolean;
  p: Pointer;
begin
  saved := ReturnNilIfGrowHeapFails;
  ReturnNilIfGrowHeapFails := True;
  GetMem(p, size);
  ReturnNilIfGrowHeapFails := saved;
  HeapBlockAlloc := p <> nil;
  if p <> nil then
  begin
    h.Kind := StoreHeap;
    h.HeapBlock := p;
  end;
end;

{ --- the store --- }

procedure StoreInitSized(useEms, useXms: Boolean; request: LongInt);
var
  rest: LongInt;
begin
  rest := request;
  if useXms then
    rest := XmsSetup(rest);
  if useEms then
    EmsSetup(rest);
end;

procedure StoreInit(useEms, useXms: Boolean);
begin
  StoreInitSized(useEms, useXms, StoreRequestBytes);
end;

procedure StoreShutdown;
begin
  if XmsReady then
  begin
    XmsRelease(XmsHandle);
    XmsReady := False;
  end;
  XmsChain := nil;
  XmsUsed := 0;
  XmsTotal := 0;
  if EmsHandle <> 0 then
  begin
    EmsRelease(EmsHandle);
    EmsHandle := 0;
  end;
  EmsPages := 0;
  EmsFree := 0;
end;

function StoreAlloc(var h: TStoreHandle; size: Word): Boolean;
begin
  if h.Kind = StoreXms then
    XmsUnlink(h);
  h.Kind := StoreNone;
  StoreAlloc := True;
  if size = 0 then
    Exit;
  if XmsBlockAlloc(h, size) then
    Exit;
  if EmsBlockAlloc(h, size) then
    Exit;
  StoreAlloc := HeapBlockAlloc(h, size);
end;

procedure StorePut(var h: TStoreHandle; const source; size: Word);
begin
  if size = 0 then
    Exit;
  case h.Kind of
    StoreHeap: Move(source, h.HeapBlock^, size);
    StoreEms:
      begin
        EmsBlockMap(h, size);
        Move(source, EmsFrame^, size);
      end;
    StoreXms: XmsMoveIn(source, XmsHandle, h.XmsOffset, RoundEven(size));
  else
    RunError(204);
  end;
end;

procedure StoreGet(var h: TStoreHandle; var dest; size: Word);
var
  after: Byte;
  tail: PByteArray;
begin
  if size = 0 then
    Exit;
  case h.Kind of
    StoreHeap: Move(h.HeapBlock^, dest, size);
    StoreEms:
      begin
        EmsBlockMap(h, size);
        Move(EmsFrame^, dest, size);
      end;
    StoreXms:
      begin
        { the move is rounded up to even: keep the byte after the buffer }
        tail := PByteArray(@dest);
        after := tail^[size];
        XmsMoveOut(XmsHandle, h.XmsOffset, dest, RoundEven(size));
        tail^[size] := after;
      end;
  else
    RunError(204);
  end;
end;

procedure StoreFree(var h: TStoreHandle; size: Word);
begin
  if size = 0 then
  begin
    if h.Kind = StoreXms then
      XmsUnlink(h);
    h.Kind := StoreNone;
    Exit;
  end;
  case h.Kind of
    StoreHeap: FreeMem(h.HeapBlock, size);
    StoreEms: EmsBlockFree(h, size);
    StoreXms: XmsBlockFree(h, size);
  else
    RunError(204);
  end;
  h.Kind := StoreNone;
end;

function EmsFreePages: SmallInt;
begin
  EmsFreePages := EmsFree;
end;

function XmsFreeBytes: LongInt;
begin
  XmsFreeBytes := XmsTotal - XmsUsed;
end;

function EmsInUse: Boolean;
begin
  EmsInUse := EmsHandle <> 0;
end;

function XmsInUse: Boolean;
begin
  XmsInUse := XmsReady;
end;

end.
