{ Screen output and input devices on the simulated PC: the monochrome
  table and writers, clipping, blink and palette uploads, the key buffer,
  shift with arrows, mouse steps, held buttons, the mouse cell, joystick
  directions and time-outs. }
program DevicesTest;

{$mode fpc}

uses Platform, DosVideo, DosKeyboard, DosMouse, DosGamePort, TestKit, TextVideo, Input, Sound;

procedure TestVideo;
const
  Mono: array[0..5, 0..1] of Byte = (($1F, $7F), ($0F, $0F), ($16, $07), ($07, $07),
    ($70, $70), ($10, $70));
var
  i: SmallInt;
begin
  for i := 0 to 5 do
    CheckEq(VideoMonoAttr(Mono[i, 0]), Mono[i, 1], 'mono mapping of ' + IntStr(Mono[i, 0]));
  FakeReset;
  FakeBiosMode := 7;
  VideoInit;
  Check(VideoConfigure(False), 'mode 7 never asks');
  CheckStr(FakeConsole, '', 'no prompt in mode 7');
  VideoInstall(80, 1);
  VideoWriteText(0, 0, $16, 'M');
  CheckEq(FakeMono[1], $07, 'mode 7 writes through the monochrome table');
  CheckEq(FakeMono[0], Ord('M'), 'into B000');
  FakeReset;
  FakeHasEga := False;
  VideoInit;
  VideoConfigure(True);
  VideoInstall(80, 1);
  CheckEq(FakeBorder, 1, 'the border colour is set');
  VideoWriteText(78, 24, $1F, 'abcdef');
  CheckEq(FakeVideo[3998], Ord('b'), 'text stops at the last cell');
  CheckEq(FakeVideo[3999], $1F, 'colour on a CGA');
  CheckEq(FakeRetraceWaits, 2, 'a CGA waits for the retrace before each cell written');
  Check(not VideoLoadCharset(nil, 14), 'no EGA: no character set upload');
  FakeReset;
  VideoInit;
  FakeKeys := 'm';
  Check(VideoConfigure(False), 'M chooses monochrome');
  Check(VideoMonochrome, 'monochrome chosen');
  CheckStr(FakeConsole, '  Video mode:  C)olor,  M)onochrome?  ', 'the prompt');
  FakeKeys := #27;
  Check(not VideoConfigure(False), 'Escape quits');
  VideoSetBlink(True);
  Check(not FakeBlink, 'bright backgrounds turn blinking off');
  VideoSetBlink(False);
  Check(FakeBlink, 'and back on');
  VideoInstall(80, 3);
  Check(FakeScanLines350, 'an EGA is set to 350 scan lines');
  VideoWriteText(0, 0, $1F, 'ega');
  CheckEq(FakeRetraceWaits, 0, 'and written without waiting for the retrace');
  VideoLoadKeyShapes;
  CheckEq(FakeFontUploads, 1, 'the key shapes are uploaded');
  CheckEq(FakeFont[133, 0], $FF, 'the first key shape at code 133');
  CheckEq(FakeFont[133, 4], $C3, 'row by row');
  CheckEq(FakeFont[146, 2], $3C, 'the fourteenth at code 146');
  CheckEq(FakeFont[147, 2], $00, 'and the code after is left alone');
  VideoHideCursor;
  CheckEq(FakeCursorShape, AdapterCursorHidden, 'hidden cursor shape');
  VideoShowCursor;
  CheckEq(FakeCursorShape, AdapterCursorShown, 'shown cursor shape');
end;

