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

uses Platform;

type
  TXmsMove = packed record
    Length: LongInt;
    SourceHandle: Word;
    SourceOffset: LongInt;
    DestHandle: Word;
    DestOffset: LongInt;
  end;

var
  XmsEntry: Pointer;
  XmsTotal: LongInt;
  XmsHandle: Word;
  XmsUsed: LongInt;
  XmsChain: PStoreHandle;
  XmsMoveRecord: TXmsMove;

  EmsFrame: Pointer;
  EmsHandle: Word;
  EmsPages: SmallInt;
  EmsFree: SmallInt;
  EmsHint: SmallInt;
  EmsBitmap: array[0..3, 0..31] of Byte;   { four 256-page sets; bit set = free }
  EmsSetFree: array[0..3] of SmallInt;

const
  EmsDeviceName: array[0..8] of Char = 'EMMXXXX0'#0;

function RoundEven(size: Word): LongInt;
begin
  RoundEven := (LongInt(size) + 1) and not LongInt(1);
end;

{ --- extended memory --- }

function XmsCall(fn: Byte; var r: TRegs): Word;
begin
  r.AX := Word(fn) shl 8;
  PlatformFarCall(XmsEntry, r);
  XmsCall := r.AX;
end;

function XmsSetup(request: LongInt): LongInt;
var
  r: TRegs;
  kb: LongInt;
begin
  XmsSetup := request;
  XmsEntry := nil;
  if request <= 0 then
    Exit;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4300;
  PlatformIntr($2F, r);
  if Lo(r.AX) <> $80 then
    Exit;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4310;
  PlatformIntr($2F, r);
  XmsEntry := PlatformSegPtr(r.ES, r.BX);
  FillChar(r, SizeOf(r), 0);
  if XmsCall($00, r) < $0200 then
  begin
    XmsEntry := nil;
    Exit;
  end;
  FillChar(r, SizeOf(r), 0);
  kb := XmsCall($08, r);
  if kb = 0 then
  begin
    XmsEntry := nil;
    Exit;
  end;
  if kb > (request + 1023) div 1024 then
    kb := (request + 1023) div 1024;
  FillChar(r, SizeOf(r), 0);
  r.DX := Word(kb);
  if XmsCall($09, r) <> 1 then
  begin
    XmsEntry := nil;
    Exit;
  end;
  XmsHandle := r.DX;
  XmsTotal := kb * 1024;
  XmsUsed := 0;
  XmsChain := nil;
  if request - XmsTotal > 0 then
    XmsSetup := request - XmsTotal
  else
    XmsSetup := 0;
end;

procedure XmsMove(srcHandle: Word; srcOffset: LongInt; dstHandle: Word;
  dstOffset: LongInt; length: LongInt);
var
  r: TRegs;
begin
  XmsMoveRecord.Length := length;
  XmsMoveRecord.SourceHandle := srcHandle;
  XmsMoveRecord.SourceOffset := srcOffset;
  XmsMoveRecord.DestHandle := dstHandle;
  XmsMoveRecord.DestOffset := dstOffset;
  FillChar(r, SizeOf(r), 0);
  r.DS := PlatformPtrSeg(@XmsMoveRecord);
  r.SI := PlatformPtrOfs(@XmsMoveRecord);
  XmsCall($0B, r);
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

function XmsAlloc(var h: TStoreHandle; size: Word): Boolean;
begin
  XmsAlloc := False;
  if XmsEntry = nil then
    Exit;
  if XmsUsed + RoundEven(size) > XmsTotal then
    Exit;
  h.Kind := StoreXms;
  h.XmsOffset := XmsUsed;
  h.XmsNext := XmsChain;
  XmsChain := @h;
  XmsUsed := XmsUsed + RoundEven(size);
  XmsAlloc := True;
end;

procedure XmsFree(var h: TStoreHandle; size: Word);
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
    XmsMove(XmsHandle, b + r, XmsHandle, b, n);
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

function EmsDriverPresent: Boolean;
var
  r: TRegs;
  handle: Word;
begin
  EmsDriverPresent := False;
  FillChar(r, SizeOf(r), 0);
  r.AX := $3D00;
  r.DS := PlatformPtrSeg(@EmsDeviceName);
  r.DX := PlatformPtrOfs(@EmsDeviceName);
  PlatformIntr($21, r);
  if r.Flags and FlagCarry <> 0 then
    Exit;
  handle := r.AX;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4400;
  r.BX := handle;
  PlatformIntr($21, r);
  if (r.Flags and FlagCarry = 0) and (r.DX and $80 <> 0) then
  begin
    FillChar(r, SizeOf(r), 0);
    r.AX := $4407;
    r.BX := handle;
    PlatformIntr($21, r);
    EmsDriverPresent := (r.Flags and FlagCarry = 0) and (Lo(r.AX) = $FF);
  end;
  FillChar(r, SizeOf(r), 0);
  r.AX := $3E00;
  r.BX := handle;
  PlatformIntr($21, r);
