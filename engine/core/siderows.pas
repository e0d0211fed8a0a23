{ The sidebar's row primitive and colours, used by the core's own status
  texts ("Loading.....", "Saving...") and by the full sidebar built on it. }
unit SideRows;

{$mode fpc}

interface

procedure SidebarClearRow(r: SmallInt);
{ TEXT1 on the sidebar background. }
function SidebarTextColor: Byte;

implementation

uses Settings, TextVideo;

procedure SidebarClearRow(r: SmallInt);
var
  bg: SmallInt;
  cells: String;
begin
  bg := ConfigValue(CfgBgSidebar);
  if bg > 15 then
    VideoWriteText(60, r, Byte(((bg shr 4) and 15) or ((bg and 15) shl 4)), #179)
  else
    VideoWriteText(60, r, Byte(bg), #219);
  FillChar(cells[1], 19, #219);
  cells[0] := #19;
  VideoWriteText(61, r, Byte(((bg and 15) or ((bg shr 4) and 15) shl 4)), cells);
end;

function SidebarTextColor: Byte;
begin
  SidebarTextColor := Byte((ConfigValue(CfgFgText1) and 15) or
    ((ConfigValue(CfgBgSidebar) and 15) shl 4));
end;

end.
