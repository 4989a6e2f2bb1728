for i := 1 to 3 do begin print(i); i := 2 end
