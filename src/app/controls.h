// The toolkit's input callbacks and the OpenGL state of the render modes that "d" cycles.
#pragma once

void onPassiveMotion(int x, int y);
void onSpecialKey(int key, int x, int y);
void onKeyboard(unsigned char key, int x, int y);

// Polygon mode, depth test and face culling of the current renderMode.
void applyRenderMode();
// Polygon mode and depth test of the current renderMode; face culling stays as it is.
void applyRenderPolygonMode();
