// Transform > Evaluate expression: computes every selected cell of the data
// sheet from an expression typed by the user. The window is created at
// start-up and lives as long as the program; closing it only hides it. The
// language and the computation are in sheet/expression.h.
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include "platform/form.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TmainForm;

class TexpressionForm : public Tform {
    Q_OBJECT
  public:
    explicit TexpressionForm(QWidget *owner = nullptr);

    // Lists the data columns of `target`'s sheet as the expression names
    // them ("%name", quoted where the name needs it) and shows the window;
    // Compute works on that sheet. The window belongs to the document in
    // place then: when another comes in, the list shows its columns, and the
    // first Compute after it writes nothing and says why, so that no
    // expression typed for one document is computed into another's cells
    // without the user's word.
    void execute(TmainForm &target);

    QListWidget *colListBox = nullptr;
    QListWidget *valListBox = nullptr;
    QListWidget *funListBox = nullptr;
    QListWidget *opsListBox = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *computeButton = nullptr;
    QPushButton *closeButton = nullptr;

    // Evaluates the expression over the selection: every result first, then
    // all cells written as one undo step; on an error nothing changes.
    void computeButtonClick();
    void closeButtonClick();

    // Expressions computed successfully, oldest first, and the entry the
    // arrow keys show.
    std::vector<std::string> history;
    int historypos = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void listclick(QListWidgetItem *item, bool beforeblank);
    // The data columns of the target's sheet as "%name".
    void listcolumns();
    QPointer<TmainForm> target_;
    // The document the window was opened on or last computed in.
    int document_ = -1;
};
