{ The sidebar, screen columns 60..79: the header, then the title menu or
  the player's counters with the key hints, and the rows a world defines
  in its ".INI" file.  Every label is a message-table entry and is left
  off while that entry is empty; rows hidden by script stay blank. }
unit Sidebar;

{$mode fpc}

interface

procedure SidebarDrawFrame;
{ The title menu (rows 7..23); also decides which menu keys are enabled. }
procedure SidebarDrawTitle;
procedure SidebarDrawPlay;
{ The title menu or the play rows, whichever the game is showing. }
procedure SidebarDrawBody;
procedure SidebarUpdate;
function SidebarRowHidden(r: SmallInt): Boolean;
procedure SidebarBind;

implementation

uses Dos, Records, Elements, Overrides, Settings, IniFile, TextVideo, SideRows,
  Theme, GameState, Prompts, Store, Sound, Platform, Hooks, StringUtil;

function SidebarRowHidden(r: SmallInt): Boolean;
begin
  SidebarRowHidden := (r >= 3) and (r <= 24) and
    ((World.Info.HiddenRows shr (r + 7)) and 1 <> 0);
end;

procedure SideWrite(x, r: SmallInt; color: Byte; const text: String);
begin
  if not SidebarRowHidden(r) then
    VideoWriteText(x, r, color, text);
end;

{ A key box at column 62 and its label at column 65. }
procedure KeyRow(r: SmallInt; const key: String; boxBg: SmallInt;
  const labelText: String; labelColor: SmallInt);
begin
  SideWrite(62, r, Attr(ThemeAlt, boxBg), key);
  SideWrite(65, r, OnSidebar(labelColor), labelText);
end;

{ A key binding from the message table with its label: nothing when the
  binding is empty. }
procedure BindingRow(r: SmallInt; bindId, labelId: SmallInt; boxBg: SmallInt);
begin
  if MessageText(bindId) = '' then
    Exit;
  KeyRow(r, ' ' + MessageText(bindId) + ' ', boxBg, ' ' + MessageText(labelId), ThemeText1);
end;

procedure SidebarDrawFrame;
var
  r: SmallInt;
begin
  for r := 3 to 24 do
    SidebarClearRow(r);
  for r := 0 to 2 do
    SidebarClearRow(r);
  VideoWriteText(61, 0, OnSidebar(ThemeText1), '    - - - - -      ');
  VideoWriteText(62, 1, Attr(ThemeAlt, ThemeAlt1), '      KRA      ');
  VideoWriteText(62, 1, Attr(ThemeAlt2, ThemeAlt1), ' Torva');
  if not IniPresent then
    VideoWriteText(74, 1, Attr(ThemeAlt2, ThemeAlt1), '3.2');
  VideoWriteText(61, 2, OnSidebar(ThemeText1), '    - - - - -      ');
  SidebarDrawBody;
end;

function FewerThanTwoWorlds: Boolean;
var
  sr: SearchRec;
  found: SmallInt;
begin
  found := 0;
  FindFirst('*.KRA', AnyFile and not Directory, sr);
  while (DosError = 0) and (found < 2) do
  begin
    Inc(found);
    FindNext(sr);
  end;
  FindClose(sr);
  FewerThanTwoWorlds := found < 2;
end;

procedure SidebarDrawTitle;
var
  name: String;
  speed: SmallInt;
begin
  MenuKeyW := 'W';
  if Release and FewerThanTwoWorlds then
    MenuKeyW := #0;
  MenuKeyR := 'R';
  if Release and MessageCleared(MsgKeysSaveBind) then
    MenuKeyR := #0;
  MenuKeyQ := 'Q';
  if WebRelease then
    MenuKeyQ := #0;
  MenuKeyH := 'H';
  if ConfigValue(CfgHighScores) <= 0 then
    MenuKeyH := #0;
  MenuKeyS := 'S';
  if Release and SpeedFixed then
    MenuKeyS := #0;

  if MenuKeyW <> #0 then
  begin
    KeyRow(7, ' W ', ThemeAlt2, ' World:', ThemeText2);
    name := World.Info.Name;
    if name = '' then
      name := 'Untitled';
    SideWrite(69, 8, OnSidebar(ThemeText1), name);
  end;
  if MenuKeyP = 'P' then
    KeyRow(11, ' P ', ThemeAlt1, ' Play', ThemeText1);
  if MenuKeyR <> #0 then
    KeyRow(12, ' R ', ThemeAlt2, ' Restore game', ThemeText2);
  if MenuKeyQ <> #0 then
    KeyRow(13, ' Q ', ThemeAlt1, ' Quit', ThemeText2);
  KeyRow(16, ' A ', ThemeAlt2, ' License Info', ThemeText1);
  if MenuKeyH <> #0 then
    KeyRow(17, ' H ', ThemeAlt1, ' High Scores', ThemeText2);
  if MenuKeyS <> #0 then
  begin
    speed := GameSpeed;
    PromptSlider(False, 66, 21, 'Game speed:;FS', speed);
    SideWrite(62, 21, Attr(ThemeAlt, ThemeAlt1), ' S ');
  end;
