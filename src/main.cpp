#include <QApplication>

#include "app/mainUnit.h"
#include "numlib/lapack.h"
#include "platform/application.h"

int main(int argc, char **argv) {
    // Before any thread exists: the environment the BLAS library reads when
    // it is loaded, later, so that it starts without a spinning thread pool.
    lapack::prepare();
    Tapplication app(argc, argv);
    setupapplication(app);
    return runzorv(app);
}
