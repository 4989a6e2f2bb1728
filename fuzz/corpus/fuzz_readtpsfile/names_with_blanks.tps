ID=gorilla female 1
LM=2
1 2
3 4
ID = gorf=1 
LM=2
5 6
7 8
IMAGE=x y.jpg
