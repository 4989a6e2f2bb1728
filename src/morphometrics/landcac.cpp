#include "morphometrics/landcac.h"

#include "morphometrics/efa.h"
#include "platform/dialogs.h"
#include "shared/pcacompute.h"
#include "sheet/extraction.h"

namespace {

// The residual components go into the program's PCA limit less the
// components that the landmark registration takes out: three for 2D
// configurations (two translations and a rotation), five for 3D.
int registeredcomponents(int dim) { return dim == 3 ? 5 : 3; }

} // namespace

bool caclandcheck(const Tmyarray &data, int dim) {
    const bool threed = dim == 3;
    const int M = data.numrows, N = data.numcolumns - 1;
    if (M < 2 || N < 2 * dim) {
        dialogs().error(threed ? "At least 2 rows and 7 columns required" : "At least 2 rows and 5 columns required");
        return false;
    }
    if (N % dim != 0) {
        dialogs().error(threed ? "Incorrect number of columns (require size plus x-y-z landmarks)"
                               : "Odd number of columns required (size plus x-y landmarks)");
        return false;
    }
    if (N > PCA_MAXCOLUMNS) {
        dialogs().error(PCA_MSG_MAXCOLUMNS);
        return false;
    }
    // A missing size is refused below as missing, not as a size.
    for (int i = 1; i <= M; ++i)
        if (isknown(data.arr[i][1]) && !(data.arr[i][1] > 0.0)) {
            dialogs().error("Size values (column 1) must be non-zero, positive");
            return false;
        }
    return efacheckmissing(data);
}

Tcacresult caclandcompute(const Tmyarray &data, bool logsizes, int dim, const Trunhooks &hooks) {
    const int M = data.numrows, N = data.numcolumns - 1;
    TarrayE size(M + 1);
    TarrayDD coords(M + 1, N + 1);
    for (int i = 1; i <= M; ++i) {
        size[i] = data.arr[i][1];
        for (int j = 1; j <= N; ++j)
            coords[i][j] = data.arr[i][j + 1];
    }
    return caccompute(coords, M, N, size, logsizes ? Tcacsize::logged : Tcacsize::raw, data.group1nums,
                      data.numgroups1, registeredcomponents(dim), hooks);
}
