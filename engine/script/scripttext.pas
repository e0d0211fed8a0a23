{ The text a script run collects and shows: one line on the message line,
  several as a text window whose hyperlinks send labels back to the
  object.  The window lives on the heap, so nested runs cost the stack
  nothing for it. }
unit ScriptText;

{$mode fpc}

interface

uses TextWin;

type
  PTextWindow = ^TTextWindow;

function ScriptTextStart: PTextWindow;
procedure ScriptTextAdd(w: PTextWindow; const line: String);
{ Shows the collected text; returns the label of the hyperlink the player
  chose, or ''. }
function ScriptTextShow(w: PTextWindow; const title: String): String;
procedure ScriptTextFree(var w: PTextWindow);

implementation

uses MsgLine;

function ScriptTextStart: PTextWindow;
var
  w: PTextWindow;
begin
  New(w);
  TextWindowInit(w^);
  ScriptTextStart := w;
end;

procedure ScriptTextAdd(w: PTextWindow; const line: String);
begin
  TextWindowAppend(w^, line);
end;

function ScriptTextShow(w: PTextWindow; const title: String): String;
begin
  ScriptTextShow := '';
  if w^.LineCount = 1 then
    MessageShow(200, TextWindowLine(w^, 1))
  else if w^.LineCount > 1 then
  begin
    w^.Title := Copy(title, 1, 50);
    TextWindowShow(w^, SelectChoose);
    if not TextWindowRejected then
      ScriptTextShow := w^.Hyperlink;
  end;
end;

procedure ScriptTextFree(var w: PTextWindow);
begin
  if w = nil then
    Exit;
  TextWindowFree(w^);
  Dispose(w);
  w := nil;
end;

end.
