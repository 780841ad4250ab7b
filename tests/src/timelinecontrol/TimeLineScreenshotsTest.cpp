// Pictures of the timeline whose look is their behaviour, compared with stored references. With
// QV_UPDATE_REFERENCES=1 the references are written instead; a mismatch leaves the picture drawn in
// the scratch folder (timeline-shots under the temporary folder) for a look.
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/common/TestSupport.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <QDir>
#include <QImage>

namespace
{

// Rect of Picture, laid on white where it is transparent.
QImage Shot(const TBitmap32 &Picture, const TRect &Rect)
{
    // This format keeps no alpha, so transparency has to be blended away here before the
    // comparison.
    QImage img(Rect.Width(), Rect.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < Rect.Height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int32_t x = 0; x < Rect.Width(); ++x) {
            const TColor32 c = Picture.Pixel(Rect.Left + x, Rect.Top + y);
            const uint32_t a = c >> 24;
            // Blends one channel with white by its alpha, and 127 rounds the division. A channel
            // of 100 at alpha 128 gives (12800 + 32385 + 127) / 255 = 177; alpha 255 returns the
            // channel itself and alpha 0 gives 255.
            auto ch = [&](int s) { return (((c >> s) & 0xFF) * a + 255 * (255 - a) + 127) / 255; };
            line[x] = qRgb(int(ch(16)), int(ch(8)), int(ch(0)));
        }
    }
    return img;
}

// Anti-aliased text differs a little between machines: a channel may be 32 off, and one pixel in a
// hundred may differ more.
::testing::AssertionResult LooksLike(const TBitmap32 &Picture, const TRect &Rect, const QString &Name)
{
    const QImage shot = Shot(Picture, Rect);
    ::testing::AssertionResult r = testsupport::MatchesReferencePicture(
        shot, QStringLiteral(QV_TIMELINE_TEST_DATA "/") + Name + QStringLiteral(".png"), 32, 1.0 / 100);
    // Name makes both the reference path and the path of the drawn picture, so two pictures with
    // one name would share a file.
    if (!r) {
        const QString dir = QDir::tempPath() + QStringLiteral("/timeline-shots");
        // The folder has to exist before the save, and mkpath also succeeds when it is already
        // there.
        QDir().mkpath(dir);
        const QString actual = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
        shot.save(actual, "PNG");
        // Adds the path to the assertion's own message, so the failure report says which picture
        // to open.
        r << "; drawn: " << actual.toStdString();
    }
    return r;
}

void FillShotWave(TWavePaintData &W, int64_t Duration)
{
    W.FileName = QStringLiteral("sound.mp3");
    W.EndTime = Duration;
    W.Init();
    // A fixed pattern that gives the same picture on each run: 40, 77, 114, 71 and so on, between
    // 40 and 119, which fits a signed char. The uneven steps make a shifted or stretched waveform
    // visible.
    for (int32_t k = 0; k < W.WaveData.size(); ++k)
        W.WaveData[k] = char(40 + (k * 37) % 80);
    // Puts the position at the end of the data, so the waveform counts as fully loaded. It follows
    // Init, since the size is read from the data Init set up.
    W.WaveDataPos = int32_t(W.WaveData.size());
}

// Fixes the control's size, on which the references depend, but leaves the scale to each test.
struct TShots : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetBounds(0, 0, 1090, 700);
        C->Resize();
    }
    void TearDown() override
    {
        // A run that writes references compares nothing, so its tests are reported as skipped and
        // not as passed.
        if (testsupport::UpdatingReferences())
            GTEST_SKIP() << "references written";
    }
    // Painted with the pointer away, so that nothing shows a hover look.
    const TBitmap32 &Painted()
    {
        // Returns the control's own buffer, which the next paint overwrites; LooksLike copies the
        // part it needs at once.
        Mouse->SetCursorPos(TPoint{-5000, -5000});
        C->PaintBuffer();
        return C->TimeLineBuffer();
    }
    // The full width of the control from x 0, so the row's header left of the time axis is
    // compared too.
    TRect Band(const TTimeLineLayer &Row) { return TRect{0, Row.Top(), C->Width(), Row.Bottom()}; }
    TMusicTrack *AddMusic(int64_t Start, int64_t Length, const QString &Title)
    {
        auto *t = new TMusicTrack(C->Model()->TrackList());
        t->SetTimeStart(Start);
        t->CutEnd = Length;
        t->Duration = Length;
        t->Title = Title;
        FillShotWave(*t->WavePaintData(), Length);
        // Points at a quarter and a half of the length, so the envelope keeps its shape whatever
        // the length: for 2000 ms, 80 at 500 and 20 at 1000.
        t->VolumeMapControl()->AddPoint(TVolumePoint{Length / 4, 80}, true);
        t->VolumeMapControl()->AddPoint(TVolumePoint{Length / 2, 20}, true);
        int32_t overlay = -1;
        C->Model()->TrackList()->AddTrack(t, true, overlay);
        t->SetSelect(false);
        C->Resize();
        return t;
    }
};

