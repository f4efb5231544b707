// The world data's work that needs the window: the scene's textures and the photographs'
// thumbnails, started once the window is open.
#pragma once

void startWorldDataLoading();
