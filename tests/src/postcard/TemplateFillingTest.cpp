// Filling a template's placeholders with the user's files: cuts, numbering, rotation, volume, the
// fits of photos, picture and video layers, slide start times, the preview view and the music row.
#include "src/postcard/TemplateFilling.h"

#include "common/TestSupport.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

using namespace postcard;
using testsupport::TempDir;

namespace
{

// A Duration left at -1 becomes the whole length, which makes the item untrimmed: FilledVideo("a",
// 1000) starts at 0 and lasts 1000 of 1000 ms. The cut tests get a trimmed item by passing a
// CutBegin and a shorter Duration.
TWizardFileItem FilledVideo(const QString &Name, int64_t MaxMs, int64_t CutBegin = 0, int64_t Duration = -1)
{
    TWizardFileItem f;
    f.TypeFile = TWizardTypeFile::wtfVideo;
    f.IsVideoFile = true;
    f.FileName = Name;
    f.MaxDuration = MaxMs;
    f.CutBegin = CutBegin;
    f.Duration = Duration < 0 ? MaxMs : Duration;
    return f;
}

TWizardFileItem Image(const QString &Name)
{
    TWizardFileItem f;
    f.TypeFile = TWizardTypeFile::wtfImage;
    f.FileName = Name;
    return f;
}

// Takes milliseconds but stores the stream length in microseconds, so 3000 becomes 3000000. Tests
// hand the result straight to the filling functions, which lets names such as user.mp4 stand for
// files that do not exist on disk.
TVideoProbe ProbeOf(int64_t Ms, int32_t W = 1920, int32_t H = 1080)
{
    TVideoProbe p;
    p.VideoStreamCount = 1;
    p.AudioStreamCount = 1;
    p.Width = W;
    p.Height = H;
    p.HasFirstVideo = true;
    p.FirstVideoDurationScaled = Ms * 1000;
    p.FrameRateNum = 25;
    p.FrameRateDen = 1;
    return p;
}

// A storyboard of template slides, each bound to its item.
struct TBoard {
    TTimeLineModel TimeLine;
    // Owns the items, while the slides hold raw pointers to them. When the vector grows it moves
    // the unique_ptrs and not the items, so those pointers and the references Add has returned
    // stay valid.
    std::vector<std::unique_ptr<TVideoItem>> Items;

    // Appends an item and its slide together, so both have the same index. A video item plays a
    // window of LengthMs that starts at 4000 in a 20000 ms clip; with 5000 that is 4000 to 9000,
    // the window many expectations below refer to. A photo just lasts LengthMs.
    template <class T> T &Add(int64_t LengthMs, uint16_t Number, int32_t Transition = 2000)
    {
        auto item = std::make_unique<T>();
        item->NumberToReplace = Number;
        item->Transition.Duration = Transition;
        // The branch not taken is discarded for each T, so the video members need not exist in the
        // photo class.
        if constexpr (std::is_same_v<T, TVideoItemFile>) {
            item->VideoFile = QStringLiteral("template.mp4");
            item->CutBegin = 4000;
            item->CutEnd = 4000 + LengthMs;
            item->Duration = 20000;
        } else {
            item->Duration = LengthMs;
        }
        auto *slide = new TFrame(TimeLine.FrameList());
        slide->SetDataPointer(item.get());
        TimeLine.FrameList()->AddFrame(slide);
        T &ref = *item;
        Items.push_back(std::move(item));
        return ref;
    }
    // Throws std::bad_cast if the item at that index is a photo, since the cast is to a reference.
    TVideoItemFile &VideoAt(int32_t i) const { return dynamic_cast<TVideoItemFile &>(*Items[size_t(i)]); }
    TFrame &Slide(int32_t i) const { return *TimeLine.FrameList()->GetFrame(i); }
};

// Answers probes from a table of file lengths in place of the decoder; files not in it do not open.
struct TFakeProbes {
    // Copies the current services before the constructor body replaces the probe. The destructor
    // puts them back even when an ASSERT leaves the test early, so later tests do not call into a
    // destroyed object.
    TVideoItemServices Saved = VideoItemServices();
    std::map<QString, int64_t> Lengths;
    TFakeProbes()
    {
        // The lambda captures this and looks in Lengths at the time of the call. The table can
        // therefore be filled after construction, but the object has to stay in place and alive
        // while anything may probe.
        VideoItemServices().ProbeVideo = [this](const QString &File, bool, TVideoProbe &P) {
            const auto it = Lengths.find(File);
            if (it == Lengths.end())
                return false;
            P = ProbeOf(it->second);
            return true;
        };
    }
    ~TFakeProbes() { VideoItemServices() = Saved; }
};

// Reads the turn back out of an effects string and brings it into 0 to 359, so -90 comes out as
// 270. Callers must normalise the expected angle in the same way.
int32_t RotationOf(const QString &EffectsData)
{
    TVideoEffectsManager m;
    m.LoadFromString(EffectsData, true, false);
    return (m.GetAngleRotate() + 360) % 360;
}

QString WritePng(const TempDir &Dir, const char *Name, int W, int H)
{
    const QString path = Dir.file(QString::fromLatin1(Name));
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::gray);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns a QString.
    EXPECT_TRUE(img.save(path));
    return path;
}