TEST_F(TShots, RulerAtTheCoarsestAndFinestScale)
{
    // Two minutes of clips: at scale 1 they take about 240 px, at 1500 one millisecond is 3 px.
    AddClips({60000, 60000}, 0);
    for (const int32_t scale : {1, 1500}) {
        SCOPED_TRACE(scale);
        // The scale takes part in the file name, so each of the two has its own reference, Ruler-1
        // and Ruler-1500.
        B().SetScale(scale);
        C->Resize();
        EXPECT_TRUE(LooksLike(Painted(), TRect{0, 0, C->Width(), B().LayerTime->Bottom()},
                              QStringLiteral("Ruler-%1").arg(scale)));
    }
}

TEST_F(TShots, ThreeClipsWithThumbnailsTransitionsWaveAndVolumeLine)
{
    B().SetScale(30);
    // The second argument gives the clips 1000 ms transitions; the other tests pass 0 to have
    // none.
    AddClips({4000, 4000, 4000}, 1000);
    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF6A8CAF);
    // A block inside a plain background gives the thumbnail edges, so a wrong size or place shows
    // in the picture.
    thumb.FillRectS(20, 20, 140, 70, 0xFFE0B040);
    for (int32_t i = 0; i < 3; ++i) {
        TFrame *f = C->FrameList()->GetFrame(i);
        f->SetName(QStringLiteral("Clip %1").arg(i + 1));
        f->SetBitmap32(&thumb);
        FillShotWave(*f->WavePaintData(), 4000);
        // Set per clip within its 4000 ms, so each clip draws its own line, falling from 90 to 30.
        f->VolumeMapControl()->AddPoint(TVolumePoint{1000, 90}, true);
        f->VolumeMapControl()->AddPoint(TVolumePoint{3000, 30}, true);
    }
    // Only the middle clip is selected, so one reference holds both the selected and the normal
    // look.
    C->FrameList()->GetFrame(1)->SetSelect(true);
    C->Resize();
    EXPECT_TRUE(LooksLike(Painted(), Band(*B().LayerSlides), QStringLiteral("Clips")));
}

TEST_F(TShots, TwoTouchingMusicTracksWithAShortenedName)
{
    B().SetScale(50);
    C->Resize();
    // Ends at 3000 ms, exactly where the second begins, so the border between touching bars is in
    // the picture. Its bar is only 200 px wide, which forces the two-line title to be shortened.
    AddMusic(1000, 2000, QStringLiteral("A song whose title is far too long\nfor its bar of two seconds"));
    AddMusic(3000, 3000, QStringLiteral("Second"));
    EXPECT_TRUE(LooksLike(Painted(), Band(*B().LayerMusic), QStringLiteral("MusicTracks")));
}

TEST_F(TShots, LayerRowWithBadgesAndAnInactiveItem)
{
    B().SetScale(50);
    C->Resize();
    TlayersList &list = *C->Model()->LayersList();
    auto add = [&](int64_t Begin, int64_t End, const QString &Title) {
        auto *l = new TLayerTrack(&list);
        l->CutBegin = Begin;
        l->CutEnd = End;
        l->Title = Title;
        int32_t overlap = -1;
        list.AddLayer(l, true, overlap);
        l->SetSelect(false);
        return l;
    };
    TLayerTrack *badged = add(500, 4500, QStringLiteral("Badged"));
    // The badges lie over the preview, so it needs a size and a plain fill for them to be seen
    // against.
    badged->BitmapPreview()->SetSize(60, 24);
    badged->BitmapPreview()->Clear(0xFF4080C0);
    badged->SetEffectIconVisible(true);
    badged->SetImproveIconVisible(true);
    badged->SetCropIconVisible(true);
    // Starts 500 ms after the badged layer ends, so the pale bar stands apart from the normal one.
    add(5000, 8000, QStringLiteral("Inactive"))->SetInactive(true);
    C->Resize();
    EXPECT_TRUE(LooksLike(Painted(), Band(*B().LayerLayers), QStringLiteral("LayerRow")));
}

