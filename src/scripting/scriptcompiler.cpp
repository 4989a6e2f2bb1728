// Lexer and recursive-descent parser of the script language. Names are
// resolved while parsing: variables to global or local slots, routines to
// their definitions, constants to their values. A variable comes into being
// at its declaration or its first assignment, so a name read before either
// is unknown.
#include "scripting/scriptprogram.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>

namespace scriptcompiler {
namespace {

enum class Tok { ident, integer, real, string, symbol, eof };

struct Token {
    Tok kind = Tok::eof;
    std::string text;   // identifiers lower case, symbols as written
    std::string orig;   // identifiers as written
    Tscriptvalue value;
    int row = 1, col = 1;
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
                    if (code > 255)
                        fail("Syntax error: character code expected", t.row, t.col);
                    text += char(code);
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
            if (r.ec != std::errc())
                fail("Integer overflow", t.row, t.col);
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
    "program", "repeat", "shl", "shr", "then", "to", "try", "until", "uses", "var", "while", "xor"};

bool isreserved(const std::string &w) {
    for (const char *r : reservedwords)
        if (w == r)
            return true;
    return false;
}

using Nodep = std::unique_ptr<Tscriptnode>;

class Parser {
  public:
    Parser(const std::string &source, const std::vector<Tscriptengine::Tconstant> &constants,
           const std::vector<Tscriptengine::Thostroutine> &routines)
        : toks_(Lexer(source).all()), hosts_(routines) {
        for (const auto &[name, v] : scriptlibraryconstants())
            consts_[name] = Tscriptvalue::fromint(v);
        for (const auto &c : constants)
            consts_[lower(c.name)] = c.value;
        for (size_t i = 0; i < routines.size(); ++i)
            hostindex_[lower(routines[i].name)] = int(i);
        const auto &lib = scriptlibrary();
        for (size_t i = 0; i < lib.size(); ++i)
            libindex_[lower(lib[i].name)] = int(i);
    }

    std::unique_ptr<Tscriptprogram> program() {
        prog_ = std::make_unique<Tscriptprogram>();
        auto main = node(Tscriptop::block, cur());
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
                varsection();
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
                add(main.get(), std::move(b));
                if (accept("."))
                    break;
                if (cur().kind == Tok::eof)
                    break;
                expect(";");
                continue;
            }
            add(main.get(), statement());
            if (cur().kind == Tok::eof)
                break;
            expect(";");
        }
        prog_->main = std::move(main);
        return std::move(prog_);
    }

  private:
    struct Localscope {
        Tscriptroutinedef *def;
        std::unordered_map<std::string, std::pair<bool, int>> names;   // isref, index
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

