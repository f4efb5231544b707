// The display toggles and view settings that keys change while the program runs. This module is
// their only writer: the drawing and input code reads them through viewSettings() and changes
// them through the functions below. At start-up every toggle is off, so that the program shows
// its plain two views until a key asks for more.
#pragma once

#include "app/projection.h"

struct ViewSettings {
    bool helpShown = false;       // the key-help panel over the main view
    int helpPage = 0;             // its page shown, where the window is too small for one
    bool sideBySide = false;      // two equal views side by side instead of the inset
    bool viewsSwapped = false;    // the observer's view fills the window, the camera's the inset
    bool frustumShown = false;    // the main view's frustum in the observer's view
    bool clipSpaceShown = false;  // the inset shows clip space instead of the observer's view
    bool matricesShown = false;   // the matrices panel over the main view
    bool callsShown = false;      // the panel adds the glFrustum and gluLookAt calls
    bool pointFollowed = false;   // a point marked in the views and followed in the panel
    bool steeringHeld = false;    // the pointer moves without turning the camera
    // The main view's projection; "r" restores it along with the camera.
    ProjectionSettings projection;
};

const ViewSettings& viewSettings();

// Flips one toggle, for example toggleSetting(&ViewSettings::helpShown).
void toggleSetting(bool ViewSettings::*toggle);

// "h" and F1: shows the key help at its first page, then turns to its next page, and hides it
// after the last of pageCount pages.
void stepHelpPanel(int pageCount);

// Replaces the main view's projection settings, for example by a step of projection.h.
void setProjectionSettings(const ProjectionSettings& projection);
// The main view's projection back to its start-up values; the toggles stay as they are.
void restoreProjectionSettings();

// Every setting back to its start-up value.
void resetViewSettings();
