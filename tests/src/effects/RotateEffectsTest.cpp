/*
 * Runs the quarter turns and the half turn on a 6 x 4 pattern and compares every resulting pixel
 * with its source position. A table gives the area, the kind of turn and the expected size. The
 * effects change the frame in place, so an untouched copy of the same pattern serves as the
 * source.
 */
#include "src/effects/SimpleEffects.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

TEST(RotateEffects, TurnsAndAreas)
{
    auto src = PatternFrame(6, 4);
    const struct {
        const char *what;
        TRect area;
        int32_t kind; // 0 left, 1 right, 2 half turn
        int32_t w, h;
    } cases[] = {
        {"left, whole frame", {0, 0, 0, 0}, 0, 4, 6},
        {"right, whole frame", {0, 0, 0, 0}, 1, 4, 6},
        {"left, area crops", {1, 1, 4, 3}, 0, 2, 3},
        {"right, area crops", {1, 1, 4, 3}, 1, 2, 3},
        {"right, area without bottom is the whole frame", {1, 1, 4, 0}, 1, 4, 6},
        {"half turn ignores the area", {1, 1, 4, 3}, 2, 6, 4},
    };
    for (const auto &c : cases) {
        TRotate90LeftEffect left;
        TRotate90RightEffect right;
        TRotate180Effect half;
        left.FAreaRotate = right.FAreaRotate = c.area;
        TImageEffect *e = c.kind == 0   ? static_cast<TImageEffect *>(&left)
                          : c.kind == 1 ? static_cast<TImageEffect *>(&right)
                                        : static_cast<TImageEffect *>(&half);
        EXPECT_EQ(e->EFType(), eftNone);
        auto f = PatternFrame(6, 4);
        // The size given here matches no frame in the table; the result must follow the frame
        // itself.
        e->Init(TPoint{123, 45});
        e->OnPaint32(*f);
        ASSERT_EQ(f->Width(), c.w) << c.what;
        ASSERT_EQ(f->Height(), c.h) << c.what;
        // A Right or Bottom of 0 means the whole frame, even when the other sides are set.
        const bool whole = c.kind == 2 || c.area.Right == 0 || c.area.Bottom == 0;
        const int32_t l = whole ? 0 : c.area.Left, t = whole ? 0 : c.area.Top;
        const int32_t sw = whole ? 6 : c.area.Width(), sh = whole ? 4 : c.area.Height();
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x) {
                // In a 6 x 4 frame the left turn brings (5, 0) to (0, 0), the right turn brings
                // (0, 0) to (3, 0), and the half turn brings (0, 0) to (5, 3).
                const TColor32 s = src->Pixel(l + x, t + y);
                if (c.kind == 0)
                    ASSERT_EQ(f->Pixel(y, sw - 1 - x), s) << c.what;
                else if (c.kind == 1)
                    ASSERT_EQ(f->Pixel(sh - 1 - y, x), s) << c.what;
                else
                    ASSERT_EQ(f->Pixel(sw - 1 - x, sh - 1 - y), s) << c.what;
            }
    }
}
