// The File menu of the main window: opening a data file of any format, New,
// Save and Save as.
//
// A file is read into a fresh document that replaces the window's state only
// when reading succeeded, and written through a temporary file that replaces
// the old one only when writing succeeded, so a failure on either side leaves
// the sheet, its name, its history and the file on disk as they were.
#include "app/mainUnit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QSignalBlocker>

#include <algorithm>

#include "sheet/filedispatch.h"
#include "app/importfileUnit.h"
#include "app/importsettingsUnit.h"
#include "app/windowregistry.h"
#include "sheet/sheetedit.h"
#include "stratigraphy/stratchartUnit.h"
#include "sheet/arlequinfile.h"
#include "sheet/nativefile.h"
#include "sheet/nexusfile.h"
#include "sheet/oldnativefile.h"
#include "sheet/sequencefile.h"
#include "sheet/sheetdisplay.h"
#include "app/sheetgrid.h"
#include "sheet/textfile.h"
#include "sheet/xlsfile.h"
#include "sheet/tpsfile.h"
#include "sheet/ntsysfile.h"
#include "sheet/rascfile.h"
#include "sheet/datumfile.h"
#include "sheet/extraction.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/outofmemory.h"
#include "platform/fileio.h"
#include "platform/widgets.h"

namespace {

// The stratigraphic chart window, the keeper of the chart set-up.
TstratchartForm *chartwindow() { return qobject_cast<TstratchartForm *>(startupwindow(Tstartupwindow::stratchart)); }

std::string folderof(const std::string &path) { return QFileInfo(qs(path)).absolutePath().toStdString(); }

// The document the window holds now: what the native writer writes.
Tdocument currentdocument(const TmainForm &form) {
    Tdocument doc;
    doc.sheet = form.sheet;
    doc.decimals = form.decimalCombo->currentIndex() - 1;
    doc.symbitmapnames = form.symbitmapnames;
    doc.landmarkpolygons = form.landmarkpolygons;
    if (const auto *chart = chartwindow())
        doc.chart = chart->takestate(form.sheet);
    return doc;
}

// Writes bytes through a temporary file; on failure the message is shown and
// 1 returned, as every writer reports. A write the system refused (a full
// disk, a folder that cannot be written) is an error, and its box says so
// with the error's icon.
int writefile(const std::string &filename, std::string text) {
    std::string error;
    if (!savewholefile(filename, encodefiletext(std::move(text)), error)) {
        dialogs().error(error);
        return 1;
    }
    return 0;
}

// Text that is all ASCII is its own file bytes, so it goes to the disk in
// pieces as it is made; other text is encoded whole first, as every text
// file is.
int writeZorv(TmainForm &form, const std::string &filename) {
    const Tdocument doc = currentdocument(form);
    const Tzorvlayout layout = zorvlayout(doc);
    if (!layout.ascii)
        return writefile(filename, writezorvtext(doc));
    Tfilesaver saver(filename);
    if (!writezorvpieces(doc, layout, [&saver](std::string_view piece) { return saver.write(piece); }) ||
        !saver.commit()) {
        dialogs().error(saver.error());
        return 1;
    }
    return 0;
}

// The text export is UTF-8 whatever it holds, not the native file's code page.
int writeText(TmainForm &form, const std::string &filename) {
    std::string error;
    if (!savewholefile(filename, textexportfile(form.sheet), error)) {
        dialogs().error(error);
        return 1;
    }
    return 0;
}

// The whole sheet from grid cell (1, 1) in A1 as one worksheet. A sheet too
// large for the format is refused before any file is touched.
int writeExcel(TmainForm &form, const std::string &filename) {
    if (!fitsxls(form.sheet)) {
        dialogs().message(xlstoolargemessage);
        return 1;
    }
    std::string error;
    Txlscut cut;
    if (!savewholefile(filename, writexlsbytes(form.sheet, &cut), error)) {
        dialogs().error(error);
        return 1;
    }
    // Written, but a text the format cannot hold whole is not what the sheet holds.
    if (cut.count > 0)
        dialogs().message(xlscutmessage(form.sheet, cut));
    return 0;
}

// The names and data as an RTF table. A failed write is reported and
// returns 1 like every other writer's; the old file stays.
int writeRTF(TmainForm &form, const std::string &filename) {
    std::string error;
    if (!savewholefile(filename, sheettortf(form.sheet), error)) {
        dialogs().error(error);
        return 1;
    }
    return 0;
}

// readexcel's result when the user cancelled the layout question: nothing
// is opened, not even the text import (which would lay the workbook's bytes
// into the sheet).
constexpr int readcancelled = 2;

// Asks for the spreadsheet's layout and reads its first worksheet, from the
// file's bytes as they were read within their bound, into `sheet`, the
// emptied sheet of the document being opened. 0 when it was read;
// readcancelled when the user cancelled; 1 when the file could not be read
// (message says why) or there is no layout question to ask. A file that
// cannot be read is found before the question, so that it gets its message
// without one.
int readexcel(std::string_view bytes, Tsheet &sheet, std::string &message) {
    message.clear();
    bool ownlayout = false;
    std::string reason = xlsbytesproblem(bytes, &ownlayout);
    if (!reason.empty()) {
        message = "Could not read Excel file: " + reason;
        return 1;
    }
    // Without its settings dialog (a window set-up without the start-up
    // windows) the import counts as cancelled.
    auto *settings = qobject_cast<TimportsettingsForm *>(startupwindow(Tstartupwindow::importsettings));
    if (!settings)
        return 1;
    settings->proposelayout(ownlayout);
    if (!settings->showmodal())
        return readcancelled;
    // The emptied sheet's rows shrink to the attribute rows and one data
    // row, and the worksheet's grow it: the sheet has the rows the workbook
    // has, as the text import makes them, not the empty ones the emptied
    // sheet pads with (an export of 8 rows came back as 99).
    sheet.setrowcount(firstdatarow + 1);
    if (readxlsbytes(bytes, sheet, settings->gridstartcolumn(), settings->gridstartrow(), reason) != 0) {
        message = "Could not read Excel file: " + reason;
        return 1;
    }
    return 0;
}

// A cell the reader would not read back as one state in its place refuses
// the export before any file is touched.
int writeNexus(TmainForm &form, const std::string &filename) {
    if (const std::string refusal = sequencewriterefusal(form.sheet, Tsequencewriter::nexus); !refusal.empty()) {
        dialogs().message(refusal);
        return 1;
    }
    return writefile(filename, writenexustext(form.sheet));
}

int writeFASTA(TmainForm &form, const std::string &filename) {
    if (const std::string refusal = sequencewriterefusal(form.sheet, Tsequencewriter::fasta); !refusal.empty()) {
        dialogs().message(refusal);
        return 1;
    }
    return writefile(filename, writefastatext(form.sheet));
}

int writeTPS(TmainForm &form, const std::string &filename) {
    TmyarrayP data;
    if (!form.getarray(data, false))
        return 1;
    std::string text;
    std::string message;
    std::string note;
    if (!tpstext(*data, text, message, note)) {
        dialogs().message(message);
        return 1;
    }
    if (writefile(filename, text) != 0)
        return 1;
    if (!note.empty())
        dialogs().message(note);
    return 0;
}

int writeNTSYS(TmainForm &form, const std::string &filename) {
    TmyarrayP data;
    if (!form.getarray(data, false))
        return 1;
    return writefile(filename, ntsystext(*data));
}

// The three files share the base name the writer is given.
int writeRASC(TmainForm &form, const std::string &base) {
    Trascfiles files;
    std::string message;
    if (!rascfiles(form.sheet, files, message)) {
        dialogs().message(message);
        return 1;
    }
    if (writefile(base + ".dic", files.dictionary) != 0 || writefile(base + ".dat", files.sequence) != 0)
        return 1;
    return writefile(base + ".dep", files.depths);
}

// The readers of the sequence and population formats, which fill the sheet
// only (nullptr for the other formats).
using Tsheetreader = int (*)(std::string_view, Tsheet &, std::string &);
Tsheetreader sheetreader(Tfileformat format) {
    switch (format) {
    case Tfileformat::nexus: return ReadNexusFile;
    case Tfileformat::fasta: return readfastafile;
    case Tfileformat::phylip: return readphylipfile;
    case Tfileformat::arlequin: return readarlequinFile;
    default: return nullptr;
    }
}

const std::vector<Tfilefilter> &openfilters() {
    static const std::vector<Tfilefilter> filters{
        {"All files (*.*)", "*.*"},
        {"ZORV files (*.dat)", "*.dat"},
        {"Text files (*.txt)", "*.txt"},
        {"Excel files (*.xls)", "*.xls"},
    };
    return filters;
}

// The file types of Save as, in the order of the dialog's filters. Only types
// with a writer are offered.
struct Tsavetype {
    Tfilefilter filter;
    const char *extension;
    int (*writer)(TmainForm &, const std::string &);
    // An export: the file holds only part of the sheet (not every cell, or
    // not every setting the native file keeps), so writing it leaves the
    // changes unsaved and the sheet's own file as it was, and says which of
    // the document's other parts it left out, calling the file by `name`.
    bool partial = false;
    const char *name = "";
};

const std::vector<Tsavetype> &savetypes() {
    static const std::vector<Tsavetype> types{
        {{"ZORV (*.dat)", "*.dat"}, ".dat", writeZorv},
        {{"Text (*.txt)", "*.txt"}, ".txt", writeText, true, "text"},
        {{"Excel (*.xls)", "*.xls"}, ".xls", writeExcel, true, "Excel"},
        {{"Nexus (*.nex)", "*.nex"}, ".nex", writeNexus, true, "Nexus"},
        {{"TPS (*.tps)", "*.tps"}, ".tps", writeTPS, true, "TPS"},
        {{"NTSYS (*.nts)", "*.nts"}, ".nts", writeNTSYS, true, "NTSYS"},
        {{"FASTA (*.fas)", "*.fas"}, ".fas", writeFASTA, true, "FASTA"},
        {{"Rich text (*.rtf)", "*.rtf"}, ".rtf", writeRTF, true, "rich text"},
        {{"RASC (*.dic)", "*.dic"}, "", writeRASC, true, "RASC"},
    };
    return types;
}

// The image of a symbol file, or a null image when it cannot be read. Only
// regular files: a data file could name a device or a pipe, which would block
// the reading.
QImage symbolimage(const std::string &path) {
    QImage image;
    const QString qpath = qs(path);
    if (path.empty() || !QFileInfo(qpath).isFile() || !image.load(qpath))
        return QImage();
    return image;
}

} // namespace

