{ torva: the engine that plays KRA worlds. }
program Kra;

uses Crt;

begin
  ClrScr;
  WriteLn('torva');
  if ParamCount > 0 then
    WriteLn('world: ', ParamStr(1));
end.
