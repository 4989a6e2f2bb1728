procedure check(v: integer);
begin
  if v < 0 then raise Exception.Create('negative: ' + IntToStr(v));
  print(v)
end;
try check(1); check(-2) except on E: Exception do print(E.Message) end;
try
  try x := 1 div 0 except on E: Exception do begin print(E.Message); raise end end
except
  on E: Exception do print('again: ' + E.Message);
  else print('never')
end;
try x := Exp(1000) except on Exception do print('overflow') end;
raise Exception.Create('the end')
