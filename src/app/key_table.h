// Every key and pointer action of the program with what it does, in the order the key-help panel
// and the README's controls table list them (a test holds the two to the same rows).
#pragma once

#include <cstddef>

struct KeyHelp {
    const char* input;   // as the user names it: "arrow keys", "+ / -", "left drag"
    const char* effect;  // what it does, in a few words
};

inline constexpr KeyHelp KEY_TABLE[] = {
    {"pointer (no button)", "turn the camera: 0.1 degree per pixel away from the centre"},
    {"space", "hold or let go the pointer's steering, to reach a panel or a drag"},
    {"arrow keys", "slide the camera left, right, up, down by 0.1"},
    {"+ / -", "move forward / back by 0.1"},
    {"x / z", "roll by -1 / +1 degree"},
    {"r", "back to the start-up pose and projection"},
    {"d", "cycle the camera model's drawing: filled, outlines, points"},
    {"o", "switch the main view between perspective and orthographic"},
    {"[ / ]", "narrow / widen the field of view by 5 degrees"},
    {", / . and 9 / 0", "bring the near / the far plane nearer, or push it farther"},
    {"f", "show the main view's frustum and its picture in the inset"},
    {"s", "show or hide the demo scene: boxes on a floor at different depths"},
    {"n", "switch the inset between the observer and normalised device coordinates"},
    {"m", "show or hide the matrices panel"},
    {"a / t", "add glFrustum, gluLookAt to the panel / follow the target through the spaces"},
    {"left / middle drag", "orbit / pan the inset's observer (shift + left drag pans too)"},
    {"wheel / right drag", "move the observer nearer or farther"},
    {"c / e", "put the observer back where it started / let it follow the camera"},
    {"v", "swap the views: the observer's fills the window"},
    {"b", "switch between the inset and two equal views side by side"},
    {"PageDown / PageUp", "look through the camera data's next / previous view"},
    {"left click",
     "look through the view clicked in the observer's view; follow a point in the main one"},
    {"Home", "back to the free camera where it was"},
    {"{ / }", "shrink / grow the camera data's frustums"},
    {"i", "cycle the photograph under the view: half, whole, off"},
    {"l", "cycle the main view's lens: none, barrel, pincushion, fisheye, the view's own"},
    {"j / k, ; / '", "lens k1 (j / k) or k2 (; / ') down / up by 0.05, within -1 to 1"},
    {"g / u", "show the pinhole grid lines through the lens / undistort the view's photograph"},
    {"h / F1", "show the list of keys, turn to its next page, or hide it"},
    {"p", "save a screenshot: camview-0001.png, camview-0002.png, ..."},
    {"Escape", "quit"},
};

inline constexpr std::size_t KEY_TABLE_SIZE = sizeof KEY_TABLE / sizeof KEY_TABLE[0];
