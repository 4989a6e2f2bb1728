// Every format File > Open reads, walked as the user walks it: open a file of
// it, type a value, File > Save. Only a native file (or one of the older
// native layout) is the sheet's own file and is saved in place; after any
// other format Save asks for a native file, and the file that was opened
// keeps every byte it had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "app/importfileUnit.h"
#include "app/importsettingsUnit.h"
#include "app/mainUnit.h"
#include "app/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "sheet/sheet.h"
#include "sheet/sheetdisplay.h"
#include "sheet/xlsfile.h"
#include "support/filefixture.h"

namespace {

struct Tfilecase {
    const char *format;
    bool native;
    // The files to write (the first is opened; the others lie beside it).
    std::vector<std::pair<const char *, std::string>> files;
};

// A small spreadsheet in the Excel format, as Save as Excel writes it.
std::string xlsfile() {
    Tsheet s;
    initializesheet(s);
    s.setcell(4, colnamerow, "len");
    s.setcell(namecol, 3, "a");
    s.setcell(4, 3, "1.5");
    return writexlsbytes(s);
}

std::vector<Tfilecase> filecases() {
    return {
        {"Native", true, {{"n.dat", ":\t\t\t-\t\r\n\t\t\tA\t\r\n\t\t\t1\t\r\n"}}},
        {"OlderNative", true, {{"o.dat", ". A B\r\nr1 1 2\r\nr2 3 4\r\n"}}},
        {"Excel", false, {{"x.xls", xlsfile()}}},
        {"NTSYS", false, {{"m.nts", "1 2B 2L 0\r\nc1 c2\r\nr1 1 2\r\nr2 3 4\r\n"}}},
        {"PHYLIP", false, {{"a.phy", "2 5\r\nAlpha     ACGTA\r\nBeta      AC-TA\r\n"}}},
        {"Nexus", false,
         {{"a.nex", "#NEXUS\r\nbegin data; dimensions ntax=2 nchar=3; matrix\r\nx ACG\r\ny TT-\r\n;\r\nend;\r\n"}}},
        {"TPS", false, {{"a.tps", "LM=2\r\n1 2\r\n3 4\r\nID=s1\r\nLM=2\r\n5 6\r\n7 8\r\nID=s2\r\n"}}},
        {"Datum", false, {{"d.txt", "DATUM SECTION Alpha top 1 bottom 3 A1 1 2 B2 2 3"}}},
        {"RASC", false,
         {{"set.dat", "Well A\r\n   2  -1-999\r\nLAST\r\n"},
          {"set.dic", "First event\r\nSecond\r\nLAST\r\n"},
          {"set.dep", "DECIMAL DEPTH FILE\r\nWell A\r\nM000.000000.0\r\nAUTHOR none\r\n0012.50\r\nLAST\r\n"}}},
        {"FASTA", false, {{"a.fas", ">s1\r\nacg\r\nt-\r\n>s2\r\nNNAC\r\n"}}},
        {"Arlequin", false,
         {{"a.arp", "[Profile]\r\n  DataType=DNA\r\n[Data]\r\n[[Samples]]\r\n  SampleSize=1\r\n  SampleData={\r\n"
                    "id1 1 A C\r\n}\r\n"}}},
        {"TextImport", false, {{"t.txt", "Name\tX\nA\t1\n"}}},
    };
}

class OpenEditSave : public FileFixture, public ::testing::WithParamInterface<Tfilecase> {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        createstartupwindows();
    }
    void TearDown() override {
        deletewindows([](QWidget *w) { return qobject_cast<TimportfileForm *>(w) != nullptr; });
        destroystartupwindows();
        FileFixture::TearDown();
    }
};

void PrintTo(const Tfilecase &c, std::ostream *os) { *os << c.format; }

TEST_P(OpenEditSave, OnlyANativeFileIsSavedInPlace) {
    const Tfilecase &c = GetParam();
    std::vector<std::string> before;
    for (const auto &[name, bytes] : c.files) {
        writebytes(path(name), bytes);
        before.push_back(bytes);
    }
    const std::string opened = path(c.files[0].first);
    Tdialogrecorder rec;
    Tfiledialogrecorder files;

    // File > Open; the spreadsheet's settings and the text import are
    // answered as they come.
    marksaved(*form);
    files.queue(Tfilechoice{opened, 1});
    if (std::string(c.format) == "Excel")
        QTimer::singleShot(0, [] {
            auto *settings = qobject_cast<TimportsettingsForm *>(startupwindow(Tstartupwindow::importsettings));
            ASSERT_NE(settings, nullptr);
            ASSERT_EQ(QApplication::activeModalWidget(), settings);
            settings->okButton->click();
        });
    form->MenuOpenClick();
    if (auto *import = form->findChild<TimportfileForm *>())
        import->okButton->click();
    ASSERT_TRUE(rec.errors().empty()) << rec.lasttext();
    int maxrow = 0, maxcol = 0;
    form->boundgrid(maxrow, maxcol);
    ASSERT_GT(maxrow, 0) << "the file was read";

    type(4, 3, "edited");
    ASSERT_TRUE(form->dirty());
    files.queue(Tfilechoice{path("saved.dat"), 1});
    form->MenuSaveClick();
    EXPECT_TRUE(rec.errors().empty()) << rec.lasttext();
    EXPECT_FALSE(form->dirty());
    if (c.native) {
        EXPECT_EQ(files.asked().size(), 1u) << "Save asks nothing";
        EXPECT_NE(readbytes(opened).find("edited"), std::string::npos);
        EXPECT_EQ(form->pathname(), opened);
        return;
    }
    ASSERT_EQ(files.asked().size(), 2u) << "Save asks where to write";
    const Tfilerequest &asked = files.asked()[1].request;
    EXPECT_TRUE(files.asked()[1].save);
    EXPECT_EQ(asked.filters.at(static_cast<std::size_t>(asked.filterindex) - 1).description, "ZORV (*.dat)");
    for (std::size_t i = 0; i < c.files.size(); ++i)
        EXPECT_EQ(readbytes(path(c.files[i].first)), before[i]) << c.files[i].first << " keeps its bytes";
    const std::string saved = readbytes(path("saved.dat"));
    EXPECT_TRUE(saved.starts_with(":\t")) << saved.substr(0, 20);
    EXPECT_NE(saved.find("edited"), std::string::npos);
    EXPECT_EQ(form->windowTitle(), "saved.dat");
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenEditSave, ::testing::ValuesIn(filecases()),
                         [](const auto &info) { return std::string(info.param.format); });

} // namespace
