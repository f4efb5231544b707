// The key-help panel that "h" and F1 step through: the key table in light text on a dark
// backing, one page of it at a time where the window is too small for all of it.
#pragma once

#include "app/window_layout.h"

// Draws the page of the panel the layout gives, in its rectangle; returns with the OpenGL state
// as it was.
void drawHelpPanel(const HelpPanelLayout& help);
