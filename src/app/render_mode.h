// The polygon rendering mode that "d" cycles (0 filled, 1 outlines, 2 points) and the OpenGL
// state that goes with it. This module is the only writer of renderMode; drawing code asks it
// to apply the mode's state.
#pragma once

extern int renderMode;

// The render mode that follows the given one: filled, outlines, points, filled again.
int nextRenderMode(int mode);
// Back to filled polygons, as at start-up; no OpenGL call (there may be no window yet).
void resetRenderMode();
// The next mode, without touching OpenGL.
void advanceRenderMode();

// These need a window's OpenGL context; only the program links them (render_mode_gl.cpp).
// The "d" key: the next mode, with its OpenGL state applied at once.
void cycleRenderMode();
// Polygon mode, depth test and face culling of the current mode.
void applyRenderMode();
// Polygon mode and depth test of the current mode; face culling stays as it is.
void applyRenderPolygonMode();
