for i := 1 to 6 do case i of 1: print('one'); 2..4: print('few'); 5, 7: print('five') else print('many') end
