{ The extended commands that give an object another program (LOAD, from
  an ".OBJ" file, replacing or appending), that shove a cell of the board
  (SHOVE) or copy one (DUPLICATE), and that record cells as a program of #PUT lines (OUT) written
  to an ".OBJ" file (XOUT). }
unit ScriptCellCmds;

{$mode fpc}

interface

procedure CellCommandsBind;

implementation

uses Records, Stats, Drawing, Movement, Items, WorldFile, StringUtil, ScriptRead,
  ScriptWhere, ScriptCmds, ScriptExtCmds;

var
  { How much of the script buffer OUT has filled. }
  OutLength: Word;

{ Records go into the script buffer, over any file's text kept there. }
procedure OutAppend(const text: String);
var
  i: SmallInt;
begin
  if ScriptBuffer = nil then
    Exit;
  ScriptFileForget;
  for i := 1 to Length(text) do
    if OutLength < ScriptBufferSize - 3 then
    begin
      ScriptBuffer^[OutLength] := Ord(text[i]);
      Inc(OutLength);
    end;
end;

function ColorText(c: Byte): String;
begin
  if c < 16 then
    ColorText := NumStr(c) + ' 0'    { black behind it, said outright }
  else
    ColorText := NumStr(c);
end;

{ OUT x y dx dy: the cell (x + dx, y + dy) as the lines that put it back,
  dx dy from the object that runs them. }
function CmdOut: TCmdResult;
var
  v: array[0..3] of SmallInt;
  k, x, y, i: SmallInt;
  t: TTile;
  at: String;
begin
  CmdOut := CmdLineDone;
  for k := 0 to 3 do
  begin
    ReadValue;
    v[k] := Run.Value;
    if v[k] = NoValue then
      Exit;
  end;
  x := v[0] + v[2];
  y := v[1] + v[3];
  if (x < 0) or (x > BoardWidth + 1) or (y < 0) or (y > BoardHeight + 1) then
    Exit;
  t := Board.Tiles[x, y];
  at := NumStr(v[2]) + ' ' + NumStr(v[3]);
  i := StatAt(x, y);
  if (t.Element = EObject) and (i >= 0) then
  begin
    OutAppend('#PUT BY ' + at + ' 0 OBJECT'#13);
    OutAppend('#PSET BY ' + at + ' P1 ' + NumStr(Board.Stats[i].P1) + #13);
    OutAppend('#COLOR BY ' + at + ' ' + NumStr(t.Color) + #13);
  end
  else if t.Element >= ElementCount then
    OutAppend('#PUT BY ' + at + ' ' + ColorText(t.Color) + ' TEXT ' + NumStr(t.Element) + #13)
  else
    OutAppend('#PUT BY ' + at + ' ' + ColorText(t.Color) + ' ' +
      SaveBlock^.Elements[t.Element].Name + #13);
end;

{ XOUT name: the recorded lines to name.OBJ; recording starts afresh. }
function CmdXout: TCmdResult;
var
  f: Text;
  name, line: String;
  i, blanks: SmallInt;
  ok: Boolean;
begin
  CmdXout := CmdJumped;
  name := RestOfLineTrimmed;
  if (name = '') or (ScriptBuffer = nil) then
    Exit;
  OutAppend(#13#13#13);
  Assign(f, Copy(name, 1, 50) + '.OBJ');
  {$I-}
  Rewrite(f);
  {$I+}
  ok := IOResult = 0;
  line := '';
  blanks := 0;
  i := 0;
  while ok and (i < OutLength) and (blanks < 2) do
  begin
    if ScriptBuffer^[i] = 13 then
    begin
      if line = '' then
        Inc(blanks)
      else
        blanks := 0;
      if blanks < 2 then
      begin
        {$I-}
        WriteLn(f, line);
        {$I+}
        ok := IOResult = 0;
      end;
      line := '';
    end
    else if Length(line) < 255 then
      line := line + Chr(ScriptBuffer^[i]);
    Inc(i);
  end;
  {$I-}
  Close(f);
  {$I+}
  if (IOResult <> 0) or not ok then
    ScriptError('Unable to write ' + name + '.OBJ');
  OutLength := 0;
end;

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
  name := Copy(RestOfLineTrimmed, 1, 50);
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

{ DUPLICATE d e: the cell in direction d copied to the cell in direction e
  as a duplicator copies, what stands at the target pushed away along the
  line from the source. }
function CmdDuplicate: TCmdResult;
var
  dx, dy, ex, ey: SmallInt;
begin
  CmdDuplicate := CmdLineDone;
  if not DirReadHere(dx, dy) or not DirReadHere(ex, ey) then
    Exit;
  if DuplicateCell(Me^.X + dx, Me^.Y + dy, Me^.X + ex, Me^.Y + ey, StepSign(ex - dx), StepSign(ey - dy)) then
    BoardDrawTile(Me^.X + ex, Me^.Y + ey);
end;

procedure CellCommandsBind;
begin
  CommandRegister('DUPLICATE', @CmdDuplicate, True);
  CommandRegister('LOAD', @CmdLoad, True);
  CommandRegister('SHOVE', @CmdShove, True);
  CommandRegister('OUT', @CmdOut, True);
  CommandRegister('XOUT', @CmdXout, True);
end;

end.
