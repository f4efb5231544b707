// The number fields of OBJ and MTL text read exactly as atof (rounded to float) and stoi read
// them, on a table of tricky fields and on random ones; the short reads of text in place take the
// plain numbers among them as the field reads do.
#include "camview/model/number_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace camview::detail;

namespace {

// Comparing bits instead of values tells 0 from -0 and lets a NaN match a NaN with the same sign
// and payload, neither of which == can do. The copy through memcpy keeps the reinterpretation
// defined.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// What the standard conversion gives: atof's double rounded to float.
float referenceFloat(const std::string& field) {
    // The value is rounded twice, first to double and then to float, so it can differ from the
    // float nearest to the text. c_str() also makes the reading end at an embedded NUL.
    return static_cast<float>(std::atof(field.c_str()));
}

// Returns false for a field that stoi refuses and then leaves value as it was.
bool referenceIndex(const std::string& field, int& value) {
    try {
        value = std::stoi(field);
        // stoi throws invalid_argument when there are no digits and out_of_range when the number
        // does not fit an int. Both derive from logic_error, so one handler turns either into
        // false.
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

// parseFloat gets the whole string, including whatever follows an embedded NUL, and has to stop
// where atof stops. The label tells which row or round failed, as a field may be very long or
// unprintable.
void expectFloatLikeAtof(const std::string& field, const std::string& label) {
    const float expected = referenceFloat(field);
    const float actual = parseFloat(field);
    EXPECT_EQ(bitsOf(actual), bitsOf(expected))
        << label << " field \"" << field << "\": got " << actual << ", atof gives " << expected;
}

// Success is compared before the value: when the two disagree the ASSERT leaves this helper, and
// when both refuse the field the numbers are not compared at all.
void expectIndexLikeStoi(const std::string& field, const std::string& label) {
    int expected = 0;
    int actual = 0;
    const bool expectedOk = referenceIndex(field, expected);
    const bool actualOk = parseIndex(field, actual);
    ASSERT_EQ(actualOk, expectedOk) << label << " field \"" << field << "\"";
    if (expectedOk) {
        EXPECT_EQ(actual, expected) << label << " field \"" << field << "\"";
    }
}

TEST(NumberParser, FloatFieldsReadAsAtofRoundedToFloat) {
    // Many rows are numbers cut short, where the longest valid start counts: "1e+" reads as 1,
    // "0x" as 0 and "1.5abc" as 1.5, while a field with no number at all gives 0. Others sit at
    // the limits of float, such as "3.4028235e38" beside "3.5e38".
    const std::vector<std::string> fields = {
        "",
        " ",
        "0",
        "-0",
        "+0",
        "-0.0e5",
        "1",
        "-1.5",
        "+2.25",
        "  \t3.5",
        "\v\f\r\n4",
        "1e10",
        "1E-5",
        "1e",
        "1e+",
        "1e-x",
        ".5",
        "5.",
        ".",
        "-.",
        "+-1",
        "--1",
        "- 1",
        "1.5abc",
        "1_000",
        "abc",
        "e5",
        "inf",
        "-inf",
        "INF",
        "infinity",
        "-Infinity",
        "infx",
        "in",
        "nan",
        "-nan",
        "NaN",
        "nan(123)",
        "nan(",
        "nanx",
        "0x1p3",
        "0X1.8P1",
        "-0x10",
        "0x",
        "0xg",
        "0x.8",
        "00x1",
        "1e999",
        "-1e999",
        "1e-999",
        "1e-40",
        "1.4e-45",
        "3.4028235e38",
        "3.4028236e38",
        "3.40282357e38",
        "3.5e38",
        // A decimal just above the halfway point between the floats 1 and 1 + 2^-23 whose
        // nearest double is that halfway point: rounding through double gives 1.
        "1.000000059604644776",
        "0.1",
        "123456789",
        "0.000000000000000000000000000000000000000000000000000000000001e60",
        "1" + std::string(400, '0'),
        "0." + std::string(300, '0') + "1e300",
        "1." + std::string(1000, '9'),
        std::string("1.5\0"
                    "7",
                    5),
        "1.0\r",
        // Around the short plain decimals that one division converts.
        "123456789012345",
        "1234567890123456",
        "9007199254740993",
        "0.000000000000001",
        "0.0000000000000000000001",
        "-0.0",
        "5.",
        ".5",
        "1.5x",
        "0.1e",
        "0.1E+",
        "0.3333333333333333",
        "3.4028235677973366e38",
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        expectFloatLikeAtof(fields[i], "row " + std::to_string(i));
    }
}

TEST(NumberParser, RandomFloatFieldsReadAsAtof) {
    // The fixed seed gives the same fields on each run, so the round number in a failure is enough
    // to find its field again.
    std::mt19937 random(12345);
    // Besides digits, the alphabet has the letters of exponents, hexadecimal prefixes, "inf" and
    // "nan", so that broken pieces of these forms turn up too.
    const std::string alphabet = "0123456789+-.eEexXpPinfatyINFAT( )\t_";
    for (int i = 0; i < 200000; ++i) {
        std::string field;
        const int length = static_cast<int>(random() % 14);
        for (int c = 0; c < length; ++c) {
            field += alphabet[random() % alphabet.size()];
        }
        expectFloatLikeAtof(field, "random " + std::to_string(i));
        // The helper's EXPECT does not end the loop, so without this return one wrong rule could
        // print many thousands of failures.
        if (HasFailure()) {
            return;
        }
    }
}

TEST(NumberParser, RandomDecimalNumbersReadAsAtof) {
    std::mt19937_64 random(67890);
    for (int i = 0; i < 200000; ++i) {
        std::string field = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 25);
        // The point goes before digit number point, and the value digits means no point. With
        // three digits, 0 gives ".123", 1 gives "1.23" and 3 gives "123".
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                field += '.';
            }
            field += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2) {
            // Exponents run from -60 to 39. With up to 25 digits before them, the numbers reach
            // past both the largest and the smallest float. The cast comes before the subtraction,
            // which would wrap around in the unsigned type of random().
            field += "e" + std::to_string(static_cast<int>(random() % 100) - 60);
        }
        expectFloatLikeAtof(field, "random " + std::to_string(i));
        if (HasFailure()) {
            return;
        }
    }
}

