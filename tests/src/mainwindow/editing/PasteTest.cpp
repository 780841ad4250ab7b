// Paste of clips, layers and tracks in the window, and clipboards that hold damaged or foreign data.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/ClipPaste.h"
#include "src/mainwindow/editing/ClipboardRows.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <mutex>

using testsupport::ClickMenu;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::WaitFor;

namespace
{

// The stream's bytes put on the clipboard as a copy puts them.
void PutOnClipboard(TProjectStream &Stream)
{
    Stream.FlushXML();
    Stream.CopyToClipboard();
}

QByteArray StreamBytes(TProjectStream &Stream)
{
    Stream.FlushXML();
    return QByteArray(Stream.Stream()->Memory(), qsizetype(Stream.Stream()->Size()));
}

// A photo item for the "Cut" root.
void AddPhotoItem(TProjectStream &Stream, TElementDocXML *Root, const QString &File, int32_t Duration)
{
    TVideoItemPhoto photo;
    photo.PhotoFile = File;
    photo.Duration = Duration;
    photo.SaveToStream(Root, &Stream);
}

class PasteTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        Clipboard()->SetAsText(QStringLiteral("nothing of ours"));
    }
    // Photo clips of the given files, added through the queue.
    void AddClips(const QStringList &Files)
    {
        const int32_t before = M().FrameList()->Count();
        F().AddFilesQueue()->AddFiles(Files, false);
        ASSERT_TRUE(WaitFor([&] {
            return M().FrameList()->Count() == before + Files.size() &&
                   !FindNamed<TTimer>(F(), "TimerAddNewFiles")->Enabled() &&
                   !FindNamed<TTimer>(F(), "TimerVyqProjectViewRealign")->Enabled();
        }));
        F().ClearHistory();
        DeselectEverything(F());
    }
    TMainForm &F() { return *Form; }
    TTimeLineModel &M() { return Model(*Form); }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

