// Formats and draws camview-obj's progress bar.
#include "cli/progress_bar.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string_view>

namespace {

// Turns progress reports into one line of text and decides when that line is drawn, replaced or
// wiped. A report passes through update, which looks first for a new step, then for the end of the
// step, then at the delay and redraw limits, and is formatted only if it gets past them. Times
// come from the caller on one clock; nothing here reads the time itself.
constexpr double DELAY_SECONDS = 0.5;   // shorter steps show no bar
constexpr double REDRAW_SECONDS = 0.1;  // at most ten drawings a second
constexpr int BAR_CELLS = 20;
constexpr const char* CLEAR_TO_END = "\x1b[K";

double fractionDone(const ObjProgress& progress) {
    // A total of 0 counts as finished, which also keeps the division below from being 0 / 0.
    if (progress.total == 0 || progress.done >= progress.total) {
        return 1.0;
    }
    return static_cast<double>(progress.done) / static_cast<double>(progress.total);
}

// "52.4 / 209.7 MB" for bytes, in the unit that suits the total; "1200 / 6000 corners" otherwise.
std::string formatAmount(const ObjProgress& progress) {
    char text[96];
    if (std::strcmp(progress.unit, "bytes") != 0) {
        std::snprintf(text, sizeof text, "%llu / %llu %s",
                      static_cast<unsigned long long>(progress.done),
                      static_cast<unsigned long long>(progress.total), progress.unit);
        return text;
    }
    static constexpr const char* UNITS[] = {"B", "kB", "MB", "GB", "TB"};
    double scale = 1.0;
    int unit = 0;
    // The total alone picks the unit, so the unit stays put while done grows. A total of
    // 209,700,000 passes 1000 and 1,000,000 but not 1,000,000,000, which leaves scale at 1,000,000
    // and unit at 2, "MB". The bound of 4 is the last index of UNITS.
    while (unit < 4 && static_cast<double>(progress.total) >= scale * 1000.0) {
        scale *= 1000.0;
        ++unit;
    }
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%llu / %llu B",
                      static_cast<unsigned long long>(progress.done),
                      static_cast<unsigned long long>(progress.total));
    } else {
        std::snprintf(text, sizeof text, "%.1f / %.1f %s",
                      static_cast<double>(progress.done) / scale,
                      static_cast<double>(progress.total) / scale, UNITS[unit]);
    }
    return text;
}

// "about 3 s left", "about 2 min 5 s left", "about 1 h 20 min left"; rounded up to whole seconds.
// Before a step has done a fiftieth of its work, the start of it (opening the file, the first
// allocations) weighs too much in the rate for an estimate worth showing.
std::string formatTimeLeft(const ObjProgress& progress, double elapsedSeconds) {
    if (progress.done == 0 || elapsedSeconds <= 0.0) {
        return "estimating time left";
    }
    if (progress.done >= progress.total) {
        return "about 0 s left";
    }
    if (progress.done < progress.total / 50) {
        return "estimating time left";
    }
    const double left =
        std::ceil(elapsedSeconds * static_cast<double>(progress.total - progress.done) /
                  static_cast<double>(progress.done));
    const auto seconds = static_cast<unsigned long long>(left);
    char text[64];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "about %llu s left", seconds);
    } else if (seconds < 3600) {
        std::snprintf(text, sizeof text, "about %llu min %llu s left", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "about %llu h %llu min left", seconds / 3600,
                      seconds / 60 % 60);
    }
    return text;
}

}  // namespace

std::string formatProgress(const ObjProgress& progress, double elapsedSeconds) {
    const double fraction = fractionDone(progress);
    // The cast cuts off the fraction, so 0.99 fills 19 of the 20 cells and the bar looks full only
    // at 1.0.
    const int cells = static_cast<int>(fraction * BAR_CELLS);
    char head[64];
    std::snprintf(head, sizeof head, "%-9s [%s%s] %3d%%  ", progress.step,
                  std::string(static_cast<size_t>(cells), '#').c_str(),
                  std::string(static_cast<size_t>(BAR_CELLS - cells), ' ').c_str(),
                  static_cast<int>(fraction * 100.0));
    return head + formatAmount(progress) + ", " + formatTimeLeft(progress, elapsedSeconds);
}

ProgressBar::ProgressBar(std::ostream& stream, bool drawing) : out(stream), enabled(drawing) {}

bool ProgressBar::startsNewStep(const ObjProgress& progress) const {
    // The same step run again (the next file read) comes after the end of the last one, or
    // starts from fewer units done.
    return step != progress.step || stepEnded || progress.done < lastDone;
}

void ProgressBar::update(const ObjProgress& progress, double seconds) {
    if (!enabled) {
        return;
    }
    if (startsNewStep(progress)) {
        erase();
        step = progress.step;
        stepStart = seconds;
        stepEnded = false;
    }
    // Stored after startsNewStep has compared the previous value, and before the returns below so
    // that reports without a drawing count too.
    lastDone = progress.done;
    if (progress.done >= progress.total) {
        erase();
        stepEnded = true;
        return;
    }
    // The redraw limit applies only while a bar is shown; the first drawing of a step waits for
    // the delay alone.
    if (seconds - stepStart < DELAY_SECONDS || (shown && seconds - lastDrawn < REDRAW_SECONDS)) {
        return;
    }
    // Clearing to the end of the line removes the tail of a longer earlier text.
    out << '\r' << formatProgress(progress, seconds - stepStart) << CLEAR_TO_END << std::flush;
    lastDrawn = seconds;
    shown = true;
}

void ProgressBar::erase() {
    if (shown) {
        out << '\r' << CLEAR_TO_END << std::flush;
        shown = false;
    }
}

bool isTerminal(int fileDescriptor) {
    // A terminal that TERM calls dumb takes no escape codes, and so no bar.
    const char* terminal = std::getenv("TERM");
    return isatty(fileDescriptor) == 1 &&
           (terminal == nullptr || std::string_view(terminal) != "dumb");
}
