// Multivariate > Clustering > "K-means" as the user reaches it: rows
// selected, the number of clusters typed, the cluster of every row in the
// grid; the answers that end the run; Copy and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "multivariate/kmeansUnit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/rtlrandom.h"
#include "platform/windowhelpers.h"
#include "support/analysiswindowfixture.h"

namespace {

class KmeansWindowTest : public AnalysisWindowFixture<TkmeansForm> {
  protected:
    KmeansWindowTest() : AnalysisWindowFixture("MenuItemKmeans") {}

    // Ten rows in three separated groups, one cell missing.
    void separated() {
        table({{"1", "1"}, {"1.5", "2"}, {"2", "1"}, {"10", "10"}, {"11", "10"}, {"10", "12"}, {"20", "1"},
               {"21", "2"}, {"20", "0"}, {"?", "1"}});
    }

    // The window the menu command would create, its starting rows fixed.
    TkmeansForm *prepared(std::vector<int> rows) {
        auto *w = openform<TkmeansForm>(form.get());
        auto queue = std::make_shared<std::deque<int>>(rows.begin(), rows.end());
        w->runhooks.randomindex = [queue](int32_t) {
            const int r = queue->empty() ? 1 : queue->front();
            if (!queue->empty())
                queue->pop_front();
            return r - 1;
        };
        return w;
    }

    // The separated rows in 3 clusters started at rows 5, 1 and 9.
    TkmeansForm *clustered(Tdialogrecorder &rec) {
        separated();
        prepared({5, 1, 9});
        rec.queueinput("3");
        return runidle();
    }

    static std::vector<std::string> clusters(const TkmeansForm &w) {
        std::vector<std::string> c;
        for (int i = 1; i < w.kmeansGrid->rowcount(); ++i)
            c.push_back(w.kmeansGrid->cells(1, i));
        return c;
    }
};

// Row 10 is (96.5/9, 1) after filling; R's kmeans(x, x[c(5, 1, 9), ],
// algorithm = "Lloyd", iter.max = 10000) gives 2 2 2 1 1 1 3 3 3 1
// (tests/multivariate/gen_kmeans_reference.R, its "window" fixture).
TEST_F(KmeansWindowTest, ListsTheClusterOfEveryRow) {
    Tdialogrecorder rec;
    TkmeansForm *w = clustered(rec);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "K-means clustering");
    EXPECT_EQ(w->nc, 3);
    Tresultgrid &g = *w->kmeansGrid;
    ASSERT_EQ(g.colcount(), 2);
    ASSERT_EQ(g.rowcount(), 11);
    EXPECT_EQ(g.cells(0, 0), "Item");
    EXPECT_EQ(g.cells(1, 0), "Cluster");
    EXPECT_EQ(g.cells(0, 1), "r1");
    EXPECT_EQ(g.cells(0, 10), "r10");
    EXPECT_EQ(clusters(*w), (std::vector<std::string>{"2", "2", "2", "1", "1", "1", "3", "3", "3", "1"}));
    ASSERT_EQ(rec.shown().size(), 1u); // the question only
    EXPECT_EQ(rec.shown()[0].kind, Trecordingdialogs::Kind::input);
    expectcopyandhelp(*w, g, "kmeans.html");
}

// Without fixed rows the starts come from the run-time generator: the same
// seed gives the same partition.
TEST_F(KmeansWindowTest, TheRunTimeGeneratorDrawsTheStarts) {
    Tdialogrecorder rec;
    separated();
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        setrandseed(12345);
        rec.queueinput("3");
        TkmeansForm *w = this->runidle();
        ASSERT_NE(w, nullptr);
        if (run == 0)
            first = clusters(*w);
        else
            EXPECT_EQ(clusters(*w), first);
    }
    EXPECT_EQ(first.size(), 10u);
}

struct Tanswercase {
    std::optional<std::string> answer; // nullopt: Cancel
    std::vector<std::string> errors;
};

// None of these opens the window or keeps the selection.
TEST_F(KmeansWindowTest, AnswersThatEndTheRun) {
    const Tanswercase cases[] = {
        {std::nullopt, {}},
        {"", {}},
        {"x", {"'x' is not a valid integer value"}},
        {"0", {"Number of clusters must be from 2 to 100"}},
        {"1", {"Number of clusters must be from 2 to 100"}},
        {"101", {"Number of clusters must be from 2 to 100"}},
        {"10", {"Need more items than clusters"}},
    };
    separated();
    for (const Tanswercase &c : cases) {
        Tdialogrecorder rec;
        rec.queueinput(c.answer);
        TkmeansForm *w = runidle();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible()) << c.answer.value_or("Cancel");
        EXPECT_FALSE(w->arr) << c.answer.value_or("Cancel");
        EXPECT_EQ(rec.errors(), c.errors) << c.answer.value_or("Cancel");
    }
}

// A refused new selection keeps the table on show and the selection kept.
TEST_F(KmeansWindowTest, TooFewDistinctRowsKeepTheEarlierResult) {
    Tdialogrecorder rec;
    TkmeansForm *w = clustered(rec);
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> before = clusters(*w);

    table({{"1", "2"}, {"0", "0"}, {"1", "2"}, {"0", "0"}, {"1", "2"}});
    rec.queueinput("3");
    EXPECT_EQ(runidle(), w);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Too few distinct rows for this number of clusters"});
    EXPECT_EQ(clusters(*w), before);
    ASSERT_TRUE(w->arr);
    EXPECT_EQ(w->arr->numrows, 10);
}

} // namespace
