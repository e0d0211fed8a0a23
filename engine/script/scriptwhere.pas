{ Where a script acts and what it looks for: directions (read from the
  program and turned into offsets from a cell), object kinds (an element
  with an optional colour) and the conditions of IF. }
unit ScriptWhere;

{$mode fpc}

interface

uses Records;

type
  TKind = record
    Element: Byte;
    Color: Byte;
    HasColor: Boolean;      { a foreground was given }
    HasBack: Boolean;       { a background was given: the whole byte counts }
    Black: Boolean;         { black was asked for explicitly }
  end;

  { A condition word the core does not know; true when it was one (holds
    then tells the outcome).  The script extensions install theirs. }
  TConditionHook = function(const w: String; var holds: Boolean): Boolean;

var
  OnConditionWord: TConditionHook;

{ Reads a direction as seen from (ox, oy); false for an unknown word (the
  caller reports it). }
function DirRead(ox, oy: SmallInt; var dx, dy: SmallInt): Boolean;
{ A direction from the running object; reports "Bad direction" itself. }
function DirReadHere(var dx, dy: SmallInt): Boolean;
function KindRead(var k: TKind): Boolean;
function KindMatches(const t: TTile; const k: TKind): Boolean;
{ The tile a kind puts down. }
function KindTile(const k: TKind): TTile;
{ Reads and tests a condition; false when it could not be read (the error
  was reported). }
function ConditionRead(var holds: Boolean): Boolean;
{ Reads a value and leaves the position where it was when there is none. }
function OptionalValue: SmallInt;
{ The tile at (x, y), or with `under` the tile below a stat standing there. }
function TileSeen(x, y: SmallInt; under: Boolean): TTile;

implementation

uses Elements, Movement, IniFile, CfgSyntax, StringUtil, ScriptRead, ScriptVars;

const
  Reach = 127;              { offsets beyond this lie off any board }

function Clamp(v: LongInt): SmallInt;
begin
  if v > Reach then
    Clamp := Reach
  else if v < -Reach then
    Clamp := -Reach
  else
    Clamp := v;
end;

function OptionalValue: SmallInt;
var
  pos: SmallInt;
begin
  pos := Me^.DataPos;
  ReadValue;
  if Run.Value = NoValue then
    Me^.DataPos := pos;
  OptionalValue := Run.Value;
end;

function TileSeen(x, y: SmallInt; under: Boolean): TTile;
var
  i: SmallInt;
begin
  TileSeen := Board.Tiles[x, y];
  if under then
  begin
    i := StatAt(x, y);
    if i >= 0 then
      TileSeen := Board.Stats[i].Under;
  end;
end;

function FirstMatch(const k: TKind; var fx, fy: SmallInt): Boolean;
var
  x, y: SmallInt;
begin
  FirstMatch := True;
  for y := 1 to BoardHeight do
    for x := 1 to BoardWidth do
      if KindMatches(Board.Tiles[x, y], k) then
      begin
        fx := x;
        fy := y;
        Exit;
      end;
  FirstMatch := False;
end;

function DirRead(ox, oy: SmallInt; var dx, dy: SmallInt): Boolean;
var
  w: TScriptWord;
  a, b, x, y: SmallInt;
  k: TKind;
  ok: Boolean;