// The default tolerance leaves room for float coordinates and for expected values written to four
// digits, such as 0.3333 for a third.
void ExpectRect(const TFloatRect &R, double L, double T, double Rt, double B, double Eps = 1e-3)
{
    EXPECT_NEAR(R.Left, L, Eps);
    EXPECT_NEAR(R.Top, T, Eps);
    EXPECT_NEAR(R.Right, Rt, Eps);
    EXPECT_NEAR(R.Bottom, B, Eps);
}

} // namespace

// Numbers count from 1 within one kind, while the result is a 0-based index into the mixed list:
// video 2 is "b" at index 2, because the image between is skipped. Number 0, a number past the
// last file and a kind with no files all give -1.
TEST(TemplateFilling, FileItemsAreCountedPerKind)
{
    const TWizardFileItems items{FilledVideo("a", 1000), Image("p"), FilledVideo("b", 1000), Image("q")};
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfVideo, 1), 0);
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfVideo, 2), 2);
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfImage, 2), 3);
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfVideo, 3), -1);
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfImage, 0), -1);
    EXPECT_EQ(FindFileItemByNumber(items, TWizardTypeFile::wtfAudio, 1), -1);
}

// The window's length, 5000 ms here, is kept whenever the file is long enough. An untrimmed file
// keeps the template's start too, while a trimmed one starts at the user's cut.
TEST(TemplateFilling, VideoSlideCutsKeepTheTemplatesWindow)
{
    struct Case {
        const char *Name;
        // D is the file's length passed as its own argument; the other three go into the user's
        // item, which counts as trimmed in these cases when FDur is less than FMax.
        int64_t D, FCut, FDur, FMax;
        int64_t Begin, End;
        bool Cap;
    };
    // The template clip plays 4 s to 9 s.
    const Case cases[] = {
        {"untrimmed longer", 10000, 0, 10000, 10000, 4000, 9000, false},
        {"untrimmed ending before the window", 6000, 0, 6000, 6000, 1000, 6000, false},
        {"untrimmed shorter", 3000, 0, 3000, 3000, 0, 3000, true},
        {"trimmed past the end", 10000, 6000, 2000, 10000, 5000, 10000, false},
        {"trimmed early", 10000, 1000, 2000, 10000, 1000, 6000, false},
        {"trimmed longer than the window", 10000, 2000, 7000, 10000, 2000, 7000, false},
        {"trimmed short file", 4000, 1000, 2000, 4000, 0, 4000, true},
    };
    // A window that would run past the end is moved back, not shortened: a cut at 6000 would end
    // at 11000 in a 10000 ms file, so it becomes 5000 to 10000. A file shorter than 5000 is used
    // whole, from 0, and asks for capped transitions. The user's trimmed length does not set the
    // result: 2000 ms trimmed at 1000 still plays 1000 to 6000.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TSlideCut cut = PlaceVideoSlideCut(4000, 9000, c.D, FilledVideo("v", c.FMax, c.FCut, c.FDur));
        EXPECT_EQ(cut.CutBegin, c.Begin);
        EXPECT_EQ(cut.CutEnd, c.End);
        EXPECT_EQ(cut.CapTransitions, c.Cap);
    }
}

// The whole 3000 ms file replaces a 5000 ms window, so transitions may take at most half of it,
// 1500 ms. The cap reaches the previous slide as well, whose 2500 ms transition overlaps the start
// of this one; that is why the board begins with a photo.
TEST(TemplateFilling, AShortVideoCapsBothTransitionsAndSetsTheSlide)
{
    TBoard b;
    b.Add<TVideoItemPhoto>(5000, 0, 2500);
    TVideoItemFile &item = b.Add<TVideoItemFile>(5000, 1, 2000);
    // An extra point that must not survive the fill. Afterwards the map has two points again, the
    // last one at the new end, 3000.
    b.Slide(1).VolumeMapControl()->AddPoint({2000, 30}, true);
    TWizardFileItem f = FilledVideo("user.mp4", 3000);
    f.Volume = 50;
    f.IsVideoMute = true;
    const TVideoProbe probe = ProbeOf(3000);
    ASSERT_TRUE(FillVideoSlide(b.TimeLine, 1, item, f, TFillSource{}, &probe));

    EXPECT_EQ(item.VideoFile, QStringLiteral("user.mp4"));
    EXPECT_EQ(item.CutBegin, 0);
    EXPECT_EQ(item.CutEnd, 3000);
    EXPECT_EQ(item.Transition.Duration, 1500);
    EXPECT_EQ(b.Items[0]->Transition.Duration, 1500);
    // The user's 50 percent is stored on a scale where 100 percent is 128, giving 64. It goes into
    // the item and not into the volume map, whose last point stays at 100.
    EXPECT_EQ(item.Volume, 64);
    EXPECT_TRUE(item.Mute);
    const TFrame &slide = b.Slide(1);
    EXPECT_EQ(slide.MaxDuration(), 3000);
    EXPECT_EQ(slide.CutLeft(), 0);
    EXPECT_EQ(slide.CutRight(), 3000);
    EXPECT_EQ(slide.Duration(), 3000);
    EXPECT_EQ(slide.EffectDuration(), 1500);
    ASSERT_EQ(slide.VolumeMapControl()->Count(), 2);
    EXPECT_EQ(slide.VolumeMapControl()->GetPoint(1).Time, 3000);
    EXPECT_EQ(slide.VolumeMapControl()->GetPoint(1).Volume, 100);
    EXPECT_EQ(ItemVolumeFromPercent(100), 128);
}

