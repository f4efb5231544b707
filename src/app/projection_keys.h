// The keys of the projection's controls, as changes to the view settings: "o" switches between
// perspective and orthographic, "[" and "]" narrow and widen the field of view, "," and "." bring
// the near plane nearer and push it farther, "9" and "0" the far plane; "f", "n" and "m" show the
// frustum, clip space and the matrices panel, "a" the panel's calls and "t" follows a point
// through the spaces. No OpenGL here.
#pragma once

// Applies the key's change and returns true when it is one of these keys; other keys change
// nothing and return false.
bool applyProjectionKey(unsigned char key);
