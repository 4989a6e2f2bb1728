#include "multivariate/parsimonyUnit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <atomic>
#include <charconv>
#include <optional>
#include <string>
#include <thread>

#include "platform/background.h"
#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"parsimonyForm", "Parsimony (cladistic)", "parsimony.html", Tanalysisdata::array};

// A whole number 0 or more typed in an edit; nothing for any other text,
// the empty one included.
std::optional<int32_t> readnonnegative(const QLineEdit &e) {
    const std::string t = e.text().trimmed().toStdString();
    int32_t v = -1;
    const char *end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (t.empty() || ec != std::errc() || ptr != end || v < 0)
        return std::nullopt;
    return v;
}

int32_t readsetting(const QLineEdit &e, const char *message) {
    if (const auto v = readnonnegative(e))
        return *v;
    dialogs().error(message);
    return 0;
}

// The search's result and where it left the run-time generator.
struct Tparsrun {
    Tparsresult result;
    uint32_t randstate = 0;
};

} // namespace

TparsimonyForm::TparsimonyForm(QWidget *owner) : Tanalysisframe(owner, spec) {
    TabItemSearch = named(new QWidget, "TabItemSearch");
    QGroupBox *algoGroup = radiogroup(TabItemSearch, "GroupBox1", "Algorithm");
    exhaustiveRadio = radio(algoGroup, "exhaustiveRadio", "Exhaustive", true);
    branchboundRadio = radio(algoGroup, "branchboundRadio", "Branch and bound");
    nniRadio = radio(algoGroup, "nniRadio", "Heuristic, NNI");
    sprRadio = radio(algoGroup, "sprRadio", "Heuristic, SPR");
    tbrRadio = radio(algoGroup, "tbrRadio", "Heuristic, TBR");
    QGroupBox *charGroup = radiogroup(TabItemSearch, "GroupBox2", "Characters");
    unorderedRadio = radio(charGroup, "unorderedRadio", "Unordered", true);
    orderedRadio = radio(charGroup, "orderedRadio", "Ordered");

    bootEdit = edit("bootEdit", "0");
    bremerEdit = edit("bremerEdit", "0");
    reorderEdit = edit("reorderEdit", "9");
    seedEdit = edit("seedEdit", "0");
    Label15 = named(new QLabel(qs("No. of reorderings:")), "Label15");
    Label16 = named(new QLabel(qs("Random seed:")), "Label16");
    computeButton = button("computeButton", "Compute");

    auto *settings = new QGridLayout;
    settings->addWidget(new QLabel(qs("Bootstrap replicates:")), 0, 0);
    settings->addWidget(bootEdit, 0, 1);
    settings->addWidget(new QLabel(qs("Longest tree kept:")), 1, 0);
    settings->addWidget(bremerEdit, 1, 1);
    settings->addWidget(Label15, 2, 0);
    settings->addWidget(reorderEdit, 2, 1);
    settings->addWidget(Label16, 3, 0);
    settings->addWidget(seedEdit, 3, 1);
    settings->setRowStretch(4, 1);

    auto *outputGroup = named(new QGroupBox(qs("Output")), "GroupBox3");
    auto *out = new QGridLayout(outputGroup);
    auto outputlabel = [&](int row, const char *caption, const char *name) {
        out->addWidget(new QLabel(qs(caption)), row, 0);
        QLabel *l = named(new QLabel(qs("0")), name);
        out->addWidget(l, row, 1);
        return l;
    };
    evaLabel = outputlabel(0, "Trees evaluated:", "evaLabel");
    sLabel = outputlabel(1, "Shortest tree:", "sLabel");
    nsLabel = outputlabel(2, "# trees stored:", "nsLabel");
    bootLabel = outputlabel(3, "Bootstrap replicates:", "bootLabel");

    auto *row = new QHBoxLayout(TabItemSearch);
    auto *radios = new QVBoxLayout;
    radios->addWidget(algoGroup);
    radios->addWidget(charGroup);
    radios->addStretch();
    row->addLayout(radios);
    row->addLayout(settings);
    auto *right = new QVBoxLayout;
    right->addWidget(computeButton);
    right->addWidget(outputGroup);
    right->addStretch();
    row->addLayout(right);
    addpage("Search", {}, TabItemSearch);

    // Nothing that a running search reads may change under it.
    for (QWidget *w : std::initializer_list<QWidget *>{computeButton, algoGroup, charGroup, bootEdit, bremerEdit,
                                                      reorderEdit, seedEdit})
        addcomputecontrol(w);
    connect(computeButton, &QPushButton::clicked, this, &TparsimonyForm::computeButtonClick);
    for (QRadioButton *r : {exhaustiveRadio, branchboundRadio, nniRadio, sprRadio, tbrRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool) { updatealgo(); });
    updatealgo();
    resize(631, 409);
}

TparsimonyForm::~TparsimonyForm() = default;

