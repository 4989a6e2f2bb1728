function MessageBeep(k: integer): integer; stdcall; external 'user32.dll' name 'MessageBeep';
procedure p; cdecl; begin print(1) end;
p
