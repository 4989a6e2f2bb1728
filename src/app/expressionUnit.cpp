#include "app/expressionUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "platform/dialogs.h"
#include "platform/freedmemory.h"
#include "platform/widgets.h"
#include "sheet/expression.h"

namespace {

QListWidget *list(const char *name, std::initializer_list<const char *> items) {
    auto *l = named(new QListWidget, name);
    for (const char *i : items)
        l->addItem(qs(i));
    return l;
}

} // namespace

TexpressionForm::TexpressionForm(QWidget *owner) : Tform(owner, Closing::hide) {
    setObjectName(QStringLiteral("expressionForm"));
    setWindowTitle(QStringLiteral("Evaluate expression"));
    colListBox = list("colListBox", {});
    valListBox = list("valListBox",
                      {"x (current cell)", "l (left cell, or 0)", "r (right cell, or 0)", "u (cell above, or 0)",
                       "d (cell below, or 0)", "i (row index)", "j (column index)", "n (cells in column)",
                       "mean (of current column)", "stdev (standard deviation)", "min (minimum)", "max (maximum)",
                       "random (uniform 0-1)", "normal (gauss random)", "integral (running sum)",
                       "sum (column total)"});
    funListBox = list("funListBox", {"abs ()", "atan ()", "asin ()", "cos ()", "exp ()", "ln ()", "round ()",
                                     "sin ()", "sqr ()", "sqrt ()", "trunc ()"});
    opsListBox = list("opsListBox", {"+", "-", "*", "/", "^", "mod"});
    Edit1 = edit("Edit1", "");
    computeButton = button("computeButton", "Compute");
    closeButton = button("closeButton", "Close");

    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    // The value list's captions are the longest: it gets the most room.
    lists->addWidget(labelled("Columns", colListBox), 2);
    lists->addWidget(labelled("Values", valListBox), 4);
    lists->addWidget(labelled("Functions", funListBox), 2);
    lists->addWidget(labelled("Operators", opsListBox), 1);
    layout->addLayout(lists, 1);
    auto *group = named(new QGroupBox(qs("Expression (type and/or click in lists, arrow up-down for history)")),
                        "expressionGroup");
    auto *grouplayout = new QVBoxLayout(group);
    grouplayout->addWidget(Edit1);
    layout->addWidget(group);
    auto *buttons = buttonrow({computeButton, closeButton});
    layout->addLayout(buttons);
    resize(680, 380);

    connect(computeButton, &QPushButton::clicked, this, &TexpressionForm::computeButtonClick);
    connect(closeButton, &QPushButton::clicked, this, &TexpressionForm::closeButtonClick);
    // A click inserts the item at the caret: from "Values" only the name
    // before " (", from the other lists the whole text.
    connect(colListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { listclick(i, false); });
    connect(valListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { listclick(i, true); });
    connect(funListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { listclick(i, false); });
    connect(opsListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { listclick(i, false); });
    Edit1->installEventFilter(this);
}

void TexpressionForm::execute(TmainForm &target) {
    if (target_ != &target) {
        if (target_)
            disconnect(target_, &TmainForm::documentshown, this, nullptr);
        connect(&target, &TmainForm::documentshown, this, [this] { listcolumns(); });
    }
    target_ = &target;
    document_ = target.live().document();
    listcolumns();
    show();
    raise();
    activateWindow();
}

void TexpressionForm::listcolumns() {
    colListBox->clear();
    if (!target_)
        return;
    const Tsheet &sheet = target_->sheet;
    for (int c = firstdatacol; c < sheet.colcount(); ++c)
        colListBox->addItem(QString::fromStdString(exprcolumnreference(sheet.cell(c, colnamerow))));
}

void TexpressionForm::listclick(QListWidgetItem *item, bool beforeblank) {
    if (!item)
        return;
    QString text = item->text();
    if (beforeblank)
        text = text.section(QStringLiteral(" ("), 0, 0);
    Edit1->insert(text);
    Edit1->setFocus();
}

void TexpressionForm::computeButtonClick() {
    TmainForm *form = target_.data();
    if (!form)
        return;
    // The expression was typed while another document was in place: its
    // column names and the cells meant were that document's.
    if (form->live().document() != document_) {
        const Tsheetread before{document_, -1};
        document_ = form->live().document();
        listcolumns();
        dialogs().error(form->changedsinceread(before, "The column list shows this document's columns now: "
                                                             "select the cells and press Compute again to compute "
                                                             "in it."));
        return;
    }
    const std::string expression = Edit1->text().toStdString();
    if (isownvalueexpression(expression)) {
        // Each cell's result from its own value: the selection's cells are
        // read again as they are written, and neither its numbers nor the
        // results are held beside the sheet.
        TcolumnsP shape;
        if (!::getcolumns(form->sheet, shape, form->getcolumns_silent, Tarrayparts::shape))
            return;
        std::string message;
        std::unique_ptr<Tinplacechange> change = expressionchange(form->sheet, *shape, expression, message);
        form->freecolumns(shape);
        if (!message.empty()) {
            dialogs().error(message);
            return;
        }
        if (change && !form->changeinplace(std::move(change), true))
            return;
        history.push_back(expression);
        historypos = static_cast<int>(history.size()) - 1;
        return;
    }
    // Nothing is read for every row but the numbers: the expression reads
    // no row's name, symbol, colour or group.
    TcolumnsP cols;
    if (!::getcolumns(form->sheet, cols, form->getcolumns_silent, Tarrayparts::numbers))
        return;
    Texpressionrun run = evaluateexpression(form->sheet, *cols, expression);
    form->freecolumns(cols);
    if (!run.ok) {
        dialogs().error(run.message);
        return;
    }
    // The columns read and the evaluation's own memory go back before the
    // layout of the results takes its memory.
    givebackfreedmemory();
    // Every result is known before the first cell changes, so an error
    // anywhere leaves the sheet and its history as they were. A selection of
    // text columns only has nothing to compute and changes nothing.
    if (!run.columns.empty() && !form->changeinplace(valueschange(std::move(run.columns)), true))
        return;
    history.push_back(expression);
    historypos = static_cast<int>(history.size()) - 1;
}

void TexpressionForm::closeButtonClick() { close(); }

bool TexpressionForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = static_cast<int>(history.size());
        if (key == Qt::Key_Up) {
            if (count > 0 && historypos > 0) {
                --historypos;
                Edit1->setText(QString::fromStdString(history[static_cast<std::size_t>(historypos)]));
            }
            return true;
        }
        if (key == Qt::Key_Down) {
            if (count > 0 && historypos < count) {
                ++historypos;
                Edit1->setText(historypos < count
                                   ? QString::fromStdString(history[static_cast<std::size_t>(historypos)])
                                   : QString());
            }
            return true;
        }
    }
    return Tform::eventFilter(watched, event);
}
