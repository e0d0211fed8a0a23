{ The sound unit: the frequency table against its floating-point
  definition, music notation, queue priorities and appending, the timer
  handler's timing and speaker writes, and both clocks of the elapsed-time
  test. }
program SoundTest;

{$mode fpc}

uses Platform, DosSpeaker, TestKit, Sound, Music;

function Pairs(const p: String): AnsiString;
var
  i: SmallInt;
  s: AnsiString;
begin
  s := '';
  i := 1;
  while i <= Length(p) do
  begin
    s := s + '(' + IntStr(Ord(p[i]));
    if i + 1 <= Length(p) then
      s := s + ',' + IntStr(Ord(p[i + 1]));
    s := s + ')';
    Inc(i, 2);
  end;
  Pairs := s;
end;

procedure TestFrequencyTable;
var
  r, b: Extended;
  o, n, bad: SmallInt;
begin
  r := Exp(Ln(2) / 12);
  bad := 0;
  for o := 1 to 15 do
  begin
    b := 32 * Exp(o * Ln(2));
    for n := 0 to 11 do
    begin
      if NoteFrequencyTable[16 * o + n] <> Word(Trunc(b) and $FFFF) then
        Inc(bad);
      b := b * r;
    end;
  end;
  CheckEq(bad, 0, 'note table matches trunc of repeated multiplication');
  CheckEq(NoteFrequencyTable[48], 256, 'octave 3 C is exactly 256 Hz');
  CheckEq(NoteFrequencyTable[47], 0, 'C flat lands on an empty entry');
  CheckEq(NoteFrequencyTable[60], 0, 'B sharp lands on an empty entry');
end;

type
  TParseCase = record
    Text: String;
    Expected: AnsiString;
  end;

procedure TestMusicParse;
const
  Cases: array[0..10] of TParseCase = (
    (Text: 'tcf+cf+c'; Expected: '(48,1)(53,1)(64,1)(69,1)(80,1)'),
    (Text: 'q.c'; Expected: '(48,12)'),
    (Text: 'w.c.c.c'; Expected: '(48,48)(48,72)(48,108)'),
    (Text: 't3c'; Expected: '(48,0)'),
    (Text: '+++++++c'; Expected: '(96,1)'),
    (Text: '-------c'; Expected: '(16,1)'),
    (Text: 'c!b#'; Expected: '(47,1)(60,1)'),
    (Text: '3'; Expected: ''),
    (Text: 'x0'; Expected: '(0,1)(240,1)'),
    (Text: 'S C#D!z9'; Expected: '(49,2)(49,2)(249,2)'),
    (Text: 'h......c'; Expected: '(48,181)'));
var
  i: SmallInt;
  long: String;
  p: String;
begin
  for i := 0 to High(Cases) do
    CheckStr(Pairs(MusicParse(Cases[i].Text)), Cases[i].Expected, 'notation "' + Cases[i].Text + '"');
  long := StringOfChar('c', 200);
  p := MusicParse(long);
  CheckEq(Length(p), 255, 'a long notation stops at 255 bytes');
  CheckEq(Ord(p[255]), 48, 'the last byte is a tone byte');
  CheckStr(SoundCaption, StringOfChar('c', 50), 'caption keeps 50 characters');
  SoundCaptionTicks := 3;
  MusicParse('');
  CheckStr(SoundCaption, '', 'an empty notation empties the caption');
  CheckEq(SoundCaptionTicks, 16, 'and restarts its countdown');
end;