bool TparsimonyForm::checkselection() {
    const int m = arr->numrows;
    if (m < parsmintaxa) {
        dialogs().error("At least four rows (taxa) required");
        return false;
    }
    if (m > parsmaxtaxa) {
        dialogs().error("Too many taxa (max 250)");
        return false;
    }
    auto d = std::make_shared<Tparsdata>();
    if (!prepareparsdata(arr->arr, m, arr->numcolumns, *d))
        return false;
    fresh_ = std::move(d);
    return true;
}

bool TparsimonyForm::compute() {
    data = std::move(fresh_);
    M = data->M;
    havehisto = false;
    // Trees of the earlier selection are not shown against this one.
    freeforest();
    for (QLabel *l : {evaLabel, nsLabel, sLabel, bootLabel})
        l->setText(qs("0"));
    QRadioButton *proposed = M <= 10 ? exhaustiveRadio : M <= 13 ? branchboundRadio : M <= 40 ? sprRadio : nniRadio;
    proposed->setChecked(true);
    updatealgo();
    return true;
}

void TparsimonyForm::updatealgo() {
    const bool heuristic = nniRadio->isChecked() || sprRadio->isChecked() || tbrRadio->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{reorderEdit, seedEdit, Label15, Label16})
        w->setEnabled(heuristic);
}

void TparsimonyForm::freeforest() { result = Tparsresult{}; }

void TparsimonyForm::showstatus(const Tparsstatus &st, bool final) {
    evaLabel->setText(QString::number(st.numtrees) + (final ? "" : "  "));
    if (st.shortest != parsmissing)
        sLabel->setText(QString::number(st.shortest) + "  ");
    if (st.numshortest > 0)
        nsLabel->setText(QString::number(st.numshortest) + "   ");
}

void TparsimonyForm::computeButtonClick() {
    if (processing || !data)
        return;
    freeforest();
    havehisto = false;
    if (const auto b = readnonnegative(*bootEdit)) {
        numbootrep = *b;
    } else {
        dialogs().error("Invalid numerical value");
        numbootrep = 0;
    }
    if (exhaustiveRadio->isChecked() && numbootrep > 0) {
        dialogs().error("Exhaustive bootstrap is a bad idea.");
        return;
    }
    const int32_t seed = readsetting(*seedEdit, "Invalid random seed");
    setrandseed(seed);
    bremer = readsetting(*bremerEdit, "Invalid longest tree value");
    permorder.assign(static_cast<std::size_t>(M) + 1, 0);
    for (int i = 1; i <= M; ++i)
        permorder[static_cast<std::size_t>(i)] = i;

    Tparssettings s;
    s.algo = exhaustiveRadio->isChecked()    ? Tparsalgo::exhaustive
             : branchboundRadio->isChecked() ? Tparsalgo::branchbound
             : nniRadio->isChecked()         ? Tparsalgo::nni
             : sprRadio->isChecked()         ? Tparsalgo::spr
                                             : Tparsalgo::tbr;
    s.ordered = orderedRadio->isChecked();
    s.bremer = bremer;
    s.permorder = permorder;
    if (s.algo != Tparsalgo::exhaustive && s.algo != Tparsalgo::branchbound)
        s.reorderings = readsetting(*reorderEdit, "Invalid numerical value");
    if (s.algo == Tparsalgo::exhaustive) {
        const unsigned hc = std::thread::hardware_concurrency();
        s.threads = hc == 0 ? 1 : static_cast<int>(hc);
    }
    const std::string limit = parslimitmessage(s.algo, M);
    if (!limit.empty()) {
        dialogs().error(limit);
        result.err = 1;
        return;
    }
    havehisto = s.algo == Tparsalgo::exhaustive;

    // The labels follow the search from its thread; a report waiting to be
    // shown is not joined by another one.
    QPointer<TparsimonyForm> guard(this);
    auto pending = std::make_shared<std::atomic<bool>>(false);
    auto status = [guard, pending](const Tparsstatus &st) {
        if (pending->exchange(true))
            return;
        postToUiThread([guard, pending, st] {
            pending->store(false);
            if (guard)
                guard->showstatus(st, false);
        });
    };
    starttask<Tparsrun>(
        [d = data, s, seed, status](const Trunhooks &taskhooks) {
            // The run-time generator's sequence from the seed, drawn here
            // alone, so that nothing else drawing meanwhile changes the run.
            auto stream = std::make_shared<Trtlstream>(Trtlstream{static_cast<uint32_t>(seed)});
            Trunhooks hooks = taskhooks;
            hooks.randomindex = [stream](int32_t range) { return stream->draw(range); };
            Tparsrun run;
            run.result = parsimonysearch(*d, s, hooks, status);
            run.randstate = stream->state;
            return run;
        },
        [this](Tparsrun &run) {
            setrandseed(static_cast<int32_t>(run.randstate));
            result = std::move(run.result);
            if (!result.permorder.empty())
                permorder = result.permorder;
            showstatus({result.numtrees, result.shortest, result.numshortest}, true);
            if (result.numshortest == 0)
                result.err = 1;
        });
}
