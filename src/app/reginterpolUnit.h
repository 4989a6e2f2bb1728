// Transform > Regular interpolation: resamples an unevenly spaced series
// (positions in the first selected column) onto even spacing, in place in the
// data sheet. Created on first use and freed when closed; the computation is
// in sheet/regularinterp.h.
#pragma once

#include <QPointer>

#include "platform/form.h"
#include "sheet/regularinterp.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TmainForm;

class TreginterpolForm : public Tform {
    Q_OBJECT
  public:
    explicit TreginterpolForm(QWidget *owner = nullptr);

    // Reads the selection of `target`'s sheet and shows the window. False,
    // with the message shown and the window not shown, when the selection
    // cannot be resampled.
    bool execute(TmainForm &target);

    QLabel *nLabel = nullptr;
    QLabel *dtLabel = nullptr;
    QLineEdit *dtEdit = nullptr;
    QPushButton *dtButton = nullptr;
    QLineEdit *nEdit = nullptr;
    QPushButton *nButton = nullptr;
    QRadioButton *nearestRadio = nullptr;
    QRadioButton *linearRadio = nullptr;
    QRadioButton *quadraticRadio = nullptr;
    QRadioButton *antialiasRadio = nullptr;
    QPushButton *closeButton = nullptr;

    // Apply with the typed spacing or count. A refusal shows its message and
    // keeps the window open with the sheet unchanged; success closes it.
    void dtButtonClick();
    void nButtonClick();
    void closeButtonClick();

  private:
    Tinterpmethod method() const;
    void compute(const Tinterprequest &req);

    Tinterpseries series_;
    // Where series_ was read: Apply writes only there.
    Tsheetread read_;
    QPointer<TmainForm> target_;
};
