LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
LM=1
1 2
ID=a
