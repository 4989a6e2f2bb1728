#include "plots/basketmergeUnit.h"

#include <utility>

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
    // The graphics shown, copied now: the view draws them on a task's
    // thread, where the basket's own may meanwhile be removed, and every
    // drawing of this view (a resize) shows the same ones.
    auto graphics = std::make_shared<std::vector<grcontextP>>();
    if (basketform_) {
        const std::vector<grcontextP> &basket = basketform_->basket;
        if (index < 0) {
            graphics->reserve(basket.size());
            for (const grcontextP &b : basket)
                graphics->push_back(basketcopy(*b));
        } else if (index < static_cast<int>(basket.size())) {
            graphics->push_back(basketcopy(*basket[static_cast<std::size_t>(index)]));
        }
    }
    // Every view starts from a new context, so settings changed for an
    // earlier view do not carry over; its preferences window goes with it.
    freegraph(grc);
    indx = index;
    graphics_ = std::move(graphics);
    // Shown first, so the view is drawn at its own size.
    show();
    columnsplot();
}

TbasketmergeForm::Tplotdrawing TbasketmergeForm::plotdrawing() {
    if (!graphics_)
        return {};
    return [graphics = graphics_, merged = indx < 0](grcontext &g, const Trunhooks &hooks) {
        if (merged) {
            // In basket order, so later graphics draw over earlier ones
            // within each layer; the settings they all share.
            std::vector<const grcontext *> all;
            for (const grcontextP &b : *graphics)
                all.push_back(b.get());
            showbasketgraphics(g, all);
        } else if (!graphics->empty()) {
            // As the window that put it in drew it, in the viewport it had.
            showbasketgraphic(g, *graphics->front());
        }
        if (!hooks.goon(-1))
            return;
        setscale(g);
        if (merged)
            autoscale(g, true, true);
    };
}