procedure TestQueue;
begin
  FakeReset;
  SoundInit;
  Check(FakeTimerHook = @TimerTickHandler, 'SoundInit installs the timer hook');
  SoundQueueAdd(3, #48#5);
  CheckEq(SoundPriority, 3, 'idle queue accepts');
  SoundQueueAdd(2, #50#5);
  CheckStr(SoundQueue, #48#5, 'lower priority refused while playing');
  SoundQueueAdd(3, #52#5);
  CheckStr(SoundQueue, #52#5, 'equal priority replaces');
  CheckEq(NoteTicksLeft, 1, 'a replacement starts at the next tick');
  FakeTick(1);
  CheckEq(SoundReadPos, 3, 'the first pair is being played');
  SoundQueueAdd(-1, #60#1);
  CheckStr(SoundQueue, #60#1, 'append keeps only the unplayed rest, then the new pattern');
  CheckEq(SoundPriority, 3, 'append keeps the priority');
  SoundQueueAdd(2, '');
  CheckEq(SoundPriority, 3, 'an empty pattern changes nothing');
  SoundQueueClear;
  SoundQueueAdd(-1, #48#1);
  CheckEq(SoundPriority, -1, 'an idle queue takes -1 as a priority');
  SoundQueueAdd(5, #50#1);
  CheckStr(SoundQueue, #48#1, 'while -1 plays only another -1 gets through');
  SoundQueueAdd(-1, StringOfChar(#1, 253));
  CheckStr(SoundQueue, #48#1, 'an append reaching 255 bytes is dropped');
  SoundQueueLocked := True;
  SoundQueueClear;
  SoundQueueAdd(9, #48#1);
  Check(not SoundActive, 'a locked queue ignores requests');
  SoundQueueLocked := False;
end;

procedure TestTimerHandler;
var
  i: SmallInt;
  ticksOn: SmallInt;
begin
  FakeReset;
  SoundInit;
  SoundQueueAdd(1, #48#3#0#0);           { C for 3 ticks, then a rest of 256 }
  FakeTick(1);
  CheckEq(FakeSpeakerHz, NoteFrequencyTable[48], 'the first tick sounds the note');
  ticksOn := 1;
  for i := 1 to 10 do
  begin
    FakeTick(1);
    if SoundReadPos = 3 then
      Inc(ticksOn);
  end;
  CheckEq(ticksOn, 3, 'a duration of 3 lasts three ticks');
  CheckEq(FakeSpeakerHz, 0, 'then the rest is silent');
  { the rest began at the fourth tick; seven of its ticks have passed }
  FakeTick(248);
  Check(SoundActive, 'a duration of 0 lasts 256 ticks: still active after 255');
  FakeTick(1);
  Check(not SoundActive, 'and ends after 256');
  SoundQueueAdd(1, #240#1);
  FakeDelayTotal := 0;
  FakeSpeakerTones := 0;
  FakeTick(1);
  CheckEq(FakeDelayTotal, 1, 'drum 0 is a single 1 ms blip');
  CheckEq(FakeSpeakerTones, 1, 'of one tone');
  CheckEq(FakeSpeakerLastHz, 3200, 'at 3200 Hz');
  CheckEq(FakeSpeakerHz, 0, 'and silence after it');
  SoundQueueAdd(1, #48#1#50);
  FakeTick(2);
  Check(not SoundActive, 'a final tone byte without duration is never played');
  SoundOn := False;
  SoundQueueAdd(1, #48#9);
  FakeTick(1);
  Check(not SoundActive, 'with sound off the queue is dropped at the next tick');
  SoundOn := True;
end;

procedure TestElapsed;
var
  counter: SmallInt;
  i: SmallInt;
begin
  FakeReset;
  SoundInit;
  counter := 0;
  TickCount := 10;
  Check(TimeElapsedCheck(counter, 25), 'ticks: 60 hundredths since 0');
  CheckEq(counter, 60, 'counter restarted at now');
  TickCount := 14;
  Check(not TimeElapsedCheck(counter, 25), 'ticks: 24 hundredths are not 25');
  CheckEq(counter, 60, 'counter untouched when not elapsed');
  TickCount := 15;
  Check(TimeElapsedCheck(counter, 25), 'ticks: 30 hundredths');
  Check(TimeElapsedCheck(counter, -1), 'a negative duration is always elapsed');
  Check(not UseClockTime, 'still on the tick clock');
  { the probe: the clock is seen to move between two probes }
  FakeHundredths := 10;
  for i := 1 to 4 do
  begin
    FakeTick(1);
    TimeElapsedCheck(counter, 1);
  end;
  Check(not UseClockTime, 'a standing clock keeps the tick source');
  FakeHundredths := 20;
  FakeTick(1);
  TimeElapsedCheck(counter, 1);
  Check(UseClockTime, 'a moving clock switches to time of day');
  CheckEq(ClockProbesLeft, 0, 'probing stops');
  FakeSecond := 59; FakeHundredths := 90;
  counter := 5990;
  FakeSecond := 0; FakeHundredths := 15;
  Check(TimeElapsedCheck(counter, 25), 'clock: 59.90 to 0.15 is 25 hundredths');
  counter := 5990;
  Check(not TimeElapsedCheck(counter, 26), 'and not 26');
end;

begin
  TestFrequencyTable;
  TestMusicParse;
  TestQueue;
  TestTimerHandler;
  TestElapsed;
  TestDone;
end.
