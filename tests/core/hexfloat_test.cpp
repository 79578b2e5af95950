#include "core/hexfloat.h"
#include "support/scripted_ui.h"
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

TEST(FloatToHex, WritesExponentFirstThenSignAndFraction)
{
    struct Case { double value; const char* hex; };
    const std::vector<Case> cases = {
        {0.0, "00000000"},
        {-0.0, "00000000"},
        {1.0, "7F000000"},
        {-1.0, "7F800000"},
        {0.75, "7E400000"},
        {-2.5, "80A00000"},
        {-0.5, "7E800000"},
        {0.1, "7B4CCCCD"},
        {0.99999999, "7F000000"},           // the rounded significand carries into the exponent
        {-0.99999999, "7F800000"},
        {1 + std::ldexp(1.0, -24), "7F000000"},     // a half rounds to the even significand
        {1 + 3 * std::ldexp(1.0, -24), "7F000002"},
        {std::ldexp(1.0, -126), "01000000"},
        {std::ldexp(1.0, -127), "00000000"},        // reads back as 0
        {std::ldexp(1.5, 128), "FF400000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHex(c.value), c.hex) << c.value;
}

TEST(FloatToHex, MagnitudesOutOfRangeGiveTextsOfAnotherLength)
{
    EXPECT_EQ(FloatToHex(1e40), "1036B1950");
    EXPECT_EQ(FloatToHex(1e40).size(), 9);
    EXPECT_EQ(FloatToHex(1e-40).size(), 14);
    EXPECT_TRUE(FloatToHex(1e-40).startsWith("FFFFFFFA"));
    EXPECT_EQ(FloatToHex(INFINITY), "");
    EXPECT_EQ(FloatToHex(-INFINITY), "");
    EXPECT_EQ(FloatToHex(NAN), "");
}

class HexToFloatTest : public ::testing::Test {
protected:
    // UiScope needs services already current, which none are in a test program.
    HexToFloatTest() { UiServices::setCurrent(&ui_); }
    ~HexToFloatTest() override { UiServices::setCurrent(nullptr); }
    ScriptedUi ui_;
};

TEST_F(HexToFloatTest, ReadsEitherCaseAndRefusesOtherLengths)
{
    struct Case { const char* hex; double value; int messages; };
    const std::vector<Case> cases = {
        {"7F000000", 1.0, 0},
        {"7f800000", -1.0, 0},
        {"80A00000", -2.5, 0},
        {"7B4CCCCD", double(0.1f), 0},
        {"00ABCDEF", 0.0, 0},
        {"00XYZXYZ", 0.0, 0},           // the exponent byte 0 decides before the rest is read
        {"7F00000", 0.0, 1},
        {"7F0000000", 0.0, 1},
        {"", 0.0, 1},
    };
    for (const Case& c : cases) {
        ui_.calls.clear();
        EXPECT_EQ(HexToFloat(c.hex), c.value) << c.hex;
        EXPECT_EQ(ui_.messages().size(), c.messages) << c.hex;
        if (c.messages) {
            EXPECT_EQ(ui_.messages().front(), "Błąd podczas konwersji HexToFloat");
        }
    }
    EXPECT_NEAR(HexToFloat("7B4CCCCD"), 0.100000001490116, 1e-15);
    EXPECT_THROW(HexToFloat("7F00G000"), std::invalid_argument);
    EXPECT_THROW(HexToFloat("zz000000"), std::invalid_argument);
}

TEST_F(HexToFloatTest, RoundTripIsExactToTheBitOfSinglePrecision)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int> exponent(-124, 127);
    for (int i = 0; i < 20000; ++i) {
        // Every normal single-precision value comes back unchanged.
        std::uint32_t b = bits(rng);
        const std::uint32_t e = (b >> 23) & 0xFF;
        if (e == 0 || e == 0xFF)
            b ^= 0x40000000u; // move zero, subnormal, infinite and NaN patterns into the normal range
        const float f = std::bit_cast<float>(b);
        const QString hex = FloatToHex(f);
        ASSERT_EQ(hex.size(), 8) << f;
        ASSERT_EQ(HexToFloat(hex), double(f)) << hex.toStdString();

        // A double is rounded as the conversion to single precision rounds it.
        const double d = std::ldexp(mantissa(rng), exponent(rng)) * (i % 2 ? -1 : 1);
        ASSERT_EQ(HexToFloat(FloatToHex(d)), double(float(d))) << d;
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

} // namespace
