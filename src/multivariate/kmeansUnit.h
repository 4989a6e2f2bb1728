// The k-means clustering window: asks for the number of clusters, partitions
// the selected rows by k-means from randomly drawn starting rows and lists
// the cluster of every row.
#pragma once

#include <string>

#include "frames/analysisframe.h"
#include "numlib/runhooks.h"

class QLabel;
struct Tkmeansresult;

class TkmeansForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TkmeansForm(QWidget *owner);
    ~TkmeansForm() override;

    int nc = 0; // number of clusters
    int n = 0;  // rows, the items
    int d = 0;  // columns, the dimension

    Tresultgrid *kmeansGrid;
    QLabel *missingNote; // above the table: the cells filled with their column's mean
    // The source of the starting rows; empty: the run-time generator.
    Trunhooks runhooks;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // The clusters of a run that has handed back, listed.
    void showclusters(const Tkmeansresult &r, int k, const std::string &filled);
    int asked_ = 0;       // the number of clusters of the selection being taken
    std::string filled_;  // what the selection's fill filled
};
