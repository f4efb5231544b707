// Starts the world data's loading once the window and its OpenGL context exist.
#include "app/world_data_loading.h"

#include "app/scene_model_drawing.h"

void startWorldDataLoading() { loadSceneTextures(); }
