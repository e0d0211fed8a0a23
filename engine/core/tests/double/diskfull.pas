{ A full disk for the host tests: while it lasts, no file the test program
  writes grows beyond a few bytes more than `room`, and the write that
  would pass that fails as on a disk with no space left. }
unit DiskFull;

{$mode fpc}

interface

procedure DiskFullFrom(room: LongInt);
procedure DiskRoomAgain;

implementation

uses BaseUnix;

var
  Saved: TRLimit;
  Limited: Boolean;

procedure DiskFullFrom(room: LongInt);
var
  r: TRLimit;
begin
  if not Limited then
    FpGetRLimit(RLIMIT_FSIZE, @Saved);
  { the write past the limit then fails (EFBIG) instead of ending the program }
  FpSignal(SIGXFSZ, SignalHandler(SIG_IGN));
  r.rlim_cur := room;
  r.rlim_max := Saved.rlim_max;
  FpSetRLimit(RLIMIT_FSIZE, @r);
  Limited := True;
end;

procedure DiskRoomAgain;
begin
  if Limited then
    FpSetRLimit(RLIMIT_FSIZE, @Saved);
  Limited := False;
end;

end.