// The pasted clips stay together in front of the clip that was current, a missing file among them
// passed over; one undo step takes them all away.
TEST_F(PasteTest, ClipsLandTogetherInFrontOfTheCurrentClip)
{
    TMainForm &f = F();
    AddClips({Media->Jpeg, Media->Png, Media->Jpeg});
    for (int32_t i = 0; i < 3; ++i) {
        M().FrameList()->GetFrame(i)->DataPointer()->Duration = 1000 * (i + 1);
        M().FrameList()->GetFrame(i)->SetDuration(1000 * (i + 1));
    }
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    AddPhotoItem(stream, root, Media->Jpeg, 4000);
    AddPhotoItem(stream, root, Media->Folder + QStringLiteral("/gone.jpg"), 5000);
    AddPhotoItem(stream, root, Media->Png, 6000);
    PutOnClipboard(stream);
    M().SelectFrame(1, false, false);
    const int32_t records = f.History()->Count();
    ClickMenu(f, "PopupMenuTimeLinePaste");
    ASSERT_EQ(M().FrameList()->Count(), 5);
    std::vector<int32_t> lengths;
    for (int32_t i = 0; i < 5; ++i)
        lengths.push_back(int32_t(M().FrameList()->GetFrame(i)->DataPointer()->Duration));
    EXPECT_EQ(lengths, std::vector<int32_t>({1000, 4000, 6000, 2000, 3000}));
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_EQ(M().FrameIndex(), 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(M().FrameList()->Count(), 3);

    // With no clip current they go to the end.
    DeselectEverything(f);
    M().SetFrameIndex(-1);
    ClickMenu(f, "MenuItemEditPaste");
    ASSERT_EQ(M().FrameList()->Count(), 5);
    EXPECT_EQ(M().FrameList()->GetFrame(3)->DataPointer()->Duration, 4000);
    EXPECT_EQ(M().FrameList()->GetFrame(4)->DataPointer()->Duration, 6000);
}

// A short clip pasted after a long transition: the transition fits half of it, as a reopened
// project would cut it.
TEST_F(PasteTest, ATransitionIntoAShorterPastedClipFitsIt)
{
    TMainForm &f = F();
    AddClips({Media->Jpeg, Media->Jpeg});
    TFrame *first = M().FrameList()->GetFrame(0);
    first->DataPointer()->Transition.Duration = 2000;
    first->SetEffectDuration(2000);
    TProjectStream stream;
    AddPhotoItem(stream, stream.AddElementXML(QStringLiteral("Cut"), nullptr), Media->Jpeg, 1000);
    PutOnClipboard(stream);
    M().SelectFrame(1, false, false);
    ClickMenu(f, "PopupMenuTimeLinePaste");
    ASSERT_EQ(M().FrameList()->Count(), 3);
    EXPECT_EQ(first->DataPointer()->Transition.Duration, 500);
    EXPECT_EQ(first->EffectDuration(), 500);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(first->DataPointer()->Transition.Duration, 2000);
}

// After a paste the effects page's working copy is that of the pasted clip now current, not of the
// clip that was current before.
TEST_F(PasteTest, TheEffectsWorkingCopyFollowsThePastedClip)
{
    TMainForm &f = F();
    AddClips({Media->Jpeg, Media->Png});
    TVideoEffectsManager &stack = f.ManagerEffects();
    stack.ClearEffects();
    stack.SetAlpha(40);
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    TVideoItemPhoto photo;
    photo.PhotoFile = Media->Jpeg;
    photo.Duration = 2000;
    photo.EffectsData = stack.SaveToString();
    photo.SaveToStream(root, &stream);
    PutOnClipboard(stream);
    M().SelectFrame(1, false, false);
    f.EffectsPage().LoadManagerEffect();
    ASSERT_NE(stack.Alpha(), 40);
    ClickMenu(f, "PopupMenuTimeLinePaste");
    ASSERT_EQ(M().FrameList()->Count(), 3);
    ASSERT_EQ(M().FrameIndex(), 1);
    EXPECT_EQ(stack.Alpha(), 40);
}

TEST_F(PasteTest, AnEmptyProjectTakes720PixelsAndAnEvenHeightFromAPastedPhoto)
{
    TMainForm &f = F();
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    AddPhotoItem(stream, root, Media->Jpeg, 2000);
    PutOnClipboard(stream);
    ClickMenu(f, "MenuItemEditPaste");
    ASSERT_EQ(M().FrameList()->Count(), 1);
    EXPECT_EQ(f.ProjectEditor()->VideoWidth, 720);
    EXPECT_EQ(f.ProjectEditor()->VideoHeigth % 2, 0);
    EXPECT_GT(f.ProjectEditor()->VideoHeigth, 0);
}

// What a paste makes of each clip it is given: a file that is gone is passed over, a title card's
// name keeps its folder whatever the folder is called, a cut stays inside its file.
TEST_F(PasteTest, PastedClipsAreCheckedAgainstTheirFiles)
{
    TMainForm &f = F();
    AddClips({Media->Png});
    const QString folder = Media->Folder + QStringLiteral("/a.jpg");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString card = folder + QStringLiteral("/card.jpg");
    QFile::remove(card);
    ASSERT_TRUE(QFile::copy(Media->Jpeg, card));
    const QString gone = folder + QStringLiteral("/gone.jpg");
    const auto video = [&](TProjectStream &Stream, TElementDocXML *Root) {
        TVideoItemFile clip;
        clip.VideoFile = Media->Clip;
        clip.CutBegin = 500;
        clip.CutEnd = 999999;
        clip.SaveToStream(Root, &Stream);
    };
    const auto pastedVideo = [&]() -> const TVideoItemFile * {
        for (int32_t i = 0; i < M().FrameList()->Count(); ++i)
            if (auto *v = dynamic_cast<const TVideoItemFile *>(M().FrameList()->GetFrame(i)->DataPointer()))
                return v;
        return nullptr;
    };
    const struct {
        const char *Name;
        std::function<void(TProjectStream &, TElementDocXML *)> Write;
        int32_t Pasted;
        std::function<bool()> Check;
    } cases[] = {
        {"a photo whose file is gone",
         [&](TProjectStream &S, TElementDocXML *R) { AddPhotoItem(S, R, gone, 2000); }, 0,
         [] { return true; }},
        {"a photo between two that are gone",
         [&](TProjectStream &S, TElementDocXML *R) {
             AddPhotoItem(S, R, gone, 2000);
             AddPhotoItem(S, R, Media->Jpeg, 2000);
             AddPhotoItem(S, R, gone, 2000);
         },
         1, [] { return true; }},
        {"a title card in a folder named a.jpg",
         [&](TProjectStream &S, TElementDocXML *R) {
             TVideoItemTitles title;
             title.TitleFile = card;
             title.TitleSize = {400, 300};
             title.Duration = 2000;
             title.SaveToStream(R, &S);
         },
         1, [] { return true; }},
        {"a video cut past the end of its file", video, 1,
         [&] {
             const TVideoItemFile *v = pastedVideo();
             return v && v->CutBegin == 500 && v->CutEnd > v->CutBegin && v->CutEnd <= 2100;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TProjectStream stream;
        c.Write(stream, stream.AddElementXML(QStringLiteral("Cut"), nullptr));
        PutOnClipboard(stream);
        f.ClearHistory();
        ClickMenu(f, "MenuItemEditPaste");
        EXPECT_EQ(M().FrameList()->Count(), 1 + c.Pasted);
        EXPECT_TRUE(c.Check());
        EXPECT_EQ(f.History()->Count(), c.Pasted > 0 ? 1 : 0);
        if (f.History()->Count() > 0)
            f.SpeedButtonUndoClick();
        ASSERT_EQ(M().FrameList()->Count(), 1);
    }
}

// Whatever another program put under our format pastes nothing and leaves no undo step.
TEST_F(PasteTest, DamagedOrForeignClipboardsPasteNothing)
{
    TMainForm &f = F();
    AddClips({Media->Jpeg});
    // A valid stream to cut short.
    TProjectStream valid;
    AddPhotoItem(valid, valid.AddElementXML(QStringLiteral("Cut"), nullptr), Media->Png, 2000);
    const QByteArray whole = StreamBytes(valid);

    QByteArray random(4096, 0);
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    // Counts no element answers.
    TProjectStream counts;
    TElementDocXML *layers = counts.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    TElementDocXML *item = layers->AddElement(QStringLiteral("LayerItem"));
    counts.WriteString(item, QStringLiteral("ClassName"), QStringLiteral("TLayerTrack"));
    counts.WriteInteger(item, QStringLiteral("VYQCount"), int64_t(1) << 31);
    TProjectStream music;
    TElementDocXML *track =
        music.AddElementXML(QStringLiteral("CutMusic"), nullptr)->AddElement(QStringLiteral("TrackItem"));
    music.WriteString(track, QStringLiteral("FileName"), Media->Folder + QStringLiteral("/gone.mp3"));
    music.WriteInteger(music.AddElementXML(QStringLiteral("VolumeMapControl"), track),
                       QStringLiteral("Count"), int64_t(1) << 31);
    // Kinds this program does not write.
    TProjectStream kinds;
    TElementDocXML *cut = kinds.AddElementXML(QStringLiteral("Cut"), nullptr);
    kinds.WriteInteger(cut->AddElement(QStringLiteral("Item")), QStringLiteral("TypeItem"), 9);
    TProjectStream classes;
    TElementDocXML *foreign =
        classes.AddElementXML(QStringLiteral("CutLayer"), nullptr)->AddElement(QStringLiteral("LayerItem"));
    classes.WriteString(foreign, QStringLiteral("ClassName"), QStringLiteral("TSomethingElse"));
    classes.WriteInteger(foreign, QStringLiteral("VYQCount"), 1);

    const struct {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"random bytes", random},
        {"a count of 2^31", StreamBytes(counts)},
        {"XML cut short", whole.left(whole.size() - 40)},
        {"an unknown TypeItem", StreamBytes(kinds)},
        {"an unknown ClassName", StreamBytes(classes)},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Clipboard()->SetBuffer(ProjectClipboardFormat, c.Bytes);
        const int32_t records = f.History()->Count();
        ClickMenu(f, "MenuItemEditPaste");
        ClickMenu(f, "PopupMenuTimeLinePaste");
        EXPECT_EQ(M().FrameList()->Count(), 1);
        EXPECT_EQ(M().LayersList()->Count(), 0);
        EXPECT_EQ(M().TrackList()->Count(), 0);
        EXPECT_EQ(f.History()->Count(), records);
    }
    // A track whose file is gone is still a track: it keeps its place for the file dialog of a load.
    Clipboard()->SetBuffer(ProjectClipboardFormat, StreamBytes(music));
    ClickMenu(f, "MenuItemEditPaste");
    EXPECT_LE(M().TrackList()->Count(), 1);
}

// Copied layers come back at the cursor as new tracks with new IDs, their layers and animations
// as they were.
TEST_F(PasteTest, LayersPasteAtTheCursorWithNewIds)
{
    TMainForm &f = F();
    AddClips({Media->Jpeg});
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    layer->Text()->SetText(QStringLiteral("caption"));
    f.AddVyqObjectToTimeLineAt(layer, 100, 900, TLayerAnimation({atRollInLeft}), TLayerAnimation(), 300, 400);
    TLayerTrack *src = M().LayersList()->GetLayer(0);
    src->SetSelect(true);
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    f.ClearHistory();
    f.TimeLineControl()->TimeLineBlock()->SetTimePosition(1500);
    ClickMenu(f, "MenuItemEditPaste");
    ASSERT_EQ(M().LayersList()->Count(), 2);
    TLayerTrack *copy =
        M().LayersList()->GetLayer(0) == src ? M().LayersList()->GetLayer(1) : M().LayersList()->GetLayer(0);
    EXPECT_EQ(copy->CutBegin, 1500);
    EXPECT_EQ(copy->CutEnd - copy->CutBegin, 800);
    EXPECT_NE(copy->ID(), src->ID());
    EXPECT_EQ(copy->GetVyqRecFromIndex(0)->AnimationIn, TLayerAnimation({atRollInLeft}));
    auto *text = dynamic_cast<TVyqLayerText *>(copy->GetVyqLayerFromIndex(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text()->Text(), QStringLiteral("caption"));
    EXPECT_EQ(f.History()->Count(), 1);

    // Music: from the main menu to the music row at the cursor.
    auto *music = new TMusicTrack(M().TrackList());
    music->FileName = Media->Mp3;
    music->Duration = music->CutEnd = 1000;
    M().TrackList()->AddTrack(music, true);
    DeselectEverything(f);
    M().SelectMusic(0);
    ClickMenu(f, "MenuItemEditCopyClpbrd");
    f.TimeLineControl()->TimeLineBlock()->SetTimePosition(400);
    ClickMenu(f, "MenuItemEditPaste");
    ASSERT_EQ(M().TrackList()->Count(), 2);
    EXPECT_EQ(M().TrackList()->GetTrack(1)->TimeStart(), 400);
}

// Many clips over a few files: one paste opens each file once, and each clip takes what it would
// have found opening its file by itself. A file that does not open is passed over.
TEST(ClipPasteProbes, EachFileIsProbedOncePerPaste)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    // Run alone, no window has filled the services yet.
    InstallVideoItemServices();
    TVideoItemServices &services = VideoItemServices();
    const auto real = services.ProbeVideo;
    ASSERT_TRUE(real);
    std::mutex lock;
    QHash<QString, int> probes;
    services.ProbeVideo = [&](const QString &Source, bool Dvd, TVideoProbe &P) {
        {
            const std::lock_guard<std::mutex> hold(lock);
            ++probes[Source];
        }
        return real(Source, Dvd, P);
    };
    struct TRestore {
        TVideoItemServices &S;
        std::function<bool(const QString &, bool, TVideoProbe &)> Probe;
        ~TRestore() { S.ProbeVideo = Probe; }
    } restore{services, real};

    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    const QStringList files = {media->Clip, media->Clip2,  media->Clip, media->Truncated,
                               media->Clip, media->Turned, media->Clip2};
    for (const QString &file : files) {
        TVideoItemFile clip;
        clip.VideoFile = file;
        clip.CutEnd = 1500;
        clip.SaveToStream(root, &stream);
    }
    stream.FlushXML();
    const auto paste = [&](TTimeLineModel &Timeline) {
        TProjectVideoEditor editor;
        editor.StoryBoard = &Timeline;
        TClipPasteHost host;
        return PasteClipsFromStream(stream, editor, -1, host).Inserted;
    };
    TTimeLineModel timeline;
    ASSERT_EQ(paste(timeline), 6);
    EXPECT_EQ(probes.value(media->Clip), 1);
    EXPECT_EQ(probes.value(media->Clip2), 1);
    EXPECT_EQ(probes.value(media->Turned), 1);
    EXPECT_EQ(probes.value(media->Truncated), 1);
    for (int32_t i = 0; i < timeline.FrameList()->Count(); ++i) {
        const auto *pasted =
            dynamic_cast<const TVideoItemFile *>(timeline.FrameList()->GetFrame(i)->DataPointer());
        ASSERT_NE(pasted, nullptr);
        SCOPED_TRACE(pasted->VideoFile.toStdString());
        TVideoItemFile alone;
        ASSERT_TRUE(alone.LoadFromFileVideo(pasted->VideoFile));
        EXPECT_EQ(pasted->VideoSize, alone.VideoSize);
        EXPECT_EQ(pasted->FileDuration(), alone.FileDuration());
        EXPECT_EQ(pasted->FrameRate.num, alone.FrameRate.num);
        EXPECT_EQ(pasted->FrameRate.den, alone.FrameRate.den);
        EXPECT_EQ(pasted->AudioStreamCount(), alone.AudioStreamCount());
        EXPECT_EQ(pasted->DARInfo, alone.DARInfo);
        EXPECT_EQ(pasted->MetaInfo.AngleRotate, alone.MetaInfo.AngleRotate);
        EXPECT_EQ(pasted->Interlaced(), alone.Interlaced());
        EXPECT_EQ(pasted->CutEnd, 1500);
    }
    // The next paste looks again: the files may have changed in between.
    probes.clear();
    TTimeLineModel again;
    ASSERT_EQ(paste(again), 6);
    EXPECT_EQ(probes.value(media->Clip), 1);
}

// The pasted clips' pictures come after the paste has returned, as a load's do, and equal the ones
// drawn during it, appended or inserted; a second paste while the first one's are still coming
// loses none of them.
TEST(ClipPastePictures, ComeAfterThePasteAndEqualTheOnesDrawnDuringIt)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    InstallVideoItemServices();
    TProjectStream stream;
    TElementDocXML *root = stream.AddElementXML(QStringLiteral("Cut"), nullptr);
    TVideoItemFile clip;
    clip.VideoFile = media->Clip;
    clip.CutBegin = 700;
    clip.CutEnd = 1500;
    clip.SaveToStream(root, &stream);
    AddPhotoItem(stream, root, media->Jpeg, 2000);
    clip.VideoFile = media->Clip2;
    clip.CutBegin = 0;
    clip.SaveToStream(root, &stream);
    stream.FlushXML();

    struct TDoc {
        TTimeLineModel TimeLine;
        TProjectVideoEditor Editor;
        explicit TDoc(bool Later)
        {
            Editor.StoryBoard = &TimeLine;
            Editor.SlidePicturesAfterLoad = Later;
        }
        const TBitmap32 &Picture(int32_t Index) { return *TimeLine.FrameList()->GetFrame(Index)->Bitmap32(); }
    };
    const auto same = [](const TBitmap32 &A, const TBitmap32 &B) {
        return A.Width() == B.Width() && A.Height() == B.Height() &&
               std::equal(A.Bits(), A.Bits() + size_t(A.Width()) * size_t(A.Height()), B.Bits());
    };
    // Appended to an empty project, then the same in front of the second clip.
    const auto pasteTwice = [&](TDoc &D) {
        TClipPasteHost host;
        ASSERT_EQ(PasteClipsFromStream(stream, D.Editor, -1, host).Inserted, 3);
        ASSERT_EQ(PasteClipsFromStream(stream, D.Editor, 1, host).Inserted, 3);
        ASSERT_EQ(D.TimeLine.FrameList()->Count(), 6);
    };
    TDoc during(false);
    pasteTwice(during);
    TDoc after(true);
    pasteTwice(after);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(after.Picture(i).Empty()) << i;
    ASSERT_TRUE(after.Editor.WaitForSlidePictures(60000));
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(during.Picture(i).Empty());
        EXPECT_TRUE(same(during.Picture(i), after.Picture(i)));
        const TVideoItem *a = during.TimeLine.FrameList()->GetFrame(i)->DataPointer();
        const TVideoItem *b = after.TimeLine.FrameList()->GetFrame(i)->DataPointer();
        ASSERT_NE(a->PreviewMini(), nullptr);
        ASSERT_NE(b->PreviewMini(), nullptr);
        EXPECT_TRUE(same(*a->PreviewMini(), *b->PreviewMini()));
    }
    // Both ways were taken: an inserted clip is drawn at its first frame, unframed.
    EXPECT_FALSE(same(after.Picture(0), after.Picture(1)));
}

