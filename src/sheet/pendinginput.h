// Input a window holds that is not yet in the document: counts not yet
// written, landmark links edited and not yet handed back. Such a window
// registers its input with the document's owner, and every command that
// writes the document to its file or lets it go (Save, Save as, New, Open,
// the text import, quitting) first has each registered window write its
// input into the document it belongs to, through the owner's commits, so
// that the file gets it and the question about unsaved changes covers it.
// Nothing here knows which windows there are: a window that holds input
// only has to register, and no command can forget it.
//
// A registration ends when either side goes: the window's destructor drops
// it, and a registry that goes first lets go of every window still in it.
#pragma once

#include <string>
#include <vector>

class Tpendingregistry;

class Tpendinginput {
  public:
    Tpendinginput() = default;
    Tpendinginput(const Tpendinginput &) = delete;
    Tpendinginput &operator=(const Tpendinginput &) = delete;
    virtual ~Tpendinginput();

    // Whether the window holds input not yet written into its document.
    virtual bool haspending() const = 0;
    // Writes the input into the document it belongs to, through the owner's
    // commit. False when it stays pending (the owner refused it for now, a
    // script run holding the document): the window said why and keeps it.
    // True when nothing is pending any more, also when the window was
    // refused for good and said so (the document it was made in is gone).
    virtual bool writepending() = 0;
    // The window's name in a message, as "the counter".
    virtual std::string pendingname() const = 0;
    // Another document takes the place of the one the window read (its input
    // was written before): the window closes, as what it shows belongs to
    // the document that went.
    virtual void documentgone() = 0;

  private:
    friend class Tpendingregistry;
    Tpendingregistry *registry_ = nullptr;
};

class Tpendingregistry {
  public:
    Tpendingregistry() = default;
    Tpendingregistry(const Tpendingregistry &) = delete;
    Tpendingregistry &operator=(const Tpendingregistry &) = delete;
    ~Tpendingregistry();

    // Registers `input` (once; a registration elsewhere ends first). May
    // throw (out of memory): nothing is registered then.
    void add(Tpendinginput &input);
    void drop(Tpendinginput &input) noexcept;
    // The first registered input that is pending, or nullptr.
    const Tpendinginput *firstpending() const;
    // Every pending input written, in the order registered: false when any
    // stays pending. A window may register or drop inputs while it writes.
    bool writeall();
    // Every registered window told that its document goes.
    void documentgone();

  private:
    template <class Ask> void eachinput(Ask &&ask);
    std::vector<Tpendinginput *> inputs_;
};
