const n = 3;
var a: array[0..n] of integer;
    m: array[1..2, -1..1] of real;
    d: array of string;
    g: array of array of integer;
    v: array[1..2] of array[1..2, 1..2] of integer;
for i := Low(a) to High(a) do a[i] := i * i;
m[2, -1] := 1.5;
SetLength(d, 2); d[1] := 'b'; SetLength(d, 3);
SetLength(g, 2, 3); g[1][2] := 5; g[0, 1] := 2;
v[1][2, 2] := 9; Inc(v[1][2, 2]);
print(a[3] + g[1, 2] + v[1][2, 2]); print(Length(d)); print(m[2, -1]);
a[n + 1] := 0
