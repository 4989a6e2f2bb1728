function isodd(n: integer): boolean; forward;
function iseven(n: integer): boolean;
begin if n = 0 then iseven := true else iseven := isodd(n - 1) end;
function isodd(n: integer): boolean;
begin if n = 0 then isodd := false else isodd := iseven(n - 1) end;
procedure later(x: integer); forward;
procedure first; begin later(3) end;
procedure later; begin print(x) end;
print(iseven(10)); first
