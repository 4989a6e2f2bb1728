#include "multivariate/treeboot.h"

void resamplecolumns(const TarrayDD &data, int32_t M, int32_t N, TarrayDD &rep, const Trunhooks &hooks) {
    for (int32_t i = 1; i <= N; ++i) {
        const int32_t k = hooks.draw(N) + 1;
        for (int32_t row = 1; row <= M; ++row)
            rep[row][i] = data[row][k];
    }
}

bool bootprogress(int32_t r, int32_t bootn, Tpacer &pacer) {
    return pacer.goon([r, bootn] { return static_cast<int>(int64_t{100} * (r - 1) / bootn); });
}
