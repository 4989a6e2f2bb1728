// Lexer and recursive-descent parser of the script language. Names are
// resolved while parsing: variables to global, local or outer slots, routines
// to their definitions, constants to their values.
//
// The text is parsed twice. The first pass only learns which names each block
// (the main program, each routine) uses as variables, and which names are
// ever given a value; the second builds the tree with that knowledge, so that
// what a name means never depends on the order of the text:
// - a name declared (var section, parameter, Result) follows Pascal's scopes:
//   a nested routine sees the variables of the routines around it;
// - an undeclared name is a variable of the outermost block that uses it: a
//   global when the main program uses it anywhere, else a local of the
//   outermost enclosing routine that uses it, else of the routine itself;
// - a name that nothing ever gives a value (assignment, for, var argument,
//   declaration) is unknown.
#include "scripting/scriptprogram.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace scriptcompiler {
namespace {

enum class Tok { ident, integer, real, string, symbol, eof };

struct Token {
    Tok kind = Tok::eof;
    std::string text;   // identifiers lower case, symbols as written
    std::string orig;   // identifiers as written
    Tscriptvalue value;
    int row = 1, col = 1;
    // 9223372036854775808, which only a minus sign before it makes a whole
    // number (the smallest one); anywhere else it overflows.
    bool minmagnitude = false;
};

[[noreturn]] void fail(const std::string &msg, int row, int col) { throw Tscripterror{msg, row, col}; }

class Lexer {
  public:
    explicit Lexer(const std::string &s) : s_(s) {}

    std::vector<Token> all() {
        std::vector<Token> out;
        for (;;) {
            out.push_back(next());
            if (out.back().kind == Tok::eof)
                return out;
        }
    }

  private:
    char peek(size_t k = 0) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }
    void advance() {
        if (s_[p_] == '\n') {
            ++row_;
            col_ = 1;
        } else {
            ++col_;
        }
        ++p_;
    }
    bool atend() const { return p_ >= s_.size(); }

    void skipspace() {
        for (;;) {
            if (atend())
                return;
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (!atend() && peek() != '\n')
                    advance();
            } else if (c == '{') {
                const int r = row_, k = col_;
                while (!atend() && peek() != '}')
                    advance();
                if (atend())
                    fail("Syntax error: } expected", r, k);
                advance();
            } else if (c == '(' && peek(1) == '*') {
                const int r = row_, k = col_;
                advance();
                advance();
                while (!atend() && !(peek() == '*' && peek(1) == ')'))
                    advance();
                if (atend())
                    fail("Syntax error: *) expected", r, k);
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    // Decimal or $hex digits after '#' or at a number.
    int64_t readint(bool hex, int r, int k) {
        int64_t v = 0;
        bool any = false;
        for (;;) {
            const char c = peek();
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
                d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            else
                break;
            if (__builtin_mul_overflow(v, hex ? 16 : 10, &v) || __builtin_add_overflow(v, d, &v))
                fail("Integer overflow", r, k);
            any = true;
            advance();
        }
        if (!any)
            fail("Syntax error: number expected", r, k);
        return v;
    }

    Token next() {
        skipspace();
        Token t;
        t.row = row_;
        t.col = col_;
        if (atend())
            return t;
        const char c = peek();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_') {
                t.orig += peek();
                t.text += char(std::tolower(static_cast<unsigned char>(peek())));
                advance();
            }
            t.kind = Tok::ident;
            return t;
        }
        if (c == '$') {
            advance();
            t.kind = Tok::integer;
            t.value = Tscriptvalue::fromint(readint(true, t.row, t.col));
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c)))
            return number(t);
        if (c == '\'' || c == '#') {
            std::string text;
            while (peek() == '\'' || peek() == '#') {
                if (peek() == '#') {
                    advance();
                    const bool hex = peek() == '$';
                    if (hex)
                        advance();
                    const int64_t code = readint(hex, t.row, t.col);
                    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                        fail("Syntax error: character code expected", t.row, t.col);
                    scripttext::append(text, uint32_t(code));
                } else {
                    advance();
                    for (;;) {
                        if (atend() || peek() == '\n')
                            fail("Syntax error: ' expected", t.row, t.col);
                        if (peek() == '\'') {
                            if (peek(1) == '\'') {
                                text += '\'';
                                advance();
                                advance();
                                continue;
                            }
                            advance();
                            break;
                        }
                        text += peek();
                        advance();
                    }
                }
            }
            t.kind = Tok::string;
            t.value = Tscriptvalue::fromstring(std::move(text));
            return t;
        }
        static const char *pairs[] = {":=", "<=", ">=", "<>", ".."};
        for (const char *p : pairs) {
            if (c == p[0] && peek(1) == p[1]) {
                advance();
                advance();
                t.kind = Tok::symbol;
                t.text = p;
                return t;
            }
        }
        if (std::string("+-*/=<>()[],;:.^@").find(c) == std::string::npos)
            fail(std::string("Syntax error: unexpected character '") + c + "'", t.row, t.col);
        advance();
        t.kind = Tok::symbol;
        t.text = std::string(1, c);
        return t;
    }

    Token number(Token &t) {
        const size_t start = p_;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            advance();
        bool isreal = false;
        if (peek() == '.' && std::isdigit(static_cast<unsigned char>(peek(1)))) {
            isreal = true;
            advance();
            while (std::isdigit(static_cast<unsigned char>(peek())))
                advance();
        }
        if ((peek() == 'e' || peek() == 'E') &&
            (std::isdigit(static_cast<unsigned char>(peek(1))) ||
             ((peek(1) == '+' || peek(1) == '-') && std::isdigit(static_cast<unsigned char>(peek(2)))))) {
            isreal = true;
            advance();
            advance();
            while (std::isdigit(static_cast<unsigned char>(peek())))
                advance();
        }
        const char *b = s_.data() + start, *e = s_.data() + p_;
        if (isreal) {
            double d = 0;
            auto r = std::from_chars(b, e, d);
            if (r.ec != std::errc() || !std::isfinite(d))
                fail("Syntax error: number expected", t.row, t.col);
            t.kind = Tok::real;
            t.value = Tscriptvalue::fromreal(d);
        } else {
            int64_t v = 0;
            auto r = std::from_chars(b, e, v);
            if (r.ec != std::errc()) {
                if (std::string_view(b, size_t(e - b)) != "9223372036854775808")
                    fail("Integer overflow", t.row, t.col);
                t.minmagnitude = true;
                v = INT64_MIN;
            }
            t.kind = Tok::integer;
            t.value = Tscriptvalue::fromint(v);
        }
        return t;
    }

    const std::string &s_;
    size_t p_ = 0;
    int row_ = 1, col_ = 1;
};

const char *const reservedwords[] = {
    "and", "array", "begin", "break", "case", "const", "continue", "div", "do", "downto", "else", "end",
    "except", "exit", "finally", "for", "function", "if", "mod", "not", "of", "or", "procedure",
    "program", "raise", "repeat", "shl", "shr", "then", "to", "try", "until", "uses", "var", "while", "xor"};

bool isreserved(const std::string &w) {
    for (const char *r : reservedwords)
        if (w == r)
            return true;
    return false;
}

using Nodep = std::unique_ptr<Tscriptnode>;

// What the first pass learns: the names each block uses as variables (by the
// token index of its routine's name; -1 for the main program) and the names
// that something gives a value.
struct Tnameuse {
    std::unordered_map<int, std::unordered_set<std::string>> mentions;
    std::unordered_set<std::string> assigned;
};

