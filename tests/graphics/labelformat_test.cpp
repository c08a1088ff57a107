// Text forms of axis labels, the engineering exponent and the tidying of label texts.
#include "graphics/graphics.h"
#include "graphics/labels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

using graphics::FixedText;
using strings::CountedString;

// Inputs of one FixedText call and the text it must give. Width 0 asks for no padding, so such a
// row checks the digits alone.
struct FixedCase {
    double v;
    int width, decimals;
    const char* text;
};

// The rounding has to happen once, on the exact stored value. 2.675 is held as
// 2.67499999999999982..., which gives 2.67; rounding to 16 digits first would make it
// 2.675000000000000, and a second rounding would then give 2.68. 0.125 is exact in binary, so it
// is a true tie, where ties-to-even would give 0.12.
TEST(LabelTextForms, FixedFormRoundsHalfAwayOnTheDecimalExpansion) {
    const FixedCase cases[] = {
        {150, 0, 0, "150."},          // the point is written even with no decimals
        {150, 8, 2, "  150.00"},      // right-justified in the columns
        {150, 2, 2, "150.00"},        // a longer text takes more columns
        {0.5, 0, 2, "0.50"},          // a single 0 before the point
        {-1.0e-17, 8, 2, "   -0.00"}, // a negative value keeps its sign
        {-1.0e-17, 0, 0, "-0."},
        {0.125, 0, 2, "0.13"}, // an exact tie goes away from zero
        {-0.125, 0, 2, "-0.13"},
        {2.675, 0, 2, "2.67"}, // 2.675 is stored a little below
        {0.999, 0, 2, "1.00"}, // the carry runs into the integer digits
        {99.5, 0, 0, "100."},
        {1.0e20, 0, 2, "100000000000000000000.00"},
        // 16 significant digits are taken; the places after them print as 0
        {1.0e20 / 3, 0, 2, "33333333333333330000.00"},
        {2.0 / 3, 0, 18, "0.666666666666666600"},
        {0.0, 0, 3, "0.000"},
        {3.0f * 1.0e-6f, 8, 2, "    0.00"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(FixedText(c.v, c.width, c.decimals), c.text)
            << c.v << " in " << c.width << " columns, " << c.decimals << " decimals";
    // "150." has 4 characters, so 26 blanks must come before it.
    EXPECT_EQ(FixedText(150, 30, 0).size(), 30u);
}

// The first column holds the sign, blank for zero and positive values. Rounding the mantissa can
// carry into the exponent: 9.96 becomes 10.0 at two digits and must be written as 1.0 with the
// exponent raised to +001.
TEST(LabelTextForms, ExponentFormHasTwoDigitsAndAThreeDigitExponent) {
    const std::pair<double, const char*> cases[] = {
        {1000, " 1.0E+003"}, {-0.25, "-2.5E-001"},    {0.125, " 1.3E-001"}, {9.96, " 1.0E+001"},
        {15, " 1.5E+001"},   {1.0e-300, " 1.0E-300"}, {0.0, " 0.0E+000"},
    };
    for (auto [v, text] : cases)
        EXPECT_EQ(graphics::ExponentText(v), text) << v;
}

// The text is edited in place. Leading blanks go, though a text of three blanks keeps one, and a
// point at the very end is dropped.
TEST(LabelTextForms, TidyLabel) {
    const std::pair<const char*, const char*> cases[] = {
        {"  150.00", "150.00"},
        {"   -0.00", "0.00"},
        {"150.", "150"},
        {"   ", " "},
        {"", ""},
        {"-0.000", "-0.000"},
        {"-0.", "-0"},
        {" -2.5E-001", "-2.5E-001"},
    };
    for (auto [raw, tidy] : cases) {
        CountedString s(graphics::kLabelCapacity, raw);
        graphics::TidyLabel(s);
        EXPECT_EQ(s.str(), tidy) << '"' << raw << '"';
    }
}

// The magnitude of the step picks the exponent and the scale is its inverse power of ten, so a
// step of 2.0e6 gives 6 and 1.0e-6. The band edges are not plain powers of a thousand: 0.1 stays
// unscaled while 0.099 goes to -3, and 999.99 already counts as 3. A step of 0 has no magnitude to
// go by and stays unscaled.
TEST(LabelTextForms, EngineeringScaleBands) {
    struct Case {
        float step;
        int exponent;
        float scale;
    };
    const Case cases[] = {
        {2.0e6f, 6, 1.0e-6f},
        {1.0e6f, 6, 1.0e-6f},
        {1000, 3, 1.0e-3f},
        {999.99f, 3, 1.0e-3f},
        {250, 0, 1},
        {50, 0, 1},
        {0.5f, 0, 1},
        {0.1f, 0, 1},
        {0.099f, -3, 1000},
        {0.02f, -3, 1000},
        {0.001f, -3, 1000},
        {0.0001f, -3, 1000},
        {0.00005f, -6, 1.0e6f},
        {0, 0, 1},
        {-2.0e6f, 6, 1.0e-6f},
    };
    graphics::Reset();
    for (const Case& c : cases) {
        // Both outputs start at values that no row expects, so a call that leaves one of them
        // unset fails.
        int16_t e = 99;
        float scale = 0;
        graphics::EngineeringScale(c.step, e, scale);
        EXPECT_EQ(e, c.exponent) << c.step;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.step;
    }
}

// Decimals from 0 to 10 select the fixed form; -1 and 11 lie just outside and turn the exponent
// form on. The number is stored as given, not clamped.
TEST(LabelTextForms, DecimalsSettersSwitchTheExponentForms) {
    graphics::Reset();
    EXPECT_TRUE(graphics::state.xExponentLabels);
    EXPECT_TRUE(graphics::state.yExponentLabels);
    const std::pair<int16_t, bool> cases[] = {{-1, true}, {0, false}, {10, false}, {11, true}};
    for (auto [n, exponent] : cases) {
        graphics::SetXLabelDecimals(n);
        EXPECT_EQ(graphics::state.xExponentLabels, exponent) << n;
        EXPECT_EQ(graphics::state.xLabelDecimals, n);
        graphics::SetYLabelDecimals(n);
        EXPECT_EQ(graphics::state.yExponentLabels, exponent) << n;
        EXPECT_EQ(graphics::state.yLabelDecimals, n);
    }
}

struct LabelCase {
    double v;
    bool isLog, exponentLabels;
    int16_t decimals;
    float labelStep; // gives the scale of a linear axis with exponent labels
    const char* text;
};

// With exponent labels a linear axis multiplies the value by the scale and writes two decimals
// whatever the decimals argument says: 3.0e6 * 1.0e-6 gives 3.00. A logarithmic axis writes the
// exponent form with a two-digit exponent, 1.0E+03 where ExponentText gives 1.0E+003. Without
// exponent labels both kinds use the fixed form.
TEST(LabelTextForms, LabelTextOfEachAxisKind) {
    const LabelCase cases[] = {
        {0, false, true, 0, 1.0e6f, "0.00"},
        {3.0e6, false, true, 0, 1.0e6f, "3.00"},
        {150, false, true, 0, 50, "150.00"},
        {-1.0e-17, false, true, 0, 0.1f, "0.00"}, // "-0.00" is corrected
        {150, false, false, 0, 50, "150"},
        {150, false, false, 1, 50, "150.0"},
        {-1.0e-17, false, false, 0, 50, "-0"}, // only the exact "-0.00" is corrected
        {-1.0e-17, false, false, 1, 50, "-0.0"},
        {1000, true, true, 0, 1, "1.0E+03"},
        {0.5, true, true, 0, 1, "5.0E-01"},
        {2.0e4, true, true, 0, 1, "2.0E+04"},
        {15, true, true, 0, 1, "1.5E+01"},
        {1000, true, false, 2, 1, "1000.00"},
    };
    graphics::Reset();
    for (const LabelCase& c : cases) {
        int16_t e = 0;
        float scale = 1;
        graphics::EngineeringScale(c.labelStep, e, scale);
        CountedString text(graphics::kLabelCapacity);
        graphics::MakeLabelText(c.v, c.isLog, c.exponentLabels, c.decimals, scale, text);
        EXPECT_EQ(text.str(), c.text) << c.v;
    }
}

TEST(LabelTextForms, LongLabelIsCutAtItsCapacity) {
    CountedString text(graphics::kLabelCapacity);
    // FLT_MAX is about 3.4e38, so 39 integer digits, the point and 10 decimals make 50 characters.
    // That exceeds the 30 columns used below, so no blanks are added and the label must equal the
    // start of that text.
    graphics::MakeLabelText(FLT_MAX, false, false, 10, 1, text);
    EXPECT_EQ(text.length(), graphics::kLabelCapacity);
    EXPECT_EQ(text.str(), FixedText(FLT_MAX, 30, 10).substr(0, graphics::kLabelCapacity));
}

TEST(LabelTextForms, ExponentSuffixOfEachAxis) {
    struct Case {
        const char* title;
        int16_t exponent;
        bool horizontal;
        const char* result;
    };
    const Case cases[] = {
        {"INPUT FREQUENCY", 6, true, "INPUT FREQUENCY ( *10**6 )"},
        {"OUTPUT FREQUENCY", 6, false, "OUTPUT FREQUENCY  *10**6"},
        {"T", -3, true, "T ( *10**-3 )"},
        {"T", -12, false, "T  *10**-12"},
    };
    for (const Case& c : cases) {
        CountedString title(graphics::kTitleCapacity, c.title);
        graphics::AppendExponentSuffix(title, c.exponent, c.horizontal);
        EXPECT_EQ(title.str(), c.result);
    }
    // The expected result is 132 characters long: of the suffix just the blank and the opening
    // parenthesis still fit. The title itself is not shortened to make room.
    CountedString full(graphics::kTitleCapacity, std::string(130, 'A'));
    graphics::AppendExponentSuffix(full, 6, true);
    EXPECT_EQ(full.str(), std::string(130, 'A') + " (");
}

} // namespace
