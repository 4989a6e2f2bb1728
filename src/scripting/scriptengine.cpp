// The interpreter: walks the compiled tree with the variables in slots.
//
// Control flow (break, continue, exit) travels back as the return value of
// exec; runtime errors travel as C++ exceptions that the innermost construct
// stamps with its row and column. A stop request is its own exception, which
// `try … except` and `try … finally` let pass, so a script cannot catch it.
//
// Each routine's activation is a frame on the machine stack holding its
// locals and var parameters and a link to the frame of the routine it is
// declared in, through which a nested routine reaches its outer variables.
#include "scripting/scriptengine.h"

#include "platform/stackthread.h"
#include "scripting/scriptprogram.h"

#include <cmath>
#include <cctype>
#include <cstring>
#include <exception>

namespace scriptrun {
namespace {

struct Stopped {
    int row, col;
};

enum class Flow { normal, breakloop, continueloop, exitroutine };

[[noreturn]] void fault(const char *msg) { throw Tscriptfault{msg}; }

class Interpreter {
  public:
    Interpreter(const Tscriptprogram &prog, std::vector<Tscriptengine::Thostroutine> &hosts,
                const std::atomic<bool> &stop, uint64_t budget)
        : prog_(prog), hosts_(hosts), stop_(stop), budget_(budget != 0 ? budget : UINT64_MAX),
          globals_(prog.globalnames.size()) {}

    void run() {
        stackbase_ = static_cast<const char *>(__builtin_frame_address(0));
        // What this thread's stack has left decides how deep routines may
        // call, so that recursion ends in an error before the stack does.
        const size_t left = stackleft();
        stackbudget_ = scriptlimits::stackbudget(left != 0 ? left : scriptlimits::threadstack);
        const Frame main;
        curframe_ = &main;
        exec(*prog_.main);
    }
    std::vector<Tscriptvalue> &globals() { return globals_; }
    // An expression outside any run (constants alone: no frame is read).
    Tscriptvalue value(const Tscriptnode &n) { return eval(n); }

  private:
    struct Frame {
        Tscriptvalue *locals = nullptr;
        Tscriptvalue **refs = nullptr;
        const Frame *up = nullptr;   // the frame of the routine this one is declared in
        int level = 0;               // 0 for the main program
    };

    const Frame *frameat(int hops) const {
        const Frame *f = curframe_;
        while (hops-- > 0)
            f = f->up;
        return f;
    }

    void checkstop(const Tscriptnode &n) {
        if (stop_.load(std::memory_order_relaxed))
            throw Stopped{n.row, n.col};
    }

    // A variable's place. The three cases of the running routine's own and
    // the program's variables stay inline in the loops that store to them;
    // those of enclosing routines go out of line.
    [[gnu::always_inline]] Tscriptvalue *slotof(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::global: return &globals_[size_t(n.slot)];
        case Tscriptop::local: return &frame_.locals[n.slot];
        case Tscriptop::ref: return frame_.refs[n.slot];
        default: return outerslot(n);
        }
    }
    [[gnu::noinline]] Tscriptvalue *outerslot(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::outer: return &frameat(n.hops)->locals[n.slot];
        case Tscriptop::outerref: return frameat(n.hops)->refs[n.slot];
        default: return nullptr;
        }
    }

    static bool isvariable(const Tscriptnode &n) {
        return n.op == Tscriptop::global || n.op == Tscriptop::local || n.op == Tscriptop::ref ||
               n.op == Tscriptop::outer || n.op == Tscriptop::outerref;
    }

