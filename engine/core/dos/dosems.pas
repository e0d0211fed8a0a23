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

{ The manager's device opens as a character device that is ready for
  output. }
function EmsDetect: Boolean;
var
  r: Registers;
  handle: Word;
begin
  EmsDetect := False;
  FillChar(r, SizeOf(r), 0);
  r.AX := $3D00;
  r.DS := Seg(DeviceName);
  r.DX := Ofs(DeviceName);
  Intr($21, r);
  if r.Flags and CarryFlag <> 0 then
    Exit;
  handle := r.AX;
  FillChar(r, SizeOf(r), 0);
  r.AX := $4400;
  r.BX := handle;
  Intr($21, r);
  if (r.Flags and CarryFlag = 0) and (r.DX and $80 <> 0) then
  begin
    FillChar(r, SizeOf(r), 0);
    r.AX := $4407;
    r.BX := handle;
    Intr($21, r);
    EmsDetect := (r.Flags and CarryFlag = 0) and (Lo(r.AX) = $FF);
  end;
  FillChar(r, SizeOf(r), 0);
  r.AX := $3E00;
  r.BX := handle;
  Intr($21, r);
end;

function EmsGetVersion(var version: Byte): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4600;
  Intr($67, r);
  version := Lo(r.AX);
  EmsGetVersion := Hi(r.AX) = 0;
end;

function EmsGetFrame(var frame: Pointer): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4100;
  Intr($67, r);
  frame := Ptr(r.BX, 0);
  EmsGetFrame := (Hi(r.AX) = 0) and (r.BX <> 0);
end;

function EmsUnallocatedPages(var pages: Word): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4200;
  Intr($67, r);
  pages := r.BX;
  EmsUnallocatedPages := Hi(r.AX) = 0;
end;

function EmsAllocate(pages: Word; var handle: Word): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4300;
  r.BX := pages;
  Intr($67, r);
  handle := r.DX;
  EmsAllocate := Hi(r.AX) = 0;
end;

function EmsMap(handle, logical: Word; physical: Byte): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4400 or physical;
  r.BX := logical;
  r.DX := handle;
  Intr($67, r);
  EmsMap := Hi(r.AX) = 0;
end;

function EmsRelease(handle: Word): Boolean;
var
  r: Registers;
begin
  FillChar(r, SizeOf(r), 0);
  r.AX := $4500;
  r.DX := handle;
  Intr($67, r);
  EmsRelease := Hi(r.AX) = 0;
end;

end.
