function f(x: integer): integer; external 'libc.so.6';