    // ---- statements ----
    // The bulky cases stay out of line (noinline): folded into the two
    // dispatch functions they made them spill around every node, and the
    // loops ran at half speed at -O3.
    Flow exec(const Tscriptnode &n) {
        if (++steps_ > budget_)
            throw Stopped{n.row, n.col};
        checkstop(n);   // every statement: one relaxed load
        if (n.op == Tscriptop::assign) {
            // the commonest statement, without the dispatch; what it
            // evaluates gives its faults their places itself
            if (n.flag) {
                addto(n);
            } else {
                Tscriptvalue v = eval(*n.kids[1]);
                *slotof(*n.kids[0]) = std::move(v);
            }
            return Flow::normal;
        }
        try {
            return execinner(n);
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, n.row, n.col};
        }
    }

    [[gnu::noinline]] Flow execinner(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::block:
            for (const auto &k : n.kids) {
                const Flow f = exec(*k);
                if (f != Flow::normal)
                    return f;
            }
            return Flow::normal;
        case Tscriptop::assignindex: storeelement(n); return Flow::normal;
        case Tscriptop::assignpath: storepath(n); return Flow::normal;
        case Tscriptop::appendto: appendto(n); return Flow::normal;
        case Tscriptop::modify: modify(n); return Flow::normal;
        case Tscriptop::setlength: setlength(n); return Flow::normal;
        case Tscriptop::call: eval(*n.kids[0]); return Flow::normal;
        case Tscriptop::ifop: {
            const size_t count = n.kids.size();
            for (size_t k = 0; k + 1 < count; k += 2)
                if (k == 0 ? truth(eval(*n.kids[0])) : armholds(n, k))
                    return exec(*n.kids[k + 1]);
            if (count % 2 == 1)
                return exec(*n.kids[count - 1]);
            return Flow::normal;
        }
        case Tscriptop::whileop:
            for (;;) {
                checkstop(n);
                if (!truth(eval(*n.kids[0])))
                    return Flow::normal;
                const Flow f = exec(*n.kids[1]);
                if (f == Flow::breakloop)
                    return Flow::normal;
                if (f == Flow::exitroutine)
                    return f;
            }
        case Tscriptop::repeatop:
            for (;;) {
                checkstop(n);
                const Flow f = exec(*n.kids[0]);
                if (f == Flow::breakloop)
                    return Flow::normal;
                if (f == Flow::exitroutine)
                    return f;
                if (truth(eval(*n.kids[1])))
                    return Flow::normal;
            }
        case Tscriptop::forop: return execfor(n);
        case Tscriptop::caseop: return execcase(n);
        case Tscriptop::tryexcept: return exectry(n);
        case Tscriptop::raiseop: raise(n);
        case Tscriptop::tryfinally: {
            Flow f;
            try {
                f = exec(*n.kids[0]);
            } catch (const Tscripterror &) {
                exec(*n.kids[1]);
                throw;
            }
            const Flow g = exec(*n.kids[1]);
            return g != Flow::normal ? g : f;
        }
        case Tscriptop::exitop: return Flow::exitroutine;
        case Tscriptop::breakop: return Flow::breakloop;
        case Tscriptop::continueop: return Flow::continueloop;
        default: return Flow::normal;
        }
    }

    // The condition of an `else if` arm (kids[k]), a fault in it given the
    // place of the arm's own `if`.
    [[gnu::noinline]] bool armholds(const Tscriptnode &n, size_t k) {
        try {
            return truth(eval(*n.kids[k]));
        } catch (const Tscriptfault &f) {
            const Tscriptstep &arm = (*n.steps)[k / 2 - 1];
            throw Tscripterror{f.message, arm.row, arm.col};
        }
    }

    // x := x + y: y is evaluated, then added to x where it lies, x read
    // after y as the binary node reads a variable. A string nothing else
    // shares is appended to in place, so that a loop building a string a
    // piece at a time takes time in proportion to its length.
    void addto(const Tscriptnode &n) {
        const Tscriptnode &sum = *n.kids[1];
        Tscriptvalue scratch;
        const Tscriptvalue &y = operand(*sum.kids[1], scratch);
        Tscriptvalue &x = *slotof(*n.kids[0]);
        int64_t r;
        if (x.kind() == Tscriptvalue::Kind::integer && y.kind() == Tscriptvalue::Kind::integer &&
            !__builtin_add_overflow(x.intvalue(), y.intvalue(), &r)) {
            x.setint(r);
            return;
        }
        addother(sum, x, y);
    }
    [[gnu::noinline]] static void addother(const Tscriptnode &sum, Tscriptvalue &x, const Tscriptvalue &y) {
        try {
            if (x.kind() == Tscriptvalue::Kind::string && y.kind() == Tscriptvalue::Kind::string && &x != &y &&
                x.appendinplace(y))
                return;
            x = arith(Tscriptop::add, x, y);
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, sum.row, sum.col};
        }
    }

    // A for loop's bound: an integer (a real is a type mismatch, as in Pascal).
    [[gnu::cold, gnu::noinline]] int64_t ordinal(const Tscriptnode &n) {
        const Tscriptvalue v = eval(n);
        try {
            if (v.kind() == Tscriptvalue::Kind::integer)
                return v.intvalue();
            if (v.kind() == Tscriptvalue::Kind::empty)
                return 0;
            if (v.kind() == Tscriptvalue::Kind::string) {
                const Tscriptvalue x = number(v);
                if (x.kind() == Tscriptvalue::Kind::integer)
                    return x.intvalue();
            }
            fault("Type mismatch");
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, n.row, n.col};
        }
    }

    [[gnu::noinline]] Flow exectry(const Tscriptnode &n) {
        Flow f;
        try {
            f = exec(*n.kids[0]);
        } catch (const Tscripterror &e) {
            // the handler sees the error (E.Message, raise) until it ends
            handling_.push_back(e);
            struct Handled {
                std::vector<Tscripterror> &h;
                ~Handled() { h.pop_back(); }
            } handled{handling_};
            return exec(*n.kids[1]);
        }
        return f;
    }

    [[noreturn, gnu::cold, gnu::noinline]] void raise(const Tscriptnode &n) {
        if (n.kids.empty())
            throw handling_.back();   // passed on with its own message and place
        throw Tscripterror{eval(*n.kids[0]).tostring(), n.row, n.col};
    }

    [[gnu::noinline]] Flow execfor(const Tscriptnode &n) {
        // Both bounds are evaluated once, before the first pass.
        Tscriptvalue *var = slotof(*n.kids[0]);
        const int64_t from = ordinal(*n.kids[1]);
        const int64_t to = ordinal(*n.kids[2]);
        const Tscriptnode &body = *n.kids[3];
        if (n.flag ? from < to : from > to)
            return Flow::normal;
        for (int64_t i = from;; n.flag ? --i : ++i) {
            checkstop(n);
            var = slotof(*n.kids[0]);
            var->setint(i);
            const Flow f = exec(body);
            if (f == Flow::breakloop)
                return Flow::normal;
            if (f == Flow::exitroutine)
                return f;
            if (i == to)
                return Flow::normal;
        }
    }

    [[gnu::noinline]] Flow execcase(const Tscriptnode &n) {
        const Tscriptvalue sel = eval(*n.kids[0]);
        for (const auto &arm : *n.arms) {
            for (const auto &[lo, hi] : arm.labels) {
                const Tscriptvalue a = eval(*lo);
                bool hit;
                if (hi) {
                    const Tscriptvalue b = eval(*hi);
                    hit = compare(sel, a) >= 0 && compare(sel, b) <= 0;
                } else {
                    hit = compare(sel, a) == 0;
                }
                if (hit)
                    return exec(*arm.body);
            }
        }
        if (!n.kids.empty() && n.kids.size() > 1)
            return exec(*n.kids[1]);
        return Flow::normal;
    }

    static int64_t indexvalue(const Tscriptvalue &v) {
        if (v.kind() == Tscriptvalue::Kind::integer)
            return v.intvalue();
        return v.toint();
    }

    static size_t position(const Tscriptarray &a, int64_t i, int64_t j, bool two) {
        return scriptelements::position(a, i, j, two);
    }

    // The place an element store reaches: a variable's slot (which nothing a
    // script does moves), then per step one or two indices, all evaluated
    // first, left to right, before anything is changed.
    struct Tpath {
        Tscriptvalue *base;
        std::vector<scriptelements::Tstep> steps;
    };

    [[gnu::cold, gnu::noinline]] Tpath pathof(const Tscriptnode &target) {
        if (isvariable(target))
            return Tpath{slotof(target), {}};
        Tpath p = pathof(*target.kids[0]);
        const bool two = target.kids.size() == 3;
        const int64_t i = indexof(*target.kids[1]);
        p.steps.push_back({i, two ? indexof(*target.kids[2]) : 0, two});
        return p;
    }

    [[gnu::cold, gnu::noinline]] void storepath(const Tscriptnode &n) {
        const Tpath path = pathof(*n.kids[0]);
        scriptelements::store(*path.base, path.steps, eval(*n.kids[1]));
    }

    // Inc and Dec of an element: the place is found once, then the amount
    // is evaluated, then the element read and written there.
    [[gnu::cold, gnu::noinline]] void modify(const Tscriptnode &n) {
        const Tpath path = pathof(*n.kids[0]);
        const Tscriptvalue by = eval(*n.kids[1]);
        const Tscriptvalue now = scriptelements::read(*path.base, path.steps);
        scriptelements::store(*path.base, path.steps, arith(n.flag ? Tscriptop::sub : Tscriptop::add, now, by));
    }

    [[gnu::noinline]] void storeelement(const Tscriptnode &n) {
        // kids: variable, index, [index,] value
        const bool two = n.kids.size() == 4;
        const int64_t i = indexof(*n.kids[1]);
        const int64_t j = two ? indexof(*n.kids[2]) : 0;
        putelement(n, i, j, two, eval(*n.kids.back()));
    }

    // The variable kids[0]'s element [i] or [i, j] takes v.
    void putelement(const Tscriptnode &n, int64_t i, int64_t j, bool two, Tscriptvalue v) {
        Tscriptvalue *target = slotof(*n.kids[0]);
        if (target->kind() == Tscriptvalue::Kind::string && !two) {
            target->setcharacter(i, v);
            return;
        }
        if (target->kind() != Tscriptvalue::Kind::array || (two && target->array().dims == 1)) {
            // a[i, j] of an array of arrays, or no element at all
            scriptelements::store(*target, {{i, j, two}}, std::move(v));
            return;
        }
        Tscriptarray &a = target->mutablearray();
        const size_t p = position(a, i, j, two);
        if (v.kind() == Tscriptvalue::Kind::array) {
            if (v.array().nesting + 1 > scriptlimits::maxnesting)
                fault("Array too large");
            a.nesting = std::max(a.nesting, v.array().nesting + 1);
        }
        a.items[p] = std::move(v);
    }

    // The terms an append keeps, on one stack for the run (a term's call
    // may append in its turn above them), so that a loop of appends
    // allocates nothing for them.
    struct Tpieces {
        std::vector<Tscriptvalue> &all;
        const size_t from;
        explicit Tpieces(std::vector<Tscriptvalue> &stack) : all(stack), from(stack.size()) {}
        ~Tpieces() { all.resize(from); }
        const Tscriptvalue *data() const { return all.data() + from; }
        size_t size() const { return all.size() - from; }
    };

    // x := x + t1 + ... + tn, x a variable or an element of one (its
    // indices evaluated once: they call nothing). The sum is worked out as
    // the add or chain node would work it out, x read where that node reads
    // it, each step's fault at its operator; but while x and the terms are
    // strings they are only kept, and at the end appended to x where it
    // lies when nothing else holds x's string (nothing done in the terms
    // can change it in place meanwhile, since the copy read here shares it).
    [[gnu::noinline]] void appendto(const Tscriptnode &n) {
        const Tscriptnode &sum = *n.kids.back();
        const Tscriptnode &var = *n.kids[0];
        Tpieces pieces(pieces_);
        Tscriptvalue x, r;
        if (n.kids.size() == 2) {
            // The sum reads the running routine's and the program's
            // variables after its first term, an outer one before.
            const bool late = direct(var) != nullptr;
            if (!late)
                x = *slotof(var);
            if (sumterms(sum, x, late ? &var : nullptr, pieces, r)) {
                Tscriptvalue &slot = *slotof(var);
                if (slot.samestring(x) && slot.appendinplace(pieces.data(), pieces.size(), x))
                    return;
                r = joined(x, pieces);
            }
            *slotof(var) = std::move(r);
            return;
        }
        const bool two = n.kids.size() == 4;
        const int64_t i = indexof(*n.kids[1]);
        const int64_t j = two ? indexof(*n.kids[2]) : 0;
        const Tscriptvalue *now = peekelement(var, i, j, two);
        if (!now || now->kind() != Tscriptvalue::Kind::string) {
            // anything but a string: the sum as its node computes it
            putelement(n, i, j, two, eval(sum));
            return;
        }
        x = *now;   // read before the terms, as the sum reads an element
        if (sumterms(sum, x, nullptr, pieces, r)) {
            Tscriptvalue *target = slotof(var);
            if (target->kind() == Tscriptvalue::Kind::array && (target->array().dims == 2) == two) {
                Tscriptarray &a = target->mutablearray();
                Tscriptvalue &slot = a.items[position(a, i, j, two)];
                if (slot.samestring(x) && slot.appendinplace(pieces.data(), pieces.size(), x))
                    return;
            }
            r = joined(x, pieces);
        }
        putelement(n, i, j, two, std::move(r));
    }

    // The terms of x + t1 + ... + tn (the add or chain node `sum`) in
    // order, x read after the first when `late` names its variable. True
    // when x and every term were strings, kept in `pieces`; otherwise the
    // sum from the first that was not is in r.
    bool sumterms(const Tscriptnode &sum, Tscriptvalue &x, const Tscriptnode *late, Tpieces &pieces, Tscriptvalue &r) {
        const bool chain = sum.op == Tscriptop::chain;
        const size_t count = chain ? sum.kids.size() - 1 : 1;
        bool strings = true;
        size_t total = 0;
        for (size_t k = 0; k < count; ++k) {
            const int row = chain ? (*sum.steps)[k].row : sum.row;
            const int col = chain ? (*sum.steps)[k].col : sum.col;
            Tscriptvalue t = eval(*sum.kids[k + 1]);
            if (k == 0) {
                if (late)
                    x = *slotof(*late);
                strings = x.kind() == Tscriptvalue::Kind::string;
                if (strings)
                    total = x.text().size();
                else
                    r = x;
            }
            if (strings && t.kind() == Tscriptvalue::Kind::string) {
                total += t.text().size();
                if (total > scriptlimits::maxstring)
                    throw Tscripterror{"String too long", row, col};
                pieces.all.push_back(std::move(t));
                continue;
            }
            if (strings) {
                r = joined(x, pieces);
                strings = false;
            }
            try {
                r = arith(Tscriptop::add, r, t);
            } catch (const Tscriptfault &f) {
                throw Tscripterror{f.message, row, col};
            }
        }
        return strings;
    }

    // x's text followed by those of the pieces, as a new string.
    static Tscriptvalue joined(const Tscriptvalue &x, const Tpieces &pieces) {
        size_t total = x.text().size();
        for (size_t k = pieces.from; k < pieces.all.size(); ++k)
            total += pieces.all[k].text().size();
        std::string s;
        s.reserve(total);
        s += x.text();
        for (size_t k = pieces.from; k < pieces.all.size(); ++k)
            s += pieces.all[k].text();
        return Tscriptvalue::fromstring(std::move(s));
    }

    // The element [i] or [i, j] of the variable's array, or null where there
    // is none (out of bounds, not an array, a character of a string): read
    // without a fault and without changing anything.
    const Tscriptvalue *peekelement(const Tscriptnode &var, int64_t i, int64_t j, bool two) {
        const Tscriptvalue *base = slotof(var);
        if (base->kind() != Tscriptvalue::Kind::array)
            return nullptr;
        const Tscriptarray &a = base->array();
        if (two != (a.dims == 2))
            return nullptr;
        const uint64_t r = uint64_t(i) - uint64_t(a.lo1);
        const uint64_t c = two ? uint64_t(j) - uint64_t(a.lo2) : 0;
        if (r >= uint64_t(a.n1) || (two && c >= uint64_t(a.n2)))
            return nullptr;
        return &a.items[size_t(two ? r * uint64_t(a.n2) + c : r)];
    }

    // SetLength(a, n) and SetLength(a, n, m).
    [[gnu::cold, gnu::noinline]] void setlength(const Tscriptnode &n) {
        const bool two = n.slot == 2;
        const int64_t len = integral(eval(*n.kids[1]));
        const int64_t len2 = two ? integral(eval(*n.kids[2])) : -1;
        if (two && len2 < 0)
            fault("Index out of bounds");
        const Tscriptvalue fill = eval(*n.kids.back());
        const Tpath path = pathof(*n.kids[0]);
        if (path.steps.empty()) {
            *path.base = scriptelements::resized(*path.base, len, len2, fill);
        } else {
            Tscriptvalue r = scriptelements::resized(scriptelements::read(*path.base, path.steps), len, len2, fill);
            scriptelements::store(*path.base, path.steps, std::move(r));
        }
    }

    // ---- expressions ----
    static bool truth(const Tscriptvalue &v) { return v.tobool(); }

    Tscriptvalue eval(const Tscriptnode &n) {
        switch (n.op) {
        // the commonest nodes need no position
        case Tscriptop::constant: return n.value;
        case Tscriptop::global: return globals_[size_t(n.slot)];
        case Tscriptop::local: return frame_.locals[n.slot];
        case Tscriptop::ref: return *frame_.refs[n.slot];
        default: break;
        }
        try {
            return evalinner(n);
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, n.row, n.col};
        }
    }

    // The value a node names, without a copy; null when it must be computed.
    const Tscriptvalue *direct(const Tscriptnode &n) const {
        switch (n.op) {
        case Tscriptop::constant: return &n.value;
        case Tscriptop::global: return &globals_[size_t(n.slot)];
        case Tscriptop::local: return &frame_.locals[n.slot];
        case Tscriptop::ref: return frame_.refs[n.slot];
        default: return nullptr;   // an outer variable too: kept out, so that this stays inline
        }
    }
    const Tscriptvalue &operand(const Tscriptnode &n, Tscriptvalue &scratch) {
        if (const Tscriptvalue *p = direct(n))
            return *p;
        scratch = eval(n);
        return scratch;
    }
    int64_t indexof(const Tscriptnode &n) {
        Tscriptvalue scratch;
        return indexvalue(operand(n, scratch));
    }

    [[gnu::noinline]] Tscriptvalue evalinner(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::index: {
            Tscriptvalue scratch;
            const Tscriptvalue &base = operand(*n.kids[0], scratch);
            const bool two = n.kids.size() == 3;
            const int64_t i = indexof(*n.kids[1]);
            const int64_t j = two ? indexof(*n.kids[2]) : 0;
            if (base.kind() == Tscriptvalue::Kind::string && !two)
                return scriptelements::character(base, i);
            if (base.kind() != Tscriptvalue::Kind::array)
                fault("Type mismatch");
            const Tscriptarray &a = base.array();
            if (two && a.dims == 1)
                return scriptelements::jagged(a, i, j);
            return a.items[position(a, i, j, two)];
        }
        case Tscriptop::outer:
        case Tscriptop::outerref: return *slotof(n);
        case Tscriptop::errortext: return Tscriptvalue::fromstring(handling_.back().message);
        case Tscriptop::newarray: return newarray(n);
        case Tscriptop::neg: {
            Tscriptvalue v = eval(*n.kids[0]);
            if (v.kind() == Tscriptvalue::Kind::integer) {
                int64_t r;
                if (__builtin_sub_overflow(int64_t(0), v.intvalue(), &r))
                    fault("Integer overflow");
                return Tscriptvalue::fromint(r);
            }
            if (v.kind() == Tscriptvalue::Kind::empty)
                return Tscriptvalue::fromint(0);
            if (v.kind() == Tscriptvalue::Kind::boolean || v.kind() == Tscriptvalue::Kind::array)
                fault("Type mismatch");
            Tscriptvalue num = number(v);
            if (num.kind() == Tscriptvalue::Kind::integer)
                return Tscriptvalue::fromint(-num.intvalue());
            return Tscriptvalue::fromreal(-num.realvalue());
        }
        case Tscriptop::notop: {
            Tscriptvalue v = eval(*n.kids[0]);
            if (v.kind() == Tscriptvalue::Kind::integer)
                return Tscriptvalue::fromint(~v.intvalue());
            if (v.kind() == Tscriptvalue::Kind::boolean)
                return Tscriptvalue::frombool(!v.boolvalue());
            fault("Type mismatch");
        }
        case Tscriptop::andop:
        case Tscriptop::orop:
        case Tscriptop::xorop:
        case Tscriptop::shl:
        case Tscriptop::shr:
        case Tscriptop::add:
        case Tscriptop::sub:
        case Tscriptop::mul:
        case Tscriptop::divide:
        case Tscriptop::intdiv:
        case Tscriptop::mod:
        case Tscriptop::eq:
        case Tscriptop::ne:
        case Tscriptop::lt:
        case Tscriptop::le:
        case Tscriptop::gt:
        case Tscriptop::ge: {
            Tscriptvalue scratch;
            return binop(n.op, operand(*n.kids[0], scratch), *n.kids[1]);
        }
        case Tscriptop::chain: return evalchain(n);
        case Tscriptop::setlit: {
            // A set of small integers as a bit mask: [mbOK, mbCancel].
            int64_t mask = 0;
            for (const auto &k : n.kids) {
                const int64_t v = integral(eval(*k));
                if (v < 0 || v > 62)
                    fault("Type mismatch");
                mask |= int64_t(1) << v;
            }
            return Tscriptvalue::fromint(mask);
        }
        case Tscriptop::calluser: return calluser(n);
        case Tscriptop::callhost: return callhost(n);
        case Tscriptop::calllib: return calllib(n);
        default: fault("Type mismatch");
        }
    }

    // a op b, b still to be evaluated: a binary node's work and each step of
    // a chain's. `a` may be a variable's own value (not a copy); the
    // arithmetic and the comparisons read it after b is evaluated, the
    // logical and shift operators before.
    [[gnu::always_inline]] Tscriptvalue binop(Tscriptop op, const Tscriptvalue &a, const Tscriptnode &right) {
        switch (op) {
        case Tscriptop::andop:
        case Tscriptop::orop: {
            const bool isand = op == Tscriptop::andop;
            if (a.kind() == Tscriptvalue::Kind::boolean) {
                // short circuit: the right side is not evaluated when decided
                if (isand ? !a.boolvalue() : a.boolvalue())
                    return a;
                Tscriptvalue b = eval(right);
                if (b.kind() != Tscriptvalue::Kind::boolean)
                    fault("Type mismatch");
                return b;
            }
            const Tscriptvalue x = a;
            const Tscriptvalue b = eval(right);
            if (x.kind() == Tscriptvalue::Kind::array || b.kind() == Tscriptvalue::Kind::array ||
                b.kind() == Tscriptvalue::Kind::boolean)
                fault("Type mismatch");
            const int64_t i = integral(x), j = integral(b);
            return Tscriptvalue::fromint(isand ? (i & j) : (i | j));
        }
        case Tscriptop::xorop: {
            const Tscriptvalue x = a;
            const Tscriptvalue b = eval(right);
            if (x.kind() == Tscriptvalue::Kind::boolean && b.kind() == Tscriptvalue::Kind::boolean)
                return Tscriptvalue::frombool(x.boolvalue() != b.boolvalue());
            if (x.kind() == Tscriptvalue::Kind::boolean || b.kind() == Tscriptvalue::Kind::boolean)
                fault("Type mismatch");
            return Tscriptvalue::fromint(integral(x) ^ integral(b));
        }
        case Tscriptop::shl:
        case Tscriptop::shr: {
            const int64_t x = integral(a);
            const int64_t y = integral(eval(right));
            if (y < 0 || y > 63)
                return Tscriptvalue::fromint(0);
            if (op == Tscriptop::shl)
                return Tscriptvalue::fromint(int64_t(uint64_t(x) << y));
            return Tscriptvalue::fromint(int64_t(uint64_t(x) >> y));
        }
        case Tscriptop::add:
        case Tscriptop::sub:
        case Tscriptop::mul:
        case Tscriptop::divide:
        case Tscriptop::intdiv:
        case Tscriptop::mod: {
            Tscriptvalue sb;
            const Tscriptvalue &b = operand(right, sb);
            if (a.kind() == Tscriptvalue::Kind::integer && b.kind() == Tscriptvalue::Kind::integer) {
                // the common case of integers that do not overflow, inline
                const int64_t x = a.intvalue(), y = b.intvalue();
                int64_t r;
                switch (op) {
                case Tscriptop::add:
                    if (!__builtin_add_overflow(x, y, &r))
                        return Tscriptvalue::fromint(r);
                    break;
                case Tscriptop::sub:
                    if (!__builtin_sub_overflow(x, y, &r))
                        return Tscriptvalue::fromint(r);
                    break;
                case Tscriptop::mul:
                    if (!__builtin_mul_overflow(x, y, &r))
                        return Tscriptvalue::fromint(r);
                    break;
                case Tscriptop::mod:
                    if (y > 0)
                        return Tscriptvalue::fromint(x % y);
                    break;
                default: break;
                }
            }
            return arith(op, a, b);
        }
        default: {
            Tscriptvalue sb;
            const int c = compare(a, operand(right, sb));
            switch (op) {
            case Tscriptop::eq: return Tscriptvalue::frombool(c == 0);
            case Tscriptop::ne: return Tscriptvalue::frombool(c != 0);
            case Tscriptop::lt: return Tscriptvalue::frombool(c < 0);
            case Tscriptop::le: return Tscriptvalue::frombool(c <= 0);
            case Tscriptop::gt: return Tscriptvalue::frombool(c > 0);
            default: return Tscriptvalue::frombool(c >= 0);
            }
        }
        }
    }

    // A chain of terms, each step's own fault given the place of its
    // operator; a loop, however long the chain.
    [[gnu::noinline]] Tscriptvalue evalchain(const Tscriptnode &n) {
        const std::vector<Tscriptstep> &steps = *n.steps;
        Tscriptvalue scratch, value;
        for (size_t k = 0; k < steps.size(); ++k) {
            try {
                value = binop(steps[k].op, k == 0 ? operand(*n.kids[0], scratch) : value, *n.kids[k + 1]);
            } catch (const Tscriptfault &f) {
                throw Tscripterror{f.message, steps[k].row, steps[k].col};
            }
        }
        return value;
    }

    // A declared array: bounds low..high per dimension.
    [[gnu::cold, gnu::noinline]] Tscriptvalue newarray(const Tscriptnode &n) {
        const bool two = n.slot == 2;
        const int64_t lo1 = integral(eval(*n.kids[0])), hi1 = integral(eval(*n.kids[1]));
        const int64_t lo2 = two ? integral(eval(*n.kids[2])) : 1, hi2 = two ? integral(eval(*n.kids[3])) : 0;
        return scriptelements::declared(lo1, hi1, lo2, hi2, two, eval(*n.kids.back()));
    }

    static Tscriptvalue number(const Tscriptvalue &v) {
        switch (v.kind()) {
        case Tscriptvalue::Kind::integer:
        case Tscriptvalue::Kind::real: return v;
        case Tscriptvalue::Kind::empty: return Tscriptvalue::fromint(0);
        case Tscriptvalue::Kind::string: {
            Tscriptvalue r;
            if (!scriptparsenumber(v.text(), r))
                fault("Type mismatch");
            return r;
        }
        default: fault("Type mismatch");
        }
    }

    // The operand of an integer operator (div, mod, shl, shr, bitwise and,
    // or, xor): an integer; a real is a type mismatch, as in Pascal.
    static int64_t integral(const Tscriptvalue &v) {
        if (v.kind() == Tscriptvalue::Kind::integer)
            return v.intvalue();
        return v.tointegral();
    }

    // A real result that is not a number stops the run, as the integer
    // operations' overflow does.
    static Tscriptvalue finitereal(double r) {
        if (std::isnan(r))
            fault("Invalid floating point operation");
        if (std::isinf(r))
            fault("Floating point overflow");
        return Tscriptvalue::fromreal(r);
    }

    [[gnu::noinline]] static Tscriptvalue arith(Tscriptop op, const Tscriptvalue &a0, const Tscriptvalue &b0) {
        using K = Tscriptvalue::Kind;
        if (op == Tscriptop::add && a0.kind() == K::string && b0.kind() == K::string) {
            if (a0.text().size() + b0.text().size() > scriptlimits::maxstring)
                fault("String too long");
            std::string s;
            s.reserve(a0.text().size() + b0.text().size());
            s += a0.text();
            s += b0.text();
            return Tscriptvalue::fromstring(std::move(s));
        }
        if (a0.kind() == K::boolean || b0.kind() == K::boolean || a0.kind() == K::array || b0.kind() == K::array)
            fault("Type mismatch");
        const Tscriptvalue a = a0.kind() == K::integer || a0.kind() == K::real ? a0 : number(a0);
        const Tscriptvalue b = b0.kind() == K::integer || b0.kind() == K::real ? b0 : number(b0);
        if (op == Tscriptop::intdiv || op == Tscriptop::mod) {
            const int64_t x = integral(a), y = integral(b);
            if (y == 0)
                fault("Division by zero");
            if (x == INT64_MIN && y == -1) {
                if (op == Tscriptop::mod)
                    return Tscriptvalue::fromint(0);
                fault("Integer overflow");
            }
            // C++ truncates toward zero and gives mod the dividend's sign,
            // which is Pascal's rule.
            return Tscriptvalue::fromint(op == Tscriptop::intdiv ? x / y : x % y);
        }
        if (op == Tscriptop::divide) {
            const double y = b.toreal();
            if (y == 0.0)
                fault("Division by zero");
            return finitereal(a.toreal() / y);
        }
        if (a.kind() == K::integer && b.kind() == K::integer) {
            int64_t r;
            bool over;
            switch (op) {
            case Tscriptop::add: over = __builtin_add_overflow(a.intvalue(), b.intvalue(), &r); break;
            case Tscriptop::sub: over = __builtin_sub_overflow(a.intvalue(), b.intvalue(), &r); break;
            default: over = __builtin_mul_overflow(a.intvalue(), b.intvalue(), &r); break;
            }
            if (over)
                fault("Integer overflow");
            return Tscriptvalue::fromint(r);
        }
        const double x = a.toreal(), y = b.toreal();
        switch (op) {
        case Tscriptop::add: return finitereal(x + y);
        case Tscriptop::sub: return finitereal(x - y);
        default: return finitereal(x * y);
        }
    }

    // -1, 0 or 1; strings by bytes, numbers by value, a numeric string
    // against a number as a number.
    static int compare(const Tscriptvalue &a, const Tscriptvalue &b) {
        using K = Tscriptvalue::Kind;
        if (a.kind() == K::integer && b.kind() == K::integer)
            return a.intvalue() < b.intvalue() ? -1 : a.intvalue() > b.intvalue();
        if (a.kind() == K::array || b.kind() == K::array)
            fault("Type mismatch");
        if (a.kind() == K::string && b.kind() == K::string) {
            const int c = a.text().compare(b.text());
            return c < 0 ? -1 : c > 0;
        }
        if (a.kind() == K::boolean || b.kind() == K::boolean) {
            if (a.kind() != b.kind())
                fault("Type mismatch");
            return int(a.boolvalue()) - int(b.boolvalue());
        }
        if (a.kind() == K::empty && b.kind() == K::empty)
            return 0;
        if ((a.kind() == K::empty && b.kind() == K::string) || (a.kind() == K::string && b.kind() == K::empty))
            return a.kind() == K::empty ? (b.text().empty() ? 0 : -1) : (a.text().empty() ? 0 : 1);
        const Tscriptvalue x = number(a), y = number(b);
        if (x.kind() == K::integer && y.kind() == K::integer)
            return x.intvalue() < y.intvalue() ? -1 : x.intvalue() > y.intvalue();
        const double p = x.toreal(), q = y.toreal();
        return p < q ? -1 : p > q;
    }

    // ---- calls ----
    void enter(const Tscriptnode &n) {
        checkstop(n);
        const char *here = static_cast<const char *>(__builtin_frame_address(0));
        if (stackbase_ - here > std::ptrdiff_t(stackbudget_) || depth_ >= scriptlimits::maxcalls)
            throw Tscripterror{"Stack overflow", n.row, n.col};
    }

    [[gnu::noinline]] Tscriptvalue calluser(const Tscriptnode &n) {
        if (n.flag)
            return callcopying(n);
        enter(n);
        const Tscriptroutinedef &def = *n.routine;
        std::vector<Tscriptvalue> locals(size_t(def.nlocals));
        std::vector<Tscriptvalue *> refs(size_t(def.nrefs));
        for (size_t i = 0; i < def.isvar.size(); ++i) {
            if (def.isvar[i])
                refs[size_t(def.paramslot[i])] = slotof(*n.kids[i]);
            else
                locals[size_t(def.paramslot[i])] = eval(*n.kids[i]);
        }
        runbody(def, locals, refs);
        if (def.isfunction)
            return std::move(locals[0]);
        return {};
    }

    // A call that gives an element (or a string's character) for a var
    // parameter: the element is copied in and written back when the routine
    // returns, also after an error, since a reference into the array could
    // outlive the array, which the routine may change or let go. Kept apart
    // so that other calls take no more stack per level.
    [[gnu::cold, gnu::noinline]] Tscriptvalue callcopying(const Tscriptnode &n) {
        enter(n);
        const Tscriptroutinedef &def = *n.routine;
        std::vector<Tscriptvalue> locals(size_t(def.nlocals));
        std::vector<Tscriptvalue *> refs(size_t(def.nrefs));
        std::vector<Tpath> paths;
        std::vector<Tscriptvalue> copies;
        copies.reserve(def.isvar.size());   // the references into it must not move
        for (size_t i = 0; i < def.isvar.size(); ++i) {
            const Tscriptnode &arg = *n.kids[i];
            if (!def.isvar[i]) {
                locals[size_t(def.paramslot[i])] = eval(arg);
            } else if (isvariable(arg)) {
                refs[size_t(def.paramslot[i])] = slotof(arg);
            } else {
                paths.push_back(pathof(arg));
                copies.push_back(scriptelements::read(*paths.back().base, paths.back().steps));
                refs[size_t(def.paramslot[i])] = &copies.back();
            }
        }
        auto writeback = [&] {
            for (size_t k = 0; k < paths.size(); ++k)
                scriptelements::store(*paths[k].base, paths[k].steps, copies[k]);
        };
        try {
            runbody(def, locals, refs);
        } catch (...) {
            try {
                writeback();
            } catch (const Tscriptfault &) {
            }
            throw;
        }
        try {
            writeback();
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, n.row, n.col};
        }
        if (def.isfunction)
            return std::move(locals[0]);
        return {};
    }

    // Runs a routine's body in a frame of its own, linked to the frame of
    // the routine it is declared in.
    [[gnu::always_inline]] void runbody(const Tscriptroutinedef &def, std::vector<Tscriptvalue> &locals,
                                        std::vector<Tscriptvalue *> &refs) {
        const Frame *up = nullptr;
        if (def.level > 1) {
            up = curframe_;
            while (up->level >= def.level)
                up = up->up;
        }
        const Frame mine{locals.data(), refs.data(), up, def.level};
        struct Restore {
            Interpreter &in;
            Frame f;
            const Frame *cur;
            ~Restore() {
                in.frame_ = f;
                in.curframe_ = cur;
                --in.depth_;
            }
        } restore{*this, frame_, curframe_};
        frame_ = mine;
        curframe_ = &mine;
        ++depth_;
        exec(*def.body);
    }

    [[gnu::noinline]] Tscriptvalue runroutine(const Tscriptnode &n, void (*lib)(Tscriptargs &), Tscriptroutine *host) {
        enter(n);
        std::vector<Tscriptvalue> argv;
        argv.reserve(n.kids.size());
        for (const auto &k : n.kids)
            argv.push_back(eval(*k));
        Tscriptargs args(argv.data(), int(argv.size()), &stop_);
        try {
            if (lib)
                lib(args);
            else
                (*host)(args);
        } catch (const Tscriptfault &f) {
            throw Tscripterror{f.message, n.row, n.col};
        } catch (const Tscripterror &) {
            throw;
        } catch (const std::bad_alloc &) {
            throw Tscripterror{"Out of memory", n.row, n.col};
        } catch (const std::exception &e) {
            throw Tscripterror{e.what(), n.row, n.col};
        }
        if (stop_.load(std::memory_order_relaxed))
            throw Stopped{n.row, n.col};
        return std::move(args.result());
    }

    Tscriptvalue callhost(const Tscriptnode &n) {
        auto &h = hosts_[size_t(n.slot)];
        Tscriptvalue r = runroutine(n, nullptr, &h.routine);
        switch (h.kind) {
        case Tscriptresultkind::none: return {};
        case Tscriptresultkind::string: return Tscriptvalue::fromstring(r.tostring());
        case Tscriptresultkind::integer: return Tscriptvalue::fromint(r.toint());
        case Tscriptresultkind::real: return Tscriptvalue::fromreal(r.toreal());
        case Tscriptresultkind::value: return r;
        }
        return r;
    }

    Tscriptvalue calllib(const Tscriptnode &n) { return runroutine(n, scriptlibrary()[size_t(n.slot)].run, nullptr); }

    const Tscriptprogram &prog_;
    std::vector<Tscriptengine::Thostroutine> &hosts_;
    const std::atomic<bool> &stop_;
    uint64_t budget_;   // statements a run may take (no budget: all there are)
    uint64_t steps_ = 0;
    std::vector<Tscriptvalue> globals_;
    Frame frame_;                        // the running routine's, copied for quick access
    const Frame *curframe_ = nullptr;    // the same frame where it lives
    std::vector<Tscripterror> handling_;  // the errors of the except handlers running
    std::vector<Tscriptvalue> pieces_;    // the terms of the appends under way
    int depth_ = 0;
    const char *stackbase_ = nullptr;
    size_t stackbudget_ = 0;
};

} // namespace
} // namespace scriptrun

