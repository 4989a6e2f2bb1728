// The tables that the 2D and 3D landmark PCA windows fill alike from a
// result: the summary of eigenvalues, the scores and the loadings.
#pragma once

#include "morphometrics/landpca.h"

class Tresultgrid;
struct Tmyarray;

// "PC", "Eigenvalue" (6 significant digits), "% variance" (5), and the
// bootstrap limits "Eig 2.5%", "Eig 97.5%" (5) when a bootstrap of this run
// came to its end; the bootstrap columns stay empty otherwise.
void landpcasummary(Tresultgrid &g, const Tpcaresult &r);
// A row per specimen and a column per component ("PC 1", ...), 5 digits,
// scaled for "Eigenvalue scale" when eigenscale. The texts are made when
// shown or copied: result and rows must outlive the fill.
void landpcascores(Tresultgrid &g, const Tlandpcaresult &result, const Tmyarray &rows, bool eigenscale);
// A row per coordinate (its column name) and a column per component, 5 digits.
void landpcaloadings(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows);
