// Matrix4 beyond the viewer's subset: transposition, determinant, the five inversions, scaling,
// axis-angle rotation, look-at, angle recovery, the rotation block and the point transform.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camview/math/matrix4.h"

namespace {

// Checks the 4x4 matrix operations against hand-made matrices, each chosen for the structure an
// operation relies on: rigid, affine, projective or without any pattern. Elements are stored by
// columns, so 12 to 14 hold the translation and 3, 7, 11 and 15 form the bottom row. Operations
// change the matrix in place and return it, which the tests confirm by address. This matrix has no
// zeros or repeated magnitudes, so a mixed-up index shows in the result.
const Matrix4 GENERAL(2, -3, 5, 0.5f, 7, 11, -13, 0.25f, 17, -19, 23, 2, -29, 31, 37, 1.5f);

// The offsets come last in the list because the fourth column is stored last.
Matrix4 translation(float x, float y, float z) {
    return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix4 diagonal(float a, float b, float c, float d) {
    return Matrix4(a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d);
}

// Rotation then translation: a rigid transform.
Matrix4 rigid() {
    // Each call multiplies from the left, so the translation acts after the rotations and (3, -4,
    // 5) stands unchanged in elements 12 to 14.
    Matrix4 matrix;
    matrix.rotateZ(25).rotateY(-40).rotateX(70).translate(3, -4, 5);
    return matrix;
}

// Rotation, non-uniform scale and shear, then translation.
Matrix4 affine() { return Matrix4(2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0.5f, 0, 0.5f, 0, 7, -8, 9, 1); }

// The permutation that swaps the first two coordinates with the last two: its upper-left 2x2
// block is zero although the matrix is its own inverse.
const Matrix4 BLOCK_SWAP(0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0);

void expectMatrix(const Matrix4& got, const Matrix4& want, float tolerance,
                  const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison treats 0 and -0 as equal, which matters for inverses whose zero terms
        // were negated.
        if (tolerance == 0) {
            EXPECT_EQ(got[i], want[i]) << what << ", element " << i;
        } else {
            EXPECT_NEAR(got[i], want[i], tolerance) << what << ", element " << i;
        }
    }
}

void expectVector(const Vector3& got, const Vector3& want, float tolerance,
                  const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ": x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ": y";
    EXPECT_NEAR(got.z, want.z, tolerance) << what << ": z";
}

// Pairs an inversion with a name for failure messages, so one table can run several methods over
// the same matrix. The function passes on the reference the method returns, which lets a test
// check that it is the matrix itself.
struct Inversion {
    const char* name;
    std::function<Matrix4&(Matrix4&)> apply;
};

// The return type is spelled out because a lambda would otherwise return a copy, and the reference
// handed on by std::function would then refer to a temporary.
const Inversion INVERT{"invert", [](Matrix4& m) -> Matrix4& { return m.invert(); }};
const Inversion GENERAL_INVERSION{"invertGeneral",
                                  [](Matrix4& m) -> Matrix4& { return m.invertGeneral(); }};
const Inversion PARTITIONED{"invertPartitioned",
                            [](Matrix4& m) -> Matrix4& { return m.invertPartitioned(); }};
const Inversion AFFINE{"invertAffine", [](Matrix4& m) -> Matrix4& { return m.invertAffine(); }};
const Inversion RIGID{"invertRigid", [](Matrix4& m) -> Matrix4& { return m.invertRigid(); }};

}  // namespace

TEST(Matrix4, TransposeSwapsRowsAndColumns) {
    Matrix4 matrix = GENERAL;
    EXPECT_EQ(&matrix.transpose(), &matrix);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Element 4 * c + r is row r of column c, so reading with r and c exchanged gives the
            // transposed entry.
            EXPECT_EQ(matrix[4 * c + r], GENERAL[4 * r + c]) << "row " << r << ", column " << c;
        }
    }
    matrix.transpose();
    expectMatrix(matrix, GENERAL, 0, "transposed twice");
}

