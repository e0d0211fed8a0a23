{ The expanded memory manager's services (interrupt 67h), and DOS's
  device calls that tell whether one is installed.  Each call fills the
  registers, goes through the run-time's Intr and reads the answer, and
  nothing more; the board store (Store) decides which pages to use. }
unit DosEms;

{$mode fpc}

interface

{$I dosems_intf.inc}

implementation

uses Dos;

const
  CarryFlag = $0001;
  DeviceName: array[0..8] of Char = 'EMMXXXX0'#0;

{ DOS function AX on handle BX, with the file name at DS:DX when there is
  one; the registers come back in `r`; true when DOS clears the carry. }
function DosCall(ax, bx: Word; name: Pointer; var r: Registers): Boolean;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := ax;
  r.BX := bx;
  if name <> nil then
  begin
    r.DS := Seg(name^);
    r.DX := Ofs(name^);
  end;
  Intr($21, r);
  DosCall := r.Flags and CarryFlag = 0;
end;

{ The manager's device opens as a character device that is ready for
  output. }
function EmsDetect: Boolean;
var
  r: Registers;
  handle: Word;
begin
  EmsDetect := False;
  if not DosCall($3D00, 0, @DeviceName, r) then
    Exit;
  handle := r.AX;
  if DosCall($4400, handle, nil, r) and (r.DX and $80 <> 0) then
    EmsDetect := DosCall($4407, handle, nil, r) and (Lo(r.AX) = $FF);
  DosCall($3E00, handle, nil, r);
end;

{ Function AX with BX and DX; the registers come back in `r`; true when
  the manager answers with status 0 in AH. }
function EmsCall(ax, bx, dx: Word; var r: Registers): Boolean;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := ax;
  r.BX := bx;
  r.DX := dx;
  Intr($67, r);
  EmsCall := Hi(r.AX) = 0;
end;

function EmsGetVersion(var version: Byte): Boolean;
var
  r: Registers;
begin
  EmsGetVersion := EmsCall($4600, 0, 0, r);
  version := Lo(r.AX);
end;

function EmsGetFrame(var frame: Pointer): Boolean;
var
  r: Registers;
begin
  EmsGetFrame := EmsCall($4100, 0, 0, r) and (r.BX <> 0);
  frame := Ptr(r.BX, 0);
end;

function EmsUnallocatedPages(var pages: Word): Boolean;
var
  r: Registers;
begin
  EmsUnallocatedPages := EmsCall($4200, 0, 0, r);
  pages := r.BX;
end;

function EmsAllocate(pages: Word; var handle: Word): Boolean;
var
  r: Registers;
begin
  EmsAllocate := EmsCall($4300, pages, 0, r);
  handle := r.DX;
end;

function EmsMap(handle, logical: Word; physical: Byte): Boolean;
var
  r: Registers;
begin
  EmsMap := EmsCall($4400 or physical, logical, handle, r);
end;

function EmsRelease(handle: Word): Boolean;
var
  r: Registers;
begin
  EmsRelease := EmsCall($4500, 0, handle, r);
end;

end.
