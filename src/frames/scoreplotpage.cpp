/*
 * Builds the plot and summary pages of ordination windows and fills or empties their controls. The
 * option functions only describe controls: no widget is made until scoreplotpage flattens the
 * sets, has makecontrol create and connect each control, and passes it to the option's keep, which
 * writes it into the window's own pointer. Those pointers must therefore outlive the option list
 * and are set only once the page has been built. fillaxes and emptyresults later change the
 * drop-downs with signals blocked, so neither sets off a redraw through them.
 */
#include "frames/scoreplotpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphUnit.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

// A standard check box's object name, caption and default. The table's rows must stay in the order
// of Tscorecheck's values, since the value is the index: eigenscale is 6 and finds "scaleCheck".
// Some object names occur twice, such as "labelsCheck" for both rowlabels and labels, so a lookup
// by name is ambiguous on a page that shows both.
struct Tstandardcheck {
    const char *name;
    const char *caption;
    bool on;
};

// Indexed by Tscorecheck.
constexpr Tstandardcheck standardchecks[] = {
    {"ellipseCheck", "95% ellipses", false},
    {"convexCheck", "Convex hulls", false},
    {"mstCheck", "Min. spanning tree", false},
    {"labelsCheck", "Row labels", false},
    {"grouplabelsCheck", "Group labels", false},
    {"biplotCheck", "Biplot", false},
    {"scaleCheck", "Eigenvalue scale", false},
    {"rowsCheck", "Plot rows", true},
    {"columnsCheck", "Plot columns", true},
    {"labelsCheck", "Labels", true},
    {"convexCheck", "Convex hulls (rows)", false},
    {"ellipseCheck", "95% ellipses (rows)", false},
    {"rowCheck", "Row (site) dots", true},
    {"rowlabelsCheck", "Row labels", true},
    {"dotCheck", "Column (sp.) dots", true},
    {"labelCheck", "Column labels", true},
    {"scalingCheck", "Scaling Type 2", false},
};

// Holds a reference to the window's pointer, not a copy, so the later call can fill it. The cast
// is unchecked: it is right only while each option function pairs its control kind with the
// matching pointer type.
template <class W> std::function<void(QWidget *)> keeper(W *&slot) {
    return [&slot](QWidget *w) { slot = static_cast<W *>(w); };
}

// Makes the widget for one option and connects it with page as the context object, so the
// connections end when the page is destroyed. The lambdas copy draw, and the caller's function
// object need not last; plot is held by reference and must outlive any click on the button.
QWidget *makecontrol(const Tscoreoption &o, Tplotpage &plot, QWidget *page, const std::function<void()> &draw) {
    switch (o.control) {
    case Tscorecontrol::axis: {
        auto *c = named(new QComboBox, o.name);
        if (o.redraws)
            QObject::connect(c, &QComboBox::currentIndexChanged, page, [draw] { draw(); });
        return c;
    }
    case Tscorecontrol::check: {
        QCheckBox *c = check(o.name, o.caption, o.on);
        if (o.redraws)
            QObject::connect(c, &QCheckBox::toggled, page, [draw] { draw(); });
        return c;
    }
    case Tscorecontrol::graphsettings: {
        QPushButton *b = button(o.name, o.caption);
        QObject::connect(b, &QPushButton::clicked, page, [&plot] { plot.showsettings(); });
        return b;
    }
    // Nothing is made for these: an own control is returned as given, and the result is null for
    // an option that carries a layout instead.
    case Tscorecontrol::own:
    case Tscorecontrol::set:
        break;
    }
    return o.widget;
}

} // namespace

Tscoreoption scorexaxis(QComboBox *&keep, const char *name) {
    // Designated initialisers must follow the field order of Tscoreoption. Fields left out keep
    // their defaults, so redraws stays true here.
    return {.control = Tscorecontrol::axis, .name = name, .caption = "X axis:", .place = Tscoreplace::form,
            .keep = keeper(keep)};
}

Tscoreoption scoreyaxis(QComboBox *&keep, const char *name) {
    return {.control = Tscorecontrol::axis, .name = name, .caption = "Y axis:", .place = Tscoreplace::form,
            .keep = keeper(keep)};
}

