// The Nexus tree file of the two tree windows: one trees block holding one
// tree in Newick notation, lines ended by CR LF, names in UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "multivariate/clustering.h"
#include "multivariate/neighjoin.h"

// A branch length: 4 significant digits, plain from 0.00001 in magnitude up
// to 4 integer digits, else mantissa, "E" and at least 2 exponent digits;
// "." whatever the locale. 0 is "0".
std::string nexuslength(double x);

// A name as written: unchanged unless it holds a blank, TAB, single quote or
// one of ( ) [ ] , ; : = -- then in single quotes with inner quotes doubled,
// so that every Newick reader takes it back whole.
std::string nexusname(const std::string &name);

// The seven lines of the file around the tree (the Newick text without ";").
std::string nexustreefile(const std::string &newick);

// The clustering window's row tree: lengths are level differences to the
// parent (the root's 0); when completed > 0 every inner node carries
// trunc(numrep x 100 / completed) before its ":".
std::string clusternewick(const Tnode &root, int32_t completed);

// The neighbour-joining tree: each child's length as stored in its parent,
// the root's 0, no bootstrap labels.
std::string njnewick(const Tnjnode &root);
