// A dark desktop theme on the application for a test: the dark palette in
// force until the scope ends, the earlier one back then.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

class Tdarktheme {
  public:
    Tdarktheme() : earlier_(QApplication::palette()) {
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::Button, QColor(50, 50, 50));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        QApplication::setPalette(dark);
    }
    ~Tdarktheme() { QApplication::setPalette(earlier_); }
    Tdarktheme(const Tdarktheme &) = delete;
    Tdarktheme &operator=(const Tdarktheme &) = delete;
    QPalette dark;

  private:
    QPalette earlier_;
};
