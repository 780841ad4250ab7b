/*
 * Checks the picture corrections on small frames built in memory, pixel by pixel, with each pixel
 * a 32-bit value of alpha, red, green and blue from the top byte down. Fixture supplies the frame
 * and CubeText writes .cube tables as text, which reach the code either through TCubeLut or
 * through a file given to CCLut3D. The corrections work in place, so tests that compare before and
 * after keep an untouched copy. Expected values are exact except for the automatic improvement,
 * which is held to bounds.
 */
#include "platform/colorcorrection/ColorCorrection.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

// A small frame with every kind of pixel: greys, saturated colours, a gradient, odd alphas.
std::vector<uint32_t> Fixture(int32_t w, int32_t h)
{
    // The cast comes first so that the product is worked out in size_t and not in 32 bits.
    std::vector<uint32_t> px(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The masks wrap each channel into a byte, so neighbours differ strongly: at y = 0, x
            // = 6 gives alpha 222 and x = 7 gives 259 & 0xFF = 3.
            const uint32_t a = uint32_t((x * 37 + y * 11) & 0xFF) << 24;
            // Pixel (1, 0) becomes 0x251D0000: alpha 37, red 29, green and blue 0.
            px[size_t(y) * w + x] = a | (uint32_t((x * 29) & 0xFF) << 16) | (uint32_t((y * 53) & 0xFF) << 8) |
                                    uint32_t((x * y * 7) & 0xFF);
        }
    return px;
}

// Needs n of at least 2, because the grid steps are divided by n - 1. The map takes the three
// input levels and returns something indexable with the three output levels.
QByteArray CubeText(int32_t n, auto map)
{
    QByteArray t = "# test table\nTITLE \"t\"\nLUT_3D_SIZE " + QByteArray::number(n) + "\n";
    // Red runs fastest and blue slowest, the order a .cube file lists its entries in; another
    // nesting would swap channels.
    for (int32_t b = 0; b < n; ++b)
        for (int32_t g = 0; g < n; ++g)
            for (int32_t r = 0; r < n; ++r) {
                // Levels run from 0 to 1 with both ends included: for n = 33, index 16 gives 0.5.
                const float v[3] = {float(r) / (n - 1), float(g) / (n - 1), float(b) / (n - 1)};
                const auto o = map(v);
                t += QByteArray::number(o[0], 'f', 6) + ' ' + QByteArray::number(o[1], 'f', 6) + ' ' +
                     QByteArray::number(o[2], 'f', 6) + '\n';
            }
    return t;
}

} // namespace

TEST(ColorCorrection, NeutralValuesLeaveFrameBitExact)
{
    const auto orig = Fixture(40, 30);
    auto px = orig;
    auto blurred = orig;
    CCBlur(40, 30, blurred.data());
    // The eighth setting is the lowest 32-bit value, written as a subtraction because 2147483648
    // does not fit an int. With the other settings at 0 even this extreme must change nothing.
    CCColorCorrection(40, 30, px.data(), blurred.data(), 0, 0, 0, 0, 0, 0, 0, -2147483647 - 1, 0, 0);
    EXPECT_EQ(px, orig);
    CCAutoImprove(40, 30, px.data(), 0, 0);
    EXPECT_EQ(px, orig);
    // The table swaps red and green, so at opacity 0 a leak of even a little of it would show in
    // the frame.
    TCubeLut lut;
    QString err;
    ASSERT_TRUE(lut.LoadFromText(CubeText(17,
                                          [](const float *v) {
                                              return std::array<float, 3>{v[1], v[0], v[2]};
                                          }),
                                 err));
    lut.Apply(40, 30, px.data(), 0);
    EXPECT_EQ(px, orig);
}

