// The graphics basket: copies of graphs collected from the preferences
// windows' "Put in basket", shown as thumbnails, looked at again one at a
// time or overlaid in the merged view, and saved to and loaded from a file.
//
// The window is created once at start-up and lives as long as the program;
// "Close" only hides it. While it exists it is the preferences windows'
// basket (setbasketadd).
#pragma once

#include <vector>

#include "graph/graphUnit.h"
#include "platform/form.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

class TbasketForm : public Tform {
    Q_OBJECT
  public:
    TbasketForm();
    ~TbasketForm() override;

    // Appends a copy of gr (its thumbnail and name to the selector).
    void add(const grcontext &gr);

    // The copies, in the order they came; item i of the selector is entry i.
    std::vector<grcontextP> basket;

    QListWidget *TMSFMXBitmapSelector1; // the thumbnails
    QLabel *Label1, *Label2;
    QPushButton *showButton, *deleteButton, *mergeButton, *loadButton, *saveButton;
    QToolButton *closeButton;

    void showButtonClick();
    void deleteButtonClick();
    void mergeButtonClick();
    void saveButtonClick();
    void loadButtonClick();
    void closeButtonClick();

  private:
    // The selected item's index, -1 when none is selected.
    int selectedindex() const;
};
