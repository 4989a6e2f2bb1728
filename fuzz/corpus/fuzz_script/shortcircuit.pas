function f: boolean; begin print('called'); result := true end;
if False and f() then print('x'); print(True or f())
