a := array(2, 2); b := a; b[1, 1] := 5; print(a[1, 1]);
v := vector(3); v[2] := 'x'; Inc(v[1]); print(Length(v)); v[1] := v
