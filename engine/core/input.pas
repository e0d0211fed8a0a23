{ Input devices: the keyboard with its buffer of unread keys, an analogue
  joystick on the game port, and the mouse, folded into one input record
  that every poll rewrites. }
unit Input;

{$mode fpc}

interface

const
  KeyEnter = 13;  KeyEscape = 27;  KeyBackspace = 8;  KeySpace = 32;
  KeyUp = 200;  KeyLeft = 203;  KeyRight = 205;  KeyDown = 208;
  KeyPageUp = 201;  KeyPageDown = 209;

var
  InputDeltaX, InputDeltaY: SmallInt;
  InputShiftPressed: Boolean;
  InputShiftAccepted: Boolean;
  InputJoystickMoved: Boolean;
  InputKeyPressed: Byte;
  InputLastDeltaX, InputLastDeltaY: SmallInt;
  InputKeyBuffer: String;
  { How many polls have brought a key or a move (of the stick or the mouse
    too), wrapping: whoever needs to know that the player gave no input
    between two moments compares two readings. }
  InputsTaken: Word;
  JoystickEnabled, MouseEnabled: Boolean;
  JoystickCenterX, JoystickCenterY: SmallInt;
  JoystickLeft, JoystickRight, JoystickUp, JoystickDown: SmallInt;
  MouseMotionX, MouseMotionY: SmallInt;
  MouseThresholdX, MouseThresholdY: SmallInt;
  MouseLastDeltaX, MouseLastDeltaY: SmallInt;
  MouseX, MouseY: SmallInt;
  MouseLeft, MouseOther: Boolean;
  { Something besides the controller reads the mouse: a world with an
    initialisation file (its objects hear the buttons) or a script that
    reads the mouse cell.  Without it, and with another controller, polls
    leave the mouse alone. }
  MouseWatched: Boolean;
  InputRightShift, InputLeftShift, InputControl, InputAlt, InputNumLock: Boolean;
  InputEitherShift: Boolean;

procedure InputInit;
procedure InputDetect;
procedure InputUpdate;
procedure InputReadWait;
procedure InputSetRepeat(fast: SmallInt);
procedure InputReadShiftState;
procedure JoystickReadAxes(var x, y: SmallInt);
function JoystickDetect: Boolean;
procedure JoystickCalibrate;
function InputFilterName(const text: String): String;

implementation

uses Platform, DosKeyboard, DosMouse, DosGamePort, Sound;

procedure InputInit;
begin
  InputDeltaX := 0; InputDeltaY := 0;
  InputShiftPressed := False; InputShiftAccepted := False;
  InputJoystickMoved := False; InputKeyPressed := 0;
  InputLastDeltaX := 0; InputLastDeltaY := 0;
  InputKeyBuffer := '';
  JoystickEnabled := False; MouseEnabled := False;
  MouseMotionX := 0; MouseMotionY := 0;
  MouseThresholdX := 60; MouseThresholdY := 60;
  MouseLastDeltaX := 0; MouseLastDeltaY := 0;
  MouseX := 1; MouseY := 1;
  MouseLeft := False; MouseOther := False;
end;

procedure InputDetect;
begin
  JoystickEnabled := JoystickDetect;
  MouseReset;
  MouseEnabled := True;
end;

procedure InputSetRepeat(fast: SmallInt);
begin
  if (fast < -2) or (fast > 1) then
    Exit;
  KeyboardSetTypematic(Byte(1 - fast), 6);
end;

procedure InputReadShiftState;
var
  s: Byte;
begin
  s := KeyboardShiftState;
  InputRightShift := s and 1 <> 0;
  InputLeftShift := s and 2 <> 0;
  InputControl := s and 4 <> 0;
  InputAlt := s and 8 <> 0;
  InputNumLock := s and 32 <> 0;
  InputEitherShift := s and 3 <> 0;
end;

{$Q-}{$R-}
{ The tick difference wraps at 65536 by design. }
procedure JoystickReadAxes(var x, y: SmallInt);
var
  start: Word;
  bits: Byte;
  countX, countY: LongInt;
