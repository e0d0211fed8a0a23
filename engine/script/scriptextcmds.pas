{ The extended commands that edit stats, the board and the player's look,
  the palette, the board's edges, and ask for a board change or a game
  start: RUNWITH, STEP, PSET, PLAYER, PALETTE, EDGE, BOARD, STARTGAME,
  WRITE and COLOR.  Also board references (":name" matched against the
  boards' names). }
unit ScriptExtCmds;

{$mode fpc}

interface

{ A board reference: the first board whose name begins with ":" + word and
  then a character that is no letter or digit; otherwise a value is read
  in its place.  NoValue when there is neither. }
function BoardRef: SmallInt;
{ Runs a board change that BOARD asked for, once the run has ended. }
procedure BoardChangeCommit;
{ The rest of the line without the blanks around it (a file name). }
function RestOfLineTrimmed: String;
procedure ExtCommandsBind;

implementation

uses Records, Elements, Stats, Drawing, Settings, TextVideo, Hooks,
  GameState, Boards, Transitions, IniFile, ScriptRead, ScriptWhere, ScriptVars,
  ScriptVarTable, ScriptValues, ScriptCmds;

function RestOfLineTrimmed: String;
var
  s: String;
begin
  s := ReadRestOfLine;
  while (s <> '') and (s[1] = ' ') do
    Delete(s, 1, 1);
  while (s <> '') and (s[Length(s)] = ' ') do
    Delete(s, Length(s), 1);
  RestOfLineTrimmed := s;
end;

var
  PendingBoard: SmallInt = -1;
  PendingX, PendingY: SmallInt;

function BoardNameMatches(const name, w: String): Boolean;
var
  i: SmallInt;
  c: Char;
begin
  BoardNameMatches := False;
  if (Length(name) < Length(w) + 1) or (name[1] <> ':') then
    Exit;
  for i := 1 to Length(w) do
    if UpCase(name[i + 1]) <> UpCase(w[i]) then
      Exit;
  if Length(name) > Length(w) + 1 then
  begin
    c := UpCase(name[Length(w) + 2]);
    if c in ['A'..'Z', '0'..'9'] then
      Exit;
  end;
  BoardNameMatches := True;
end;

var
  { The word BoardRef read, for its error messages. }
  BoardWord: TScriptWord;

function BoardRef: SmallInt;
var
  pos, i: SmallInt;
  w: TScriptWord;
begin
  pos := Me^.DataPos;
  ReadWord;
  w := Run.Word;
  if (w <> '') and (w[1] = ':') then
    Delete(w, 1, 1);              { the label's own colon may be written }
  BoardWord := w;
  if w <> '' then
    for i := 0 to World.BoardCount do
      if BoardNameMatches(World.BoardNames^[i], w) then
      begin
        BoardRef := i;
        Exit;
      end;
  Me^.DataPos := pos;
  ReadValue;
  BoardRef := Run.Value;
end;

{ The stat at the cell in the direction read next, or -1 (an error was
  reported when the direction was bad). }
function TargetStat(var x, y: SmallInt): SmallInt;
var
  dx, dy: SmallInt;
begin
  TargetStat := -1;
  if not DirReadHere(dx, dy) then
    Exit;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  TargetStat := StatAt(x, y);
end;

function CmdRunWith: TCmdResult;
var
  missing: Boolean;
begin
  CmdRunWith := CmdLineDone;
  FunctionRunWith(missing);
  if missing then
    ScriptError('Could not read ' + Run.Word + ' value');
end;

function CmdStep: TCmdResult;
var
  i, x, y, dx, dy: SmallInt;
begin
  CmdStep := CmdLineDone;
  i := TargetStat(x, y);
  if Run.Ended then
    Exit;
  if not DirRead(x, y, dx, dy) then
  begin
    ScriptError('Bad direction ' + Run.Word);
    Exit;
  end;
  if i >= 0 then
  begin
    Board.Stats[i].StepX := dx;
    Board.Stats[i].StepY := dy;
  end;
end;

function CmdPset: TCmdResult;
var
  i, x, y, dx, dy, v, kept: SmallInt;
  p: TScriptWord;
  ref: TVarRef;
  s: PStat;
begin
  CmdPset := CmdLineDone;
  i := TargetStat(x, y);
  if Run.Ended or (i < 0) then
    Exit;
  s := @Board.Stats[i];
  ReadWord;
  p := Run.Word;
  if (p = 'STEP') or (p = 'ORIGIN') then
  begin
    if DirRead(x, y, dx, dy) then
    begin
      s^.StepX := dx;
      s^.StepY := dy;
    end
    else
      ScriptError('Bad direction ' + Run.Word);
    Exit;
  end;
  if p = 'DESTINATION' then
  begin
    v := BoardRef;
    if v <> NoValue then
      s^.P3 := Byte(v);
    Exit;
  end;
  ReadValue;
  v := Run.Value;
  if v = NoValue then
    Exit;
  if (p = 'P1') or (p = 'CHAR') or (p = 'INTEL') or (p = 'INTELLIGENCE') then
    s^.P1 := Byte(v)
  else if (p = 'P2') or (p = 'RATE') or (p = 'SPEED') then
    s^.P2 := Byte(v)
  else if (p = 'P3') or (p = 'DURATION') then
    s^.P3 := Byte(v)
  else if p = 'CYCLE' then
    s^.Cycle := v
  else
  begin
    kept := VarStat;
    VarStat := i;
    if VariableLookup(p, ref) then
      VariableWrite(ref, v);
    VarStat := kept;
  end;
  BoardDrawTile(x, y);
end;

function CmdPlayer: TCmdResult;
var
  fg, bg, ch: SmallInt;
begin
  CmdPlayer := CmdLineDone;
  ReadValue;
  fg := Run.Value;
  ReadValue;
  bg := Run.Value;
  ReadValue;
  ch := Run.Value;
  if (fg >= 0) and (fg <= 15) and (bg >= 0) and (bg <= 15) then
    World.Info.PlayerColor := fg + 16 * bg;
  if (ch >= 0) and (ch <= 255) then
    World.Info.PlayerChar := ch;
  BoardDrawTile(Board.Stats[0].X, Board.Stats[0].Y);
end;

function CmdPalette: TCmdResult;
var
  v: array[0..3] of SmallInt;
  k, base: SmallInt;
begin
  CmdPalette := CmdLineDone;
  for k := 0 to 3 do
  begin
    ReadValue;
    v[k] := Run.Value;
  end;
  if (v[0] < 0) or (v[0] > 15) then
  begin
    ScriptError('Bad PALETTE Command');
    Exit;
  end;
  base := v[0] * 3;
  if (v[1] = -1) and (v[2] = -1) and (v[3] = -1) then
    for k := 0 to 2 do
      SaveBlock^.CurrentPalette[base + k] := SaveBlock^.ConfigValues[CfgPaletteBase + base + k]
  else
  begin
    for k := 1 to 3 do
      if (v[k] < 0) or (v[k] > 63) then
      begin
        ScriptError('Bad PALETTE Command');
        Exit;
      end;
    for k := 0 to 2 do
      SaveBlock^.CurrentPalette[base + k] := v[k + 1];
  end;
  VideoSetColor(v[0], SaveBlock^.CurrentPalette[base], SaveBlock^.CurrentPalette[base + 1],
    SaveBlock^.CurrentPalette[base + 2]);
end;

function CmdEdge: TCmdResult;
var
  dx, dy, b, side: SmallInt;
begin
  CmdEdge := CmdLineDone;
  if not DirRead(Me^.X, Me^.Y, dx, dy) or (Abs(dx) + Abs(dy) <> 1) then
  begin
    ScriptError('Bad board direction');
    Exit;
  end;
  b := BoardRef;
  if (b < 0) or (b > World.BoardCount) then
  begin
    ScriptError('No board label :' + BoardWord);
    Exit;
  end;
  if dy < 0 then side := 0
  else if dy > 0 then side := 1
  else if dx < 0 then side := 2
  else side := 3;
  Board.Info.Neighbors[side] := b;
end;

function CmdBoard: TCmdResult;
var
  b: SmallInt;
begin
  CmdBoard := CmdLineDone;
  b := BoardRef;
  if (b < 0) or (b > World.BoardCount) then
  begin
    ScriptError('No board label :' + BoardWord);
    Exit;
  end;
  PendingX := OptionalValue;
  PendingY := OptionalValue;
  PendingBoard := b;
  Run.StopTick := True;
end;

procedure BoardChangeCommit;
var
  b, x, y: SmallInt;
begin
  if PendingBoard < 0 then
    Exit;
  b := PendingBoard;
  PendingBoard := -1;
  BoardChange(b);
  BoardDrawAll;
  BoardEnter;
  x := PendingX;
  y := PendingY;
  if (x > 0) and (y > 0) and (x <= BoardWidth) and (y <= BoardHeight) and
     ((Board.Stats[0].X <> x) or (Board.Stats[0].Y <> y)) then
    StatMove(0, x, y);
  if IniPresent then
    CallScriptSend(0, 'ALL:ENTER', False);
end;

function CmdStartGame: TCmdResult;
var
  b: SmallInt;
begin
  CmdStartGame := CmdLineDone;
  if not OnTitleScreen then
    Exit;
  StartGameRequested := True;
  b := BoardRef;
  if (b < 0) or (b > World.BoardCount) then
    b := -1;
  StartGameBoard := b;
end;

function CmdWrite: TCmdResult;
var
  dx, dy, x, y, c, i, s: SmallInt;
  text: String;
  t: TTile;
begin
  CmdWrite := CmdJumped;
  if not DirReadHere(dx, dy) then
    Exit;
  ReadValue;
  c := Run.Value;
  if (c < 0) or (c > 255) then
  begin
    ScriptError('Invalid WRITE color.');
    Exit;
  end;
  text := ReadRestOfLine;
  if (text <> '') and (text[1] = ' ') then
    Delete(text, 1, 1);
  x := Me^.X + dx;
  y := Me^.Y + dy;
  t.Element := 128 + (c mod 128);
  for i := 1 to Length(text) do
  begin
    if (x >= 1) and (x <= BoardWidth) and (y >= 1) and (y <= BoardHeight) and
       ((x <> Board.Stats[0].X) or (y <> Board.Stats[0].Y)) then
    begin
      t.Color := Ord(text[i]);
      s := StatAt(x, y);
      if Run.Under and (s >= 0) then
        Board.Stats[s].Under := t
      else
        TilePut(x, y, t);
    end;
    Inc(x);
  end;
end;

function CmdColor: TCmdResult;
var
  dx, dy, x, y, fg, bg, s: SmallInt;
  under: Boolean;
begin
  CmdColor := CmdLineDone;
  if not DirReadHere(dx, dy) then
    Exit;
  under := Run.Under;
  ReadValue;
  fg := Run.Value;
  ReadValue;
  bg := Run.Value;
  if (bg < 1) or (bg > 15) then
    bg := 0;
  if (fg < 0) or (fg + 16 * bg > 255) then
  begin
    ScriptError('Unknown color.');
    Exit;
  end;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  if (x < 1) or (x > BoardWidth) or (y < 1) or (y > BoardHeight) then
    Exit;
  s := StatAt(x, y);
  if under and (s >= 0) then
    Board.Stats[s].Under.Color := fg + 16 * bg
  else
    Board.Tiles[x, y].Color := fg + 16 * bg;
  BoardDrawTile(x, y);
end;

procedure ExtCommandsBind;
begin
  CommandRegister('RUNWITH', @CmdRunWith, True);
  CommandRegister('STEP', @CmdStep, True);
  CommandRegister('PSET', @CmdPset, True);
  CommandRegister('PLAYER', @CmdPlayer, True);
  CommandRegister('PALETTE', @CmdPalette, True);
  CommandRegister('EDGE', @CmdEdge, True);
  CommandRegister('BOARD', @CmdBoard, True);
  CommandRegister('STARTGAME', @CmdStartGame, True);
  CommandRegister('WRITE', @CmdWrite, True);
  CommandRegister('COLOR', @CmdColor, True);
end;

end.
