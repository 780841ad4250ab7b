/*
 * Checks a volume curve made of points in time joined by straight lines and read back at a given
 * time. Without points the answer is 100; before the first point or after the last, the nearest
 * point's volume holds. Lookups remember where they last were, so one test deletes points between
 * lookups and compares with a copy whose memory was reset. Adding a point returns an index that
 * need not be its place in time order.
 */
#include "src/timeline/VolumeMapControl.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
void Fill(TVolumeMapControl &env, std::initializer_list<TVolumePoint> points)
{
    for (const TVolumePoint &p : points)
        env.AddPoint(p, false);
}
} // namespace

TEST(VolumeMapControl, GetVolumeFollowsTheCurve)
{
    struct Case {
        std::initializer_list<TVolumePoint> points;
        int64_t time;
        int32_t volume;
    };
    // Between two points the volume is interpolated: at 2000, halfway from 1000 to 3000, it has
    // gone from 100 to 75. Where two points share the time 1000, the first one, 20, answers for
    // that instant.
    const Case cases[] = {
        {{}, 0, 100},
        {{}, 123456, 100},
        {{{5000, 40}}, 0, 40},
        {{{5000, 40}}, 5000, 40},
        {{{5000, 40}}, 100000, 40},
        {{{1000, 100}, {3000, 50}}, 0, 100},
        {{{1000, 100}, {3000, 50}}, 1000, 100},
        {{{1000, 100}, {3000, 50}}, 2000, 75},
        {{{1000, 100}, {3000, 50}}, 3000, 50},
        {{{1000, 100}, {3000, 50}}, 9000, 50},
        {{{0, 0}, {2, 1}}, 1, 0}, // 0.5 rounds to even
        {{{0, 0}, {2, 3}}, 1, 2}, // 1.5 rounds to even
        {{{1000, 20}, {1000, 80}, {2000, 80}}, 1000, 20},
    };
    for (const Case &c : cases) {
        TVolumeMapControl env;
        Fill(env, c.points);
        EXPECT_EQ(env.GetVolume(c.time), c.volume) << "time " << c.time << ", points " << c.points.size();
    }
}

TEST(VolumeMapControl, CachedLookupsGiveTheSameValuesAsFreshOnes)
{
    TVolumeMapControl env;
    Fill(env, {{0, 0}, {1000, 100}, {2000, 0}, {3000, 100}, {4000, 0}});
    TVolumeMapControl fresh;
    fresh.Assign(&env);
    EXPECT_EQ(env.GetVolume(2500), 50);
    fresh.ResetLastBufferParams();
    EXPECT_EQ(env.GetVolume(500), fresh.GetVolume(500));

    // A cached index past the end after deletions still finds the right segment.
    EXPECT_EQ(env.GetVolume(3900), 10);
    // Deleting from the back keeps index 3 valid for the second call. The curve then ends at 2000,
    // so 3900 reads the last volume, 0, where it read 10 before.
    ASSERT_TRUE(env.DelPoint(4));
    ASSERT_TRUE(env.DelPoint(3));
    EXPECT_EQ(env.GetVolume(1500), 50);
    EXPECT_EQ(env.GetVolume(3900), 0);
}

TEST(VolumeMapControl, AddDefPointKeepsTheCurve)
{
    struct Case {
        int64_t time;
        int32_t result;
        TVolumePoint added;
        int32_t sortedIndex;
    };
    // The result is 2 each time because two points stood before the insertion, while sortedIndex
    // says where the new point is found by time. A time of -1 is refused with -1 and adds nothing.
    const Case cases[] = {
        {2000, 2, {2000, 75}, 1},
        {500, 2, {500, 100}, 0},
        {4000, 2, {4000, 50}, 2},
        {-1, -1, {}, -1},
    };
    for (const Case &c : cases) {
        TVolumeMapControl env;
        Fill(env, {{1000, 100}, {3000, 50}});
        EXPECT_EQ(env.AddDefPoint(c.time), c.result) << c.time;
        if (c.sortedIndex < 0) {
            EXPECT_EQ(env.Count(), 2);
            continue;
        }
        EXPECT_EQ(env.GetPoint(c.sortedIndex).Time, c.added.Time);
        EXPECT_EQ(env.GetPoint(c.sortedIndex).Volume, c.added.Volume);
    }
    TVolumeMapControl empty;
    EXPECT_EQ(empty.AddDefPoint(700), 0);
    EXPECT_EQ(empty.GetPoint(0).Volume, 100);
}

TEST(VolumeMapControl, EditingAndBounds)
{
    TVolumeMapControl env;
    EXPECT_EQ(env.GetPoint(0).Time, 0);
    EXPECT_EQ(env.GetPoint(0).Volume, 100);
    EXPECT_EQ(env.AddPoint({-1, 50}, true), -1);
    EXPECT_EQ(env.Count(), 0);
    EXPECT_EQ(env.AddPoint({0, 50}, true), 0);
    EXPECT_FALSE(env.DelPoint(-1));
    EXPECT_FALSE(env.DelPoint(env.Count()));
    env.SetPoint(5, {10, 10});
    EXPECT_EQ(env.Count(), 1);

    TVolumeMapControl unsorted;
    // The two points at 1000 must keep their order of insertion, 20 before 30, so the sort has to
    // be stable.
    Fill(unsorted, {{3000, 10}, {1000, 20}, {1000, 30}});
    unsorted.Sort();
    const int32_t expected[] = {20, 30, 10};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(unsorted.GetPoint(i).Volume, expected[i]);
}

TEST(VolumeMapControl, AssignAndIsEqual)
{
    TVolumeMapControl env;
    Fill(env, {{0, 10}, {500, 90}});
    env.SetMaxDuration(8000);
    TVolumeMapControl copy;
    copy.Assign(&env);
    EXPECT_TRUE(copy.IsEqual(env));
    copy.SetMaxDuration(8001);
    EXPECT_FALSE(copy.IsEqual(env));

    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.MaxDuration(), 2147483647);
}