// A declared type, as far as it decides a variable's first value: a scalar's
// zero, or an array with its bounds and the type of its elements.
struct Ttype {
    enum Kind { scalar, fixedarray, dynarray } kind = scalar;
    Tscriptvalue zero;            // scalar
    std::vector<Nodep> bounds;    // fixedarray: low and high of each dimension
    std::shared_ptr<Ttype> element;
};
using Ttypep = std::shared_ptr<Ttype>;

// The first value of a variable of a scalar type named `name` (lower case):
// the number 0, the empty string, False; empty for variants and the types
// the language does not know.
Tscriptvalue zeroof(const std::string &name) {
    static const std::unordered_set<std::string> integers = {
        "integer", "int64", "longint", "cardinal", "longword", "shortint", "smallint",
        "byte", "word", "uint64", "nativeint", "nativeuint"};
    static const std::unordered_set<std::string> reals = {"real", "double", "single", "extended", "currency",
                                                          "comp", "tdatetime"};
    static const std::unordered_set<std::string> strings = {"string", "ansistring", "widestring", "unicodestring",
                                                            "shortstring", "char", "ansichar", "widechar"};
    static const std::unordered_set<std::string> booleans = {"boolean", "bytebool", "wordbool", "longbool"};
    if (integers.count(name))
        return Tscriptvalue::fromint(0);
    if (reals.count(name))
        return Tscriptvalue::fromreal(0.0);
    if (strings.count(name))
        return Tscriptvalue::fromstring("");
    if (booleans.count(name))
        return Tscriptvalue::frombool(false);
    return {};
}

// Calling conventions mean nothing to a script's routines and are skipped.
bool isconvention(const std::string &w) {
    return w == "stdcall" || w == "cdecl" || w == "register" || w == "pascal" || w == "safecall";
}

class Parser {
  public:
    // With `learn` the pass only records what names are used (and is lenient
    // about unknown ones); with `known` it builds the program.
    Parser(const std::vector<Token> &toks, const std::vector<Tscriptengine::Tconstant> &constants,
           const std::vector<Tscriptengine::Thostroutine> &routines, const Tnameuse *known, Tnameuse *learn)
        : toks_(toks), hosts_(routines), known_(known), learn_(learn) {
        for (const auto &[name, v] : scriptlibraryconstants())
            hostconsts_[name] = Tscriptvalue::fromint(v);
        for (const auto &c : constants)
            hostconsts_[lower(c.name)] = c.value;
        for (size_t i = 0; i < routines.size(); ++i)
            hostindex_[lower(routines[i].name)] = int(i);
        const auto &lib = scriptlibrary();
        for (size_t i = 0; i < lib.size(); ++i)
            libindex_[lower(lib[i].name)] = int(i);
    }

    std::unique_ptr<Tscriptprogram> program() {
        prog_ = std::make_unique<Tscriptprogram>();
        Scope main;
        scope_ = &main;
        auto block = node(Tscriptop::block, cur());
        if (isword("program")) {
            ++pos_;
            expectident();
            expect(";");
        }
        if (isword("uses")) {
            ++pos_;
            do
                expectident();
            while (accept(","));
            expect(";");
        }
        for (;;) {
            if (cur().kind == Tok::eof)
                break;
            if (isword("var")) {
                varsection(block.get());
                continue;
            }
            if (isword("const")) {
                constsection();
                continue;
            }
            if (isword("procedure") || isword("function")) {
                routine();
                continue;
            }
            if (isword("begin")) {
                // `begin … end.` closes the program; without the dot it is a
                // statement among others.
                auto b = statement();
                add(block.get(), std::move(b));
                if (accept("."))
                    break;
                if (cur().kind == Tok::eof)
                    break;
                expect(";");
                continue;
            }
            add(block.get(), statement());
            if (cur().kind == Tok::eof)
                break;
            expect(";");
        }
        for (const auto &r : prog_->routines)
            if (!r->body)
                fail("Unsatisfied forward declaration: " + r->name, r->row, r->col);
        prog_->main = std::move(block);
        return std::move(prog_);
    }

  private:
    struct Scope;
    struct Tvar {
        bool isref = false;
        int slot = 0;
        bool declared = false;   // by a var section, as a parameter or Result
        Ttypep type;
        bool parameter = false;  // or Result
    };
    struct Scope {
        Scope *parent = nullptr;
        Tscriptroutinedef *def = nullptr;   // null for the main program
        int key = -1;                       // token index of the routine's name
        int level = 0;
        std::unordered_map<std::string, Tvar> vars;   // the main program's: global slots
        std::unordered_map<std::string, Tscriptvalue> consts;
        std::unordered_map<std::string, Tscriptroutinedef *> routines;
    };
    // A variable as the loop check compares them.
    struct Tvarid {
        const Scope *scope = nullptr;
        bool isref = false;
        int slot = -1;
        bool operator==(const Tvarid &) const = default;
    };
    // The name an `on E: Exception do` handler gives the error.
    struct Thandlername {
        std::string name;
        bool global;
        int slot;
    };

    static std::string lower(const std::string &s) {
        std::string r;
        for (char c : s)
            r += char(std::tolower(static_cast<unsigned char>(c)));
        return r;
    }

    const Token &cur() const { return toks_[pos_]; }
    const Token &peekat(size_t k) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
    bool issym(const char *s) const { return cur().kind == Tok::symbol && cur().text == s; }
    bool isword(const char *s) const { return cur().kind == Tok::ident && cur().text == s; }
    bool accept(const char *s) {
        if (issym(s) || isword(s)) {
            ++pos_;
            return true;
        }
        return false;
    }
    [[noreturn]] void expected(const std::string &what) const {
        fail("Syntax error: " + what + " expected", cur().row, cur().col);
    }
    void expect(const char *s) {
        if (!accept(s))
            expected(s);
    }
    Token expectident() {
        if (cur().kind != Tok::ident || isreserved(cur().text))
            expected("identifier");
        return toks_[pos_++];
    }

    Nodep node(Tscriptop op, const Token &at) {
        auto n = std::make_unique<Tscriptnode>();
        n->op = op;
        n->row = at.row;
        n->col = at.col;
        return n;
    }
    Nodep constant(const Token &at, Tscriptvalue v) {
        auto n = node(Tscriptop::constant, at);
        n->value = std::move(v);
        return n;
    }
    void add(Tscriptnode *parent, Nodep kid) {
        parent->depth = std::max(parent->depth, kid->depth + 1);
        if (parent->depth > scriptlimits::maxdepth)
            fail("Stack overflow", kid->row, kid->col);
        parent->kids.push_back(std::move(kid));
    }
    // Guards the parser's own recursion (the tree depth is checked in add).
    struct Nest {
        Parser &p;
        explicit Nest(Parser &q) : p(q) {
            if (++p.nest_ > scriptlimits::maxdepth)
                fail("Stack overflow", p.cur().row, p.cur().col);
        }
        ~Nest() { --p.nest_; }
    };

    static Nodep clone(const Tscriptnode *n) {
        auto c = std::make_unique<Tscriptnode>();
        c->op = n->op;
        c->flag = n->flag;
        c->row = n->row;
        c->col = n->col;
        c->slot = n->slot;
        c->hops = n->hops;
        c->depth = n->depth;
        c->value = n->value;
        c->routine = n->routine;
        if (n->steps)
            c->steps = std::make_unique<std::vector<Tscriptstep>>(*n->steps);
        for (const auto &k : n->kids)
            c->kids.push_back(clone(k.get()));
        return c;
    }

