/*
 * Makes the tree picture and its panel controls without a layout parent, then connects the
 * buttons: two call copies of the window's hooks, and the settings button goes straight to the
 * picture.
 */
#include "frames/treepage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "numlib/distanceindex.h"
#include "platform/widgets.h"

Ttreepage::Ttreepage(QWidget *owner, const Ttreepanelhooks &hooks)
    : page(owner, "ScrollBox1", "PaintBox1", 391, 380) {
    Label1 = named(new QLabel(qs("Similarity index")), "Label1");
    corrCombo = named(new QComboBox, "corrCombo");
    for (const Tdistanceindex &d : distanceindexlist())
        corrCombo->addItem(qs(d.name));
    corrCombo->setCurrentIndex(0);
    Label2 = named(new QLabel(qs("Boot N:")), "Label2");
    bootEdit = edit("bootEdit", "0");
    bootEdit->setAlignment(Qt::AlignRight);
    bootrow = new QHBoxLayout;
    bootrow->addWidget(Label2);
    bootrow->addWidget(bootEdit);
    recomputeButton = button("recomputeButton", "Compute");
    saveButton = button("saveButton", "Save Nexus");
    graphsetButton = button("graphsetButton", "Graph settings");
    // The lambda takes its own copy of the hook, since the hooks struct is a reference that may be
    // gone by the time of a click. An empty hook would throw there.
    QObject::connect(recomputeButton, &QPushButton::clicked, owner, [f = hooks.compute] { f(); });
    QObject::connect(saveButton, &QPushButton::clicked, owner, [f = hooks.save] { f(); });
    QObject::connect(graphsetButton, &QPushButton::clicked, owner, [this] { page.showsettings(); });
    page.scrollbox->onresize = hooks.resize;
}

