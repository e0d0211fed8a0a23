{ The world's THEME. colours as text attributes: the sidebar, the prompts
  and the text windows are all drawn in these. }
unit Theme;

{$mode fpc}

interface

{ Foreground fg on background bg (low nibbles of both). }
function Attr(fg, bg: SmallInt): Byte;
function ThemeSidebar: SmallInt;
function ThemeText1: SmallInt;
function ThemeText2: SmallInt;
function ThemeAlt: SmallInt;
function ThemeAlt1: SmallInt;
function ThemeAlt2: SmallInt;
function ThemeSpecial: SmallInt;
{ fg on the sidebar background. }
function OnSidebar(fg: SmallInt): Byte;
{ The colour of an element's icon on the sidebar: its own colour when that
  has a background, its foreground on the sidebar otherwise, and
  `whenNone` on the sidebar when it has no colour at all. }
function IconColor(color: Byte; whenNone: SmallInt): Byte;

implementation

uses Settings;

function Attr(fg, bg: SmallInt): Byte;
begin
  Attr := Byte((fg and 15) or ((bg and 15) shl 4));
end;

function ThemeSidebar: SmallInt;
begin
  ThemeSidebar := ConfigValue(CfgBgSidebar);
end;

function ThemeText1: SmallInt;
begin
  ThemeText1 := ConfigValue(CfgFgText1);
end;

function ThemeText2: SmallInt;
begin
  ThemeText2 := ConfigValue(CfgFgText2);
end;

function ThemeAlt: SmallInt;
begin
  ThemeAlt := ConfigValue(CfgFgAlt);
end;

function ThemeAlt1: SmallInt;
begin
  ThemeAlt1 := ConfigValue(CfgBgAlt1);
end;

function ThemeAlt2: SmallInt;
begin
  ThemeAlt2 := ConfigValue(CfgBgAlt2);
end;

function ThemeSpecial: SmallInt;
begin
  ThemeSpecial := ConfigValue(CfgFgSpecial);
end;

function OnSidebar(fg: SmallInt): Byte;
begin
  OnSidebar := Attr(fg, ThemeSidebar);
end;

function IconColor(color: Byte; whenNone: SmallInt): Byte;
begin
  if color > 15 then
    IconColor := color
  else if color <> 0 then
    IconColor := OnSidebar(color)
  else
    IconColor := OnSidebar(whenNone);
end;

end.
