// Matrix2: transposition, determinant, inversion with identity substitution, angle, arithmetic.
#include "camview/math/matrix2.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks 2x2 matrix arithmetic on small matrices whose results can be worked out by hand. Elements
// are listed column by column, and the helper here compares all four, exactly when the tolerance
// is 0. Transposing and inverting change the matrix in place and return it, so the tests compare
// addresses as well as values.
void expectMatrix(const Matrix2& got, const Matrix2& want, float tolerance,
                  const std::string& what) {
    for (int i = 0; i < 4; ++i) {
        if (tolerance == 0) {
            EXPECT_EQ(got[i], want[i]) << what << ", element " << i;
        } else {
            EXPECT_NEAR(got[i], want[i], tolerance) << what << ", element " << i;
        }
    }
}

}  // namespace

TEST(Matrix2, ElementsTransposeAndDeterminant) {
    Matrix2 matrix(1, 2, 3, 4);
    EXPECT_EQ(matrix.get(), &matrix[0]);
    expectMatrix(Matrix2(), Matrix2(1, 0, 0, 1), 0, "default");
    // The columns are (1, 2) and (3, 4), so the determinant is 1 * 4 - 3 * 2 = -2.
    EXPECT_EQ(matrix.determinant(), -2.0f);
    EXPECT_EQ(&matrix.transpose(), &matrix);
    expectMatrix(matrix, Matrix2(1, 3, 2, 4), 0, "transpose");
    EXPECT_EQ(matrix.determinant(), -2.0f);
    // Writing through the index changes the matrix itself: it now holds 1, 3, 2, 10, and 10 - 6 =
    // 4.
    matrix[3] = 10;
    EXPECT_EQ(matrix.determinant(), 4.0f);
}

TEST(Matrix2, InvertsOrBecomesTheIdentity) {
    // The smallest float above the limit, to show that the limit itself still counts as singular.
    const float justAbove = std::nextafter(EPSILON, 1.0f);
    struct Case {
        const char* name;
        Matrix2 matrix;
        Matrix2 inverse;
        float tolerance;
    };
    // An empty inverse is the default matrix, the identity. The general case has determinant 4 * 3
    // - 6 * 3 = -6, so its first element is 3 / -6 = -0.5.
    const Case cases[] = {
        {"diagonal", {2, 0, 0, 4}, {0.5f, 0, 0, 0.25f}, 0},
        {"swap", {0, 1, 1, 0}, {0, 1, 1, 0}, 0},
        {"general", {4, 3, 6, 3}, {-0.5f, 0.5f, 1, -2.0f / 3}, 1e-6f},
        {"determinant 0", {1, 2, 2, 4}, {}, 0},
        {"determinant EPSILON", {0.00001f, 0, 0, 1}, {}, 0},
        {"determinant -EPSILON", {-0.00001f, 0, 0, 1}, {}, 0},
        {"zero", {0, 0, 0, 0}, {}, 0},
        {"determinant just above EPSILON", {justAbove, 0, 0, 1}, {1 / justAbove, 0, 0, 1}, 0},
    };
    for (const Case& row : cases) {
        Matrix2 inverted = row.matrix;
        EXPECT_EQ(&inverted.invert(), &inverted) << row.name;
        expectMatrix(inverted, row.inverse, row.tolerance, row.name);
    }
    // Confirms that the literal in the table lands exactly on the limit.
    EXPECT_EQ(Matrix2(0.00001f, 0, 0, 1).determinant(), EPSILON);
}

TEST(Matrix2, NaNDeterminantPropagates) {
    Matrix2 matrix(NAN, 0, 0, 1);
    matrix.invert();
    // A NaN determinant is not treated as singular, so the identity does not hide the bad input.
    EXPECT_TRUE(std::isnan(matrix[0]));
}

TEST(Matrix2, AngleOfARotation) {
    // RAD_TO_DEG lies slightly below 180/pi, so a quarter turn reads as the float below 90.
    EXPECT_EQ(Matrix2(0, 1, -1, 0).angle(), std::nextafter(90.0f, 0.0f));
    struct Case {
        float degrees;
    };
    const Case cases[] = {{0}, {30}, {-45}, {135}, {-170}};
    for (const Case& row : cases) {
        const float r = row.degrees * DEG_TO_RAD;
        // The first column is (cos, sin), the image of the x axis.
        const Matrix2 rotation(std::cos(r), std::sin(r), -std::sin(r), std::cos(r));
        EXPECT_NEAR(rotation.angle(), row.degrees, 1e-4f) << row.degrees << " degrees";
    }
}

TEST(Matrix2, SumDifferenceAndProduct) {
    const Matrix2 a(1, 2, 3, 4);
    const Matrix2 b(5, 6, 7, 8);
    expectMatrix(a + b, Matrix2(6, 8, 10, 12), 0, "a + b");
    expectMatrix(a - b, Matrix2(-4, -4, -4, -4), 0, "a - b");
    // Rows of a are (1, 3) and (2, 4); columns of b are (5, 6) and (7, 8).
    expectMatrix(a * b, Matrix2(23, 34, 31, 46), 0, "a * b");
    // Swapping the factors changes the result: the first element is 5 * 1 + 7 * 2 = 19, against 23
    // above.
    expectMatrix(b * a, Matrix2(19, 22, 43, 50), 0, "b * a");
}
