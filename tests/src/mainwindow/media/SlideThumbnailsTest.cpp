// The slides on the timeline look as the project draws them once saved and opened again: their
// thumbnails after the wizard built the film, after one of its slides changed, and for clips added
// to the project the session started with; their places after the transitions are deleted.
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/PreviewFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/win/Windows.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/TransitionCommands.h"
#include "src/preview/Refresher.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/ProjectWizardGeneration.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

using previewtest::WaitUntil;
using testsupport::Model;

namespace
{

using TThumbnails = std::vector<std::unique_ptr<TBitmap32>>;

// Every slide's thumbnail, copied.
TThumbnails Thumbnails(TMainForm &F)
{
    TThumbnails out;
    TFrameList &slides = *Model(F).FrameList();
    for (int32_t i = 0; i < slides.Count(); ++i) {
        out.push_back(std::make_unique<TBitmap32>());
        if (const TBitmap32 *b = slides.GetFrame(i)->Bitmap32())
            out.back()->Assign(*b);
    }
    return out;
}

// Mean absolute difference per channel and pixel of two pictures (0..255); 255 for two sizes.
double PixelDifference(const TBitmap32 &A, const TBitmap32 &B)
{
    if (A.Empty() || A.Width() != B.Width() || A.Height() != B.Height())
        return 255;
    double sum = 0;
    for (int32_t y = 0; y < A.Height(); ++y)
        for (int32_t x = 0; x < A.Width(); ++x) {
            const TColor32 a = A.ScanLine(y)[x], b = B.ScanLine(y)[x];
            sum += std::abs(int(RedComponent(a)) - int(RedComponent(b))) +
                   std::abs(int(GreenComponent(a)) - int(GreenComponent(b))) +
                   std::abs(int(BlueComponent(a)) - int(BlueComponent(b)));
        }
    return sum / (3.0 * A.Width() * A.Height());
}

// A slide picture that differs by no more than this from the reopened project's is the same
// picture; a smaller one drawn up or a grey placeholder differs by far more.
constexpr double SameThumbnail = 3.0;

// The thumbnails once nothing is left to make or to store.
TThumbnails SettledThumbnails(TMainForm &F)
{
    EXPECT_TRUE(WaitUntil(
        [&] {
            return F.ProjectEditor()->WaitForSlidePictures(0) && F.Refresher()->Queue().Items().empty() &&
                   !F.Refresher()->IsProcessing();
        },
        60000));
    return Thumbnails(F);
}

class SlideThumbnailsTest : public previewtest::PreviewTest
{
protected:
    // Saves the project, opens it again and gives the thumbnails it then has.
    TThumbnails Reopened(TMainForm &F)
    {
        const QString path = Dir.file(QStringLiteral("again.zerazo"));
        F.ProjectEditor()->SaveProject(path, false, false);
        F.ProjectOpen(path);
        return SettledThumbnails(F);
    }

    // Each thumbnail is the reopened project's.
    void ExpectAsReopened(TMainForm &F, const TThumbnails &Shown)
    {
        const TThumbnails again = Reopened(F);
        ASSERT_EQ(again.size(), Shown.size());
        for (size_t i = 0; i < Shown.size(); ++i)
            EXPECT_LE(PixelDifference(*Shown[i], *again[i]), SameThumbnail)
                << "slide " << i << ": " << Shown[i]->Width() << "x" << Shown[i]->Height() << " against "
                << again[i]->Width() << "x" << again[i]->Height();
    }

    QString Photo(const QColor &Colour)
    {
        const QString file = Dir.file(Colour.name().mid(1) + QStringLiteral(".png"));
        QImage p(320, 180, QImage::Format_RGB32);
        p.fill(Colour);
        // A sharp edge, which a picture drawn up from a smaller one blurs.
        for (int y = 60; y < 120; ++y)
            for (int x = 100; x < 220; ++x)
                p.setPixel(x, y, 0xFFFFFFFF);
        EXPECT_TRUE(p.save(file));
        return file;
    }

    testsupport::TempDir Dir;
};

} // namespace

TEST_F(SlideThumbnailsTest, TheWizardsFilmHasTheThumbnailsOfItsReopenedProject)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = previewtest::ColourClip("blue", 2);
    ASSERT_FALSE(clip.isEmpty());
    TWizardProjectChoices c;
    TWizardFileItem still;
    still.FileName = Photo(Qt::green);
    still.Duration = 3000;
    TWizardFileItem video;
    video.FileName = clip;
    video.IsVideoFile = true;
    video.Duration = 2000;
    c.Files = {still, video};
    TTrackList tracks;
    c.Tracks = &tracks;
    TMainFormProjectWizardHost host(f);
    GenerateWizardProject(host, c, nullptr);
    ASSERT_EQ(Model(f).FrameList()->Count(), 2);
    SettledThumbnails(f);
    // An edit of a slide (a title's text, say) has its picture made again.
    f.AddPreviewQueueItem(0, true);
    ExpectAsReopened(f, SettledThumbnails(f));
}

TEST_F(SlideThumbnailsTest, ClipsAddedToTheProjectTheSessionStartedWithHaveTheThumbnailsOfItsReopening)
{
    const QString path = Dir.file(QStringLiteral("start.zerazo"));
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(
            testsupport::AddFilesAndWait(f, {Photo(Qt::green), previewtest::ColourClip("blue", 2)}, 2));
        f.ProjectEditor()->SaveProject(path, false, false);
        Form.reset();
    }
    TMainForm &f = Make({path});
    f.FormShow(nullptr);
    f.TimerStartTimer(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Model(f).FrameList()->Count() == 2; }));
    SettledThumbnails(f);
    const QString clip = previewtest::ColourClip("red", 2);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(testsupport::AddFilesAndWait(f, {clip, Photo(Qt::yellow)}, 4));
    ExpectAsReopened(f, SettledThumbnails(f));
}

// Where the clip row draws each slide, in the timeline's pixels.
std::vector<TRect> SlideBoxes(TMainForm &F)
{
    TTimeLineLayerSlides &row = *F.TimeLineControl()->TimeLineBlock()->LayerSlides;
    row.UpdateVisibleSlides();
    std::vector<TRect> out;
    for (const TSlideDrawInfo &v : row.VisibleSlides)
        out.push_back(v.Rect);
    return out;
}

TEST_F(SlideThumbnailsTest, ClipsWhoseTransitionsAreDeletedStandWhereTheReopenedProjectDrawsThem)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.SetBounds(0, 0, 1200, 800);
    f.Show();
    ASSERT_TRUE(testsupport::AddFilesAndWait(
        f, {previewtest::ColourClip("red", 4), Photo(Qt::yellow), previewtest::ColourClip("blue", 4)}, 3));
    for (int32_t i = 0; i < 2; ++i)
        ASSERT_TRUE(SetTransitionDuration(*f.ProjectEditor(), f.History(), i, 1000)) << i;
    testsupport::TModalAnswers answers;
    answers.Box(IDYES);
    f.MI_DeleteAllEffectsClick(nullptr);
    ASSERT_TRUE(answers.AllUsed());
    const std::vector<TRect> shown = SlideBoxes(f);
    const QString path = Dir.file(QStringLiteral("again.zerazo"));
    f.ProjectEditor()->SaveProject(path, false, false);
    f.ProjectOpen(path);
    const std::vector<TRect> again = SlideBoxes(f);
    ASSERT_EQ(shown.size(), again.size());
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].Left == again[i].Left && shown[i].Right == again[i].Right)
            << "slide " << i << " from " << shown[i].Left << " to " << shown[i].Right << ", reopened from "
            << again[i].Left << " to " << again[i].Right;
}
