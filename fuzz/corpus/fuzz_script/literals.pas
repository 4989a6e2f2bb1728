VaR X: Integer;
BEGIN x := $FF; PRINT(#65 + 'it''s'#$41); print(1.5e2); print(2147483647.0) END.
