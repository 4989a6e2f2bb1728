print(StrToFloat('2,5') + StrToFloat('2.5'));
print(StrToFloat(FloatToStr(1234.5678)));
print(7 div 2); print(-7 mod 3);
s := 'añb€'; for i := 1 to Length(s) do print(Ord(s[i]));
print(UpperCase('straße αβγ')); print(Copy(s, 2, 2)); print(Pos('€', s));
for i := 1 to 2.5 do print(i);
x := 7.6 div 2;
y := 1e300 * 1e300
