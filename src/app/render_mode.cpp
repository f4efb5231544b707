// The render mode's value and its cycling. Its OpenGL state is in render_mode_gl.cpp, which only
// the program links, so that tests reach the mode without a window.
#include "app/render_mode.h"

int renderMode = 0;

int nextRenderMode(int mode) { return (mode + 1) % 3; }

void resetRenderMode() { renderMode = 0; }

void advanceRenderMode() { renderMode = nextRenderMode(renderMode); }