TEST(Matrix4, Determinant) {
    struct Case {
        const char* name;
        Matrix4 matrix;
        float determinant;
        float tolerance;
    };
    // The block swap exchanges two pairs of axes, so its signs cancel to 1, while a single row
    // swap gives -1. The coupled corner has entries outside the diagonal in the first and last
    // rows: 3 * 4 * (2 * 1 - 1 * 1) = 12. The affine value is that of its 3x3 block, 3 + 0.25 +
    // 0.0625 = 3.3125.
    const Case cases[] = {
        {"identity", Matrix4(), 1, 0},
        {"diagonal", diagonal(2, 3, 4, 5), 120, 0},
        {"translation", translation(4, 5, 6), 1, 0},
        {"rigid", rigid(), 1, 1e-5f},
        {"block swap", BLOCK_SWAP, 1, 0},
        {"row swap", Matrix4(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1, 0},
        {"coupled corner", Matrix4(2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 1), 12, 0},
        {"equal columns", Matrix4(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3), 0, 0},
        {"affine", affine(), 3.3125f, 1e-5f},
    };
    for (const Case& row : cases) {
        EXPECT_NEAR(row.matrix.determinant(), row.determinant, row.tolerance) << row.name;
    }
    // The nine values form a 3x3 matrix; listing them by rows or by columns gives the same
    // determinant.
    EXPECT_EQ(Matrix4::minorDeterminant(1, 0, 5, 2, 1, 6, 3, 4, 0), 1.0f);
    EXPECT_EQ(Matrix4::minorDeterminant(2, 0, 0, 0, 3, 0, 0, 0, 4), 24.0f);
}

TEST(Matrix4, InversionsUndoTheMatrix) {
    struct Case {
        const char* name;
        Matrix4 matrix;
        std::vector<Inversion> inversions;
    };
    // A matrix is paired with just those inversions whose assumptions it meets. The affine method
    // needs a bottom row of 0, 0, 0, 1, which the projective matrix lacks with its 0, 0, -1, 0.
    // The rigid method also needs a pure rotation, so the affine matrix with its scale and shear
    // is left out.
    const Case cases[] = {
        {"rigid", rigid(), {INVERT, GENERAL_INVERSION, PARTITIONED, AFFINE, RIGID}},
        {"affine", affine(), {INVERT, GENERAL_INVERSION, PARTITIONED, AFFINE}},
        {"projective",
         Matrix4(1.5f, 0, 0, 0, 0, 2, 0, 0, 0.5f, 0, -1.002f, -1, 0, 0, -2.002f, 0),
         {INVERT, GENERAL_INVERSION, PARTITIONED}},
        {"general", GENERAL, {INVERT, GENERAL_INVERSION, PARTITIONED}},
        {"singular upper-left block", BLOCK_SWAP, {INVERT, GENERAL_INVERSION, PARTITIONED}},
    };
    for (const Case& row : cases) {
        for (const Inversion& inversion : row.inversions) {
            Matrix4 inverse = row.matrix;
            const std::string what = std::string(row.name) + ", " + inversion.name;
            EXPECT_EQ(&inversion.apply(inverse), &inverse) << what;
            // Both products are checked because rounding errors affect them differently, even
            // though one implies the other in exact arithmetic.
            expectMatrix(inverse * row.matrix, Matrix4(), 1e-4f, what + ", inverse * M");
            expectMatrix(row.matrix * inverse, Matrix4(), 1e-4f, what + ", M * inverse");
        }
    }
    Matrix4 swapped = BLOCK_SWAP;
    // The partitioned method must cope with a corner block that has no inverse of its own. The
    // entries are all 0 or 1, so the result can be exact.
    expectMatrix(swapped.invertPartitioned(), BLOCK_SWAP, 0, "block swap is its own inverse");
}

TEST(Matrix4, SingularMatricesBecomeTheIdentity) {
    const float justAbove = std::nextafter(EPSILON, 1.0f);
    struct Case {
        const char* name;
        Matrix4 matrix;
        Inversion inversion;
        Matrix4 result;
    };
    // Results at the limit are the identity, and just above it a true inverse. In the Schur
    // complement case the upper-left 2x2 block is the identity, so the complement is the
    // lower-right block with determinant EPSILON. The affine method treats its 3x3 block
    // separately: with the identity in its place, the translation (1, 2, 3) becomes (-1, -2, -3).
    const Case cases[] = {
        {"zero, invert", diagonal(0, 0, 0, 0), INVERT, Matrix4()},
        {"zero, general", diagonal(0, 0, 0, 0), GENERAL_INVERSION, Matrix4()},
        {"zero, partitioned", diagonal(0, 0, 0, 0), PARTITIONED, Matrix4()},
        {"equal columns, general", Matrix4(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3),
         GENERAL_INVERSION, Matrix4()},
        {"determinant EPSILON, general", diagonal(EPSILON, 1, 1, 1), GENERAL_INVERSION, Matrix4()},
        {"Schur complement EPSILON, partitioned", diagonal(1, 1, EPSILON, 1), PARTITIONED,
         Matrix4()},
        {"determinant just above EPSILON, general", diagonal(justAbove, 1, 1, 1), GENERAL_INVERSION,
         diagonal(1 / justAbove, 1, 1, 1)},
        // Only the singular 3x3 block is replaced; the translation is still moved back.
        {"singular block, affine", Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1), AFFINE,
         translation(-1, -2, -3)},
        {"block determinant EPSILON, affine",
         Matrix4(EPSILON, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1), AFFINE,
         translation(-1, -2, -3)},
    };
    for (const Case& row : cases) {
        Matrix4 inverted = row.matrix;
        row.inversion.apply(inverted);
        expectMatrix(inverted, row.result, 0, row.name);
    }
}

