/*
 * Lays a list widget out as one row scrolling sideways and keeps each item's tag in its user-role
 * data, where tag and tags read it back.
 */
#include "platform/listeditor.h"

#include <QKeyEvent>

Tlisteditor::Tlisteditor(QWidget *parent) : QListWidget(parent) {
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSpacing(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Tlisteditor::additem(const QString &text, int tag) {
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, tag);
    // The newest item is the one the user looks for, also past the right edge.
    scrollToItem(item);
}

// i must lie within 0 .. count() - 1, as item gives null outside it.
int Tlisteditor::tag(int i) const { return item(i)->data(Qt::UserRole).toInt(); }

std::vector<int> Tlisteditor::tags() const {
    std::vector<int> t;
    t.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        t.push_back(tag(i));
    return t;
}

void Tlisteditor::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        // The current item can be unselected; Delete then falls through to the base class.
        if (QListWidgetItem *selected = currentItem(); selected && selected->isSelected()) {
            // takeItem gives up the list's ownership, so the item is freed here.
            delete takeItem(row(selected));
            e->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(e);
}
