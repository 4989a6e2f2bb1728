LM=1
1 2
ID=   	 
LM=1
3 4
ID
