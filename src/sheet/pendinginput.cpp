#include "sheet/pendinginput.h"

#include <algorithm>

Tpendinginput::~Tpendinginput() {
    if (registry_)
        registry_->drop(*this);
}

Tpendingregistry::~Tpendingregistry() {
    for (Tpendinginput *input : inputs_)
        input->registry_ = nullptr;
}

void Tpendingregistry::add(Tpendinginput &input) {
    if (input.registry_ == this)
        return;
    inputs_.push_back(&input);
    if (input.registry_)
        input.registry_->drop(input);
    input.registry_ = this;
}

void Tpendingregistry::drop(Tpendinginput &input) noexcept {
    inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), &input), inputs_.end());
    if (input.registry_ == this)
        input.registry_ = nullptr;
}

const Tpendinginput *Tpendingregistry::firstpending() const {
    for (const Tpendinginput *input : inputs_)
        if (input->haspending())
            return input;
    return nullptr;
}

// A window asked may close, and so drop itself or another: the one that
// moved into its place is asked next. Nothing is copied, so that the
// commands that let a document go allocate nothing here.
template <class Ask> void Tpendingregistry::eachinput(Ask &&ask) {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        Tpendinginput *input = inputs_[i];
        ask(*input);
        if (i < inputs_.size() && inputs_[i] != input) {
            // Something before it, or it, went: step back to what is at i now
            // (or to it, moved one place down).
            const auto at = std::find(inputs_.begin(), inputs_.end(), input);
            i = at == inputs_.end() ? i - 1 : static_cast<std::size_t>(at - inputs_.begin());
        }
    }
}

bool Tpendingregistry::writeall() {
    bool all = true;
    eachinput([&all](Tpendinginput &input) {
        if (input.haspending() && !input.writepending())
            all = false;
    });
    return all;
}

void Tpendingregistry::documentgone() {
    eachinput([](Tpendinginput &input) { input.documentgone(); });
}
