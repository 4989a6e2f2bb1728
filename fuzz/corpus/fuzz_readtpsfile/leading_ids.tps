ID=a
LM=1
1.5 2
SCALE=0.5
ID=b
LM=1
3 4
