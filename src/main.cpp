#include <QApplication>

#include "app/mainUnit.h"
#include "platform/application.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    setupapplication(app);
    return runzorv(app);
}
