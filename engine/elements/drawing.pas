{ Drawing the board through the element table: the draw behaviours that
  animate or vary an element's character, darkness and torch light, and the
  message line that board drawing leaves alone. }
unit Drawing;

{$mode fpc}

interface

var
  { The key-shapes option: keys and doors use the fourteen extra glyphs. }
  DistinctKeys: Boolean;

{ Where the message line stands: the screen column of its first cell and
  its board row, moved by the player's step fields (any values: what lies
  off the screen is simply not drawn). }
function MessageColumn: SmallInt;
function MessageRow: SmallInt;
{ Draws board cell (x, y), 1..60 x 1..25, at screen cell (x - 1, y - 1). }
procedure BoardDrawTile(x, y: SmallInt);
{ As BoardDrawTile, also over the cells of a message being shown. }
procedure BoardDrawTileUnder(x, y: SmallInt);
procedure BoardDrawAll;
{ Redraws what the torch light changed when the player moved from (oldX,
  oldY): the cells it can reach around both places. }
procedure BoardDrawTorchMoved(oldX, oldY: SmallInt);
procedure BoardDrawRow(y: SmallInt);
function CellLit(x, y: SmallInt): Boolean;
procedure DrawingBind;

implementation

uses Records, Elements, Settings, TextVideo;

const
  Spinner: array[0..3] of Byte = (179, 47, 196, 92);
  CounterSpinner: array[0..3] of Byte = (92, 196, 47, 179);
  LineChars: array[0..15] of Byte = (249, 208, 210, 186, 181, 188, 187, 185,
    198, 200, 201, 204, 205, 202, 203, 206);
  TransporterNS = '^~^-v_v-';
  TransporterEW: array[1..8] of Byte = (40, 60, 40, 179, 41, 62, 41, 179);

{ Leaves of the draw behaviours: no stack check. }
{$push}{$S-}
function TickWord: Word;
begin
  TickWord := Word(CurrentTick);
end;

function SafeDivisor(cycle: SmallInt): Word;
begin
  if cycle <= 0 then
    SafeDivisor := 1
  else
    SafeDivisor := cycle;
end;
{$pop}

function Wrap8(i: LongInt): SmallInt;
begin
  Wrap8 := ((i - 1) mod 8 + 8) mod 8 + 1;
end;

function DrawPlayer(x, y: SmallInt): Byte;
var
  e: PElementDef;
  ch: Byte;
begin
  e := ElementOf(EPlayer);
  if (World.Info.PlayerChar = 0) and (World.Info.PlayerColor = 0) then
  begin
    World.Info.PlayerChar := e^.Character;
    World.Info.PlayerColor := e^.Color;
  end;
  ch := World.Info.PlayerChar;
  if (Board.Stats[0].X = x) and (Board.Stats[0].Y = y) then
  begin
    if World.Info.EnergizerTicks > 0 then
    begin
      Board.Tiles[x, y].Color := (World.Info.PlayerColor and $0F) +
        16 * ((TickWord mod 7) + 1);
      if Odd(TickWord) then
        ch := Byte(ConfigValue(CfgAltChar));
    end
    else
      Board.Tiles[x, y].Color := World.Info.PlayerColor;
  end;
  DrawPlayer := ch;
end;

function DrawKey(x, y: SmallInt): Byte;
var
  k: Byte;
begin
  k := Board.Tiles[x, y].Color and 7;
  if DistinctKeys then
    DrawKey := 139 + k
  else
    DrawKey := Byte(ElementOf(EKey)^.Character + k * ElementOf(EKey)^.P2);
end;

function DrawDoor(x, y: SmallInt): Byte;
var
  k: Byte;
begin
  k := (Board.Tiles[x, y].Color shr 4) and 7;
  if DistinctKeys then
    DrawDoor := 132 + k
  else
    DrawDoor := Byte(ElementOf(EDoor)^.Character + k * ElementOf(EDoor)^.P2);
end;

function DrawBomb(x, y: SmallInt): Byte;
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if (i >= 0) and (Board.Stats[i].P1 > 1) then
    DrawBomb := Byte(48 + Board.Stats[i].P1)
  else
    DrawBomb := ElementOf(EBomb)^.Character;
end;

function DrawDuplicator(x, y: SmallInt): Byte;
var
  i: SmallInt;
  p: Byte;
begin
  i := StatAt(x, y);
  p := 0;
  if i >= 0 then
    p := Board.Stats[i].P1;
  case p of
    2: DrawDuplicator := 249;
    3: DrawDuplicator := 248;
    4: DrawDuplicator := 111;
    5: DrawDuplicator := 79;
  else
    DrawDuplicator := 250;
  end;
