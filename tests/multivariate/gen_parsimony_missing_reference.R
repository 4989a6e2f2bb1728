# Reference values of ParsimonyView.RetentionIndexOverKnownEntriesAsPhangorn
# (parsimonytrees_test.cpp): phangorn 2.11's length, CI and RI, ensemble and
# sitewise, on a matrix with missing entries ("?", ambiguous over every
# state). Run: Rscript tests/multivariate/gen_parsimony_missing_reference.R
suppressMessages(library(phangorn))
X <- rbind(c("0","0","0","0","0","1"),
           c("0","?","1","0","1","1"),
           c("0","0","1","?","1","0"),
           c("1","1","?","1","0","0"),
           c("1","1","0","1","?","1"),
           c("?","1","0","2","1","0"),
           c("1","?","2","2","1","1"),
           c("1","0","2","?","0","0"))
rownames(X) <- as.character(1:8)
dat <- phyDat(X, type = "USER", levels = c("0", "1", "2"), ambiguity = "?")
tr <- read.tree(text = "(1,((2,3),((4,5),(6,(7,8)))));")
print(parsimony(tr, dat))
print(c(CI(tr, dat), RI(tr, dat)), digits = 12)
print(CI(tr, dat, sitewise = TRUE), digits = 12)
print(RI(tr, dat, sitewise = TRUE), digits = 12)
# Over known cells by hand: g = known - most frequent, m = states - 1.
known <- apply(X, 2, function(col) sum(col != "?"))
most <- apply(X, 2, function(col) max(table(col[col != "?"])))
print(rbind(known, most))
