{ What the behaviours tell the player: sounds and messages from the world's
  message table, and the one-shot hints shown only the first time their
  situation arises after a world was loaded (the first gem, the first dark
  board...). }
unit Cues;

{$mode fpc}

interface

type
  THint = (HintAmmo, HintCantShoot, HintOutOfAmmo, HintTorch, HintOutOfTorches,
    HintNotDark, HintDarkBoard, HintForest, HintFake, HintGem, HintEnergizer);

var
  HintArmed: array[THint] of Boolean;

procedure HintsRearm;
{ Shows the hint's message for `duration` unless it was shown already. }
procedure HintShow(hint: THint; duration: SmallInt);
{ Plays the sound of a message-table entry at a priority. }
procedure CuePlay(priority: SmallInt; messageId: SmallInt);
{ Shows a message-table entry on the message line. }
procedure CueShow(duration: SmallInt; messageId: SmallInt);

implementation

uses Overrides, MsgLine, Sound, Music;

procedure CuePlay(priority: SmallInt; messageId: SmallInt);
begin
  SoundQueueAdd(priority, MusicParse(MessageText(messageId)));
end;

procedure CueShow(duration: SmallInt; messageId: SmallInt);
begin
  MessageShow(duration, MessageText(messageId));
end;

const
  HintMessage: array[THint] of SmallInt = (MsgAmmoMsgTouch, MsgCantshootMsg,
    MsgOutofammoMsg, MsgTorchMsgTouch, MsgOutoftorchesMsg, MsgNotdarkMsg,
    MsgDarkboardMsg, MsgForestMsgTouch, MsgFakeMsgTouch, MsgGemMsgTouch,
    MsgEnergizerMsgTouch);

procedure HintsRearm;
var
  h: THint;
begin
  for h := Low(THint) to High(THint) do
    HintArmed[h] := True;
end;

procedure HintShow(hint: THint; duration: SmallInt);
begin
  if not HintArmed[hint] then
    Exit;
  HintArmed[hint] := False;
  MessageShow(duration, MessageText(HintMessage[hint]));
end;

end.
