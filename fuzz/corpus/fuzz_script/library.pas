print(Copy('hello', 2, 3) + UpperCase('a') + Trim(' b ') + IntToStr(Round(2.5)) + FloatToStr(Sqrt(2)));
print(StrToInt('4') + Pos('l', 'hello') + Ord(Chr(65)) + Trunc(Exp(1)) + Abs(-1) + Sqr(2));
print(MessageDlg('q', mtConfirmation, [mbOK, mbCancel], 0)); ShowMessage(LowerCase('X'));
x := Random(10) + Random + Sin(1) + Cos(1) + ArcTan(1) + Ln(2) + Int(2.5) + Frac(2.5)
