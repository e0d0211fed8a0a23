{ Moving boards between the open-board records and their stored form:
  serialisation with run-length coded tiles and shared scripts, the checks
  that keep a damaged file from reaching memory, and the fresh board and
  empty world. }
unit Boards;

{$mode fpc}

interface

uses Records;

{ Checks that `len` stored bytes can be read as a board without reading
  or writing outside the records; when not, BoardProblem says why. }
function BoardValid(buf: PByteArray; len: Word): Boolean;
procedure BoardClose;
procedure BoardOpen(index: SmallInt);
procedure BoardChange(index: SmallInt);
procedure BoardClear;
procedure WorldClear;
{ Frees every board's storage and the open board's scripts. }
procedure WorldFreeBoards;
{ Makes the board I/O buffer hold `size` bytes (contents are lost when it
  grows); a size above 65500 stops the program with run-time error 203. }
procedure IoBufferEnsure(size: LongInt);
{ The character-set name a board selects: the letters and digits after a
  leading ":", or the world's own set. }
function BoardCharsetName(const name: String): String;

var
  BoardOpened: Boolean;
  { Why BoardValid refused the last board it refused, in a few words. }
  BoardProblem: String[48];

implementation

uses Store, Elements, Settings, WorldCfg, IniFile, Hooks, StringUtil, TextVideo, GameState;

const
  InfoSize = SizeOf(TBoardInfo);
  NameSize = 51;

procedure IoBufferEnsure(size: LongInt);
var
  newSize: LongInt;
begin
  if size > IoBufferLimit then
    RunError(203);
  if (IoBuffer <> nil) and (size <= IoBufferSize) then
    Exit;
  newSize := IoBufferSize;
  if newSize = 0 then
    newSize := IoBufferInitial;
  while newSize < size do
    newSize := newSize + IoBufferStep;
  if newSize > IoBufferLimit then
    newSize := IoBufferLimit;
  if IoBuffer <> nil then
    FreeMem(IoBuffer, IoBufferSize);
  IoBufferSize := newSize;
  GetMem(IoBuffer, IoBufferSize);
end;

{ --- reading --- }

{ The border ring of the open board: EDGE tiles of colour 0. }
procedure BoardBorderReset;
var
  x, y: SmallInt;
begin
  for x := 0 to BoardWidth + 1 do
  begin
    Board.Tiles[x, 0].Element := EEdge;
    Board.Tiles[x, 0].Color := 0;
    Board.Tiles[x, BoardHeight + 1].Element := EEdge;
    Board.Tiles[x, BoardHeight + 1].Color := 0;
  end;
  for y := 0 to BoardHeight + 1 do
  begin
    Board.Tiles[0, y].Element := EEdge;
    Board.Tiles[0, y].Color := 0;
    Board.Tiles[BoardWidth + 1, y].Element := EEdge;
    Board.Tiles[BoardWidth + 1, y].Color := 0;
  end;
end;

{ Reads a stored board the way the format defines it: a count byte of 0
  stands for 256 cells, a run reaching past the last cell is cut there,
  bytes after the last stat are ignored, and a shared script (DataLen -j)
  is resolved once every stat is read, so it may name a later stat.  Only
  what would take the reading outside the records is refused, and
  BoardProblem names it.  With commit false the bytes are only checked;
  with commit true (bytes already checked) the open board is filled. }
function BoardParse(buf: PByteArray; len: Word; commit: Boolean): Boolean;
var
  pos, j: LongInt;
  cell, runLeft, x, y: SmallInt;
  runTile: TTile;
  statCount, i: SmallInt;
  stat: TStat;
  lens: array[0..MaxStat] of SmallInt;

  function Refuse(const why: String): Boolean;
  begin
    BoardProblem := why;
    Refuse := False;
  end;

  function StatRefuse(index: SmallInt; const why: String): Boolean;
  begin
    StatRefuse := Refuse('stat ' + NumStr(index) + ': ' + why);
  end;

begin
  BoardProblem := '';
  if len < NameSize then
  begin
    BoardParse := Refuse('ends inside its name');
    Exit;
  end;
  BoardParse := False;
  if commit then
  begin
    Move(buf^[0], Board.Name, NameSize);
    if Length(Board.Name) > 50 then
      Board.Name[0] := #50;
    BoardBorderReset;
  end;
  pos := NameSize;
  runLeft := 0;
  runTile.Element := 0;
  runTile.Color := 0;
  for cell := 0 to BoardWidth * BoardHeight - 1 do
  begin
    if runLeft = 0 then
    begin
      if pos + 3 > len then
      begin
        BoardParse := Refuse('tiles end early');
        Exit;
      end;
      runLeft := buf^[pos];
      if runLeft = 0 then
        runLeft := 256;
      runTile.Element := buf^[pos + 1];
      runTile.Color := buf^[pos + 2];
      Inc(pos, 3);
    end;
    if commit then
    begin
      x := cell mod BoardWidth + 1;
      y := cell div BoardWidth + 1;
      Board.Tiles[x, y] := runTile;
    end;
    Dec(runLeft);
  end;
  if pos + InfoSize + 2 > len then
  begin
    BoardParse := Refuse('ends inside its settings');
    Exit;
  end;
  if commit then
  begin
    Move(buf^[pos], Board.Info, InfoSize);
    if Length(Board.Info.Message) > 58 then
      Board.Info.Message[0] := #58;
  end;
  Inc(pos, InfoSize);
  statCount := SmallInt(buf^[pos] or (Word(buf^[pos + 1]) shl 8));
  Inc(pos, 2);
  if statCount < 0 then
  begin
    BoardParse := Refuse('no player stat');
    Exit;
  end;
  if statCount > MaxStat then
  begin
    BoardParse := Refuse('more than 256 stats');
    Exit;
  end;
  for i := 0 to statCount do
  begin
    if pos + StatStoredSize > len then
    begin
      BoardParse := StatRefuse(i, 'ends early');
      Exit;
    end;
    FillChar(stat, SizeOf(stat), 0);
    Move(buf^[pos], stat, StatStoredSize);
    Inc(pos, StatStoredSize);
    { the border ring belongs to the board's array: a stat may stand there }
    if (stat.X > BoardWidth + 1) or (stat.Y > BoardHeight + 1) then
    begin
      BoardParse := StatRefuse(i, 'outside the board');
      Exit;
    end;
    lens[i] := stat.DataLen;
    if stat.DataLen > 0 then
    begin
      if pos + stat.DataLen > len then
      begin
        BoardParse := StatRefuse(i, 'script runs past the end');
        Exit;
      end;
      if commit then
      begin
        GetMem(stat.Data, stat.DataLen);
        Move(buf^[pos], stat.Data^, stat.DataLen);
      end;
      Inc(pos, stat.DataLen);
    end;
    if commit then
      Board.Stats[i] := stat;
  end;
  { shared scripts, now that every stat is known }
  for i := 0 to statCount do
    if lens[i] < 0 then
    begin
      j := -LongInt(lens[i]);
      if j > statCount then
      begin
        BoardParse := StatRefuse(i, 'shares the script of a missing stat');
        Exit;
      end;
      if lens[j] < 0 then
      begin
        BoardParse := StatRefuse(i, 'shares a shared script');
        Exit;
      end;
    end;
  if commit then
  begin
    Board.StatCount := statCount;
    { the player keeps no shared script: saving would write and free the
      block twice, as the player's and as its owner's }
    if Board.Stats[0].DataLen < 0 then
      Board.Stats[0].DataLen := 0;
    for i := 1 to statCount do
      if Board.Stats[i].DataLen < 0 then
      begin
        j := -LongInt(Board.Stats[i].DataLen);
        Board.Stats[i].Data := Board.Stats[j].Data;
        Board.Stats[i].DataLen := Board.Stats[j].DataLen;
      end;
  end;
  BoardParse := True;
end;

function BoardValid(buf: PByteArray; len: Word): Boolean;
begin
  BoardValid := BoardParse(buf, len, False);
end;

procedure BoardOpen(index: SmallInt);
begin
  if (index < 0) or (index > World.BoardCount) then
    index := World.Info.CurrentBoard;
  if (index < 0) or (index > World.BoardCount) then
    index := 0;
  IoBufferEnsure(World.BoardLen[index]);
  StoreGet(World.BoardStore[index], IoBuffer^, World.BoardLen[index]);
  if not BoardParse(IoBuffer, World.BoardLen[index], True) then
    BoardClear;
  StatIndexFill;
  World.Info.CurrentBoard := index;
  BoardOpened := True;
end;

{ --- writing --- }

procedure PutByte(var pos: LongInt; b: Byte);
begin
  IoBuffer^[pos] := b;
  Inc(pos);
end;

{ The name, runs, info and stat count; returns the bytes written. }
function WriteHead: LongInt;
var
  pos: LongInt;
  x, y, count: SmallInt;
  current: TTile;
begin
  Move(Board.Name, IoBuffer^[0], NameSize);
  pos := NameSize;
  x := 1;
  y := 1;
  count := 1;
  current := Board.Tiles[1, 1];
  repeat
    Inc(x);
    if x > BoardWidth then
    begin
      x := 1;
      Inc(y);
    end;
    if (y <= BoardHeight) and (Board.Tiles[x, y].Element = current.Element) and
       (Board.Tiles[x, y].Color = current.Color) and (count < 255) then
      Inc(count)
    else
    begin
      PutByte(pos, count);
      PutByte(pos, current.Element);
      PutByte(pos, current.Color);
      if y <= BoardHeight then
        current := Board.Tiles[x, y];
      count := 1;
    end;
  until y > BoardHeight;
  Move(Board.Info, IoBuffer^[pos], InfoSize);
  Inc(pos, InfoSize);
  PutByte(pos, Lo(Word(Board.StatCount)));
  PutByte(pos, Hi(Word(Board.StatCount)));
  WriteHead := pos;
end;

procedure MarkSharedScripts;
var
  i, j: SmallInt;
begin
  for i := 2 to Board.StatCount do
    if (Board.Stats[i].DataLen > 0) and (Board.Stats[i].Data <> nil) then
      for j := 1 to i - 1 do
        if Board.Stats[j].Data = Board.Stats[i].Data then
          Board.Stats[i].DataLen := -j;
end;

procedure BoardClose;
var
  pos, total: LongInt;
  i: SmallInt;
  s: PStat;
  index: SmallInt;
begin
  if not BoardOpened then
    Exit;
  MarkSharedScripts;
  { the head has a bounded size (at most 51 + 4500 + 88 bytes) }
  IoBufferEnsure(NameSize + 3 * BoardWidth * BoardHeight + InfoSize + 2);
  pos := WriteHead;
  total := pos + LongInt(StatStoredSize) * (Board.StatCount + 1);
  for i := 0 to Board.StatCount do
    if Board.Stats[i].DataLen > 0 then
      total := total + Board.Stats[i].DataLen;
  if total > IoBufferSize then
  begin
    IoBufferEnsure(total);
    pos := WriteHead;
  end;
  for i := 0 to Board.StatCount do
  begin
    s := @Board.Stats[i];
    Move(s^, IoBuffer^[pos], StatStoredSize);
    Inc(pos, StatStoredSize);
    if s^.DataLen > 0 then
    begin
      Move(s^.Data^, IoBuffer^[pos], s^.DataLen);
      Inc(pos, s^.DataLen);
      FreeMem(s^.Data, s^.DataLen);
    end;
  end;
  for i := 0 to Board.StatCount do
    Board.Stats[i].Data := nil;
  index := World.Info.CurrentBoard;
  StoreFree(World.BoardStore[index], World.BoardLen[index]);
  World.BoardLen[index] := pos;
  if not StoreAlloc(World.BoardStore[index], pos) then
    RunError(203);
  StorePut(World.BoardStore[index], IoBuffer^, pos);
  BoardOpened := False;
end;

function BoardCharsetName(const name: String): String;
var
  i: SmallInt;
  r: String;
begin
  if (name <> '') and (name[1] = ':') then
  begin
    r := '';
    i := 2;
    while (i <= Length(name)) and (Length(r) < 8) and
          (UpCase(name[i]) in ['A'..'Z', '0'..'9']) do
    begin
      r := r + name[i];
      Inc(i);
    end;
    BoardCharsetName := r;
  end
  else
    BoardCharsetName := World.Info.Name;
end;

procedure BoardChange(index: SmallInt);
begin
  if index <> World.Info.CurrentBoard then
  begin
    BoardClose;
    BoardOpen(index);
    if SidebarCustom and (index <> 0) then
      CallHook(OnSidebarRedraw);
  end;
  if CustomCharset then
    CharsetSelect(BoardCharsetName(Board.Name), KeyShapes);
end;

{ --- fresh board and empty world --- }

procedure BoardFreeScripts;
var
  i, j: SmallInt;
  shared: Boolean;
begin
  for i := 0 to Board.StatCount do
    if (Board.Stats[i].Data <> nil) and (Board.Stats[i].DataLen > 0) then
    begin
      shared := False;
      for j := 0 to i - 1 do
        if Board.Stats[j].Data = Board.Stats[i].Data then
          shared := True;
      if not shared then
        FreeMem(Board.Stats[i].Data, Board.Stats[i].DataLen);
    end;
  for i := 0 to Board.StatCount do
    Board.Stats[i].Data := nil;
end;

procedure BoardClear;
var
  x, y: SmallInt;
begin
  if BoardOpened then
    BoardFreeScripts;
  Board.Name := '';
  Board.Info.Message := '';
  Board.Info.MaxShots := 255;
  Board.Info.IsDark := 0;
  FillChar(Board.Info.Neighbors, SizeOf(Board.Info.Neighbors), 0);
  Board.Info.ReenterWhenZapped := 0;
  Board.Info.TimeLimitSec := 0;
  Board.Info.TickCounter := 0;
  for x := 1 to BoardWidth do
    for y := 1 to BoardHeight do
    begin
      Board.Tiles[x, y].Element := EEmpty;
      Board.Tiles[x, y].Color := 0;
    end;
  BoardBorderReset;
  for x := 1 to BoardWidth do
  begin
    Board.Tiles[x, 1].Element := ENormal;  Board.Tiles[x, 1].Color := $0E;
    Board.Tiles[x, BoardHeight].Element := ENormal;  Board.Tiles[x, BoardHeight].Color := $0E;
  end;
  for y := 1 to BoardHeight do
  begin
    Board.Tiles[1, y].Element := ENormal;  Board.Tiles[1, y].Color := $0E;
    Board.Tiles[BoardWidth, y].Element := ENormal;  Board.Tiles[BoardWidth, y].Color := $0E;
  end;
  Board.Tiles[30, 12].Element := EPlayer;
  Board.Tiles[30, 12].Color := ElementOf(EPlayer)^.Color;
  Board.StatCount := 0;
  Board.Stats[0].X := 30;
  Board.Stats[0].Y := 12;
  Board.Stats[0].Cycle := 1;
  Board.Stats[0].Under.Element := EEmpty;
  Board.Stats[0].Under.Color := 0;
  Board.Stats[0].Data := nil;
  Board.Stats[0].DataLen := 0;
  StatIndexFill;
  BoardOpened := True;
end;

procedure WorldFreeBoards;
var
  i: SmallInt;
begin
  if BoardOpened then
    BoardFreeScripts;
  BoardOpened := False;
  for i := 0 to MaxBoard do
  begin
    if World.BoardStore[i].Kind <> 0 then
      StoreFree(World.BoardStore[i], World.BoardLen[i]);
    World.BoardLen[i] := 0;
  end;
end;

procedure WorldClear;
var
  i: SmallInt;
begin
  WorldFreeBoards;
  World.Info.Name := '';
  ConfigLoad;
  PaletteApply(False);
  { a refused world leaves the empty one: it must not keep the last
    world's bright backgrounds or character set }
  if VideoBrightBackgrounds then
    VideoSetBlink(False);
  CharsetReset(KeyShapes);
  World.BoardCount := 0;
  World.BoardLen[0] := 0;
  CallHook(OnWorldClear);
  BoardClear;
  World.Info.IsSave := 0;
  World.Info.CurrentBoard := 0;
  World.Info.Ammo := 0;
  World.Info.Gems := 0;
  FillChar(World.Info.Keys, SizeOf(World.Info.Keys), 0);
  World.Info.EnergizerTicks := 0;
  World.Info.Torches := 0;
  World.Info.TorchTicks := 0;
  World.Info.Score := 0;
  World.Info.BoardTimeSec := 0;
  World.Info.BoardTimeHsec := 0;
  World.Info.Health := 100;
  for i := 1 to 10 do
    World.Info.Flags[i] := '';
  for i := 11 to 99 do
    SaveBlock^.ExtraFlags[i] := '';
  Board.Name := 'Title screen';
  LoadedFileName := '';
  FillChar(World.Info.Counters, SizeOf(World.Info.Counters), 0);
  IniLoad;
  IniLoadSidebar;
end;

end.