bool TmainForm::loadsymbitmap(int n, const std::string &path) {
    if (n < 1 || n > 8)
        return false;
    const auto i = static_cast<std::size_t>(n);
    QImage image = symbolimage(path);
    const bool ok = !image.isNull();
    std::string name = ok ? path : std::string();
    symbitmaps[i].swap(image);
    symbitmapnames[i].swap(name);
    // The row headers draw the image symbols.
    MainGrid->verticalHeader()->viewport()->update();
    return ok;
}

namespace {

// The name a successful open leaves. Only a native file (or one of the older
// native layout) becomes the sheet's file, which Save writes in the native
// format without asking. After any other format the sheet is untitled, so
// that Save asks where to write the native file instead of putting it in
// place of the spreadsheet, matrix or sequence file that was opened.
void takefilename(Tincomingdocument &next, const std::string &path, bool native) {
    next.pathname = native ? path : "Untitled";
    next.opendir = folderof(path);
}

// Reads a file of a format that fills the sheet only into a fresh sheet,
// which replaces the window's only when the read succeeded; otherwise the file
// goes on to the text import.
bool opensheetfile(TmainForm &form, int (*reader)(std::string_view, Tsheet &, std::string &),
                   Tfileformat format, const std::string &path, const std::string &text) {
    Tincomingdocument next;
    next.sheet = form.sheet;
    initializesheet(next.sheet);
    std::string message;
    if (reader(text, next.sheet, message) != 0) {
        if (!message.empty())
            dialogs().error(message);
        readtextfile(form, path);
        return false;
    }
    fixgrid(next.sheet);
    takefilename(next, path, false);
    if (!form.replacedocument(next))
        return false;
    // A Nexus matrix with state groups is read, groups as text, and then says so.
    if (format == Tfileformat::nexus && !message.empty())
        dialogs().error(message);
    return true;
}

// The text of the file beside `path` with its extension replaced; false
// when there is none (`why` empty), or with the message saying why it could
// not be read (`why`): a companion larger than a data file may be is
// refused before it is read.
bool companiontext(const std::string &path, const char *extension, std::string &text, std::string &why) {
    const QFileInfo info(qs(path));
    const std::string name = (info.path() + QLatin1Char('/') + info.completeBaseName()).toStdString() + extension;
    if (!QFileInfo(qs(name)).isFile())
        return false;
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(name, bytes, datafilebound(), failure)) {
        why = failure.message(name);
        return false;
    }
    text = decodefiletext(bytes);
    return true;
}