TEST_F(TShots, VideoItemWithItsSoundStrip)
{
    B().SetScale(50);
    C->Resize();
    auto *l = new TVideoLayerTrack(C->Model()->VideoLayersList());
    l->CutBegin = 1000;
    l->VideoCutEnd = 4000000;
    l->VideoMaxDuration = 4000000;
    // Worked out from the video cut, so the cut and CutBegin are set first. The cut is in
    // microseconds and the result in milliseconds.
    l->CutEnd = l->GetSpeedCutEnd();
    l->Title = QStringLiteral("overlay.mp4");
    FillShotWave(*l->WavePaintData(), 4000);
    l->VolumeMapControl()->AddPoint(TVolumePoint{1000, 70}, true);
    l->VolumeMapControl()->AddPoint(TVolumePoint{3000, 30}, true);
    C->Model()->VideoLayersList()->AddLayer(l, true);
    l->SetSelect(false);
    C->Resize();
    EXPECT_TRUE(LooksLike(Painted(), Band(*B().LayerVideoLayers), QStringLiteral("VideoLayer")));
}

TEST_F(TShots, StoryboardWithThreeClipsPlaceholdersAndTheMusicStrip)
{
    // The mode is changed before the bounds are set, so the size below is laid out as a storyboard
    // and not as a timeline.
    C->SetMode(tlmStoryBoard);
    C->SetBounds(0, 0, 1106, 253);
    TBitmap32 thumb(160, 90);
    thumb.Clear(0xFF20C040);
    for (int32_t i = 0; i < 3; ++i) {
        TFrame *f = C->Model()->AddEmptyFrame();
        // These frames are made by hand instead of by AddClips, so duration, cut and transition
        // are all given here. The right cut equals the duration, which leaves the clips whole.
        f->SetDuration(5000);
        f->SetCutRight(5000);
        f->SetEffectDuration(1000);
        f->SetName(QStringLiteral("Clip %1").arg(i + 1));
        f->SetBitmap32(&thumb);
    }
    auto *t = new TMusicTrack(C->Model()->TrackList());
    // 7 s of music under three clips of 5 s, so the strip ends before the clips do.
    t->CutEnd = 7000;
    t->Duration = 7000;
    t->Title = QStringLiteral("Song");
    C->Model()->TrackList()->AddTrack(t, true);
    t->SetSelect(false);
    C->Resize();
    EXPECT_TRUE(LooksLike(Painted(), TRect{0, 0, C->Width(), C->Height()}, QStringLiteral("StoryBoard")));
}

TEST_F(TShots, ClipDragPictureWithTiedItems)
{
    B().SetScale(50);
    C->Resize();
    AddClips({4000, 4000}, 0);
    auto *l = new TLayerTrack(C->Model()->LayersList());
    l->CutBegin = 500;
    l->CutEnd = 2500;
    l->Title = QStringLiteral("Title");
    C->Model()->LayersList()->AddLayer(l, true);
    l->SetSelect(false);
    // Starts at 1000 ms, under the first clip, which covers 0 to 4000, so with the link set below
    // it is carried along.
    AddMusic(1000, 2000, QStringLiteral("Tied song"));
    B().LayerLayers->SetLink(true);
    B().LayerMusic->SetLink(true);
    C->Resize();
    const TRect clip = B().LayerSlides->VisibleSlides.at(0).Rect;
    Send(QEvent::MouseButtonPress, clip.Left + 100, clip.Top + 30);
    // A move of 10 px with the button down starts the drag and creates the picture; the assertion
    // after it guards the use of MovingForm.
    Send(QEvent::MouseMove, clip.Left + 110, clip.Top + 30);
    ASSERT_NE(C->MovingForm(), nullptr);
    const TBitmap32 &pic = C->MovingForm()->Picture();
    // Compared whole and taken from the drag form, not from the painted control. Its transparent
    // parts come out white in Shot.
    EXPECT_TRUE(LooksLike(pic, pic.BoundsRect(), QStringLiteral("DragPicture")));
    // Released only after the comparison, because pic refers to a bitmap held by the drag form.
    Send(QEvent::MouseButtonRelease, clip.Left + 110, clip.Top + 30);
}

} // namespace
