// The data's world in a view: the view's matrix times the frame that places the data.
#include "app/world_drawing.h"

#include <GL/freeglut.h>

#include "app/camera_data_drawing.h"
#include "app/scene_model_drawing.h"
#include "app/view_selection.h"
#include "app/world_data.h"

void drawWorldData(const Matrix4& worldToEye, WorldView view) {
    if (!hasSceneModel() && !hasCameraData() && pointCloudPositions().empty()) {
        return;
    }
    const Matrix4 dataToEye = worldToEye * worldFromDataMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(dataToEye.get());
    drawSceneModel();
    drawPointCloud();
    drawCameraData(view == WorldView::MAIN && isViewSelected());
    glPopMatrix();
}