begin
  Run.Under := False;
  dx := 0;
  dy := 0;
  ok := True;
  ReadWord;
  if not NestEnter then
  begin
    DirRead := False;
    Exit;
  end;
  w := Run.Word;
  if (w = 'N') or (w = 'NORTH') then
    dy := -1
  else if (w = 'S') or (w = 'SOUTH') then
    dy := 1
  else if (w = 'E') or (w = 'EAST') then
    dx := 1
  else if (w = 'W') or (w = 'WEST') then
    dx := -1
  else if (w = 'I') or (w = 'IDLE') then
  else if w = 'SEEK' then
    DirSeekPlayer(ox, oy, dx, dy)
  else if w = 'FLOW' then
  begin
    dx := Clamp(Me^.StepX);
    dy := Clamp(Me^.StepY);
  end
  else if w = 'RND' then
    DirRandom(dx, dy)
  else if w = 'RNDNS' then
    dy := Random(2) * 2 - 1
  else if w = 'RNDNE' then
  begin
    dx := Random(2);
    if dx = 0 then
      dy := -1;
  end
  else if (w = 'CW') or (w = 'CCW') or (w = 'OPP') or (w = 'RNDP') then
  begin
    ok := DirRead(ox, oy, a, b);
    if ok then
      if (w = 'CW') or ((w = 'RNDP') and (Random(2) = 0)) then
      begin
        dx := -b;
        dy := a;
      end
      else if w = 'OPP' then
      begin
        dx := -a;
        dy := -b;
      end
      else
      begin
        dx := b;
        dy := -a;
      end;
  end
  else if (w = 'PLAYER') or (w = 'MSGTXT') then
  begin
    dx := Board.Stats[0].X - ox;
    dy := Board.Stats[0].Y - oy;
  end
  else if (w = 'BY') or (w = 'AT') or (w = 'TOWARD') then
  begin
    ReadValue;
    x := Run.Value;
    ReadValue;
    y := Run.Value;
    Run.Word := w;
    if (x = NoValue) or (y = NoValue) then
      ok := False
    else if w = 'BY' then
    begin
      dx := Clamp(x);
      dy := Clamp(y);
    end
    else if w = 'AT' then
    begin
      dx := Clamp(LongInt(x) - ox);
      dy := Clamp(LongInt(y) - oy);
    end
    else
      DirToward(ox, oy, Clamp(x), Clamp(y), dx, dy);
  end
  else if w = 'FIND' then
  begin
    ok := DirRead(ox, oy, a, b);
    if ok then
      DirPathTo(ox, oy, ox + a, oy + b, dx, dy);
  end
  else if w = 'PFIND' then
  begin
    ok := KindRead(k);
    if ok and FirstMatch(k, x, y) then
    begin
      dx := x - ox;
      dy := y - oy;
    end;
    Run.Word := w;
  end
  else if w = 'TO' then
  begin
    ok := DirRead(ox, oy, a, b) and DirRead(ox, oy, x, y);
    if ok then
    begin
      dx := Clamp(a + x);
      dy := Clamp(b + y);
    end;
  end
  else if w = 'UNDER' then
  begin
    ok := DirRead(ox, oy, dx, dy);
    Run.Under := True;
  end
  else
    ok := False;
  if not ok then
  begin
    dx := 0;
    dy := 0;
  end;
  NestLeave;
  DirRead := ok;
end;

function DirReadHere(var dx, dy: SmallInt): Boolean;
var
  s: PStat;
begin
  s := Me;
  DirReadHere := DirRead(s^.X, s^.Y, dx, dy);
  if not DirReadHere then
    ScriptError('Bad direction ' + Run.Word);
end;

{ A colour word of a kind, or NoColor (AMMO is an element, never a colour). }
function KindColor(const w: String): SmallInt;
begin
  if (w = 'AMMO') or (w = '') then
    KindColor := NoColor
  else
    KindColor := ColorFromText(w, RefIndex);
end;

function KindRead(var k: TKind): Boolean;
var
  c, i, v: SmallInt;
  w: String;
begin
  KindRead := False;
  FillChar(k, SizeOf(k), 0);
  ReadWord;
  c := KindColor(Run.Word);
  if c <> NoColor then
  begin
    k.HasColor := True;
    k.Color := c;
    k.Black := c = 0;
    k.HasBack := c >= 16;
    if c < 16 then
    begin
      c := KindColor(PeekWord);
      if c <> NoColor then
      begin
        ReadWord;
        k.HasBack := True;
        k.Black := k.Black or (c and 15 = 0);
        k.Color := k.Color + 16 * (c and 15);
      end;
    end;
    ReadWord;
  end;
  w := Run.Word;
  if w = 'TEXT' then
  begin
    ReadValue;
    v := Run.Value;
    Run.Word := w;
    if v = NoValue then
      Exit;
    k.Element := 128 + ((v mod 128) + 128) mod 128;
    KindRead := True;
    Exit;
  end;
  if w = '' then
    Exit;
  for i := 0 to ElementCount - 1 do
    if UpperStr(ElementOf(i)^.Name) = w then
    begin
      k.Element := i;
      KindRead := True;
    end;
end;

