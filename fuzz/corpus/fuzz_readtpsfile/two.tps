LM=3
1 2
3 4
5 6
IMAGE=a b.jpg
ID=spec1
LM=3
7 8
9 10
11 12
ID=spec2