// The file's own rotation and the user's turn are summed and brought to a signed angle: 270 + 0
// gives -90, 270 + 90 gives 0 and 90 + 90 stays 180. With a sum of zero the template's effects
// string is left alone; otherwise it is replaced by one that carries the turn.
TEST(TemplateFilling, MetadataRotationAddsToTheUsersTurn)
{
    struct Case {
        int32_t Meta, User, Rotation;
        bool EffectsKept;
    };
    const Case cases[] = {{270, 0, -90, false}, {270, 90, 0, true}, {90, 90, 180, false}, {0, 0, 0, true}};
    for (const Case &c : cases) {
        // Packs both angles into one number for the failure message: 270090 is a metadata angle of
        // 270 with a user turn of 90.
        SCOPED_TRACE(c.Meta * 1000 + c.User);
        TBoard b;
        TVideoItemFile &item = b.Add<TVideoItemFile>(5000, 1);
        item.EffectsData = QStringLiteral("template effects");
        TWizardFileItem f = FilledVideo("user.mp4", 10000);
        f.MetaInfo.AngleRotate = c.Meta;
        f.RotateAngle = c.User;
        EXPECT_EQ(VideoSlideRotation(f), c.Rotation);
        const TVideoProbe probe = ProbeOf(10000);
        ASSERT_TRUE(FillVideoSlide(b.TimeLine, 0, item, f, TFillSource{}, &probe));
        if (c.EffectsKept)
            EXPECT_EQ(item.EffectsData, QStringLiteral("template effects"));
        else
            EXPECT_EQ(RotationOf(item.EffectsData), (c.Rotation + 360) % 360);
    }
}

TEST(TemplateFilling, AutoCroppedVideoFillsTheFrameOnlyInAnotherShape)
{
    // The first size has the project's 16:9 shape, since 1920 x 9 equals 1080 x 16. The second is
    // 4:3, and although its height is the same the placement must differ.
    for (const auto &[w, h, fill] : {std::tuple{1920, 1080, false}, std::tuple{1440, 1080, true}}) {
        TBoard b;
        TVideoItemFile &item = b.Add<TVideoItemFile>(5000, 1);
        item.AutoCrop = true;
        TFillSource source;
        source.AutoRatio = false;
        source.Ratio = {16, 9};
        const TVideoProbe probe = ProbeOf(10000, w, h);
        ASSERT_TRUE(FillVideoSlide(b.TimeLine, 0, item, FilledVideo("user.mp4", 10000), source, &probe));
        EXPECT_EQ(item.PositionInfo.Tp, fill ? 0 : 1) << w;
    }
}

// Covers numbering, a number used by two slides, files that fail to open and a slide without a
// number in one pass. The image between the videos takes no number, so 2 is b.mp4 and 4 is the
// last file.
TEST(TemplateFilling, PlaceholdersTakeTheirNumberedFilesAndUnreadableVideosKeepTheTemplatesClip)
{
    TFakeProbes probes;
    probes.Lengths = {{QStringLiteral("a.mp4"), 10000}, {QStringLiteral("b.mp4"), 10000}};
    TBoard b;
    b.Add<TVideoItemFile>(5000, 1);
    b.Add<TVideoItemFile>(5000, 2);
    b.Add<TVideoItemFile>(5000, 2);
    TVideoItemFile &beyond = b.Add<TVideoItemFile>(5000, 3);
    TVideoItemFile &broken = b.Add<TVideoItemFile>(5000, 4);
    // Number 0 marks a slide that is not a placeholder, so no file may be put into it.
    TVideoItemFile &fixed = b.Add<TVideoItemFile>(5000, 0);
    broken.EffectsData = QStringLiteral("template effects");
    const TWizardFileItems files{FilledVideo("a.mp4", 10000), Image("p.png"), FilledVideo("b.mp4", 10000),
                                 FilledVideo("c.mp4", 10000), [] {
                                     // Mute and a turn are set on a file that does not open, to
                                     // show that neither leaks onto the slide: it keeps its sound
                                     // switch and its effects along with its clip.
                                     TWizardFileItem f = FilledVideo("unreadable.mp4", 10000);
                                     f.IsVideoMute = true;
                                     f.RotateAngle = 90;
                                     return f;
                                 }()};
    TFillSource source;
    // The source holds a pointer to the list, so the list must outlive the call.
    source.FileItems = &files;
    ASSERT_TRUE(FillTemplatePlaceholders(b.TimeLine, source));

    EXPECT_EQ(b.VideoAt(0).VideoFile, QStringLiteral("a.mp4"));
    EXPECT_EQ(b.VideoAt(1).VideoFile, QStringLiteral("b.mp4"));
    EXPECT_EQ(b.VideoAt(2).VideoFile, QStringLiteral("b.mp4"));
    // The 10000 ms file is untrimmed and reaches past 9000, so the slide goes on playing from the
    // template's own start.
    EXPECT_EQ(b.VideoAt(1).CutBegin, 4000);
    // Number 3 is c.mp4, which does not open either: both keep the template's clip whole.
    for (TVideoItemFile *kept : {&beyond, &broken, &fixed}) {
        EXPECT_EQ(kept->VideoFile, QStringLiteral("template.mp4"));
        EXPECT_EQ(kept->CutBegin, 4000);
        EXPECT_EQ(kept->CutEnd, 9000);
        EXPECT_FALSE(kept->Mute);
    }
    EXPECT_EQ(broken.EffectsData, QStringLiteral("template effects"));
}

