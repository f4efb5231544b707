// Vector2 and Vector3: arithmetic, products, normalisation and exact comparison.
#include "camview/math/vector.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(Vector3, ArithmeticAndProducts) {
    Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(a * 2, Vector3(2, 4, 6));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    // 1*4 - 2*5 + 3*6 = 12. The cross product on the next line fixes the right-handed order, X × Y
    // = Z.
    EXPECT_EQ(a.dot(b), 12.0f);
    EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3(3, 4, 0).length(), 5.0f);
    EXPECT_EQ(Vector3(), Vector3(0, 0, 0));
}

TEST(Vector3, NormalizeInPlaceAndZeroBecomesNaN) {
    Vector3 v(0, 3, 4);
    EXPECT_EQ(&v.normalize(), &v);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // Normalising a zero vector neither fails nor leaves it at zero: all three components become
    // NaN, so callers must check the length or the result.
    Vector3 zero;
    zero.normalize();
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

TEST(Vector3, ComparisonIsExact) {
    // Equality follows float rules rather than bits: the two zeros are equal, and a vector holding
    // a NaN differs even from itself.
    EXPECT_EQ(Vector3(-0.0f, 0, 0), Vector3(0, 0, 0));
    Vector3 n(NAN, 0, 0);
    EXPECT_NE(n, n);
    // 3.0000002f is the next float above 3, so even the smallest difference counts and there is no
    // tolerance.
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0000002f));
}

TEST(Vector2, ArithmeticAndNormalize) {
    Vector2 a(3, 4);
    EXPECT_EQ(a + Vector2(1, 1), Vector2(4, 5));
    EXPECT_EQ(a - Vector2(1, 1), Vector2(2, 3));
    // Negation binds first: (-3, -4) * 2 = (-6, -8).
    EXPECT_EQ(-a * 2, Vector2(-6, -8));
    EXPECT_EQ(a.length(), 5.0f);
    EXPECT_EQ(a.dot(Vector2(1, 2)), 11.0f);
    a.normalize();
    EXPECT_FLOAT_EQ(a.x, 0.6f);
}

TEST(FloatChecks, HasNaNLooksAtEachOfTheCountComponents) {
    const float inf = INFINITY;
    struct Case {
        const char* name;
        float components[3];
        std::size_t count;
        bool expected;
    };
    // The count limits what is read, so a NaN past it goes unnoticed, and a count of 0 reports
    // false whatever the array holds.
    const Case cases[] = {
        {"finite", {1, -2, 0}, 3, false},
        {"infinities are not NaN", {inf, -inf, 0}, 3, false},
        {"NaN first", {NAN, 0, 0}, 3, true},
        {"NaN last", {0, 0, NAN}, 3, true},
        {"NaN beyond the count", {0, 0, NAN}, 2, false},
        {"no components", {NAN, NAN, NAN}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasNaN(c.components, c.count), c.expected) << c.name;
    }
}

TEST(FloatChecks, IsFiniteNeedsEveryComponentFinite) {
    const float inf = INFINITY;
    struct Case {
        const char* name;
        Vector3 v;
        bool expected;
    };
    // The finite row holds extremes: 1e38f is representable but its square overflows a float, so
    // testing the squared length would wrongly reject it. -1e-45f is subnormal.
    const Case cases[] = {
        {"finite", {1e38f, -1e-45f, 0}, true},
        {"infinite x", {inf, 0, 0}, false},
        {"minus infinite y", {0, -inf, 0}, false},
        {"NaN z", {0, 0, NAN}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFinite(c.v), c.expected) << c.name;
    }
}

TEST(FloatChecks, ExtendedDotKeepsTheBitsAFloatSumLoses) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the last term is below the float's precision at 1.
    const Vector3 a(1.0f + 0x1p-12f, 0, 0);
    EXPECT_EQ(extendedDot(a, a), 1.0 + 0x1p-11 + 0x1p-24);
    // The exact square lies halfway between two floats, and rounding to even drops the 2^-24 term.
    // A double holds all three terms, hence the exact comparison for extendedDot.
    EXPECT_EQ(a.dot(a), 1.0f + 0x1p-11f);
    EXPECT_EQ(extendedDot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0);
}
