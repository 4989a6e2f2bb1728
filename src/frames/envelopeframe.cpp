/*
 * Gives simulation windows a plot page, a page of numbers and the controls that drive them. The
 * constructor makes the controls; addpages then lays out the pages and connects them, so it must
 * run once, after construction. Compute goes through the frame's compute, while the confidence box
 * calls columnsplot directly.
 */
#include "frames/envelopeframe.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/resultgrid.h"
#include "platform/widgets.h"

Tenvelopeframe::Tenvelopeframe(QWidget *owner, const Tanalysisspec &spec)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 360, 380) {
    // The simulations can be stopped; what was shown stays.
    offerstop();
    computeButton = button("computeButton", "Compute");
    // The simulations report how far they are.
    showpercentdone();
    confCheck = check("confCheck", "95% confidence", true);
    graphsetButton = button("graphsetButton", "Graph settings");
}

Tenvelopeframe::~Tenvelopeframe() = default;

// Only graphsetButton is placed here, below the caller's rows; a second call would connect each
// signal twice, so one click would compute twice.
void Tenvelopeframe::addpages(std::initializer_list<Tpanelrow> rows) {
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel(rows);
    panel->setLayout(options);
    options->addWidget(graphsetButton);
    options->addStretch();
    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    addcomputecontrol(computeButton);
    connect(confCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(640, 520);
}

// Calls values with a zero-based index for each grid row: for 20 rows, values(0) fills row 1 and
// values(19) row 20. With rows = 0 only the header remains.
void Tenvelopeframe::fillnumbers(const std::vector<std::string> &headers, int rows,
                                 const std::function<std::vector<double>(std::size_t)> &values) {
    Tresultgrid &g = *TMSFMXGrid1;
    const int columns = static_cast<int>(headers.size());
    g.setcolcount(columns);
    g.setrowcount(rows + 1);
    g.setfixedrows(1);
    for (int c = 0; c < columns; ++c)
        g.setcells(c, 0, headers[static_cast<std::size_t>(c)]);
    for (int k = 1; k <= rows; ++k) {
        // Must hold at least one number per header, as the loop indexes it unchecked; extra
        // numbers are ignored.
        const std::vector<double> v = values(static_cast<std::size_t>(k - 1));
        for (int c = 0; c < columns; ++c)
            g.setcells(c, k, resulttext(v[static_cast<std::size_t>(c)], 5));
    }
}
