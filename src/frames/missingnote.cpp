/*
 * Makes and fills a label that setmissingnote shows only while there is text.
 */
#include "frames/missingnote.h"

#include <QLabel>

QLabel *missingnote() {
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("missingNote"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText); // column names are text, not markup
    label->setVisible(false);
    return label;
}

void setmissingnote(QLabel *label, const std::string &text) {
    // An empty text also clears the prefix, so no earlier note stays in the hidden label.
    label->setText(text.empty() ? QString() : QString::fromStdString("Missing values: " + text));
    label->setVisible(!text.empty());
}

