#include "src/mainwindow/editing/RowMoves.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Slides of the given kinds ('p' photo, 'v' video), those marked selected, the first selected current.
struct TRowProject : TProject {
    TRowProject(const char *Kinds, std::initializer_list<int32_t> Selected)
    {
        for (const char *k = Kinds; *k; ++k) {
            if (*k == 'p') {
                AddPhoto(1000);
            } else {
                auto *Video = new TVideoItemFile;
                Video->VideoFile = Dir.file(QStringLiteral("v.mp4"));
                Video->Duration = Video->CutEnd = 1000;
                Doc.AddItem(Video, true);
            }
        }
        TimeLine.DeselectAll(-1);
        for (int32_t i : Selected)
            TimeLine.FrameList()->GetFrame(i)->SetSelect(true);
        if (Selected.size() > 0)
            TimeLine.SetFrameIndex(*Selected.begin());
    }
};

} // namespace

TEST(RowMovesTest, OnlyPhotosGoToThePictureRowAndOnlyVideosToTheVideoRow)
{
    const struct {
        const char *Name;
        const char *Kinds;
        std::initializer_list<int32_t> Selected;
        bool Layers, VideoLayers;
    } cases[] = {
        {"a single slide can go nowhere", "p", {0}, false, false},
        {"two photos", "pvp", {0, 2}, true, false},
        {"two videos", "vpv", {0, 2}, false, true},
        {"a photo and a video", "pv", {0, 1}, false, false},
        {"nothing selected", "pv", {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRowProject P(c.Kinds, c.Selected);
        EXPECT_EQ(MayDropSlidesOnLayers(P.TimeLine), c.Layers);
        EXPECT_EQ(MayDropSlidesOnVideoLayers(P.TimeLine), c.VideoLayers);
    }
}

TEST(RowMovesTest, APictureTrackGoesBackToTheSlideRowOnlyWithOnePictureInIt)
{
    TRowProject P("pp", {0});
    auto *Track = new TLayerTrack(P.TimeLine.LayersList());
    Track->CutEnd = 1000;
    P.TimeLine.LayersList()->AddLayer(Track, true);
    Track->SetSelect(false);
    EXPECT_TRUE(MayDropLayersOnSlides(P.TimeLine));
    // Selected, and holding no picture.
    Track->SetSelect(true);
    EXPECT_FALSE(MayDropLayersOnSlides(P.TimeLine));
}
