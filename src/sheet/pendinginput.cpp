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

bool Tpendingregistry::writeall() {
    // A window writing may close, and so drop itself or another: each is
    // asked only while it is still registered.
    const std::vector<Tpendinginput *> asked = inputs_;
    bool all = true;
    for (Tpendinginput *input : asked)
        if (std::find(inputs_.begin(), inputs_.end(), input) != inputs_.end() && input->haspending() &&
            !input->writepending())
            all = false;
    return all;
}