    // ---- types and declarations ----

    void skiptype() {
        // What the language does not model is accepted and ignored.
        int paren = 0;
        while (cur().kind != Tok::eof) {
            if (paren == 0 && (issym(";") || issym(")") || issym("=")))
                return;
            if (issym("(") || issym("["))
                ++paren;
            if (issym(")") || issym("]"))
                --paren;
            ++pos_;
        }
    }

    // A type after "name:" in a var section; null for one that gives no
    // first value.
    Ttypep parsetype() {
        Nest guard(*this);
        accept("packed");
        if (isword("array")) {
            auto t = std::make_shared<Ttype>();
            ++pos_;
            if (accept("[")) {
                t->kind = Ttype::fixedarray;
                for (;;) {
                    t->bounds.push_back(expression());
                    expect("..");
                    t->bounds.push_back(expression());
                    if (t->bounds.size() == 4 || !accept(","))
                        break;
                }
                expect("]");
            } else {
                t->kind = Ttype::dynarray;
            }
            expect("of");
            t->element = parsetype();
            return t;
        }
        if (cur().kind == Tok::ident && !isreserved(cur().text)) {
            Tscriptvalue zero = zeroof(cur().text);
            ++pos_;
            if (issym("[") || issym("("))
                skiptype();   // string[20]
            if (zero.isempty())
                return nullptr;
            auto t = std::make_shared<Ttype>();
            t->zero = std::move(zero);
            return t;
        }
        skiptype();
        return nullptr;
    }

    // The node that makes a variable's first value (null type: none).
    Nodep initializer(const Ttype *t, const Token &at) {
        if (!t)
            return constant(at, {});
        switch (t->kind) {
        case Ttype::scalar: return constant(at, t->zero);
        case Ttype::dynarray: return constant(at, Tscriptvalue::makearray(0, 0, 1, -1, {}));
        case Ttype::fixedarray: break;
        }
        auto n = node(Tscriptop::newarray, at);
        n->slot = int(t->bounds.size() / 2);
        for (const auto &b : t->bounds)
            add(n.get(), clone(b.get()));
        add(n.get(), initializer(t->element.get(), at));
        return n;
    }

    // Whether the current token goes on a var or const section. Without a
    // main `begin` the statements follow a section directly: a name that is
    // assigned, indexed or called starts them. A name followed by one of the
    // section's own marks (":" or "," in var, "=" in const) is declared,
    // also when a routine has it.
    bool declares(std::initializer_list<const char *> marks) const {
        if (cur().kind != Tok::ident || isreserved(cur().text))
            return false;
        const Token &next = peekat(1);
        if (next.kind == Tok::symbol)
            for (const char *m : marks)
                if (next.text == m)
                    return true;
        return !isroutine(cur().text) &&
               !(next.kind == Tok::symbol &&
                 (next.text == ":=" || next.text == "[" || next.text == "(" || next.text == "."));
    }

    void varsection(Tscriptnode *into) {
        ++pos_;
        while (declares({":", ","})) {
            std::vector<Token> names;
            do
                names.push_back(expectident());
            while (accept(","));
            Ttypep type;
            if (accept(":"))
                type = parsetype();
            for (const auto &n : names) {
                Tvar &v = declare(n, type);
                if (type) {
                    // The declared value is made where the declaration stands.
                    auto s = node(Tscriptop::assign, n);
                    add(s.get(), varnode(*scope_, v, n));
                    add(s.get(), initializer(type.get(), n));
                    add(into, std::move(s));
                }
            }
            expect(";");
        }
    }

    void constsection() {
        // `const x = expr;` gives a read-only name whose value is worked out
        // here, as Pascal does: literals, earlier constants and the
        // operators between them.
        ++pos_;
        while (declares({"="})) {
            const Token name = expectident();
            expect("=");
            auto e = expression();
            if (!constantonly(*e))
                fail("Syntax error: constant expected", e->row, e->col);
            scope_->consts[name.text] = e->op == Tscriptop::constant ? e->value : scriptconstantvalue(*e);
            expect(";");
        }
    }

