{ World (".KRA") and saved-game (".SAV") files: reading with every check a
  damaged file needs, saving without ever destroying the old file, and
  object script files (".OBJ"). }
unit WorldFile;

{$mode fpc}

interface

type
  { What reading a world or saved-game file came to. }
  TWorldRead = (
    WorldReadDone,
    WorldReadDamaged,          { cut short or inconsistent: not a world }
    WorldReadTooManyBoards,
    WorldReadWrongVersion);    { a saved game of another version }

{ Reads the world or saved game open in `f` into the world records: its
  header, every board into the board store and, for a saved game, the
  saved-game block (whose configuration, palette, element table and
  messages are the game's own).  The open board is closed and the old
  world's boards freed first.  Nothing is shown, no configuration file is
  read and the screen, the palette, the sidebar and the high scores stay
  as they are; the board is opened by WorldActivate.  A refused file
  leaves the reason in WorldRefusal and a world that is not usable until
  WorldClear, but the running configuration untouched. }
function WorldRead(var f: file; isSave: Boolean): TWorldRead;
{ The box and the reason of a refusal. }
procedure ShowRefusal(why: TWorldRead);
{ Reads name + extension (".KRA" or ".SAV") and makes it the running
  world (WorldActivate), or shows why it was refused and leaves the empty
  world.  False when refused, and silently false when there is no such
  file. }
function WorldLoad(const name, extension: String): Boolean;
{ False when the file could not be written (the old one is then intact). }
function WorldSave(const name, extension: String): Boolean;
{ Whether the file holds a whole world (or, with `isSave`, a whole saved
  game): every length it gives is followed by that many bytes and the
  file ends where the last part does.  Reads nothing into the world. }
function WorldFileComplete(const name: String; isSave: Boolean): Boolean;
{ Gives back the name of every world or saved game (by `extension`) in
  the current directory whose replacement was cut short. }
procedure WorldRecoverFolder(const extension: String);
function ScriptFileLoad(stat: SmallInt; const name: String): Boolean;
function ScriptFileAppend(stat: SmallInt; const name: String): Boolean;
procedure ScriptFileForget;

var
  { Why the last WorldRead refused its file, in a few words ("Board 3:
    stat 2: script runs past the end"); empty after a load that worked or
    found no file. }
  WorldRefusal: String[60];

implementation

uses Records, Boards, Store, Stats, Elements, TextVideo, SideRows, SafeFile,
  StringUtil, FileUtil, Hooks, WorldActivation;

const
  HeaderSize = 512;
  ScriptCollectLimit = 40705;
  ScriptLineLimit = 1024;

var
  LastScriptName: String;

procedure ShowInvalidWorldBox;
begin
  VideoWriteText(21, 11, $40, RepeatChar(#223, 20));
  VideoWriteText(21, 12, $40, '    This is not a   ');
  VideoWriteText(21, 13, $40, '  valid TORVA .KRA! ');
  VideoWriteText(21, 14, $04, RepeatChar(#223, 20));
end;

{ The reason of a refusal, framed like a message, on the board's bottom
  row under the box. }
procedure ShowRefusalReason;
var
  text: String;
begin
  text := ' ' + WorldRefusal + ' ';
  VideoWriteText((60 - Length(text)) div 2, 24, $4F, text);
end;

procedure ShowWrongVersionBox;
begin
  VideoWriteText(22, 10, $40, #219 + RepeatChar(#223, 17) + #219);
  VideoWriteText(22, 11, $40, ' This .SAV file is ');
  VideoWriteText(22, 12, $40, '   for the wrong   ');
  VideoWriteText(22, 13, $40, ' version of TORVA! ');
  VideoWriteText(22, 14, $40, #219 + RepeatChar(#220, 17) + #219);
end;

function ReadExact(var f: file; var dest; count: Word): Boolean;
var
  got: Word;
begin
  got := 0;
  {$I-}
  BlockRead(f, dest, count, got);
  {$I+}
  ReadExact := (IOResult = 0) and (got = count);
end;

function WriteExact(var f: file; const source; count: Word): Boolean;
var
  put: Word;
begin
  put := 0;
  {$I-}
  BlockWrite(f, source, count, put);
  {$I+}
  WriteExact := (IOResult = 0) and (put = count);
end;

procedure ClampString(var s: ShortString; max: Byte);
begin
  if Length(s) > max then
    s[0] := Chr(max);
end;

{ Keeps a loaded world's strings and board number inside their records. }
procedure WorldInfoSanitize;
var
  i: SmallInt;
begin
  ClampString(World.Info.Name, 20);
  for i := 1 to 10 do
    ClampString(World.Info.Flags[i], 20);
  if (World.Info.CurrentBoard < 0) or (World.Info.CurrentBoard > World.BoardCount) then
    World.Info.CurrentBoard := 0;
end;

procedure SaveBlockSanitize;
var
  i: SmallInt;
begin
  for i := 11 to 99 do
    ClampString(SaveBlock^.ExtraFlags[i], 20);
  for i := 1 to 88 do
    ClampString(SaveBlock^.Messages[i], 80);
  ElementTableSanitize;
end;

{ Reads the boards after the header; false on a damaged file, with the
  reason in WorldRefusal. }
function ReadBoards(var f: file): Boolean;
var
  i: SmallInt;
  len: Word;

  function Refuse(const why: String): Boolean;
  begin
    WorldRefusal := 'Board ' + NumStr(i) + ': ' + why;
    Refuse := False;
  end;

begin
  ReadBoards := False;
  for i := 0 to World.BoardCount do
  begin
    if not ReadExact(f, len, 2) then
    begin
      ReadBoards := Refuse('the file ends before it');
      Exit;
    end;
    len := LEtoN(len);
    if len > IoBufferLimit then
    begin
      ReadBoards := Refuse('longer than 65500 bytes');
      Exit;
    end;
    World.BoardLen[i] := len;
    if not StoreAlloc(World.BoardStore[i], len) then
      RunError(203);
    IoBufferEnsure(len);
    if not ReadExact(f, IoBuffer^, len) then
    begin
      ReadBoards := Refuse('the file ends inside it');
      Exit;
    end;
    if not BoardValid(IoBuffer, len) then
    begin
      ReadBoards := Refuse(BoardProblem);
      Exit;
    end;
    Move(IoBuffer^[0], World.BoardNames^[i], 51);
    ClampString(World.BoardNames^[i], 50);
    StorePut(World.BoardStore[i], IoBuffer^, len);
  end;
  ReadBoards := True;
end;

{ A saved game's block waits in the I/O buffer until its version is known
  to be right, so that a refused file leaves the running game's block as it
  was. }
function ReadSaveBlock(var f: file): TWorldRead;
begin
  IoBufferEnsure(SizeOf(TSaveBlock));
  if not ReadExact(f, IoBuffer^, SizeOf(TSaveBlock)) then
  begin
    WorldRefusal := 'The saved game ends early';
    ReadSaveBlock := WorldReadDamaged;
    Exit;
  end;
  if PSaveBlock(IoBuffer)^.Version <> SaveGameVersion then
  begin
    WorldRefusal := 'Saved game version ' + NumStr(PSaveBlock(IoBuffer)^.Version) + ', not ' +
      NumStr(SaveGameVersion);
    ReadSaveBlock := WorldReadWrongVersion;
    Exit;
  end;
  Move(IoBuffer^, SaveBlock^, SizeOf(TSaveBlock));
  SaveBlockSanitize;
  ReadSaveBlock := WorldReadDone;
end;

function WorldRead(var f: file; isSave: Boolean): TWorldRead;
var
  marker, count: SmallInt;

  function Refuse(const why: String): TWorldRead;
  begin
    if WorldRefusal = '' then
      WorldRefusal := why;
    Refuse := WorldReadDamaged;
  end;

begin
  WorldRefusal := '';
  BoardClose;
  WorldFreeBoards;
  IoBufferEnsure(HeaderSize);
  if not ReadExact(f, IoBuffer^, HeaderSize) then
  begin
    WorldRead := Refuse('The file ends inside its header');
    Exit;
  end;
  marker := SmallInt(IoBuffer^[0] or (Word(IoBuffer^[1]) shl 8));
  if marker = -1 then
  begin
    count := SmallInt(IoBuffer^[2] or (Word(IoBuffer^[3]) shl 8));
    Move(IoBuffer^[4], World.Info, SizeOf(TWorldInfo));
  end
  else if marker >= 0 then
  begin
    count := marker;
    Move(IoBuffer^[2], World.Info, SizeOf(TWorldInfo));
  end
  else
  begin
    WorldRead := Refuse('Not a world file');
    Exit;
  end;
  if (count > MaxBoard) or (count < 0) then
  begin
    World.BoardCount := 0;
    WorldRefusal := 'Board count ' + NumStr(count) + ' beyond 0..250';
    WorldRead := WorldReadTooManyBoards;
    Exit;
  end;
  World.BoardCount := count;
  WorldInfoSanitize;
  if not ReadBoards(f) then
    WorldRead := Refuse('')
  else if isSave then
    WorldRead := ReadSaveBlock(f)
  else
    WorldRead := WorldReadDone;
end;

procedure ShowRefusal(why: TWorldRead);
begin
  case why of
    WorldReadDamaged: ShowInvalidWorldBox;
    WorldReadTooManyBoards: VideoWriteText(62, 5, $1E, 'Too many boards!');
    WorldReadWrongVersion: ShowWrongVersionBox;
  end;
  ShowRefusalReason;
end;

function WorldLoad(const name, extension: String): Boolean;
var
  f: file;
  isSave: Boolean;
  got: TWorldRead;
begin
  WorldLoad := False;
  WorldRefusal := '';
  if not OpenForRead(f, name + extension) then
    Exit;
  SidebarClearRow(4);
  SidebarClearRow(5);
  VideoWriteText(62, 5, SidebarTextColor, 'Loading.....');
  isSave := UpperStr(extension) = '.SAV';
  got := WorldRead(f, isSave);
  CloseQuietly(f);
  if got <> WorldReadDone then
  begin
    { The refusal stays on the screen: the callers that go on to the title
      screen wait for a key first (LoadFailurePause). }
    ShowRefusal(got);
    WorldClear;
    Exit;
  end;
  WorldActivate(name, isSave);
  WorldLoad := True;
end;

function WriteWorld(var f: file; isSave: Boolean): Boolean;
var
  i: SmallInt;
  len: Word;
begin
  WriteWorld := False;
  IoBufferEnsure(HeaderSize);
  FillChar(IoBuffer^, HeaderSize, 0);
  IoBuffer^[0] := $FF;
  IoBuffer^[1] := $FF;
  IoBuffer^[2] := Lo(Word(World.BoardCount));
  IoBuffer^[3] := Hi(Word(World.BoardCount));
  Move(World.Info, IoBuffer^[4], SizeOf(TWorldInfo));
  if not WriteExact(f, IoBuffer^, HeaderSize) then
    Exit;
  for i := 0 to World.BoardCount do
  begin
    len := NtoLE(World.BoardLen[i]);
    if not WriteExact(f, len, 2) then
      Exit;
    IoBufferEnsure(World.BoardLen[i]);
    StoreGet(World.BoardStore[i], IoBuffer^, World.BoardLen[i]);
    if not WriteExact(f, IoBuffer^, World.BoardLen[i]) then
      Exit;
  end;
  if isSave then
  begin
    SaveBlock^.Version := SaveGameVersion;
    if not WriteExact(f, SaveBlock^, SizeOf(TSaveBlock)) then
      Exit;
  end;
  WriteWorld := True;
end;

function WorldFileComplete(const name: String; isSave: Boolean): Boolean;
var
  f: file;
  marker, count, i: SmallInt;
  len, version: Word;
  at: LongInt;
  ok: Boolean;
begin
  WorldFileComplete := False;
  if not OpenForRead(f, name) then
    Exit;
  ok := ReadExact(f, marker, 2);
  marker := SmallInt(LEtoN(Word(marker)));
  if ok and (marker = -1) then
  begin
    ok := ReadExact(f, count, 2);
    count := SmallInt(LEtoN(Word(count)));
  end
  else
    count := marker;
  ok := ok and (count >= 0) and (count <= MaxBoard);
  at := HeaderSize;
  i := 0;
  while ok and (i <= count) do
  begin
    {$I-}
    Seek(f, at);
    {$I+}
    ok := (IOResult = 0) and ReadExact(f, len, 2);
    len := LEtoN(len);
    ok := ok and (len <= IoBufferLimit);
    at := at + 2 + len;
    Inc(i);
  end;
  if ok and isSave then
  begin
    {$I-}
    Seek(f, at);
    {$I+}
    ok := (IOResult = 0) and ReadExact(f, version, 2) and (SmallInt(LEtoN(version)) = SaveGameVersion);
    at := at + SizeOf(TSaveBlock);
  end;
  if ok then
  begin
    {$I-}
    ok := FileSize(f) = at;
    {$I+}
    ok := (IOResult = 0) and ok;
  end;
  CloseQuietly(f);
  WorldFileComplete := ok;
end;

function SavedGameComplete(const name: String): Boolean;
begin
  SavedGameComplete := WorldFileComplete(name, True);
end;

function WorldComplete(const name: String): Boolean;
begin
  WorldComplete := WorldFileComplete(name, False);
end;

function CheckFor(const extension: String): TSafeCheck;
begin
  if UpperStr(extension) = '.SAV' then
    CheckFor := @SavedGameComplete
  else
    CheckFor := @WorldComplete;
end;

procedure WorldRecoverFolder(const extension: String);
begin
  SafeRecoverFolder(extension, CheckFor(extension));
end;

function WorldSave(const name, extension: String): Boolean;
var
  f: file;
  target, temp: String;
  ok: Boolean;
begin
  BoardClose;
  VideoWriteText(63, 5, SidebarTextColor, 'Saving...');
  target := name + extension;
  { an earlier save cut short may have left the only copy under the
    temporary name, which this save is about to overwrite }
  SafeRecover(target, CheckFor(extension));
  temp := SafeTempName(target);
  Assign(f, temp);
  {$I-}
  Rewrite(f, 1);
  {$I+}
  ok := IOResult = 0;
  if ok then
    ok := SafeFinish(f, WriteWorld(f, UpperStr(extension) = '.SAV'), temp, target);
  BoardOpen(World.Info.CurrentBoard);
  SidebarClearRow(5);
  CallHook(OnSidebarRedraw);
  WorldSave := ok;
end;

{ --- object script files --- }

procedure ScriptFileForget;
begin
  LastScriptName := '';
end;

function OpenScriptFile(var f: Text; const name: String): Boolean;
begin
  OpenScriptFile := OpenTextForRead(f, name + '.OBJ');
end;

{ Appends lines to the script buffer from `total` on; returns the new total
  without the trailing run of empty lines.  With maxEmptyRun >= 0 reading
  stops after more than that many consecutive empty lines. }
function CollectLines(var f: Text; total: LongInt; maxEmptyRun: SmallInt): LongInt;
var
  line: String;
  lines, emptyRun: SmallInt;
begin
  lines := 0;
  emptyRun := 0;
  {$I-}
  while not Eof(f) and (lines < ScriptLineLimit) do
  begin
    ReadLn(f, line);
    if IOResult <> 0 then
      Break;
    Inc(lines);
    if total >= ScriptCollectLimit then
      Continue;
    if line = '' then
    begin
      ScriptBuffer^[total] := 13;
      Inc(total);
      Inc(emptyRun);
      if (maxEmptyRun >= 0) and (emptyRun > maxEmptyRun) then
        Break;
    end
    else
    begin
      Move(line[1], ScriptBuffer^[total], Length(line));
      Inc(total, Length(line));
      ScriptBuffer^[total] := 13;
      Inc(total);
      emptyRun := 0;
    end;
  end;
  {$I+}
  if IOResult <> 0 then ;
  CollectLines := total - emptyRun;
end;

procedure GiveScript(stat: SmallInt; len: LongInt);
var
  s: PStat;
begin
  s := @Board.Stats[stat];
  s^.Data := nil;
  s^.DataLen := 0;
  if len <= 0 then
    Exit;
  if len > 32767 then
    len := 32767;
  GetMem(s^.Data, len);
  Move(ScriptBuffer^[0], s^.Data^, len);
  s^.DataLen := len;
end;

var
  CachedScriptLength: LongInt;

function ScriptFileLoad(stat: SmallInt; const name: String): Boolean;
var
  f: Text;
begin
  ScriptFileLoad := False;
  if (ScriptBuffer = nil) or (stat < 0) or (stat > Board.StatCount) then
    Exit;
  if not OpenScriptFile(f, name) then
    Exit;
  CallIndexHook(OnScriptRefPush, stat);
  StatReleaseData(stat);
  if UpperStr(name) <> LastScriptName then
  begin
    CachedScriptLength := CollectLines(f, 0, -1);
    LastScriptName := UpperStr(name);
  end;
  GiveScript(stat, CachedScriptLength);
  Board.Stats[stat].DataPos := 0;
  CallHook(OnScriptRefPop);
  CloseTextQuietly(f);
  ScriptFileLoad := True;
end;

function ScriptFileAppend(stat: SmallInt; const name: String): Boolean;
var
  f: Text;
  total: LongInt;
  s: PStat;
begin
  ScriptFileAppend := False;
  if (ScriptBuffer = nil) or (stat < 0) or (stat > Board.StatCount) then
    Exit;
  if not OpenScriptFile(f, name) then
    Exit;
  ScriptFileForget;
  CallIndexHook(OnScriptRefPush, stat);
  s := @Board.Stats[stat];
  total := 0;
  if (s^.Data <> nil) and (s^.DataLen > 0) then
  begin
    total := s^.DataLen;
    if total > ScriptCollectLimit then
      total := ScriptCollectLimit;
    Move(s^.Data^, ScriptBuffer^[0], total);
  end;
  StatReleaseData(stat);
  total := CollectLines(f, total, 5);
  GiveScript(stat, total);
  CallHook(OnScriptRefPop);
  CloseTextQuietly(f);
  ScriptFileAppend := True;
end;

end.
