// The window's layout for the frame being drawn: the layout function given the window's size and
// what the settings and the camera data show now. Drawing and input read the rectangles from here.
#pragma once

#include "app/window_layout.h"

WindowLayout currentWindowLayout();
