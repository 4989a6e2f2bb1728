// Upper critical value of the F distribution, as the graph engine uses it to
// scale confidence ellipses.
#pragma once

// The value F with P(F(df1, df2) > F) = p.
//
// The engine's own incomplete-beta inversion is not built yet: this returns
// 0, and autoscale then takes an ellipse's extent from its stored semi-axes
// (x2, y2) until the F critical value is available.
double fcritical(int df1, int df2, double p);
