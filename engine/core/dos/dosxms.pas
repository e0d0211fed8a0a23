{ The extended memory driver's services: found through the multiplex
  interrupt (2Fh), called at its far entry point with the function in AH.
  Each call fills the registers, calls the entry and reads the answer, and
  nothing more; the board store (Store) decides what to keep where. }
unit DosXms;

{$mode fpc}

interface

{$I dosxms_intf.inc}

implementation

uses Dos;

type
  { What the entry point takes and gives back. }
  TXmsRegs = record
    AX, BX, DX, SI, DS: Word;
  end;

  TXmsMove = packed record
    Length: LongInt;
    SourceHandle: Word;
    SourceOffset: LongInt;
    DestHandle: Word;
    DestOffset: LongInt;
  end;

var
  XmsEntry: Pointer;
  MoveRecord: TXmsMove;

{ Function `fn` in AH, BX, DX, SI and DS from `r`; AX, BX and DX come back. }
procedure XmsCall(fn: Byte; var r: TXmsRegs);
var
  vax, vbx, vdx, vsi, vds, entrySeg, entryOfs: Word;
begin
  vax := Word(fn) shl 8; vbx := r.BX; vdx := r.DX; vsi := r.SI; vds := r.DS;
  entrySeg := Seg(XmsEntry^);
  entryOfs := Ofs(XmsEntry^);
  asm
    push bp
    push ds
    push si
    mov ax, entrySeg
    push ax
    mov ax, entryOfs
    push ax
    mov ax, vax
    mov bx, vbx
    mov dx, vdx
    mov si, vsi
    mov cx, vds
    mov bp, sp
    mov ds, cx
    call dword ptr ss:[bp]
    add sp, 4
    pop si
    pop ds
    pop bp
    mov vax, ax
    mov vbx, bx
    mov vdx, dx
  end;
  r.AX := vax; r.BX := vbx; r.DX := vdx;
end;

function XmsDetect: Boolean;
var
  r: Registers;
begin
  XmsDetect := False;
  XmsEntry := nil;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4300;
  Intr($2F, r);
  if Lo(r.AX) <> $80 then
    Exit;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4310;
  Intr($2F, r);
  XmsEntry := Ptr(r.ES, r.BX);
  XmsDetect := True;
end;

function XmsVersion: Word;
var
  r: TXmsRegs;
begin
  FillChar(r, SizeOf(r), 0);
  XmsCall($00, r);
  XmsVersion := r.AX;
end;

function XmsLargestFree: Word;
var
  r: TXmsRegs;
begin
  FillChar(r, SizeOf(r), 0);
  XmsCall($08, r);
  XmsLargestFree := r.AX;
end;

function XmsAllocate(kb: Word; var handle: Word): Boolean;
var
  r: TXmsRegs;
begin
  FillChar(r, SizeOf(r), 0);
  r.DX := kb;
  XmsCall($09, r);
  XmsAllocate := r.AX = 1;
  handle := r.DX;
end;

function XmsRelease(handle: Word): Boolean;
var
  r: TXmsRegs;
begin
  FillChar(r, SizeOf(r), 0);
  r.DX := handle;
  XmsCall($0A, r);
  XmsRelease := r.AX = 1;
end;

{ Handle 0 names conventional memory, segment in the offset's high word. }
function MoveBlock(srcHandle: Word; srcOffset: LongInt; dstHandle: Word;
  dstOffset: LongInt; length: LongInt): Boolean;
var
  r: TXmsRegs;
begin
  MoveRecord.Length := length;
  MoveRecord.SourceHandle := srcHandle;
  MoveRecord.SourceOffset := srcOffset;
  MoveRecord.DestHandle := dstHandle;
  MoveRecord.DestOffset := dstOffset;
  FillChar(r, SizeOf(r), 0);
  r.DS := Seg(MoveRecord);
  r.SI := Ofs(MoveRecord);
  XmsCall($0B, r);
  MoveBlock := r.AX = 1;
end;

function Conventional(p: Pointer): LongInt;
begin
  Conventional := (LongInt(Seg(p^)) shl 16) or Ofs(p^);
end;

function XmsMoveIn(const source; handle: Word; offset, length: LongInt): Boolean;
begin
  XmsMoveIn := MoveBlock(0, Conventional(@source), handle, offset, length);
end;

function XmsMoveOut(handle: Word; offset: LongInt; var dest; length: LongInt): Boolean;
begin
  XmsMoveOut := MoveBlock(handle, offset, 0, Conventional(@dest), length);
end;

function XmsMoveWithin(handle: Word; source, dest, length: LongInt): Boolean;
begin
  XmsMoveWithin := MoveBlock(handle, source, handle, dest, length);
end;

end.