TEST(Matrix4, InvertChoosesTheAffinePathOnlyForAnExactBottomRow) {
    struct Case {
        const char* name;
        // The bottom row, given by element index: the last entry of each stored column.
        float m3, m7, m11, m15;
        Matrix4 result;
    };
    // The block is singular: the affine path keeps the moved-back translation, the general path
    // yields the identity.
    const Case cases[] = {
        {"affine", 0, 0, 0, 1, translation(-1, -2, -3)},
        {"w is 2", 0, 0, 0, 2, Matrix4()},
        {"projective row", 0, 0, 1e-30f, 1, Matrix4()},
    };
    for (const Case& row : cases) {
        // The same matrix fits both paths, and the result tells which one ran. Even 1e-30 in the
        // bottom row must select the general path, so the row is compared exactly and not within
        // EPSILON.
        Matrix4 matrix(0, 0, 0, row.m3, 0, 0, 0, row.m7, 0, 0, 0, row.m11, 1, 2, 3, row.m15);
        matrix.invert();
        expectMatrix(matrix, row.result, 0, row.name);
    }
    Matrix4 withNaN = translation(1, 2, 3);
    // A NaN equals nothing, so the bottom row no longer matches. On the affine path element 0
    // would have come out as 1, the inverse of the identity block.
    withNaN[3] = NAN;
    withNaN.invert();
    EXPECT_TRUE(std::isnan(withNaN[0])) << "a NaN takes the general path and propagates";
}

TEST(Matrix4, InvertRigidTransposesWithoutChecking) {
    // Breaks the rigid assumption on purpose: scale 2, a shear of 3 in element 4 and a 9 in the
    // bottom row. The method still transposes the block, so the 3 moves to element 1. The new
    // translation is minus the transposed block times (1, 0, 0), which is (-2, -3, 0). The 9 stays
    // where it was.
    Matrix4 scaled = diagonal(2, 2, 2, 1);
    scaled[4] = 3;
    scaled[12] = 1;
    scaled[3] = 9;
    scaled.invertRigid();
    Matrix4 expected = diagonal(2, 2, 2, 1);
    expected[1] = 3;
    expected[12] = -2;
    expected[13] = -3;
    expected[3] = 9;
    expectMatrix(scaled, expected, 0, "not rigid: transposed block, moved translation");
}