TEST(NumberParser, IndexFieldsReadAsStoi) {
    // Reading stops at the first byte that is not a digit, so "12abc" gives 12 and "1.5" gives 1.
    // The limits of int are tried on both sides, and the long row of zeros before 42 shows that a
    // field's length alone does not mean overflow.
    const std::vector<std::string> fields = {
        "1",
        "-1",
        "+7",
        " \t12",
        "\v3",
        "12abc",
        "1.5",
        "007",
        "0",
        "-0",
        "abc",
        "",
        "-",
        "+",
        "+-1",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "99999999999999999999999",
        "-99999999999999999999999",
        "0000000000000000000000000000042",
        std::string("4\0"
                    "2",
                    3),
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        expectIndexLikeStoi(fields[i], "row " + std::to_string(i));
    }
}

TEST(NumberParser, RandomIndexFieldsReadAsStoi) {
    // Up to 13 characters leave room for more than the ten digits of the largest int, so overflow
    // can occur here beside stray signs and spaces.
    std::mt19937 random(424242);
    const std::string alphabet = "0123456789+- \t/x";
    for (int i = 0; i < 100000; ++i) {
        std::string field;
        const int length = static_cast<int>(random() % 14);
        for (int c = 0; c < length; ++c) {
            field += alphabet[random() % alphabet.size()];
        }
        expectIndexLikeStoi(field, "random " + std::to_string(i));
        // The ASSERT inside the helper returns only from the helper, so the loop has to look for
        // the failure itself.
        if (HasFailure()) {
            return;
        }
    }
}

// Plain decimals of 1 to 20 digits with and without a point and sign, then fields of random
// characters, each followed in the text by a space or random characters.
std::vector<std::string> shortReadTexts() {
    std::mt19937_64 random(97531);
    std::vector<std::string> texts;
    const std::string alphabet = "0123456789+-.eE /x";
    for (int i = 0; i < 100000; ++i) {
        // Multiples of 3 get a minus, other multiples of 7 a plus: 7 gives "+" but 21 gives "-".
        std::string text = i % 3 == 0 ? "-" : i % 7 == 0 ? "+" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        // Three of the digits + 3 possible values lie past the last digit and leave the number
        // without a point.
        const int point = static_cast<int>(random() % (digits + 3));
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text + (i % 2 ? " " : "\n"));
        std::string noise;
        for (int c = static_cast<int>(random() % 24); c > 0; --c) {
            noise += alphabet[random() % alphabet.size()];
        }
        texts.push_back(noise);
        // Here the noise directly follows the digits, so it may lengthen the number, add an
        // exponent or end it with some other character.
        texts.push_back(text + noise);
    }
    return texts;
}

