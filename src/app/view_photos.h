// The views' photographs as textures: decoded into thumbnails on worker threads once the window
// is open, uploaded on the window's thread as each one arrives.
#pragma once

#include "camview/math/vector.h"

// Starts decoding the photographs of the views the observer's view draws.
void startLoadingPhotos();

// Uploads the thumbnails decoded since the last frame; allocates nothing once all are in.
void uploadDecodedPhotos();

// The photograph's texture and the part of it the picture fills (s, t); 0 while it has none.
unsigned int photoTexture(int view, float& s, float& t);

// How many photographs are decoded or failed, of how many; equal once loading is done.
int photosFinished();
int photosTotal();
