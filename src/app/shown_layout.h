// The layout of the frame on the screen: the frame sets it as it starts drawing, and the input
// reads it, so that a click or a key acts on the rectangles the user sees.
#pragma once

#include "app/window_layout.h"

// Before the first frame, the layout of the default window with no panel shown.
const WindowLayout& shownWindowLayout();
void setShownWindowLayout(const WindowLayout& layout);
// The observer's view in window pixels from the lower-left corner: the inset (or the right half
// side by side), or the first view while the views are swapped.
ScreenRect shownObserverView();
