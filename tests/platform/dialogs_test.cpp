#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kind = Trecordingdialogs::Kind;

TEST(Recordingdialogs, AnswersQueuedConfirmationsInOrderThenCancels) {
    Tdialogrecorder rec;
    rec.queueconfirm(Tanswer::yes);
    rec.queueconfirm(Tanswer::no);
    rec.queueconfirm(Tanswer::yes);

    EXPECT_EQ(dialogs().confirm("first?"), Tanswer::yes);
    EXPECT_EQ(dialogs().confirm("second?", false), Tanswer::no);
    EXPECT_EQ(dialogs().confirm("third?"), Tanswer::yes);
    EXPECT_EQ(dialogs().confirm("fourth?"), Tanswer::cancel); // queue used up
    EXPECT_EQ(dialogs().confirm("fifth?"), Tanswer::cancel);

    const auto shown = rec.shown();
    // The two calls made after the queue ran out are logged as well, so five entries come from
    // three queued answers.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, "first?");
    EXPECT_EQ(shown[4].text, "fifth?");
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const auto &s) { return s.kind == Kind::confirm; }));
}

TEST(Recordingdialogs, InputQueueAnswersOrCancelsAndCancelKeepsValue) {
    Tdialogrecorder rec;
    rec.queueinput("7");
    rec.queueinput(std::nullopt); // the user pressed Cancel
    rec.queueinput("");           // the user cleared the field and pressed OK

    // The value goes in as the field's initial text and comes out changed when the input is
    // accepted.
    std::string value = "3";
    EXPECT_TRUE(dialogs().inputquery("Clusters", "Number of clusters", value));
    EXPECT_EQ(value, "7");

    value = "3";
    EXPECT_FALSE(dialogs().inputquery("Clusters", "Number of clusters", value));
    EXPECT_EQ(value, "3");

    EXPECT_TRUE(dialogs().inputquery("Fill", "Value", value));
    // An accepted empty text overwrites the value and returns true, unlike the queued nullopt,
    // which returns false and leaves it alone.
    EXPECT_EQ(value, "");

    value = "keep";
    EXPECT_FALSE(dialogs().inputquery("Fill", "Value", value)); // queue empty
    EXPECT_EQ(value, "keep");

    const auto shown = rec.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, Kind::input);
    EXPECT_EQ(shown[0].text, "Number of clusters"); // the prompt is recorded
}

TEST(Recordingdialogs, ErrorsListsOnlyErrorDialogsInOrder) {
    Tdialogrecorder rec;
    dialogs().message("Saved");
    dialogs().error("No data selected");
    rec.queueconfirm(Tanswer::yes);
    (void)dialogs().confirm("Really?");
    dialogs().error("At least 2 rows and 2 columns required");
    std::string v;
    (void)dialogs().inputquery("c", "p", v);

    EXPECT_EQ(rec.errors(), (std::vector<std::string>{"No data selected", "At least 2 rows and 2 columns required"}));
    // One message, two errors, one confirmation and one input; the input counts although nothing
    // was queued for it and it was cancelled.
    EXPECT_EQ(rec.shown().size(), 5u);
    EXPECT_EQ(rec.lasttext(), "p");

    rec.clear();
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(rec.lasttext(), "");
    // clear also drops answers still queued
    rec.queueconfirm(Tanswer::yes);
    rec.clear();
    EXPECT_EQ(dialogs().confirm("again?"), Tanswer::cancel);
}

TEST(Dialogrecorder, RestoresPreviousServiceWhenDestroyed) {
    // Services are compared by address, so the test needs to know nothing about which one was
    // installed before it.
    Tdialogs *const outermost = &dialogs();
    {
        Tdialogrecorder outer;
        EXPECT_EQ(&dialogs(), &outer);
        {
            // Recorders nest like a stack: the inner scope must end first, so that its destructor
            // hands the service back to the outer one.
            Tdialogrecorder inner;
            EXPECT_EQ(&dialogs(), &inner);
            dialogs().error("inner");
        }
        EXPECT_EQ(&dialogs(), &outer);
        dialogs().error("outer");
        EXPECT_EQ(outer.errors(), std::vector<std::string>{"outer"}); // "inner" went to inner only
    }
    EXPECT_EQ(&dialogs(), outermost);
}

TEST(Dialogrecorder, RecordsCallsFromManyThreads) {
    Tdialogrecorder rec;
    constexpr int nthreads = 8;
    constexpr int perthread = 500;
    // Queues 8 * 500 / 2 = 2000 answers before any thread starts, one for each odd i, so no
    // confirmation should find the queue empty.
    for (int i = 0; i < nthreads * perthread / 2; ++i)
        rec.queueconfirm(Tanswer::yes);

    std::vector<std::thread> threads;
    // Each thread increments its own element, so the counters need no lock.
    std::vector<int> yeses(nthreads, 0);
    for (int t = 0; t < nthreads; ++t)
        threads.emplace_back([t, &yeses] {
            for (int i = 0; i < perthread; ++i) {
                if (i % 2 == 0)
                    dialogs().error("e" + std::to_string(t) + "." + std::to_string(i));
                else if (dialogs().confirm("q") == Tanswer::yes)
                    ++yeses[t];
            }
        });
    // The log and the counters are read after every thread has been joined, when no more calls can
    // arrive.
    for (auto &th : threads)
        th.join();

    const auto errors = rec.errors();
    EXPECT_EQ(rec.shown().size(), static_cast<std::size_t>(nthreads * perthread));
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(nthreads * perthread / 2));
    // Every text arrived intact and exactly once.
    std::vector<std::string> sorted = errors;
    // Threads interleave in no fixed order; sorting brings duplicates next to each other for
    // adjacent_find and meets the precondition of binary_search.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // The last error of the last thread: t = 7, and 498 is the highest even i below 500.
    EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), "e7.498"));
    // Each queued answer was handed out exactly once.
    int total = 0;
    for (int y : yeses)
        total += y;
    EXPECT_EQ(total, nthreads * perthread / 2);
}

} // namespace
