// What the observer's view draws of each view of the camera data, worked out once from the
// intrinsics and the pose in the data's coordinates: the frustum's corners, the mark on the
// image's top edge, the sparse points each view observes and how far their reprojections fall
// from the observations. No OpenGL here.
#pragma once

#include <cstddef>
#include <vector>

#include "camview/cameras/camera_data.h"
#include "camview/math/vector.h"

struct ViewGlyph {
    Vector3 centre;
    // The image's corners one unit of depth ahead of the centre, as offsets from it: top-left,
    // top-right, bottom-right, bottom-left as the photograph shows them. A principal point off
    // the image's centre makes the frustum asymmetric.
    Vector3 corners[4];
    // The tip of the small triangle on the top edge, as an offset like the corners'.
    Vector3 upMark;
    // The view's observed points: observedCount entries of ViewGlyphs::observed from here.
    std::size_t observedOffset = 0;
    std::size_t observedCount = 0;
    // Reprojection of the observed points through the lens model (the pinhole for the models
    // the library cannot project), in pixels; 0 without any.
    double meanError = 0;
    double largestError = 0;
};

struct ViewGlyphs {
    std::vector<ViewGlyph> views;
    // The views' indices in the order of their names, the order PageDown steps through.
    std::vector<std::size_t> nameOrder;
    // Indices into the data's points.
    std::vector<unsigned int> observed;
    // The frustums' depth at start-up: a fraction of the extent of the views and points.
    float frustumDepth = 1;
};

ViewGlyphs buildViewGlyphs(const camview::CameraData& data);

// Where the pinhole (the distortion left out) puts a world point of the data in the view's image,
// in pixels from the image's corner, y down; false for a point not in front of the camera.
bool projectToPixel(const camview::View& view, const camview::Intrinsics& camera,
                    const camview::Vec3& point, double& u, double& v);
// The same through the camera's distortion as well, where the library can project its model.
bool projectThroughLens(const camview::View& view, const camview::Intrinsics& camera,
                        const camview::Vec3& point, double& u, double& v);