TEST(TimeUnderRowX, HeadersAndTheRightEdgeAreKept)
{
    const struct {
        int32_t X, Width, Scroll;
        double Scale;
        int64_t Time;
    } cases[] = {
        {50, 800, 200, 50, 2000}, // over the headers: the scroll position's time
        {190, 800, 0, 50, 1000},  // 100 pixels into the rows at 100 pixels a second
        {5000, 800, 0, 50, 7100}, // past the right edge: the edge
        {190, 800, 0, 0, 0},      // no scale
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeUnderRowX(c.X, c.Width, c.Scroll, c.Scale), c.Time) << c.X;
}

namespace
{

class ToolButtonsAfterAddTest : public PasteTest
{
};

} // namespace

// The queue selects the added clip with the timeline's selection events off; the clip buttons still
// follow that selection without waiting for another edit.
TEST_F(ToolButtonsAfterAddTest, AClipAddedThroughTheQueueEnablesTheClipButtons)
{
    TMainForm &f = F();
    f.AddFilesQueue()->AddFiles({Media->Jpeg}, false);
    ASSERT_TRUE(WaitFor([&] {
        return M().FrameList()->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    ASSERT_GT(M().IsSelect(), 0);
    for (const char *name : {"SpeedButtonToolsCut", "SpeedButtonToolsDel", "SpeedButtonToolsRotate"}) {
        const TControl *button = FindNamed<TControl>(f, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->Enabled()) << name;
    }
}
