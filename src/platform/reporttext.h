// The report text of the analysis windows, written in a small markup: <b>,
// <i>, <sup>, <sub>, <font color="...">, <hr>, <br> line breaks, tab stops
// "<ind x=N>" that put the following text at pixel position N of its line,
// and <center> ... </center> for a title line centred as a whole.
// "&lt;", "&gt;" and "&amp;" stand for their characters.
#pragma once

#include <QTextBrowser>

#include <string>

// A text typed by the user or a column name as report markup: its "<", ">"
// and "&" written as entities.
std::string markupescaped(const std::string &s);

// The tab stop that puts the text after it at pixel position x.
inline std::string ind(int x) { return "<ind x=\"" + std::to_string(x) + "\">"; }

class Treporttext : public QTextBrowser {
    Q_OBJECT
  public:
    explicit Treporttext(QWidget *parent = nullptr);

    void settext(const std::string &markup);
    const std::string &text() const { return markup_; }
    // The plain text for the clipboard (see htmltotext).
    std::string plaintext() const;

  private:
    std::string markup_;
};
