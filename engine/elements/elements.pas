{ The element table: for each of the 54 element kinds its look, flags,
  parameters and the behaviours run when it is drawn, ticks or is touched.
  Behaviours are named by stable identifiers inside the table rows (so a
  saved game restores them) and bound to code at start-up. }
unit Elements;

{$mode fpc}

interface

uses Records;

const
  { Behaviour identifiers: 0 is the empty behaviour, 1..53 the behaviour of
    that element, BehaviourPush the pushing touch shared by movable walls. }
  BehaviourNone = 0;
  BehaviourPush = 64;
  BehaviourLimit = 64;
  DrawDefaultChar = Ord('?');

type
  TTickProc = procedure(statIndex: SmallInt);
  TTouchProc = procedure(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
  TDrawProc = function(x, y: SmallInt): Byte;

function ElementOf(id: Byte): PElementDef;
function ElementColorOf(id: Byte): Byte;
procedure ElementTableReset;
{ After a saved game replaced the table: unknown behaviours become the empty
  one and flags read back as plain true or false. }
procedure ElementTableSanitize;

procedure ElementBindTick(behaviour: Word; proc: TTickProc);
procedure ElementBindTouch(behaviour: Word; proc: TTouchProc);
procedure ElementBindDraw(behaviour: Word; proc: TDrawProc);

procedure ElementTick(statIndex: SmallInt);
procedure ElementTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
function ElementDraw(x, y: SmallInt): Byte;

var
  { The tick behaviour of each element (nil for the empty one), so that the
    play loop calls it without looking it up.  Only this unit writes the
    table's tick handlers, and it resolves them again whenever it does:
    on a reset, after a saved game replaced the table, on a binding. }
  ElementTickCache: array[0..ElementCount - 1] of TTickProc;

implementation

type
  TDefaultRow = packed record
    Ch, Color, Flags: Byte;
    Cycle: SmallInt;
    P1, P2, P3: Byte;
    Score: SmallInt;
    Handlers: Byte;
  end;

const
  { Flags }
  fShoot = 1;  fPush = 2;  fSeeDark = 4;  fPut = 8;  fWalk = 16;
  { Handlers: d(raw), t(ick), u (touch), p(ush touch) }
  hD = 1;  hT = 2;  hU = 4;  hP = 8;

{ The rows themselves come from the toolkit's element table, written out
  by the build. }
{$I elementdefaults.inc}

var
  TickProcs: array[0..BehaviourLimit] of TTickProc;
  TouchProcs: array[0..BehaviourLimit] of TTouchProc;
  DrawProcs: array[0..BehaviourLimit] of TDrawProc;

{ Leaf routines called for nearly every cell and stat: a few words of
  stack, and ids clamped before any index. }
{$push}{$S-}{$R-}
function ElementOf(id: Byte): PElementDef;
begin
  if id >= ElementCount then
    id := ECustomText;
  ElementOf := @SaveBlock^.Elements[id];
end;

function ElementColorOf(id: Byte): Byte;
begin
  if id >= 128 then
    ElementColorOf := id - 128
  else if id >= ElementCount then
    ElementColorOf := SaveBlock^.Elements[ECustomText].Color
  else
    ElementColorOf := SaveBlock^.Elements[id].Color;
end;

function SaneRef(id: Word): Word;
begin
  if id > BehaviourLimit then
    SaneRef := BehaviourNone
  else
    SaneRef := id;
end;
{$pop}

procedure TickCacheRefresh;
var
  id: SmallInt;
begin
  for id := 0 to ElementCount - 1 do
    ElementTickCache[id] := TickProcs[SaneRef(SaveBlock^.Elements[id].TickHandler.Id)];
end;

procedure SetRef(var ref: TBehaviourRef; id: Word);
begin
  ref.Id := id;
  ref.Reserved := 0;
end;

procedure ElementTableReset;
var
  id: SmallInt;
  e: PElementDef;
  row: TDefaultRow;
begin
  for id := 0 to ElementCount - 1 do
  begin
    e := @SaveBlock^.Elements[id];
    FillChar(e^, SizeOf(TElementDef), 0);
    e^.Character := 32;
    e^.Cycle := -1;
    row := DefaultRows[id];
    e^.Character := row.Ch;
    e^.Color := row.Color;
    e^.CanShoot := row.Flags and fShoot <> 0;
    e^.Pushable := row.Flags and fPush <> 0;
    e^.SeeDark := row.Flags and fSeeDark <> 0;
    e^.CanPut := row.Flags and fPut <> 0;
    e^.Walkable := row.Flags and fWalk <> 0;
    e^.HasDraw := row.Handlers and hD <> 0;
    if e^.HasDraw then SetRef(e^.DrawHandler, id);
    if row.Handlers and hT <> 0 then SetRef(e^.TickHandler, id);
    if row.Handlers and hU <> 0 then SetRef(e^.TouchHandler, id);
    if row.Handlers and hP <> 0 then SetRef(e^.TouchHandler, BehaviourPush);
    e^.Cycle := row.Cycle;
    e^.P1 := row.P1;
    e^.P2 := row.P2;
    e^.P3 := row.P3;
    e^.ScoreValue := row.Score;
    e^.Name := ElementNames[id];
  end;
  TickCacheRefresh;
end;

procedure ElementTableSanitize;
var
  id: SmallInt;
  e: PElementDef;
begin
  for id := 0 to ElementCount - 1 do
  begin
    e := @SaveBlock^.Elements[id];
    e^.CanShoot := Byte(e^.CanShoot) <> 0;
    e^.Pushable := Byte(e^.Pushable) <> 0;
    e^.SeeDark := Byte(e^.SeeDark) <> 0;
    e^.CanPut := Byte(e^.CanPut) <> 0;
    e^.Walkable := Byte(e^.Walkable) <> 0;
    e^.HasDraw := Byte(e^.HasDraw) <> 0;
    SetRef(e^.DrawHandler, SaneRef(e^.DrawHandler.Id));
    SetRef(e^.TickHandler, SaneRef(e^.TickHandler.Id));
    SetRef(e^.TouchHandler, SaneRef(e^.TouchHandler.Id));
    if Length(e^.Name) > 20 then
      e^.Name := '';
  end;
  { the player's and the monitor's turns read the keys: a saved game that
    gave them another behaviour would leave the game or the title deaf }
  SetRef(SaveBlock^.Elements[EPlayer].TickHandler, EPlayer);
  SetRef(SaveBlock^.Elements[EMonitor].TickHandler, EMonitor);
  TickCacheRefresh;
end;

procedure ElementBindTick(behaviour: Word; proc: TTickProc);
begin
  if behaviour <= BehaviourLimit then
    TickProcs[behaviour] := proc;
  if SaveBlock <> nil then
    TickCacheRefresh;
end;

procedure ElementBindTouch(behaviour: Word; proc: TTouchProc);
begin
  if behaviour <= BehaviourLimit then
    TouchProcs[behaviour] := proc;
end;

procedure ElementBindDraw(behaviour: Word; proc: TDrawProc);
begin
  if behaviour <= BehaviourLimit then
    DrawProcs[behaviour] := proc;
end;

procedure ElementTick(statIndex: SmallInt);
var
  s: PStat;
  element: Byte;
begin
  s := @Board.Stats[statIndex];
  element := Board.Tiles[s^.X, s^.Y].Element;
  if element >= ElementCount then
    element := ECustomText;
  if Assigned(ElementTickCache[element]) then
    ElementTickCache[element](statIndex);
end;

procedure ElementTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  ref: Word;
begin
  { past the border ring (a stat that a damaged world put on the ring and
    that steps outward) there is nothing to touch and nowhere to go }
  if (x < 0) or (x > BoardWidth + 1) or (y < 0) or (y > BoardHeight + 1) then
  begin
    stepX := 0;
    stepY := 0;
    Exit;
  end;
  ref := SaneRef(ElementOf(Board.Tiles[x, y].Element)^.TouchHandler.Id);
  if Assigned(TouchProcs[ref]) then
    TouchProcs[ref](x, y, sourceStat, stepX, stepY);
end;

function ElementDraw(x, y: SmallInt): Byte;
var
  ref: Word;
begin
  ref := SaneRef(ElementOf(Board.Tiles[x, y].Element)^.DrawHandler.Id);
  if Assigned(DrawProcs[ref]) then
    ElementDraw := DrawProcs[ref](x, y)
  else
    ElementDraw := DrawDefaultChar;
end;

end.
