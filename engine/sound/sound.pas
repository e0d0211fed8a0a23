{ The sound queue, played one event per timer tick from the engine's own
  interrupt 1Ch handler, plus the tick counter and the elapsed-time test
  that paces the game loop. }
unit Sound;

{$mode fpc}

interface

const
  { Frequencies in Hz by tone byte (16 x octave + semitone), computed as
    trunc(32 x 2^octave x 2^(semitone/12)), the semitones of an octave by
    repeated multiplication, in Free Pascal's extended precision (64-bit
    mantissa), low 16 bits kept.  The engine has no floating point, so the
    table is built in; a host test recomputes it. }
  NoteFrequencyTable: array[1..255] of Word = (
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64,
    67, 71, 76, 80, 85, 90, 95, 101, 107, 114, 120, 0, 0, 0, 0, 128,
    135, 143, 152, 161, 170, 181, 191, 203, 215, 228, 241, 0, 0, 0, 0, 256,
    271, 287, 304, 322, 341, 362, 383, 406, 430, 456, 483, 0, 0, 0, 0, 512,
    542, 574, 608, 645, 683, 724, 767, 812, 861, 912, 966, 0, 0, 0, 0, 1024,
    1084, 1149, 1217, 1290, 1366, 1448, 1534, 1625, 1722, 1824, 1933, 0, 0, 0, 0, 2048,
    2169, 2298, 2435, 2580, 2733, 2896, 3068, 3250, 3444, 3649, 3866, 0, 0, 0, 0, 4095,
    4339, 4597, 4870, 5160, 5467, 5792, 6137, 6501, 6888, 7298, 7732, 0, 0, 0, 0, 8192,
    8679, 9195, 9741, 10321, 10935, 11585, 12274, 13003, 13777, 14596, 15464, 0, 0, 0, 0, 16384,
    17358, 18390, 19483, 20642, 21870, 23170, 24548, 26007, 27554, 29192, 30928, 0, 0, 0, 0, 32768,
    34716, 36780, 38967, 41285, 43740, 46340, 49096, 52015, 55108, 58385, 61857, 0, 0, 0, 0, 65535,
    3896, 8025, 12399, 17034, 21944, 27145, 32657, 38495, 44681, 51235, 58179, 0, 0, 0, 0, 0,
    7793, 16051, 24799, 34068, 43888, 54291, 65314, 11455, 23827, 36935, 50822, 0, 0, 0, 0, 0,
    15587, 32102, 49599, 2600, 22240, 43047, 65092, 22911, 47655, 8335, 36109, 0, 0, 0, 0, 65535,
    31175, 64205, 33663, 5201, 44480, 20559, 64648, 45823, 29775, 16671, 6683, 0, 0, 0, 0, 65535,
    62351, 62874, 1790, 10402, 23425, 41118, 63760, 26110, 59551, 33342, 13367, 0, 0, 0, 0);

  DrumEntries = 14;

type
  TDrum = record
    Count: Word;
    Freq: array[1..DrumEntries] of Word;
  end;

var
  DrumTable: array[0..9] of TDrum;

  SoundOn: Boolean;
  SoundQueueLocked: Boolean;
  SoundActive: Boolean;
  SoundPriority: SmallInt;
  SoundQueue: String;
  SoundReadPos: Word;
  NoteTicksLeft: Byte;
  NoteLengthScale: Byte;
  TickCount: Word;
  UseClockTime: Boolean;
  ClockProbesLeft: SmallInt;
  SoundCaption: String[50];
  SoundCaptionTicks: SmallInt;

procedure SoundInit;
procedure SoundShutdown;
procedure SoundQueueAdd(priority: SmallInt; const pattern: String);
procedure SoundQueueClear;
function TimeElapsedCheck(var counter: SmallInt; duration: ShortInt): Boolean;
{ One timer tick; installed on interrupt 1Ch by SoundInit. }
procedure TimerTickHandler;
procedure DrumTableBuild;

implementation

uses Platform, DosSpeaker;

var
  LastProbedHundredths: Word;

{$S-}{$R-}{$Q-}
{ These run inside the timer interrupt too: no stack or range checks. }

procedure DrumPlay(d: Byte);
var
  i: Word;
begin
  for i := 1 to DrumTable[d].Count do
  begin
    SpeakerTone(DrumTable[d].Freq[i]);
    PlatformDelay(1);
  end;
  SpeakerOff;
end;

procedure TimerTickHandler;
var
  t: Byte;
