n := 3; for i := 1 to n do n := n + 1;
for i := 3 downto 1 do print(i);
i := 0; while i < 3 do i := i + 1;
repeat i := i - 1 until i = 0;
for i := 1 to 6 do begin if i mod 2 = 0 then continue; if i = 5 then break; print(i) end
