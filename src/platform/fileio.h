// Files as the program's windows meet them: the open and save dialogs as one
// replaceable service (like dialogs()), and reading or writing a whole file.
//
// A window asks filedialogs() for a file name; the program's service shows
// Qt's file dialogs, tests install a Tfiledialogrecorder that answers from a
// queue and keeps what was asked. This header is plain C++.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/readfile.h"

struct Tfilefilter {
    std::string description; // "ZORV (*.dat)"
    std::string mask;        // "*.dat"
};

struct Tfilerequest {
    std::string folder;   // initial folder; "" for the dialog's own choice
    std::string filename; // proposed name (save)
    std::vector<Tfilefilter> filters;
    int filterindex = 1; // selected filter, counted from 1
};

struct Tfilechoice {
    std::string path;    // the full file name chosen
    int filterindex = 1; // the filter selected when the user confirmed, from 1
};

class Tfiledialogs {
  public:
    virtual ~Tfiledialogs() = default;
    // Asks for an existing file; nothing when cancelled.
    virtual std::optional<Tfilechoice> openfilename(const Tfilerequest &request) = 0;
    // Asks for a file to write; the dialog asks before it accepts the name of
    // an existing file. Nothing when cancelled.
    virtual std::optional<Tfilechoice> savefilename(const Tfilerequest &request) = 0;
};

// The service in force: Qt's file dialogs unless another is installed.
Tfiledialogs &filedialogs();
// Installs a service (not owned); nullptr restores the default.
void setfiledialogs(Tfiledialogs *service);

// Answers file dialogs from a queue and records the requests, installed for
// its lifetime (tests). An empty queue answers Cancel.
class Tfiledialogrecorder : public Tfiledialogs {
  public:
    Tfiledialogrecorder();
    ~Tfiledialogrecorder() override;
    Tfiledialogrecorder(const Tfiledialogrecorder &) = delete;
    Tfiledialogrecorder &operator=(const Tfiledialogrecorder &) = delete;

    std::optional<Tfilechoice> openfilename(const Tfilerequest &request) override;
    std::optional<Tfilechoice> savefilename(const Tfilerequest &request) override;

    void queue(std::optional<Tfilechoice> answer) { answers_.push_back(std::move(answer)); }
    struct Asked {
        bool save;
        Tfilerequest request;
    };
    const std::vector<Asked> &asked() const { return asked_; }

  private:
    std::optional<Tfilechoice> answer();
    std::deque<std::optional<Tfilechoice>> answers_;
    std::vector<Asked> asked_;
    Tfiledialogs *previous_;
};

// Why readwholefile gave no bytes.
struct Treadfailure {
    // A file refused whole, with the message for the user: larger than the
    // caller's bound (toolargemessage), or changing while it was read
    // (filechangedmessage). Empty for a file that could not be opened or read.
    std::string refusal;
    // Else the system's reason (an errno value) for the open or the read
    // that failed; 0 when none is known (a folder, a missing file: see
    // cannotopenmessage, platform/readfile.h).
    int error = 0;
    // The message for the user: the refusal, else cannotopenmessage.
    std::string message(const std::string &path) const;
};

// The whole content of a file; false when it cannot be opened or read (a
// folder, a missing or unreadable file) or is refused, with why in
// `failure`. A file larger than `bound` (the caller's: the native 4 GiB of
// a data file, less for a script or a set-up file) is refused as soon as
// it is open, before any of it is read or any memory is taken for it. Only
// the size the file had when it was opened is read, and the bytes are taken
// only when its size and times are still those after the last read, so
// that they are all one file's; a file that changed is read once more, and
// when it changed again it is refused (another program is writing it).
bool readwholefile(const std::string &path, std::string &bytes, const Treadbound &bound, Treadfailure &failure);

// The reason readwholefile gives for a file that kept changing while it was
// read.
extern const char *const filechangedmessage;

// Tests: the bytes readwholefile asks for in one read call, and the least
// each thread reads of a file read on several (0: the program's own).
void setwholereadsizes(std::size_t chunk, std::size_t part);
// Tests: when set, called after each read call of readwholefile with the
// count of such calls since it began (from 1, across its second reading)
// and the bytes the call asked for; calls on several threads at once for a
// large file. A test changes the file there, as another program would.
using Twholereadhook = std::function<void(long call, std::size_t bytes)>;
void setwholereadhook(Twholereadhook hook);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`
// only when everything was written, so a failure (a folder that cannot be
// written, a full disk) leaves any old file exactly as it was. The temporary
// file has a short name of its own, so that a file of any name the folder
// takes can be saved over; a longer name is refused before anything is
// written, with a message that says so. False with a message for the user
// in `error`, which names the system's reason.
bool savewholefile(const std::string &path, std::string_view bytes, std::string &error);

// The same save for a file made in pieces: each piece goes to the temporary
// file as it comes, so a large file is never held whole, and the disk is
// set to work on each megabyte while the rest is still being made; commit
// waits until every byte is on the disk (fdatasync), renames the file over
// `path` (over the file a symbolic link at `path` leads to, in that file's
// folder) and makes the rename durable (fsync of that folder), so that a
// save survives a power cut. Every one of these steps must succeed: a
// failure before the rename leaves any old file as it was, and a failure of
// the folder's sync after it still fails the save. A saver dropped before
// commit, or one whose write failed, leaves any old file as it was. After a
// failure write and commit return false and error() holds the message for
// the user.
class Tfilesaver {
  public:
    explicit Tfilesaver(const std::string &path);
    ~Tfilesaver();
    Tfilesaver(const Tfilesaver &) = delete;
    Tfilesaver &operator=(const Tfilesaver &) = delete;
    bool write(std::string_view bytes);
    bool commit();
    const std::string &error() const { return error_; }

  private:
    struct Impl;
    bool fail(const std::string &why);
    std::unique_ptr<Impl> d_;
    std::string path_, error_;
    bool failed_ = false;
};

// Tests: when set, called just before a save would replace its file; a
// message returned makes that save fail with it, as a disk that fails at the
// last moment would.
using Tsavefault = std::function<std::optional<std::string>(const std::string &path)>;
void setsavefault(Tsavefault fault);

// The calls of a save that put it on the disk: the early write-back of each
// megabyte, the sync of the file's data before the rename, the sync of the
// folder after it.
enum class Tsavesync { writeback, datasync, foldersync };
// Tests: when set, called before each such call with the file (or, for the
// folder's sync, the folder) it acts on; an errno returned makes that call
// fail with it, as a failing disk would; 0 lets the call run.
using Tsavesyncfault = std::function<int(Tsavesync step, const std::string &path)>;
void setsavesyncfault(Tsavesyncfault fault);

// Tests: when set, called before each write of a save's bytes to the disk
// with the file and the number of bytes about to be written, which it may
// lower (a short write, as a disk that fills up makes); an errno returned
// makes that write fail with it, 0 lets it run.
using Tsavewritefault = std::function<int(const std::string &path, std::size_t &bytes)>;
void setsavewritefault(Tsavewritefault fault);
