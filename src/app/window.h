// The program's window: toolkit set-up with the callbacks, the OpenGL state every drawing routine
// assumes, the light, and the frame loop's timer and reshape callbacks.
#pragma once

int initWindow(int argc, char** argv);
void initRenderState();
void initLighting();
void onReshape(int width, int height);
void onTimer(int value);