Tscoreoption scorecheck(Tscorecheck which, QCheckBox *&keep) {
    const Tstandardcheck &c = standardchecks[static_cast<int>(which)];
    return scorecheck(c.name, c.caption, keep, c.on);
}

Tscoreoption scorecheck(const char *name, const char *caption, QCheckBox *&keep, bool on) {
    return {.control = Tscorecontrol::check, .name = name, .caption = caption, .on = on, .keep = keeper(keep)};
}

Tscoreoption scoregraphsettings(QPushButton *&keep) {
    return {.control = Tscorecontrol::graphsettings, .name = "graphsetButton", .caption = "Graph settings",
            .redraws = false, .keep = keeper(keep)};
}

Tscoreoption groupoverlays(QCheckBox *&ellipses, QCheckBox *&hulls, QCheckBox *&mst, QCheckBox *&rowlabels,
                           QCheckBox *&grouplabels) {
    Tscoreoption o;
    o.control = Tscorecontrol::set;
    // The order of this list is the order of the check boxes on the page.
    o.set = {scorecheck(Tscorecheck::ellipses, ellipses), scorecheck(Tscorecheck::hulls, hulls),
             scorecheck(Tscorecheck::mst, mst), scorecheck(Tscorecheck::rowlabels, rowlabels),
             scorecheck(Tscorecheck::grouplabels, grouplabels)};
    return o;
}

Tscoreoption biplotchecks(QCheckBox *&rows, QCheckBox *&columns, QCheckBox *&labels, QCheckBox *&grouplabels,
                          QCheckBox *&rowhulls, QCheckBox *&rowellipses) {
    Tscoreoption o;
    o.control = Tscorecontrol::set;
    o.set = {scorecheck(Tscorecheck::rows, rows),         scorecheck(Tscorecheck::columns, columns),
             scorecheck(Tscorecheck::labels, labels),     scorecheck(Tscorecheck::grouplabels, grouplabels),
             scorecheck(Tscorecheck::rowhulls, rowhulls), scorecheck(Tscorecheck::rowellipses, rowellipses)};
    return o;
}

Tscoreoption triplotchecks(QCheckBox *&sitedots, QCheckBox *&sitelabels, QCheckBox *&grouplabels,
                           QCheckBox *&ellipses, QCheckBox *&hulls, QCheckBox *&speciesdots,
                           QCheckBox *&specieslabels) {
    Tscoreoption o;
    o.control = Tscorecontrol::set;
    o.set = {scorecheck(Tscorecheck::sitedots, sitedots),       scorecheck(Tscorecheck::sitelabels, sitelabels),
             scorecheck(Tscorecheck::grouplabels, grouplabels), scorecheck(Tscorecheck::ellipses, ellipses),
             scorecheck(Tscorecheck::hulls, hulls),             scorecheck(Tscorecheck::speciesdots, speciesdots),
             scorecheck(Tscorecheck::specieslabels, specieslabels)};
    return o;
}

Tscoreoption scoreown(QWidget *widget, Tscoreplace place, const char *caption) {
    return {.control = Tscorecontrol::own, .caption = caption, .place = place, .redraws = false, .widget = widget};
}

Tscoreoption scoreown(QLayout *layout) {
    // The cast picks the widget overload; a bare nullptr would fit both overloads and not compile.
    Tscoreoption o = scoreown(static_cast<QWidget *>(nullptr));
    o.layout = layout;
    return o;
}

// Meant for a single option: scoreplotpage copies a set's members and drops the set itself, so a
// place given to the set has no effect. The same goes for notredrawing.
Tscoreoption placed(Tscoreoption option, Tscoreplace place) {
    option.place = place;
    return option;
}

Tscoreoption notredrawing(Tscoreoption option) {
    option.redraws = false;
    return option;
}

