#include "plots/basketmergeUnit.h"

#include "graph/basketfile.h"
#include "graph/graphscale.h"
#include "plots/basketUnit.h"

namespace {

constexpr Tplotframespec mergeframe{"basketmergeForm", "Merged basket graphics", 392, 360, true, false};

} // namespace

TbasketmergeForm::TbasketmergeForm(QWidget *owner)
    : Tplotframe(owner, mergeframe), basketform_(dynamic_cast<TbasketForm *>(owner)) {
    resize(540, 400);
}

void TbasketmergeForm::execute(int index) {
    // Every view starts from a new context, so settings changed for an
    // earlier view do not carry over; its preferences window goes with it.
    freegraph(grc);
    indx = index;
    columnsplot();
    show();
}

void TbasketmergeForm::plotselection() {
    grcontext &g = startplot();
    if (basketform_) {
        const std::vector<grcontextP> &basket = basketform_->basket;
        if (indx < 0) {
            // In basket order, so later graphics draw over earlier ones
            // within each layer; the settings they all share.
            std::vector<const grcontext *> all;
            for (const grcontextP &b : basket)
                all.push_back(b.get());
            showbasketgraphics(g, all);
        } else if (indx < static_cast<int>(basket.size())) {
            // As the window that put it in drew it, in the viewport it had.
            showbasketgraphic(g, *basket[static_cast<std::size_t>(indx)]);
        }
    }
    setscale(g);
    if (indx < 0)
        autoscale(g, true, true);
    finishplot();
}