// The landmark, matrix and stratigraphic formats, read into a fresh sheet
// that replaces the window's only when reading succeeded.
bool openexchangefile(TmainForm &form, const std::string &path, const std::string &text, Tfileformat format) {
    Tincomingdocument next;
    initializesheet(next.sheet);
    std::string message;
    std::vector<std::string> warnings;
    int result = 1;
    switch (format) {
    case Tfileformat::tps: result = readtpsfile(text, next.sheet, message); break;
    case Tfileformat::ntsys: result = readntsysfile(text, next.sheet, message); break;
    case Tfileformat::rasc: {
        std::string depths;
        std::string dictionary;
        std::string why;
        if (companiontext(path, ".dep", depths, why) && companiontext(path, ".dic", dictionary, why))
            result = readrascfile(text, depths, dictionary, next.sheet, message);
        else if (!why.empty())
            message = why;
        else
            message = "A RASC sequence file is read with its depth file (.dep) and dictionary (.dic) beside it";
        break;
    }
    case Tfileformat::bgdatum: result = readbgdatumfile(text, next.sheet, message, warnings); break;
    default: break;
    }
    for (const std::string &w : warnings)
        dialogs().message(w);
    if (result != 0) {
        if (!message.empty())
            dialogs().error(message);
        readtextfile(form, path);
        return false;
    }
    fixgrid(next.sheet);
    bool dictionaryfound = false;
    std::string dictionaryfailure;
    if (format == Tfileformat::bgdatum) {
        // The dictionary belongs to the file just read, or is empty.
        next.dictionary.emplace();
        std::string dictionary;
        if (companiontext(path, ".dct", dictionary, dictionaryfailure)) {
            *next.dictionary = readbgdictionary(dictionary);
            dictionaryfound = true;
        }
    }
    takefilename(next, path, false);
    if (!form.replacedocument(next))
        return false;
    if (dictionaryfound)
        dialogs().message("Dictionary file found and included");
    // A dictionary that is there but could not be read is not left unsaid:
    // the file is open without it.
    if (!dictionaryfailure.empty())
        dialogs().error(dictionaryfailure);
    return true;
}

