# Reads back the Nexus file of the parsimony window's golden test
# (parsimonytrees_test.cpp writes parsimony_golden.nex into ZORV_SCREENSHOTS)
# with DendroPy 4.5 (python3-dendropy) and prints the names and states; the
# trees, which DendroPy skips on "utree" lines, are read from a copy with
# "tree" in their place.
#   ZORV_SCREENSHOTS=/tmp/x build/.../multivariate_parsimonytrees_tests
#   python3 parsimony_nexus_check.py /tmp/x/parsimony_golden.nex
import sys
import dendropy

path = sys.argv[1]
ds = dendropy.DataSet.get(path=path, schema="nexus")
for cm in ds.char_matrices:
    for taxon in cm:
        print(repr(taxon.label), "".join(str(s) for s in cm[taxon]))
text = open(path, newline="").read().replace("utree ", "tree ")
copy = path + ".tree.nex"
open(copy, "w", newline="").write(text)
for t in dendropy.TreeList.get(path=copy, schema="nexus"):
    print(t.as_string(schema="newick").strip())
# The same copy by ape 5.7 (which drops the doubled quote of "it's"):
#   t <- ape::read.nexus(copy); phangorn::RF.dist(t[[1]], kept tree 1) == 0
