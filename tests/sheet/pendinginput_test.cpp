// The registry of input still open in windows: every pending input is asked
// to write once per round, also when a window closes (drops itself or
// another) while it writes, and a registry that goes before its windows
// leaves them nothing to drop.
#include "sheet/pendinginput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Tinput : public Tpendinginput {
  public:
    explicit Tinput(std::vector<int> &log, int id) : log_(log), id_(id) {}
    bool haspending() const override { return pending; }
    bool writepending() override {
        log_.push_back(id_);
        if (onwrite)
            onwrite();
        pending = refuse;
        return !refuse;
    }
    std::string pendingname() const override { return "input " + std::to_string(id_); }
    void documentgone() override { gone = true; }

    bool pending = true;
    bool refuse = false;
    bool gone = false;
    std::function<void()> onwrite;

  private:
    std::vector<int> &log_;
    int id_;
};

TEST(PendingInputRegistry, EveryPendingInputWritesOnceWhateverCloses) {
    struct Tcase {
        const char *what;
        // What input `writer` (0..3) does while it writes, given the inputs.
        int writer;
        std::function<void(Tpendingregistry &, std::vector<std::unique_ptr<Tinput>> &)> does;
        std::vector<int> written;
    };
    const Tcase cases[] = {
        {"nothing closes", 0, [](auto &, auto &) {}, {0, 1, 2, 3}},
        {"the first drops itself", 0, [](auto &r, auto &in) { r.drop(*in[0]); }, {0, 1, 2, 3}},
        {"an earlier one is destroyed", 2, [](auto &, auto &in) { in[1].reset(); }, {0, 1, 2, 3}},
        {"a later one is destroyed", 0, [](auto &, auto &in) { in[2].reset(); }, {0, 1, 3}},
        {"the last drops itself", 3, [](auto &r, auto &in) { r.drop(*in[3]); }, {0, 1, 2, 3}},
        {"one drops an earlier one", 2, [](auto &r, auto &in) { r.drop(*in[0]); }, {0, 1, 2, 3}},
        {"one drops a later one", 1, [](auto &r, auto &in) { r.drop(*in[2]); }, {0, 1, 3}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> log;
        Tpendingregistry registry;
        std::vector<std::unique_ptr<Tinput>> inputs;
        for (int i = 0; i < 4; ++i) {
            inputs.push_back(std::make_unique<Tinput>(log, i));
            registry.add(*inputs.back());
        }
        inputs[static_cast<std::size_t>(c.writer)]->onwrite = [&] { c.does(registry, inputs); };
        EXPECT_TRUE(registry.writeall());
        EXPECT_EQ(log, c.written);
        // One dropped before its turn is no longer the registry's to ask.
        for (const auto &in : inputs)
            if (in && in->haspending())
                registry.drop(*in);
        EXPECT_EQ(registry.firstpending(), nullptr);
        log.clear();
        EXPECT_TRUE(registry.writeall()) << "nothing pending: nothing asked";
        EXPECT_TRUE(log.empty());
    }
}

TEST(PendingInputRegistry, ARefusalKeepsTheInputPendingAndIsSaid) {
    std::vector<int> log;
    Tpendingregistry registry;
    Tinput a(log, 0), b(log, 1), idle(log, 2);
    idle.pending = false;
    for (Tinput *i : {&a, &b, &idle})
        registry.add(*i);
    registry.add(a); // once only
    a.refuse = true;
    EXPECT_FALSE(registry.writeall());
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    EXPECT_EQ(registry.firstpending(), &a);
    registry.documentgone();
    EXPECT_TRUE(a.gone && b.gone && idle.gone);
}

TEST(PendingInputRegistry, EitherSideMayGoFirst) {
    std::vector<int> log;
    auto input = std::make_unique<Tinput>(log, 0);
    {
        Tpendingregistry registry;
        registry.add(*input);
    }
    input.reset(); // its registry is gone: nothing to drop
    Tpendingregistry registry;
    {
        Tinput gone(log, 1);
        registry.add(gone);
    }
    EXPECT_EQ(registry.firstpending(), nullptr);
    EXPECT_TRUE(registry.writeall());
    EXPECT_TRUE(log.empty());
}

} // namespace
