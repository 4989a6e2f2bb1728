// Script > "Open scripting": the editor in which scripts are written, opened,
// saved and run.
//
// The window lives as long as the program (made at start-up, hidden when
// closed), so its text and its error mark stay between showings. It owns the
// one script engine, on which the constants and routines of the script
// language are registered once. A run goes on a background thread so that
// the window stays alive: "Stop", Esc or closing the window ends it (and the
// same in the output window, which each run brings to the front), while the
// routines that touch a window or the sheet are carried over to the
// user-interface thread by the host. "Run" and "Open" are disabled during a
// run, so a second run can never start inside the first.
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/form.h"
#include "platform/readfile.h"
#include "scripting/scriptengine.h"

class QFrame;
class QTimer;
class QToolButton;
class Tscripthost;

// Keywords, comments (navy italic), numbers (fuchsia bold) and strings of
// the script language. A block comment's state is carried from line to
// line: 1 inside "{ }", 2 inside "(* *)".
class Tscripthighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit Tscripthighlighter(QTextDocument *document);
    QTextCharFormat keywordformat, commentformat, numberformat, stringformat;

  protected:
    void highlightBlock(const QString &text) override;
};

// The editor with a gutter of line numbers in which a line can carry a mark
// (the line of the last error).
class Tscripteditor : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit Tscripteditor(QWidget *parent);
    // Marks or unmarks a 0-based line.
    void setbreakpoint(int line, bool on);
    bool hasbreakpoint(int line) const { return marks_.count(line) != 0; }
    const std::set<int> &breakpoints() const { return marks_; }
    int gutterwidth() const;

  signals:
    void escapepressed();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

  private:
    friend class Tscriptgutter;
    void paintgutter(QPaintEvent *e);
    void showmarks();
    QWidget *gutter_;
    std::set<int> marks_;
};

class TscriptForm : public Tform {
    Q_OBJECT
  public:
    // The routines reach the output window and the sheet through the
    // program's host, which carries each call to the user-interface thread;
    // tests give their own.
    TscriptForm();
    explicit TscriptForm(std::unique_ptr<Tscripthost> host);
    ~TscriptForm() override;

    // Shows the window; the text is kept between showings.
    void execute();

    // The run: the earlier mark switched off, the text handed over, the
    // output window shown, the selection forgotten; then the script runs in
    // the background and runfinished() follows its end.
    void runSpeedButtonClick();
    // Ends a running script. The user asked for it, so "Script stopped" and
    // the line reached are shown as information, not as an error.
    void stopSpeedButtonClick();
    void openSpeedButtonClick();
    void saveSpeedButtonClick();
    void copySpeedButtonClick();
    void pasteSpeedButtonClick();
    void undoSpeedButtonClick();
    void redoSpeedButtonClick();
    void closeSpeedButtonClick();

    bool running() const { return running_; }
    // The text has been edited since it was last opened or saved.
    bool edited() const;
    // Before the edited text is replaced or the program ends: true when it
    // is not edited or the user agrees to drop it (`question` asked, No and
    // Cancel keep it).
    bool maydiscard(const char *question);
    // Stops a running script and returns once it has ended and been
    // reported (the program's quitting calls it before asking about unsaved
    // data); the message loop runs meanwhile, so routines waiting on it end.
    void stopandwait();

    Tscriptengine Scripter;
    // Tests: called on the user-interface thread as a run's end begins.
    std::function<void()> runending;
    // 0-based editor line of the last reported error; -1 before any.
    int lasterrorline = -1;

    Tscripteditor *TMSFMXMemo1;
    Tscripthighlighter *styler;
    QFrame *Panel1;
    QToolButton *runSpeedButton, *stopSpeedButton, *openSpeedButton, *saveSpeedButton, *copySpeedButton,
        *pasteSpeedButton, *undoSpeedButton, *redoSpeedButton, *closeSpeedButton;

  signals:
    void runfinished();

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // runSpeedButtonClick's start; it may throw before the run starts.
    void startrun();
    void reporterror(const Tscripterror &e);
    void endrun(bool ok, const std::string &failure);
    void setrunning(bool on);

    std::unique_ptr<Tscripthost> host_;
    bool running_ = false;
    // Stop asked for during the current run.
    bool stopasked_ = false;
    // The engine forgets a stop request made before its run begins, and the
    // run's thread may begin after Stop: the request is repeated until the
    // run has ended.
    QTimer *stoprepeat_;
    bool closing_ = false;
    // Set by the worker while the engine runs, cleared as it leaves.
    std::shared_ptr<std::atomic<bool>> workerbusy_;
};

// The largest script file read: far beyond any script written by hand, and
// a file of gigabytes given by mistake is refused before it is read.
inline constexpr Treadbound scriptfilebound{std::size_t{64} << 20, "a script"};

// Script files: read as the program's text files are (UTF-8 with or without
// a byte-order mark, else Windows-1252; CR LF, CR or LF line breaks, the
// break after the last line dropped); written as the program's text files
// are, each line ended by CR LF. False with the system's reason in `error`
// (or the refusal of a file larger than scriptfilebound).
bool readscriptfile(const std::string &path, std::string &text, std::string &error);
bool writescriptfile(const std::string &path, const std::string &text, std::string &error);
