#include "app/rowcolsymUnit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/mainUnit.h"
#include "app/sheetgrid.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/scopedvalue.h"
#include "platform/widgets.h"

namespace {

constexpr int colorcolumn = 1;
constexpr int symbolcolumn = 2;
// Where the group's colour is kept beside its name.
constexpr int colorrole = Qt::UserRole;

QPixmap swatch(TAlphaColor c) {
    QPixmap p(12, 12);
    p.fill(QColor::fromRgba(c));
    return p;
}

// The editors of symGrid: a colour drop-down (none while the colour picker
// is chosen: a double click opens it), the list of the symbol names, and a
// line editor for the group names.
class Tsymgriddelegate : public QStyledItemDelegate {
  public:
    Tsymgriddelegate(QObject *parent, const QCheckBox &picker) : QStyledItemDelegate(parent), picker_(picker) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QComboBox *box = nullptr;
        if (index.column() == colorcolumn) {
            if (picker_.isChecked())
                return nullptr;
            box = named(new QComboBox(parent), "colorCombo");
            for (const std::string &name : colornamelist()) {
                TAlphaColor c = 0;
                stringtoalphacolor(name, c);
                box->addItem(QIcon(swatch(c)), QString::fromStdString(name));
            }
        } else if (index.column() == symbolcolumn) {
            box = named(new QComboBox(parent), "symbolCombo");
            for (const char *name : symbolnames)
                box->addItem(QString::fromLatin1(name));
        } else {
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
        box->setMaxVisibleItems(24);
        // A choice from the list is the end of the edit.
        auto *self = const_cast<Tsymgriddelegate *>(this);
        connect(box, &QComboBox::activated, self, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        QTimer::singleShot(0, box, [box] {
            if (box->isVisible())
                box->showPopup();
        });
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const int i = box->findText(index.data(Qt::EditRole).toString(), Qt::MatchFixedString);
            box->setCurrentIndex(std::max(i, 0));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    const QCheckBox &picker_;
};

TmainForm &mainformof(QWidget *owner) {
    auto *main = dynamic_cast<TmainForm *>(owner);
    if (!main)
        main = mainForm;
    Q_ASSERT(main);
    return *main;
}

} // namespace

TrowcolsymForm::TrowcolsymForm(QWidget *owner) : Tform(owner, Closing::free), main_(mainformof(owner)) {
    setObjectName(QStringLiteral("rowcolsymForm"));
    setWindowTitle(QStringLiteral("Row colors/symbols"));

    symGrid = named(new QTableWidget(0, 3), "symGrid");
    symGrid->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Color"), QStringLiteral("Symbol")});
    symGrid->verticalHeader()->hide();
    symGrid->verticalHeader()->setDefaultSectionSize(20);
    symGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < 3; ++c)
        symGrid->setColumnWidth(c, 100);
    symGrid->setSelectionMode(QAbstractItemView::NoSelection);
    symGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    colorCheck = check("colorCheck", "Alternative color selector");
    symGrid->setItemDelegate(new Tsymgriddelegate(symGrid, *colorCheck));
    connect(symGrid, &QTableWidget::itemChanged, this, &TrowcolsymForm::symGridEditDone);
    connect(symGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == colorcolumn && colorCheck->isChecked())
            pickcolor(row);
    });

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Set color and symbol according to group")));
    left->addWidget(symGrid, 1);

    auto *images = new QGridLayout;
    images->setVerticalSpacing(2);
    images->addWidget(new QLabel(QStringLiteral("Load image symbol")), 0, 0);
    for (int n = 1; n <= 8; ++n) {
        const std::string name = "imageButton" + std::to_string(n);
        const std::string caption = "Image " + std::to_string(n);
        QPushButton *b = button(name.c_str(), caption.c_str());
        b->setProperty("tag", n);
        b->setIconSize(QSize(20, 20));
        connect(b, &QPushButton::clicked, this, [this, n] { imageButtonClick(n); });
        imageButtons[static_cast<std::size_t>(n)] = b;
        images->addWidget(b, n, 0);
    }
    images->setRowStretch(9, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(images);

    closeButton = button("closeButton", "Close");
    connect(closeButton, &QPushButton::clicked, this, &TrowcolsymForm::closeButtonClick);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(closeButton);
    bottom->addWidget(colorCheck);
    bottom->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(482, 332);
}

void TrowcolsymForm::execute() {
    TmyarrayP fresh;
    if (!main_.getarray(fresh, true))
        return;
    arr = std::move(fresh);

    {
        const Tscopedvalue filling(filling_, true);
        const int groups = arr->numgroups1;
        symGrid->setRowCount(groups);
        for (int g = 1; g <= groups; ++g) {
            const int row = g - 1;
            symGrid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(arr->group1names[g - 1])));
            symGrid->setItem(row, colorcolumn, new QTableWidgetItem);
            symGrid->setItem(row, symbolcolumn, new QTableWidgetItem(QStringLiteral("Dot")));
            setcolorcell(row, blackcolor);
            // A group whose rows agree shows their symbol and colour; mixed ones
            // show the defaults and keep their own until the line is edited.
            bool any = false, samesymbol = true, samecolor = true;
            std::string symbol;
            TAlphaColor color = 0;
            for (int i = 1; i <= arr->numrows; ++i) {
                if (arr->group1nums[i] != g)
                    continue;
                const std::string &s = arr->rowsymbols[static_cast<std::size_t>(i - 1)];
                const TAlphaColor c = arr->rowcolors[i];
                if (!any) {
                    symbol = s;
                    color = c;
                    any = true;
                    continue;
                }
                samesymbol = samesymbol && s == symbol;
                samecolor = samecolor && c == color;
            }
            if (any && samesymbol)
                symGrid->item(row, symbolcolumn)->setText(QString::fromStdString(symbol));
            if (any && samecolor)
                setcolorcell(row, color);
        }
    }

    for (int n = 1; n <= 8; ++n)
        showimage(n);
    show();
    raise();
}

