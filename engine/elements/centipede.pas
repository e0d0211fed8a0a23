{ Centipedes: a head that picks its way and a chain of segments linked
  through their stats' Leader and Follower, each taking the cell the one
  before it left.  A chain that is cut grows a new head; a head that is
  stuck turns the chain round. }
unit Centipede;

{$mode fpc}

interface

procedure CentipedeBind;

implementation

uses Records, Elements, Stats, Drawing, Movement, RandomSource;

{ The segment that follows stat `index`, or -1: a link that names no live
  stat, the player, or a stat that is not a segment (a world's stale or
  damaged link, or one back to the head) ends the chain. }
function FollowerOf(index: SmallInt): SmallInt;
var
  f: SmallInt;
begin
  f := Board.Stats[index].Follower;
  if (f > 0) and (f <= Board.StatCount) and (f <> index) and
     (ElementNear(Board.Stats[f].X, Board.Stats[f].Y) = ESegment) then
    FollowerOf := f
  else
    FollowerOf := -1;
end;

function Open(x, y: SmallInt): Boolean;
var
  t: Byte;
begin
  t := ElementNear(x, y);
  Open := ElementOf(t)^.Walkable or (t = EPlayer);
end;

procedure MakeHead(index: SmallInt);
var
  s: PStat;
begin
  s := @Board.Stats[index];
  Board.Tiles[s^.X, s^.Y].Element := EHead;
  BoardDrawTile(s^.X, s^.Y);
end;

{ The head at `index` is stuck: it becomes a segment and the chain's tail
  becomes the head, every link turned round. }
procedure ChainReverse(index: SmallInt);
var
  k, next, guard: SmallInt;
  s: PStat;
begin
  s := @Board.Stats[index];
  Board.Tiles[s^.X, s^.Y].Element := ESegment;
  s^.Leader := -1;
  k := index;
  guard := Board.StatCount;
  while (FollowerOf(k) > 0) and (guard > 0) do
  begin
    s := @Board.Stats[k];
    next := s^.Follower;
    s^.Follower := s^.Leader;
    s^.Leader := next;
    k := next;
    Dec(guard);
  end;
  s := @Board.Stats[k];
  s^.Follower := s^.Leader;
  MakeHead(k);
end;

{ A leaderless segment behind the cell (tx, ty) that a chain member left
  moving (ix, iy): straight behind, then to either side. }
function AdoptFollower(tx, ty, ix, iy: SmallInt): SmallInt;
var
  way, cx, cy, j: SmallInt;
begin
  AdoptFollower := -1;
  for way := 0 to 2 do
  begin
    case way of
      0: begin cx := tx - ix; cy := ty - iy; end;
      1: begin cx := tx - iy; cy := ty - ix; end;
    else
      begin cx := tx + iy; cy := ty + ix; end;
    end;
    if ElementNear(cx, cy) = ESegment then
    begin
      j := StatAt(cx, cy);
      if (j > 0) and (Board.Stats[j].Leader < 0) then
      begin
        AdoptFollower := j;
        Exit;
      end;
    end;
  end;
end;

{ After the head moved, each member takes the cell the one before it left. }
procedure ChainFollow(head: SmallInt);
var
  k, f, tx, ty, guard: SmallInt;
  s, fs: PStat;
begin
  k := head;
  guard := Board.StatCount;
  while guard > 0 do
  begin
    Dec(guard);
    s := @Board.Stats[k];
    tx := s^.X - s^.StepX;
    ty := s^.Y - s^.StepY;
    if s^.Follower < 0 then
      s^.Follower := AdoptFollower(tx, ty, s^.StepX, s^.StepY);
    f := FollowerOf(k);
    if f < 0 then
      Exit;
    fs := @Board.Stats[f];
    fs^.Leader := k;
    fs^.P1 := s^.P1;
    fs^.P2 := s^.P2;
    fs^.StepX := tx - fs^.X;
    fs^.StepY := ty - fs^.Y;
    StatMove(f, tx, ty);
    k := f;
  end;
end;

procedure HeadTick(statIndex: SmallInt);
var
  s: PStat;
  px, py, ox, oy, tx, ty, f: SmallInt;
begin
  s := @Board.Stats[statIndex];
  px := Board.Stats[0].X;
  py := Board.Stats[0].Y;
  s^.StepX := StepSign(s^.StepX);
  s^.StepY := StepSign(s^.StepY);
  if (s^.X = px) and (RandomBelow(10) < s^.P1) then
  begin
    s^.StepX := 0;
    s^.StepY := StepSign(py - s^.Y);
  end
  else if (s^.Y = py) and (RandomBelow(10) < s^.P1) then
  begin
    s^.StepX := StepSign(px - s^.X);
    s^.StepY := 0;
  end
  else if (RandomBelow(10) * 4 < s^.P2) or ((s^.StepX = 0) and (s^.StepY = 0)) then
    DirRandom(s^.StepX, s^.StepY);

  if not Open(s^.X + s^.StepX, s^.Y + s^.StepY) then
  begin
    ox := s^.StepX;
    oy := s^.StepY;
    s^.StepX := (RandomBelow(2) * 2 - 1) * oy;
    s^.StepY := (RandomBelow(2) * 2 - 1) * ox;
    if not Open(s^.X + s^.StepX, s^.Y + s^.StepY) then
    begin
      s^.StepX := -s^.StepX;
      s^.StepY := -s^.StepY;
      if not Open(s^.X + s^.StepX, s^.Y + s^.StepY) then
        if Open(s^.X - ox, s^.Y - oy) then
        begin
          s^.StepX := -ox;
          s^.StepY := -oy;
        end
        else
        begin
          s^.StepX := 0;
          s^.StepY := 0;
        end;
    end;
  end;

  if (s^.StepX = 0) and (s^.StepY = 0) then
  begin
    ChainReverse(statIndex);
    Exit;
  end;
  tx := s^.X + s^.StepX;
  ty := s^.Y + s^.StepY;
  if Board.Tiles[tx, ty].Element = EPlayer then
  begin
    f := FollowerOf(statIndex);
    if f > 0 then
    begin
      Board.Stats[f].StepX := s^.StepX;
      Board.Stats[f].StepY := s^.StepY;
      MakeHead(f);
    end;
    TileStrike(statIndex, tx, ty);
    Exit;
  end;
  StatMove(statIndex, tx, ty);
  ChainFollow(statIndex);
end;

procedure SegmentTick(statIndex: SmallInt);
var
  s: PStat;
begin
  s := @Board.Stats[statIndex];
  if s^.Leader >= 0 then
    Exit;
  if s^.Leader < -1 then
    MakeHead(statIndex)
  else
    s^.Leader := s^.Leader - 1;
end;

procedure CentipedeBind;
begin
  ElementBindTick(EHead, @HeadTick);
  ElementBindTick(ESegment, @SegmentTick);
end;

end.
