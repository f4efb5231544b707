// The key-help panel that "h" and F1 toggle: every row of the key table in light text on a dark
// backing, over the main view to the right of the overlay.
#pragma once

// Draws the panel over the window; returns with the OpenGL state as it was.
void drawHelpPanel();
