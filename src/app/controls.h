// The toolkit's input callbacks: each changes the state of the module it concerns.
#pragma once

void onPassiveMotion(int x, int y);
void onSpecialKey(int key, int x, int y);
void onKeyboard(unsigned char key, int x, int y);
