procedure inc1(var x: integer); begin x := x + 1 end;
procedure up(var c: string); begin c := UpperCase(c) end;
s := 'héllo'; s[1] := 'J'; up(s[2]); print(s);
w := vector(3); inc1(w[2]); inc1(w[2]); print(w[2]);
m := array(2, 2); inc1(m[1, 2]);
procedure drop(var x: integer); begin w := vector(1); x := 5 end;
drop(w[3])
