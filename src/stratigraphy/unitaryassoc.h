// The unitary associations run from the maximal cliques to the associations:
// the superpositions between cliques with their contradictions, the removal
// of cycles from the clique graph, the longest path through it with the
// placement of the other cliques, and the construction of the associations
// from the path positions.
//
// Method: J. Guex (1991), Biochronological Correlations, Springer; J. Guex
// and E. Davaud (1984). Two cliques are ordered by the superpositions of
// their taxa, the contradicted orders weighed against each other; the graph
// of cliques is made acyclic by dropping the most contradictory arc of each
// strongly connected set; its longest path is the backbone of the zonation;
// taxa observed against the order of the backbone get a common position
// (virtual edges), and a position in which a taxon ends while another known
// to lie above it begins is split in two.
//
// Every step is a plain function on a Tunitarydata, entered by the run
// (unitaryrun.h) after the cliques and testable with a fixture. Cliques are
// 1..C in BGE order, path positions 1..P bottom first, taxa 1..N.
#pragma once

#include <cstdint>
#include <vector>

#include "stratigraphy/unitary.h"
#include "stratigraphy/unitaryrun.h"

// The codes of the clique superposition matrix BGF: row j below (above)
// column k by a hard superposition, or without contradiction. A contradicted
// weight is stored at most contradictedmax, so it never reads as a code.
inline constexpr int32_t cliquehard = 2147483647;
inline constexpr int32_t cliqueclear = 2147483646;
inline constexpr int32_t contradictedmax = 2147483645;

// BGF for the cliques of BGE with taxa 1..n (from BGD), every clique's
// taxlist, and contralist (one record per contradicting pair j > k, in the
// order found). The number of contradicting pairs.
int32_t makematrix_h(Tunitarydata &d, int32_t n);

// BGG: BGF with the cycles broken, the most contradictory arc of each
// component going first. The number of cliques that were in a cycle, or -1
// when the hooks asked to stop. The cliques' taxlists are dropped at the end.
// The ratios of contradicted arcs come from the weights makematrix_h kept
// in contralist (a pair without a record there is weighed again). The
// components are kept as arcs go rather than searched anew for each clique,
// so that a pass costs about the arcs it drops, not cliques times pairs.
int32_t connexe(Tunitarydata &d, int32_t n, const Tunitaryfeedback &feedback);

// ---------------------------------------------------------------- graphs
// A graph on vertices 1..m as a matrix: matrix[u][v] > 0 says u lies below v,
// matrix[u][v] < 0 that u lies above v.

// The first vertex in 1..m whose row holds no negative entry; 0 when none.
int32_t vertex_wo_incoming(const TarrayII &matrix, int32_t m);
// m+1 elements, element 0 unused: the vertices so that each comes after every
// vertex below it, the lowest-numbered free vertex taken first (0 for places
// left when the graph has a cycle).
std::vector<int32_t> topologicalorder(const TarrayII &matrix, int32_t m);
// lengths (m+1 elements) of the longest paths upwards from s: lengths[s] = 0,
// -1 for the vertices s does not reach.
void setlengths(int32_t s, int32_t m, const TarrayII &matrix, const std::vector<int32_t> &order,
                std::vector<int32_t> &lengths);
// The greatest length setlengths finds from any start (0 when no vertex has
// an arc up), and in source the least start that reaches that far: what
// setlengths from every vertex in turn gives, in one pass over the order.
int32_t longestpathstart(int32_t m, const TarrayII &matrix, const std::vector<int32_t> &order, int32_t &source);
// The path from s to t that setlengths measured, bottom first: from t down,
// each step to the greatest-numbered vertex below one step shorter.
std::vector<int32_t> tracepath(int32_t s, int32_t t, int32_t m, const TarrayII &matrix,
                               const std::vector<int32_t> &lengths);

// Adds v and every vertex below it (findpredecessors) or above it
// (findsuccessors) to set (m+1 elements); a vertex already in the set is not
// entered again.
void findpredecessors(int32_t v, std::vector<char> &set, int32_t m, const TarrayII &matrix);
void findsuccessors(int32_t v, std::vector<char> &set, int32_t m, const TarrayII &matrix);

// ---------------------------------------------------------------- the path

// pathmax, BGH and bghM from BGG, and the placement of every other clique:
// merged into a path position, or marked notmerged with its range ua1..ua2
// (cherry for a dead end). A clique merges into the unrelated path clique
// sharing most taxa when shared * 100 / union exceeds threshold (a negative
// threshold counts as 0). 1 after "No superpositions between cliques - no
// stratigraphic information" when BGG has no arc; else 0, after "Some cliques
// left unconnected - compositing of sections recommended" when some clique
// stayed unmerged.
int32_t maximumpath(Tunitarydata &d, int32_t n, int32_t threshold);

// ---------------------------------------------------------------- the associations

// Drops every record whose taxa another unmarked record holds (of equal
// records the later stays), shifting the ranges ua1..ua2 of the cliques of
// BGE to keep pointing at the same positions.
void compactlist(Tunitarydata &d, levellist &list);
// BG1: the path positions with every taxon's range made continuous.
void continuity(Tunitarydata &d, int32_t n);
// BGM: BG1 with a common position for each pair of taxa observed (BGDOrig)
// against the order of BG1. The number of such pairs (virtual edges).
int32_t insertedge(Tunitarydata &d, int32_t n);
// BGI: BGM with each position split where a taxon ends while one known
// (BGD) to lie above it begins; the unitary associations, UA 1 first.
void residualarcs(Tunitarydata &d, int32_t n);
