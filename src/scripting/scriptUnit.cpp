/*
 * Lets the user edit, open, save and run scripts in one window, with the engine working on a
 * background thread. A run passes from runSpeedButtonClick through startrun to the worker and
 * comes back through endrun, which closes the sheet's undo step, makes the window idle and only
 * then reports. running_ follows the window's view of a run, while workerbusy_ tells whether the
 * worker may still be using the engine, which the destructor must wait for. The highlighter and
 * the gutter only read the editor's text and marks. Script files are held in memory with bare LF
 * breaks and no final break; reading and writing convert at the edge.
 */
#include "scripting/scriptUnit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cctype>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/background.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/outofmemory.h"
#include "platform/widgets.h"
#include "scripting/scriptoutputUnit.h"
#include "scripting/scriptoutputhost.h"
#include "sheet/sheetservice.h"

namespace {

bool isidentstart(QChar c) { return c.isLetter() || c == u'_'; }
bool isidentchar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

// ---- colouring ----------------------------------------------------------

Tscripthighlighter::Tscripthighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {
    keywordformat.setFontWeight(QFont::Bold);
    commentformat.setForeground(QColor(0, 0, 128)); // navy
    commentformat.setFontItalic(true);
    numberformat.setForeground(QColor(255, 0, 255)); // fuchsia
    numberformat.setFontWeight(QFont::Bold);
    stringformat.setForeground(QColor(0, 0, 255));
}

void Tscripthighlighter::highlightBlock(const QString &text) {
    const int n = static_cast<int>(text.size());
    int i = 0;
    // Qt gives -1 for the first line or a line not yet coloured; both count as being outside a
    // comment.
    int state = previousBlockState() > 0 ? previousBlockState() : 0;
    // A comment left open on the line before goes on here.
    auto closecomment = [&](int from) {
        // Colours from `from` to the end of the open comment and returns the place after it.
        // Without a closing mark it returns n, which ends the main loop, and leaves state set so
        // that the next line goes on as comment.
        const QString end = state == 1 ? QStringLiteral("}") : QStringLiteral("*)");
        const int at = static_cast<int>(text.indexOf(end, from));
        const int stop = at < 0 ? n : at + static_cast<int>(end.size());
        setFormat(from, stop - from, commentformat);
        if (at >= 0)
            state = 0;
        return stop;
    };
    if (state != 0)
        i = closecomment(0);
    while (i < n) {
        const QChar c = text.at(i);
        // Tested ahead of the brace and quote cases, so a "{" or a quote after "//" opens nothing;
        // state stays 0 and the next line starts as code.
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            setFormat(i, n - i, commentformat);
            break;
        }
        if (c == u'{') {
            state = 1;
            i = closecomment(i);
            continue;
        }
        if (c == u'(' && i + 1 < n && text.at(i + 1) == u'*') {
            state = 2;
            setFormat(i, 2, commentformat);
            // The search starts after both opening characters; from i + 1 the star of "(*)" would
            // serve as opening and closing mark at once.
            i = closecomment(i + 2);
            continue;
        }
        if (c == u'\'') {
            int j = i + 1;
            while (j < n) {
                if (text.at(j) == u'\'') {
                    // A doubled quote is a quote inside the string, so both are stepped over. In
                    // 'it''s' the quotes at 3 and 4 move j to 5, the one at 6 closes, and 7
                    // characters are coloured. An unclosed string ends with its line, since no
                    // state is kept for it.
                    if (j + 1 < n && text.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            setFormat(i, j - i, stringformat);
            i = j;
            continue;
        }
        // A "$" counts as a number only with a hex digit right after it; alone it falls through to
        // the plain step at the end of the loop.
        if (c.isDigit() || (c == u'$' && i + 1 < n && std::isxdigit(text.at(i + 1).toLatin1()))) {
            int j = i + 1;
            if (c == u'$')
                while (j < n && std::isxdigit(text.at(j).toLatin1()))
                    ++j;
            else
                while (j < n && (text.at(j).isDigit() || text.at(j) == u'.' || text.at(j) == u'e' ||
                                 text.at(j) == u'E' ||
                                 ((text.at(j) == u'+' || text.at(j) == u'-') &&
                                  (text.at(j - 1) == u'e' || text.at(j - 1) == u'E'))))
                    ++j;
            setFormat(i, j - i, numberformat);
            i = j;
            continue;
        }
        // The whole word is consumed even when it is not reserved, so the digit in "x1" is never
        // coloured as a number and a keyword inside a longer name is not picked out.
        if (isidentstart(c)) {
            int j = i + 1;
            while (j < n && isidentchar(text.at(j)))
                ++j;
            // Lowered before the lookup, so "BEGIN" and "begin" are treated alike.
            if (isscriptreservedword(text.mid(i, j - i).toLower().toStdString()))
                setFormat(i, j - i, keywordformat);
            i = j;
            continue;
        }
        ++i;
    }
    // Must be set on every path: Qt recolours the following line when this value changes, which is
    // how opening or closing a block comment spreads down the text.
    setCurrentBlockState(state);
}

// ---- the editor and its gutter ------------------------------------------

class Tscriptgutter : public QWidget {
  public:
    // A child of the editor itself, not of its viewport, so it can lie in the margin that the text
    // leaves free; the painting goes back to the editor, which knows the blocks and marks.
    explicit Tscriptgutter(Tscripteditor *editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->gutterwidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent *e) override { editor_->paintgutter(e); }

  private:
    Tscripteditor *editor_;
};

Tscripteditor::Tscripteditor(QWidget *parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("TMSFMXMemo1"));
    // Scripts are laid out in columns; Liberation Mono has Courier New's
    // metrics where the system has no Courier New of its own.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    setFont(font);
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(u' '));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Selected text white on green, as in the colouring's scheme.
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, QColor(0, 128, 0));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    setPalette(pal);
    setUndoRedoEnabled(true);
    gutter_ = new Tscriptgutter(this);
    gutter_->setFont(font);
    // The margin follows the number of lines, because one more digit makes the gutter wider.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(gutterwidth(), 0, 0, 0); });
    // On scrolling the painted pixels are moved and only the uncovered strip is repainted;
    // otherwise the gutter repaints just the height that changed in the text.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
    setViewportMargins(gutterwidth(), 0, 0, 0);
}

