{ Saved data that nothing loses: a save cut short (between its renames,
  while writing, or with both renames failing) comes back under its own
  name, from the new copy when that was written to the end; a save that
  fails says so on the message line and leaves the old file; high scores
  are saved the same way. }
program SafeSaveTest;

{$mode fpc}

uses BaseUnix, Platform, TestKit, EngineTest, GameTest, DiskFull, Records, WorldFile,
  FileSel, HiScores, Settings, Drawing, SysUtils;

var
  NewSave, OldSave: AnsiString;

procedure Clean(const base: AnsiString);
const
  Suffixes: array[1..10] of String[4] = ('.SAV', '.$$$', '.$$B', '.HI', '.$H$', '.$HB',
    '.KRA', '.$K$', '.$KB', '');
var
  i: SmallInt;
begin
  for i := 1 to High(Suffixes) do
    if Suffixes[i] <> '' then
    begin
      DeleteFile(base + Suffixes[i]);
      RemoveDir(base + Suffixes[i]);
    end;
end;

{ Two saved games of one world, told apart by the score. }
procedure MakeSaves;
begin
  GameTestInit;
  World.Info.Name := 'SAFE';
  World.Info.Score := 111;
  Check(WorldSave('MADE', '.SAV'), 'the old game saves');
  OldSave := FileBytes('MADE.SAV');
  World.Info.Score := 222;
  Check(WorldSave('MADE', '.SAV'), 'the new game saves');
  NewSave := FileBytes('MADE.SAV');
  Clean('MADE');
end;

{ What a name holds in a case: N the new save, O the old one, C the new one
  cut while it was written, H a high-score list, - nothing. }
procedure Put(const name: AnsiString; what: Char);
begin
  case what of
    'N': WriteBytes(name, NewSave);
    'O': WriteBytes(name, OldSave);
    'C': WriteBytes(name, Copy(NewSave, 1, Length(NewSave) - 100));
    'H': WriteBytes(name, StringOfChar('x', SizeOf(THighScoreTable)));
  end;
end;

function Holds(const name: AnsiString): Char;
var
  s: AnsiString;
begin
  s := FileBytes(name);
  if not FileThere(name) then
    Holds := '-'
  else if s = NewSave then
    Holds := 'N'
  else if s = OldSave then
    Holds := 'O'
  else
    Holds := '?';
end;

type
  TCut = record
    what: AnsiString;
    sav, temp, backup, other: Char;  { GAME.SAV, GAME.$$$, GAME.$$B, GAME.$HB }
    expect: Char;                    { GAME.SAV afterwards }
  end;

const
  Cuts: array[1..7] of TCut = (
    (what: 'cut between the renames'; sav: '-'; temp: 'N'; backup: 'O'; other: '-'; expect: 'N'),
    (what: 'both renames failed'; sav: '-'; temp: '-'; backup: 'O'; other: '-'; expect: 'O'),
    (what: 'cut while writing, the old one aside'; sav: '-'; temp: 'C'; backup: 'O'; other: '-'; expect: 'O'),
    (what: 'a first save cut after writing'; sav: '-'; temp: 'N'; backup: '-'; other: '-'; expect: 'N'),
    (what: 'a first save cut while writing'; sav: '-'; temp: 'C'; backup: '-'; other: '-'; expect: '-'),
    (what: 'the saved game is there'; sav: 'O'; temp: 'N'; backup: 'O'; other: '-'; expect: 'O'),
    (what: 'only the high scores'' backup'; sav: '-'; temp: '-'; backup: '-'; other: 'H'; expect: '-'));

procedure Arrange(const c: TCut);
begin
  Clean('GAME');
  Put('GAME.SAV', c.sav);
  Put('GAME.$$$', c.temp);
  Put('GAME.$$B', c.backup);
  Put('GAME.$HB', c.other);
end;

{ The Restore list looks for cut saves before it lists the saved games. }
procedure TestListingRecovers;
var
  i: SmallInt;
begin
  for i := 1 to High(Cuts) do
  begin
    GameTestInit;
    Arrange(Cuts[i]);
    WorldRecoverFolder('.SAV');
    CheckEq(Ord(Holds('GAME.SAV')), Ord(Cuts[i].expect), Cuts[i].what + ': the saved game afterwards');
    if Cuts[i].expect <> '-' then
    begin
      Check(WorldLoad('GAME', '.SAV'), Cuts[i].what + ': it loads');
      if Cuts[i].expect = 'N' then
        CheckEq(World.Info.Score, 222, Cuts[i].what + ': the newer game')
      else
        CheckEq(World.Info.Score, 111, Cuts[i].what + ': the older game');
    end;
    if Cuts[i].other = 'H' then
      Check(FileThere('GAME.$HB'), Cuts[i].what + ': is left for the high scores');
  end;
end;

{ A save looks for them too before it overwrites its temporary file: here
  the save itself then fails on a full disk, and the game cut short must
  still be there. }
procedure TestSaveRecoversFirst;
var
  i: SmallInt;
  ok: Boolean;