end;

procedure ElementIcon(r, element: SmallInt; whenNone: SmallInt);
var
  e: PElementDef;
begin
  e := ElementOf(element);
  SideWrite(62, r, IconColor(e^.Color, whenNone), Chr(e^.Character));
end;

procedure CounterRow(r, labelId, element: SmallInt; whenNone: SmallInt);
begin
  if MessageText(labelId) = '' then
    Exit;
  SideWrite(64, r, OnSidebar(ThemeText2), MessageText(labelId));
  if element >= 0 then
    ElementIcon(r, element, whenNone);
end;

procedure DrawStaticRows;
var
  shift: String;
begin
  CounterRow(7, MsgCounterHealth, EPlayer, ThemeText1);
  CounterRow(8, MsgCounterAmmo, EAmmo, ThemeText1);
  CounterRow(9, MsgCounterTorches, ETorch, ThemeText1);
  CounterRow(10, MsgCounterGems, EGem, ThemeSpecial);
  CounterRow(11, MsgCounterScore, -1, ThemeText1);
  CounterRow(12, MsgCounterKeys, EKey, ThemeText1);
  BindingRow(14, MsgKeysTorchBind, MsgKeysTorchLabel, ThemeAlt2);
  if MessageText(MsgKeysSoundBind) <> '' then
    SideWrite(62, 15, Attr(ThemeAlt, ThemeAlt1), ' ' + MessageText(MsgKeysSoundBind) + ' ');
  BindingRow(16, MsgKeysHelpBind, MsgKeysHelpLabel, ThemeAlt2);
  if MessageText(MsgSidebarMoveMsg) <> '' then
  begin
    SideWrite(67, 18, Attr(ThemeAlt, ThemeAlt2), #32#24#25#26#27#32);
    SideWrite(72, 18, OnSidebar(ThemeText1), MessageText(MsgSidebarMoveMsg));
  end;
  if MessageText(MsgSidebarShootMsg) <> '' then
  begin
    shift := MessageText(MsgSidebarShiftMsg) + #24#25#26#27#32;
    SideWrite(61, 19, Attr(ThemeAlt, ThemeAlt1), shift);
    SideWrite(72, 19, OnSidebar(ThemeText1), MessageText(MsgSidebarShootMsg));
  end;
  BindingRow(21, MsgKeysSaveBind, MsgKeysSaveLabel, ThemeAlt1);
  if NeuromotorAssist then
    KeyRow(22, ' P ', ThemeAlt2, ' Proceed', ThemeText1)
  else
    BindingRow(22, MsgKeysPauseBind, MsgKeysPauseLabel, ThemeAlt2);
  KeyRow(23, ' Q ', ThemeAlt1, ' Quit', ThemeText1);
end;

function VariableValue(v: SmallInt): SmallInt;
begin
  if (v >= -7) and (v <= -1) then
    VariableValue := Board.Info.Locals[-v]
  else if (v >= 1) and (v <= CounterNameCount) then
    VariableValue := World.Info.Counters[v]
  else
    VariableValue := 0;
end;

{ A custom row's value, followed by a space over a longer one shown before. }
procedure CustomValue(r: SmallInt);
begin
  SideWrite(72, r, OnSidebar(ThemeText2), NumStr(VariableValue(SidebarRows[r].Variable)) + ' ');
end;

function BindingRowNumber(const text: String): SmallInt;
var
  n, code: SmallInt;
begin
  Val(text, n, code);
  if code <> 0 then
    n := 0;
  BindingRowNumber := n;
end;

{ The box text of an input binding: the part between single quotes of a
  long key text, else the upper-cased key character between blanks. }
function BindingBox(const key: String; var short: Boolean): String;
var
  box: String;
  i: SmallInt;
begin
  short := Length(key) <= 3;
  if short then
  begin
    box := ' ';
    if key <> '' then
      box := ' ' + UpCase(key[1]) + ' ';
    BindingBox := box;
    Exit;
  end;
  box := key;
  i := Pos('''', box);
  if i > 0 then
    Delete(box, 1, i);
  if (box <> '') and (box[Length(box)] = '''') then
    Delete(box, Length(box), 1);
  BindingBox := box;
end;

procedure DrawCustomRows;
var
  i, r, bg, col: SmallInt;
  box: String;
  short: Boolean;
begin
  for i := 1 to InputCount do
  begin
    r := BindingRowNumber(InputBindings[i].SidebarRow);
    if (r < 3) or (r > 24) then
      Continue;
    if Odd(r) then
      bg := ThemeAlt1
    else
      bg := ThemeAlt2;
    box := BindingBox(InputBindings[i].KeyText, short);
    SideWrite(62, r, Attr(ThemeAlt, bg), box);
    col := 62 + Length(box);
    if short then
      Inc(col);
    SideWrite(col, r, OnSidebar(ThemeText1), InputBindings[i].LabelText);
  end;
  for r := 3 to 24 do
    if SidebarRows[r].Variable <> SidebarNoVariable then
    begin
      SideWrite(64, r, OnSidebar(ThemeText2), SidebarRows[r].LabelText);
      CustomValue(r);
      if SidebarRows[r].Icon >= 0 then
        ElementIcon(r, SidebarRows[r].Icon, ThemeSpecial);
    end;
end;

procedure SidebarDrawPlay;
begin
  DrawStaticRows;
  DrawCustomRows;
  SidebarUpdate;
end;

procedure SidebarDrawBody;
begin
  if OnTitleScreen then
    SidebarDrawTitle
  else
    SidebarDrawPlay;
end;

procedure ValueAt(r: SmallInt; labelId: SmallInt; value: LongInt);
begin
  if MessageText(labelId) = '' then
    Exit;
  SideWrite(72, r, OnSidebar(ThemeText2), NumStr(value) + '  ');
end;

procedure UpdateTime;
begin
  if MessageText(MsgCounterTime) = '' then
    Exit;
  if Board.Info.TimeLimitSec <= 0 then
    SidebarClearRow(6)
  else
  begin
    SideWrite(64, 6, OnSidebar(ThemeText2), MessageText(MsgCounterTime));
    ValueAt(6, MsgCounterTime, LongInt(Board.Info.TimeLimitSec) - World.Info.BoardTimeSec);
  end;
end;

procedure UpdateTorches;
var
  j, burn: SmallInt;
  gauge: String;
  fg: SmallInt;
begin
  ValueAt(9, MsgCounterTorches, World.Info.Torches);
  if World.Info.TorchTicks > 0 then
  begin
    burn := ElementOf(ETorch)^.P2;
    if burn = 0 then
      burn := 1;
    gauge := '';
    for j := 2 to 5 do
      if LongInt(World.Info.TorchTicks) * 5 div burn < j then
        gauge := gauge + #176
      else
        gauge := gauge + #177;
    fg := ElementOf(ETorch)^.Color and 15;
    SideWrite(75, 9, OnSidebar(fg), gauge);
  end
  else
    SideWrite(75, 9, OnSidebar(ThemeText1), '    ');
end;

procedure UpdateKeys;
var
  j: SmallInt;
  ch: Byte;
  n: Byte;
begin
  for j := 1 to 7 do
  begin
    if KeyShapes then
      ch := 139 + j
    else
      ch := Byte(ElementOf(EKey)^.Character + j * ElementOf(EKey)^.P2);
    n := World.Info.Keys[j];
    if n = 0 then
      SideWrite(71 + j, 12, OnSidebar(ThemeText1), ' ')
    else if n = 1 then
      SideWrite(71 + j, 12, Attr(j + 8, ThemeSidebar), Chr(ch))
    else if n <= 9 then
      SideWrite(71 + j, 12, Attr(j + 8, ThemeSidebar), Chr(Ord('0') + n))
    else
      SideWrite(71 + j, 12, Attr(j + 8, ThemeSidebar), '*');
  end;
end;

procedure UpdateDebug;
begin
  if not DebugMode then
    Exit;
  VideoWriteText(62, 0, $1E, 'm' + NumStr(PlatformMemAvail) + ' ');
  if EmsInUse then
    VideoWriteText(62, 1, $1E, 'e' + NumStr(EmsFreePages) + 'p ');
  if XmsInUse then
    VideoWriteText(62, 2, $1E, 'x' + NumStr(XmsFreeBytes) + ' ');
end;

procedure SidebarUpdate;
var
  soundLabel: String;
  r: SmallInt;
begin
  if not OnTitleScreen then
  begin
    UpdateTime;
    ValueAt(7, MsgCounterHealth, World.Info.Health);
    ValueAt(8, MsgCounterAmmo, World.Info.Ammo);
    if MessageText(MsgCounterTorches) <> '' then
      UpdateTorches;
    ValueAt(10, MsgCounterGems, World.Info.Gems);
    ValueAt(11, MsgCounterScore, World.Info.Score);
    if MessageText(MsgCounterKeys) <> '' then
      UpdateKeys;
    if MessageText(MsgKeysSoundBind) <> '' then
    begin
      if SoundOn then
        soundLabel := ' ' + MessageText(MsgKeysSoundLabelOn)
      else
        soundLabel := ' ' + MessageText(MsgKeysSoundLabelOff);
      { pad over a longer label shown before }
      while Length(soundLabel) < 15 do
        soundLabel := soundLabel + ' ';
      SideWrite(65, 15, OnSidebar(ThemeText1), Copy(soundLabel, 1, 15));
    end;
    { the world's own rows show counters that scripts change }
    for r := 3 to 24 do
      if SidebarRows[r].Variable <> SidebarNoVariable then
        CustomValue(r);
  end;
  UpdateDebug;
end;

procedure SidebarBind;
begin
  OnSidebarUpdate := @SidebarUpdate;
  OnSidebarRedraw := @SidebarDrawFrame;
end;

end.
