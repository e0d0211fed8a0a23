{ The music notation of sound strings, turned into sound patterns of
  (tone, duration) byte pairs. }
unit Music;

{$mode fpc}

interface

function MusicParse(const text: String): String;

implementation

uses Sound;

function MusicParse(const text: String): String;
const
  Semitones: array['A'..'G'] of SmallInt = (9, 11, 0, 2, 4, 5, 7);
var
  octave, duration, semitone: SmallInt;
  i: SmallInt;
  c: Char;
  output: String;

  { false once the pattern is full }
  function Emit(tone, ticks: SmallInt): Boolean;
  begin
    Emit := Length(output) < 255;
    if not Emit then
      Exit;
    output := output + Chr(tone and 255);
    if Length(output) < 255 then
      output := output + Chr(ticks and 255);
    Emit := Length(output) < 255;
  end;

begin
  SoundCaption := Copy(text, 1, 50);
  SoundCaptionTicks := 16;
  octave := 3;
  duration := 1;
  output := '';
  i := 1;
  while i <= Length(text) do
  begin
    c := UpCase(text[i]);
    Inc(i);
    case c of
      'T': duration := 1;
      'S': duration := 2;
      'I': duration := 4;
      'Q': duration := 8;
      'H': duration := 16;
      'W': duration := 32;
      '.': duration := SmallInt(Word(((LongInt(duration) * 3) div 2) and $FFFF));
      '3': duration := duration div 3;
      '+': if octave < 6 then Inc(octave);
      '-': if octave > 1 then Dec(octave);
      'A'..'G':
        begin
          semitone := Semitones[c];
          if i <= Length(text) then
            if text[i] = '#' then
            begin
              Inc(semitone);
              Inc(i);
            end
            else if text[i] = '!' then
            begin
              Dec(semitone);
              Inc(i);
            end;
          if not Emit(16 * octave + semitone, duration) then
            Break;
        end;
      'X': if not Emit(0, duration) then Break;
      '0'..'2', '4'..'9':
        if not Emit(240 + Ord(c) - Ord('0'), duration) then
          Break;
    end;
  end;
  MusicParse := output;
end;

end.
