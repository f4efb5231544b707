// The progress bar that camview-obj draws on standard error while the model reads, smooths,
// merges or saves a large file: one line redrawn in place, only on a terminal.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "camview/model/obj_model.h"

// One line of the bar, without the carriage return that puts it in place, for example
// "reading   [#####               ]  25%  52.4 / 209.7 MB, about 3 s left". elapsedSeconds is
// the time since the step began; the time left is extrapolated from it.
std::string formatProgress(const ObjProgress& progress, double elapsedSeconds);

// Draws the model's progress reports on a stream. A step's bar appears once the step has run
// for half a second, is redrawn at most ten times a second and is erased when the step ends.
class ProgressBar {
  public:
    // Draws on stream, and nothing at all unless drawing (standard error is a terminal).
    ProgressBar(std::ostream& stream, bool drawing);

    // Takes a report made `seconds` after a fixed moment (any monotonic clock).
    void update(const ObjProgress& progress, double seconds);
    // Erases the bar if one is shown, so that a message can follow on a clean line.
    void erase();

  private:
    bool startsNewStep(const ObjProgress& progress) const;

    std::ostream& out;
    bool enabled;
    std::string step;  // the step being reported; empty before the first report
    std::uint64_t lastDone = 0;
    bool stepEnded = false;  // its last report had everything done
    double stepStart = 0.0;  // seconds at the step's first report
    double lastDrawn = 0.0;  // seconds at the last drawing
    bool shown = false;      // a bar is on the line now
};

// Whether progress should be drawn on this file descriptor: only on a terminal, and not on one
// that TERM calls dumb.
bool isTerminal(int fileDescriptor);
