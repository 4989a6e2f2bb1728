# Reads back the line-5 trees that nexustree_test.cpp expects from the
# writer, with DendroPy 4.5 (Debian's python3-dendropy), and prints the leaf
# labels and branch lengths it finds. Run: /usr/bin/python3 nexustree_reference.py
import dendropy

LINES = [
    "(C:0.5,(B:0.1,A:0.1)100:0.4)100:0;",
    "(C:0.5,(B:0.1,A:0.1)75:0.4)100:0;",
    "(c:1.25,('it''s (x)':1.5,'Homo sapiens':0.5):1.25):0;",
    "('it''s (x)':1.5,('Homo sapiens':0.00002,plain_name:1E-06):1.235E04):0;",
]
for line in LINES:
    tree = dendropy.Tree.get(data=line, schema="newick", preserve_underscores=True)
    print([(leaf.taxon.label, leaf.edge.length) for leaf in tree.leaf_node_iter()],
          [n.label for n in tree.internal_nodes()])
