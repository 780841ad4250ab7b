// The finished postcard for the main window: the ratio item, the project files, the video layers
// and the saved project the main window opens.
#include "src/postcard/Generation.h"

#include "common/TestSupport.h"
#include "platform/rtl/Streams.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

using namespace postcard;

namespace
{

// Records the host calls in order and keeps the last ratio and a copy of the project bytes, so a
// test can check both the sequence and the content once the generator has returned.
struct THost : TGenerationHost {
    std::vector<QString> Calls;
    TPoint Ratio;
    TRatioItem Item = TRatioItem::Ratio16x9;
    QByteArray Opened;

    void ShowLayersAtStart() override { Calls.push_back(QStringLiteral("layers")); }
    void SetMainRatio(TPoint R, TRatioItem I) override
    {
        Calls.push_back(QStringLiteral("ratio"));
        Ratio = R;
        Item = I;
    }
    void NewMainProject() override { Calls.push_back(QStringLiteral("new")); }
    void ProjectOpenFromStream(TMemoryStream &Stream) override
    {
        Calls.push_back(QStringLiteral("open"));
        // The stream has to arrive rewound, because the read below starts at the current position
        // and asks for the full size.
        EXPECT_EQ(Stream.Position(), 0);
        Opened.resize(qsizetype(Stream.Size()));
        Stream.ReadBuffer(Opened.data(), Stream.Size());
    }
};

// Adds a 10-second track whose cut ends at 8000 ms, so a test can tell the cut's end from the
// file's end. The list receives the raw pointer; nothing here deletes it.
TMusicTrack *AddTrack(TTrackList &List, const QString &File, const QString &Title, int32_t Volume)
{
    auto *t = new TMusicTrack(&List);
    t->FileName = File;
    t->Title = Title;
    t->VolumeTrack = Volume;
    t->Duration = 10000;
    t->CutEnd = 8000;
    List.AddTrack(t, true);
    return t;
}

TWizardFileItem File(const QString &Name)
{
    TWizardFileItem f;
    f.FileName = Name;
    return f;
}

} // namespace

TEST(Generation, TheRatioChecksItsItem)
{
    struct Case {
        TPoint Ratio;
        TRatioItem Item;
    };
    // Named ratios match exactly, and everything else falls to RatioXxY. That covers 2:1 as well
    // as the unset 0:0, which is not treated as an error.
    for (const Case &c : {Case{{16, 9}, TRatioItem::Ratio16x9}, Case{{4, 3}, TRatioItem::Ratio4x3},
                          Case{{1, 1}, TRatioItem::Ratio1x1}, Case{{9, 16}, TRatioItem::Ratio9x16},
                          Case{{2, 1}, TRatioItem::RatioXxY}, Case{{0, 0}, TRatioItem::RatioXxY}})
        EXPECT_EQ(RatioItemFor(c.Ratio), c.Item) << c.Ratio.X << ":" << c.Ratio.Y;
}

TEST(Generation, ProjectFilesAreTheUsersFilesAndUntitledMusic)
{
    TTrackList music;
    // Only the track with an empty title is expected in the result, and it comes after the
    // wizard's own items.
    AddTrack(music, QStringLiteral("/t/Audio/theme.mp3"), QStringLiteral("Theme"), 100);
    AddTrack(music, QStringLiteral("/home/u/mine.mp3"), QString(), 100);
    const TWizardFileItems items{File(QStringLiteral("/home/u/a.jpg")),
                                 File(QStringLiteral("/home/u/b.mp4"))};
    EXPECT_EQ(PostcardProjectFiles(items, music),
              (QStringList{QStringLiteral("/home/u/a.jpg"), QStringLiteral("/home/u/b.mp4"),
                           QStringLiteral("/home/u/mine.mp3")}));
}