void TrowcolsymForm::setcolorcell(int row, TAlphaColor c) {
    QTableWidgetItem *item = symGrid->item(row, colorcolumn);
    if (!item)
        return;
    const Tscopedvalue filling(filling_, true);
    item->setText(QString::fromStdString(alphacolortostring(c)));
    item->setData(colorrole, static_cast<uint>(c));
    const QColor qc = QColor::fromRgba(c);
    item->setBackground(qc);
    item->setForeground(qGray(qc.rgb()) < 128 ? Qt::white : Qt::black);
}

void TrowcolsymForm::symGridEditDone(QTableWidgetItem *item) {
    if (filling_ || !arr || !item)
        return;
    if (item->column() == colorcolumn) {
        // The text becomes the name of the colour the editor left; a text
        // that names none keeps the colour the line had.
        TAlphaColor c = 0;
        if (!stringtoalphacolor(item->text().toStdString(), c))
            c = item->data(colorrole).toUInt();
        setcolorcell(item->row(), c);
    }

    // Only the rows of the edited line's group are written: the rows of a
    // group whose line still shows the defaults over mixed colours or symbols
    // keep their own until that line is edited.
    const int g = item->row() + 1;
    const auto c = static_cast<TAlphaColor>(symGrid->item(g - 1, colorcolumn)->data(colorrole).toUInt());
    const std::string colorname = alphacolortostring(c);
    const std::string symbol = symGrid->item(g - 1, symbolcolumn)->text().toStdString();
    // The groups' rows are those read at opening: while the sheet is no
    // longer as read (sorted, edited, another document), they are read again
    // and the lines show the groups as they are now, to be set again.
    const std::string again = "The groups are read again from the selection: set the colour or symbol again.";
    if (const Tchanged now = main_.stillread(arr->read, again); !now) {
        if (now.kind == Tchanged::changed)
            QTimer::singleShot(0, this, [this] { execute(); });
        return;
    }
    // A slot lets nothing escape into the signal that called it: memory
    // running out ends the edit with the computations' message, the sheet
    // as it was.
    try {
    const Tchanged written = main_.changesheet(arr->read, again, true, [&](Tsheet &sheet) {
        for (int i = 1; i <= arr->numrows; ++i) {
            if (arr->group1nums[i] != g)
                continue;
            // The sheet may have lost rows since the selection was taken:
            // only data rows it still has are written.
            const int s = arr->firstrow + i - 1;
            if (s < firstdatarow || s >= sheet.rowcount())
                continue;
            sheet.setcell(colorcol, s, colorname);
            sheet.setcellcolor(colorcol, s, c);
            sheet.setcell(symbolcol, s, symbol);
        }
        return true;
    });
    // The rows are the window's own write now: the next edit writes the same.
    if (written)
        arr->read = main_.live().read();
    } catch (const std::bad_alloc &) {
        dialogs().error(outofmemorymessage);
    }
}

void TrowcolsymForm::pickcolor(int row) {
    QTableWidgetItem *item = symGrid->item(row, colorcolumn);
    if (!item)
        return;
    const QColor c = QColorDialog::getColor(QColor::fromRgba(item->data(colorrole).toUInt()), this, QString(),
                                            QColorDialog::ShowAlphaChannel);
    if (c.isValid())
        item->setText(QString::fromStdString(alphacolortostring(c.rgba())));
}

void TrowcolsymForm::imageButtonClick(int n) {
    Tfilerequest request;
    request.folder = main_.opendir;
    request.filters = {{"Image files (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)",
                        "*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff"},
                       {"All files (*)", "*"}};
    if (const auto chosen = filedialogs().openfilename(request))
        openimage(chosen->path, n);
}

void TrowcolsymForm::openimage(const std::string &filename, int n) {
    if (n < 1 || n > 8)
        return;
    QPushButton *b = nullptr;
    for (QPushButton *candidate : findChildren<QPushButton *>())
        if (candidate->property("tag").toInt() == n)
            b = candidate;
    if (!b)
        return;
    // The data file keeps the symbols' file names, so a new one is a change
    // of the document: to save, and refused while a script run holds it.
    main_.changedocumentpart([&] {
        const std::string before = main_.symbitmapnames[static_cast<std::size_t>(n)];
        main_.loadsymbitmap(n, filename);
        return main_.symbitmapnames[static_cast<std::size_t>(n)] != before;
    });
    showimage(n);
}

void TrowcolsymForm::showimage(int n) {
    const QImage &image = main_.symbitmaps[static_cast<std::size_t>(n)];
    imageButtons[static_cast<std::size_t>(n)]->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void TrowcolsymForm::closeButtonClick() { close(); }