end;

function DrawStar(x, y: SmallInt): Byte;
var
  c: Byte;
begin
  c := Board.Tiles[x, y].Color + 1;
  if c > 15 then
    c := 9;
  Board.Tiles[x, y].Color := c;
  DrawStar := Spinner[TickWord mod 4];
end;

function DrawClockwise(x, y: SmallInt): Byte;
begin
  DrawClockwise := Spinner[(TickWord div SafeDivisor(ElementOf(EClockwise)^.Cycle)) and 3];
end;

function DrawCounter(x, y: SmallInt): Byte;
begin
  DrawCounter := CounterSpinner[(TickWord div SafeDivisor(ElementOf(ECounter)^.Cycle)) and 3];
end;

function DrawTransporter(x, y: SmallInt): Byte;
var
  i: SmallInt;
  p: Word;
  s: PStat;
begin
  i := StatAt(x, y);
  if i < 0 then
  begin
    DrawTransporter := Ord(TransporterNS[1]);
    Exit;
  end;
  s := @Board.Stats[i];
  p := (TickWord div SafeDivisor(s^.Cycle)) mod 4;
  if s^.StepX = 0 then
    DrawTransporter := Ord(TransporterNS[Wrap8(LongInt(s^.StepY) * 2 + 3 + p)])
  else
    DrawTransporter := TransporterEW[Wrap8(LongInt(s^.StepX) * 2 + 3 + p)];
end;

function IsLineOrEdge(x, y: SmallInt): Boolean;
begin
  IsLineOrEdge := Board.Tiles[x, y].Element in [ELine, EEdge];
end;

function DrawLine(x, y: SmallInt): Byte;
var
  mask: Byte;
begin
  mask := 0;
  if IsLineOrEdge(x, y - 1) then mask := mask or 1;
  if IsLineOrEdge(x, y + 1) then mask := mask or 2;
  if IsLineOrEdge(x - 1, y) then mask := mask or 4;
  if IsLineOrEdge(x + 1, y) then mask := mask or 8;
  DrawLine := LineChars[mask];
end;

function DrawSpinningGun(x, y: SmallInt): Byte;
begin
  case TickWord mod 8 of
    0, 1: DrawSpinningGun := 24;
    2, 3: DrawSpinningGun := 26;
    4, 5: DrawSpinningGun := 25;
  else
    DrawSpinningGun := 27;
  end;
end;

function DrawPusher(x, y: SmallInt): Byte;
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  DrawPusher := 31;
  if i < 0 then
    Exit;
  if Board.Stats[i].StepX = 1 then
    DrawPusher := 16
  else if Board.Stats[i].StepX = -1 then
    DrawPusher := 17
  else if Board.Stats[i].StepY = -1 then
    DrawPusher := 30;
end;

function DrawObject(x, y: SmallInt): Byte;
var
  i: SmallInt;
begin
  i := StatAt(x, y);
  if i >= 0 then
    DrawObject := Board.Stats[i].P1
  else
    DrawObject := ElementOf(EObject)^.Character;
end;

procedure DrawingBind;
begin
  ElementBindDraw(EPlayer, @DrawPlayer);
  ElementBindDraw(EKey, @DrawKey);
  ElementBindDraw(EDoor, @DrawDoor);
  ElementBindDraw(EBomb, @DrawBomb);
  ElementBindDraw(EDuplicator, @DrawDuplicator);
  ElementBindDraw(EStar, @DrawStar);
  ElementBindDraw(EClockwise, @DrawClockwise);
  ElementBindDraw(ECounter, @DrawCounter);
  ElementBindDraw(ETransporter, @DrawTransporter);
  ElementBindDraw(ELine, @DrawLine);
  ElementBindDraw(ESpinningGun, @DrawSpinningGun);
  ElementBindDraw(EPusher, @DrawPusher);
  ElementBindDraw(EObject, @DrawObject);
end;

function CellLit(x, y: SmallInt): Boolean;
var
  dx, dy: LongInt;
begin
  if World.Info.TorchTicks <= 0 then
  begin
    CellLit := False;
    Exit;
  end;
  dx := x - Board.Stats[0].X;
  dy := y - Board.Stats[0].Y;
  CellLit := LongInt(ConfigValue(CfgTorchRatioX)) * dx * dx +
    LongInt(ConfigValue(CfgTorchRatioY)) * dy * dy < ConfigValue(CfgTorchSize);
