{ torva: the engine that plays KRA worlds. }
program Kra;

{$mode fpc}

uses Records, Startup, Boards, Drawing, Input, TextVideo;

begin
  EngineInitDevices;
  { the start-up configuration screen goes here; until then: colour }
  VideoConfigure(True);
  EngineInitWorld;
  EngineLoadStartupWorld;
  BoardChange(0);
  BoardDrawAll;
  repeat
    InputUpdate;
  until InputKeyPressed in [KeyEscape, Ord('Q'), Ord('q')];
  EngineShutdown;
end.
