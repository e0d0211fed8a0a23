{ Installs the script extensions on the interpreter: the full variable
  table, the value words, and the extended commands. }
unit ScriptExtensions;

{$mode fpc}

interface

procedure ExtensionsBind;

implementation

uses ScriptExec, ScriptVarTable, ScriptValues, ScriptExtCmds, ScriptSaveCmds;

procedure ExtensionsBind;
begin
  VarTableBind;
  ValuesBind;
  ExtCommandsBind;
  SaveCommandsBind;
  OnRunEnd := @BoardChangeCommit;
end;

end.