// The document a file is read into: the sheet emptied, and nothing else
// (no images, decimals, chart set-up or links) but what the file brings.
Tdocument opendocument(TmainForm &form) {
    Tdocument doc;
    doc.sheet = form.sheet;
    initializesheet(doc.sheet);
    return doc;
}

// What a reader of the native, older native or Excel format made of the
// file (`result` 0: it read `doc`) taken over by the main window. A file it
// refused goes to the text import, unless the reader knew it by its content
// (`recognised`) and found it damaged: the import would lay its bytes into
// the sheet, so it gets its message only. A file that only bears the
// format's name, or whose reading was cancelled, may still be a table.
bool takedocument(TmainForm &form, Tdocument &doc, Tfileformat format, const std::string &path, int result,
                  const std::string &message, int cutrow, bool recognised = false) {
    if (result == readcancelled)
        return false; // Cancel cancels: the sheet and its file stay as they were
    if (result != 0) {
        if (!message.empty())
            dialogs().error(message);
        if (!recognised || message.empty())
            readtextfile(form, path);
        return false;
    }
    // The native reader leaves its sheet as fixgrid would (a second pass over
    // a million rows costs as much as a tenth of reading them).
    if (format != Tfileformat::zorv)
        fixgrid(doc.sheet);
    // The reader loaded what it could; say which lines it had to pass over.
    if (!message.empty())
        dialogs().message(message);

    Tincomingdocument next;
    next.sheet.swap(doc.sheet);
    next.decimals = doc.decimals;
    next.symbitmapnames = doc.symbitmapnames;
    next.landmarkpolygons = std::move(doc.landmarkpolygons);
    if (doc.chart.present)
        next.chart = std::move(doc.chart);
    takefilename(next, path, format != Tfileformat::excel);
    // A file cut short: what was read is shown, but it belongs to no file,
    // so Save asks where to write rather than overwrite the whole file with
    // the part that survived.
    if (cutrow >= 0)
        next.pathname.clear();
    next.dirty = cutrow >= 0;
    if (!form.replacedocument(next))
        return false;
    if (cutrow >= 0)
        dialogs().message(zorvcutmessage(cutrow));
    return true;
}

