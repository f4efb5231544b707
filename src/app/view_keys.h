// The camera data's keys: PageDown and PageUp look through the next and the previous view, Home
// returns to the free camera, "{" and "}" shrink and grow the frustums, "i" cycles the
// photograph's opacity; and the step out of a view that the pointer and the movement keys make.
#pragma once

// A special key of the toolkit; true when it was one of the data's (only with camera data).
bool applyViewSpecialKey(int key);
// A character key; true when it was one of the data's (only with camera data).
bool applyViewKey(unsigned char key);
// Before the pointer or a movement key moves the camera: leaves the selected view for the free
// camera at its pose, turning from the pointer's last position.
void leaveSelectedView();