// Whether the text starts with a plain decimal of at most 15 digits that the byte after it ends.
size_t plainDecimalLength(const std::string& text) {
    // The noise can be empty. text[0] is then the string's terminating NUL, and the function goes
    // on to return 0.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A number that runs to the end of the text does not count, nor does one stopped by a second
    // point. "-12.50 " gives 6, the offset of the space.
    const bool ended = i < text.size() && (text[i] == ' ' || text[i] == '\n');
    return digits > 0 && digits <= 15 && ended ? i : 0;
}

TEST(NumberParser, ShortDecimalReadsInPlaceGiveWhatTheFieldGives) {
    for (const std::string& text : shortReadTexts()) {
        // The text in place, followed by more bytes than the read may look at.
        const std::string padded = text + std::string(SHORT_READ_BYTES, 'x');
        float value = 0.0f;
        const char* after = readShortDecimal(padded.c_str(), value);
        const size_t plain = plainDecimalLength(text);
        // A plain decimal must be taken, so a null result fails here. For other texts the read may
        // decline, and only what it accepts is checked below.
        if (plain > 0) {
            ASSERT_EQ(after, padded.c_str() + plain) << "text \"" << text << "\"";
        }
        if (after != nullptr) {
            // The end may not lie in the padding, which is not part of the text.
            ASSERT_LE(after, padded.c_str() + text.size()) << "text \"" << text << "\"";
            // The field is exactly the characters that the read consumed, so parseFloat judges the
            // same number without what follows it.
            const std::string field(padded.c_str(), after);
            ASSERT_EQ(bitsOf(value), bitsOf(parseFloat(field))) << "field \"" << field << "\"";
        }
    }
}

TEST(NumberParser, PlainIndexReadsInPlaceTakeIndicesWithoutLeadingZeroUpToIntMax) {
    struct Row {
        const char* text;
        long long value;  // -1 when the read gives nothing
        size_t length;
    };
    // The reads decline what the field parser would accept, such as "0", "01", "+1" and " 1".
    // 2147483648 is refused although it would fit the uint32_t result, because the limit is the
    // largest int.
    const std::vector<Row> rows = {
        {"1/", 1, 1},
        {"7 ", 7, 1},
        {"123456\n", 123456, 6},
        {"2147483647/", 2147483647, 10},
        {"1000000000x", 1000000000, 10},
        {"2147483648", -1, 0},
        {"9999999999", -1, 0},
        {"12345678901", -1, 0},
        {"0", -1, 0},
        {"01", -1, 0},
        {"-1", -1, 0},
        {"+1", -1, 0},
        {" 1", -1, 0},
        {"/", -1, 0},
        {"", -1, 0},
    };
    for (const Row& row : rows) {
        const std::string text = row.text;
        // In place before other bytes, and at the very end of the text, where ASan sees any byte
        // read past it.
        const std::string padded = text + std::string(SHORT_READ_BYTES, 'x');
        // The array has exactly the text's size and no terminating NUL. For the empty row its
        // start and end are the same pointer.
        const std::unique_ptr<char[]> exact(new char[text.size()]);
        std::memcpy(exact.get(), text.data(), text.size());
        uint32_t inPlace = 0;
        uint32_t atEnd = 0;
        // This read is given no end, so it needs the padding. The other one gets the end and must
        // stop there.
        const char* afterInPlace = readShortIndex(padded.c_str(), inPlace);
        const char* afterAtEnd = readPlainIndex(exact.get(), exact.get() + text.size(), atEnd);
        if (row.value < 0) {
            EXPECT_EQ(afterInPlace, nullptr) << "text \"" << text << "\"";
            EXPECT_EQ(afterAtEnd, nullptr) << "text \"" << text << "\"";
            continue;
        }
        // The returned pointer stands on the byte after the last digit: for "123456\n" that is the
        // newline, at offset 6.
        ASSERT_EQ(afterInPlace, padded.c_str() + row.length) << "text \"" << text << "\"";
        ASSERT_EQ(afterAtEnd, exact.get() + row.length) << "text \"" << text << "\"";
        EXPECT_EQ(inPlace, row.value) << "text \"" << text << "\"";
        EXPECT_EQ(atEnd, row.value) << "text \"" << text << "\"";
    }
}

}  // namespace
