// The script engine: compiles a script in Zorv's Pascal dialect and runs it.
//
// The host (the script window, the tests) registers read-only constants and
// routines, hands over the source and calls execute(). Compilation resolves
// every name to a slot, so running never looks a name up. Errors, at compile
// time or while running, come back as a message with a 1-based row and column
// and nothing of the run is kept for the next one. An allocation that fails,
// while compiling or running (or while making an error's own text), ends it
// with "Out of memory": at the line of the routine that met it, else line 1.
//
// stop() may be called from any thread: the run checks the flag at every
// statement, loop iteration and routine call and ends with "Script stopped".
// Host routines that take long can poll Tscriptargs::stopped().
//
// Compiling and running take place on a thread of the engine's own with a
// stack of a fixed size (scriptlimits::threadstack to compile, runstack to
// run where the system gives it); the caller waits for it.
// A recursion ends with "Stack overflow" while that stack still has room,
// whatever the stack of the caller's thread. When the system will not start
// that thread, compile() and execute() throw Tthreadstartfailure
// (platform/threadstart.h) and nothing is compiled or run.
#pragma once

#include "scripting/scriptvalue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Tscripterror {
    std::string message;
    int row = 0;   // 1-based
    int col = 0;   // 1-based
    bool stopped = false;   // ended by stop() or the statement budget, not by a fault
};

enum class Tscriptresultkind { none, string, integer, real, value };

// What a host routine sees of its call: the arguments by index from 0, each
// read in the kind the routine wants, and the result it may set.
class Tscriptargs {
  public:
    Tscriptargs(const Tscriptvalue *args, int count, const std::atomic<bool> *stopflag)
        : args_(args), count_(count), stop_(stopflag) {}
    int count() const { return count_; }
    const Tscriptvalue &value(int i) const;   // the raw value
    double asreal(int i) const;
    int64_t asinteger(int i) const;           // a real is rounded half to even
    std::string asstring(int i) const;
    bool asboolean(int i) const;
    void setresult(Tscriptvalue v) { result_ = std::move(v); }
    Tscriptvalue &result() { return result_; }
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  private:
    const Tscriptvalue *args_;
    int count_;
    const std::atomic<bool> *stop_;
    Tscriptvalue result_;
};

// Whether a word (in lower case) is one of the language's reserved words;
// the editor colours these.
bool isscriptreservedword(const std::string &lowercaseword);

// A host routine; an exception it throws ends the run with its message.
using Tscriptroutine = std::function<void(Tscriptargs &)>;

struct Tscriptprogram;   // the compiled script

class Tscriptengine {
  public:
    Tscriptengine();
    ~Tscriptengine();
    Tscriptengine(const Tscriptengine &) = delete;
    Tscriptengine &operator=(const Tscriptengine &) = delete;

    void addconstant(const std::string &name, Tscriptvalue value);
    void defineroutine(const std::string &name, int argcount, Tscriptresultkind kind, Tscriptroutine routine);

    void setsource(std::string source);
    // Compiles the source; false and lasterror() on a compile error.
    bool compile();
    // Compiles (when the source changed) and runs the main block; false and
    // lasterror() on an error. Clears a stop request made before the run.
    bool execute();
    const Tscripterror &lasterror() const { return error_; }

    // Ends the running script with "Script stopped"; any thread.
    void stop() { stop_.store(true, std::memory_order_relaxed); }
    // A run of more statements than this ends as if stopped (0: no budget).
    void setstatementbudget(uint64_t budget) { budget_ = budget; }

    // The value a global variable of the last run had at its end (tests).
    Tscriptvalue global(const std::string &name) const;

    struct Thostroutine {
        std::string name;
        int argcount;
        Tscriptresultkind kind;
        Tscriptroutine routine;
    };
    struct Tconstant {
        std::string name;
        Tscriptvalue value;
    };
    // What has been registered, in order.
    const std::vector<Tconstant> &constants() const { return constants_; }
    const std::vector<Thostroutine> &routines() const { return routines_; }

  private:
    bool compilehere();   // compile() on the calling thread

    std::vector<Tconstant> constants_;
    std::vector<Thostroutine> routines_;
    std::string source_;
    std::unique_ptr<Tscriptprogram> program_;
    std::vector<Tscriptvalue> lastglobals_;
    Tscripterror error_;
    std::atomic<bool> stop_{false};
    uint64_t budget_ = 0;
};
