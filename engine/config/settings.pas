{ The world's OTHER. and THEME. settings, its base and current palettes and
  its character set.  The values live in the saved-game block, so saved
  games carry them. }
unit Settings;

{$mode fpc}

interface

{$I settingids.inc}

const
  CharsetGlyphBytes = 3584;
  { The selection before any set is chosen: it matches no name, so the
    first request is carried out. }
  NoCharset = #1;

var
  CustomCharset: Boolean;
  CharsetName: String[20];

function ConfigValue(id: SmallInt): SmallInt;
procedure ConfigSetValue(id, value: SmallInt);
{ The setting id of an OTHER. or THEME. key, or 0. }
function ConfigKeyId(const key: String): SmallInt;
procedure ConfigDefaults;
{ StatAdd's limit: OTHER.MAXSTATS, never above the 255 usable slots. }
function ConfigMaxStats: SmallInt;

procedure PaletteValidate;
procedure PaletteApply(useBase: Boolean);
procedure PaletteFileApply;
{ `keyShapes`: the key shapes go over the adapter's own font whenever the
  selection brings that font back, so that the option holds in every world
  without a set of its own. }
procedure CharsetSelect(const name: String; keyShapes: Boolean);
{ The empty world's font: once a world's selection has changed what the
  adapter shows, its own font again (with the key shapes over it when
  `keyShapes`, as at start-up); and no set selected, so that the next world
  selects its own afresh, even the same one. }
procedure CharsetReset(keyShapes: Boolean);

implementation

uses Records, TextVideo, FileUtil;

{$I settingdefaults.inc}

var
  { A selection has uploaded a set or restored the adapter's font since the
    last CharsetReset. }
  CharsetShown: Boolean;

{ A leaf read for nearly every drawn cell: no stack check. }
{$push}{$S-}
function ConfigValue(id: SmallInt): SmallInt;
begin
  if (id >= 1) and (id <= 72) then
    ConfigValue := SaveBlock^.ConfigValues[id]
  else
    ConfigValue := NoValue;
end;
{$pop}

procedure ConfigSetValue(id, value: SmallInt);
begin
  if (id >= 1) and (id <= 72) then
    SaveBlock^.ConfigValues[id] := value;
end;

function ConfigKeyId(const key: String): SmallInt;
var
  i: SmallInt;
begin
  ConfigKeyId := 0;
  for i := 1 to SettingCount do
    if SettingTable[i].Key = key then
    begin
      ConfigKeyId := SettingTable[i].Id;
      Exit;
    end;
end;

procedure ConfigDefaults;
var
  i: SmallInt;
begin
  for i := 1 to SettingCount do
    SaveBlock^.ConfigValues[SettingTable[i].Id] := SettingTable[i].Default;
  for i := 0 to 47 do
    SaveBlock^.ConfigValues[CfgPaletteBase + i] := DefaultPalette[i];
end;

function ConfigMaxStats: SmallInt;
begin
  if ConfigValue(CfgMaxStats) > MaxStat then
    ConfigMaxStats := MaxStat
  else
    ConfigMaxStats := ConfigValue(CfgMaxStats);
end;

procedure PaletteValidate;
var
  i: SmallInt;
begin
  for i := 0 to 47 do
  begin
    if (SaveBlock^.ConfigValues[CfgPaletteBase + i] < 0) or
       (SaveBlock^.ConfigValues[CfgPaletteBase + i] > 63) then
      SaveBlock^.ConfigValues[CfgPaletteBase + i] := DefaultPalette[i];
    if (SaveBlock^.CurrentPalette[i] < 0) or (SaveBlock^.CurrentPalette[i] > 63) then
      SaveBlock^.CurrentPalette[i] := SaveBlock^.ConfigValues[CfgPaletteBase + i];
  end;
end;

procedure PaletteApply(useBase: Boolean);
var
  c: SmallInt;
begin
  PaletteValidate;
  for c := 0 to 15 do
    if useBase then
      VideoSetColor(c, SaveBlock^.ConfigValues[CfgPaletteBase + c * 3],
        SaveBlock^.ConfigValues[CfgPaletteBase + c * 3 + 1],
        SaveBlock^.ConfigValues[CfgPaletteBase + c * 3 + 2])
    else
      VideoSetColor(c, SaveBlock^.CurrentPalette[c * 3],
        SaveBlock^.CurrentPalette[c * 3 + 1], SaveBlock^.CurrentPalette[c * 3 + 2]);
end;

procedure PaletteFileApply;
var
  f: file;
  bytes: array[0..47] of Byte;
  got: Word;
  i: SmallInt;
begin
  if World.Info.Name <> '' then
  begin
    if OpenForRead(f, World.Info.Name + '.PAL') then
    begin
      {$I-}
      BlockRead(f, bytes, 48, got);
      Close(f);
      {$I+}
      if IOResult = 0 then ;
      for i := 0 to got - 1 do
        SaveBlock^.ConfigValues[CfgPaletteBase + i] := bytes[i];
    end;
  end;
  for i := 0 to 47 do
    SaveBlock^.CurrentPalette[i] := SaveBlock^.ConfigValues[CfgPaletteBase + i];
  PaletteApply(False);
end;

function LoadCharsetFile(const fileName: String): Boolean;
var
  f: file;
  glyphs: PByteArray;
  got: Word;
begin
  LoadCharsetFile := False;
  if not OpenForRead(f, fileName) then
    Exit;
  CustomCharset := True;
  GetMem(glyphs, CharsetGlyphBytes);
  FillChar(glyphs^, CharsetGlyphBytes, 0);
  {$I-}
  BlockRead(f, glyphs^, CharsetGlyphBytes, got);
  Close(f);
  {$I+}
  if IOResult = 0 then ;
  LoadCharsetFile := VideoLoadCharset(glyphs, 14);
  if LoadCharsetFile then
    CharsetShown := True;
  FreeMem(glyphs, CharsetGlyphBytes);
end;

{ Restoring the adapter's font takes the key shapes with it: they go back
  over it. False without an adapter that loads fonts. }
function AdapterFontRestore(keyShapes: Boolean): Boolean;
begin
  AdapterFontRestore := VideoLoadCharset(nil, 14);
  if AdapterFontRestore and keyShapes then
    VideoLoadKeyShapes;
end;

procedure CharsetSelect(const name: String; keyShapes: Boolean);
begin
  if name = CharsetName then
    Exit;
  CharsetName := name;
  CustomCharset := False;
  if name <> '' then
    if LoadCharsetFile(name + '.CHR') then
      Exit;
  if name = World.Info.Name then
    if AdapterFontRestore(keyShapes) then
      CharsetShown := True;
end;

procedure CharsetReset(keyShapes: Boolean);
begin
  if CharsetShown then
  begin
    AdapterFontRestore(keyShapes);
    CharsetShown := False;
  end;
  CharsetName := NoCharset;
  CustomCharset := False;
end;

end.
