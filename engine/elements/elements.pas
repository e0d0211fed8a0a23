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

  DefaultRows: array[0..ElementCount - 1] of TDefaultRow = (
    (Ch: 32;  Color: $70; Flags: fPut + fWalk; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 176; Color: $07; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $07; Flags: 0; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hT),
    (Ch: 2;   Color: $1F; Flags: fShoot + fPush + fSeeDark; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 132; Color: $03; Flags: fPush; Cycle: -1; P1: 5; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 157; Color: $06; Flags: fSeeDark; Cycle: -1; P1: 1; P2: 200; P3: 0; Score: 0; Handlers: hU),
    (Ch: 4;   Color: 0;   Flags: fShoot + fPush; Cycle: -1; P1: 1; P2: 1; P3: 0; Score: 10; Handlers: hU),
    (Ch: 12;  Color: 0;   Flags: fPush; Cycle: -1; P1: 1; P2: 0; P3: 0; Score: 0; Handlers: hD + hU),
    (Ch: 10;  Color: $0F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hU),
    (Ch: 232; Color: $0F; Flags: fPush; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hT + hU),
    (Ch: 240; Color: $0F; Flags: fSeeDark; Cycle: 0; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 32;  Color: $0F; Flags: 0; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 11;  Color: 0;   Flags: fPush; Cycle: 6; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT + hU),
    (Ch: 127; Color: $05; Flags: 0; Cycle: -1; P1: 75; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 32;  Color: $0F; Flags: 0; Cycle: 1; P1: 1; P2: 100; P3: 0; Score: 0; Handlers: hD + hT + hU),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 3; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 248; Color: $0F; Flags: fShoot; Cycle: 1; P1: 0; P2: 100; P3: 1; Score: 0; Handlers: hT + hU),
    (Ch: 176; Color: 0;   Flags: fPut; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 176; Color: $20; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 219; Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 178; Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 177; Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 254; Color: 0;   Flags: fPush; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hP),
    (Ch: 18;  Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hP),
    (Ch: 29;  Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hP),
    (Ch: 178; Color: 0;   Flags: fPut + fWalk; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: -1; P1: 22; P2: 0; P3: 0; Score: 0; Handlers: hU),
    (Ch: 206; Color: 0;   Flags: 0; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hT),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT + hU),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD),
    (Ch: 42;  Color: $0A; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 205; Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 153; Color: $06; Flags: fShoot + fPush; Cycle: 3; P1: 0; P2: 0; P3: 0; Score: 1; Handlers: hT + hU),
    (Ch: 5;   Color: $0D; Flags: fShoot + fPush; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 2; Handlers: hT + hU),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT + hU),
    (Ch: 42;  Color: 0;   Flags: 0; Cycle: 3; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hT + hU),
    (Ch: 94;  Color: $07; Flags: 0; Cycle: 3; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hT),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 32;  Color: 0;   Flags: 0; Cycle: 4; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: hD + hT),
    (Ch: 234; Color: $0C; Flags: fShoot + fPush; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 1; Handlers: hT + hU),
    (Ch: 227; Color: $0B; Flags: fShoot + fPush; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 2; Handlers: hT + hU),
    (Ch: 186; Color: 0;   Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 233; Color: 0;   Flags: fShoot; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 1; Handlers: hT + hU),
    (Ch: 79;  Color: 0;   Flags: fShoot; Cycle: 2; P1: 0; P2: 0; P3: 0; Score: 3; Handlers: hT + hU),
    (Ch: 32;  Color: $08; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $1F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $2F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $3F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $4F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $5F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $6F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0),
    (Ch: 32;  Color: $0F; Flags: 0; Cycle: -1; P1: 0; P2: 0; P3: 0; Score: 0; Handlers: 0));

  ElementNames: array[0..ElementCount - 1] of String[11] = (
    'EMPTY', 'EDGE', 'DARKNESS', 'MONITOR', 'PLAYER', 'AMMO', 'TORCH', 'GEM',
    'KEY', 'DOOR', 'SCROLL', 'PASSAGE', 'DUPLICATOR', 'BOMB', 'ENERGIZER',
    'STAR', 'CLOCKWISE', 'COUNTER', 'BULLET', 'WATER', 'FOREST', 'SOLID',
    'NORMAL', 'BREAKABLE', 'BOULDER', 'SLIDERNS', 'SLIDEREW', 'FAKE',
    'INVISIBLE', 'BLINKWALL', 'TRANSPORTER', 'LINE', 'RICOCHET', 'BLINKEW',
    'BEAR', 'RUFFIAN', 'OBJECT', 'SLIME', 'SHARK', 'SPINNINGGUN', 'PUSHER',
    'LION', 'TIGER', 'BLINKNS', 'HEAD', 'SEGMENT', 'CUSTOMTEXT', 'BLUETEXT',
    'GREENTEXT', 'CYANTEXT', 'REDTEXT', 'PURPLETEXT', 'YELLOWTEXT',
    'WHITETEXT');

var
  TickProcs: array[0..BehaviourLimit] of TTickProc;
  TouchProcs: array[0..BehaviourLimit] of TTouchProc;
  DrawProcs: array[0..BehaviourLimit] of TDrawProc;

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
end;

function SaneRef(id: Word): Word;
begin
  if id > BehaviourLimit then
    SaneRef := BehaviourNone
  else
    SaneRef := id;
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
end;

procedure ElementBindTick(behaviour: Word; proc: TTickProc);
begin
  if behaviour <= BehaviourLimit then
    TickProcs[behaviour] := proc;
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
  ref: Word;
begin
  s := @Board.Stats[statIndex];
  ref := SaneRef(ElementOf(Board.Tiles[s^.X, s^.Y].Element)^.TickHandler.Id);
  if Assigned(TickProcs[ref]) then
    TickProcs[ref](statIndex);
end;

procedure ElementTouch(x, y, sourceStat: SmallInt; var stepX, stepY: SmallInt);
var
  ref: Word;
begin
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
