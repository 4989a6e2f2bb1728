print(7 / 2); print(7 div 2); print(-7 div 2); print(-7 mod 2); x := 1 div 0
