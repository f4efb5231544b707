// Starts the world data's loading once the window and its OpenGL context exist.
#include "app/world_data_loading.h"

#include "app/scene_model_drawing.h"
#include "app/view_photos.h"
#include "app/world_data.h"

void startWorldDataLoading() {
    loadSceneTextures();
    if (hasCameraData()) {
        startLoadingPhotos();
    }
}