TEST(Matrix4, ScaleMultipliesTheFirstThreeRows) {
    Matrix4 uniform = GENERAL;
    EXPECT_EQ(&uniform.scale(3), &uniform);
    // Scaling multiplies from the left, so it also scales the translation: element 12 goes from
    // -29 to -87. The bottom row is kept.
    expectMatrix(uniform, diagonal(3, 3, 3, 1) * GENERAL, 0, "scale(3)");
    Matrix4 perAxis = GENERAL;
    EXPECT_EQ(&perAxis.scale(2, -0.5f, 4), &perAxis);
    // The factors are exact powers of two in size, so the products involve no rounding.
    expectMatrix(perAxis, diagonal(2, -0.5f, 4, 1) * GENERAL, 0, "scale(2, -0.5, 4)");
}

TEST(Matrix4, RotateAboutAnAxis) {
    struct Case {
        const char* name;
        float angle;
        Vector3 axis;
        // Applies the single-axis rotation that must give the same result; for the zero angle it
        // leaves the matrix alone.
        std::function<Matrix4&(Matrix4&)> expected;
    };
    const Case cases[] = {
        {"x", 30, {1, 0, 0}, [](Matrix4& m) -> Matrix4& { return m.rotateX(30); }},
        {"y", -70, {0, 1, 0}, [](Matrix4& m) -> Matrix4& { return m.rotateY(-70); }},
        {"z", 135, {0, 0, 1}, [](Matrix4& m) -> Matrix4& { return m.rotateZ(135); }},
        {"zero angle, long axis", 0, {2, 5, 7}, [](Matrix4& m) -> Matrix4& { return m; }},
    };
    for (const Case& row : cases) {
        // Starting from a matrix without pattern also checks the side of the multiplication, which
        // starting from the identity would not reveal.
        Matrix4 byFloats = GENERAL;
        EXPECT_EQ(&byFloats.rotate(row.angle, row.axis.x, row.axis.y, row.axis.z), &byFloats);
        Matrix4 byVector = GENERAL;
        EXPECT_EQ(&byVector.rotate(row.angle, row.axis), &byVector);
        Matrix4 expected = GENERAL;
        row.expected(expected);
        expectMatrix(byFloats, expected, 1e-4f, row.name);
        expectMatrix(byVector, byFloats, 0, std::string(row.name) + " (vector)");
    }

    // A third of a turn about the diagonal cycles the axes x -> y -> z -> x.
    Matrix4 cycle;
    // Gives the axis (k, k, k) unit length, since 3 * k * k = 1.
    const float k = 1 / std::sqrt(3.0f);
    cycle.rotate(120, k, k, k);
    expectVector(cycle * Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-6f, "x");
    expectVector(cycle * Vector3(0, 1, 0), Vector3(0, 0, 1), 1e-6f, "y");
    expectVector(cycle * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-6f, "z");

    // The axis is used as given: a long axis scales the sine terms.
    Matrix4 longAxis;
    // At 90 degrees the sine is 1, so the z component 2 appears directly as 2 in element 1 and -2
    // in element 4.
    longAxis.rotate(90, 0, 0, 2);
    EXPECT_NEAR(longAxis[4], -2, 1e-6f);
    EXPECT_NEAR(longAxis[1], 2, 1e-6f);
}

