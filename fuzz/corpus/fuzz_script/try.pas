procedure p; begin try exit finally print('fin') end end;
try x := 1 div 0 except print('caught') end;
p;
for i := 1 to 3 do try if i = 2 then break finally print('f') end
