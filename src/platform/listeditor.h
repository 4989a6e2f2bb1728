// A short editable list shown in a row: items in the order they were added,
// each with its text and a whole-number tag that the caller reads back. The
// selected item is removed with the Delete key; items are added by the
// program, never typed in place.
#pragma once

#include <QListWidget>

#include <vector>

class Tlisteditor : public QListWidget {
  public:
    explicit Tlisteditor(QWidget *parent = nullptr);

    void additem(const QString &text, int tag);
    // The tag of item i (0-based).
    int tag(int i) const;
    // The tags of all items in their order.
    std::vector<int> tags() const;

  protected:
    void keyPressEvent(QKeyEvent *e) override;
};
