// A script host whose routines do nothing: no output, no graphic, no table,
// no selection (the sheet routines then see none) and no cells. A test's
// host derives from it and overrides only the routines its run watches.
#pragma once

#include "scripting/scriptroutines.h"

class Tquietscripthost : public Tscripthost {
  public:
    void textout(const std::vector<std::string> &) override {}
    void cleartext() override {}
    void cleargraphic() override {}
    void redrawgraphic() override {}
    void setaxes(double, double, double, double) override {}
    void drawline(double, double, double, double, TAlphaColor) override {}
    void drawpoints(const std::vector<double> &, const std::vector<double> &, TAlphaColor) override {}
    void drawsymbols(const std::vector<double> &, const std::vector<double> &, TAlphaColor,
                     const std::string &) override {}
    void drawtext(double, double, const std::string &, TAlphaColor) override {}
    void drawconvexhull(const std::vector<double> &, const std::vector<double> &, TAlphaColor) override {}
    void drawhistogram(const std::vector<double> &, int, TAlphaColor, bool) override {}
    void drawbars(const std::vector<double> &, TAlphaColor) override {}
    void drawboxplot(const std::vector<double> &, double, bool) override {}
    void drawrose(const std::vector<double> &, int, bool, bool) override {}
    void drawellipse(double, double, double, double, double, TAlphaColor) override {}
    void drawrectangle(double, double, double, double, TAlphaColor) override {}
    void drawmatrix(const TarrayDD &, int, int, double, double, bool) override {}
    std::string savegraphic(const std::string &, Tgraphicfile) override { return {}; }
    void tablesize(int, int) override {}
    void tableout(int, int, const std::string &) override {}
    bool readselection(TmyarrayP &) override { return false; }
    bool readcolumn(int, std::vector<double> &) override { return true; }
    std::string writecell(int, int, const std::string &) override { return {}; }
};
