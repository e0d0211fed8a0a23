{ The engine's start-up and shutdown around the game loop: run-time units,
  video, sound, input, board storage, working buffers, the empty world and
  the world named on the command line. }
unit Startup;

{$mode fpc}

interface

var
  StartupWorldName: String[50];
  SavedTextAttr: Byte;

{ Everything before the start-up configuration screen. }
procedure EngineInitDevices;
{ Everything after it, up to the empty world on screen. }
procedure EngineInitWorld;
{ Loads the start-up world: a directory part becomes the current directory,
  then NAME.KRA or NAME as given. }
function EngineLoadStartupWorld: Boolean;
procedure EngineShutdown;

implementation

uses Platform, DosSpeaker, Records, TextVideo, Input, Sound, Store, Boards, WorldFile,
  Settings, Drawing, StringUtil, FileUtil, RandomSource;

procedure EngineInitDevices;
begin
  RecordsInit;
  DrawingBind;
  VideoInit;
  SoundInit;
  InputInit;
  Randomize;
  RandomSeed(RandSeed);
  PlatformSetBreakCheck(False);
  SavedTextAttr := PlatformTextAttr;
  StartupWorldName := '';
  if ParamCount > 0 then
    StartupWorldName := ParamStr(1);
  StoreInit(True, True);
  IoBufferSize := IoBufferInitial;
  InputDetect;
end;

procedure EngineInitWorld;
begin
  VideoInstall(80, 1);
  BuffersAllocate;
  ScriptFileForget;
  VideoHideCursor;
  PlatformClearScreen;
  WorldClear;
end;

function EngineLoadStartupWorld: Boolean;
var
  name: String;
  i: SmallInt;
begin
  EngineLoadStartupWorld := False;
  name := StartupWorldName;
  if name = '' then
  begin
    WorldClear;
    Exit;
  end;
  i := Length(name);
  while (i > 0) and (name[i] <> '\') do
    Dec(i);
  if i > 0 then
  begin
    {$I-}
    ChDir(Copy(name, 1, i - 1));
    {$I+}
    if IOResult <> 0 then ;
    name := Copy(name, i + 1, 12);
  end;
  name := Copy(name, 1, 12);
  { "TOWN.KRA" is the world TOWN: loaded by its base name, a new game can
    load it again by the same name even when the world calls itself
    otherwise. }
  if (Length(name) > 4) and (UpperStr(Copy(name, Length(name) - 3, 4)) = '.KRA') then
    name := Copy(name, 1, Length(name) - 4);
  if FileExists(name + '.KRA') then
    EngineLoadStartupWorld := WorldLoad(name, '.KRA')
  else if FileExists(name) then
    EngineLoadStartupWorld := WorldLoad(name, '');
end;

procedure EngineShutdown;
begin
  BuffersFree;
  StoreShutdown;
  SoundQueueClear;
  SoundShutdown;
  SpeakerOff;
  VideoUninstall;
  PlatformSetTextAttr(SavedTextAttr);
  PlatformClearScreen;
  VideoShowCursor;
end;

end.
