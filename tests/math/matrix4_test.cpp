// Matrix4: constants, element order, translation, axis rotations and the product.
#include "camview/math/matrix4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A matrix with no zero, no repeated element and a bottom row that is not (0, 0, 0, 1).
Matrix4 generalMatrix() {
    // Each group of four arguments is a column, so the bottom row is (0.5, 0.25, 2, 1.5) at
    // indices 3, 7, 11 and 15. That row makes shortcuts valid only for affine matrices give wrong
    // results in the tests below.
    return Matrix4(2, -3, 5, 0.5f, 7, 11, -13, 0.25f, 17, -19, 23, 2, -29, 31, 37, 1.5f);
}

// The offsets fill the last column, m[12] to m[14]. This builds the matrix directly and doesn't
// call translate(), so it can serve as the expected value for it.
Matrix4 translation(float x, float y, float z) {
    return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// The right-handed rotation about one coordinate axis, written out from its definition.
Matrix4 axisRotation(char axis, float degrees) {
    // Angles are scaled with the library's own DEG_TO_RAD, so a comparison with rotateX, rotateY
    // or rotateZ isn't disturbed by a different conversion constant.
    const float r = degrees * DEG_TO_RAD;
    const float s = std::sin(r), c = std::cos(r);
    switch (axis) {
        case 'x':
            // Arguments run down the columns, so the sine that sits below the diagonal on paper
            // comes first here: column 1 is (0, c, s, 0) and column 2 is (0, -s, c, 0).
            return Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
        case 'y':
            return Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
        // Any letter other than 'x' or 'y' selects Z, here and in rotateAbout, so a mistyped axis
        // isn't reported.
        default:
            return Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
}

// Passes on the reference the member function returns, so a caller can check that it is the same
// object as the argument.
Matrix4& rotateAbout(Matrix4& matrix, char axis, float degrees) {
    switch (axis) {
        case 'x':
            return matrix.rotateX(degrees);
        case 'y':
            return matrix.rotateY(degrees);
        default:
            return matrix.rotateZ(degrees);
    }
}

// Suits results that floats hold without rounding. 0.0f and -0.0f count as equal here, unlike in
// expectIdentity, and a NaN in either matrix fails.
void expectExactlyEqual(const Matrix4& got, const Matrix4& want, const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got[i], want[i]) << what << ", element " << i;
    }
}

void expectNear(const Matrix4& got, const Matrix4& want, float tolerance, const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << ", element " << i;
    }
}

void expectIdentity(const Matrix4& matrix, const std::string& what) {
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal, the multiples of 5. Comparing bits also
        // rejects a -0.0f off the diagonal.
        EXPECT_EQ(bitsOf(matrix[i]), bitsOf(i % 5 == 0 ? 1.0f : 0.0f)) << what << ", element " << i;
    }
}

}  // namespace

TEST(MathConstants, HaveTheirExactBits) {
    struct Case {
        const char* name;
        float value;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"DEG_TO_RAD", DEG_TO_RAD, 0x3C8EFA36u},
        {"RAD_TO_DEG", RAD_TO_DEG, 0x42652EDFu},
        {"EPSILON", EPSILON, 0x3727C5ACu},
        {"quietNaN", quietNaN(), 0x7FC00000u},
    };
    for (const Case& row : cases) {
        // The NaN row can only pass as a bit comparison, because a NaN never equals itself.
        EXPECT_EQ(bitsOf(row.value), row.bits) << row.name;
    }
    // Dividing in double and then rounding gives 0x3C8EFA35, one step below the expected constant.
    // Replacing DEG_TO_RAD with that formula would therefore fail here.
    EXPECT_NE(bitsOf(DEG_TO_RAD), bitsOf(static_cast<float>(3.14159265358979323846 / 180)));
}

TEST(Matrix4, DefaultAndIdentityAreTheIdentity) {
    // Constant initialisation: a global matrix is the identity before any dynamic initialiser.
    static constexpr Matrix4 CONSTANT_IDENTITY;
    expectIdentity(CONSTANT_IDENTITY, "constant-initialised");
    expectIdentity(Matrix4(), "default");
    // Starting from a matrix full of other values shows that identity() overwrites all sixteen
    // elements. The address check ensures it returns the object itself, which call chains rely on.
    Matrix4 changed = generalMatrix();
    EXPECT_EQ(&changed.identity(), &changed);
    expectIdentity(changed, "identity()");
}

