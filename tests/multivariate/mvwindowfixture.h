// The fixture of the multivariate tests' windows (MANOVA, paired
// Hotelling, Box's M, multivariate normality): data and a group column in
// the sheet, the menu command, and the checks of Copy and Help.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/helpUnit.h"
#include "support/analysiswindowfixture.h"
#include "support/manualfolder.h"

using Rows = std::vector<std::vector<double>>;

template <class W> class MvWindowTest : public AnalysisWindowFixture<W> {
  protected:
    explicit MvWindowTest(const char *item) : AnalysisWindowFixture<W>(item) {}

    // Group column 4 ("Group", "?" for 0) unless groups is empty, rows
    // named r1.., data from column 5; everything selected.
    void filldata(const Rows &x, const std::vector<int> &groups) {
        Ttestdraft d(*this->form);
        Tsheet &s = *d;
        s.setrowcount(std::max(s.rowcount(), firstdatarow + 1 + static_cast<int>(x.size())));
        for (std::size_t i = 0; i < x.size(); ++i) {
            const int row = firstdatarow + static_cast<int>(i);
            s.setcell(namecol, row, "r" + std::to_string(i + 1));
            if (!groups.empty())
                s.setcell(4, row, groups[i] == 0 ? "?" : "g" + std::to_string(groups[i]));
            for (std::size_t j = 0; j < x[i].size(); ++j) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.17g", x[i][j]);
                s.setcell(5 + static_cast<int>(j), row, buf);
            }
        }
        if (!groups.empty()) {
            s.setcell(4, typerow, "Group");
            s.setcell(4, colnamerow, "Group");
        }
        d.commit();
        this->selectcells(groups.empty() ? 5 : 4, firstdatarow, 4 + static_cast<int>(x[0].size()),
                          firstdatarow + static_cast<int>(x.size()) - 1);
    }

    // Copy puts the shown report's plain text on the clipboard.
    void expectcopies(W &w, const std::string &want) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        ASSERT_NE(clipboard, nullptr);
        clipboard->clear();
        w.copyButton->click();
        EXPECT_EQ(clipboard->text().toStdString(), want);
    }

    // A window shown by a run without messages, with its caption.
    void expectshown(const W &w, const Trecordingdialogs &rec, const char *caption) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle().toStdString(), caption);
        EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    }

    void expecthelp(W &w, const char *page) {
        Tmanualfolder manual({page});
        w.helpButton->click();
        const auto helps = w.template findChildren<ThelpForm *>();
        ASSERT_EQ(helps.size(), 1);
        EXPECT_EQ(helps[0]->WebBrowser1->source().toLocalFile().toStdString(), ThelpForm::pagepath(page));
    }
};
