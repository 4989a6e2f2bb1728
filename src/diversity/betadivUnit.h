// Diversity > "Beta diversity": eight presence-absence beta diversity
// indices of all samples in column order (a report) and one chosen index for
// every pair of samples (a symmetric table).
#pragma once

#include <memory>
#include <string>

#include "diversity/betadiversity.h"
#include "frames/analysisframe.h"

class QComboBox;

class TbetadivForm : public Tanalysisframe {
    Q_OBJECT
  public:
    explicit TbetadivForm(QWidget *owner);
    ~TbetadivForm() override;

    // The table of the chosen index, computed as a task.
    void pairwise();

    int N = 0, M = 0;
    Treporttext *TMSFMXHTMLText1;
    Tresultgrid *TMSFMXGrid1;
    QComboBox *indexCombo;

  protected:
    bool checkselection() override;
    bool computeresults() override;

  private:
    // What a run's task hands back: the report of all samples and the
    // chosen index for every pair.
    struct Tbetashown {
        std::string report;
        std::shared_ptr<const TarrayDD> pairs;
        bool stopped = false;
    };
    Tbetaindex chosenindex() const;
    void fillpairs(std::shared_ptr<const TarrayDD> d);
};
