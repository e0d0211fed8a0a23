{ Test double of the PC speaker: the tone sounding now and the last one
  started, which drums that end within a tick leave behind. }
unit DosSpeaker;

{$mode fpc}

interface

{$I dosspeaker_intf.inc}

var
  FakeSpeakerHz: Word;       { 0 while silent }
  FakeSpeakerLastHz: Word;
  FakeSpeakerTones: LongInt; { tones started }

procedure FakeSpeakerReset;

implementation

procedure FakeSpeakerReset;
begin
  FakeSpeakerHz := 0;
  FakeSpeakerLastHz := 0;
  FakeSpeakerTones := 0;
end;

procedure SpeakerTone(hz: Word);
begin
  if hz < 19 then
    Exit;
  FakeSpeakerHz := hz;
  FakeSpeakerLastHz := hz;
  Inc(FakeSpeakerTones);
end;

procedure SpeakerOff;
begin
  FakeSpeakerHz := 0;
end;

end.