procedure TestKeys;
begin
  FakeReset;
  InputInit;
  FakeKeys := 'ab';
  InputUpdate;
  CheckEq(InputKeyPressed, Ord('a'), 'first key first');
  InputUpdate;
  CheckEq(InputKeyPressed, Ord('b'), 'second key on the next poll');
  InputUpdate;
  CheckEq(InputKeyPressed, 0, 'then none');
  FakeKeys := #0#72;
  FakeShiftState := 1;
  InputUpdate;
  CheckEq(InputKeyPressed, 200, 'an extended key is its scan code + 128');
  CheckEq(InputDeltaY, -1, 'Up moves up');
  Check(InputShiftPressed, 'Shift with an arrow fires');
  FakeShiftState := 2;
  InputUpdate;
  Check(not InputShiftPressed and (InputDeltaY = 0), 'Shift alone gives nothing');
  CheckEq(InputLastDeltaY, -1, 'the last direction is kept');
  FakeKeys := '6';
  InputUpdate;
  CheckEq(InputDeltaX, 1, 'keypad 6 moves right');
  InputSetRepeat(1);
  CheckEq(FakeTypematicDelay, 0, 'fast repeat: delay 0');
  CheckEq(FakeTypematicRate, 6, 'rate 6');
  InputSetRepeat(-2);
  CheckEq(FakeTypematicDelay, 3, 'slowest repeat: delay 3');
  InputSetRepeat(5);
  CheckEq(FakeTypematicDelay, 3, 'an argument out of range is ignored');
  CheckStr(InputFilterName('coins 2!'), 'COINS2', 'names keep letters and digits');
end;

procedure TestMouse;
begin
  FakeReset;
  InputInit;
  MouseEnabled := True;
  FakeMouseMotionX := 61;
  FakeMouseMotionY := 10;
  InputUpdate;
  CheckEq(InputDeltaX, 1, '61 mickeys right step once');
  CheckEq(MouseMotionX, 0, 'and clear the horizontal motion');
  CheckEq(MouseMotionY, 10, 'but not the vertical');
  FakeMouseButtons := 2;
  FakeMouseMotionX := -70;
  InputUpdate;
  CheckEq(InputDeltaX, -1, 'a step with the right button held');
  InputUpdate;
  CheckEq(InputDeltaX, -1, 'repeats without motion while held');
  FakeMouseButtons := 0;
  InputUpdate;
  CheckEq(InputDeltaX, 0, 'released: no more steps');
  FakeMouseButtons := 1;
  InputUpdate;
  Check(InputShiftPressed, 'left button fires');
  FakeMouseX := 9999; FakeMouseY := -50;
  InputUpdate;
  CheckEq(MouseX, 60, 'mouse column clamped');
  CheckEq(MouseY, 1, 'mouse row clamped');
  MouseEnabled := False;
  FakeMouseButtons := 4;
  FakeMouseMotionX := 30;
  InputUpdate;
  Check(not MouseOther, 'with another controller and nobody watching, the mouse is not asked');
  CheckEq(FakeMouseMotionX, 30, 'and its motion stays with the driver');
  MouseWatched := True;
  InputUpdate;
  Check(MouseOther and not MouseLeft, 'buttons kept while watched and the mouse is not the controller');
  MouseWatched := False;
end;

procedure TestJoystick;
var
  x, y: SmallInt;
begin
  FakeReset;
  SoundInit;
  InputInit;
  JoystickReadAxes(x, y);
  CheckEq(x, -1, 'no joystick: the reading times out');
  Check(not JoystickDetect, 'and none is detected');
  FakeJoystickX := 100; FakeJoystickY := 200;
  Check(JoystickDetect, 'a joystick answers');
  CheckEq(JoystickCenterX, 100, 'centre x');
  CheckEq(JoystickCenterY, 100, 'the y count is halved');
  JoystickEnabled := True;
  JoystickLeft := -80; JoystickRight := 80; JoystickUp := -80; JoystickDown := 80;
  FakeJoystickX := 30;
  InputUpdate;
  CheckEq(InputDeltaX, -1, 'stick left');
  Check(InputJoystickMoved, 'marked as joystick movement');
  FakeJoystickButtons := $20;
  InputUpdate;
  Check(InputShiftPressed, 'button 1 fires');
end;

begin
  TestVideo;
  TestKeys;
  TestMouse;
  TestJoystick;
  TestDone;
end.