end;

function EmsSetup(request: LongInt): LongInt;
var
  r: TRegs;
  n: LongInt;
  p: SmallInt;
begin
  EmsSetup := request;
  EmsHandle := 0;
  if request <= 0 then
    Exit;
  if not EmsDriverPresent then
    Exit;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4600;
  PlatformIntr($67, r);
  if (Hi(r.AX) <> 0) or (Lo(r.AX) < $32) then
    Exit;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4100;
  PlatformIntr($67, r);
  if (Hi(r.AX) <> 0) or (r.BX = 0) then
    Exit;
  EmsFrame := PlatformSegPtr(r.BX, 0);
  FillChar(r, SizeOf(r), 0);
  r.AX := $4200;
  PlatformIntr($67, r);
  if (Hi(r.AX) <> 0) or (r.BX = 0) then
    Exit;
  n := (request + EmsPageSize - 1) div EmsPageSize;
  if n > r.BX then
    n := r.BX;
  if n > EmsMaxPages then
    n := EmsMaxPages;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4300;
  r.BX := Word(n);
  PlatformIntr($67, r);
  if Hi(r.AX) <> 0 then
    Exit;
  EmsHandle := r.DX;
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

function EmsAlloc(var h: TStoreHandle; size: Word): Boolean;
var
  i: SmallInt;
begin
  EmsAlloc := False;
  if (EmsHandle = 0) or (EmsFree < EmsPagesFor(size)) or (EmsPagesFor(size) > 4) then
    Exit;
  h.Kind := StoreEms;
  for i := 0 to 3 do
    h.Pages[i] := 0;
  for i := 0 to EmsPagesFor(size) - 1 do
    h.Pages[i] := EmsPickPage;
  EmsAlloc := True;
end;

procedure EmsMap(var h: TStoreHandle; size: Word);
var
  r: TRegs;
  i: SmallInt;
begin
  for i := 0 to EmsPagesFor(size) - 1 do
  begin
    FillChar(r, SizeOf(r), 0);
    r.AX := $4400 or i;
    r.BX := Word(h.Pages[i]);
    r.DX := EmsHandle;
    PlatformIntr($67, r);
  end;
end;

procedure EmsFreeBlock(var h: TStoreHandle; size: Word);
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

function HeapAlloc(var h: TStoreHandle; size: Word): Boolean;
var
  saved: Boolean;
  p: Pointer;
begin
  saved := ReturnNilIfGrowHeapFails;
  ReturnNilIfGrowHeapFails := True;
  GetMem(p, size);
  ReturnNilIfGrowHeapFails := saved;
  HeapAlloc := p <> nil;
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
var
  r: TRegs;
begin
  if XmsEntry <> nil then
  begin
    FillChar(r, SizeOf(r), 0);
    r.DX := XmsHandle;
    XmsCall($0A, r);
    XmsEntry := nil;
  end;
  XmsChain := nil;
  XmsUsed := 0;
  XmsTotal := 0;
  if EmsHandle <> 0 then
  begin
    FillChar(r, SizeOf(r), 0);
    r.AX := $4500;
    r.DX := EmsHandle;
    PlatformIntr($67, r);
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
  if XmsAlloc(h, size) then
    Exit;
  if EmsAlloc(h, size) then
    Exit;
  StoreAlloc := HeapAlloc(h, size);
end;

procedure StorePut(var h: TStoreHandle; const source; size: Word);
begin
  if size = 0 then
    Exit;
  case h.Kind of
    StoreHeap: Move(source, h.HeapBlock^, size);
    StoreEms:
      begin
        EmsMap(h, size);
        Move(source, EmsFrame^, size);
      end;
    StoreXms: XmsMove(0, PlatformFarAddr(@source), XmsHandle, h.XmsOffset, RoundEven(size));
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
        EmsMap(h, size);
        Move(EmsFrame^, dest, size);
      end;
    StoreXms:
      begin
        { the move is rounded up to even: keep the byte after the buffer }
        tail := PByteArray(@dest);
        after := tail^[size];
        XmsMove(XmsHandle, h.XmsOffset, 0, PlatformFarAddr(@dest), RoundEven(size));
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
    StoreEms: EmsFreeBlock(h, size);
    StoreXms: XmsFree(h, size);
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
  XmsInUse := XmsEntry <> nil;
end;

end.