// The caption of a sheet saved to `path`: its file name, or "Untitled".
QString captionof(const std::string &path) {
    if (path.empty() || path == "Untitled")
        return QStringLiteral("Untitled");
    return QFileInfo(qs(path)).fileName();
}

// The sheet laid out as an emptied one shows: the attribute rows and columns
// hidden (as unchecking their boxes does) and the focus on the first cell.
void layoutasemptied(Tsheet &sheet) {
    for (int c = colorcol; c <= namecol && c < sheet.colcount(); ++c)
        sheet.setcolwidth(c, 0);
    sheet.setfixedcols(firstdatacol);
    for (int r = typerow; r <= colnamerow && r < sheet.rowcount(); ++r)
        sheet.setrowheight(r, 0);
    sheet.setfixedrows(firstdatarow);
    sheet.setfocus(1, 1);
    sheet.selectcells(TgridRect{firstdatacol, firstdatarow, firstdatacol, firstdatarow});
}

} // namespace

Tdocumentextras TmainForm::currentextras() const {
    Tdocumentextras e;
    e.decimals = decimalCombo->currentIndex() - 1;
    e.symbitmapnames = symbitmapnames;
    e.landmarkpolygons = landmarkpolygons;
    if (const auto *chart = chartwindow())
        e.chart = chart->takestate();
    e.dictionary = dictionary();
    return e;
}

void TmainForm::preparedocument(const Tincomingdocument &next, Tsheet &aside, Tprepareddocument &p) const {
    p.caption = captionof(next.pathname);
    p.name = p.caption.toStdString();
    p.decimals = next.decimals;
    // The document's own images, or none: an image loaded from the same file
    // is shared rather than read again.
    p.symbitmaps = symbitmaps;
    p.symbitmapnames = symbitmapnames;
    for (std::size_t i = 1; i <= 8; ++i)
        if (next.symbitmapnames[i] != p.symbitmapnames[i]) {
            p.symbitmaps[i] = symbolimage(next.symbitmapnames[i]);
            p.symbitmapnames[i] = p.symbitmaps[i].isNull() ? std::string() : next.symbitmapnames[i];
        }
    p.landmarkpolygons = next.landmarkpolygons;
    // The document's own chart set-up, or none: a chart never outlives its
    // document, so that Save cannot write one file's chart into another.
    if (const TstratchartForm *chart = chartwindow())
        p.chart = std::make_shared<Tpreparedchart>(
            chart->preparestate(next.chart ? *next.chart : Tstratchartstate{}, aside));
    if (next.dictionary) {
        p.dictionary = true;
        p.codes = std::vector<std::string>(dictionarycode.size());
        p.names = std::vector<std::string>(dictionaryname.size());
        std::size_t n = 0;
        for (const Tdictionaryentry &e : *next.dictionary)
            if (++n < p.codes.size()) {
                p.codes[n] = e.code;
                p.names[n] = e.name;
            }
        p.count = static_cast<int>(std::min(next.dictionary->size(), p.codes.size() - 1));
    }
    p.opendir = next.opendir;
}

void TmainForm::takeparts(Tprepareddocument &p) noexcept {
    if (p.opendir)
        opendir.swap(*p.opendir);
    symbitmaps.swap(p.symbitmaps);
    symbitmapnames.swap(p.symbitmapnames);
    landmarkpolygons.swap(p.landmarkpolygons);
    if (p.dictionary) {
        dictionarycode.swap(p.codes);
        dictionaryname.swap(p.names);
        dictionarynum = p.count;
    }
    if (p.chart)
        if (TstratchartForm *chart = chartwindow())
            chart->takeprepared(*p.chart);
    findstartcol = firstdatacol;
    findstartrow = firstdatarow;
}

