procedure a(x: integer);
var total: integer;
  procedure b(y: integer);
    procedure c; begin total := total + x * 100 + y end;
  begin c; if y > 1 then b(y - 1) end;
begin b(2); print(total); if x > 1 then a(x - 1) end;
function f: integer;
  procedure setit; begin Result := 7 end;
begin setit end;
a(2); print(f)