begin
  for i := 1 to High(Cuts) do
  begin
    if Cuts[i].expect = '-' then
      Continue;
    GameTestInit;
    World.Info.Name := 'SAFE';
    Arrange(Cuts[i]);
    DiskFullFrom(4000);
    ok := WorldSave('GAME', '.SAV');
    DiskRoomAgain;
    Check(not ok, Cuts[i].what + ': the save on a full disk fails');
    CheckEq(Ord(Holds('GAME.SAV')), Ord(Cuts[i].expect), Cuts[i].what + ': the game cut short is kept');
  end;
end;

function MessageRowShows(const text: AnsiString): Boolean;
begin
  MessageRowShows := Pos(text, ScreenText(0, 24, 60)) > 0;
end;

{ Every way a save can fail is told on the message line, and the old
  saved game stays. }
procedure TestFailedSaveTold;
type
  TWay = (FullDisk, FolderInTheWay, ReadOnlyFolder);
var
  way: TWay;
  what: AnsiString;
  here: String;
  ran: Boolean;
begin
  for way := Low(TWay) to High(TWay) do
  begin
    GameTestInit;
    Clean('GAME');
    BoardDrawAll;
    World.Info.Name := 'SAFE';
    here := GetCurrentDir;
    ran := True;
    case way of
      FullDisk:
        begin
          what := 'a full disk';
          Put('GAME.SAV', 'O');
          DiskFullFrom(4000);
        end;
      FolderInTheWay:
        begin
          what := 'a folder named like the temporary file';
          Put('GAME.SAV', 'O');
          CreateDir('GAME.$$$');
        end;
      ReadOnlyFolder:
        begin
          what := 'a read-only folder';
          CreateDir('RO');
          WriteBytes('RO/GAME.SAV', OldSave);
          FpChmod('RO', &555);
          ChDir('RO');
          { the superuser writes anywhere: nothing to try then }
          ran := FpAccess('.', W_OK) <> 0;
        end;
    end;
    if ran then
    begin
      FakeKeys := 'GAME'#13;
      WorldSaveAs('Save game:', 'X', '.SAV');
      DiskRoomAgain;
      Check(MessageRowShows('Your game was NOT saved!'), what + ': the message line says so');
      CheckEq(Ord(Holds('GAME.SAV')), Ord('O'), what + ': the old saved game stays');
      if way <> FolderInTheWay then
        Check(not FileThere('GAME.$$$'), what + ': no temporary file is left');
    end;
    ChDir(here);
    if way = ReadOnlyFolder then
    begin
      FpChmod('RO', &755);
      DeleteFile('RO/GAME.SAV');
      RemoveDir('RO');
    end;
    Clean('GAME');
  end;
  { and a save that works says nothing }
  GameTestInit;
  BoardDrawAll;
  FakeKeys := 'GAME'#13;
  WorldSaveAs('Save game:', 'X', '.SAV');
  Check(not MessageRowShows('NOT saved'), 'a save that works says nothing');
  Check(WorldLoad('GAME', '.SAV'), 'and its game loads');
  Clean('GAME');
end;

{ The list through the same safe save: a full disk leaves the old list and
  says so; a save cut between its renames is found again. }
procedure TestHighScores;
var
  i: SmallInt;
  old: AnsiString;
begin
  GameTestInit;
  BoardDrawAll;
  World.Info.Name := 'HSS';
  Clean('HSS');
  SetHighScore(1, 'Ann', 50);
  Check(HighScoresSave, 'a list saves');
  old := FileBytes('HSS.HI');
  CheckEq(Length(old), SizeOf(THighScoreTable), 'as one record');

  DiskFullFrom(1000);
  FakeKeys := 'Zed'#13;
  HighScoresAdd(60);
  DiskRoomAgain;
  Check(FileBytes('HSS.HI') = old, 'a full disk leaves the old list as it was');
  Check(not FileThere('HSS.$H$'), 'and no temporary file');
  Check(MessageRowShows('The high scores were NOT saved!'), 'and the message line says so');

  { cut between the renames: only the backup and the new copy are left }
  RenameFile('HSS.HI', 'HSS.$HB');
  for i := 1 to 30 do
    SetHighScore(i, '', -1);
  HighScoresLoad;
  CheckStr(HighScoreTable[1].Name, 'Ann', 'the list cut short is read from its backup');
  Check(FileBytes('HSS.HI') = old, 'which has its name back');
  { a cut new copy is not taken for the list }
  RenameFile('HSS.HI', 'HSS.$HB');
  WriteBytes('HSS.$H$', Copy(old, 1, 700));
  HighScoresLoad;
  Check(FileBytes('HSS.HI') = old, 'a cut new list is passed over for the backup');
  GameTestInit;
  BoardDrawAll;
  World.Info.Name := 'HSS';
  HighScoresLoad;
  FakeKeys := 'Bea'#13;
  HighScoresAdd(70);
  HighScoresLoad;
  CheckStr(HighScoreTable[1].Name + ' ' + HighScoreTable[2].Name, 'Bea Ann', 'and the next score goes on it');
  Check(not MessageRowShows('NOT saved'), 'a list that saves says nothing');
  Clean('HSS');
end;

begin
  MakeSaves;
  TestListingRecovers;
  TestSaveRecoversFirst;
  TestFailedSaveTold;
  TestHighScores;
  TestDone;
end.