TEST(TemplateFilling, RealFilesFillSlidesAndAnUnreadableOneDoesNot)
{
    // Uses the real probing services, where the test above answers from a table. A working ffmpeg
    // is needed to make the clip.
    InstallVideoItemServices();
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x90:r=25:d=3"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       clip));
    const QString junk = dir.file(QStringLiteral("junk.mp4"));
    testsupport::WriteFileBytes(junk, QByteArray("not a video at all", 18));
    TBoard b;
    b.Add<TVideoItemFile>(5000, 1);
    b.Add<TVideoItemFile>(5000, 2);
    const TWizardFileItems files{FilledVideo(clip, 3000), FilledVideo(junk, 3000)};
    TFillSource source;
    source.FileItems = &files;
    ASSERT_TRUE(FillTemplatePlaceholders(b.TimeLine, source));
    EXPECT_EQ(b.VideoAt(0).VideoFile, clip);
    // The file is shorter than the 5000 ms window and is used whole. Its measured length may
    // differ from 3000 by one frame, which is 40 ms at 25 frames per second.
    EXPECT_NEAR(double(b.VideoAt(0).CutEnd), 3000, 40);
    EXPECT_EQ(b.VideoAt(0).CutBegin, 0);
    EXPECT_EQ(b.VideoAt(1).VideoFile, QStringLiteral("template.mp4"));
    EXPECT_EQ(b.VideoAt(1).CutEnd, 9000);
}

// Rectangles are fractions of the photo, so a 16:9 one does not have equal sides in them. Full
// width on a 4000 x 3000 photo is 4000 x 2250 pixels, a height of 0.75, centred from 0.125 to
// 0.875. The end rectangle is 0.8 wide and therefore 0.6 high, from 0.2 to 0.8.
TEST(TemplateFilling, PhotoPanZoomKeepsTheTemplatesZoomInTheProjectsShape)
{
    TPanZoomInfo pz;
    pz.Apply = true;
    pz.RectBgn = {0, 0, 1, 1};
    pz.RectEnd = {0.1f, 0.1f, 0.9f, 0.9f};
    TCropInfo none;
    TPanZoomInfo plain = pz;
    AdaptPhotoPanZoom(plain, none, {4000, 3000}, 16, 9);
    ExpectRect(plain.RectBgn, 0, 0.125, 1, 0.875);
    ExpectRect(plain.RectEnd, 0.1, 0.2, 0.9, 0.8);

    TCropInfo crop;
    crop.FApply = true;
    crop.SrcSize = {4000, 3000};
    crop.X = 0;
    crop.Y = 1000;
    crop.W = 4000;
    crop.H = 2000;
    TPanZoomInfo cropped = pz;
    AdaptPhotoPanZoom(cropped, crop, {4000, 3000}, 16, 9);
    // The crop covers the photo from a third of its height down to the bottom. At its full 2000
    // pixels of height a 16:9 rectangle is 3555.6 wide, which is 0.8889 of 4000.
    ExpectRect(cropped.RectEnd, 0, 0.3333, 0.8889, 1);
    // The start remains the larger of the two, so the motion still zooms in. It reaches above the
    // crop's top edge, from 0.2208 where the crop begins at 0.3333, and its height is 0.75 as in
    // the uncropped case.
    ExpectRect(cropped.RectBgn, 0, 0.2208, 0.9889, 0.9708);
}

TEST(TemplateFilling, PhotoSlidesTakeTheFileItsSizeAndTheirPlacement)
{
    TempDir dir;
    const QString square = WritePng(dir, "square.png", 300, 300);
    const QString wide = WritePng(dir, "wide.png", 320, 180);
    TFillSource source;
    source.AutoRatio = false;
    source.Ratio = {16, 9};
    source.FrameSize = {160, 90};
    struct Case {
        QString File;
        TPoint Size;
        int32_t Tp;
    };
    // The square and the 16:9 picture differ in their expected placement. The missing file is
    // still named in the slide, but with no size to read the photo size falls back to the frame's
    // 160 x 90.
    for (const Case &c : {Case{square, {300, 300}, 0}, Case{wide, {320, 180}, 1},
                          Case{dir.file(QStringLiteral("missing.png")), {160, 90}, 1}}) {
        SCOPED_TRACE(c.File.toStdString());
        TVideoItemPhoto item;
        item.AutoCrop = true;
        // A size no test picture has, so the check below can tell whether the fill wrote OrigSize.
        // With the missing file it must still be there.
        item.OrigSize = {7, 7};
        TWizardFileItem f = Image(c.File);
        FillPhotoSlide(item, f, source);
        EXPECT_EQ(item.PhotoFile, c.File);
        EXPECT_EQ(item.PhotoSize, c.Size);
        EXPECT_EQ(item.OrigSize, (c.File.contains(QLatin1String("missing")) ? TPoint{7, 7} : c.Size));
        EXPECT_EQ(item.PositionInfo.Tp, c.Tp);
    }
    // With a motion the crop goes and the motion follows the project's shape.
    TVideoItemPhoto moving;
    moving.AutoCrop = true;
    moving.PanZoomInfo.Apply = true;
    moving.PanZoomInfo.RectBgn = {0, 0, 1, 1};
    moving.PanZoomInfo.RectEnd = {0, 0, 1, 1};
    TWizardFileItem f = Image(square);
    f.CropInfo.FApply = true;
    f.CropInfo.SrcSize = {300, 300};
    f.CropInfo.W = 300;
    f.CropInfo.H = 150;
    FillPhotoSlide(moving, f, source);
    EXPECT_FALSE(moving.CropInfo.FApply);
    EXPECT_EQ(moving.PositionInfo.Tp, 1);
    // A full-height 16:9 rectangle cannot fit in a 300 x 300 picture, as the full width of 300
    // allows a height of 168.75. The bottom edge must therefore have moved up from 1.
    EXPECT_LT(moving.PanZoomInfo.RectEnd.Bottom, 1.0f);
}

