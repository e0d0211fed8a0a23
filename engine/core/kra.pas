{ torva: the engine that plays KRA worlds. }
program Kra;

{$mode fpc}

uses GameLoop;

begin
  EngineMain;
end.
