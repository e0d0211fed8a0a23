{ The licence window of the title menu's "A" entry, also shown at start-up
  when no world was named. }
unit License;

{$mode fpc}

interface

procedure LicenseScreenShow;

implementation

uses TextWin;

{$I license.inc}

procedure LicenseScreenShow;
var
  w: TTextWindow;
  i: SmallInt;
begin
  TextWindowInit(w);
  w.Title := 'KRA Torva - License Info';
  for i := 1 to LicenseLineCount do
    TextWindowAppend(w, StrPas(LicenseLines[i]));
  TextWindowShow(w, SelectHint or SelectInert);
  TextWindowFree(w);
end;

end.