begin
  start := TickCount;
  countX := 0;
  countY := 0;
  GamePortTrigger;
  repeat
    bits := GamePortRead;
    countX := countX + (bits and 1);
    countY := countY + ((bits shr 1) and 1);
  until (bits and 3 = 0) or (Word(TickCount - start) >= 4);
  if Word(TickCount - start) > 3 then
  begin
    x := -1;
    y := -1;
  end
  else
  begin
    if countX > 32767 then countX := 32767;
    if countY > 65534 then countY := 65534;
    x := countX;
    y := countY div 2;
  end;
end;
{$Q+}{$R+}

function JoystickDetect: Boolean;
var
  x, y: SmallInt;
begin
  JoystickReadAxes(x, y);
  JoystickDetect := (x > 0) and (y > 0);
  if (x > 0) and (y > 0) then
  begin
    JoystickCenterX := x;
    JoystickCenterY := y;
  end;
end;

function JoystickButton: Boolean;
begin
  JoystickButton := GamePortRead and $30 <> $30;
end;

{ Reads the stick until a button or Escape; false on Escape. }
function CalibrationPrompt(const prompt: String; var x, y: SmallInt): Boolean;
var
  escape: Boolean;
begin
  PlatformWrite(prompt);
  escape := False;
  repeat
    JoystickReadAxes(x, y);
    if PlatformKeyPressed then
      escape := PlatformReadKey = #27;
  until JoystickButton or escape;
  PlatformDelay(25);
  if not escape then
  begin
    repeat until not JoystickButton;
    PlatformDelay(25);
  end;
  PlatformWrite(#13#10);
  CalibrationPrompt := not escape;
end;

procedure JoystickCalibrate;
var
  x, y: SmallInt;
begin
  repeat
    JoystickEnabled := False;
    PlatformWrite(#13#10'  Joystick calibration:  Press ESCAPE to abort.'#13#10#13#10);
    if not CalibrationPrompt('  Center joystick and press button: ', x, y) then
      Exit;
    JoystickCenterX := x;
    JoystickCenterY := y;
    if not CalibrationPrompt('  Move joystick to UPPER LEFT corner and press button: ', x, y) then
      Exit;
    JoystickLeft := x - JoystickCenterX;
    JoystickUp := y - JoystickCenterY;
    if not CalibrationPrompt('  Move joystick to LOWER RIGHT corner and press button: ', x, y) then
      Exit;
    JoystickRight := x - JoystickCenterX;
    JoystickDown := y - JoystickCenterY;
    if (JoystickLeft <= 0) and (JoystickRight > 1) and (JoystickUp <= 0) and (JoystickDown > 1) then
    begin
      JoystickEnabled := True;
      Exit;
    end;
    PlatformWrite('  Calibration failed - try again (y/N)? ');
  until UpCase(PlatformReadKey) <> 'Y';
end;

procedure SetDirection(dx, dy: SmallInt);
begin
  InputDeltaX := dx;
  InputDeltaY := dy;
end;

procedure JoystickPoll;
var
  x, y, dx, dy: SmallInt;
begin
  JoystickReadAxes(x, y);
  dx := x - JoystickCenterX;
  dy := y - JoystickCenterY;
  if Abs(dy) < Abs(dx) then
  begin
    if dx < JoystickLeft div 2 then
      SetDirection(-1, 0)
    else if dx > JoystickRight div 2 then
      SetDirection(1, 0);
  end
  else
  begin
    if dy < JoystickUp div 2 then
      SetDirection(0, -1)
    else if dy > JoystickDown div 2 then
      SetDirection(0, 1);
  end;
  if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
    InputJoystickMoved := True;
  if not JoystickButton then
    InputShiftAccepted := False
  else if not InputShiftAccepted then
    InputShiftPressed := True;
end;

function Clamp(v, lo, hi: LongInt): SmallInt;
begin
  if v < lo then v := lo;
  if v > hi then v := hi;
  Clamp := v;
end;

procedure MousePoll;
var
  buttons: Word;
  dx, dy, x, y: SmallInt;
begin
  MouseReadMotion(dx, dy);
  MouseMotionX := Clamp(LongInt(MouseMotionX) + dx, -32768, 32767);
  MouseMotionY := Clamp(LongInt(MouseMotionY) + dy, -32768, 32767);
  MouseReadState(buttons, x, y);
  MouseX := Clamp(LongInt(x) div 8 + 1, 1, 60);
  MouseY := Clamp(LongInt(y) div 8 + 1, 1, 25);
  if MouseEnabled then
  begin
    if (Abs(LongInt(MouseMotionY)) < Abs(LongInt(MouseMotionX))) and
       (Abs(LongInt(MouseMotionX)) > MouseThresholdX) then
    begin
      if MouseMotionX <= 0 then InputDeltaX := -1 else InputDeltaX := 1;
      MouseMotionX := 0;
    end
    else if (Abs(LongInt(MouseMotionX)) < Abs(LongInt(MouseMotionY))) and
            (Abs(LongInt(MouseMotionY)) > MouseThresholdY) then
    begin
      if MouseMotionY <= 0 then InputDeltaY := -1 else InputDeltaY := 1;
      MouseMotionY := 0;
    end;
    if buttons and 1 = 0 then
      InputShiftAccepted := False
    else if not InputShiftAccepted then
      InputShiftPressed := True;
    if buttons and 6 = 0 then
    begin
      MouseLastDeltaX := 0;
      MouseLastDeltaY := 0;
    end
    else if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
    begin
      MouseLastDeltaX := InputDeltaX;
      MouseLastDeltaY := InputDeltaY;
    end
    else
    begin
      InputDeltaX := MouseLastDeltaX;
      InputDeltaY := MouseLastDeltaY;
    end;
  end
  else
  begin
    MouseLeft := buttons and 1 <> 0;
    MouseOther := buttons and 6 <> 0;
  end;
end;

procedure InputUpdate;
var
  c: Char;
begin
  InputDeltaX := 0;
  InputDeltaY := 0;
  InputShiftPressed := False;
  InputJoystickMoved := False;
  while PlatformKeyPressed do
  begin
    c := PlatformReadKey;
    if c in [#0, #1, #2] then
      c := Chr(Ord(PlatformReadKey) or 128);
    if Length(InputKeyBuffer) < 255 then
      InputKeyBuffer := InputKeyBuffer + c;
  end;
  if InputKeyBuffer <> '' then
  begin
    InputKeyPressed := Ord(InputKeyBuffer[1]);
    Delete(InputKeyBuffer, 1, 1);
  end
  else
    InputKeyPressed := 0;
  case InputKeyPressed of
    Ord('8'), KeyUp: SetDirection(0, -1);
    Ord('4'), KeyLeft: SetDirection(-1, 0);
    Ord('6'), KeyRight: SetDirection(1, 0);
    Ord('2'), KeyDown: SetDirection(0, 1);
  end;
  if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
  begin
    InputReadShiftState;
    InputShiftPressed := InputEitherShift;
  end
  else if JoystickEnabled then
    JoystickPoll
  else if MouseEnabled or MouseWatched then
    MousePoll;
  if (InputDeltaX <> 0) or (InputDeltaY <> 0) then
  begin
    InputLastDeltaX := InputDeltaX;
    InputLastDeltaY := InputDeltaY;
  end;
  if (InputKeyPressed <> 0) or (InputDeltaX <> 0) or (InputDeltaY <> 0) then
  begin
    {$push}{$Q-}{$R-}
    Inc(InputsTaken);
    {$pop}
  end;
end;

procedure InputReadWait;
begin
  repeat
    InputUpdate;
  until InputKeyPressed <> 0;
end;

function InputFilterName(const text: String): String;
var
  i: SmallInt;
  c: Char;
  r: String;
begin
  r := '';
  for i := 1 to Length(text) do
  begin
    c := UpCase(text[i]);
    if c in ['A'..'Z', '0'..'9'] then
      r := r + c;
  end;
  InputFilterName := r;
end;

end.
