// What the parsimony window shows of its kept trees: one tree with the
// states reconstructed at its nodes, its branch lengths and its consistency
// and retention indices; the bootstrap supports of groups; the strict or
// majority-rule consensus of all kept trees; and the Nexus file of the
// matrix with the trees.
//
// Kluge, A. G. & Farris, J. S. (1969) Quantitative phyletics and the
// evolution of anurans. Systematic Zoology 18: 1-32 (consistency index).
// Farris, J. S. (1989) The retention index and the rescaled consistency
// index. Cladistics 5: 417-419.
// Felsenstein, J. (1985) Confidence limits on phylogenies: an approach using
// the bootstrap. Evolution 39: 783-791.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "multivariate/parsimony.h"

// The plot position of every node of a stored tree (same numbering): leaves
// at x = 1, 2, ... from left to right and y = 0; an internal node where lines
// at 45 degrees from its children meet, below them, so the root lies lowest
// and taxon 1 is the leftmost leaf.
struct Tparsxy {
    std::vector<double> x, y;
};
Tparsxy parslayout(const Tkepttree &t);

// The taxon set of every node of a stored tree (the root's is every taxon
// but taxon 1, as its former search root's).
std::vector<Ttaxonset> parsnodetaxa(const Tkepttree &t);

// One tree of the window, evaluated again: the state assigned to each node
// for each kept character (from the root down: a child takes its parent's
// state when its own state set or interval allows it, else its lowest state
// or the nearest end of its interval), the changes on the branch above each
// node (singleton characters on the leaves' branches), and the ensemble
// indices. The root takes taxon 1's state (0 when that entry is missing).
// The retention indices count known entries only: a missing entry is no
// state, adds no step and is no step the character could need (as phangorn's
// RI).
struct Tparstreeview {
    int32_t length = 0;
    std::vector<int> parent;           // per node, -1 at the root
    std::vector<int32_t> branchlength; // per node
    TarrayII state;                    // [node][c], c = 1..Nred
    std::vector<Ttaxonset> taxa;       // per node
    Tparsxy xy;
    double ensembleCI = 0, ensembleRI = 0; // NaN where not defined
};
Tparstreeview parstreeview(const Tparsdata &d, const Tkepttree &t, bool ordered);

// The consistency and retention index of kept character r on the viewed
// tree (NaN where not defined; the retention index of ordered characters is
// not defined); r = -1 (a dropped character): 1 and 1.
struct Tparsindex {
    double ci = 1, ri = 1;
};
Tparsindex parscharindex(const Tparsdata &d, const Tparstreeview &v, int r, bool ordered);

// The data of one bootstrap replicate: Nred kept characters drawn with
// replacement (character c takes kept character hooks.draw(Nred) + 1, c in
// order), with the state masks and absent-state counts of the drawn data, so
// branch and bound bounds the replicate by its own states.
Tparsdata parsresample(const Tparsdata &d, const Trunhooks &hooks);

// The groups in more than half of the trees (each once).
std::vector<Ttaxonset> majoritygroups(const std::vector<Tkepttree> &forest);

// The bootstrap: per replicate the data resampled, the search of the
// settings, and its majority groups counted. The search's permutation order
// carries from one replicate to the next and out (permorder).
struct Tparsboot {
    int32_t replicates = 0;
    std::map<Ttaxonset, int32_t> counts; // group -> replicates with it
    std::vector<int32_t> permorder;
    bool cancelled = false;
};
Tparsboot parsbootstrap(const Tparsdata &d, const Tparssettings &s, int32_t replicates, const Trunhooks &hooks,
                        const std::function<void(int32_t)> &replicate = {},
                        const std::function<void(const Tparsstatus &)> &status = {});
// The percentage of replicates holding the group, rounded half up; 0 for a
// group never met.
int32_t bootval(const Tparsboot &b, const Ttaxonset &group);

// The consensus of the kept trees: the first tree's nodes with every group
// dropped that is not in all trees (strict) or not in more than half of them
// (majority); a dropped node's children join its parent. Node 0 is the root;
// positions are those of the first tree's layout.
struct Tconsnode {
    int parent = -1;
    std::vector<int> children;
    Ttaxonset taxa;
    int taxon = 0;
    double x = 0, y = 0;
    bool dropped = false;
};
std::vector<Tconsnode> parsconsensus(const std::vector<Tkepttree> &forest, bool strict);

// The Nexus file (CR LF lines, UTF-8; the caller encodes it): the data block
// of the selection's values (truncated, "?" for missing, states 10..31 as A..V,
// a blank after every fifth), and with a kept-tree list the trees block
// (translate table and one "utree ZORV_k=" per tree); without one the data
// block is closed by "end;".
std::string parsnexustext(const TarrayDD &arr, const std::vector<std::string> &rownames, int M, int Norg,
                          const std::vector<Tkepttree> *forest);