TEST(ColorCorrection, EachCorrectionChangesPictureAndKeepsAlpha)
{
    const auto orig = Fixture(32, 32);
    struct Case {
        const char *name;
        int32_t sat, vib, clar, temp, tint, expo, cont, grey, neg;
    };
    // Each row sets just one correction, so a failure points at that one by its name.
    const Case cases[] = {
        {"saturation", 50, 0, 0, 0, 0, 0, 0, 0, 0}, {"vibrance", 0, 50, 0, 0, 0, 0, 0, 0, 0},
        {"clarity", 0, 0, 80, 0, 0, 0, 0, 0, 0},    {"temperature", 0, 0, 0, 50, 0, 0, 0, 0, 0},
        {"tint", 0, 0, 0, 0, 50, 0, 0, 0, 0},       {"exposure", 0, 0, 0, 0, 0, 50, 0, 0, 0},
        {"contrast", 0, 0, 0, 0, 0, 0, 50, 0, 0},   {"grey", 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {"negative", 0, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    // One blurred copy serves all the cases, since each starts again from the same original frame.
    auto blurred = orig;
    CCBlur(32, 32, blurred.data());
    for (const Case &c : cases) {
        auto px = orig;
        CCColorCorrection(32, 32, px.data(), blurred.data(), c.sat, c.vib, c.clar, c.temp, c.tint, c.expo,
                          c.cont, 128, c.grey, c.neg);
        EXPECT_NE(px, orig) << c.name;
        // The assertion ends the test at the first wrong alpha, which avoids up to 1024 messages
        // for one mistake.
        for (size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(px[i] >> 24, orig[i] >> 24) << c.name;
    }
}

TEST(ColorCorrection, KnownPixelRules)
{
    // Negative takes each colour from 255 and leaves alpha alone: 0x10, 0x20, 0x30 become 0xEF,
    // 0xDF, 0xCF under the same 0x80. No blurred copy is passed here, with clarity at 0.
    uint32_t px[2] = {0x80102030u, 0xFF000000u};
    CCColorCorrection(2, 1, px, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(px[0], 0x80EFDFCFu);
    EXPECT_EQ(px[1], 0xFFFFFFFFu);
    uint32_t grey[1] = {0xFF646464u};
    CCColorCorrection(1, 1, grey, nullptr, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(grey[0], 0xFF646464u); // a grey pixel has no saturation to change
    uint32_t warm[1] = {0xFF808080u};
    CCColorCorrection(1, 1, warm, nullptr, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0);
    // Full warmth moves red up and blue down by 32 from 128, giving 0xA0 and 0x60, while green
    // stays at 0x80.
    EXPECT_EQ(warm[0], 0xFFA08060u);
    int32_t avr = -1;
    uint32_t two[2] = {0xFF000000u, 0xFFFFFFFFu};
    CCAvrBright(2, 1, two, &avr);
    // The mean of 0 and 255 is 127.5 and is expected rounded up; the start value -1 shows that the
    // call wrote a result.
    EXPECT_EQ(avr, 128);
}

TEST(ColorCorrection, AutoImproveBalancesColourCast)
{
    // A bluish, low-contrast frame.
    std::vector<uint32_t> px(64 * 64);
    for (size_t i = 0; i < px.size(); ++i) {
        // Red and green run from 80 to 143 across each row and blue from 140 to 203, so the cast
        // is an even 60 levels.
        const int32_t v = 80 + int32_t(i % 64);
        px[i] = 0xFF000000u | (uint32_t(v) << 16) | (uint32_t(v) << 8) | uint32_t(std::min(255, v + 60));
    }
    CCAutoImprove(64, 64, px.data(), 100, 100);
    int64_t sr = 0, sb = 0;
    int32_t lo = 255, hi = 0;
    for (uint32_t c : px) {
        sr += (c >> 16) & 0xFF, sb += c & 0xFF;
        lo = std::min(lo, int32_t((c >> 8) & 0xFF)), hi = std::max(hi, int32_t((c >> 8) & 0xFF));
    }
    // The sums are compared per pixel: red and blue may differ by less than 3 levels on average
    // after the division drops its fraction, against 60 before.
    EXPECT_LT(std::abs(sr - sb) / int64_t(px.size()), 3);
    // Green spanned only 80 to 143 at the start, so reaching both ends shows that the contrast was
    // stretched.
    EXPECT_LE(lo, 5);
    EXPECT_GE(hi, 250);
}

TEST(ColorCorrection, CubeLutIdentityAndChannelSwap)
{
    testsupport::TempDir dir;
    const QString idPath = dir.path() + "/id.cube", swapPath = dir.path() + "/swap.cube";
    {
        // The inner block closes both files before CCLut3D reads them, so buffered bytes are on
        // disk by then.
        QFile f(idPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CubeText(33, [](const float *v) { return std::array<float, 3>{v[0], v[1], v[2]}; }));
        QFile s(swapPath);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // Two grid points per axis are enough for a swap, as values between them are interpolated
        // linearly.
        s.write(CubeText(2, [](const float *v) { return std::array<float, 3>{v[2], v[1], v[0]}; }));
    }
    const auto orig = Fixture(50, 20);
    auto px = orig;
    CCLut3D(50, 20, px.data(), idPath.toUtf8().constData(), 100);
    EXPECT_EQ(px, orig);
    CCLut3D(50, 20, px.data(), swapPath.toUtf8().constData(), 100);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t o = orig[i];
        // Alpha and green stay while red and blue change places: 0x251D0000 must become
        // 0x2500001D.
        const uint32_t want = (o & 0xFF00FF00u) | ((o >> 16) & 0xFF) | ((o & 0xFF) << 16);
        ASSERT_EQ(px[i], want) << i;
    }
    // Half opacity lands between the two.
    uint32_t one[1] = {0xFFFF0000u};
    CCLut3D(1, 1, one, swapPath.toUtf8().constData(), 50);
    // Full opacity would give 0xFF0000FF. Red falls to 0x80 and blue rises to 0x7F, so the table's
    // share is just under half.
    EXPECT_EQ(one[0], 0xFF80007Fu);
}

TEST(ColorCorrection, CubeLutRefusesBrokenFiles)
{
    // A size of 2 needs 2 x 2 x 2 = 8 entries, so the fourth text fails only at its very last
    // value.
    const char *bad[] = {
        "",                                                                        // no size
        "LUT_3D_SIZE 1\n0 0 0\n",                                                  // too small
        "LUT_3D_SIZE 2\n0 0 0\n1 1 1\n",                                           // too few entries
        "LUT_3D_SIZE 2\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 x\n", // not a number
        "LUT_1D_SIZE 4\n0 0 0\n",                                                  // one-dimensional
        "0 0 0\nLUT_3D_SIZE 2\n",                                                  // data before the size
        "LUT_3D_SIZE 99999\n",                                                     // absurd size
    };
    for (const char *text : bad) {
        // A fresh table for each text, so that Empty() speaks of this refused load and not of an
        // earlier one.
        TCubeLut lut;
        QString err;
        EXPECT_FALSE(lut.LoadFromText(text, err)) << text;
        EXPECT_FALSE(err.isEmpty());
        EXPECT_TRUE(lut.Empty());
    }
    // A file that cannot be read leaves the picture as it was.
    uint32_t px[1] = {0xFF123456u};
    CCLut3D(1, 1, px, "/nonexistent/file.cube", 100);
    EXPECT_EQ(px[0], 0xFF123456u);
}

TEST(ColorCorrection, CubeLutDomains)
{
    const QByteArray identity = CubeText(2, [](const float *v) {
        return std::array<float, 3>{v[0], v[1], v[2]};
    });
    // These lines go before a valid table, so only the domain can cause the refusal. In the last
    // pair both ends are finite floats, but their distance of 6e38 is not.
    const char *bad[] = {
        "DOMAIN_MIN nan 0 0\n",                        // not a number
        "DOMAIN_MIN -inf 0 0\n",                       // unbounded
        "DOMAIN_MAX 1 inf 1\n",                        // unbounded
        "DOMAIN_MAX 1 1 0\n",                          // empty
        "DOMAIN_MIN 0.5 0 0\nDOMAIN_MAX 0.2 1 1\n",    // inverted
        "DOMAIN_MIN -3e38 0 0\nDOMAIN_MAX 3e38 1 1\n", // span past the float range
    };
    for (const char *domain : bad) {
        TCubeLut lut;
        QString err;
        EXPECT_FALSE(lut.LoadFromText(domain + identity, err)) << domain;
        EXPECT_FALSE(err.isEmpty());
        EXPECT_TRUE(lut.Empty());
    }
    // The same refusal by way of a file: the frame must come through unchanged.
    testsupport::TempDir dir;
    const QString path = dir.path() + "/unbounded.cube";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DOMAIN_MIN -inf -inf -inf\n" + identity);
    }
    auto px = Fixture(16, 16);
    const auto orig = px;
    CCLut3D(16, 16, px.data(), path.toUtf8().constData(), 100);
    EXPECT_EQ(px, orig);

    // Valid domains that put every level before, past or across the grid stay on its edges.
    struct {
        const char *domain;
        uint32_t black, grey, white;
    } const edges[] = {
        {"DOMAIN_MIN 2 2 2\nDOMAIN_MAX 3 3 3\n", 0xFF000000u, 0xFF000000u, 0xFF000000u},
        {"DOMAIN_MIN -3 -3 -3\nDOMAIN_MAX -2 -2 -2\n", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1e-30 1e-30 1e-30\n", 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto &c : edges) {
        TCubeLut lut;
        QString err;
        ASSERT_TRUE(lut.LoadFromText(c.domain + identity, err)) << c.domain;
        uint32_t three[3] = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu};
        lut.Apply(3, 1, three, 100);
        EXPECT_EQ(three[0], c.black) << c.domain;
        EXPECT_EQ(three[1], c.grey) << c.domain;
        EXPECT_EQ(three[2], c.white) << c.domain;
    }
}
