// What the viewer draws of each view: the frustum's corners from the intrinsics (asymmetric for
// an off-centre principal point), the up mark, and the observed points with their reprojection,
// checked on a view worked out by hand and on the maupertuis reconstruction.
#include "app/view_glyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

// A 200 x 100 pinhole with f = 100 and its principal point at (50, 50), a quarter from the left.
camview::CameraData handMadeData(const camview::Mat3& rotation, const camview::Vec3& translation) {
    camview::CameraSet set;
    camview::Intrinsics camera;
    camera.model = camview::CameraModel::PINHOLE;
    camera.width = 200;
    camera.height = 100;
    camera.fx = camera.fy = 100;
    camera.cx = camera.cy = 50;
    set.cameras.push_back(camera);
    camview::View view;
    view.rotation = rotation;
    view.translation = translation;
    set.views.push_back(view);
    camview::CameraData data;
    data.assign(set);
    return data;
}

TEST(ViewGlyphsTest, CornersComeFromTheIntrinsicsAndThePose) {
    // At the origin, looking down +z with y down: pixel (u, v) is ((u - 50) / 100, (v - 50) / 100).
    const ViewGlyphs plain = buildViewGlyphs(handMadeData({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}));
    const ViewGlyph& glyph = plain.views.at(0);
    expectNear(glyph.centre, {0, 0, 0}, "centre");
    expectNear(glyph.corners[0], {-0.5f, -0.5f, 1}, "top-left");
    expectNear(glyph.corners[1], {1.5f, -0.5f, 1}, "top-right");
    expectNear(glyph.corners[2], {1.5f, 0.5f, 1}, "bottom-right");
    expectNear(glyph.corners[3], {-0.5f, 0.5f, 1}, "bottom-left");
    // Above the middle of the top edge, where the image's up (-y) points.
    expectNear(glyph.upMark, {0.5f, -0.65f, 1}, "up mark");

    // Turned a quarter about z (world x is the camera's y) and moved: the centre is -R^T t and
    // the corners turn with R^T.
    const ViewGlyphs turned =
        buildViewGlyphs(handMadeData({0, 1, 0, -1, 0, 0, 0, 0, 1}, {1, 2, 3}));
    expectNear(turned.views.at(0).centre, {2, -1, -3}, "turned centre");
    expectNear(turned.views.at(0).corners[1], {0.5f, 1.5f, 1}, "turned top-right");
}

#ifdef CAMVIEW_EXAMPLES_DATA
// Through the OpenGL matrices the main view draws with (the view's modelview and the intrinsics'
// projection), the pixel where a world point lands, from the image's top-left corner.
bool throughMatrices(const camview::View& view, const camview::Intrinsics& camera,
                     const camview::Vec3& point, double& u, double& v) {
    const Matrix4 projection = camera.projectionMatrix(0.01, 1000);
    const Matrix4 modelview = view.viewMatrix();
    const Vector3 p(static_cast<float>(point[0]), static_cast<float>(point[1]),
                    static_cast<float>(point[2]));
    const Vector3 eye = modelview * p;
    const auto row = [&](int r) {
        return projection[r] * eye.x + projection[4 + r] * eye.y + projection[8 + r] * eye.z +
               projection[12 + r];
    };
    const double w = row(3);
    if (w <= 0) {
        return false;
    }
    u = (row(0) / w + 1) / 2 * camera.width;
    v = (1 - row(1) / w) / 2 * camera.height;
    return true;
}

TEST(ViewGlyphsTest, MaupertuisPointsLandOnTheirObservations) {
    camview::CameraData data;
    ASSERT_TRUE(data.read(CAMVIEW_EXAMPLES_DATA "/maupertuis")) << data.getErrorMessage();
    const ViewGlyphs glyphs = buildViewGlyphs(data);
    ASSERT_EQ(glyphs.views.size(), 4u);
    for (std::size_t i = 0; i < glyphs.views.size(); ++i) {
        const camview::View& view = data.getViews()[i];
        const ViewGlyph& glyph = glyphs.views[i];
        ASSERT_GT(glyph.observedCount, 100u) << view.name;
        // COLMAP's own errors for this model are about a third of a pixel.
        EXPECT_LT(glyph.meanError, 1) << view.name;
        EXPECT_LT(glyph.largestError, 4) << view.name;
        EXPECT_GE(glyph.largestError, glyph.meanError) << view.name;
        // The matrices put every observed point where the pinhole does, well within a pixel.
        for (std::size_t k = 0; k < glyph.observedCount; ++k) {
            const camview::Vec3& point =
                data.getPoints()[glyphs.observed[glyph.observedOffset + k]].position;
            double u = 0, v = 0, gu = 0, gv = 0;
            ASSERT_TRUE(projectToPixel(view, data.cameraOf(view), point, u, v));
            ASSERT_TRUE(throughMatrices(view, data.cameraOf(view), point, gu, gv));
            EXPECT_NEAR(gu, u, 0.05) << view.name << " point " << k;
            EXPECT_NEAR(gv, v, 0.05) << view.name << " point " << k;
        }
    }
    // PageDown steps through the views in the order of their names: 00.jpg first, though the
    // file lists 03.jpg first.
    ASSERT_EQ(glyphs.nameOrder.size(), 4u);
    const char* const names[] = {"00.jpg", "01.jpg", "02.jpg", "03.jpg"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(data.getViews()[glyphs.nameOrder[i]].name, names[i]);
    }
}

// The barrel example made from maupertuis: through its lens its points land on its keypoints as
// the original's do on theirs (the lens magnifies by 1.09 at the centre, less towards the corners,
// so the mean stays within a fifth of the original's), while the pinhole alone misses them by
// pixels.
TEST(ViewGlyphsTest, TheBarrelExamplesPointsLandOnItsKeypointsThroughItsLens) {
    camview::CameraData original;
    camview::CameraData barrel;
    ASSERT_TRUE(original.read(CAMVIEW_EXAMPLES_DATA "/maupertuis")) << original.getErrorMessage();
    ASSERT_TRUE(barrel.read(CAMVIEW_EXAMPLES_DATA "/maupertuis-radial"))
        << barrel.getErrorMessage();
    const ViewGlyphs originalGlyphs = buildViewGlyphs(original);
    const ViewGlyphs barrelGlyphs = buildViewGlyphs(barrel);
    ASSERT_EQ(barrelGlyphs.views.size(), originalGlyphs.views.size());
    for (std::size_t i = 0; i < barrelGlyphs.views.size(); ++i) {
        const camview::View& view = barrel.getViews()[i];
        const ViewGlyph& glyph = barrelGlyphs.views[i];
        const ViewGlyph& originalGlyph = originalGlyphs.views[i];
        EXPECT_GE(glyph.observedCount + 28, originalGlyph.observedCount) << view.name;
        EXPECT_NEAR(glyph.meanError, originalGlyph.meanError, originalGlyph.meanError / 5)
            << view.name;
        double pinholeSum = 0;
        for (std::size_t k = 0; k < view.keypointCount; ++k) {
            const camview::Keypoint& keypoint = barrel.get().keypoints[view.keypointOffset + k];
            for (const camview::Point& point : barrel.getPoints()) {
                if (point.id == keypoint.point) {
                    double u = 0, v = 0;
                    ASSERT_TRUE(projectToPixel(view, barrel.cameraOf(view), point.position, u, v));
                    pinholeSum += std::hypot(u - keypoint.x, v - keypoint.y);
                }
            }
        }
        EXPECT_GT(pinholeSum / static_cast<double>(glyph.observedCount), 5 * glyph.meanError)
            << view.name;
    }
}
#endif

}  // namespace
