// Runs a window test in a user's locale: the C library's and the program's
// decimal separator (Testlocale), and the toolkit's default locale, which its
// own number widgets read (the application takes it from the environment at
// start-up). The previous ones come back at the end of the scope. Windows
// made inside the scope take its locale.
#pragma once

#include <QLocale>
#include <QString>

#include "support/testlocale.h"

class Testguilocale {
  public:
    explicit Testguilocale(const char *name) : c_(name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~Testguilocale() { QLocale::setDefault(old_); }
    Testguilocale(const Testguilocale &) = delete;
    Testguilocale &operator=(const Testguilocale &) = delete;

  private:
    Testlocale c_;
    QLocale old_;
};