// The picture's shape decides which side of the box shrinks. In 400 x 300, a 1:2 picture keeps the
// height and becomes 150 wide, from 125 to 275; a 2:1 picture keeps the width and becomes 200
// high. Swapping the sides keeps the centre (200, 150) and is not clamped, hence the top of -50.
TEST(TemplateFilling, BoxesFitThePictureAboutTheirCentre)
{
    ExpectRect(FitBoxContain({0, 0, 400, 300}, 1000, 2000), 125, 0, 275, 300);
    ExpectRect(FitBoxContain({0, 0, 400, 300}, 2000, 1000), 0, 50, 400, 250);
    ExpectRect(FitBoxContain({10, 10, 410, 310}, 800, 600), 10, 10, 410, 310);
    ExpectRect(SwapBoxAboutCentre({0, 0, 400, 300}), 50, -50, 350, 350);
}

// Follows one 400 x 300 box through a plain fit, a fit with a quarter turn and a file that cannot
// be read. In the last case there is no picture shape to fit to, so the box must stay as it was.
TEST(TemplateFilling, PictureLayersTakeTheFileFittedAndTurned)
{
    TempDir dir;
    const QString portrait = WritePng(dir, "portrait.png", 100, 200);
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    auto *page = VyqCreate<TVyqPage>(view.get());
    TLayerTrack track(nullptr);

    auto *plain = VyqCreate<TVyqLayerPicture>(page->Layers());
    plain->SetPosition({0, 0, 400, 300});
    FillPictureLayer(*plain, track, Image(portrait));
    EXPECT_EQ(plain->Image()->FileName(), portrait);
    ExpectRect(plain->Position(), 125, 0, 275, 300);

    auto *turned = VyqCreate<TVyqLayerPicture>(page->Layers());
    turned->SetPosition({0, 0, 400, 300});
    TWizardFileItem f = Image(portrait);
    f.RotateAngle = 90;
    FillPictureLayer(*turned, track, f);
    EXPECT_FLOAT_EQ(turned->Angle(), 90);
    // The swapped box, 300 wide and 400 high about (200, 150), fitted to the unturned 1:2 picture.
    EXPECT_NEAR(turned->Position().Right - turned->Position().Left, 200, 1e-3);
    EXPECT_NEAR(turned->Position().Bottom - turned->Position().Top, 400, 1e-3);

    auto *missing = VyqCreate<TVyqLayerPicture>(page->Layers());
    missing->SetPosition({0, 0, 400, 300});
    FillPictureLayer(*missing, track, Image(dir.file(QStringLiteral("none.png"))));
    ExpectRect(missing->Position(), 0, 0, 400, 300);
}