bool TmainForm::replacedocument(Tincomingdocument &next) {
    // Refused as the owner would refuse it below, before the counter and
    // the cell editor are ended for a replacement that cannot come.
    if (sheetheld()) {
        dialogs().error(sheetheldmessage);
        return false;
    }
    // What the windows hold of the outgoing document goes into it, to stay
    // with it in the history: the commands wrote it and asked about it
    // already, and a road that did not ask still loses nothing. Those
    // windows (the counter counts into a row of the sheet being replaced)
    // and an open cell editor, which writes into it, end before it goes.
    writepending();
    live_.pending().documentgone();
    MainGrid->closePersistentEditor(MainGrid->currentIndex());

    // Everything that can fail, built while the window is untouched.
    layoutasemptied(next.sheet);
    // The view an open leaves: scrolled to the top left.
    Tlivesheet::Tprepared step = live_.preparereplace(next.sheet, next.pathname, !next.dirty, Tundoview{1, 1});
    if (step.refusal() != Tlivesheet::Trefusal::none) {
        dialogs().error(sheetheldmessage);
        return false;
    }
    Tprepareddocument prepared;
    preparedocument(next, next.sheet, prepared);
    Tdocumentextras leaving = currentextras();

    // The swap: nothing from here on can fail.
    live_.replace(step, next.sheet, leaving);
    takeparts(prepared);
    if (documentswapped)
        documentswapped();
    sheetview().announceall();
    showdocument(prepared, true);
    return true;
}

void TmainForm::showdocument(const Tprepareddocument &p, bool fresh) {
    // First the views are told what is in place, so that whatever the rest
    // of the refresh meets, the caption, the grid's rows and columns and the
    // decimals shown describe the document in place. Each is tried again
    // once; a grid that cannot take it now hears it with the next change.
    const auto twice = [](auto &&step) {
        try {
            step();
        } catch (const std::bad_alloc &) {
            try {
                step();
            } catch (const std::bad_alloc &) {
            }
        }
    };
    twice([&] { setWindowTitle(p.caption); });
    if (fresh)
        twice([&] {
            // The sheet already hides the attribute rows and columns.
            const QSignalBlocker rows(rowAttribCheck), cols(colAttribCheck);
            rowAttribCheck->setChecked(false);
            colAttribCheck->setChecked(false);
        });
    twice([&] {
        const QSignalBlocker b(decimalCombo);
        decimalCombo->setCurrentIndex(std::clamp(p.decimals + 1, 0, decimalCombo->count() - 1));
    });
    twice([&] { decimalComboChange(); });

    // Then the rest, which leaves nothing untrue when it fails: the view
    // scrolled, the headers redrawn, the chart window brought to the set-up
    // that came with the document (taken whole already). A refresh that
    // fails twice ends here with a message: the document is in place and
    // described, only part of what shows it is not up to date.
    const auto refresh = [&] {
        if (refreshing)
            refreshing();
        if (fresh)
            MainGrid->scrolltotopleft(1, 1);
        MainGrid->verticalHeader()->viewport()->update();
        MainGrid->viewport()->update();
        if (p.chart)
            if (auto *chart = chartwindow())
                chart->showsetup();
        emit documentshown();
    };
    try {
        refresh();
    } catch (const std::bad_alloc &) {
        try {
            refresh();
        } catch (const std::bad_alloc &) {
            outofmemory("to show all of ", p.name);
        }
    }
}

// A file too large for the memory left ends with a message that names it:
// opening is no computation, and the sheet stays as it was.
bool TmainForm::openfile(const std::string &path) try {
    // Only a regular file of a size a sheet can hold is opened at all.
    if (std::string refusal; !mayopenfile(path, refusal)) {
        dialogs().error(refusal);
        return false;
    }
    // A native data file is read straight from the disk, its text never held
    // whole; any other file, and a native one that reader leaves, is read
    // whole and goes to the reader its content names.
    {
        Tdocument doc = opendocument(*this);
        std::string message;
        int cutrow = -1;
        const int result = readzorvpath(path, doc, message, &cutrow);
        if (result >= 0)
            return takedocument(*this, doc, Tfileformat::zorv, path, result, message, cutrow);
    }
    std::string bytes;
    Treadfailure failure;
    if (!readwholefile(path, bytes, datafilebound(), failure)) {
        dialogs().error(failure.message(path));
        return false;
    }
    // Nothing to read, also when another program emptied the file as it was
    // opened: the text import would replace the sheet with an empty table.
    if (bytes.empty()) {
        dialogs().error(emptyfilemessage);
        return false;
    }
    const bool workbook = hasxlssignature(bytes);
    // A file its name sends to the Excel reader is read from these bytes, so
    // that what is parsed is what was read within the bound; the file is
    // not read again, however it changes while the layout is asked for.
    std::string xlsbytes;
    if (sniffformat(path, std::string_view()) == Tfileformat::excel)
        xlsbytes = bytes;
    const std::string text = decodefiletext(std::move(bytes));
    const Tfileformat format = sniffformat(path, text);
    if (const Tsheetreader reader = sheetreader(format))
        return opensheetfile(*this, reader, format, path, text);
    if (format == Tfileformat::unknown) {
        readtextfile(*this, path);
        return false;
    }
    if (format == Tfileformat::tps || format == Tfileformat::ntsys || format == Tfileformat::rasc ||
        format == Tfileformat::bgdatum)
        return openexchangefile(*this, path, text, format);
    if (format != Tfileformat::zorv && format != Tfileformat::oldzorv && format != Tfileformat::excel) {
        dialogs().message(std::string("Reading ") + fileformatname(format) +
                          " files is not available in this version.");
        return false;
    }

    Tdocument doc = opendocument(*this);
    std::string message;
    int cutrow = -1;
    const int result = format == Tfileformat::excel ? readexcel(xlsbytes, doc.sheet, message)
                       : format == Tfileformat::zorv ? readzorvfile(text, doc, message, &cutrow)
                                                     : readoldzorvfile(text, doc, message);
    return takedocument(*this, doc, format, path, result, message, cutrow,
                        format == Tfileformat::excel && workbook);
} catch (const std::bad_alloc &) {
    outofmemory("to open file ", path);
    return false;
}

