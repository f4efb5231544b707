// The perspective and orthographic projections: elements worked out by hand, the default
// perspectives of both views bit for bit, and the frustum's shape read back from either kind.
#include "camview/math/projection_matrices.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "geometry_test_support.h"

namespace {

TEST(PerspectiveMatrixTest, BothViews) {
    struct Row {
        const char* name;
        float fovY, aspect;
        float m0, m5;
    };
    const Row rows[] = {
        {"main view, 1200 by 800", 100, 1200.0f / 800.0f, 0.8390996f / 1.5f, 0.8390996f},
        {"inset view", 60, 1.6f, 1.0825318f, 1.7320508f},
    };
    for (const Row& row : rows) {
        const Matrix4 p = perspectiveMatrix(row.fovY, row.aspect, 1, 1000);
        EXPECT_NEAR(p[0], row.m0, 1e-6f) << row.name;
        EXPECT_NEAR(p[5], row.m5, 1e-6f) << row.name;
        EXPECT_NEAR(p[10], -1.002002f, 1e-6f) << row.name;
        EXPECT_EQ(p[11], -1) << row.name;
        EXPECT_NEAR(p[14], -2.002002f, 1e-6f) << row.name;
        for (const int zero : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) {
            EXPECT_EQ(p[zero], 0) << row.name << ", element " << zero;
        }
    }
}

// The main view's default perspective and the inset's, whose bits every frame's picture and the
// matrices panel's numbers depend on.
TEST(PerspectiveMatrixTest, DefaultPerspectivesBitForBit) {
    struct Row {
        const char* name;
        float fovY, aspect;
        std::uint32_t m0, m5;
    };
    const Row rows[] = {
        {"main view, 1200 by 800", 100, 1.5f, 0x3F0F34D2u, 0x3F56CF3Au},
        {"inset view", 60, 1.6f, 0x3F8A9065u, 0x3FDDB3D5u},
    };
    for (const Row& row : rows) {
        const Matrix4 p = perspectiveMatrix(row.fovY, row.aspect, 1, 1000);
        EXPECT_EQ(bitsOf(p[0]), row.m0) << row.name;
        EXPECT_EQ(bitsOf(p[5]), row.m5) << row.name;
        EXPECT_EQ(bitsOf(p[10]), 0xBF80419Au) << row.name;
        EXPECT_EQ(bitsOf(p[14]), 0xC00020CDu) << row.name;
    }
}

// glOrtho(-2, 2, -1, 1, 1, 11): 1 / 2, 1, -2 / 10 and -12 / 10 on the diagonal and in the
// translation, 1 in the corner.
TEST(OrthographicMatrixTest, IsGlOrthosMatrixOfTheSymmetricBox) {
    const Matrix4 p = orthographicMatrix(2, 1, 1, 11);
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2f, 0, 0, 0, -1.2f, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(p[i], expected[i]) << "element " << i;
    }
}

TEST(FrustumShapeTest, KindNearFarAndCrossSectionReadBack) {
    struct Row {
        const char* name;
        Matrix4 projection;
        bool perspective;
        float nearZ, farZ;
        float distance, halfWidth, halfHeight;
    };
    // A 90 degree perspective is as wide at distance d as d (times the aspect).
    const Row rows[] = {
        {"perspective 90, aspect 2", perspectiveMatrix(90, 2, 1, 100), true, 1, 100, 3, 6, 3},
        {"perspective 100, near 0.05", perspectiveMatrix(100, 1.5f, 0.05f, 1000), true, 0.05f, 1000,
         10, 17.876304f, 11.917536f},
        {"orthographic 4 by 2", orthographicMatrix(2, 1, 1, 11), false, 1, 11, 7, 2, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isPerspective(row.projection), row.perspective) << row.name;
        EXPECT_NEAR(nearDistance(row.projection), row.nearZ, 1e-5f * row.farZ) << row.name;
        EXPECT_NEAR(farDistance(row.projection), row.farZ, 1e-3f * row.farZ) << row.name;
        const Vector2 half = frustumHalfSize(row.projection, row.distance);
        EXPECT_NEAR(half.x, row.halfWidth, 1e-3f) << row.name;
        EXPECT_NEAR(half.y, row.halfHeight, 1e-3f) << row.name;
    }
}

}  // namespace