const Tscriptvalue &Tscriptargs::value(int i) const {
    if (i < 0 || i >= count_)
        throw Tscriptfault{"Index out of bounds"};
    return args_[i];
}
double Tscriptargs::asreal(int i) const { return value(i).toreal(); }
int64_t Tscriptargs::asinteger(int i) const { return value(i).toint(); }
std::string Tscriptargs::asstring(int i) const { return value(i).tostring(); }
bool Tscriptargs::asboolean(int i) const { return value(i).tobool(); }

Tscriptengine::Tscriptengine() = default;
Tscriptengine::~Tscriptengine() = default;

void Tscriptengine::addconstant(const std::string &name, Tscriptvalue value) {
    constants_.push_back({name, std::move(value)});
    program_.reset();
}

void Tscriptengine::defineroutine(const std::string &name, int argcount, Tscriptresultkind kind, Tscriptroutine routine) {
    routines_.push_back({name, argcount, kind, std::move(routine)});
    program_.reset();
}

Tscriptvalue scriptconstantvalue(const Tscriptnode &expression) {
    static const Tscriptprogram none;
    std::vector<Tscriptengine::Thostroutine> nohosts;
    const std::atomic<bool> nostop{false};
    scriptrun::Interpreter in(none, nohosts, nostop, 0);
    return in.value(expression);
}