begin
  Inc(TickCount);
  if (ClockProbesLeft > 0) and not Odd(ClockProbesLeft) then
    Dec(ClockProbesLeft);
  if not SoundOn then
  begin
    SoundActive := False;
    SpeakerOff;
    Exit;
  end;
  if not SoundActive then
    Exit;
  Dec(NoteTicksLeft);
  if NoteTicksLeft <> 0 then
    Exit;
  SpeakerOff;
  if SoundReadPos >= Length(SoundQueue) then
  begin
    SpeakerOff;
    SoundActive := False;
    Exit;
  end;
  t := Ord(SoundQueue[SoundReadPos]);
  if t = 0 then
    SpeakerOff
  else if t < 240 then
    SpeakerTone(NoteFrequencyTable[t])
  else if t < 250 then
    DrumPlay(t - 240);
  Inc(SoundReadPos);
  NoteTicksLeft := Byte(Ord(SoundQueue[SoundReadPos]) * NoteLengthScale);
  Inc(SoundReadPos);
end;
{$S+}{$R+}{$Q+}

procedure DrumTableBuild;
var
  d, i: Word;
begin
  for d := 0 to 9 do
    DrumTable[d].Count := DrumEntries;
  DrumTable[0].Count := 1;
  DrumTable[0].Freq[1] := 3200;
  for i := 1 to DrumEntries do
  begin
    DrumTable[1].Freq[i] := i * 100 + 1000;
    DrumTable[2].Freq[i] := (i mod 2) * 1600 + 1600 + (i mod 4) * 1600;
    DrumTable[3].Freq[i] := 0;
    DrumTable[4].Freq[i] := Random(5000) + 500;
    if Odd(i) then
      DrumTable[5].Freq[i] := 1600
    else
      DrumTable[5].Freq[i] := Random(1600) + 800;
    DrumTable[6].Freq[i] := (i mod 2) * 880 + 880 + (i mod 3) * 440;
    DrumTable[7].Freq[i] := 700 - i * 12;
    DrumTable[8].Freq[i] := i * 20 + 1200 - Random(i * 40);
    DrumTable[9].Freq[i] := Random(440) + 220;
  end;
end;

procedure SoundQueueClear;
begin
  PlatformDisableInterrupts;
  SoundQueue := '';
  SoundActive := False;
  SpeakerOff;
  PlatformEnableInterrupts;
end;

procedure SoundInit;
begin
  DrumTableBuild;
  SoundOn := True;
  SoundQueueLocked := False;
  SoundActive := False;
  SoundPriority := -1;
  SoundReadPos := 1;
  NoteTicksLeft := 0;
  NoteLengthScale := 1;
  TickCount := 0;
  UseClockTime := False;
  ClockProbesLeft := 36;
  LastProbedHundredths := 0;
  SoundCaption := '';
  SoundCaptionTicks := 0;
  SoundQueueClear;
  PlatformTimerInstall(@TimerTickHandler);
end;

procedure SoundShutdown;
begin
  PlatformTimerRemove;
end;

procedure SoundQueueAdd(priority: SmallInt; const pattern: String);
var
  rest: String;
begin
  if (pattern = '') or SoundQueueLocked then
    Exit;
  PlatformDisableInterrupts;
  if SoundActive and not (((priority >= SoundPriority) and (SoundPriority <> -1))
                          or (priority = -1)) then
  begin
    PlatformEnableInterrupts;
    Exit;
  end;
  if (priority >= 0) or not SoundActive then
  begin
    SoundPriority := priority;
    SoundQueue := pattern;
    SoundReadPos := 1;
    NoteTicksLeft := 1;
  end
  else
  begin
    rest := Copy(SoundQueue, SoundReadPos, Length(SoundQueue) - SoundReadPos + 1);
    SoundReadPos := 1;
    if Length(rest) + Length(pattern) < 255 then
      SoundQueue := rest + pattern
    else
      SoundQueue := rest;
  end;
  SoundActive := True;
  PlatformEnableInterrupts;
end;

procedure ClockSourceProbe;
var
  h, m, s, hs: Word;
begin
  PlatformGetTime(h, m, s, hs);
  if (LastProbedHundredths <> 0) and (LastProbedHundredths <> hs) then
  begin
    ClockProbesLeft := 0;
    UseClockTime := True;
  end;
  LastProbedHundredths := hs;
end;

{$R-}{$Q-}
{ Unsigned 16-bit arithmetic that wraps by design. }
function TimeElapsedCheck(var counter: SmallInt; duration: ShortInt): Boolean;
var
  h, m, s, hs: Word;
  now, diff: Word;
  probe: Boolean;
begin
  PlatformDisableInterrupts;
  probe := (ClockProbesLeft > 0) and Odd(ClockProbesLeft);
  if probe then
    Dec(ClockProbesLeft);
  PlatformEnableInterrupts;
  if probe then
    ClockSourceProbe;
  if UseClockTime then
  begin
    PlatformGetTime(h, m, s, hs);
    now := s * 100 + hs;
    diff := Word(Word(now - Word(counter)) + 6000) mod 6000;
  end
  else
  begin
    now := Word(LongInt(TickCount) * 6);
    diff := Word(now - Word(counter));
  end;
  if LongInt(diff) >= LongInt(duration) then
  begin
    counter := SmallInt(now);
    TimeElapsedCheck := True;
  end
  else
    TimeElapsedCheck := False;
end;
{$R+}{$Q+}

end.
