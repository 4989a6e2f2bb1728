procedure swap(var a, b); var t; begin t := a; a := b; b := t end;
function fact(n: integer): integer; begin if n <= 1 then result := 1 else result := n * fact(n - 1) end;
x := 1; y := 2; swap(x, y); print(fact(10)); Inc(x); Dec(y, 2)
