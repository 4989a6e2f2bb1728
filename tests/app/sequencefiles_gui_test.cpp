// File > Open of the Nexus, FASTA, PHYLIP and Arlequin formats and Save as
// Nexus and FASTA, on the main window with the file dialogs answered from a
// queue and files in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "app/importfileUnit.h"
#include "app/mainUnit.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "support/filefixture.h"

namespace {

class SequenceFilesTest : public FileFixture {
  protected:
    // Opens the file through File > Open (the sheet's changes given up).
    void open(const std::string &p) {
        marksaved(*form);
        Tfiledialogrecorder files;
        files.queue(Tfilechoice{p, 1});
        form->MenuOpenClick();
    }

    // The Save as filter index of a file type, as the dialog offers it.
    int savetype(const std::string &description) {
        Tfiledialogrecorder files;
        files.queue(std::nullopt);
        form->MenuSaveAsClick();
        const auto &filters = files.asked().at(0).request.filters;
        for (std::size_t i = 0; i < filters.size(); ++i)
            if (filters[i].description == description)
                return static_cast<int>(i) + 1;
        ADD_FAILURE() << description << " is not offered";
        return 0;
    }

};

TEST_F(SequenceFilesTest, OpenReadsEachFormatIntoTheSheet) {
    struct Tcase {
        const char *name;
        std::string content;
        const char *name3, *cell43, *cell53; // Name column of row 3, cells (4,3) and (5,3)
    };
    const Tcase cases[] = {
        {"a.nex", "#NEXUS\r\nbegin data; dimensions ntax=2 nchar=3; matrix\r\nx ACG\r\ny TT-\r\n;\r\nend;\r\n", "x",
         "A", "C"},
        {"a.fas", ">s1\r\nacg\r\nt-\r\n>s2\r\nNNAC\r\n", "s1", "A", "C"},
        {"a.phy", "2 5\r\nAlpha     ACGTA\r\nBeta      AC-TA\r\n", "Alpha", "A", "C"},
        {"a.arp",
         "[Profile]\r\n  DataType=DNA\r\n[Data]\r\n[[Samples]]\r\n  SampleSize=1\r\n  SampleData={\r\nid1 1 A C\r\n}\r\n",
         "id1", "0", "A"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        type(4, 3, "old");
        writebytes(path(c.name), c.content);
        Tdialogrecorder rec;
        open(path(c.name));
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
        EXPECT_EQ(form->sheet.cell(namecol, 3), c.name3);
        EXPECT_EQ(form->sheet.cell(4, 3), c.cell43);
        EXPECT_EQ(form->sheet.cell(5, 3), c.cell53);
        EXPECT_EQ(form->pathname(), "Untitled") << "only a native file is the sheet's file";
        EXPECT_EQ(form->windowTitle().toStdString(), "Untitled");
        EXPECT_EQ(form->opendir, dir.path().toStdString());
        EXPECT_FALSE(form->dirty());
    }
}

TEST_F(SequenceFilesTest, AMatrixWithStateGroupsOpensAndSaysSo) {
    writebytes(path("g.nex"), "#NEXUS\r\nbegin data; dimensions ntax=1 nchar=2; matrix\r\nx (01)1\r\n;\r\nend;\r\n");
    Tdialogrecorder rec;
    open(path("g.nex"));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Polymorphisms not supported"});
    EXPECT_EQ(form->sheet.cell(4, 3), "(01)");
    EXPECT_EQ(form->windowTitle(), "Untitled");
}

// A file its reader refuses keeps the sheet and goes to the text import,
// after the reader's message saying why.
TEST_F(SequenceFilesTest, ARefusedFileKeepsTheSheetAndGoesToTheTextImport) {
    struct Tcase {
        const char *name;
        std::string content;
        const char *message;
    };
    const Tcase cases[] = {
        {"bad.nex", "#NEXUS\r\nbegin data; dimensions ntax=x nchar=4; matrix\r\nx ACGT\r\n;\r\nend;\r\n",
         "Invalid dimensions in Nexus file"},
        {"zero.nex", "#NEXUS\r\nbegin data; dimensions ntax=0 nchar=4; format interleave; matrix\r\nx ACGT\r\n;\r\n",
         "Invalid dimensions in Nexus file"},
        {"short.phy", "2 5\r\nAlpha     ACGTA\r\nBeta      AC\r\n",
         "PHYLIP taxon line 2 is shorter than its 10-character name and 5 characters"},
        {"missing.phy", "2 5\r\nAlpha     ACGTA\r\n", "The PHYLIP file announces 2 taxa but ends after 1 of them"},
        {"huge.phy", "1000000000 1000000000\r\n", "The PHYLIP file announces 1000000000 taxa but ends after 0 of them"},
        {"columns.phy", "0 22424401\n", "The PHYLIP file announces 22424401 characters but no taxa"},
        {"size.arp", "[Profile]\r\n[Data]\r\n[[Samples]]\r\n  SampleSize=x\r\n", "Invalid SampleSize in Arlequin file"},
        {"nodata.arp", "[Profile]\r\n  DataType=DNA\r\n", "No [Data] section in Arlequin file"},
    };
    type(4, 3, "keep");
    const std::string title = form->windowTitle().toStdString();
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.name);
        writebytes(path(c.name), c.content);
        Tdialogrecorder rec;
        EXPECT_FALSE(form->openfile(path(c.name)));
        EXPECT_EQ(rec.lasttext(), c.message);
        EXPECT_EQ(form->sheet.cell(4, 3), "keep");
        EXPECT_EQ(form->sheet.rowcount(), 102);
        EXPECT_EQ(form->windowTitle().toStdString(), title);
        EXPECT_TRUE(form->dirty());
        auto *import = form->findChild<TimportfileForm *>();
        ASSERT_NE(import, nullptr);
        EXPECT_TRUE(import->isVisible());
        EXPECT_EQ(import->filename, path(c.name));
        import->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Nexus and FASTA hold the names and states only, so the sheet still counts
// as unsaved afterwards; the file opens again to the same matrix.
TEST_F(SequenceFilesTest, SaveAsNexusAndFastaWriteTheMatrixAndLeaveChangesUnsaved) {
    struct Tcase {
        const char *description, *typed, *written, *expected;
    };
    const Tcase cases[] = {
        {"Nexus (*.nex)", "m.txt", "m.nex",
         "#NEXUS\r\nbegin data;\r\n  dimensions ntax=2 nchar=2;\r\n  format missing=?;\r\n  matrix\r\n"
         "'Homo sapiens'\tAC \r\nb\t?G \r\n;\r\nend;\r\n"},
        {"FASTA (*.fas)", "m", "m.fas", ">Homo sapiens\r\nAC\r\n>b\r\n?G\r\n"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.description);
        marksaved(*form);
        form->MenuNewClick();
        type(namecol, 3, "Homo sapiens");
        type(4, 3, "A");
        type(5, 3, "C");
        type(namecol, 4, "b");
        type(5, 4, "G");
        const int index = savetype(c.description);
        Tfiledialogrecorder files;
        Tdialogrecorder rec;
        files.queue(Tfilechoice{path(c.typed), index});
        form->MenuSaveAsClick();
        EXPECT_EQ(readbytes(path(c.written)), c.expected);
        EXPECT_EQ(form->windowTitle(), "Untitled") << "an export is not the sheet's file";
        EXPECT_TRUE(form->dirty());

        open(path(c.written));
        EXPECT_EQ(form->sheet.cell(namecol, 3), "Homo sapiens");
        EXPECT_EQ(form->sheet.cell(4, 3), "A");
        EXPECT_EQ(form->sheet.cell(5, 4), "G");
        EXPECT_EQ(form->sheet.cell(4, 4), "?");
    }
}

// A cell of two characters would be read back as two sites, moving every
// later state and losing the last: Save as refuses before it touches the
// disk, naming the cell, so an earlier file of that name keeps its bytes and
// a new name gets no file. A polymorphism Nexus can write is exported and
// opens again as it was.
TEST_F(SequenceFilesTest, SaveAsNexusAndFastaRefuseACellOfSeveralCharactersAndKeepTheOldFile) {
    struct Tcase {
        const char *description, *file, *state, *message;
    };
    const Tcase cases[] = {
        {"Nexus (*.nex)", "old.nex", "10",
         "Row a, column B holds \"10\", which is not one Nexus state (one character or a polymorphism such as "
         "(01)); nothing was written"},
        {"FASTA (*.fas)", "old.fas", "1.5",
         "Row a, column B holds \"1.5\", which is not one FASTA state (one character); nothing was written"},
        {"FASTA (*.fas)", "old2.fas", "(01)",
         "Row a, column B holds \"(01)\", which is not one FASTA state (one character); nothing was written"},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.file);
        marksaved(*form);
        form->MenuNewClick();
        type(namecol, 3, "a");
        type(4, 3, "A");
        type(5, 3, c.state);
        type(6, 3, "C");
        const int index = savetype(c.description);
        writebytes(path(c.file), "earlier file");
        for (const std::string &name : {std::string(c.file), std::string("new_") + c.file}) {
            Tfiledialogrecorder files;
            Tdialogrecorder rec;
            files.queue(Tfilechoice{path(name.c_str()), index});
            form->MenuSaveAsClick();
            EXPECT_EQ(rec.lasttext(), c.message);
        }
        EXPECT_EQ(readbytes(path(c.file)), "earlier file");
        EXPECT_EQ(readbytes(path((std::string("new_") + c.file).c_str())), "<missing>");
    }

    marksaved(*form);
    form->MenuNewClick();
    type(namecol, 3, "a");
    type(4, 3, "A");
    type(5, 3, "(01)");
    type(6, 3, "{AG}");
    const int index = savetype("Nexus (*.nex)");
    Tfiledialogrecorder files;
    Tdialogrecorder rec;
    files.queue(Tfilechoice{path("groups.nex"), index});
    form->MenuSaveAsClick();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    open(path("groups.nex"));
    EXPECT_EQ(form->sheet.cell(4, 3), "A");
    EXPECT_EQ(form->sheet.cell(5, 3), "(01)");
    EXPECT_EQ(form->sheet.cell(6, 3), "{AG}");
    EXPECT_EQ(form->sheet.cell(7, 3), "");
}

} // namespace
