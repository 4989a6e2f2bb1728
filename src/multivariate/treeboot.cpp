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

Treplicatestop::Treplicatestop(Tpacer &pacer, const Trunhooks &hooks, int32_t r, int32_t bootn, int32_t M,
                               int32_t N) {
    if (0.5 * M * M * N < bootpairsaskwork)
        return;
    // The pair loops' own pacer asks these hooks, the bootstrap's pacer
    // them in turn: both by the hooks' clock, and the per cent stays the
    // bootstrap's.
    hooks_ = hooks;
    hooks_.progress = [&pacer, r, bootn](int) { return bootprogress(r, bootn, pacer); };
    pairs_.emplace(hooks_);
}
