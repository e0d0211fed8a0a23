{ Moving boards between the open-board records and their stored form:
  serialisation with run-length coded tiles and shared scripts, the checks
  that keep a damaged file from reaching memory, and the fresh board and
  empty world. }
unit Boards;

{$mode fpc}

interface

uses Records;

{ Checks that `len` stored bytes form one consistent board. }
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

implementation

uses Store, Elements, Settings, WorldCfg, IniFile, Hooks;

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

{ Reads a stored board.  With commit false it only checks the bytes; with
  commit true it also fills the open board (bytes already checked). }
function BoardParse(buf: PByteArray; len: Word; commit: Boolean): Boolean;
var
  pos: LongInt;
  cell, runLeft, x, y: SmallInt;
  runTile: TTile;
  statCount, i, j, dataLen, sx, sy: SmallInt;
  stat: TStat;
begin
  BoardParse := False;
  if len < NameSize then
    Exit;
  if commit then
  begin
    Move(buf^[0], Board.Name, NameSize);
    if Length(Board.Name) > 50 then
      Board.Name[0] := #50;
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
        Exit;                             { runs end before the last cell }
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
  if runLeft <> 0 then
    Exit;                                 { a run reaches past the last cell }
  if pos + InfoSize + 2 > len then
    Exit;
  if commit then
  begin
    Move(buf^[pos], Board.Info, InfoSize);
    if Length(Board.Info.Message) > 58 then
      Board.Info.Message[0] := #58;
  end;
  Inc(pos, InfoSize);
  statCount := SmallInt(buf^[pos] or (Word(buf^[pos + 1]) shl 8));
  Inc(pos, 2);
  if (statCount < 0) or (statCount > MaxStat) then
    Exit;
  if commit then
    Board.StatCount := statCount;
  for i := 0 to statCount do
  begin
    if pos + StatStoredSize > len then
      Exit;
    FillChar(stat, SizeOf(stat), 0);
    Move(buf^[pos], stat, StatStoredSize);
    Inc(pos, StatStoredSize);
    sx := stat.X;
    sy := stat.Y;
    if i = 0 then
    begin
      if (sx > BoardWidth + 1) or (sy > BoardHeight + 1) then
        Exit;
    end
    else if (sx < 1) or (sx > BoardWidth) or (sy < 1) or (sy > BoardHeight) then
      Exit;
    dataLen := stat.DataLen;
    if dataLen > 0 then
    begin
      if pos + dataLen > len then
        Exit;
      if commit then
      begin
        GetMem(stat.Data, dataLen);
        Move(buf^[pos], stat.Data^, dataLen);
      end;
      Inc(pos, dataLen);
    end
    else if dataLen < 0 then
    begin
      j := -dataLen;
      if (j < 1) or (j >= i) then
        Exit;
    end;
    if commit then
      Board.Stats[i] := stat;
  end;
  if pos <> len then
    Exit;                                 { the length disagrees with the contents }
  if commit then
    for i := 1 to statCount do
      if Board.Stats[i].DataLen < 0 then
      begin
        j := -Board.Stats[i].DataLen;
        Board.Stats[i].Data := Board.Stats[j].Data;
        Board.Stats[i].DataLen := Board.Stats[j].DataLen;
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
    CharsetSelect(BoardCharsetName(Board.Name));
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
  for x := 0 to BoardWidth + 1 do
    for y := 0 to BoardHeight + 1 do
    begin
      if (x = 0) or (y = 0) or (x = BoardWidth + 1) or (y = BoardHeight + 1) then
        Board.Tiles[x, y].Element := EEdge
      else
        Board.Tiles[x, y].Element := EEmpty;
      Board.Tiles[x, y].Color := 0;
    end;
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
  CustomCharset := False;
end;

end.