end;

{ A position far off the screen stays off it, in 16 bits. }
function OffScreenClamp(v: LongInt): SmallInt;
begin
  if v < -1000 then
    v := -1000
  else if v > 1000 then
    v := 1000;
  OffScreenClamp := v;
end;

function MessageColumn: SmallInt;
begin
  MessageColumn := OffScreenClamp((LongInt(Board.Stats[0].StepX) - Length(Board.Info.Message) + 60) div 2);
end;

function MessageRow: SmallInt;
begin
  MessageRow := OffScreenClamp(25 + LongInt(Board.Stats[0].StepY));
end;

{ True when (x, y) lies under the message currently shown.  A leaf asked
  for every drawn cell: no stack check. }
{$push}{$S-}
function UnderMessage(x, y: SmallInt): Boolean;
var
  p: PStat;
  column: SmallInt;
begin
  p := @Board.Stats[0];
  UnderMessage := False;
  if (p^.P3 = 0) or (Board.Info.Message = '') then
    Exit;
  if p^.StepY <> y - 25 then               { the row; no sum that can overflow }
    Exit;
  column := MessageColumn;
  UnderMessage := (x - 1 >= column) and (x - 1 <= column + Length(Board.Info.Message) + 1);
end;
{$pop}

{ Range checks off: the cell is checked against the playfield first. }
{$push}{$R-}
procedure BoardDrawTileUnder(x, y: SmallInt);
var
  t: TTile;
  e: PElementDef;
  ch: Byte;
begin
  if (x < 1) or (x > BoardWidth) or (y < 1) or (y > BoardHeight) then
    Exit;
  t := Board.Tiles[x, y];
  e := ElementOf(t.Element);
  if (Board.Info.IsDark <> 0) and not e^.SeeDark and not CellLit(x, y) then
    VideoWriteCell(x - 1, y - 1, ElementOf(EDarkness)^.Color, ElementOf(EDarkness)^.Character)
  else if t.Element = EEmpty then
    VideoWriteCell(x - 1, y - 1, $0F, Ord(' '))
  else if t.Element >= ECustomText then
    VideoWriteCell(x - 1, y - 1, ElementColorOf(t.Element), t.Color)
  else if e^.HasDraw then
  begin
    ch := ElementDraw(x, y);
    VideoWriteCell(x - 1, y - 1, Board.Tiles[x, y].Color, ch);
  end
  else
    VideoWriteCell(x - 1, y - 1, t.Color, e^.Character);
end;
{$pop}

procedure BoardDrawTile(x, y: SmallInt);
begin
  if not UnderMessage(x, y) then
    BoardDrawTileUnder(x, y);
end;

procedure BoardDrawRow(y: SmallInt);
var
  x: SmallInt;
begin
  for x := 1 to BoardWidth do
    BoardDrawTile(x, y);
end;

procedure BoardDrawAll;
var
  y: SmallInt;
begin
  for y := 1 to BoardHeight do
    BoardDrawRow(y);
end;

{ How far the light reaches along one axis: the largest d with
  ratio * d * d < size, or -1 when it has no bound on the board. }
function TorchReach(ratio: SmallInt; limit: SmallInt): SmallInt;
var
  d: SmallInt;
begin
  TorchReach := -1;
  if ratio <= 0 then
    Exit;
  d := 0;
  while (d <= limit) and (LongInt(ratio) * (d + 1) * (d + 1) < ConfigValue(CfgTorchSize)) do
    Inc(d);
  if d <= limit then
    TorchReach := d;
end;

procedure DrawBox(cx, cy, rx, ry: SmallInt);
var
  x, y: SmallInt;
begin
  for y := cy - ry to cy + ry do
    if (y >= 1) and (y <= BoardHeight) then
      for x := cx - rx to cx + rx do
        if (x >= 1) and (x <= BoardWidth) then
          BoardDrawTile(x, y);
end;

procedure BoardDrawTorchMoved(oldX, oldY: SmallInt);
var
  rx, ry: SmallInt;
begin
  rx := TorchReach(ConfigValue(CfgTorchRatioX), BoardWidth);
  ry := TorchReach(ConfigValue(CfgTorchRatioY), BoardHeight);
  if (rx < 0) or (ry < 0) then
  begin
    BoardDrawAll;
    Exit;
  end;
  DrawBox(oldX, oldY, rx, ry);
  DrawBox(Board.Stats[0].X, Board.Stats[0].Y, rx, ry);
end;

end.
