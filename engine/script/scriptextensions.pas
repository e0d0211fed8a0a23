{ Installs the script extensions on the interpreter: the full variable
  table, the value words, and the extended commands. }
unit ScriptExtensions;

{$mode fpc}

interface

procedure ExtensionsBind;

implementation

uses ScriptExec, ScriptVarTable, ScriptValues, ScriptExtCmds, ScriptSaveCmds,
  ScriptCellCmds;

procedure ExtensionsBind;
begin
  VarTableBind;
  ValuesBind;
  ExtCommandsBind;
  SaveCommandsBind;
  CellCommandsBind;
  OnRunEnd := @BoardChangeCommit;
end;

end.
