// The "p" key: the window's picture of the next finished frame saved as a PNG file in the
// working folder, with one line on standard output naming it, or one on standard error saying
// why it could not be written; the same words show for two seconds at the window's top right,
// or where the layout finds room clear of the panels.
#pragma once

void requestScreenshot();
// Called by the frame once both views and the overlay are drawn, before the buffers swap: saves
// the back buffer when a screenshot was asked for.
void saveRequestedScreenshot();
// Called after saveRequestedScreenshot, so that no saved picture holds it: the last save's
// notice while it lasts.
void drawScreenshotNotice();