TEST(Generation, EmptyVideoLayersGoAndTheOthersBecomePostcardLayers)
{
    TTimeLineModel timeLine;
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    TlayersList *row = timeLine.VideoLayersList();
    auto add = [&](int64_t Begin, int64_t End, int32_t Level) {
        auto *t = new TVideoLayerTrack(row);
        // The ID is taken before the track joins the row, so the IDs run 1, 2, 3.
        t->SetID(row->Count() + 1);
        t->CutBegin = Begin;
        t->CutEnd = End;
        t->SetLevel(Level);
        // Each track gets a picture layer created in the page's own layer list. That is why
        // dropping a track must also bring the page's count from 3 to 2.
        t->AddVyqLayer(t->ID(), VyqCreate<TVyqLayerPicture>(page->Layers()));
        row->AddLayer(t, false);
        return t;
    };
    add(0, 5000, 0);
    // Begin equals End, so this layer lasts 0 ms and is the one to go. It lies between two kept
    // levels so that its removal leaves a gap to close.
    add(1000, 1000, 1);
    add(2000, 6000, 2);
    ASSERT_EQ(page->Layers()->Count(), 3);
    // The result matches the one layer removed, not the two that remain.
    EXPECT_EQ(PrepareVideoLayersForPostcard(timeLine), 1);
    ASSERT_EQ(row->Count(), 2);
    EXPECT_EQ(page->Layers()->Count(), 2);
    for (int32_t i = 0; i < row->Count(); ++i)
        EXPECT_TRUE(row->GetVideoLayer(i)->VideoPostcard());
    // The kept layers stood at levels 0 and 2; closing the gap makes them 0 and 1.
    EXPECT_EQ(row->GetMaxLevel(), 1) << "the empty layer's row is gone";
}

TEST(Generation, TheSavedPostcardCarriesItsMusicFilesAndRatio)
{
    testsupport::TempDir dir;
    const QString photo = dir.file(QStringLiteral("photo.png"));
    QImage img(64, 36, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(photo));
    TTimeLineModel timeLine;
    TProjectVideoEditor editor;
    editor.StoryBoard = &timeLine;
    editor.SlidePicturesAfterLoad = false;
    // The automatic ratio is switched off before the fixed one is set. The photo is 64 x 36, which
    // is 16:9, so a 9:16 result can only come from the editor's setting.
    editor.SetAutoRatio(false);
    editor.SetRatio(9, 16);
    auto item = std::make_unique<TVideoItemPhoto>();
    item->PhotoFile = photo;
    item->Duration = 4000;
    editor.AddItem(item.release(), true);
    // This track is already on the project's music row and must be gone after generation, which
    // leaves only the wizard's track.
    AddTrack(*timeLine.TrackList(), QStringLiteral("/t/old.mp3"), QStringLiteral("Old"), 100);

    TTrackList music;
    music.SetVolume(50);
    music.SetFadersEnabled(false);
    AddTrack(music, dir.file(QStringLiteral("mine.mp3")), QString(), 80);
    THost host;
    ASSERT_TRUE(GenerateProject(editor, timeLine, {File(photo)}, music, host));
    // The order matters as well as the set of calls: the ratio is set before the new project is
    // made, and the project is opened last.
    EXPECT_EQ(host.Calls, (std::vector<QString>{QStringLiteral("layers"), QStringLiteral("ratio"),
                                                QStringLiteral("new"), QStringLiteral("open")}));
    EXPECT_EQ(host.Ratio, (TPoint{9, 16}));
    EXPECT_EQ(host.Item, TRatioItem::Ratio9x16);
    EXPECT_FALSE(host.Opened.isEmpty());

    ASSERT_EQ(timeLine.TrackList()->Count(), 1);
    const TMusicTrack &track = *timeLine.TrackList()->GetTrack(0);
    // The list's volume is folded into the track's: 80 * 50 / 100 = 40.
    EXPECT_EQ(track.VolumeTrack, 40);
    EXPECT_EQ(track.FaderIn, 0);
    EXPECT_EQ(track.FaderOut, 0);
    // The volume map ends at the cut's end, 8000, not at the file's length of 10000.
    ASSERT_EQ(track.VolumeMapControl()->Count(), 2);
    EXPECT_EQ(track.VolumeMapControl()->GetPoint(1).Time, 8000);
    EXPECT_EQ(editor.ProjectFiles(), (QStringList{photo, dir.file(QStringLiteral("mine.mp3"))}));

    // What the main window opens reads back as the postcard.
    TTimeLineModel openedLine;
    TProjectVideoEditor opened;
    opened.StoryBoard = &openedLine;
    opened.SlidePicturesAfterLoad = false;
    TMemoryStream stream;
    stream.WriteBuffer(host.Opened.constData(), host.Opened.size());
    // Writing leaves the position at the end, so the stream is rewound before loading.
    stream.SetPosition(0);
    ASSERT_TRUE(opened.LoadProjectFromStream(&stream));
    EXPECT_EQ(opened.Count(), 1);
    EXPECT_EQ(opened.Ratio(), (TPoint{9, 16}));
    ASSERT_EQ(openedLine.TrackList()->Count(), 1);
    // Still 40 after loading, so the list's volume of 50 is not applied to the track a second
    // time.
    EXPECT_EQ(openedLine.TrackList()->GetTrack(0)->VolumeTrack, 40);
}
