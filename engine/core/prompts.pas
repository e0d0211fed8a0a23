{ The small input widgets of the sidebar and the board: a yes/no question,
  a one-line text entry (also for file names), the pop-up text entry used
  for high-score names, and the 0..8 slider. }
unit Prompts;

{$mode fpc}

interface

const
  PromptDigits = 0;      { digits only }
  PromptFileChars = 1;   { letters (upper-cased), digits and "-" }
  PromptAnyChars = 2;    { any printable character }

{ True exactly for Y; N and Escape answer false (InputKeyPressed tells
  Escape apart). }
function PromptYesNo(const question: String): Boolean;
{ Edits `text` at (x, y) with an arrow row above it; Escape restores the
  starting text (InputKeyPressed is then Escape). }
procedure PromptString(x, y: SmallInt; arrowColor, color: Byte; width, mode: SmallInt;
  var text: String);
procedure PromptFileName(const title, extension: String; var name: String; mode: SmallInt);
procedure PromptPopup(const question: String; var text: String);
procedure PromptSlider(editable: Boolean; x, y: SmallInt; const labelText: String;
  var value: SmallInt);

implementation

uses Input, TextVideo, SideRows, Settings, Theme, Sidebar, Drawing, TextWin, Platform, StringUtil;

function PromptYesNo(const question: String): Boolean;
var
  k: Char;
begin
  SidebarClearRow(5);
  VideoWriteText(63, 5, OnSidebar(ThemeText1), question);
  VideoWriteText(63 + Length(question), 5, Attr(ThemeText2, ThemeSidebar + 8), '_');
  PaletteApply(True);
  repeat
    InputReadWait;
    k := UpCase(Chr(InputKeyPressed));
  until k in ['Y', 'N', #27];
  PaletteApply(False);
  SidebarClearRow(5);
  SidebarDrawBody;
  PromptYesNo := k = 'Y';
end;

function Accepted(c: Char; mode: SmallInt; var put: Char): Boolean;
begin
  put := c;
  case mode of
    PromptDigits: Accepted := c in ['0'..'9'];
    PromptFileChars:
      begin
        put := UpCase(c);
        Accepted := put in ['A'..'Z', '0'..'9', '-'];
      end;
  else
    Accepted := True;
  end;
end;

procedure PromptString(x, y: SmallInt; arrowColor, color: Byte; width, mode: SmallInt;
  var text: String);
var
  original: String;
  first: Boolean;
  k: Byte;
  put: Char;
begin
  original := text;
  first := True;
  repeat
    VideoWriteText(x, y, color, RepeatChar(' ', width));
    VideoWriteText(x, y - 1, arrowColor, RepeatChar(' ', width + 1));
    VideoWriteText(x + Length(text), y - 1, Attr(ThemeText1, arrowColor shr 4), #31);
    VideoWriteText(x, y, color, text);
    InputReadWait;
    k := InputKeyPressed;
    if (k >= 32) and (k <= 127) then
    begin
      if first then
        text := '';
      if (Length(text) < width) and Accepted(Chr(k), mode, put) then
        text := text + put;
    end
    else if ((k = KeyBackspace) or (k = KeyLeft)) and (text <> '') then
      Delete(text, Length(text), 1);
    first := False;
  until (k = KeyEnter) or (k = KeyEscape);
  if k = KeyEscape then
    text := original;
end;

procedure PromptFileName(const title, extension: String; var name: String; mode: SmallInt);
var
  r: SmallInt;
begin
  for r := 3 to 5 do
    SidebarClearRow(r);
  VideoWriteText(76 - Length(title), 3, OnSidebar(ThemeText1), title);
  VideoWriteText(63, 5, Attr(ThemeText1, 0), RepeatChar(' ', 8) + extension);
  PromptString(63, 5, OnSidebar(ThemeText2), Attr(ThemeText1, 0), 8, mode, name);
  for r := 3 to 5 do
    SidebarClearRow(r);
  SidebarDrawPlay;
end;

procedure PromptPopup(const question: String; var text: String);
var
  x, y: SmallInt;
begin
  VideoWriteText(3, 18, $4F, FrameTop);
  VideoWriteText(3, 19, $4F, FrameText);
  VideoWriteText(3, 20, $4F, FrameSeparator);
  VideoWriteText(3, 21, $4F, FrameText);
  VideoWriteText(3, 22, $4F, FrameText);
  VideoWriteText(3, 23, $4F, FrameBottom);
  VideoWriteText((50 - Length(question)) div 2 + 4, 19, $4F, question);
  text := '';
  PromptString(10, 22, $4F, $4E, 34, PromptAnyChars, text);
  for y := 18 to 23 do
    for x := 3 to 51 do
      BoardDrawTile(x + 1, y + 1);
end;

procedure PromptSlider(editable: Boolean; x, y: SmallInt; const labelText: String;
  var value: SmallInt);
var
  shown: String;
  leftMark, rightMark: Char;
  n: SmallInt;
  k: Byte;
begin
  shown := labelText;
  leftMark := '1';
  rightMark := '9';
  n := Length(shown);
  if (n >= 3) and (shown[n - 2] = ';') then
  begin
    leftMark := shown[n - 1];
    rightMark := shown[n];
    shown := Copy(shown, 1, n - 3);
  end;
  if value < 0 then value := 0;
  if value > 8 then value := 8;
  SidebarClearRow(y);
  if editable then
    VideoWriteText(x, y, OnSidebar(ThemeText1), shown)
  else
    VideoWriteText(x, y, OnSidebar(ThemeText2), shown);
  SidebarClearRow(y + 1);
  SidebarClearRow(y + 2);
  VideoWriteText(x, y + 2, OnSidebar(ThemeText2), leftMark + '....:....' + rightMark);
  if editable then
    repeat
      VideoWriteText(x + value + 1, y + 1, Attr(ThemeText1, ThemeSidebar + 8), #31);
      InputUpdate;
      k := InputKeyPressed;
      if (k >= Ord('1')) and (k <= Ord('9')) then
        value := k - Ord('1')
      else if InputDeltaX <> 0 then
        value := value + InputDeltaX;
      if value < 0 then value := 0;
      if value > 8 then value := 8;
      if (k >= Ord('1')) and (k <= Ord('9')) or (InputDeltaX <> 0) then
        SidebarClearRow(y + 1);
      if InputJoystickMoved then
        PlatformDelay(45);
    until (k = KeyEnter) or (k = KeyEscape) or InputShiftPressed;
  VideoWriteText(x + value + 1, y + 1, OnSidebar(ThemeText1), #31);
end;

end.
