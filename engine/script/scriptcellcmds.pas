{ The extended commands that give an object another program (LOAD, from
  an ".OBJ" file, replacing or appending) and that shove a cell of the
  board (SHOVE). }
unit ScriptCellCmds;

{$mode fpc}

interface

procedure CellCommandsBind;

implementation

uses Records, Stats, Drawing, Movement, WorldFile, ScriptRead, ScriptWhere,
  ScriptCmds;

{ LOAD d [APPEND] name: the object in direction d takes name.OBJ as its
  program (from its start), or has it appended to its own. }
function CmdLoad: TCmdResult;
var
  dx, dy, i, keptPos: SmallInt;
  append, ok: Boolean;
  name: String;
begin
  CmdLoad := CmdJumped;
  if not DirReadHere(dx, dy) then
    Exit;
  i := StatAt(Me^.X + dx, Me^.Y + dy);
  keptPos := Me^.DataPos;
  ReadWord;
  append := Run.Word = 'APPEND';
  if not append then
    Me^.DataPos := keptPos;
  name := ReadRestOfLine;
  while (name <> '') and (name[1] = ' ') do
    Delete(name, 1, 1);
  while (name <> '') and (name[Length(name)] = ' ') do
    Delete(name, Length(name), 1);
  name := Copy(name, 1, 50);
  if (i < 1) or (Board.Tiles[Board.Stats[i].X, Board.Stats[i].Y].Element <> EObject) then
    Exit;
  if append then
    ok := ScriptFileAppend(i, name)
  else
    ok := ScriptFileLoad(i, name);
  if ok and not append then
    Board.Stats[i].DataPos := 0;
  if not ok then
    ScriptError('Unable to load ' + name + '.OBJ');
end;

{ SHOVE d e: the cell in direction d goes one step in direction e (seen
  from that cell): pushed when it can be, else what stands in its way is
  pushed, and a way still blocked by a bare tile is forced. }
function CmdShove: TCmdResult;
var
  dx, dy, ex, ey, x, y, tx, ty, s: SmallInt;
  t: TTile;
begin
  CmdShove := CmdLineDone;
  if not DirReadHere(dx, dy) then
    Exit;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  if not DirRead(x, y, ex, ey) then
  begin
    ScriptError('Bad direction ' + Run.Word);
    Exit;
  end;
  tx := x + ex;
  ty := y + ey;
  if ((ex = 0) and (ey = 0)) or (x < 1) or (x > BoardWidth) or (y < 1) or (y > BoardHeight) or
     (tx < 1) or (tx > BoardWidth) or (ty < 1) or (ty > BoardHeight) or
     (Board.Tiles[x, y].Element = EEmpty) then
    Exit;
  t := Board.Tiles[x, y];
  TilePush(x, y, ex, ey);
  if (Board.Tiles[x, y].Element = t.Element) and (Board.Tiles[x, y].Color = t.Color) then
  begin
    { it did not move: make way, or force it }
    TilePush(tx, ty, ex, ey);
    if StatAt(tx, ty) < 0 then
    begin
      s := StatAt(x, y);
      if s >= 0 then
        StatMove(s, tx, ty)
      else
      begin
        Board.Tiles[tx, ty] := Board.Tiles[x, y];
        Board.Tiles[x, y].Element := EEmpty;
      end;
    end;
  end;
  BoardDrawTile(x, y);
  BoardDrawTile(tx, ty);
end;

procedure CellCommandsBind;
begin
  CommandRegister('LOAD', @CmdLoad, True);
  CommandRegister('SHOVE', @CmdShove, True);
end;

end.