int Tscripteditor::gutterwidth() const {
    // Counts decimal digits by dividing: 250 lines go 250, 25, 2 and give 3. At least two digits
    // are reserved, so the text does not shift when the tenth line is added.
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    // Room for the mark, the line numbers and a gap.
    return 18 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 2) + 6;
}

void Tscripteditor::setbreakpoint(int line, bool on) {
    // A negative line means no line, as lasterrorline does before any error.
    if (line < 0)
        return;
    if (on)
        marks_.insert(line);
    else
        marks_.erase(line);
    showmarks();
    gutter_->update();
}

// A marked line is also shaded across the text, so the line of an error is
// seen without looking at the gutter.
void Tscripteditor::showmarks() {
    // The list is built anew from all the marks, since setExtraSelections replaces the earlier
    // one; that is also how the shade of an unmarked line goes away.
    QList<QTextEdit::ExtraSelection> shades;
    for (int line : marks_) {
        const QTextBlock block = document()->findBlockByNumber(line);
        // A mark may lie past the end once the text has become shorter; it is kept in marks_ but
        // has nothing to shade.
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection s;
        s.format.setBackground(QColor(255, 200, 200));
        // Shades to the right edge of the view, not just behind the characters; the cursor needs
        // no selection for it.
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(block);
        shades.append(s);
    }
    setExtraSelections(shades);
}

void Tscripteditor::resizeEvent(QResizeEvent *e) {
    // The base class goes first to lay out the viewport; the gutter then takes the left strip of
    // the same inner rectangle.
    QPlainTextEdit::resizeEvent(e);
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), gutterwidth(), r.height()));
}

