{ Test double of the expanded memory manager: pages of real host memory
  behind handle 7, shown through a real 64 KiB page frame; mapping a page
  writes the frame's old contents back to the page it showed.  Misuse is
  written to FakeFault. }
unit DosEms;

{$mode fpc}

interface

{$I dosems_intf.inc}

const
  FakeEmsHandle = 7;

var
  { configuration }
  FakeEmsPresent: Boolean;
  FakeEmsPagesAvail: Word;

  { the manager's state }
  FakeEmsFrame: array[0..65535] of Byte;
  FakeEmsStorage: PByte;
  FakeEmsMapped: array[0..3] of SmallInt;   { logical page shown, or -1 }
  FakeEmsHandleOpen: Boolean;

procedure FakeEmsReset;

implementation

uses Platform;

const
  PageBytes = 16384;

procedure FakeEmsReset;
var
  i: SmallInt;
begin
  FakeEmsPresent := False;
  FakeEmsPagesAvail := 0;
  if FakeEmsStorage <> nil then
    FreeMem(FakeEmsStorage);
  FakeEmsStorage := nil;
  for i := 0 to 3 do
    FakeEmsMapped[i] := -1;
  FakeEmsHandleOpen := False;
end;

function EmsDetect: Boolean;
begin
  EmsDetect := FakeEmsPresent;
end;

function EmsGetVersion(var version: Byte): Boolean;
begin
  version := $40;
  EmsGetVersion := FakeEmsPresent;
end;

function EmsGetFrame(var frame: Pointer): Boolean;
begin
  frame := @FakeEmsFrame;
  EmsGetFrame := FakeEmsPresent;
end;

function EmsUnallocatedPages(var pages: Word): Boolean;
begin
  pages := FakeEmsPagesAvail;
  EmsUnallocatedPages := FakeEmsPresent;
end;

function EmsAllocate(pages: Word; var handle: Word): Boolean;
var
  i: SmallInt;
begin
  EmsAllocate := False;
  if (pages = 0) or (pages > FakeEmsPagesAvail) or FakeEmsHandleOpen then
    Exit;
  if FakeEmsStorage <> nil then
    FreeMem(FakeEmsStorage);
  FakeEmsStorage := GetMem(LongInt(pages) * PageBytes);
  for i := 0 to 3 do
    FakeEmsMapped[i] := -1;
  FillChar(FakeEmsStorage^, LongInt(pages) * PageBytes, $E5);
  FakeEmsPagesAvail := pages;
  FakeEmsHandleOpen := True;
  handle := FakeEmsHandle;
  EmsAllocate := True;
end;

function EmsMap(handle, logical: Word; physical: Byte): Boolean;
begin
  EmsMap := False;
  if (physical > 3) or (handle <> FakeEmsHandle) or not FakeEmsHandleOpen or
     (logical >= FakeEmsPagesAvail) then
  begin
    FakeFault := FakeFault + 'bad ems map;';
    Exit;
  end;
  if FakeEmsMapped[physical] >= 0 then
    Move(FakeEmsFrame[physical * PageBytes],
         FakeEmsStorage[LongInt(FakeEmsMapped[physical]) * PageBytes], PageBytes);
  Move(FakeEmsStorage[LongInt(logical) * PageBytes], FakeEmsFrame[physical * PageBytes], PageBytes);
  FakeEmsMapped[physical] := logical;
  EmsMap := True;
end;

function EmsRelease(handle: Word): Boolean;
begin
  EmsRelease := (handle = FakeEmsHandle) and FakeEmsHandleOpen;
  if EmsRelease then
    FakeEmsHandleOpen := False
  else
    FakeFault := FakeFault + 'ems release of a handle not open;';
end;

end.