TEST(Matrix4, ElementsAreColumnMajorAndContiguous) {
    Matrix4 matrix = generalMatrix();
    const float* elements = matrix.get();
    for (int i = 0; i < 16; ++i) {
        // Compares addresses, not values: get() and operator[] must expose the same storage. That
        // is why the write through matrix[13] below is visible through the pointer taken earlier.
        EXPECT_EQ(&elements[i], &matrix[i]) << "element " << i;
    }
    matrix[13] = 42;
    EXPECT_EQ(elements[13], 42.0f);
    // Row 1 of column 3 is the y translation: T(0, 42, 0) carries it at m[13].
    EXPECT_EQ(translation(0, 42, 0)[13], 42.0f);
}

// A left translation adds a multiple of the bottom row to the other rows. For the general case,
// column 0 is (2, -3, 5, 0.5) and the offset (2, -3, 0.5), giving (3, -4.5, 5.25, 0.5). Adding the
// offset to m[12] to m[14] alone would only be right when the bottom row is (0, 0, 0, 1).
TEST(Matrix4, TranslateMultipliesFromTheLeft) {
    struct Case {
        const char* name;
        Matrix4 start;
        float x, y, z;
    };
    const Case cases[] = {
        {"identity", Matrix4(), 2, 3, 0},
        {"general", generalMatrix(), 2, -3, 0.5f},
        {"rotation", axisRotation('y', 30), -1, 4, 9},
    };
    for (const Case& row : cases) {
        Matrix4 byFloats = row.start;
        EXPECT_EQ(&byFloats.translate(row.x, row.y, row.z), &byFloats);
        Matrix4 byVector = row.start;
        byVector.translate(Vector3(row.x, row.y, row.z));
        const Matrix4 expected = translation(row.x, row.y, row.z) * row.start;
        expectExactlyEqual(byFloats, expected, row.name);
        expectExactlyEqual(byVector, expected, std::string(row.name) + " (vector)");
    }
    // This expectation is written without operator*, so it still holds translate() to account if
    // the product itself is wrong.
    Matrix4 moved;
    moved.translate(2, 3, 0);
    expectExactlyEqual(moved, translation(2, 3, 0), "translate(2, 3, 0) on the identity");
}

TEST(Matrix4, AxisRotationsMultiplyFromTheLeft) {
    struct Case {
        char axis;
        float degrees;
    };
    // The angles include negative ones, a half turn and 1000 degrees, which is two full turns plus
    // 280.
    const Case cases[] = {{'x', 30}, {'y', -35}, {'z', 90}, {'x', 1000}, {'y', 180}, {'z', -0.5f}};
    for (const Case& row : cases) {
        Matrix4 rotated = generalMatrix();
        EXPECT_EQ(&rotateAbout(rotated, row.axis, row.degrees), &rotated);
        const std::string what =
            std::string("rotate") + row.axis + "(" + std::to_string(row.degrees) + ")";
        // The tolerance is wider than elsewhere because elements as large as 37 scale up the
        // rounding error of the sine and cosine.
        expectNear(rotated, axisRotation(row.axis, row.degrees) * generalMatrix(), 1e-4f, what);
        // Indices 3, 7, 11 and 15 form the bottom row. A rotation from the left mixes only the
        // upper three rows, so these must match exactly.
        for (int row3 = 3; row3 < 16; row3 += 4) {
            EXPECT_EQ(rotated[row3], generalMatrix()[row3]) << what << ": bottom row stays";
        }
    }
}

TEST(Matrix4, PositiveAnglesTurnAxesRightHanded) {
    struct Case {
        char axis;
        int fromColumn;
        int toRow;
    };
    // Y towards Z about X, Z towards X about Y, X towards Y about Z.
    const Case cases[] = {{'x', 1, 2}, {'y', 2, 0}, {'z', 0, 1}};
    for (const Case& row : cases) {
        Matrix4 rotated;
        rotateAbout(rotated, row.axis, 90);
        for (int r = 0; r < 3; ++r) {
            // Column n of a rotation is the image of axis n. For {'x', 1, 2}, elements 4, 5 and 6
            // must be (0, 0, 1): Y has turned into Z.
            EXPECT_NEAR(rotated[4 * row.fromColumn + r], r == row.toRow ? 1.0f : 0.0f, 1e-6f)
                << "rotate" << row.axis << "(90), column " << row.fromColumn << ", row " << r;
        }
    }
}

