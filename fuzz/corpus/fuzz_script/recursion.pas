procedure p; begin p end;
p
