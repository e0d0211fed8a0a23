{ The world's flags.  A name of the bit-flag table (the world's 106 flag
  names, then HIDELINE3..HIDELINE24) is one bit of FlagBits and, past it,
  HiddenRows; any other name takes a text slot: 1..10, or 1..99 when the
  world asks for the extra slots. }
unit ScriptFlags;

{$mode fpc}

interface

const
  BitFlagCount = 128;
  { Bit flags from this number on hide sidebar rows. }
  FirstHideLineFlag = 107;

{ The flag number 1..128 of a bit-flag name, or 0. }
function BitFlagNumber(const name: String): SmallInt;
function BitFlagName(k: SmallInt): String;
function BitFlagTest(k: SmallInt): Boolean;

function FlagSlotCount: SmallInt;
function FlagSlotText(i: SmallInt): String;

function FlagTest(const name: String): Boolean;
procedure FlagSet(const name: String);
procedure FlagClear(const name: String);

implementation

uses Records, Settings, IniFile, Hooks;

type
  { FlagBits and HiddenRows lie one after the other in the world's record. }
  TFlagWords = array[0..3] of LongInt;
  PFlagWords = ^TFlagWords;

function FlagWords: PFlagWords;
begin
  FlagWords := PFlagWords(@World.Info.FlagBits);
end;

function BitFlagName(k: SmallInt): String;
begin
  if (k >= 1) and (k < FirstHideLineFlag) and (FlagNames <> nil) then
    BitFlagName := FlagNames^[k]
  else if (k >= FirstHideLineFlag) and (k <= BitFlagCount) then
    BitFlagName := HideLineName(k - FirstHideLineFlag + 3)
  else
    BitFlagName := '';
end;

function BitFlagNumber(const name: String): SmallInt;
var
  k: SmallInt;
begin
  BitFlagNumber := 0;
  if name = '' then
    Exit;
  if FlagNames <> nil then
    for k := 1 to FirstHideLineFlag - 1 do
      if FlagNames^[k] = name then
      begin
        BitFlagNumber := k;
        Exit;
      end;
  { HIDELINE3..HIDELINE24, without building the 22 names }
  if (Length(name) >= 9) and (Length(name) <= 10) and (Copy(name, 1, 8) = 'HIDELINE') then
    for k := FirstHideLineFlag to BitFlagCount do
      if BitFlagName(k) = name then
      begin
        BitFlagNumber := k;
        Exit;
      end;
end;

function BitFlagTest(k: SmallInt): Boolean;
begin
  BitFlagTest := (FlagWords^[(k - 1) div 32] shr ((k - 1) mod 32)) and 1 <> 0;
end;

procedure BitFlagChange(k: SmallInt; value: Boolean);
var
  mask: LongInt;
begin
  mask := LongInt(1) shl ((k - 1) mod 32);
  if value then
    FlagWords^[(k - 1) div 32] := FlagWords^[(k - 1) div 32] or mask
  else
    FlagWords^[(k - 1) div 32] := FlagWords^[(k - 1) div 32] and not mask;
  if k >= FirstHideLineFlag then
    CallHook(OnSidebarRedraw);     { a sidebar row appears or goes }
end;

{ --- text flags --- }

function FlagSlotCount: SmallInt;
begin
  if ConfigValue(CfgExtraFlags) = 1 then
    FlagSlotCount := 99
  else
    FlagSlotCount := 10;
end;

function Slot(i: SmallInt): PShortString;
begin
  if i <= 10 then
    Slot := @World.Info.Flags[i]
  else
    Slot := @SaveBlock^.ExtraFlags[i];
end;

function FlagSlotText(i: SmallInt): String;
begin
  FlagSlotText := Slot(i)^;
end;

function FlagSlot(const name: String): SmallInt;
var
  i: SmallInt;
begin
  FlagSlot := 0;
  if name = '' then
    Exit;
  for i := 1 to FlagSlotCount do
    if Slot(i)^ = name then
    begin
      FlagSlot := i;
      Exit;
    end;
end;

function FlagTest(const name: String): Boolean;
var
  k: SmallInt;
begin
  k := BitFlagNumber(name);
  if k > 0 then
    FlagTest := BitFlagTest(k)
  else
    FlagTest := FlagSlot(name) > 0;
end;

procedure FlagSet(const name: String);
var
  i, n: SmallInt;
begin
  n := BitFlagNumber(name);
  if n > 0 then
  begin
    BitFlagChange(n, True);
    Exit;
  end;
  if (name = '') or (FlagSlot(name) > 0) then
    Exit;
  n := FlagSlotCount;
  for i := 1 to n - 1 do
    if Slot(i)^ = '' then
    begin
      Slot(i)^ := Copy(name, 1, 20);
      Exit;
    end;
  Slot(n)^ := Copy(name, 1, 20);         { a full table gives up its last slot }
end;

procedure FlagClear(const name: String);
var
  i: SmallInt;
begin
  i := BitFlagNumber(name);
  if i > 0 then
  begin
    BitFlagChange(i, False);
    Exit;
  end;
  i := FlagSlot(name);
  if i > 0 then
    Slot(i)^ := '';
end;

end.
