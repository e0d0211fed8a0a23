{ The inspection window of an object: its parameters and variables (or
  the text of a script error) and its whole program, with the line at a
  given position marked.  The cheat prompt's inspection request and script
  errors in debug mode open it. }
unit ScriptInspect;

{$mode fpc}

interface

procedure ObjectInspect(index, position: SmallInt; const text: String);

implementation

uses Records, IniFile, StringUtil, TextWin;

const
  Mark = #255#16;

procedure AppendStats(var w: TTextWindow; s: PStat);
var
  i: SmallInt;
begin
  TextWindowAppend(w, '$** Object Stats: **');
  TextWindowAppend(w, 'Params: ' + NumStr(s^.P1) + ', ' + NumStr(s^.P2) + ', ' + NumStr(s^.P3));
  TextWindowAppend(w, 'Step: ' + NumStr(s^.StepX) + ', ' + NumStr(s^.StepY));
  TextWindowAppend(w, 'Cycle: ' + NumStr(s^.Cycle));
  for i := 1 to 4 do
    TextWindowAppend(w, ObjVarNames[i] + ': ' + NumStr(s^.ObjVars[i]));
  TextWindowAppend(w, ObjVarNames[5] + ': ' + NumStr(s^.Leader));
  TextWindowAppend(w, ObjVarNames[6] + ': ' + NumStr(s^.Follower));
  TextWindowAppend(w, 'Array: ' + NumStr(s^.ArrayIndex));
  TextWindowAppend(w, '$** Object Data: **');
end;

procedure AppendScript(var w: TTextWindow; s: PStat; position: SmallInt; const text: String);
var
  data: PByteArray;
  i, start: SmallInt;
  line: String;
begin
  data := PByteArray(s^.Data);
  if (data = nil) or (s^.DataLen <= 0) then
  begin
    TextWindowAppend(w, 'There is no object data.');
    Exit;
  end;
  start := 0;
  line := '';
  for i := 0 to s^.DataLen do
    if (i = s^.DataLen) or (data^[i] = 13) then
    begin
      if (position >= start) and (position <= i) then
      begin
        TextWindowAppend(w, Mark + line);
        w.LinePos := w.LineCount;      { the window opens at the marked line }
        if text <> '' then
          TextWindowAppend(w, text);
      end
      else
        TextWindowAppend(w, line);
      line := '';
      start := i + 1;
    end
    else if Length(line) < 255 then
      line := line + Chr(data^[i]);
end;

procedure ObjectInspect(index, position: SmallInt; const text: String);
var
  w: TTextWindow;
  s: PStat;
begin
  if (index < 0) or (index > Board.StatCount) then
    Exit;
  s := @Board.Stats[index];
  TextWindowInit(w);
  w.Title := 'Inspecting Object';
  if text = '' then
    AppendStats(w, s)
  else
    TextWindowAppend(w, #255' ' + text);
  AppendScript(w, s, position, text);
  TextWindowShow(w, SelectInert);
  TextWindowFree(w);
end;

end.
