// The toolkit's codes of the special keys the viewer reacts to, as freeglut numbers them, so that
// window-free code needs no toolkit header (controls.cpp checks them against freeglut's).
#pragma once

constexpr int SPECIAL_KEY_LEFT = 100;
constexpr int SPECIAL_KEY_UP = 101;
constexpr int SPECIAL_KEY_RIGHT = 102;
constexpr int SPECIAL_KEY_DOWN = 103;
