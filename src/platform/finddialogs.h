// The modeless Find and Replace dialogs of the data sheet. They only collect
// the find text, the replacement and the options, keep a history of the texts
// used, and signal when a button asks for a search; the main window walks the
// sheet itself.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;

class Tfinddialog : public QDialog {
    Q_OBJECT
  public:
    explicit Tfinddialog(QWidget *parent = nullptr);

    std::string findtext() const;
    bool casesensitive() const;
    bool wholeword() const;
    bool closeiffound() const;

  signals:
    // "Find" (forward) and "Previous" (backward) were pressed.
    void find();
    void findprevious();

  private:
    QComboBox *findcombo_;
    QCheckBox *casecheck_;
    QCheckBox *wholecheck_;
    QCheckBox *closecheck_;
};

class Treplacedialog : public QDialog {
    Q_OBJECT
  public:
    explicit Treplacedialog(QWidget *parent = nullptr);

    std::string findtext() const;
    std::string replacetext() const;
    bool casesensitive() const;
    bool wholeword() const;
    // Puts a text into the "Find what:" history (latest first).
    void addfindhistory(const std::string &text);

  signals:
    // "Replace" was pressed.
    void replace();

  private:
    QComboBox *findcombo_;
    QComboBox *replacecombo_;
    QCheckBox *casecheck_;
    QCheckBox *wholecheck_;
};