TEST(Matrix4, RotateZ90LeavesTinyNegativeCosines) {
    Matrix4 rotated;
    rotated.rotateZ(90);
    // The sine is exactly 1 although the angle isn't exactly pi/2: near its peak the sine falls
    // short by only half the square of the angle error, far below float precision.
    EXPECT_EQ(rotated[1], 1.0f);
    EXPECT_EQ(rotated[4], -1.0f);
    // 90 * DEG_TO_RAD lies slightly above pi/2, so the cosine is a tiny negative number.
    EXPECT_LT(rotated[0], 0.0f);
    EXPECT_GT(rotated[0], -1e-6f);
    EXPECT_LT(rotated[0], -1e-8f);
    EXPECT_EQ(rotated[5], rotated[0]);
    for (int i : {2, 3, 6, 7, 8, 9, 11, 12, 13, 14}) {
        EXPECT_EQ(rotated[i], 0.0f) << "element " << i;
    }
    EXPECT_EQ(rotated[10], 1.0f);
    EXPECT_EQ(rotated[15], 1.0f);
}

TEST(Matrix4, RotatingByZeroChangesNothing) {
    for (char axis : {'x', 'y', 'z'}) {
        Matrix4 rotated = generalMatrix();
        rotateAbout(rotated, axis, 0);
        // Exact comparison is possible because the sine of 0 is exactly 0 and its cosine exactly
        // 1.
        expectExactlyEqual(rotated, generalMatrix(), std::string("rotate") + axis + "(0)");
    }
}

TEST(Matrix4, ChainsApplyInCallOrder) {
    Matrix4 chain;
    // The translation is applied first, so the later rotation turns its offset: (2, 3, 0) becomes
    // about (1.64, 3, 1.15). In the opposite order the last column would stay (2, 3, 0).
    chain.identity().translate(2, 3, 0).rotateY(-35);
    const float r = 35 * DEG_TO_RAD;
    EXPECT_NEAR(chain[12], 2 * std::cos(r), 1e-5f);
    EXPECT_NEAR(chain[13], 3.0f, 1e-6f);
    EXPECT_NEAR(chain[14], 2 * std::sin(r), 1e-5f);
    EXPECT_NEAR(chain[12], 1.64f, 0.01f);
    EXPECT_NEAR(chain[14], 1.15f, 0.01f);

    Matrix4 observer;
    observer.translate(2, 3, 0).rotateY(-35).rotateX(30).translate(0, 0, -15);
    // Each call multiplies from the left, so the product lists the same steps in reverse, with the
    // first call rightmost.
    const Matrix4 composed = translation(0, 0, -15) * axisRotation('x', 30) *
                             axisRotation('y', -35) * translation(2, 3, 0);
    expectNear(observer, composed, 1e-5f, "observer");
}

TEST(Matrix4, ProductFollowsColumnMajorOrder) {
    const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4 b(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    // Row-major a = [[1,5,9,13],[2,6,10,14],...]; column 0 of a*b = a*(17,18,19,20).
    const Matrix4 expected(538, 612, 686, 760, 650, 740, 830, 920, 762, 868, 974, 1080, 874, 996,
                           1118, 1240);
    // Element 0 is 1*17 + 5*18 + 9*19 + 13*20 = 538. With the operands swapped it would be 250, so
    // the order is checked as well as the layout.
    expectExactlyEqual(a * b, expected, "a * b");
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(b[0], 17.0f);

    // The destination is also an operand, first on the left and then on the right. Both pass only
    // if no element is overwritten while the product still needs it.
    Matrix4 aliased = a;
    aliased = aliased * b;
    expectExactlyEqual(aliased, expected, "a = a * b");
    Matrix4 right = b;
    right = a * right;
    expectExactlyEqual(right, expected, "b = a * b");
}

TEST(Matrix4, IdentityIsNeutralAndProductIsNotCommutative) {
    const Matrix4 general = generalMatrix();
    expectExactlyEqual(Matrix4() * general, general, "I * M");
    expectExactlyEqual(general * Matrix4(), general, "M * I");

    const Matrix4 t = translation(1, 2, 3);
    const Matrix4 r = axisRotation('z', 90);
    const Matrix4 tr = t * r;
    const Matrix4 rt = r * t;
    // The last column of r is (0, 0, 0, 1), so t * r keeps the translation unchanged and exact. In
    // r * t the rotation acts on it.
    EXPECT_EQ(tr[12], 1.0f);
    EXPECT_EQ(tr[13], 2.0f);
    EXPECT_EQ(tr[14], 3.0f);
    // R * t with t = (1, 2, 3) turned by 90 degrees about Z is (-2, 1, 3).
    EXPECT_NEAR(rt[12], -2.0f, 1e-6f);
    EXPECT_NEAR(rt[13], 1.0f, 1e-6f);
    EXPECT_EQ(rt[14], 3.0f);
}
