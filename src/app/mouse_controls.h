// The toolkit's mouse callbacks: the left button drags the observer around the point it looks
// at, the right button and the wheel move it nearer and farther, the middle button (or shift and
// the left) pans it.
#pragma once

void onMouseButton(int button, int state, int x, int y);
// Pointer motion while a button is held; motion without one turns the camera (controls.h).
void onDrag(int x, int y);
