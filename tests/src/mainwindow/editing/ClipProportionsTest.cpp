// The clip proportion commands on the clip's aspect fields: fixed ratios, the file's own, the
// failure when the display aspect has a zero term, and the undo step each command leaves.
#include "src/mainwindow/editing/ClipProportions.h"

#include "EditingFixture.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

#include <gtest/gtest.h>

using namespace editingtest;

namespace
{

// The order of the fields is the order of the nested braces in the table of cases, where the first
// pair is the user's choice.
struct TAspectFields {
    TPoint User, DAR, PAR, VideoSize, Size;
};

std::unique_ptr<TVideoItemFile> Video(TPoint VideoSize, TPoint DAR = {0, 0})
{
    auto v = std::make_unique<TVideoItemFile>();
    v->VideoFile = QStringLiteral("clip.mp4");
    v->VideoSize = VideoSize;
    v->Size = VideoSize;
    v->DARInfo = DAR;
    // A value no command here sets. Automatic is expected to store 0:0, and the 7:7 shows that it
    // was really written and not just left empty.
    v->DARUserInfo = {7, 7};
    return v;
}

TFileAspectReader File(TFileAspect Aspect)
{
    // Stands in for opening the file: the path is ignored and the captured copy returned, so the
    // argument may be a temporary.
    return [Aspect](const QString &) { return Aspect; };
}

// Records the index for each applied proportion and counts the reloads, because the two differ
// when a command fails.
class TCountingHost : public TClipProportionHost
{
public:
    void ProportionApplied(int32_t Index) override { Applied.push_back(Index); }
    void ReloadMainPlayer() override { ++Reloads; }
    std::vector<int32_t> Applied;
    int32_t Reloads = 0;
};

} // namespace

TEST(ClipProportions, EachChoiceSetsTheAspectFields)
{
    // The default value plays the file that could not be opened. The fixed ratios get it too,
    // since they must work without reading the file.
    const TFileAspect unopened;
    struct TCase {
        const char *Name;
        TPoint StoredSize, StoredDAR;
        TClipProportion Choice;
        TFileAspect File;
        TProportionResult Result;
        TAspectFields Want;
    };
    // The width is kept and the height follows: 1440 * 9 / 16 = 810. Fixed ratios store 100:100 as
    // the pixel aspect, while automatic stores the size divided by the aspect terms: 720 / 16 = 45
    // and 405 / 9 = 45. With no aspect in the file it comes from the size, 640 x 480 giving 4:3.
    const TCase cases[] = {
        {"16:9 on 1440 wide",
         {1440, 1080},
         {4, 3},
         TClipProportion::R16x9,
         unopened,
         TProportionResult::Done,
         {{16, 9}, {16, 9}, {100, 100}, {1440, 810}, {1440, 810}}},
        {"4:3",
         {720, 576},
         {0, 0},
         TClipProportion::R4x3,
         unopened,
         TProportionResult::Done,
         {{4, 3}, {4, 3}, {100, 100}, {720, 540}, {720, 540}}},
        // 5:4 of 722 is 577.6, rounded up.
        {"5:4 rounds",
         {722, 576},
         {0, 0},
         TClipProportion::R5x4,
         unopened,
         TProportionResult::Done,
         {{5, 4}, {5, 4}, {100, 100}, {722, 578}, {722, 578}}},
        {"automatic from a 16:9 file",
         {1, 1},
         {0, 0},
         TClipProportion::Auto,
         {true, {720, 576}, true, {16, 9}},
         TProportionResult::Done,
         {{0, 0}, {16, 9}, {45, 45}, {720, 405}, {720, 405}}},
        {"automatic, file without aspect",
         {1, 1},
         {0, 0},
         TClipProportion::Auto,
         {true, {640, 480}, false, {0, 0}},
         TProportionResult::Done,
         {{0, 0}, {4, 3}, {160, 160}, {640, 480}, {640, 480}}},
        {"automatic, file gone: from the stored size",
         {1920, 1080},
         {4, 3},
         TClipProportion::Auto,
         unopened,
         TProportionResult::Done,
         {{0, 0}, {16, 9}, {120, 120}, {1920, 1080}, {1920, 1080}}},
        // No size to take the aspect from and a zero term in the file's: nothing is divided.
        {"automatic, zero aspect term",
         {0, 0},
         {0, 0},
         TClipProportion::Auto,
         {true, {0, 0}, true, {16, 0}},
         TProportionResult::Failed,
         {{0, 0}, {16, 0}, {0, 0}, {0, 0}, {1, 1}}},
        {"automatic, nothing known",
         {0, 480},
         {3, 0},
         TClipProportion::Auto,
         unopened,
         TProportionResult::Failed,
         {{0, 0}, {3, 0}, {0, 0}, {0, 480}, {1, 1}}},
    };
    for (const TCase &c : cases) {
        auto v = Video(c.StoredSize, c.StoredDAR);
        // A size of 1 x 1 tells whether Size was written: the successful cases replace it, the
        // failed ones must leave it.
        v->Size = {1, 1};
        EXPECT_EQ(ApplyClipProportion(v.get(), c.Choice, File(c.File)), c.Result) << c.Name;
        // The fields are compared after a failure as well: by then automatic has already stored
        // 0:0 and the file's aspect, and only the sizes computed from it are missing.
        EXPECT_EQ(v->DARUserInfo, c.Want.User) << c.Name;
        EXPECT_EQ(v->DARInfo, c.Want.DAR) << c.Name;
        EXPECT_EQ(v->PARInfo, c.Want.PAR) << c.Name;
        EXPECT_EQ(v->VideoSize, c.Want.VideoSize) << c.Name;
        EXPECT_EQ(v->Size, c.Want.Size) << c.Name;
    }
}