bool TmainForm::writepending() { return live_.pending().writeall(); }

void TmainForm::MenuNewClick() {
    writepending();
    if (dirty() &&
        dialogs().confirm("There are unsaved changes. Do you really want to delete all?", false) == Tanswer::no)
        return;
    // Built aside and taken as an opened file is, so that a failure leaves
    // the old document whole and Undo brings it back.
    Tincomingdocument next;
    initializesheet(next.sheet);
    next.pathname = "Untitled";
    replacedocument(next);
}

// Each question that would discard work has No, which keeps it, as the
// answer Enter gives.
bool TmainForm::mayreplacesheet() {
    writepending();
    return !dirty() || dialogs().confirm("There are unsaved changes. Do you really want to open another file?",
                                         false) != Tanswer::no;
}

void TmainForm::MenuOpenClick() {
    if (!mayreplacesheet())
        return;
    Tfilerequest request;
    request.folder = opendir;
    request.filters = openfilters();
    if (const std::optional<Tfilechoice> choice = filedialogs().openfilename(request))
        openfile(choice->path);
}

void TmainForm::MenuSaveClick() {
    // The sheet's file, not the caption, decides: the caption only shows it.
    std::string path = pathname();
    if (path.empty() || path == "Untitled") {
        MenuSaveAsClick();
        return;
    }
    // What the windows hold of the document goes into it first, so that the
    // file gets it.
    writepending();
    if (writeZorv(*this, path) == 0)
        live_.marksaved(std::move(path));
}

void TmainForm::MenuSaveAsClick() {
    Tfilerequest request;
    request.folder = savedir;
    request.filename = pathname();
    for (const Tsavetype &t : savetypes())
        request.filters.push_back(t.filter);
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    const int last = static_cast<int>(savetypes().size());
    const Tsavetype &type = savetypes()[static_cast<std::size_t>(std::clamp(choice->filterindex, 1, last) - 1)];

    // The type decides the extension: one the user typed is replaced.
    const QFileInfo chosen(qs(choice->path));
    const std::string name = (chosen.path() + QLatin1Char('/') + chosen.completeBaseName()).toStdString() +
                             type.extension;
    // The dialog asked about the name as typed; a different name that exists
    // must be confirmed too before it is overwritten. A RASC set (no
    // extension of its own) is written to three files beside the name.
    std::vector<std::string> written{name};
    if (*type.extension == '\0')
        written = {name + ".dic", name + ".dat", name + ".dep"};
    for (const std::string &file : written) {
        const QFileInfo target(qs(file));
        if (file != choice->path && target.exists() &&
            dialogs().confirm(target.fileName().toStdString() + " already exists. Do you want to replace it?",
                              false) != Tanswer::yes)
            return;
    }
    // What the windows hold of the document goes into it first (once the
    // user has chosen, so that Cancel changes nothing), so that the file
    // gets it.
    writepending();
    if (type.writer(*this, name) != 0)
        return;
    savedir = folderof(name);
    // Save writes the native format to the sheet's file, so an export must
    // not become that file: Save would overwrite it in the wrong format.
    if (type.partial) {
        if (const std::string note = exportleavesout(currentdocument(*this), type.name); !note.empty())
            dialogs().message(note);
        return;
    }
    live_.marksaved(name);
    updatecaption();
}
