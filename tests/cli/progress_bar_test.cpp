// The progress bar's text for a few reports, and when it is drawn, erased or left out.
#include "cli/progress_bar.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

TEST(ProgressBar, FormatsStepBarPercentAmountAndTimeLeft) {
    struct Case {
        ObjProgress progress;
        double elapsedSeconds;
        const char* text;
    };
    const Case cases[] = {
        {{"reading", "bytes", 52'400'000, 209'600'000},
         1.0,
         "reading   [#####               ]  25%  52.4 / 209.6 MB, about 3 s left"},
        {{"reading", "bytes", 0, 209'600'000},
         0.5,
         "reading   [                    ]   0%  0.0 / 209.6 MB, estimating time left"},
        {{"reading", "bytes", 300, 900},
         2.0,
         "reading   [######              ]  33%  300 / 900 B, about 4 s left"},
        {{"reading", "bytes", 1'500, 2'000},
         3.0,
         "reading   [###############     ]  75%  1.5 / 2.0 kB, about 1 s left"},
        {{"reading", "bytes", 1'000'000'000, 3'000'000'000},
         61.0,
         "reading   [######              ]  33%  1.0 / 3.0 GB, about 2 min 2 s left"},
        {{"smoothing", "corners", 3'000'000, 6'000'000},
         4.0,
         "smoothing [##########          ]  50%  3000000 / 6000000 corners, about 4 s left"},
        {{"merging", "corners", 1, 1000},
         4.0,
         "merging   [                    ]   0%  1 / 1000 corners, estimating time left"},
        {{"saving", "corners", 999, 1000},
         9.99,
         "saving    [################### ]  99%  999 / 1000 corners, about 1 s left"},
        {{"saving", "corners", 1000, 1000},
         2.0,
         "saving    [####################] 100%  1000 / 1000 corners, about 0 s left"},
        {{"saving", "corners", 0, 0},
         1.0,
         "saving    [####################] 100%  0 / 0 corners, estimating time left"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(formatProgress(row.progress, row.elapsedSeconds), row.text)
            << row.progress.step << " " << row.progress.done << " of " << row.progress.total;
    }
}

// A report of `done` of 1000 corners of smoothing.
ObjProgress smoothing(std::uint64_t done) { return {"smoothing", "corners", done, 1000}; }

// The carriage return goes back to the line's start, and the closing escape clears whatever a
// longer earlier text left to the right.
std::string drawn(const ObjProgress& progress, double elapsedSeconds) {
    return "\r" + formatProgress(progress, elapsedSeconds) + "\x1b[K";
}

const std::string ERASED = "\r\x1b[K";

TEST(ProgressBar, AppearsAfterHalfASecondRedrawsAtMostTenTimesASecondAndIsErasedAtTheEnd) {
    std::ostringstream out;
    ProgressBar bar(out, true);
    bar.update(smoothing(0), 10.0);
    bar.update(smoothing(100), 10.3);
    EXPECT_EQ(out.str(), "") << "before half a second";
    // Exactly 0.5 s after the first report is enough to draw. The next report comes 0.05 s later
    // and is dropped, while 10.61 and 10.72 each follow the last drawing by 0.11 s.
    bar.update(smoothing(200), 10.5);
    bar.update(smoothing(210), 10.55);
    bar.update(smoothing(300), 10.61);
    bar.update(smoothing(999), 10.72);
    // The finishing report erases at once, although the last drawing is 0.01 s old.
    bar.update(smoothing(1000), 10.73);
    EXPECT_EQ(out.str(), drawn(smoothing(200), 0.5) + drawn(smoothing(300), 10.61 - 10.0) +
                             drawn(smoothing(999), 10.72 - 10.0) + ERASED);
}

TEST(ProgressBar, EachStepAndEachRunOfAStepWaitsItsOwnHalfSecond) {
    std::ostringstream out;
    ProgressBar bar(out, true);
    bar.update(smoothing(0), 0.0);
    bar.update(smoothing(600), 0.6);
    // Saving starts: the smoothing bar goes, and saving shows only after its own half second.
    const ObjProgress saving{"saving", "corners", 0, 1000};
    bar.update(saving, 0.7);
    // Saving began at 0.7, so this is 0.4 s into it and nothing shows. Its finish at 1.3 has no
    // bar to erase.
    bar.update({"saving", "corners", 500, 1000}, 1.1);
    EXPECT_EQ(out.str(), drawn(smoothing(600), 0.6) + ERASED);
    bar.update({"saving", "corners", 1000, 1000}, 1.3);
    // Another file smoothed: the same step again, after the first one ended.
    bar.update(smoothing(1000), 1.4);
    // The count falling back to 0 starts a new run at 1.5, which is why 2.0 is drawn with 0.5 s
    // elapsed.
    bar.update(smoothing(0), 1.5);
    bar.update(smoothing(10), 1.9);
    bar.update(smoothing(20), 2.0);
    EXPECT_EQ(out.str(), drawn(smoothing(600), 0.6) + ERASED + drawn(smoothing(20), 0.5));
    bar.erase();
    // With the bar already gone, a second erase adds no bytes.
    bar.erase();
    EXPECT_EQ(out.str(), drawn(smoothing(600), 0.6) + ERASED + drawn(smoothing(20), 0.5) + ERASED);
}

TEST(ProgressBar, DrawsNothingWhenNotOnATerminal) {
    std::ostringstream out;
    ProgressBar bar(out, false);
    for (int tenth = 0; tenth <= 100; ++tenth) {
        bar.update(smoothing(static_cast<std::uint64_t>(tenth) * 10), tenth / 10.0);
    }
    bar.erase();
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, OnlyATerminalCountsAsOne) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_FALSE(isTerminal(pipeEnds[0]));
    EXPECT_FALSE(isTerminal(pipeEnds[1]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    const int devNull = open("/dev/null", O_WRONLY);
    EXPECT_FALSE(isTerminal(devNull));
    close(devNull);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    EXPECT_TRUE(isTerminal(terminal));
    // A dumb terminal takes no escape codes.
    const char* term = std::getenv("TERM");
    const std::string savedTerm = term == nullptr ? "" : term;
    setenv("TERM", "dumb", 1);
    EXPECT_FALSE(isTerminal(terminal));
    if (term == nullptr) {
        unsetenv("TERM");
    } else {
        setenv("TERM", savedTerm.c_str(), 1);
    }
    close(terminal);
    close(master);
}

}  // namespace