void Tscriptengine::setsource(std::string source) {
    source_ = std::move(source);
    program_.reset();
}

// Compiling and running recurse as deep as the script nests, so both go on
// the engine's own thread, whose stack size is known.
bool Tscriptengine::compile() {
    bool ok = false;
    runwithstack(scriptlimits::threadstack, [&] { ok = compilehere(); });
    return ok;
}

bool Tscriptengine::compilehere() {
    error_ = {};
    program_.reset();
    try {
        try {
            program_ = compilescript(source_, constants_, routines_);
            return true;
        } catch (const Tscripterror &e) {
            error_ = e;
        }
    } catch (const std::bad_alloc &) {
        // Also when there is no room for the compile error's text.
        error_ = {"Out of memory", 1, 1};
    }
    return false;
}

bool Tscriptengine::execute() {
    stop_.store(false, std::memory_order_relaxed);
    bool ok = false;
    runwithstack(
        scriptlimits::runstack,
        [&] {
        if (!program_ && !compilehere())
            return;
        error_ = {};
        lastglobals_.clear();
        try {
            scriptrun::Interpreter in(*program_, routines_, stop_, budget_);
            try {
                in.run();
                ok = true;
            } catch (const Tscripterror &e) {
                error_ = e;
            } catch (const scriptrun::Stopped &s) {
                error_ = {"Script stopped", s.row, s.col, true};
            } catch (const std::bad_alloc &) {
                error_ = {"Out of memory", 1, 1};
            }
            lastglobals_ = std::move(in.globals());
        } catch (const std::bad_alloc &) {
            // No room for the program's variables (nothing ran), or for the
            // text of the error that ended the run.
            error_ = {"Out of memory", 1, 1};
        }
        },
        scriptlimits::threadstack);
    return ok;
}

Tscriptvalue Tscriptengine::global(const std::string &name) const {
    if (!program_)
        return {};
    std::string low;
    for (char c : name)
        low += char(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < program_->globalnames.size() && i < lastglobals_.size(); ++i)
        if (program_->globalnames[i] == low)
            return lastglobals_[i];
    return {};
}