void Tscripteditor::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        emit escapepressed();
        // Accepted so that the key does not travel on to the form, whose own Esc handling would
        // ask for the stop a second time.
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void Tscripteditor::paintgutter(QPaintEvent *e) {
    QPainter p(gutter_);
    p.fillRect(e->rect(), QColor(240, 240, 240));
    p.setRenderHint(QPainter::Antialiasing, true);
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset turns it into viewport ones, which
    // serve for the gutter too as the top margin is 0.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int h = fontMetrics().height();
    // Starts at the first visible block and stops below the area to repaint, so the cost depends
    // on the lines shown and not on the length of the script.
    while (block.isValid() && top <= e->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= e->rect().top()) {
            const int line = block.blockNumber();
            if (hasbreakpoint(line)) {
                // The disc is at most 12 pixels and is centred in the line: with h = 16, d is 12
                // and it starts 2 below top. From x = 3 it ends before 18, where the numbers' box
                // begins.
                const int d = std::min(12, h - 2);
                p.setPen(QColor(128, 0, 0));
                p.setBrush(QColor(220, 0, 0));
                p.drawEllipse(QRect(3, top + (h - d) / 2, d, d));
            }
            p.setPen(QColor(128, 128, 128));
            // The box leaves 18 pixels on the left for the mark and 4 on the right. Blocks count
            // from 0, the numbers shown from 1.
            p.drawText(QRect(18, top, gutter_->width() - 22, h), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(line + 1));
        }
        block = block.next();
        top = bottom;
    }
}

// ---- files --------------------------------------------------------------