QWidget *scoreplotpage(Tplotpage &plot, const std::vector<Tscoreoption> &options, const std::function<void()> &draw,
                       QWidget *page) {
    if (!page)
        page = new QWidget;
    // Sets are opened one level deep only, so a set must not contain another set.
    std::vector<Tscoreoption> flat;
    for (const Tscoreoption &o : options)
        if (o.control == Tscorecontrol::set)
            flat.insert(flat.end(), o.set.begin(), o.set.end());
        else
            flat.push_back(o);
    auto *column = new QVBoxLayout;
    QFormLayout *form = nullptr; // the form the current run of form rows fills
    for (const Tscoreoption &o : flat) {
        QWidget *w = makecontrol(o, plot, page, draw);
        if (o.keep)
            o.keep(w);
        // Any option placed elsewhere ends the run of form rows, and the next form row opens a new
        // form: axis, axis, check, axis gives two forms. This stands before the layout branch so
        // that a layout in the column ends the run too.
        if (o.place != Tscoreplace::form)
            form = nullptr;
        // makecontrol returned null for a layout option, so the widget placement below must be
        // skipped.
        if (o.layout) {
            column->addLayout(o.layout);
            continue;
        }
        switch (o.place) {
        case Tscoreplace::column:
            column->addWidget(w);
            break;
        case Tscoreplace::labelled:
            column->addWidget(labelled(o.caption, w));
            break;
        case Tscoreplace::form:
            if (!form) {
                form = new QFormLayout;
                column->addLayout(form);
            }
            // Tests the first character, so a caption may be empty but must not be null.
            form->addRow(*o.caption ? qs(o.caption) : QString(), w);
            break;
        }
    }
    column->addStretch();
    // Installs itself on page, which must not have a layout yet. Adding the column to it gives the
    // new controls their parent.
    auto *row = new QHBoxLayout(page);
    row->addWidget(plot.paintbox, 1);
    row->addLayout(column);
    return page;
}

void fillaxes(std::initializer_list<QComboBox *> combos, int n, const std::function<std::string(int)> &name) {
    // The blockers live in the vector until the function returns, so they cover the second loop's
    // setCurrentIndex as well. The caller has to draw the plot itself afterwards.
    std::vector<QSignalBlocker> blocks;
    blocks.reserve(combos.size());
    for (QComboBox *c : combos) {
        blocks.emplace_back(c);
        c->clear();
        for (int k = 1; k <= n; ++k)
            c->addItem(QString::fromStdString(name(k)));
    }
    int position = 0;
    for (QComboBox *c : combos) {
        // The position in the list decides, not the combo: the second one is the Y axis.
        const bool yaxis = position++ == 1;
        // With n = 3 the second combo gets index 1 and the others 0; with n = 1 all get 0; with n
        // = 0 the index is -1, no selection.
        c->setCurrentIndex(yaxis && c->count() > 1 ? 1 : c->count() > 0 ? 0 : -1);
    }
}

void emptyresults(std::initializer_list<Tresultgrid *> grids, std::initializer_list<QComboBox *> combos,
                  std::initializer_list<Tplotpage *> plots) {
    for (Tresultgrid *g : grids) {
        g->setrowcount(0);
        g->setcolcount(0);
    }
    for (QComboBox *c : combos) {
        const QSignalBlocker block(c);
        c->clear();
    }
    for (Tplotpage *p : plots)
        if (p->grc) {
            // Finishing with nothing added in between leaves an empty drawing.
            p->start();
            p->finish();
        }
}

void eigentablehead(Tresultgrid &g, int columns, int rows, std::initializer_list<const char *> headings) {
    g.setcolcount(columns);
    g.setrowcount(rows);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    // Cells are addressed column first. The headings fill row 0 from the left, and columns beyond
    // the list keep an empty heading.
    int col = 0;
    for (const char *h : headings)
        g.setcells(col++, 0, h);
}

void centredaxes(grcontext &c) {
    c.axes = true;
    c.centerAx = true;
    c.frame = false;
    c.marginticks = true;
}

QWidget *summarypage(const std::vector<Tsummaryrow> &rows, QWidget *grid) {
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    for (const Tsummaryrow &r : rows) {
        // Only a null caption gives the control the whole width; an empty one still leaves it in
        // the field column.
        if (r.caption)
            form->addRow(qs(r.caption), r.control);
        else
            form->addRow(r.control);
    }
    auto *row = new QHBoxLayout(page);
    row->addLayout(form);
    row->addWidget(grid, 1);
    return page;
}
