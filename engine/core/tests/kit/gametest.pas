{ Set-up for host tests of the game: the engine's test set-up with every
  behaviour and hook of the game installed, a world of several empty
  boards, and small helpers to lay out cells and stats. }
unit GameTest;

{$mode fpc}

interface

uses Records;

procedure GameTestInit;
{ A world of boards 0..last, each a fresh board; board 0 is left open. }
procedure GameTestWorld(last: SmallInt);
function Tile(element, color: Byte): TTile;
procedure PutTile(x, y: SmallInt; element, color: Byte);
{ A stat of `element` at (x, y) with the element's defaults; its index. }
function PutStat(x, y: SmallInt; element, color: Byte): SmallInt;
{ Moves the player's stat and cell to (x, y) on an empty board row. }
procedure PlacePlayer(x, y: SmallInt);
{ An empty playfield (no ring), the player left at (30, 12). }
procedure EmptyPlayfield;
function ElementAt(x, y: SmallInt): Byte;
{ Entry i of the high-score table. }
procedure SetHighScore(i: SmallInt; const name: String; score: SmallInt);
{ Writes a text file of the given lines. }
procedure WriteLines(const name: AnsiString; const lines: array of AnsiString);
{ The keys of an arrow or named key as the keyboard delivers them. }
function ArrowUp: AnsiString;
function ArrowDown: AnsiString;
function ArrowLeft: AnsiString;
function ArrowRight: AnsiString;

implementation

uses Platform, EngineTest, Elements, Stats, Boards, GameState, GameLoop,
  TextWin, Settings, Sound, RandomSource, HiScores;

procedure SetHighScore(i: SmallInt; const name: String; score: SmallInt);
begin
  HighScoreTable[i].Name := name;
  HighScoreTable[i].Score := score;
end;

procedure GameTestInit;
begin
  EngineTestInit;
  GameBind;
  WorldClear;
  TextWindowFramesInit;
  GameStateElement := EPlayer;
  Paused := False;
  GameSpeed := 4;
  TickDuration := 8;
  KeyShapes := False;
  NeuromotorAssist := False;
  VisualSound := False;
  SoundOn := True;
  SoundQueueLocked := False;
  RandSeed := 1234;
  RandomSeed(1234);
  { a fresh board keeps the player's other fields: start each test clean }
  Board.Stats[0].P1 := 0;
  Board.Stats[0].P2 := 0;
  Board.Stats[0].P3 := 0;
  Board.Stats[0].StepX := 0;
  Board.Stats[0].StepY := 0;
  World.Info.DeathTicks := 0;
end;

procedure GameTestWorld(last: SmallInt);
var
  i: SmallInt;
begin
  World.BoardCount := last;
  for i := last downto 0 do
  begin
    BoardClear;
    Str(i, Board.Name);
    Board.Name := 'Board ' + Board.Name;
    World.Info.CurrentBoard := i;
    BoardClose;
    World.BoardNames^[i] := Board.Name;
  end;
  BoardOpen(0);
end;

function Tile(element, color: Byte): TTile;
begin
  Tile.Element := element;
  Tile.Color := color;
end;

procedure PutTile(x, y: SmallInt; element, color: Byte);
begin
  Board.Tiles[x, y] := Tile(element, color);
end;

function PutStat(x, y: SmallInt; element, color: Byte): SmallInt;
begin
  StatAdd(x, y, element, color, ElementOf(element)^.Cycle, DefaultTemplate);
  PutStat := Board.StatCount;
end;

procedure PlacePlayer(x, y: SmallInt);
var
  p: PStat;
begin
  p := @Board.Stats[0];
  Board.Tiles[p^.X, p^.Y] := p^.Under;
  StatSetPosition(0, x, y);
  p^.Under := Board.Tiles[x, y];
  Board.Tiles[x, y] := Tile(EPlayer, ElementOf(EPlayer)^.Color);
end;

procedure EmptyPlayfield;
var
  x, y: SmallInt;
begin
  for x := 1 to BoardWidth do
    for y := 1 to BoardHeight do
      Board.Tiles[x, y] := Tile(EEmpty, 0);
  Board.Tiles[Board.Stats[0].X, Board.Stats[0].Y] := Tile(EPlayer, ElementOf(EPlayer)^.Color);
end;

function ElementAt(x, y: SmallInt): Byte;
begin
  ElementAt := Board.Tiles[x, y].Element;
end;

procedure WriteLines(const name: AnsiString; const lines: array of AnsiString);
var
  f: Text;
  i: SmallInt;
begin
  Assign(f, name);
  Rewrite(f);
  for i := Low(lines) to High(lines) do
    WriteLn(f, lines[i]);
  Close(f);
end;

function ArrowUp: AnsiString;
begin
  ArrowUp := #0#72;
end;

function ArrowDown: AnsiString;
begin
  ArrowDown := #0#80;
end;

function ArrowLeft: AnsiString;
begin
  ArrowLeft := #0#75;
end;

function ArrowRight: AnsiString;
begin
  ArrowRight := #0#77;
end;

end.
