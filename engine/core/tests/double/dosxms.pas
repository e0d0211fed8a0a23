{ Test double of the extended memory driver: one block of real host
  memory behind handle 9, moves checked as a strict driver checks them
  (even lengths, inside the block, an open handle).  Misuse is written to
  FakeFault. }
unit DosXms;

{$mode fpc}

interface

{$I dosxms_intf.inc}

const
  FakeXmsHandle = 9;

var
  { configuration }
  FakeXmsPresent: Boolean;
  FakeXmsFreeKB: Word;

  { the driver's state }
  FakeXmsBlock: PByte;
  FakeXmsBlockBytes: LongInt;
  FakeXmsHandleOpen: Boolean;
  FakeXmsMoves: LongInt;

procedure FakeXmsReset;

implementation

uses Platform;

procedure FakeXmsReset;
begin
  FakeXmsPresent := False;
  FakeXmsFreeKB := 0;
  if FakeXmsBlock <> nil then
    FreeMem(FakeXmsBlock);
  FakeXmsBlock := nil;
  FakeXmsBlockBytes := 0;
  FakeXmsHandleOpen := False;
  FakeXmsMoves := 0;
end;

procedure Fault(const what: AnsiString);
begin
  FakeFault := FakeFault + what + ';';
end;

function XmsDetect: Boolean;
begin
  XmsDetect := FakeXmsPresent;
end;

function XmsVersion: Word;
begin
  if not FakeXmsPresent then
    Fault('xms call without a driver');
  XmsVersion := $0300;
end;

function XmsLargestFree: Word;
begin
  XmsLargestFree := FakeXmsFreeKB;
end;

function XmsAllocate(kb: Word; var handle: Word): Boolean;
begin
  XmsAllocate := False;
  if (kb > FakeXmsFreeKB) or FakeXmsHandleOpen then
    Exit;
  if FakeXmsBlock <> nil then
    FreeMem(FakeXmsBlock);
  FakeXmsBlockBytes := LongInt(kb) * 1024;
  FakeXmsBlock := GetMem(FakeXmsBlockBytes);
  FillChar(FakeXmsBlock^, FakeXmsBlockBytes, $E5);
  FakeXmsHandleOpen := True;
  handle := FakeXmsHandle;
  XmsAllocate := True;
end;

function XmsRelease(handle: Word): Boolean;
begin
  XmsRelease := (handle = FakeXmsHandle) and FakeXmsHandleOpen;
  if XmsRelease then
    FakeXmsHandleOpen := False
  else
    Fault('xms release of a handle not open');
end;

{ The block's bytes at `offset`, or nil (and a fault) for a bad move. }
function BlockAt(handle: Word; offset, length: LongInt): PByte;
begin
  BlockAt := nil;
  if Odd(length) then
    Fault('odd xms length')
  else if (handle <> FakeXmsHandle) or not FakeXmsHandleOpen or (offset < 0) or
          (length < 0) or (offset + length > FakeXmsBlockBytes) then
    Fault('bad xms move')
  else
    BlockAt := FakeXmsBlock + offset;
end;

function Moved(src, dst: PByte; length: LongInt): Boolean;
begin
  Moved := (src <> nil) and (dst <> nil);
  if Moved then
  begin
    Move(src^, dst^, length);
    Inc(FakeXmsMoves);
  end;
end;

function XmsMoveIn(const source; handle: Word; offset, length: LongInt): Boolean;
begin
  XmsMoveIn := Moved(@source, BlockAt(handle, offset, length), length);
end;

function XmsMoveOut(handle: Word; offset: LongInt; var dest; length: LongInt): Boolean;
begin
  XmsMoveOut := Moved(BlockAt(handle, offset, length), @dest, length);
end;

function XmsMoveWithin(handle: Word; source, dest, length: LongInt): Boolean;
var
  src: PByte;
begin
  src := BlockAt(handle, source, length);
  XmsMoveWithin := Moved(src, BlockAt(handle, dest, length), length);
end;

end.