// The crop is the largest area of the box's shape inside the video, centred. For a square box 1920
// x 1080 gives 1080 x 1080 at X = (1920 - 1080) / 2 = 420; a 4:1 box gives 1920 x 480 at Y = 300.
TEST(TemplateFilling, VideoLayerCropsFollowTheBox)
{
    struct Case {
        const char *Name;
        int32_t VW, VH;
        double W, H;
        bool Changed;
        int32_t X, Y, CW, CH;
    };
    const Case cases[] = {
        {"wide video, square box", 1920, 1080, 400, 400, true, 420, 0, 1080, 1080},
        {"wide video, wider box", 1920, 1080, 400, 100, true, 0, 300, 1920, 480},
        {"same shape", 1920, 1080, 320, 180, false, 0, 0, 0, 0},
        {"tall video, square box", 1080, 1920, 400, 400, true, 0, 420, 1080, 1080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TVLCropInfo crop;
        // A value set beforehand to show that writing a crop leaves this field alone.
        crop.ProportionsIndex = 3;
        EXPECT_EQ(AutoCropVideoLayer(FilledVideo("v", 1000), c.VW, c.VH, c.W, c.H, crop), c.Changed);
        // With equal shapes no crop is needed: the function returns false and leaves the flag off.
        // The numbers in that row are fillers, so the loop skips them.
        if (!c.Changed) {
            EXPECT_FALSE(crop.FApply);
            continue;
        }
        EXPECT_TRUE(crop.FApply);
        EXPECT_EQ(crop.X, c.X);
        EXPECT_EQ(crop.Y, c.Y);
        EXPECT_EQ(crop.W, c.CW);
        EXPECT_EQ(crop.H, c.CH);
        EXPECT_EQ(crop.ProportionsIndex, 3);
    }
    // The user's crop is reshaped to the box about its own centre.
    TWizardFileItem f = FilledVideo("v", 1000);
    f.CropInfo.FApply = true;
    f.CropInfo.SrcSize = {1920, 1080};
    f.CropInfo.X = 100;
    f.CropInfo.Y = 100;
    f.CropInfo.W = 800;
    f.CropInfo.H = 800;
    TVLCropInfo crop;
    // The user's 800 x 800 crop at (100, 100) has its centre at (500, 500). A 2:1 box keeps the
    // width and halves the height, so Y becomes 500 - 200 = 300.
    ASSERT_TRUE(AutoCropVideoLayer(f, 1920, 1080, 400, 200, crop));
    EXPECT_EQ(crop.X, 100);
    EXPECT_EQ(crop.Y, 300);
    EXPECT_EQ(crop.W, 800);
    EXPECT_EQ(crop.H, 400);
}

// The layer's length and the file's length are passed in microseconds, while the user's item stays
// in milliseconds. No template start is passed, so an untrimmed file begins at 0, unlike on a
// slide. A cut at 7000 plus 5000 would pass the end at 9000 and is moved back to 4000.
TEST(TemplateFilling, VideoLayerCutsInMicroseconds)
{
    struct Case {
        const char *Name;
        int64_t FCut, FDur, FMax;
        int64_t Bgn, End;
    };
    const Case cases[] = {
        {"untrimmed shorter", 0, 3000, 3000, 0, 3000000},
        {"untrimmed longer", 0, 9000, 9000, 0, 5000000},
        {"trimmed longer", 1000, 6000, 9000, 1000000, 6000000},
        {"trimmed past the end", 7000, 1000, 9000, 4000000, 9000000},
        {"trimmed short file", 1000, 1000, 4000, 0, 4000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLayerCut cut =
            PlaceVideoLayerCut(5000000, c.FMax * 1000, FilledVideo("v", c.FMax, c.FCut, c.FDur));
        EXPECT_EQ(cut.Bgn, c.Bgn);
        EXPECT_EQ(cut.End, c.End);
    }
}

TEST(TemplateFilling, VideoLayerTracksTakeTheFileTurnedCutAndVoiced)
{
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    auto *page = VyqCreate<TVyqPage>(view.get());
    // Gives a track one picture layer, 5 seconds on the timeline and 5 seconds of clip. The
    // timeline cuts are in milliseconds and the clip cuts in microseconds; mixing them up would be
    // wrong by a factor of 1000.
    auto make = [&](TVideoLayerTrack &Track) {
        auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
        layer->SetPosition({0, 0, 400, 300});
        Track.AddVyqLayer(1, layer);
        Track.CutBegin = 2000;
        Track.CutEnd = 7000;
        Track.VideoCutBgn = 1000000;
        Track.VideoCutEnd = 6000000;
        return layer;
    };

    TVideoLayerTrack track(nullptr);
    TVyqLayerPicture *layer = make(track);
    TWizardFileItem f = FilledVideo("user.mp4", 3000);
    f.Volume = 70;
    TVideoProbe probe = ProbeOf(3000, 1920, 1080);
    probe.MetaAngleRotate = 90;
    probe.HasDAR = true;
    // The display ratio overrides the pixel size: 1080 high at 4:3 is 1440 wide, not 1920. Both
    // the fit and the crop's source size use that width.
    probe.DAR = {4, 3};
    FillVideoLayerTrack(track, f, &probe);
    EXPECT_EQ(layer->Image()->FileName(), QStringLiteral("user.mp4"));
    // A quarter turn back, which the layer keeps as 270.
    EXPECT_FLOAT_EQ(layer->Angle(), 270);
    // Swapped to 300 x 400, then fitted to the 1440 x 1080 display size.
    EXPECT_NEAR(layer->Position().Right - layer->Position().Left, 300, 1e-3);
    EXPECT_NEAR(layer->Position().Bottom - layer->Position().Top, 225, 1e-3);
    EXPECT_EQ(track.CropInfo.SrcSize, (TPoint{1440, 1080}));
    // The box has already been fitted to the video's shape, 300 x 225 being 4:3 like 1440 x 1080,
    // so nothing is left to crop.
    EXPECT_FALSE(track.CropInfo.FApply);
    EXPECT_EQ(track.VideoMaxDuration, 3000000);
    EXPECT_EQ(track.VideoCutBgn, 0);
    EXPECT_EQ(track.VideoCutEnd, 3000000);
    // The file lasts 3000 ms where the track had 5000, so the track keeps its start at 2000 and
    // ends earlier on the timeline.
    EXPECT_EQ(track.CutEnd, 5000);
    ASSERT_EQ(track.VolumeMapControl()->Count(), 2);
    EXPECT_EQ(track.VolumeMapControl()->GetPoint(1).Time, 3000);
    // For a layer the user's volume goes into the points of the volume map as a percentage, unlike
    // a slide, where it is scaled into the item.
    EXPECT_EQ(track.VolumeMapControl()->GetPoint(0).Volume, 70);

    // A file that does not open, or has no picture, changes only the sound switch.
    for (bool opens : {false, true}) {
        TVideoLayerTrack kept(nullptr);
        TVyqLayerPicture *l = make(kept);
        TWizardFileItem m = FilledVideo("sound.mp3", 3000);
        m.IsVideoMute = true;
        TVideoProbe audioOnly = ProbeOf(3000);
        audioOnly.VideoStreamCount = 0;
        // A null probe stands for a file that did not open; the other round passes a probe without
        // a video stream. Both must leave the image, the clip cuts and the timeline end as make
        // set them.
        FillVideoLayerTrack(kept, m, opens ? &audioOnly : nullptr);
        EXPECT_TRUE(kept.Mute);
        EXPECT_TRUE(l->Image()->FileName().isEmpty());
        EXPECT_EQ(kept.VideoCutEnd, 6000000);
        EXPECT_EQ(kept.CutEnd, 7000);
    }
}

// A slide starts where the one before it ends, less that earlier slide's transition: 4000 - 1000 =
// 3000, then 3000 + 6000 - 1000 = 8000 ms. The last slide's own 500 plays no part in its start.
// Offsets are in microseconds.
TEST(TemplateFilling, SlideStartsLessTransitionsAndAtSpeed)
{
    TBoard b;
    TVideoItemFile &first = b.Add<TVideoItemFile>(4000, 0, 1000);
    b.Add<TVideoItemFile>(6000, 0, 1000);
    b.Add<TVideoItemPhoto>(3000, 0, 500);
    TVideoItem &last = *b.Items[2];
    UpdateItemTimeOffsets(b.TimeLine);
    EXPECT_EQ(b.Items[0]->time_offset_us, 0);
    EXPECT_EQ(b.Items[1]->time_offset_abs, 3000000);
    EXPECT_EQ(b.Items[1]->time_offset_us, 3000000);
    EXPECT_EQ(last.time_offset_abs, 8000000);

    // Speed changes time_offset_us and leaves time_offset_abs alone. At double speed the first
    // slide lasts 2000 ms, while its transition still takes the full 1000, so the second starts at
    // 1000 ms and the last at 1000 + 6000 - 1000 = 6000.
    first.UpdateVideo.SpeedVideo = 2.0f;
    UpdateItemTimeOffsets(b.TimeLine);
    EXPECT_EQ(b.Items[1]->time_offset_abs, 3000000);
    EXPECT_EQ(b.Items[1]->time_offset_us, 1000000);
    EXPECT_EQ(last.time_offset_us, 6000000);
}

// The width is rounded down to a multiple of four and the height follows from it: a 701 wide panel
// gives 700 x 525 at 4:3. Fractions are dropped, so 562.5 becomes 562 and a margin of 37.5 becomes
// 37. The view is centred along the side with room to spare.
TEST(TemplateFilling, PreviewViewFitsThePanelInMultiplesOfFour)
{
    struct Case {
        int32_t CW, CH, RW, RH;
        TViewFit Fit;
    };
    const Case cases[] = {
        {701, 600, 4, 3, {0, 37, 700, 525}},
        {1000, 600, 4, 3, {100, 0, 800, 600}},
        {1000, 600, 16, 9, {0, 19, 1000, 562}},
        {900, 450, 16, 9, {50, 0, 800, 450}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.CW);
        TViewFit fit;
        ASSERT_TRUE(FitPreviewView(c.CW, c.CH, c.RW, c.RH, fit));
        EXPECT_EQ(fit.Left, c.Fit.Left);
        EXPECT_EQ(fit.Top, c.Fit.Top);
        EXPECT_EQ(fit.Width, c.Fit.Width);
        EXPECT_EQ(fit.Height, c.Fit.Height);
    }
    TViewFit fit;
    // A ratio with a zero side gives no view, and the caller learns it from the return value.
    EXPECT_FALSE(FitPreviewView(701, 600, 0, 3, fit));
}

TEST(TemplateFilling, MusicRowTakesTheListsSettingsAndFindsMovedFiles)
{
    TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Audio")));
    // The file the first track will be matched to, by name, in the Audio folder beside the
    // template. The second track has no such match and must keep its old path.
    testsupport::WriteFileBytes(dir.file(QStringLiteral("Audio/song.mp3")), QByteArray("x"));
    TTrackList list;
    list.SetVolume(50);
    list.SetFadersEnabled(false);
    list.SetFadersStart(1000);
    TBoard b;
    TTrackList *row = b.TimeLine.TrackList();
    const std::pair<const char *, int32_t> tracks[] = {{"/gone/song.mp3", 80}, {"/gone/other.mp3", 75}};
    for (const auto &[name, volume] : tracks) {
        auto *t = new TMusicTrack(row);
        t->FileName = QString::fromLatin1(name);
        t->VolumeTrack = volume;
        row->AddTrack(t, true);
    }
    TFillSource source;
    source.MusicList = &list;
    // No file of this name is created; its folder is what the search for moved music starts from.
    source.TemplateFile = dir.file(QStringLiteral("birthday.vpt"));
    ASSERT_TRUE(FillTemplatePlaceholders(b.TimeLine, source));
    EXPECT_EQ(row->Volume(), 50);
    EXPECT_FALSE(row->FadersEnabled());
    EXPECT_EQ(row->FadersStart(), 1000);
    EXPECT_EQ(row->GetTrack(0)->FileName, dir.file(QStringLiteral("Audio/song.mp3")));
    EXPECT_EQ(row->GetTrack(1)->FileName, QStringLiteral("/gone/other.mp3"));
    // Each track's volume is scaled by the list's 50 percent: 80 gives 40, and 75 gives 37.5,
    // which is rounded up to 38.
    EXPECT_EQ(row->GetTrack(0)->VolumeTrack, 40);
    EXPECT_EQ(row->GetTrack(1)->VolumeTrack, 38);
}

// Runs the same update during playback and at rest. The track takes its file name, length and cuts
// from the layer's image both times, but the frame is decoded only at rest.
TEST(TemplateFilling, VideoLayerFramesAreDecodedOnlyWhileNothingPlays)
{
    InstallVideoItemServices();
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("layer.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x90:r=25:d=2"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       clip));
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    TTimeLineModel timeLine;
    std::mutex lock;
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
        layer->Image()->SetIsVideo(true);
        layer->Image()->SetFileName(clip);
        layer->Image()->SetVideoDuration(2000000);
        layer->Image()->SetVideoCutBgn(500000);
        layer->Image()->SetVideoCutEnd(1500000);
        auto *track = new TVideoLayerTrack(timeLine.VideoLayersList());
        track->SetID(playing ? 1 : 2);
        track->CutBegin = 1000;
        track->CutEnd = 2000;
        track->AddVyqLayer(track->ID(), layer);
        timeLine.VideoLayersList()->AddLayer(track, false);
        UpdateVideoLayerFrames(*timeLine.VideoLayersList(), 0, lock, playing);
        EXPECT_EQ(track->VideoFileName, clip);
        EXPECT_EQ(track->VideoMaxDuration, 2000000);
        EXPECT_EQ(track->VideoCutBgn, 500000);
        EXPECT_EQ(track->VideoCutEnd, 1500000);
        EXPECT_EQ(track->WavePaintData()->FileName, clip);
        EXPECT_EQ(layer->Image()->VideoCurrentTime(), 500000);
        EXPECT_EQ(layer->Image()->Bitmap()->Empty(), playing);
        // The count stays at -1 during playback and becomes 0 at rest, as the generated clip has a
        // video stream and no sound.
        EXPECT_EQ(track->AudioStreamCount, playing ? -1 : 0);
        // Empties the row so that the next round's update meets just its own track.
        timeLine.VideoLayersList()->Clear();
    }
    // Shows that the update has released the mutex it was given.
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

// Pictures shrink with their shape kept, to a longer side of 28 in the layer row and 34 in the
// video row. 100 x 200 becomes 14 x 28, and 300 x 100 becomes 28 x 9 with the fraction dropped.
TEST(TemplateFilling, TrackPreviewsAreSmallPicturesOfTheirLayers)
{
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    TTimeLineModel timeLine;
    auto add = [&](TlayersList *Row, TLayerTrack *Track) {
        auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
        // Video tracks are numbered from 11 and the others from 1, so the layers, which share one
        // page, get different IDs. The count is read before AddLayer raises it.
        Track->SetID(Row->Count() + 1 + (Row == timeLine.VideoLayersList() ? 10 : 0));
        Track->AddVyqLayer(Track->ID(), layer);
        Row->AddLayer(Track, false);
        return layer;
    };
    TVyqLayerPicture *portrait = add(timeLine.LayersList(), new TLayerTrack(timeLine.LayersList()));
    portrait->Bitmap()->SetSize(100, 200);
    TVyqLayerPicture *wide = add(timeLine.LayersList(), new TLayerTrack(timeLine.LayersList()));
    wide->Bitmap()->SetSize(300, 100);
    TVyqLayerPicture *video =
        add(timeLine.VideoLayersList(), new TVideoLayerTrack(timeLine.VideoLayersList()));
    video->Image()->SetIsVideo(true);
    video->Image()->VideoFrameChange(TBitmap32(160, 90));
    // A quarter turn makes the 160 x 90 frame upright, so its preview is 34 high and 34 x 90 / 160
    // = 19 wide.
    video->Image()->MetaAngle = 90;
    video->Bitmap()->SetSize(160, 90);
    TVyqLayerPicture *blank =
        add(timeLine.VideoLayersList(), new TVideoLayerTrack(timeLine.VideoLayersList()));
    blank->Image()->SetIsVideo(true);
    blank->Bitmap()->SetSize(160, 90);
    // This layer has no video frame, so its preview must not be redrawn. The odd 5 x 5 size shows
    // whether it was.
    timeLine.VideoLayersList()->GetLayer(1)->BitmapPreview()->SetSize(5, 5);

    UpdateLayerTrackPreviews(timeLine, false);
    EXPECT_TRUE(timeLine.VideoLayersList()->GetLayer(0)->BitmapPreview()->Empty()) << "the video row waits";
    UpdateLayerTrackPreviews(timeLine, true);
    struct Case {
        TLayerTrack *Track;
        int32_t W, H;
        uint32_t Alpha;
    };
    for (const Case &c : {Case{timeLine.LayersList()->GetLayer(0), 14, 28, 180},
                          Case{timeLine.LayersList()->GetLayer(1), 28, 9, 180},
                          Case{timeLine.VideoLayersList()->GetLayer(0), 19, 34, 255},
                          Case{timeLine.VideoLayersList()->GetLayer(1), 5, 5, 255}}) {
        SCOPED_TRACE(c.Track->ID());
        EXPECT_EQ(c.Track->BitmapPreview()->Width(), c.W);
        EXPECT_EQ(c.Track->BitmapPreview()->Height(), c.H);
        EXPECT_EQ(c.Track->BitmapPreview()->MasterAlpha(), c.Alpha);
    }
}