function KindMatches(const t: TTile; const k: TKind): Boolean;
begin
  if (k.Element <> EDarkness) and (t.Element <> k.Element) then
    KindMatches := False
  else if k.HasBack then
    KindMatches := t.Color = k.Color
  else if k.HasColor then
    KindMatches := (t.Color and 15) = (k.Color and 15)
  else
    KindMatches := True;
end;

function KindTile(const k: TKind): TTile;
begin
  KindTile.Element := k.Element;
  KindTile.Color := k.Color;
end;

function ReportBadKind: Boolean;
begin
  ScriptError('Bad object kind');
  ReportBadKind := False;
end;

{ COLOR d fg [bg] and DETECT d kind look at a target cell. }
function TargetTest(color: Boolean; var holds: Boolean): Boolean;
var
  dx, dy, fg, bg, x, y: SmallInt;
  under: Boolean;
  k: TKind;
  t: TTile;
begin
  TargetTest := False;
  if not DirReadHere(dx, dy) then
    Exit;
  under := Run.Under;
  x := Me^.X + dx;
  y := Me^.Y + dy;
  if color then
  begin
    ReadValue;
    fg := Run.Value;
    bg := OptionalValue;
    if (bg < 1) or (bg > 15) then
      bg := 0;
    if (fg < 0) or (fg + 16 * bg > 255) then
    begin
      ScriptError('Unknown color');
      Exit;
    end;
    holds := InPlayfield(x, y) and (TileSeen(x, y, under).Color = fg + 16 * bg);
  end
  else
  begin
    if not KindRead(k) then
    begin
      TargetTest := ReportBadKind;
      Exit;
    end;
    holds := False;
    if InPlayfield(x, y) then
    begin
      t := TileSeen(x, y, under);
      holds := KindMatches(t, k);
    end;
  end;
  TargetTest := True;
end;

function ConditionRead(var holds: Boolean): Boolean;
var
  w: TScriptWord;
  dx, dy, x, y, r: SmallInt;
  k: TKind;
  s: PStat;
  p: PStat;
begin
  ConditionRead := True;
  holds := False;
  ReadWord;
  w := Run.Word;
  s := Me;
  p := @Board.Stats[0];
  if w = 'NOT' then
  begin
    if NestEnter then
    begin
      ConditionRead := ConditionRead(holds);
      holds := not holds;
      NestLeave;
    end
    else
    begin
      ScriptError('Bad condition');
      ConditionRead := False;
    end;
  end
  else if (w = 'ALIGNED') or (w = 'ALLIGNED') then
    holds := (s^.X = p^.X) or (s^.Y = p^.Y)
  else if w = 'CONTACT' then
    holds := Sqr(LongInt(s^.X) - p^.X) + Sqr(LongInt(s^.Y) - p^.Y) = 1
  else if w = 'BLOCKED' then
  begin
    ConditionRead := DirReadHere(dx, dy);
    x := Me^.X + dx;
    y := Me^.Y + dy;
    holds := not InPlayfield(x, y) or not CellWalkable(x, y);
  end
  else if w = 'ANY' then
  begin
    if KindRead(k) then
      holds := FirstMatch(k, x, y)
    else
      ConditionRead := ReportBadKind;
  end
  else if not IniPresent then
    holds := FlagTest(w)
  else if (w = 'COLOR') or (w = 'DETECT') then
    ConditionRead := TargetTest(w = 'COLOR', holds)
  else if w = 'RND' then
    holds := Random(2) = 0
  else if w = 'AT' then
  begin
    ReadValue;
    x := Run.Value;
    ReadValue;
    y := Run.Value;
    if (x = NoValue) or (y = NoValue) then
    begin
      ScriptError('Bad condition');
      ConditionRead := False;
    end
    else
      holds := (Me^.X = x) and (Me^.Y = y);
  end
  else if w = 'WITHIN' then
  begin
    ReadValue;
    r := Run.Value;
    if r = NoValue then
    begin
      ScriptError('Bad condition');
      ConditionRead := False;
    end
    else
      { dx^2 + dy^2 * 7/4 <= r^2, kept exact in whole numbers }
      holds := 4 * Sqr(LongInt(p^.X) - s^.X) + 7 * Sqr(LongInt(p^.Y) - s^.Y) <=
        4 * Sqr(LongInt(r));
  end
  else if not (Assigned(OnConditionWord) and OnConditionWord(w, holds)) then
    holds := FlagTest(w);
end;

end.