TEST(Matrix4, LookAtTurnsTheAxesTowardsTheTarget) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 target;
        // The expected first three columns of the result: the directions the object's x, y and z
        // axes end up pointing in.
        Vector3 left, up, forward;
    };
    // Left is up cross forward, scaled to unit length, and the new up is forward cross left.
    // Looking along +x gives (0, 1, 0) x (1, 0, 0) = (0, 0, -1). Straight up or down, forward is
    // parallel to the default up and that product vanishes, so left is expected to be the x axis;
    // up then follows as (0, 1, 0) x (1, 0, 0) = (0, 0, -1) for the upward view.
    const Case cases[] = {
        {"along +z", {0, 0, 0}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"along -z", {0, 0, 10}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"along +x", {1, 1, 1}, {4, 1, 1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"straight up", {1, 2, 3}, {1, 10, 3}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"straight down", {1, 2, 3}, {1, -10, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"diagonal",
         {0, 0, 0},
         {1, 1, 0},
         {0, 0, -1},
         {-0.7071068f, 0.7071068f, 0},
         {0.7071068f, 0.7071068f, 0}},
    };
    for (const Case& row : cases) {
        Matrix4 byVector = GENERAL;
        // The viewing position is read from the matrix's own translation, so it has to be in place
        // before the call.
        byVector[12] = row.position.x;
        byVector[13] = row.position.y;
        byVector[14] = row.position.z;
        Matrix4 byFloats = byVector;
        EXPECT_EQ(&byVector.lookAt(row.target), &byVector) << row.name;
        EXPECT_EQ(&byFloats.lookAt(row.target.x, row.target.y, row.target.z), &byFloats);
        expectMatrix(byFloats, byVector, 0, std::string(row.name) + " (floats)");
        expectVector(Vector3(byVector[0], byVector[1], byVector[2]), row.left, 1e-6f,
                     std::string(row.name) + " left");
        expectVector(Vector3(byVector[4], byVector[5], byVector[6]), row.up, 1e-6f,
                     std::string(row.name) + " up");
        expectVector(Vector3(byVector[8], byVector[9], byVector[10]), row.forward, 1e-6f,
                     std::string(row.name) + " forward");
        // Turning replaces the 3x3 block alone; the bottom row and the position must come through
        // unchanged.
        for (int i : {3, 7, 11, 15}) {
            EXPECT_EQ(byVector[i], GENERAL[i]) << row.name << ": bottom row element " << i;
        }
        EXPECT_EQ(Vector3(byVector[12], byVector[13], byVector[14]), row.position) << row.name;
    }
}

TEST(Matrix4, LookAtWithAnUpVector) {
    struct Case {
        const char* name;
        Vector3 target;
        Vector3 up;
        Vector3 left, newUp, forward;
    };
    // The given up need be neither unit length nor square to the view. For (0, 3, 3) and forward
    // (1, 0, 0) the cross product is (0, 3, -3), which scales to (0, 0.7071068, -0.7071068).
    const Case cases[] = {
        {"z up", {5, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"long tilted up",
         {5, 0, 0},
         {0, 3, 3},
         {0, 0.7071068f, -0.7071068f},
         {0, 0.7071068f, 0.7071068f},
         {1, 0, 0}},
        {"y up as the default", {0, 0, 5}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& row : cases) {
        // A default matrix puts the position at the origin, so the target is also the viewing
        // direction.
        Matrix4 byVector;
        EXPECT_EQ(&byVector.lookAt(row.target, row.up), &byVector) << row.name;
        Matrix4 byFloats;
        byFloats.lookAt(row.target.x, row.target.y, row.target.z, row.up.x, row.up.y, row.up.z);
        expectMatrix(byFloats, byVector, 0, std::string(row.name) + " (floats)");
        expectVector(Vector3(byVector[0], byVector[1], byVector[2]), row.left, 1e-6f,
                     std::string(row.name) + " left");
        expectVector(Vector3(byVector[4], byVector[5], byVector[6]), row.newUp, 1e-6f,
                     std::string(row.name) + " up");
        expectVector(Vector3(byVector[8], byVector[9], byVector[10]), row.forward, 1e-6f,
                     std::string(row.name) + " forward");
    }
}

TEST(Matrix4, EulerAnglesRecoverTheRotations) {
    struct Case {
        float pitch, yaw, roll;
        Vector3 expected;
    };
    // With yaw -89 and roll 179, m[0] is about -0.0175. That is small but well outside EPSILON, so
    // the three angles are still recovered.
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {30, -45, 60, {30, -45, 60}},
        {-80, 85, -170, {-80, 85, -170}},
        {89, -89, 179, {89, -89, 179}},
        // Roll 90 puts m[0] within EPSILON of 0: the roll reads as 0 and the pitch takes it.
        {0, 0, 90, {90, 0, 0}},
    };
    for (const Case& row : cases) {
        Matrix4 rotation;
        // The order matters: angle recovery assumes roll is applied first, then yaw, then pitch.
        rotation.rotateZ(row.roll).rotateY(row.yaw).rotateX(row.pitch);
        expectVector(rotation.eulerAngles(), row.expected, 2e-3f,
                     std::to_string(row.pitch) + ", " + std::to_string(row.yaw) + ", " +
                         std::to_string(row.roll));
    }
    struct YawCase {
        float yaw;
    };
    // With m[10] negative the yaw is folded past 90 degrees.
    for (const YawCase& row : {YawCase{120}, YawCase{-120}, YawCase{170}}) {
        Matrix4 rotation;
        // For 120 degrees m[10] is cos(120) = -0.5. The arcsine alone would read 60, and folding
        // gives 180 - 60 = 120; for -120 it mirrors to -180 + 60.
        rotation.rotateY(row.yaw);
        EXPECT_NEAR(rotation.eulerAngles().y, row.yaw, 1e-3f) << "yaw " << row.yaw;
    }
}

TEST(Matrix4, RotationPartAndPointTransform) {
    const Matrix3 block = GENERAL.rotationPart();
    // Skips elements 3, 7 and 11 of the bottom row and the whole fourth column.
    const int indices[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(block[i], GENERAL[indices[i]]) << "block element " << i;
    }
    // Column-major: x' = 2*1 + 7*2 + 17*3 - 29; the bottom row is ignored, nothing is divided.
    EXPECT_EQ(GENERAL * Vector3(1, 2, 3), Vector3(38, -7, 85));
    EXPECT_EQ(translation(1, 2, 3) * Vector3(4, 5, 6), Vector3(5, 7, 9));
}

TEST(Matrix4, ObserverSeesTheWorldFromItsInversePosition) {
    Matrix4 observer;
    // Read from the right side of the product, the world is first shifted by (2, 3, 0), then
    // turned, then pushed 15 units away along -z.
    observer.translate(2, 3, 0).rotateY(-35).rotateX(30).translate(0, 0, -15);
    Matrix4 eyeToWorld = observer;
    eyeToWorld.invert();
    // Undoing the steps on the origin: 15 back along z, turned by -30 about x, gives (0, 7.5,
    // 12.99). Turning by 35 about y gives (7.45, 7.5, 10.64), and taking off (2, 3, 0) leaves the
    // eye position.
    expectVector(eyeToWorld * Vector3(0, 0, 0), Vector3(5.45f, 4.5f, 10.64f), 0.01f, "eye");
    // The push along z cancels and the rotations leave the origin in place, so only the first
    // shift remains, with its sign reversed.
    expectVector(eyeToWorld * Vector3(0, 0, -15), Vector3(-2, -3, 0), 1e-4f, "looked-at point");
    Matrix4 rigidInverse = observer;
    // The observer is built from rotations and translations alone, so the transpose shortcut
    // applies and must match the affine inverse up to rounding.
    expectMatrix(rigidInverse.invertRigid(), eyeToWorld, 1e-5f, "rigid and affine agree");
}
