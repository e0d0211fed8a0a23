{ The plain-text start-up screen: the distributor's "torvakra.cfg" (start
  world, accessibility and release options, a fixed speed), then the
  questions for the accessibility options, the controller and the video
  mode. }
unit StartCfg;

{$mode fpc}

interface

const
  EngineOptionsFile = 'torvakra.cfg';

type
  TOptionLines = array[1..8] of String[50];

{ Reads "torvakra.cfg"; false when it does not open (all lines empty). }
function StartupReadOptions(var lines: TOptionLines): Boolean;
{ Applies one option word of lines 3..8. }
procedure StartupApplyOption(const word: String; var speedSetting: SmallInt);
procedure StartupConfigure;
function AskYesNoAssist: Boolean;
function AskSoundStyle: Boolean;
function AskKeyStyle: Boolean;
function AskController(skip: Boolean): Boolean;

implementation

uses Platform, Input, TextVideo, Drawing, Startup, GameState, FileUtil;

function StartupReadOptions(var lines: TOptionLines): Boolean;
var
  f: Text;
  i: SmallInt;
  line: String;
begin
  for i := 1 to 8 do
    lines[i] := '';
  StartupReadOptions := OpenTextForRead(f, EngineOptionsFile);
  if not StartupReadOptions then
    Exit;
  {$I-}
  for i := 1 to 8 do
    if not Eof(f) then
    begin
      ReadLn(f, line);
      if IOResult <> 0 then
        Break;
      lines[i] := Copy(line, 1, 50);
    end;
  Close(f);
  {$I+}
  if IOResult <> 0 then ;
end;

procedure StartupApplyOption(const word: String; var speedSetting: SmallInt);
begin
  if word = 'NEUROMOTORASSIST' then
    NeuromotorAssist := True
  else if word = 'VISUALSOUND' then
    VisualSound := True
  else if word = 'KEYSHAPES' then
    KeyShapes := True
  else if word = 'SKIPTOTITLE' then
    SkipToTitle := True
  else if word = 'TITLEONLY' then
    MenuKeyP := #0
  else if word = 'RELEASE' then
    Release := True
  else if word = 'WEBRELEASE' then
  begin
    Release := True;
    WebRelease := True;
  end
  else if (Length(word) = 7) and (Copy(word, 1, 6) = 'SPEED ') and (word[7] in ['1'..'9']) then
  begin
    SpeedFixed := True;
    speedSetting := Ord(word[7]) - Ord('0') + 4;
  end;
end;

{ A line break, the question, one of `keys` (upper-cased), a line break. }
function Ask(const question: String; keys: String): Char;
var
  k: Char;
begin
  PlatformWrite(#13#10 + question);
  repeat
    k := UpCase(PlatformReadKey);
  until Pos(k, keys) > 0;
  PlatformWrite(#13#10);
  Ask := k;
end;

function AskYesNoAssist: Boolean;
begin
  AskYesNoAssist := Ask('  Neuromotor Assist:  Y)es N)o ?', 'YN'#27) = 'Y';
end;

function AskSoundStyle: Boolean;
begin
  AskSoundStyle := Ask('  Sound Style:  S)ounds V)isual+Sounds ?', 'SV'#27) = 'V';
end;

function AskKeyStyle: Boolean;
begin
  AskKeyStyle := Ask('  Keys and Doors:  D)istinct  G)eneric ?', 'DG'#27) = 'D';
end;

function AskController(skip: Boolean): Boolean;
var
  question, keys: String;
  hadJoystick: Boolean;
  k: Char;
begin
  AskController := True;
  if skip then
  begin
    JoystickEnabled := False;
    MouseEnabled := False;
    Exit;
  end;
  { the mouse always counts as available, so the question is always asked }
  hadJoystick := JoystickEnabled;
  question := '  Game controller:  K)eyboard';
  keys := 'KM'#27;
  if hadJoystick then
  begin
    question := question + ',  J)oystick';
    keys := keys + 'J';
  end;
  question := question + ',  M)ouse?  ';
  k := Ask(question, keys);
  JoystickEnabled := False;
  MouseEnabled := False;
  if k = 'J' then
  begin
    JoystickEnabled := True;
    JoystickCalibrate;
  end
  else if k = 'M' then
    MouseEnabled := True;
  PlatformWrite(#13#10);
  AskController := k <> #27;
end;

procedure ShowTitleLines;
begin
  PlatformSetTextAttr($0F);
  PlatformClearScreen;
  PlatformGotoXY(1, 3);
  PlatformWrite('                              KRA Torva  version 3.2'#13#10);
  PlatformSetTextAttr($07);
  PlatformWrite('           Plays KRA worlds.  Free software under the MIT License,'#13#10);
  PlatformWrite('                 by the quon86 and torva developers.'#13#10);
end;

procedure StartupConfigure;
var
  lines: TOptionLines;
  speedSetting, i: SmallInt;
begin
  StartupReadOptions(lines);
  if (lines[1] <> '') and not WorldArgumentGiven then
    StartupWorldName := lines[1];
  { the input devices were detected just before (EngineInitDevices) }
  ShowTitleLines;
  PlatformWindow(1, 8, 80, 23);
  PlatformSetTextAttr($0E);
  PlatformClearScreen;
  NeuromotorAssist := False;
  VisualSound := False;
  KeyShapes := False;
  SkipToTitle := False;
  Release := False;
  WebRelease := False;
  SpeedFixed := False;
  MenuKeyP := 'P';
  MenuKeyR := 'R';
  speedSetting := 9;
  if lines[2] = 'ACCESSIBLE' then
  begin
    if lines[3] <> '' then
    begin
      for i := 3 to 8 do
        StartupApplyOption(lines[i], speedSetting);
    end
    else
    begin
      NeuromotorAssist := AskYesNoAssist;
      VisualSound := AskSoundStyle;
      KeyShapes := AskKeyStyle;
    end;
  end;
  DistinctKeys := KeyShapes;
  GameSpeed := speedSetting - 5;
  if not AskController(SkipToTitle) then
    QuitRequested := True
  else
  begin
    PlatformSetTextAttr($0A);
    if not VideoConfigure(SkipToTitle) then
      QuitRequested := True;
  end;
  PlatformWindow(1, 1, 80, 25);
end;

end.
