// Helpers of the camera-data tests: the maupertuis model's path, comparisons of vectors and
// poses, and little-endian bytes for COLMAP binary fixtures written by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "camview/cameras/camera_data.h"

namespace camera_test {

inline const std::string MAUPERTUIS = CAMVIEW_MAUPERTUIS;

inline void expectNear(const camview::Vec3& actual, const camview::Vec3& expected, double tolerance,
                       const std::string& what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << what << " axis " << axis;
    }
}

// Relative closeness of two numbers, |a - b| <= tolerance·max(|a|, |b|, 1).
inline bool relativelyNear(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

// The same cameras (exactly) and the same poses within 1e-9 relative, view by view.
inline void expectSamePoses(const camview::CameraData& a, const camview::CameraData& b,
                            const std::string& what) {
    ASSERT_EQ(a.getCameras().size(), b.getCameras().size()) << what;
    for (std::size_t k = 0; k < a.getCameras().size(); ++k) {
        const camview::Intrinsics& x = a.getCameras()[k];
        const camview::Intrinsics& y = b.getCameras()[k];
        EXPECT_EQ(x.model, y.model) << what << " camera " << k;
        EXPECT_EQ(x.width, y.width) << what << " camera " << k;
        EXPECT_EQ(x.height, y.height) << what << " camera " << k;
        EXPECT_EQ(x.fx, y.fx) << what << " camera " << k;
        EXPECT_EQ(x.fy, y.fy) << what << " camera " << k;
        EXPECT_EQ(x.cornerCx(), y.cornerCx()) << what << " camera " << k;
        EXPECT_EQ(x.cornerCy(), y.cornerCy()) << what << " camera " << k;
        EXPECT_EQ(x.distortion, y.distortion) << what << " camera " << k;
    }
    ASSERT_EQ(a.getViews().size(), b.getViews().size()) << what;
    for (std::size_t k = 0; k < a.getViews().size(); ++k) {
        const camview::View& x = a.getViews()[k];
        const camview::View& y = b.getViews()[k];
        EXPECT_EQ(x.camera, y.camera) << what << " view " << k;
        for (int e = 0; e < 9; ++e) {
            EXPECT_TRUE(relativelyNear(x.rotation[e], y.rotation[e], 1e-9))
                << what << " view " << k << " rotation " << e << ": " << x.rotation[e] << " "
                << y.rotation[e];
        }
        for (int e = 0; e < 3; ++e) {
            EXPECT_TRUE(relativelyNear(x.translation[e], y.translation[e], 1e-9))
                << what << " view " << k << " translation " << e;
            EXPECT_TRUE(relativelyNear(x.centre()[e], y.centre()[e], 1e-9))
                << what << " view " << k << " centre " << e;
        }
    }
}

// Bytes of a little-endian binary file, assembled value by value (on a little-endian machine).
struct Bytes {
    std::string text;

    template <typename Value>
    Bytes& add(Value value) {
        unsigned char raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        text.append(reinterpret_cast<const char*>(raw), sizeof value);
        return *this;
    }
    Bytes& addName(const std::string& name) {
        text += name;
        text += '\0';
        return *this;
    }
};

}  // namespace camera_test