TEST(ClipProportions, PhotosAndMissingClipsAreLeftAlone)
{
    TVideoItemPhoto photo;
    photo.Size = {8, 6};
    EXPECT_EQ(ApplyClipProportion(&photo, TClipProportion::R16x9, File({})), TProportionResult::NotAVideo);
    EXPECT_EQ(photo.Size, TPoint(8, 6));
    EXPECT_EQ(ApplyClipProportion(nullptr, TClipProportion::Auto, File({})), TProportionResult::NotAVideo);

    TCountingHost host;
    // The history pointer is null here, so a clip that is not a video has to be turned away before
    // any step is begun.
    EXPECT_FALSE(ClipProportionCommand(&photo, 0, TClipProportion::R4x3, nullptr, host, File({})));
    // A photo causes no reload at all, unlike a video whose proportion could not be worked out.
    EXPECT_EQ(host.Reloads, 0);
}

TEST(ClipProportions, TheCommandIsOneUndoStepAndReloadsThePlayerEvenWhenItFails)
{
    TProject p;
    auto owned = Video({1440, 1080}, {4, 3});
    // The plain pointer stays valid after the move below, which hands over ownership without
    // moving the clip itself.
    TVideoItemFile *clip = owned.get();
    p.Doc.List.push_back(std::move(owned));
    TCountingHost host;

    EXPECT_TRUE(ClipProportionCommand(clip, 3, TClipProportion::R16x9, &p.History, host, File({})));
    // The index is only passed on to the host: 3 comes back although the project holds a single
    // clip.
    EXPECT_EQ(host.Applied, std::vector<int32_t>{3});
    EXPECT_EQ(host.Reloads, 1);
    EXPECT_EQ(p.History.Count(), 1);
    // The same choice again changes nothing and leaves no step.
    EXPECT_TRUE(ClipProportionCommand(clip, 3, TClipProportion::R16x9, &p.History, host, File({})));
    EXPECT_EQ(p.History.Count(), 1);

    // The repeated choice still reaches the host; only the undo step is left out.
    EXPECT_EQ(host.Applied.size(), 2u);
    // Without a size and with a zero term in the aspect, automatic has nothing to compute from,
    // neither in the clip nor in the file.
    clip->VideoSize = {0, 0};
    clip->DARInfo = {16, 0};
    EXPECT_FALSE(ClipProportionCommand(clip, 3, TClipProportion::Auto, &p.History, host,
                                       File({true, {0, 0}, true, {16, 0}})));
    EXPECT_EQ(host.Applied.size(), 2u); // no ratio, template or thumbnail after the failure
    // Two successful commands and the failed one make three reloads.
    EXPECT_EQ(host.Reloads, 3);
    // The earlier 16:9 is gone: the choice of automatic stays stored even though the command
    // failed.
    EXPECT_EQ(clip->DARUserInfo, TPoint(0, 0));
}