bool readscriptfile(const std::string &path, std::string &text, std::string &error) {
    std::string bytes;
    Treadfailure failure;
    // On failure `text` is left as it was; only `error` is filled.
    if (!readwholefile(path, bytes, scriptfilebound, failure)) {
        // The refusal, else the system's reason as far as the file can tell it.
        std::string why = failure.refusal;
        if (why.empty())
            why = notregularfilereason(path);
        if (why.empty())
            why = failure.error != 0 ? std::strerror(failure.error) : "it could not be read";
        error = "Cannot open file \"" + path + "\". " + why;
        return false;
    }
    const std::string decoded = decodefiletext(std::move(bytes));
    text.clear();
    text.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char c = decoded[i];
        // CR LF and a lone CR both become one LF: "a\r\nb\rc" gives "a\nb\nc".
        if (c == '\r') {
            text += '\n';
            if (i + 1 < decoded.size() && decoded[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    // The break after the last line ends that line; it does not start another.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return true;
}

bool writescriptfile(const std::string &path, const std::string &text, std::string &error) {
    std::string lines;
    // Room for one break in 16 characters and for the final one; only a guess to save regrowing,
    // as the string still grows when lines are shorter.
    lines.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            lines += "\r\n";
        else
            lines += c;
    }
    // Added even to an empty text. Reading drops exactly one final break, so "a\nb" is written as
    // "a\r\nb\r\n" and comes back as "a\nb".
    lines += "\r\n";
    return savewholefile(path, encodefiletext(std::move(lines)), error);
}

// ---- the window ---------------------------------------------------------

namespace {

QToolButton *speedbutton(QWidget *panel, const char *name, const char *caption, QStyle::StandardPixmap icon, int x,
                         int y, int w) {
    auto *b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setIcon(panel->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // Placed by hand, as the panel has no layout: the lower row starts at y = 32 and ends at 62,
    // within the panel's fixed height of 72.
    b->setGeometry(x, y, w, 30);
    return b;
}

} // namespace

TscriptForm::TscriptForm() : TscriptForm(makescripthost()) {}

TscriptForm::TscriptForm(std::unique_ptr<Tscripthost> host)
    : Tform(nullptr, Closing::hide), host_(std::move(host)), workerbusy_(std::make_shared<std::atomic<bool>>(false)) {
    setObjectName(QStringLiteral("scriptForm"));
    setWindowTitle(QStringLiteral("Scripting"));
    resize(586, 440);

    TMSFMXMemo1 = new Tscripteditor(this);
    styler = new Tscripthighlighter(TMSFMXMemo1->document());
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(72);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TMSFMXMemo1, 1);
    layout->addWidget(Panel1);

    runSpeedButton = speedbutton(Panel1, "runSpeedButton", "Run", QStyle::SP_MediaPlay, 32, 8, 73);
    stopSpeedButton = speedbutton(Panel1, "stopSpeedButton", "Stop", QStyle::SP_MediaStop, 32, 32, 73);
    openSpeedButton = speedbutton(Panel1, "openSpeedButton", "Open", QStyle::SP_DialogOpenButton, 136, 8, 89);
    saveSpeedButton = speedbutton(Panel1, "saveSpeedButton", "Save", QStyle::SP_DialogSaveButton, 136, 32, 89);
    copySpeedButton = speedbutton(Panel1, "copySpeedButton", "Copy", QStyle::SP_FileDialogDetailedView, 248, 8, 89);
    pasteSpeedButton = speedbutton(Panel1, "pasteSpeedButton", "Paste", QStyle::SP_FileDialogListView, 248, 32, 89);
    undoSpeedButton = speedbutton(Panel1, "undoSpeedButton", "Undo", QStyle::SP_ArrowBack, 360, 8, 97);
    redoSpeedButton = speedbutton(Panel1, "redoSpeedButton", "Redo", QStyle::SP_ArrowForward, 360, 32, 97);
    closeSpeedButton = speedbutton(Panel1, "closeSpeedButton", "Close", QStyle::SP_DialogCloseButton, 496, 8, 81);
    stopSpeedButton->setEnabled(false);

    connect(runSpeedButton, &QToolButton::clicked, this, &TscriptForm::runSpeedButtonClick);
    connect(stopSpeedButton, &QToolButton::clicked, this, &TscriptForm::stopSpeedButtonClick);
    connect(openSpeedButton, &QToolButton::clicked, this, &TscriptForm::openSpeedButtonClick);
    connect(saveSpeedButton, &QToolButton::clicked, this, &TscriptForm::saveSpeedButtonClick);
    connect(copySpeedButton, &QToolButton::clicked, this, &TscriptForm::copySpeedButtonClick);
    connect(pasteSpeedButton, &QToolButton::clicked, this, &TscriptForm::pasteSpeedButtonClick);
    connect(undoSpeedButton, &QToolButton::clicked, this, &TscriptForm::undoSpeedButtonClick);
    connect(redoSpeedButton, &QToolButton::clicked, this, &TscriptForm::redoSpeedButtonClick);
    connect(closeSpeedButton, &QToolButton::clicked, this, &TscriptForm::closeSpeedButtonClick);
    // Esc in the editor takes the same way as the Stop button and does nothing when no script
    // runs.
    connect(TMSFMXMemo1, &Tscripteditor::escapepressed, this, &TscriptForm::stopSpeedButtonClick);
    stoprepeat_ = new QTimer(this);
    stoprepeat_->setInterval(20);
    connect(stoprepeat_, &QTimer::timeout, this, [this] { Scripter.stop(); });

    registerscriptroutines(Scripter, *host_);
}

TscriptForm::~TscriptForm() {
    // The engine is a member: a run still going must end before it goes.
    closing_ = true;
    while (workerbusy_->load()) {
        // Asked again on each turn, because a request made before the engine's run begins is
        // forgotten. Events must be handled meanwhile, or a routine waiting for this thread would
        // never return and the loop would not end.
        Scripter.stop();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void TscriptForm::execute() {
    show();
    raise();
    activateWindow();
}

void TscriptForm::setrunning(bool on) {
    // Set before the steps that may throw, so the flag is right even when the buttons or the
    // output window could not follow.
    running_ = on;
    runSpeedButton->setEnabled(!on);
    openSpeedButton->setEnabled(!on);
    stopSpeedButton->setEnabled(on);
    if (TscriptoutputForm *out = scriptoutputform())
        out->setrunning(on);
}

void TscriptForm::runSpeedButtonClick() {
    // The button is disabled during a run, but the method is public and can be called without it.
    if (running_)
        return;
    // A run that cannot start says why (out of memory, also when even its
    // text cannot be had): the window is idle and the sheet released.
    try {
        startrun();
    } catch (...) {
        tellcurrentfailure();
    }
}

void TscriptForm::startrun() {
    // The start is prepared (the text handed over, the output window shown,
    // the sheet held for the run), then committed by starting the task; a
    // failure on the way leaves the window idle and the sheet released.
    if (lasterrorline >= 0)
        TMSFMXMemo1->setbreakpoint(lasterrorline, false);
    // The engine gets its own text here, on the window's thread, so the worker never reads the
    // editor and typing during a run does not affect it.
    Scripter.setsource(TMSFMXMemo1->toPlainText().toStdString());
    showscriptoutput();
    if (TscriptoutputForm *out = scriptoutputform())
        connect(out, &TscriptoutputForm::stoprequested, this, &TscriptForm::stopSpeedButtonClick,
                Qt::UniqueConnection);
    host_->forgetselection();
    stopasked_ = false;
    Tsheetservice *sheet = sheetservice();
    if (sheet)
        sheet->beginrun();
    // Takes the start back when something throws between beginrun and the start of the task. It is
    // made after beginrun, so a failure of beginrun itself is not answered with endrun.
    struct Tundo {
        TscriptForm &w;
        Tsheetservice *sheet;
        bool started = false;
        ~Tundo() {
            if (started)
                return;
            w.workerbusy_->store(false);
            if (sheet)
                sheet->endrun();
            // An exception leaving a destructor during unwinding would end the program, so a
            // failure to reset the buttons is swallowed.
            try {
                w.setrunning(false);
            } catch (...) {
            }
        }
    } undo{*this, sheet};
    setrunning(true);
    // Set before the task exists, not by the worker, so the destructor also waits for a thread
    // that has not begun yet.
    workerbusy_->store(true);
    // The worker holds its own share of the flag, which therefore stays valid for its last write
    // even if the form is gone by then.
    auto busy = workerbusy_;
    Tscriptengine *engine = &Scripter;
    try {
        runinbackground<bool>(
            this,
            [engine, busy] {
                // Clears the flag on return and on exception alike, and only after execute() is
                // done with the engine; from then on the form may be destroyed.
                struct Tleave {
                    std::atomic<bool> &b;
                    ~Tleave() { b.store(false); }
                } leave{*busy};
                return engine->execute();
            },
            [this](bool ok) { endrun(ok, {}); },
            [this](std::exception_ptr failure) {
                // The engine's own words when even the failure's text cannot
                // be had (a text this short takes no memory of its own).
                std::string why = "Out of memory";
                try {
                    why = exceptiontext(failure);
                } catch (const std::bad_alloc &) {
                }
                endrun(false, why);
            });
    } catch (...) {
        // The run never started (no thread for it, or no memory for its
        // start): nothing of it ran, and nothing waits for it. Its end is
        // made all the same, with the engine's own words when even the
        // failure's text cannot be had.
        workerbusy_->store(false);
        // Tells the guard to stand back: endrun below ends the sheet's run, and doing both would
        // end it twice.
        undo.started = true;
        std::string why = "Out of memory";
        try {
            why = currentexceptiontext();
        } catch (...) {
        }
        endrun(false, why);
        return;
    }
    // From here the run belongs to endrun, which does the closing down.
    undo.started = true;
}

void TscriptForm::endrun(bool ok, const std::string &failure) {
    if (closing_)
        return;
    if (runending)
        runending();
    // The end is made first, with steps that cannot fail: the run's last
    // writes land, the sheet takes the run as one undo step or takes it back
    // whole (also when its last writes could not land), and the window goes
    // idle. What it has to say comes after; a failure there is told as such,
    // and the end is announced all the same (quitting during a run waits for
    // it).
    const bool landed = host_->releaseselection();
    // Stays null when the sheet has nothing to report; otherwise it is the text shown after the
    // run's own message.
    const char *takenback = nullptr;
    if (Tsheetservice *sheet = sheetservice())
        takenback = sheet->endrun(landed);
    // Stopped before any dialog opens, since its message loop would let the timer go on sending
    // stop requests to an engine that has finished.
    stoprepeat_->stop();
    try {
        setrunning(false);
    } catch (...) {
        running_ = false;
    }
    // The cases go by precedence: a failure outside the script's own errors, then a stop the user
    // asked for, then a script error, then success. Both stop conditions are needed: a script that
    // fails by itself just after Stop was pressed is still reported as an error with its line
    // marked.
    tellguarded([&] {
        if (!failure.empty())
            dialogs().error(failure);
        else if (!ok && stopasked_ && Scripter.lasterror().stopped)
            dialogs().message(Scripter.lasterror().message + "; Line " + std::to_string(Scripter.lasterror().row));
        else if (!ok)
            reporterror(Scripter.lasterror());
        else
            host_->redrawgraphic();
    });
    if (takenback)
        tellguarded([&] { dialogs().error(takenback); });
    // Comes last, so stopandwait goes on only after the reports above have been made.
    emit runfinished();
}

void TscriptForm::reporterror(const Tscripterror &e) {
    dialogs().error(e.message + "; Line " + std::to_string(e.row));
    lasterrorline = e.row - 1;
    TMSFMXMemo1->setbreakpoint(lasterrorline, true);
}

void TscriptForm::stopSpeedButtonClick() {
    if (!running_)
        return;
    stopasked_ = true;
    // Only a request: the method returns at once and the run ends later through endrun. The timer
    // repeats the request until then.
    Scripter.stop();
    stoprepeat_->start();
}

void TscriptForm::stopandwait() {
    if (!running_)
        return;
    QEventLoop loop;
    // Connected before the stop is asked for, so the loop hears the end. The loop is local, and
    // the connection goes with it.
    connect(this, &TscriptForm::runfinished, &loop, &QEventLoop::quit);
    stopSpeedButtonClick();
    loop.exec();
}

void TscriptForm::openSpeedButtonClick() {
    if (running_)
        return;
    // The editor's Undo cannot bring back a text replaced by a file.
    if (!maydiscard("The script has been changed. Do you really want to open another script?"))
        return;
    const std::optional<Tfilechoice> choice = filedialogs().openfilename(Tfilerequest{});
    if (!choice)
        return;
    std::string text, error;
    if (!readscriptfile(choice->path, text, error)) {
        dialogs().error(error);
        return;
    }
    TMSFMXMemo1->setPlainText(qs(text));
    // The file's text becomes the state that edited() compares with.
    TMSFMXMemo1->document()->setModified(false);
}

bool TscriptForm::edited() const { return TMSFMXMemo1->document()->isModified(); }

bool TscriptForm::maydiscard(const char *question) {
    // An unedited text is given up without a question; any answer but yes keeps an edited one.
    return !edited() || dialogs().confirm(question, false) == Tanswer::yes;
}

void TscriptForm::saveSpeedButtonClick() {
    // Allowed during a run, as it only reads the editor and the engine has its own text.
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(Tfilerequest{});
    if (!choice)
        return;
    std::string error;
    if (!writescriptfile(choice->path, TMSFMXMemo1->toPlainText().toStdString(), error))
        dialogs().error(error);
    else
        TMSFMXMemo1->document()->setModified(false);
}

void TscriptForm::copySpeedButtonClick() { TMSFMXMemo1->copy(); }
void TscriptForm::pasteSpeedButtonClick() { TMSFMXMemo1->paste(); }
void TscriptForm::undoSpeedButtonClick() { TMSFMXMemo1->undo(); }
void TscriptForm::redoSpeedButtonClick() { TMSFMXMemo1->redo(); }
// Goes through closeEvent, so this button stops a running script as well.
void TscriptForm::closeSpeedButtonClick() { close(); }

// Esc left unhandled by the part of the window that has the focus (the
// editor handles its own).
void TscriptForm::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        stopSpeedButtonClick();
        e->accept();
        return;
    }
    Tform::keyPressEvent(e);
}

// Closing only hides the window; a script left running would go on unseen.
void TscriptForm::closeEvent(QCloseEvent *e) {
    // The stop is not waited for: the window hides first, and the run's end and its message come
    // afterwards through endrun.
    stopSpeedButtonClick();
    Tform::closeEvent(e);
}
