{ The PC speaker's driver: timer channel 2 as a square wave, gated onto
  the speaker through port 61h. }
unit DosSpeaker;

{$mode fpc}

interface

{$I dosspeaker_intf.inc}

implementation

const
  TimerChannel2 = $42;
  TimerControl = $43;
  SpeakerGate = $61;
  TimerHz = 1193181;

{$S-}{$R-}{$Q-}
{ These run inside the timer interrupt too: no stack or range checks. }

procedure SpeakerTone(hz: Word);
var
  gate: Byte;
  divisor: Word;
begin
  if hz < 19 then
    Exit;
  gate := Port[SpeakerGate];
  if gate and 3 <> 3 then
  begin
    Port[SpeakerGate] := gate or 3;
    Port[TimerControl] := $B6;
  end;
  divisor := TimerHz div hz;
  Port[TimerChannel2] := Lo(divisor);
  Port[TimerChannel2] := Hi(divisor);
end;

procedure SpeakerOff;
begin
  Port[SpeakerGate] := Port[SpeakerGate] and not 3;
end;

end.