    // True when the expression holds constants and operators alone.
    static bool constantonly(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::constant: return true;
        case Tscriptop::neg:
        case Tscriptop::notop:
        case Tscriptop::add:
        case Tscriptop::sub:
        case Tscriptop::mul:
        case Tscriptop::divide:
        case Tscriptop::intdiv:
        case Tscriptop::mod:
        case Tscriptop::andop:
        case Tscriptop::orop:
        case Tscriptop::xorop:
        case Tscriptop::shl:
        case Tscriptop::shr:
        case Tscriptop::eq:
        case Tscriptop::ne:
        case Tscriptop::lt:
        case Tscriptop::le:
        case Tscriptop::gt:
        case Tscriptop::ge:
        case Tscriptop::chain:
            for (const auto &k : n.kids)
                if (!constantonly(*k))
                    return false;
            return true;
        default: return false;
        }
    }

    Tvar &declare(const Token &name, Ttypep type) {
        mention(name.text, true);
        auto it = scope_->vars.find(name.text);
        if (it != scope_->vars.end() && it->second.parameter)
            fail("Syntax error: identifier expected", name.row, name.col);   // a parameter declared again
        Tvar &v = it != scope_->vars.end() ? it->second : newnamed(*scope_, name.text);
        v.declared = true;
        if (type)
            v.type = std::move(type);
        return v;
    }

    Tvar newvar(Scope &s) {
        Tvar v;
        if (s.def) {
            v.slot = s.def->nlocals++;
        } else {
            v.slot = int(prog_->globalnames.size());
            prog_->globalnames.push_back("");
        }
        return v;
    }
    Tvar &newnamed(Scope &s, const std::string &name) {
        Tvar v = newvar(s);
        if (!s.def)
            prog_->globalnames[size_t(v.slot)] = name;
        return s.vars.emplace(name, v).first->second;
    }

    // ---- routines ----

    void routine() {
        Nest guard(*this);
        const bool isfunction = isword("function");
        ++pos_;
        const int key = int(pos_);
        const Token name = expectident();
        struct Param {
            Token name;
            bool isvar;
        };
        std::vector<Param> params;
        bool hasparams = false;
        if (accept("(")) {
            hasparams = true;
            if (!issym(")")) {
                do {
                    bool isvar = false;
                    if (accept("var"))
                        isvar = true;
                    else if (accept("const"))
                        isvar = false;
                    std::vector<Token> names;
                    do
                        names.push_back(expectident());
                    while (accept(","));
                    if (accept(":"))
                        skiptype();
                    for (const auto &n : names) {
                        for (const auto &p : params)
                            if (p.name.text == n.text)
                                fail("Syntax error: identifier expected", n.row, n.col);
                        params.push_back({n, isvar});
                    }
                } while (accept(";"));
            }
            expect(")");
        }
        if (isfunction && accept(":"))
            skiptype();
        expect(";");
        bool isforward = false;
        for (;;) {
            if (isword("external"))
                fail("External routines are not supported", cur().row, cur().col);
            if (isword("forward")) {
                ++pos_;
                expect(";");
                isforward = true;
            } else if (cur().kind == Tok::ident && isconvention(cur().text)) {
                ++pos_;
                expect(";");
            } else {
                break;
            }
        }

        // The body of a routine declared forward in this block completes it.
        Tscriptroutinedef *def = nullptr;
        auto earlier = scope_->routines.find(name.text);
        if (earlier != scope_->routines.end() && !earlier->second->body && !isforward) {
            def = earlier->second;
            bool same = def->isfunction == isfunction;
            if (hasparams) {
                same = same && params.size() == def->isvar.size();
                for (size_t i = 0; same && i < params.size(); ++i)
                    same = params[i].isvar == def->isvar[i];
                if (same)
                    for (size_t i = 0; i < params.size(); ++i)
                        def->paramnames[i] = params[i].name.text;
            }
            if (!same)
                fail("Declaration of " + name.orig + " differs from the forward declaration", name.row, name.col);
        } else {
            auto made = std::make_unique<Tscriptroutinedef>();
            def = made.get();
            def->name = name.orig;
            def->isfunction = isfunction;
            def->level = scope_->level + 1;
            def->row = name.row;
            def->col = name.col;
            if (isfunction)
                def->nlocals = 1;   // Result
            for (const auto &p : params) {
                def->isvar.push_back(p.isvar);
                def->paramslot.push_back(p.isvar ? def->nrefs++ : def->nlocals++);
                def->paramnames.push_back(p.name.text);
            }
            scope_->routines[name.text] = def;
            prog_->routines.push_back(std::move(made));
        }
        if (isforward)
            return;

        Scope scope;
        scope.parent = scope_;
        scope.def = def;
        scope.key = key;
        scope.level = def->level;
        if (isfunction)
            scope.vars["result"] = Tvar{false, 0, true, nullptr, true};
        for (size_t i = 0; i < def->isvar.size(); ++i)
            scope.vars[def->paramnames[i]] = Tvar{def->isvar[i], def->paramslot[i], true, nullptr, true};
        Scope *outer = scope_;
        scope_ = &scope;
        // Declarations: the first values of its variables are made on entry.
        auto body = node(Tscriptop::block, cur());
        for (;;) {
            if (isword("var"))
                varsection(body.get());
            else if (isword("const"))
                constsection();
            else if (isword("procedure") || isword("function"))
                routine();
            else
                break;
        }
        if (!isword("begin"))
            expected("begin");
        if (body->kids.empty()) {
            def->body = statement();
        } else {
            add(body.get(), statement());
            def->body = std::move(body);
        }
        scope_ = outer;
        expect(";");
    }

    Tscriptroutinedef *findroutine(const std::string &w) const {
        for (const Scope *s = scope_; s; s = s->parent) {
            auto it = s->routines.find(w);
            if (it != s->routines.end())
                return it->second;
        }
        return nullptr;
    }

    bool isroutine(const std::string &w) const {
        return findroutine(w) || hostindex_.count(w) || libindex_.count(w);
    }

    const Tscriptvalue *findconstant(const std::string &w) const {
        for (const Scope *s = scope_; s; s = s->parent) {
            auto it = s->consts.find(w);
            if (it != s->consts.end())
                return &it->second;
        }
        auto h = hostconsts_.find(w);
        return h != hostconsts_.end() ? &h->second : nullptr;
    }

    // ---- variables ----

    // Records, in the first pass, that the current block uses the name as a
    // variable (and gives it a value).
    void mention(const std::string &w, bool assigns) {
        if (!learn_)
            return;
        learn_->mentions[scope_->key].insert(w);
        if (assigns)
            learn_->assigned.insert(w);
    }

    // The node of variable v of scope s, seen from the current scope.
    Nodep varnode(const Scope &s, const Tvar &v, const Token &t) {
        Nodep n;
        if (!s.def) {
            n = node(Tscriptop::global, t);
        } else if (&s == scope_) {
            n = node(v.isref ? Tscriptop::ref : Tscriptop::local, t);
        } else {
            n = node(v.isref ? Tscriptop::outerref : Tscriptop::outer, t);
            n->hops = scope_->level - s.level;
        }
        n->slot = v.slot;
        lastvar_ = Tvarid{&s, v.isref, v.slot};
        lasttype_ = v.type;
        return n;
    }

    const Thandlername *handlername(const std::string &w) const {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->name == w)
                return &*it;
        return nullptr;
    }

    // The variable a name stands for, or null when it is none: a constant, a
    // routine, or (reading) a name that nothing gives a value. An undeclared
    // name is made a variable of the block the rules above give it.
    Nodep variable(const Token &t, bool assigns) {
        lastvar_ = {};
        lasttype_ = nullptr;
        for (const Scope *s = scope_; s; s = s->parent) {
            auto it = s->vars.find(t.text);
            if (it != s->vars.end()) {
                mention(t.text, assigns);
                return varnode(*s, it->second, t);
            }
            // Inside a function (or a routine nested in it) its name on the
            // left of := is its result.
            if (s->def && s->def->isfunction && t.text == lower(s->def->name) && issym(":="))
                return varnode(*s, Tvar{false, 0, true, nullptr}, t);
        }
        if (findconstant(t.text) || isroutine(t.text))
            return nullptr;
        mention(t.text, assigns);
        Scope *owner = scope_;
        if (known_) {
            if (!assigns && !known_->assigned.count(t.text))
                return nullptr;
            auto used = [&](const Scope *s) {
                auto m = known_->mentions.find(s->key);
                return m != known_->mentions.end() && m->second.count(t.text) > 0;
            };
            for (Scope *s = scope_; s->def; s = s->parent)
                if (used(s))
                    owner = s;
            Scope *main = scope_;
            while (main->parent)
                main = main->parent;
            if (used(main))
                owner = main;
        }
        return varnode(*owner, newnamed(*owner, t.text), t);
    }

    // Declared in this scope or one around it (the names that may hide a
    // routine of the same name).
    bool declaredname(const std::string &w) const {
        for (const Scope *s = scope_; s; s = s->parent) {
            auto it = s->vars.find(w);
            if (it != s->vars.end() && it->second.declared)
                return true;
        }
        return false;
    }

    // Fails when a statement inside a for loop would assign the loop's variable.
    void checkloopvar(const Token &t) {
        for (const Tvarid &v : loopvars_)
            if (v == lastvar_)
                fail("Cannot assign to loop variable " + t.orig, t.row, t.col);
    }

    // The element type one index step below t (null when not known).
    static Ttypep elementtype(const Ttypep &t, int &indices) {
        if (!t || t->kind == Ttype::scalar) {
            indices = 0;
            return nullptr;
        }
        const int dims = t->kind == Ttype::fixedarray ? int(t->bounds.size() / 2) : 1;
        if (indices >= dims) {
            indices -= dims;
            return t->element;
        }
        indices = 0;
        return nullptr;
    }

    // A variable, one of its elements, an element of an element, or one
    // character of a string held there: the target of :=, Inc, Dec, SetLength
    // and var arguments. `assigns` tells whether a plain variable is given a
    // value by it. Sets lasttype_ to the target's declared type.
    Nodep target(const Token &name, bool assigns) {
        if (handlername(name.text))
            fail("Cannot assign to " + name.orig, name.row, name.col);
        const bool indexed = peekat(1).kind == Tok::symbol && peekat(1).text == "[";
        ++pos_;
        Nodep v = variable(name, assigns && !indexed);
        if (!v) {
            if (findconstant(name.text))
                fail("Cannot assign to constant " + name.orig, name.row, name.col);
            fail("Unknown identifier: " + name.orig, name.row, name.col);
        }
        if (!indexed)
            checkloopvar(name);
        Ttypep type = lasttype_;
        while (issym("[")) {
            auto ix = node(Tscriptop::index, cur());
            ++pos_;
            add(ix.get(), std::move(v));
            indices(ix.get());
            int k = int(ix->kids.size()) - 1;
            while (k > 0)
                type = elementtype(type, k);
            v = std::move(ix);
        }
        lasttype_ = type;
        return v;
    }

    // Whether two expressions are written alike: the same variables, the
    // same constants and the same operators.
    static bool alike(const Tscriptnode &a, const Tscriptnode &b) {
        if (a.op != b.op || a.slot != b.slot || a.hops != b.hops || a.kids.size() != b.kids.size())
            return false;
        if (a.op == Tscriptop::constant) {
            const Tscriptvalue &x = a.value, &y = b.value;
            if (x.kind() != y.kind())
                return false;
            switch (x.kind()) {
            case Tscriptvalue::Kind::integer: return x.intvalue() == y.intvalue();
            case Tscriptvalue::Kind::boolean: return x.boolvalue() == y.boolvalue();
            case Tscriptvalue::Kind::string: return x.text() == y.text();
            case Tscriptvalue::Kind::empty: return true;
            default: return false;
            }
        }
        if (a.op == Tscriptop::chain) {
            if (a.steps->size() != b.steps->size())
                return false;
            for (size_t k = 0; k < a.steps->size(); ++k)
                if ((*a.steps)[k].op != (*b.steps)[k].op)
                    return false;
        }
        for (size_t k = 0; k < a.kids.size(); ++k)
            if (!alike(*a.kids[k], *b.kids[k]))
                return false;
        return true;
    }

    // An expression that calls nothing: evaluated twice in a row, it gives
    // the same value and changes nothing.
    static bool callsnothing(const Tscriptnode &n) {
        switch (n.op) {
        case Tscriptop::calluser:
        case Tscriptop::callhost:
        case Tscriptop::calllib:
        case Tscriptop::newarray:
        case Tscriptop::errortext: return false;
        default: break;
        }
        for (const auto &k : n.kids)
            if (!callsnothing(*k))
                return false;
        return true;
    }

    static bool isvariablenode(const Tscriptnode &n) {
        return n.op == Tscriptop::global || n.op == Tscriptop::local || n.op == Tscriptop::ref ||
               n.op == Tscriptop::outer || n.op == Tscriptop::outerref;
    }

    // x := x + t1 + ... + tn, x a variable or an element of one whose indices
    // call nothing: a string x can grow where it lies. The variables of the
    // running routine and the program with one term have a store of their
    // own (assign with its flag).
    static bool appendsto(const Tscriptnode &to, const Tscriptnode &value) {
        const bool sum = value.op == Tscriptop::add ||
                         (value.op == Tscriptop::chain &&
                          std::all_of(value.steps->begin(), value.steps->end(),
                                      [](const Tscriptstep &s) { return s.op == Tscriptop::add; }));
        if (!sum || !alike(to, *value.kids[0]))
            return false;
        if (isvariablenode(to))
            return value.op == Tscriptop::chain || to.op == Tscriptop::outer || to.op == Tscriptop::outerref;
        if (to.op != Tscriptop::index || !isvariablenode(*to.kids[0]))
            return false;
        for (size_t k = 1; k < to.kids.size(); ++k)
            if (!callsnothing(*to.kids[k]))
                return false;
        return true;
    }

    // target := value, through the fastest store that reaches it.
    Nodep store(const Token &at, Nodep to, Nodep value) {
        if (appendsto(*to, *value)) {
            auto s = node(Tscriptop::appendto, at);
            if (to->op == Tscriptop::index) {
                for (auto &k : to->kids)
                    add(s.get(), std::move(k));
            } else {
                add(s.get(), std::move(to));
            }
            add(s.get(), std::move(value));
            return s;
        }
        if (to->op == Tscriptop::index && to->kids[0]->op != Tscriptop::index) {
            auto s = node(Tscriptop::assignindex, at);
            for (auto &k : to->kids)
                add(s.get(), std::move(k));
            add(s.get(), std::move(value));
            return s;
        }
        auto s = node(to->op == Tscriptop::index ? Tscriptop::assignpath : Tscriptop::assign, at);
        // x := x + y adds to x where it lies (a string grows in place)
        const Tscriptnode &x = *to;
        s->flag = s->op == Tscriptop::assign && value->op == Tscriptop::add &&
                  (x.op == Tscriptop::global || x.op == Tscriptop::local || x.op == Tscriptop::ref) &&
                  value->kids[0]->op == x.op && value->kids[0]->slot == x.slot;
        add(s.get(), std::move(to));
        add(s.get(), std::move(value));
        return s;
    }

    // ---- statements ----

    Nodep statement() {
        Nest guard(*this);
        const Token &t = cur();
        if (t.kind == Tok::ident) {
            const std::string &w = t.text;
            if (w == "begin") {
                ++pos_;
                auto b = node(Tscriptop::block, t);
                statements(b.get(), "end");
                expect("end");
                return b;
            }
            if (w == "if") return ifstatement();
            if (w == "for") return forstatement();
            if (w == "while") {
                auto n = node(Tscriptop::whileop, t);
                ++pos_;
                add(n.get(), expression());
                expect("do");
                ++loops_;
                add(n.get(), statement());
                --loops_;
                return n;
            }
            if (w == "repeat") {
                auto n = node(Tscriptop::repeatop, t);
                ++pos_;
                auto body = node(Tscriptop::block, t);
                ++loops_;
                statements(body.get(), "until");
                --loops_;
                expect("until");
                add(n.get(), std::move(body));
                add(n.get(), expression());
                return n;
            }
            if (w == "case") return casestatement();
            if (w == "try") return trystatement();
            if (w == "raise") return raisestatement();
            if (w == "exit") {
                if (infinally_ > 0)
                    fail(finallyjump, t.row, t.col);
                ++pos_;
                if (accept("(")) {
                    // exit(value) in a function sets Result first
                    auto b = node(Tscriptop::block, t);
                    if (!scope_->def || !scope_->def->isfunction)
                        expected(")");
                    auto a = node(Tscriptop::assign, t);
                    add(a.get(), node(Tscriptop::local, t));
                    add(a.get(), expression());
                    expect(")");
                    add(b.get(), std::move(a));
                    add(b.get(), node(Tscriptop::exitop, t));
                    return b;
                }
                return node(Tscriptop::exitop, t);
            }
            if (w == "break" || w == "continue") {
                if (loops_ == 0)
                    fail(infinally_ > 0 ? finallyjump : "Syntax error: loop expected", t.row, t.col);
                ++pos_;
                return node(w == "break" ? Tscriptop::breakop : Tscriptop::continueop, t);
            }
            const bool call = peekat(1).kind == Tok::symbol && peekat(1).text == "(" && !declaredname(w);
            if ((w == "inc" || w == "dec") && call)
                return incdec();
            if (w == "setlength" && call)
                return setlength();
            if (isreserved(w) && w != "array")
                return node(Tscriptop::empty, t);
            return simplestatement();
        }
        return node(Tscriptop::empty, t);
    }

    void statements(Tscriptnode *block, const char *end) {
        for (;;) {
            if (isword(end) || cur().kind == Tok::eof)
                return;
            add(block, statement());
            if (isword(end))
                return;
            if (cur().kind == Tok::eof)
                expected(end);
            if (!accept(";"))
                expected(";");
        }
    }

    Nodep incdec() {
        const Token t = toks_[pos_++];
        expect("(");
        const Token name = cur();
        if (name.kind != Tok::ident || isreserved(name.text))
            expected("variable");
        Nodep to = target(name, false);
        Nodep by;
        if (accept(","))
            by = expression();
        else
            by = constant(name, Tscriptvalue::fromint(1));
        expect(")");
        const bool isinc = t.text == "inc";
        if (to->op == Tscriptop::index) {
            // An element is reached once: its indices may call routines or
            // draw random numbers, and the element read is the one written.
            auto n = node(Tscriptop::modify, t);
            n->flag = !isinc;
            add(n.get(), std::move(to));
            add(n.get(), std::move(by));
            return n;
        }
        // x := x ± by
        Nodep readback = clone(to.get());
        auto op = node(isinc ? Tscriptop::add : Tscriptop::sub, t);
        add(op.get(), std::move(readback));
        add(op.get(), std::move(by));
        return store(t, std::move(to), std::move(op));
    }

    Nodep setlength() {
        const Token t = toks_[pos_++];
        expect("(");
        const Token name = cur();
        if (name.kind != Tok::ident || isreserved(name.text))
            expected("variable");
        auto n = node(Tscriptop::setlength, t);
        add(n.get(), target(name, true));
        Ttypep type = lasttype_;
        int lengths = 0;
        while (accept(",")) {
            add(n.get(), expression());
            ++lengths;
        }
        expect(")");
        if (lengths < 1 || lengths > 2)
            fail("Wrong number of arguments for " + t.orig, t.row, t.col);
        n->slot = lengths;
        // New elements start as the declared element type's first value (a
        // real 0, as in `vector`, when the type is not known).
        for (int k = 0; k < lengths && type; ++k)
            type = type->kind == Ttype::dynarray ? type->element : nullptr;
        if (type)
            add(n.get(), initializer(type.get(), t));
        else
            add(n.get(), constant(t, Tscriptvalue::fromreal(0.0)));
        return n;
    }

    void indices(Tscriptnode *ix) {
        add(ix, expression());
        if (accept(","))
            add(ix, expression());
        expect("]");
    }

    Nodep simplestatement() {
        const Token name = toks_[pos_];
        if (name.text == "array" || isreserved(name.text))
            expected("identifier");
        const bool assigned = peekat(1).kind == Tok::symbol && (peekat(1).text == ":=" || peekat(1).text == "[");
        if (handlername(name.text) && peekat(1).kind == Tok::symbol && peekat(1).text == ".")
            fail("Cannot assign to " + name.orig + "." + peekat(2).orig, name.row, name.col);
        if (assigned) {
            if (!(peekat(1).text == "[") && isroutine(name.text) && !findconstant(name.text)) {
                // a routine's name is no variable (except a function's own, as its result)
                ++pos_;
                Nodep v = variable(name, true);
                if (!v)
                    fail("Unknown identifier: " + name.orig, name.row, name.col);
                checkloopvar(name);
                return finishassign(std::move(v));
            }
            return finishassign(target(name, true));
        }
        ++pos_;
        if (issym("."))
            fail("Unknown identifier: " + name.orig, name.row, name.col);
        if (isroutine(name.text) && !declaredname(name.text)) {
            --pos_;
            auto call = primary();
            auto s = node(Tscriptop::call, name);
            add(s.get(), std::move(call));
            return s;
        }
        if (declaredname(name.text) || findconstant(name.text) || (known_ && known_->assigned.count(name.text)))
            expected(":=");
        fail("Unknown identifier: " + name.orig, name.row, name.col);
    }

    Nodep finishassign(Nodep to) {
        Token at = cur();
        expect(":=");
        if (to->op == Tscriptop::index) {
            // an element store reports its errors at the first bracket
            const Tscriptnode *first = to.get();
            while (first->kids[0]->op == Tscriptop::index)
                first = first->kids[0].get();
            at.row = first->row;
            at.col = first->col;
        }
        return store(at, std::move(to), expression());
    }

    // `else if` adds an arm to the same statement rather than nesting one,
    // so that a chain of any number of arms is as deep as one if.
    Nodep ifstatement() {
        auto n = node(Tscriptop::ifop, cur());
        ++pos_;
        add(n.get(), expression());
        expect("then");
        add(n.get(), statement());
        while (accept("else")) {
            if (!isword("if")) {
                add(n.get(), statement());
                break;
            }
            if (!n->steps)
                n->steps = std::make_unique<std::vector<Tscriptstep>>();
            n->steps->push_back({Tscriptop::ifop, cur().row, cur().col});
            ++pos_;
            add(n.get(), expression());
            expect("then");
            add(n.get(), statement());
        }
        return n;
    }

    Nodep forstatement() {
        auto n = node(Tscriptop::forop, cur());
        ++pos_;
        const Token name = expectident();
        if (handlername(name.text))
            fail("Cannot assign to " + name.orig, name.row, name.col);
        Nodep v = variable(name, true);
        if (!v) {
            if (findconstant(name.text))
                fail("Cannot assign to constant " + name.orig, name.row, name.col);
            fail("Syntax error: variable expected", name.row, name.col);
        }
        checkloopvar(name);
        const Tvarid loopvar = lastvar_;
        expect(":=");
        add(n.get(), std::move(v));
        add(n.get(), expression());
        if (accept("downto"))
            n->flag = true;
        else
            expect("to");
        add(n.get(), expression());
        expect("do");
        ++loops_;
        loopvars_.push_back(loopvar);
        add(n.get(), statement());
        loopvars_.pop_back();
        --loops_;
        return n;
    }

    // The constant labels of a case statement so far: whole numbers as
    // ranges, texts one by one. A label met twice (or inside an earlier
    // range) could never be reached, which Pascal refuses when it compiles.
    struct Tcaselabels {
        std::vector<std::pair<int64_t, int64_t>> ranges;
        std::vector<std::string> texts;
    };

    // A whole-number or text constant of a label, with its sign: false for
    // any other expression, which is compared only when the case runs.
    static bool labelconstant(const Tscriptnode &n, Tscriptvalue &v) {
        if (n.op == Tscriptop::constant) {
            v = n.value;
        } else if (n.op == Tscriptop::neg && n.kids[0]->op == Tscriptop::constant &&
                   n.kids[0]->value.kind() == Tscriptvalue::Kind::integer &&
                   n.kids[0]->value.intvalue() != INT64_MIN) {
            v = Tscriptvalue::fromint(-n.kids[0]->value.intvalue());
        } else {
            return false;
        }
        return v.kind() == Tscriptvalue::Kind::integer || v.kind() == Tscriptvalue::Kind::string;
    }

    void checklabel(Tcaselabels &seen, const Tscriptnode &lo, const Tscriptnode *hi, const Token &at) {
        Tscriptvalue a, b;
        if (!labelconstant(lo, a) || (hi != nullptr && !labelconstant(*hi, b)))
            return;
        if (hi == nullptr)
            b = a;
        if (a.kind() != b.kind() || (a.kind() == Tscriptvalue::Kind::integer && a.intvalue() > b.intvalue()))
            return; // an empty range takes nothing
        if (a.kind() == Tscriptvalue::Kind::string) {
            if (hi != nullptr)
                return;
            if (std::find(seen.texts.begin(), seen.texts.end(), a.text()) != seen.texts.end())
                fail("Duplicate case label", at.row, at.col);
            seen.texts.push_back(a.text());
            return;
        }
        const int64_t x = a.intvalue(), y = b.intvalue();
        for (const auto &[p, q] : seen.ranges)
            if (x <= q && p <= y)
                fail("Duplicate case label", at.row, at.col);
        seen.ranges.emplace_back(x, y);
    }

    Nodep casestatement() {
        Tcaselabels seen;
        auto n = node(Tscriptop::caseop, cur());
        ++pos_;
        add(n.get(), expression());
        expect("of");
        n->arms = std::make_unique<std::vector<Tscriptcasearm>>();
        while (!isword("else") && !isword("end")) {
            if (cur().kind == Tok::eof)
                expected("end");
            Tscriptcasearm arm;
            do {
                const Token at = cur();
                Nodep lo = expression();
                Nodep hi;
                if (accept(".."))
                    hi = expression();
                checklabel(seen, *lo, hi.get(), at);
                arm.labels.emplace_back(std::move(lo), std::move(hi));
            } while (accept(","));
            expect(":");
            arm.body = statement();
            n->depth = std::max(n->depth, arm.body->depth + 1);
            n->arms->push_back(std::move(arm));
            if (!accept(";"))
                break;
        }
        if (accept("else")) {
            auto b = node(Tscriptop::block, cur());
            statements(b.get(), "end");
            add(n.get(), std::move(b));
        }
        expect("end");
        return n;
    }

    Nodep trystatement() {
        const Token t = cur();
        ++pos_;
        auto body = node(Tscriptop::block, t);
        while (!isword("except") && !isword("finally")) {
            if (cur().kind == Tok::eof)
                expected("except");
            add(body.get(), statement());
            if (isword("except") || isword("finally"))
                break;
            if (!accept(";"))
                expected(";");
        }
        const bool isexcept = isword("except");
        ++pos_;
        auto n = node(isexcept ? Tscriptop::tryexcept : Tscriptop::tryfinally, t);
        Nodep handler;
        if (isexcept && isword("on") && peekat(1).kind == Tok::ident &&
            ((peekat(2).kind == Tok::symbol && peekat(2).text == ":") ||
             (peekat(2).kind == Tok::ident && peekat(2).text == "do"))) {
            handler = handlers();
        } else {
            handler = node(Tscriptop::block, cur());
            // A jump out of a finally clause would leave the rest of it
            // undone: only a loop inside the clause may be broken off.
            const int loops = loops_;
            if (isexcept) {
                ++inhandler_;
            } else {
                ++infinally_;
                loops_ = 0;
            }
            statements(handler.get(), "end");
            if (isexcept) {
                --inhandler_;
            } else {
                --infinally_;
                loops_ = loops;
            }
        }
        expect("end");
        add(n.get(), std::move(body));
        add(n.get(), std::move(handler));
        return n;
    }

    // `on [E:] Exception do statement; … [else statements]`: every error the
    // language raises is an Exception, so the first handler takes it and
    // those after it are never reached.
    Nodep handlers() {
        Nodep first;
        while (isword("on")) {
            const Token on = toks_[pos_++];
            Token var;
            const bool named = peekat(1).kind == Tok::symbol && peekat(1).text == ":";
            if (named) {
                var = expectident();
                expect(":");
            }
            const Token cls = expectident();
            if (cls.text != "exception")
                fail("Unknown identifier: " + cls.orig, cls.row, cls.col);
            expect("do");
            auto h = node(Tscriptop::block, on);
            if (named) {
                Thandlername b{var.text, !scope_->def, 0};
                if (scope_->def) {
                    b.slot = scope_->def->nlocals++;
                } else {
                    b.slot = int(prog_->globalnames.size());
                    prog_->globalnames.push_back(" on " + var.text);   // no script name can match
                }
                auto a = node(Tscriptop::assign, var);
                auto slot = node(b.global ? Tscriptop::global : Tscriptop::local, var);
                slot->slot = b.slot;
                add(a.get(), std::move(slot));
                add(a.get(), node(Tscriptop::errortext, var));
                add(h.get(), std::move(a));
                handlers_.push_back(std::move(b));
            }
            ++inhandler_;
            add(h.get(), statement());
            --inhandler_;
            if (named)
                handlers_.pop_back();
            if (!first)
                first = std::move(h);
            if (!accept(";"))
                break;
        }
        if (accept("else")) {
            auto unreached = node(Tscriptop::block, cur());
            ++inhandler_;
            statements(unreached.get(), "end");
            --inhandler_;
        }
        return first;
    }

    Nodep raisestatement() {
        const Token t = toks_[pos_++];
        auto n = node(Tscriptop::raiseop, t);
        if (issym(";") || isword("end") || isword("else") || isword("until") || isword("except") ||
            isword("finally") || cur().kind == Tok::eof) {
            // raise; passes on the error being handled
            if (inhandler_ == 0)
                expected("exception");
            return n;
        }
        const Token what = cur();
        if (what.kind != Tok::ident || isreserved(what.text))
            expected("exception");
        if (const Thandlername *h = handlername(what.text); h && !(peekat(1).kind == Tok::symbol && peekat(1).text == ".")) {
            ++pos_;
            auto slot = node(h->global ? Tscriptop::global : Tscriptop::local, what);
            slot->slot = h->slot;
            add(n.get(), std::move(slot));
            return n;
        }
        if (what.text != "exception")
            fail("Unknown identifier: " + what.orig, what.row, what.col);
        ++pos_;
        expect(".");
        const Token create = expectident();
        if (create.text != "create")
            fail("Unknown identifier: " + what.orig + "." + create.orig, create.row, create.col);
        expect("(");
        add(n.get(), expression());
        expect(")");
        return n;
    }

    // ---- expressions, by Pascal's four levels of precedence ----

    // The binary operators of the three lower levels, loosest first: the
    // relations, the adding and the multiplying operators. An operand of a
    // level is a run of the next level's joined left to right; the fourth
    // level is a factor.
    struct Tbinaryop {
        const char *text;
        bool word; // a reserved word, not a symbol
        Tscriptop op;
    };
    static constexpr Tbinaryop relations[] = {{"=", false, Tscriptop::eq}, {"<>", false, Tscriptop::ne},
                                              {"<", false, Tscriptop::lt}, {"<=", false, Tscriptop::le},
                                              {">", false, Tscriptop::gt}, {">=", false, Tscriptop::ge}};
    static constexpr Tbinaryop adding[] = {{"+", false, Tscriptop::add}, {"-", false, Tscriptop::sub},
                                           {"or", true, Tscriptop::orop}, {"xor", true, Tscriptop::xorop}};
    static constexpr Tbinaryop multiplying[] = {
        {"*", false, Tscriptop::mul},   {"/", false, Tscriptop::divide}, {"div", true, Tscriptop::intdiv},
        {"mod", true, Tscriptop::mod},  {"and", true, Tscriptop::andop}, {"shl", true, Tscriptop::shl},
        {"shr", true, Tscriptop::shr}};
    static constexpr std::span<const Tbinaryop> binarylevels[] = {relations, adding, multiplying};

    Nodep expression() {
        Nest guard(*this);
        return binary(0);
    }

    // Two terms make a node of their operator; more make one chain node, so
    // that a run of any length nests no deeper than its deepest term.
    Nodep binary(std::size_t level) {
        if (level == std::size(binarylevels))
            return factor();
        Nodep left = binary(level + 1);
        const Tbinaryop *o = binaryop(level);
        if (!o)
            return left;
        auto n = node(o->op, cur());
        ++pos_;
        add(n.get(), std::move(left));
        add(n.get(), binary(level + 1));
        o = binaryop(level);
        if (!o)
            return n;
        auto chain = node(Tscriptop::chain, cur());
        chain->row = n->row;
        chain->col = n->col;
        chain->steps = std::make_unique<std::vector<Tscriptstep>>();
        chain->steps->push_back({n->op, n->row, n->col});
        for (auto &k : n->kids)
            add(chain.get(), std::move(k));
        for (; o; o = binaryop(level)) {
            chain->steps->push_back({o->op, cur().row, cur().col});
            ++pos_;
            add(chain.get(), binary(level + 1));
        }
        return chain;
    }

    // The operator of the level at the current token, or nullptr.
    const Tbinaryop *binaryop(std::size_t level) const {
        for (const Tbinaryop &o : binarylevels[level])
            if (o.word ? isword(o.text) : issym(o.text))
                return &o;
        return nullptr;
    }

    Nodep factor() {
        Nest guard(*this);
        const Token t = cur();
        if (accept("not")) {
            auto n = node(Tscriptop::notop, t);
            add(n.get(), factor());
            return n;
        }
        if (accept("-")) {
            if (cur().minmagnitude) {
                ++pos_;
                return constant(t, Tscriptvalue::fromint(INT64_MIN));
            }
            auto n = node(Tscriptop::neg, t);
            add(n.get(), factor());
            return n;
        }
        if (accept("+"))
            return factor();
        return primary();
    }

    Nodep primary() {
        const Token t = cur();
        Nodep n;
        if (t.kind == Tok::integer || t.kind == Tok::real || t.kind == Tok::string) {
            if (t.minmagnitude)
                fail("Integer overflow", t.row, t.col);
            ++pos_;
            n = constant(t, t.value);
        } else if (accept("(")) {
            n = expression();
            expect(")");
        } else if (accept("[")) {
            n = node(Tscriptop::setlit, t);
            if (!issym("]")) {
                do
                    add(n.get(), expression());
                while (accept(","));
            }
            expect("]");
        } else if (t.kind == Tok::ident && (t.text == "true" || t.text == "false") && !declaredname(t.text)) {
            ++pos_;
            n = constant(t, Tscriptvalue::frombool(t.text == "true"));
        } else if (t.kind == Tok::ident && (!isreserved(t.text) || t.text == "array")) {
            ++pos_;
            n = name(t);
        } else {
            expected("expression");
        }
        while (issym("[")) {
            auto ix = node(Tscriptop::index, cur());
            ++pos_;
            add(ix.get(), std::move(n));
            indices(ix.get());
            n = std::move(ix);
        }
        return n;
    }

    Nodep name(const Token &t) {
        if (const Thandlername *h = handlername(t.text)) {
            // E.Message: the text of the error being handled
            expect(".");
            const Token member = expectident();
            if (member.text != "message")
                fail("Unknown identifier: " + t.orig + "." + member.orig, member.row, member.col);
            auto n = node(h->global ? Tscriptop::global : Tscriptop::local, t);
            n->slot = h->slot;
            return n;
        }
        if (issym("."))
            fail("Unknown identifier: " + t.orig, t.row, t.col);
        const bool array = t.text == "array";
        if (!array) {
            if (Nodep v = variable(t, false))
                return v;
            if (const Tscriptvalue *c = findconstant(t.text))
                return constant(t, *c);
        }
        if (Tscriptroutinedef *r = findroutine(t.text)) {
            auto n = node(Tscriptop::calluser, t);
            n->routine = r;
            args(n.get(), t, int(r->isvar.size()), int(r->isvar.size()), &r->isvar);
            return n;
        }
        auto h = hostindex_.find(t.text);
        if (h != hostindex_.end()) {
            auto n = node(Tscriptop::callhost, t);
            n->slot = h->second;
            const int k = hosts_[size_t(h->second)].argcount;
            args(n.get(), t, k, k, nullptr);
            return n;
        }
        auto l = libindex_.find(t.text);
        if (l != libindex_.end()) {
            auto n = node(Tscriptop::calllib, t);
            n->slot = l->second;
            const auto &lib = scriptlibrary()[size_t(l->second)];
            args(n.get(), t, lib.minargs, lib.maxargs, nullptr);
            return n;
        }
        fail("Unknown identifier: " + t.orig, t.row, t.col);
    }

    void args(Tscriptnode *call, const Token &t, int minargs, int maxargs, const std::vector<bool> *isvar) {
        int count = 0;
        if (accept("(")) {
            if (!issym(")")) {
                do {
                    const bool byref = isvar && size_t(count) < isvar->size() && (*isvar)[size_t(count)];
                    if (byref) {
                        // a variable, or an element of one (passed in and
                        // written back when the routine returns)
                        const Token at = cur();
                        if (at.kind != Tok::ident || isreserved(at.text) || findconstant(at.text) ||
                            (isroutine(at.text) && !declaredname(at.text)))
                            fail("Syntax error: variable expected", at.row, at.col);
                        Nodep v = target(at, true);
                        if (!(issym(",") || issym(")")))
                            fail("Syntax error: variable expected", at.row, at.col);
                        if (v->op == Tscriptop::index)
                            call->flag = true;   // an element: copied in and back
                        add(call, std::move(v));
                    } else {
                        add(call, expression());
                    }
                    ++count;
                } while (accept(","));
            }
            expect(")");
        }
        if (count < minargs || count > maxargs)
            fail("Wrong number of arguments for " + t.orig, t.row, t.col);
    }

    const std::vector<Token> &toks_;
    size_t pos_ = 0;
    int nest_ = 0;
    int loops_ = 0;
    int inhandler_ = 0;
    int infinally_ = 0;
    static constexpr const char *finallyjump = "Cannot break, continue or exit out of a finally clause";
    const std::vector<Tscriptengine::Thostroutine> &hosts_;
    const Tnameuse *known_;
    Tnameuse *learn_;
    std::unique_ptr<Tscriptprogram> prog_;
    std::unordered_map<std::string, Tscriptvalue> hostconsts_;
    std::unordered_map<std::string, int> hostindex_;
    std::unordered_map<std::string, int> libindex_;
    Scope *scope_ = nullptr;
    std::vector<Thandlername> handlers_;
    std::vector<Tvarid> loopvars_;
    Tvarid lastvar_;
    Ttypep lasttype_;
};

} // namespace
} // namespace scriptcompiler

std::unique_ptr<Tscriptprogram> compilescript(const std::string &source,
                                              const std::vector<Tscriptengine::Tconstant> &constants,
                                              const std::vector<Tscriptengine::Thostroutine> &routines) {
    try {
        using namespace scriptcompiler;
        const std::vector<Token> toks = Lexer(source).all();
        // The first pass learns the names; an error it meets, the second
        // meets again at the same place or earlier, and reports.
        Tnameuse use;
        try {
            Parser(toks, constants, routines, nullptr, &use).program();
        } catch (const Tscripterror &) {
        } catch (const Tscriptfault &) {
        }
        return Parser(toks, constants, routines, &use, nullptr).program();
    } catch (const Tscriptfault &f) {
        throw Tscripterror{f.message, 1, 1};
    }
}

bool isscriptreservedword(const std::string &lowercaseword) { return scriptcompiler::isreserved(lowercaseword); }