    void skiptype() {
        // Types are accepted and ignored: every variable holds a variant.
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

    void varsection() {
        ++pos_;
        // Without a main `begin` the statements follow the section directly:
        // a name that is assigned, indexed or called starts them.
        while (cur().kind == Tok::ident && !isreserved(cur().text) && !isroutine(cur().text) &&
               !(peekat(1).kind == Tok::symbol &&
                 (peekat(1).text == ":=" || peekat(1).text == "[" || peekat(1).text == "(" || peekat(1).text == "."))) {
            std::vector<Token> names;
            do
                names.push_back(expectident());
            while (accept(","));
            if (accept(":"))
                skiptype();
            for (const auto &n : names)
                declare(n);
            expect(";");
        }
    }

    void constsection() {
        // `const x = expr;` gives a read-only name whose value is a literal.
        ++pos_;
        while (cur().kind == Tok::ident && !isreserved(cur().text)) {
            const Token name = expectident();
            expect("=");
            auto e = expression();
            if (e->op != Tscriptop::constant)
                fail("Syntax error: constant expected", e->row, e->col);
            consts_[name.text] = e->value;
            expect(";");
        }
    }

    void declare(const Token &name) {
        if (scope_) {
            if (!scope_->names.count(name.text))
                scope_->names[name.text] = {false, scope_->def->nlocals++};
        } else if (!globals_.count(name.text)) {
            globals_[name.text] = int(prog_->globalnames.size());
            prog_->globalnames.push_back(name.text);
        }
    }

    void routine() {
        const bool isfunction = isword("function");
        ++pos_;
        const Token name = expectident();
        if (scope_)
            fail("Syntax error: begin expected", name.row, name.col);
        auto def = std::make_unique<Tscriptroutinedef>();
        def->name = name.orig;
        def->isfunction = isfunction;
        Localscope scope{def.get(), {}};
        if (isfunction) {
            scope.names["result"] = {false, def->nlocals++};
        }
        if (accept("(")) {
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
                        if (scope.names.count(n.text))
                            fail("Syntax error: identifier expected", n.row, n.col);
                        def->isvar.push_back(isvar);
                        const int idx = isvar ? def->nrefs++ : def->nlocals++;
                        def->paramslot.push_back(idx);
                        scope.names[n.text] = {isvar, idx};
                    }
                } while (accept(";"));
            }
            expect(")");
        }
        if (isfunction && accept(":"))
            skiptype();
        expect(";");
        if (isword("external"))
            fail("External routines are not supported", cur().row, cur().col);
        if (isword("forward"))
            fail("Syntax error: begin expected", cur().row, cur().col);
        Tscriptroutinedef *raw = def.get();
        routines_[name.text] = raw;
        prog_->routines.push_back(std::move(def));
        scope_ = &scope;
        while (isword("var") || isword("const")) {
            if (isword("var"))
                varsection();
            else
                constsection();
        }
        if (!isword("begin"))
            expected("begin");
        raw->body = statement();
        scope_ = nullptr;
        expect(";");
    }

    // Looks a name up as a variable: global, local or reference node, or null.
    Nodep variable(const Token &t) {
        if (scope_) {
            auto it = scope_->names.find(t.text);
            if (it != scope_->names.end()) {
                auto n = node(it->second.first ? Tscriptop::ref : Tscriptop::local, t);
                n->slot = it->second.second;
                return n;
            }
            if (scope_->def->isfunction && t.text == lower(scope_->def->name) && issym(":=")) {
                auto n = node(Tscriptop::local, t);   // the function's name as its result
                n->slot = 0;
                return n;
            }
        }
        auto g = globals_.find(t.text);
        if (g != globals_.end()) {
            auto n = node(Tscriptop::global, t);
            n->slot = g->second;
            return n;
        }
        return nullptr;
    }

    bool isroutine(const std::string &w) const {
        return routines_.count(w) || hostindex_.count(w) || libindex_.count(w);
    }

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
            if (w == "exit") {
                ++pos_;
                if (accept("(")) {
                    // exit(value) in a function sets Result first
                    auto b = node(Tscriptop::block, t);
                    if (!scope_ || !scope_->def->isfunction)
                        expected(")");
                    auto a = node(Tscriptop::assign, t);
                    auto r = node(Tscriptop::local, t);
                    add(a.get(), std::move(r));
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
                    fail("Syntax error: loop expected", t.row, t.col);
                ++pos_;
                return node(w == "break" ? Tscriptop::breakop : Tscriptop::continueop, t);
            }
            if (w == "inc" || w == "dec") {
                if (peekat(1).kind == Tok::symbol && peekat(1).text == "(" && !variablename(w))
                    return incdec();
            }
            if (isreserved(w) && w != "array")
                return node(Tscriptop::empty, t);
            return simplestatement();
        }
        return node(Tscriptop::empty, t);
    }

    bool variablename(const std::string &w) const {
        return (scope_ && scope_->names.count(w)) || globals_.count(w);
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
        Nodep target = lvalue();
        Nodep by;
        if (accept(","))
            by = expression();
        else {
            by = node(Tscriptop::constant, name);
            by->value = Tscriptvalue::fromint(1);
        }
        expect(")");
        // x := x ± by, the target read through the same path it is written
        Nodep readback = clonereader(target.get());
        auto op = node(t.text == "inc" ? Tscriptop::add : Tscriptop::sub, t);
        add(op.get(), std::move(readback));
        add(op.get(), std::move(by));
        if (target->op == Tscriptop::index) {
            auto s = node(Tscriptop::assignindex, t);
            for (auto &k : target->kids)
                add(s.get(), std::move(k));
            add(s.get(), std::move(op));
            return s;
        }
        auto s = node(Tscriptop::assign, t);
        add(s.get(), std::move(target));
        add(s.get(), std::move(op));
        return s;
    }

    static Nodep clonereader(const Tscriptnode *n) {
        auto c = std::make_unique<Tscriptnode>();
        c->op = n->op;
        c->flag = n->flag;
        c->row = n->row;
        c->col = n->col;
        c->slot = n->slot;
        c->depth = n->depth;
        c->value = n->value;
        c->routine = n->routine;
        for (const auto &k : n->kids)
            c->kids.push_back(clonereader(k.get()));
        return c;
    }

    // A variable or one element of it, for Inc and Dec.
    Nodep lvalue() {
        const Token name = cur();
        if (name.kind != Tok::ident)
            expected("variable");
        ++pos_;
        Nodep v = variable(name);
        if (!v) {
            if (consts_.count(name.text))
                fail("Cannot assign to constant " + name.orig, name.row, name.col);
            fail("Unknown identifier: " + name.orig, name.row, name.col);
        }
        if (issym("[")) {
            auto ix = node(Tscriptop::index, cur());
            ++pos_;
            add(ix.get(), std::move(v));
            indices(ix.get());
            return ix;
        }
        return v;
    }

    void indices(Tscriptnode *ix) {
        add(ix, expression());
        if (accept(","))
            add(ix, expression());
        expect("]");
    }

    Nodep simplestatement() {
        const Token name = toks_[pos_];
        if (name.text == "array" || (isreserved(name.text)))
            expected("identifier");
        ++pos_;
        if (issym(":=") || issym("[")) {
            Nodep v = variable(name);
            if (!v) {
                if (consts_.count(name.text))
                    fail("Cannot assign to constant " + name.orig, name.row, name.col);
                if (issym("[") || isroutine(name.text))
                    fail("Unknown identifier: " + name.orig, name.row, name.col);
            }
            if (issym("[")) {
                const Token at = cur();
                ++pos_;
                auto s = node(Tscriptop::assignindex, at);
                add(s.get(), std::move(v));
                indices(s.get());
                if (issym("["))
                    fail("Syntax error: := expected", cur().row, cur().col);
                expect(":=");
                add(s.get(), expression());
                return s;
            }
            const Token op = cur();
            ++pos_;
            Nodep value = expression();
            if (!v) {
                declare(name);
                v = variable(name);
            }
            auto s = node(Tscriptop::assign, op);
            add(s.get(), std::move(v));
            add(s.get(), std::move(value));
            return s;
        }
        if (issym("."))
            fail("Unknown identifier: " + name.orig, name.row, name.col);
        if (isroutine(name.text) && !variablename(name.text)) {
            --pos_;
            auto call = primary();
            auto s = node(Tscriptop::call, name);
            add(s.get(), std::move(call));
            return s;
        }
        if (variablename(name.text) || consts_.count(name.text))
            expected(":=");
        fail("Unknown identifier: " + name.orig, name.row, name.col);
    }

    Nodep ifstatement() {
        auto n = node(Tscriptop::ifop, cur());
        ++pos_;
        add(n.get(), expression());
        expect("then");
        add(n.get(), statement());
        if (accept("else"))
            add(n.get(), statement());
        return n;
    }

    Nodep forstatement() {
        auto n = node(Tscriptop::forop, cur());
        ++pos_;
        const Token name = expectident();
        Nodep v = variable(name);
        if (!v) {
            if (consts_.count(name.text))
                fail("Cannot assign to constant " + name.orig, name.row, name.col);
            if (isroutine(name.text))
                fail("Syntax error: variable expected", name.row, name.col);
            declare(name);
            v = variable(name);
        }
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
        add(n.get(), statement());
        --loops_;
        return n;
    }

    Nodep casestatement() {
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
                Nodep lo = expression();
                Nodep hi;
                if (accept(".."))
                    hi = expression();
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
        auto handler = node(Tscriptop::block, cur());
        statements(handler.get(), "end");
        expect("end");
        add(n.get(), std::move(body));
        add(n.get(), std::move(handler));
        return n;
    }

    // Expressions, by Pascal's four levels of precedence.
    Nodep expression() {
        Nest guard(*this);
        Nodep left = simpleexpression();
        for (;;) {
            Tscriptop op;
            if (issym("=")) op = Tscriptop::eq;
            else if (issym("<>")) op = Tscriptop::ne;
            else if (issym("<")) op = Tscriptop::lt;
            else if (issym("<=")) op = Tscriptop::le;
            else if (issym(">")) op = Tscriptop::gt;
            else if (issym(">=")) op = Tscriptop::ge;
            else return left;
            auto n = node(op, cur());
            ++pos_;
            add(n.get(), std::move(left));
            add(n.get(), simpleexpression());
            left = std::move(n);
        }
    }

    Nodep simpleexpression() {
        Nodep left = term();
        for (;;) {
            Tscriptop op;
            if (issym("+")) op = Tscriptop::add;
            else if (issym("-")) op = Tscriptop::sub;
            else if (isword("or")) op = Tscriptop::orop;
            else if (isword("xor")) op = Tscriptop::xorop;
            else return left;
            auto n = node(op, cur());
            ++pos_;
            add(n.get(), std::move(left));
            add(n.get(), term());
            left = std::move(n);
        }
    }

    Nodep term() {
        Nodep left = factor();
        for (;;) {
            Tscriptop op;
            if (issym("*")) op = Tscriptop::mul;
            else if (issym("/")) op = Tscriptop::divide;
            else if (isword("div")) op = Tscriptop::intdiv;
            else if (isword("mod")) op = Tscriptop::mod;
            else if (isword("and")) op = Tscriptop::andop;
            else if (isword("shl")) op = Tscriptop::shl;
            else if (isword("shr")) op = Tscriptop::shr;
            else return left;
            auto n = node(op, cur());
            ++pos_;
            add(n.get(), std::move(left));
            add(n.get(), factor());
            left = std::move(n);
        }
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
            ++pos_;
            n = node(Tscriptop::constant, t);
            n->value = t.value;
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
        } else if (t.kind == Tok::ident && (t.text == "true" || t.text == "false") && !variablename(t.text)) {
            ++pos_;
            n = node(Tscriptop::constant, t);
            n->value = Tscriptvalue::frombool(t.text == "true");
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
        if (issym("."))
            fail("Unknown identifier: " + t.orig, t.row, t.col);
        const bool array = t.text == "array";
        if (!array) {
            if (Nodep v = variable(t)) {
                // Inside a function its own name followed by arguments is a call.
                if (!(v->op == Tscriptop::local && v->slot == 0 && scope_ && scope_->def->isfunction &&
                      t.text == lower(scope_->def->name)))
                    return v;
            }
            auto c = consts_.find(t.text);
            if (c != consts_.end()) {
                auto n = node(Tscriptop::constant, t);
                n->value = c->second;
                return n;
            }
        }
        auto r = routines_.find(t.text);
        if (r != routines_.end()) {
            auto n = node(Tscriptop::calluser, t);
            n->routine = r->second;
            args(n.get(), t, int(r->second->isvar.size()), int(r->second->isvar.size()), &r->second->isvar);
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
                        const Token at = cur();
                        Nodep v;
                        if (at.kind == Tok::ident && !isreserved(at.text) &&
                            !(peekat(1).kind == Tok::symbol && peekat(1).text == "[")) {
                            ++pos_;
                            v = variable(at);
                            if (!v && !consts_.count(at.text) && !isroutine(at.text)) {
                                declare(at);
                                v = variable(at);
                            }
                        }
                        if (!v || !(issym(",") || issym(")")))
                            fail("Syntax error: variable expected", at.row, at.col);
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

    std::vector<Token> toks_;
    size_t pos_ = 0;
    int nest_ = 0;
    int loops_ = 0;
    const std::vector<Tscriptengine::Thostroutine> &hosts_;
    std::unique_ptr<Tscriptprogram> prog_;
    std::unordered_map<std::string, Tscriptvalue> consts_;
    std::unordered_map<std::string, int> globals_;
    std::unordered_map<std::string, Tscriptroutinedef *> routines_;
    std::unordered_map<std::string, int> hostindex_;
    std::unordered_map<std::string, int> libindex_;
    Localscope *scope_ = nullptr;
};

} // namespace
} // namespace scriptcompiler

std::unique_ptr<Tscriptprogram> compilescript(const std::string &source,
                                              const std::vector<Tscriptengine::Tconstant> &constants,
                                              const std::vector<Tscriptengine::Thostroutine> &routines) {
    try {
        scriptcompiler::Parser p(source, constants, routines);
        return p.program();
    } catch (const Tscriptfault &f) {
        throw Tscripterror{f.message, 1, 1};
    }
}

bool isscriptreservedword(const std::string &lowercaseword) { return scriptcompiler::isreserved(lowercaseword); }
