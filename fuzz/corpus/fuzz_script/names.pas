procedure init; begin total := 5; tmp := 1 end;
function f(n: integer): integer;
begin t := n; if n > 0 then f(n - 1); f := t end;
procedure outer;
  procedure inner; begin count := count + 1 end;
begin count := 0; inner; inner; print(count) end;
init; print(total); print(f(3)); outer;
