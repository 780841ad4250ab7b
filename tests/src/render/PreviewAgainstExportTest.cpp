// The film looks as the preview did: a small project exported through the real video pass, its
// frames decoded back and set against the preview's composition of the same sources, with the
// preview's text layer over them, at a dozen moments.
#include "RenderJobSupport.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/transitions/PSEffects.h"
#include "platform/transitions/StyleSets.h"
#include "src/compose/FrameCompose.h"
#include "src/compose/FramePlacement.h"
#include "src/compose/LayerPictureFilters.h"
#include "src/compose/LayerState.h"
#include "src/effects/Censors.h"
#include "src/effects/ThreadRGBFilters.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/VideoLayerConverter.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/layers/LayerFilters.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/PictureDifference.h"
#include "tests/common/ProgramFolderScope.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::TempDir;

namespace
{

constexpr int Fw = 320, Fh = 180, Fps = 25;
using picturediff::MeanDifference;
using picturediff::Tolerance;

// Every frame of a video file, decoded with the program's own decoder.
using TFrames = std::vector<std::unique_ptr<TBitmap32>>;

TFrames DecodeAll(const QString &File)
{
    TFrames frames;
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return frames;
    TBitmap32 frame;
    while (decoder.Decode()) {
        if (!decoder.CopyToBitmap(frame))
            break;
        frames.push_back(std::make_unique<TBitmap32>());
        frames.back()->Assign(frame);
    }
    return frames;
}

// The blend of two pictures of one size, Share of B.
void Blend(const TBitmap32 &A, const TBitmap32 &B, double Share, TBitmap32 &Out)
{
    TBitmap32 &out = Out;
    out.SetSize(A.Width(), A.Height());
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x) {
            const TColor32 a = A.Pixel(x, y), b = B.Pixel(x, y);
            const auto mix = [Share](uint32_t p, uint32_t q) {
                return uint8_t(std::lround(p + (double(q) - p) * Share));
            };
            out.SetPixel(x, y,
                         Color32(mix(RedComponent(a), RedComponent(b)),
                                 mix(GreenComponent(a), GreenComponent(b)),
                                 mix(BlueComponent(a), BlueComponent(b))));
        }
}

constexpr int64_t TextID = 21;
// Where the text stands on the 320 x 180 page, and so on the frame.
const TRect TextArea{20, 110, 300, 170};

// The project's layers as it keeps them: one page of the frame's size with a white text low on it.
QString TextLayerDocument()
{
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({float(Fw), float(Fh)});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *text = VyqCreate<TVyqLayerText>(page->Layers());
    text->SetID(TextID);
    text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
    text->Text()->SetText(QStringLiteral("HELLO"));
    text->Fill()->SetMode(fm_Solid);
    text->Fill()->SetSolid(0xFFFFFFFFu);
    text->SetLocation(
        TFloatRect{float(TextArea.Left), float(TextArea.Top), float(TextArea.Right), float(TextArea.Bottom)});
    QString out;
    EXPECT_TRUE(view->SaveToString(out));
    return EscapeTemplateText(out);
}

constexpr int64_t PictureID = 31;
// Where the picture layer stands on the 320 x 180 page, and so on the frame.
const TRect PictureArea{16, 16, 112, 80};

// The project's layers: one page of the frame's size with the picture of File on it.
QString PictureLayerDocument(const QString &File)
{
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({float(Fw), float(Fh)});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
    picture->SetID(PictureID);
    picture->Image()->LoadImageEn(File, false);
    picture->SetLocation(TFloatRect{float(PictureArea.Left), float(PictureArea.Top), float(PictureArea.Right),
                                    float(PictureArea.Bottom)});
    QString out;
    EXPECT_TRUE(view->SaveToString(out));
    return EscapeTemplateText(out);
}

class PreviewAgainstExportTest : public renderjob::ProjectTest
{
protected:
    // A lossless test-pattern clip of W x H at 25 frames a second.
    QString PatternClip(const QString &Name, int W, int H, int Seconds)
    {
        const QString path = Dir.file(Name);
        const bool ok = testsupport::RunFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4").arg(W).arg(H).arg(Fps).arg(Seconds),
             QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-pix_fmt"),
             QStringLiteral("bgr0")},
            path);
        return ok ? path : QString();
    }

    // The storyboard through the export job, at 320 x 180 into out.mp4.
    void ExportFilm()
    {
        auto form =
            renderjob::NewMpeg4Form(Host, QStringLiteral("320x180"), Dir.file(QStringLiteral("out.mp4")));
        form->ConvertOO.VideoBitrate = 8000000;
        ASSERT_TRUE(FillProjectClipList(*form, Doc, TimeLine, [](int32_t Index) { return Index; }));
        form->StartVideoCreate();
        ASSERT_TRUE(renderjob::RunUntil([&] { return Host.Finished; }, 120000))
            << Host.Messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(Host.FinishedSuccess) << Host.Messages.join(QLatin1Char('\n')).toStdString();
    }

    TVideoItemFile *AddClip(const QString &File, TPoint Size, TPoint Dar, int64_t Ms)
    {
        auto *item = new TVideoItemFile;
        item->VideoFile = File;
        item->VideoSize = Size;
        item->OrigSize = Size;
        item->Duration = Ms;
        item->CutBegin = 0;
        item->CutEnd = Ms;
        item->PARInfo = {1, 1};
        item->DARInfo = Dar;
        item->Transition.Duration = 0;
        Doc.AddItem(item, true);
        return item;
    }

    static int32_t CrossFadeStyle()
    {
        for (int32_t n = 1; n < PSFirstMaskStyle; ++n)
            if (PSEffects[size_t(n)].Proc == &pstrans::CrossFade)
                return n;
        return 0;
    }

    // The preview's picture of a clip's source frame: what the preview engine composes for its ring slot.
    static void Preview(const TVideoItem &Item, const TBitmap32 &Source, TPoint Dar, bool Image,
                        TBitmap32 &Out)
    {
        TComposeItem item = ComposeItemOf(Item);
        TComposeEnv env;
        env.FrameWidth = Fw;
        env.FrameHeight = Fh;
        env.DARInfo = Dar;
        env.IsImage = Image;
        env.Paused = true;
        // The player's effect stack of the clip: its turn among them.
        TVideoEffectsManager effects;
        if (!Item.EffectsData.isEmpty()) {
            effects.LoadFromString(Item.EffectsData, true, false);
            env.Effects = &effects;
        }
        ComposeFrame(Source, Out, item, env);
    }

    // The preview's layers at Ms drawn over Frame: its own copy of the document brought to that time
    // by the window's rules (the page's first layer, on Track), the page rendered and placed on the
    // frame. Whether that layer shows.
    static bool PreviewLayers(TVyqView &Document, TLayerTrack &Track, int64_t Ms, TBitmap32 &Frame)
    {
        auto *page = dynamic_cast<TVyqPage *>(Document.Pages()->Items(0));
        auto *text = dynamic_cast<TVyqLayer *>(page->Layers()->Items(0));
        compose::TLayerMoment at;
        at.T = Ms;
        at.Clock = compose::TLayerClock::Preview;
        compose::TLayerWindow window{Ms, Ms};
        const compose::TLayerStep step =
            compose::LayerStateAt(compose::PreviewLayerTiming(Track, *Track.GetVyqRecFromIndex(0)),
                                  compose::LookOf(*text), at, window);
        compose::ApplyLayerStep(*text, step);
        TBitmap32 layers(Fw, Fh);
        layers.SetDrawMode(dmBlend);
        layers.SetCombineMode(cmBlend);
        layers.Clear(0);
        page->Layers()->Paint(&layers, TVyqPaintFlag{pf_Bitmap});
        compose::TLayerPlacement place;
        place.Frame = {Fw, Fh};
        place.Page = Document.Format()->Size();
        compose::DrawLayers(Frame, layers, place);
        return step.Shows;
    }
};

} // namespace

TEST_F(PreviewAgainstExportTest, TheFilmShowsWhatThePreviewComposed)
{
    // A cropped landscape clip dissolving into a portrait clip on blurred margins with a censor area,
    // then a photo with a pan-zoom motion.
    const QString wide = PatternClip(QStringLiteral("wide.mkv"), 320, 180, 2);
    const QString tall = PatternClip(QStringLiteral("tall.mkv"), 90, 160, 2);
    ASSERT_FALSE(wide.isEmpty());
    ASSERT_FALSE(tall.isEmpty());
    TVideoItemFile *cropped = AddClip(wide, {320, 180}, {16, 9}, 2000);
    cropped->CropInfo.FApply = true;
    cropped->CropInfo.SrcSize = {320, 180};
    cropped->CropInfo.X = 80;
    cropped->CropInfo.Y = 40;
    cropped->CropInfo.W = 160;
    cropped->CropInfo.H = 90;
    cropped->Transition.Index = CrossFadeStyle();
    cropped->Transition.Duration = 1000;
    ASSERT_GT(cropped->Transition.Index, 0);
    TVideoItemFile *portrait = AddClip(tall, {90, 160}, {9, 16}, 2000);
    portrait->BlurInfo.UseBackgroundBlur = true;
    portrait->BlurInfo.BlurRadius = 6;
    portrait->BlurInfo.BlurTransparent = 255;
    portrait->BlurInfo.OutRatio = {Fw, Fh};
    portrait->PositionInfo.Tp = 1;
    // A censor area of one colour in the middle of the portrait clip.
    ASSERT_NE(portrait->Censors(), nullptr);
    TCensorArea &censor = *portrait->Censors()->GetCensorArea(portrait->Censors()->AddCensorship(0));
    censor.SetMode(tcmColor);
    ASSERT_TRUE(portrait->Censors()->Active());

    TBitmap32 quarters(160, 90);
    quarters.Clear(0xFF2040C0u);
    quarters.FillRectS(0, 0, 80, 45, 0xFFE0A020u);
    quarters.FillRectS(80, 45, 160, 90, 0xFF30C050u);
    const QString photoFile = Dir.file(QStringLiteral("quarters.png"));
    ASSERT_TRUE(quarters.Image().save(photoFile));
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = photoFile;
    photo->PhotoSize = {160, 90};
    photo->OrigSize = {160, 90};
    photo->Duration = 1000;
    photo->Transition.Duration = 0;
    photo->PanZoomInfo.Apply = true;
    photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
    photo->PanZoomInfo.RectEnd = TFloatRect{0.25f, 0.25f, 0.75f, 0.75f};
    photo->PanZoomInfo.TimeBgn = -1;
    Doc.AddItem(photo, true);

    // A white text from 1 s to 3 s fading in over its first second, over the dissolve and the
    // portrait clip.
    Host.FPageSize = {float(Fw), float(Fh)};
    Doc.SetLayersData(TextLayerDocument());
    auto *track = new TLayerTrack(TimeLine.LayersList());
    track->CutBegin = 1000;
    track->CutEnd = 3000;
    track->SetID(TextID + 100);
    track->AddVyqLayer(TextID, nullptr);
    TimeLine.LayersList()->AddLayer(track, false);
    TVyqRec &fade = *track->GetVyqRecFromIndex(0);
    fade.AnimationIn = {atArrival};
    fade.AnimTimeIn = 1000;
    TVyqPtr<TVyqView> preview(VyqCreate<TVyqView>(nullptr));
    ASSERT_TRUE(LoadTemplateIntoDocument(preview.get(), UnescapeTemplateText(Doc.LayersData()), QString()));

    ASSERT_NO_FATAL_FAILURE(ExportFilm());
    const TFrames film = DecodeAll(Dir.file(QStringLiteral("out.mp4")));
    const TFrames wideFrames = DecodeAll(wide), tallFrames = DecodeAll(tall);
    // 2 s + 2 s - 1 s of dissolve + 1 s of photo.
    ASSERT_GE(film.size(), 99u);
    ASSERT_GE(wideFrames.size(), 50u);
    ASSERT_GE(tallFrames.size(), 50u);

    struct TRow {
        const char *Case;
        int Frame; // of the film
    };
    const TRow rows[] = {
        {"cropped clip", 5},
        {"cropped clip", 15},
        {"dissolve, text fading in", 31},
        {"dissolve, text fading in", 37},
        {"portrait clip, text fading in", 45},
        {"portrait clip, text", 52},
        {"portrait clip, text", 60},
        {"portrait clip, text", 70},
        {"photo's motion begins", 76},
        {"photo's motion", 85},
        {"photo's motion", 92},
        {"photo's motion ends", 98},
    };
    for (const TRow &row : rows) {
        const int n = row.Frame;
        TBitmap32 expected;
        if (n < 25) {
            Preview(*cropped, *wideFrames[size_t(n)], {16, 9}, false, expected);
        } else if (n < 50) {
            TBitmap32 a, b;
            Preview(*cropped, *wideFrames[size_t(n)], {16, 9}, false, a);
            portrait->Censors()->DrawCensure(*tallFrames[size_t(n - 25)], (n - 25) * 40, 40, 0, false, false);
            Preview(*portrait, *tallFrames[size_t(n - 25)], {9, 16}, false, b);
            Blend(a, b, (n - 25) / 25.0, expected);
        } else if (n < 75) {
            // The preview's player draws the censor areas on the decoded frame.
            portrait->Censors()->DrawCensure(*tallFrames[size_t(n - 25)], (n - 25) * 40, 40, 0, false, false);
            Preview(*portrait, *tallFrames[size_t(n - 25)], {9, 16}, false, expected);
        } else {
            // The preview's player hands the pan-zoom window over as the photo's picture, drawn by the
            // painter the preview gives its players.
            const int64_t t = int64_t(n - 75) * 1000000 / Fps;
            TPlayClip clip;
            clip.Kind = pckPhoto;
            clip.Duration = photo->Duration;
            clip.PanZoomInfo.Apply = true;
            clip.PanZoomInfo.RectBgn = photo->PanZoomInfo.RectBgn;
            clip.PanZoomInfo.RectEnd = photo->PanZoomInfo.RectEnd;
            const TPanZoomPainter painter = compose::PlayerPanZoomPainter();
            const TFloatRect r = painter.WindowAt(clip, t);
            const TPoint size =
                compose::PanZoomOutputSize(int32_t(std::lround(160 * (r.Right - r.Left))),
                                           int32_t(std::lround(90 * (r.Bottom - r.Top))), Fw, Fh);
            TBitmap32 window;
            painter.Draw(quarters, r, size.X, size.Y, window);
            Preview(*photo, window, {1, 1}, true, expected);
        }
        TBitmap32 bare;
        bare.Assign(expected);
        const bool text = PreviewLayers(*preview, *track, int64_t(n) * 1000 / Fps, expected);
        EXPECT_EQ(text, n >= 25 && n < 75) << row.Case << " at frame " << n;
        if (text) {
            // The text is there to be seen, and the film has it as the preview does, also as it fades.
            if (n >= 50) {
                EXPECT_GT(MeanDifference(bare, expected, TextArea), 20.0) << "text at frame " << n;
            }
            EXPECT_LE(MeanDifference(*film[size_t(n)], expected, TextArea), Tolerance)
                << "text at frame " << n;
        }
        const double d = MeanDifference(*film[size_t(n)], expected);
        EXPECT_LE(d, Tolerance) << row.Case << " at frame " << n;
        // The censor area itself: in the middle of the portrait picture of 101 x 180 at x 110.
        if (n >= 50 && n < 75) {
            EXPECT_LE(MeanDifference(*film[size_t(n)], expected, TRect{152, 74, 170, 106}), Tolerance)
                << "censor area at frame " << n;
        }
    }
}

// A picture layer whose track sharpens it and hides a part of it behind a censor area: the film
// shows the picture as the preview's layer document filtered it when it was read.
TEST_F(PreviewAgainstExportTest, ASharpenedPictureLayerWithACensorAreaLooksAsInThePreview)
{
    const QString wide = PatternClip(QStringLiteral("wide.mkv"), 320, 180, 1);
    ASSERT_FALSE(wide.isEmpty());
    TVideoItemFile *clip = AddClip(wide, {320, 180}, {16, 9}, 1000);
    // Squares of 6 pixels in two greys: every edge shows the sharpening.
    TBitmap32 squares(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            squares.SetPixel(x, y, ((x / 6 + y / 6) % 2) != 0 ? 0xFFB0B0B0u : 0xFF505050u);
    const QString pictureFile = Dir.file(QStringLiteral("squares.png"));
    ASSERT_TRUE(squares.Image().save(pictureFile));

    Host.FPageSize = {float(Fw), float(Fh)};
    Doc.SetLayersData(PictureLayerDocument(pictureFile));
    auto *track = new TLayerTrack(TimeLine.LayersList());
    track->CutBegin = 0;
    track->CutEnd = 1000;
    track->SetID(PictureID + 100);
    track->AddVyqLayer(PictureID, nullptr);
    TimeLine.LayersList()->AddLayer(track, false);
    track->LayerImproveData.Filters = std::make_shared<TLayerFilters>();
    track->LayerImproveData.Filters->FSharpnessFilter.FilterType = sftSharpen;
    track->LayerImproveData.Filters->FSharpnessFilter.alpha = 3.0f;
    track->Censors = std::make_shared<TCensors>();
    track->Censors->GetCensorArea(track->Censors->AddCensorship(0))->SetMode(tcmColor);
    ASSERT_TRUE(track->Censors->Active());

    // The preview's document runs the window's image-load hook; a second one shows the bare picture.
    std::unique_ptr<TThreadRGBFilters> thread;
    TVyqPtr<TVyqView> preview(VyqCreate<TVyqView>(nullptr));
    preview->OnLoadVyqImageFile = [&](TVyqImage *Image) {
        compose::TLayerPictureFilters filters;
        filters.Thread = &thread;
        compose::FilterLayerPicture(*Image->Bitmap(), *track, filters);
    };
    ASSERT_TRUE(LoadTemplateIntoDocument(preview.get(), UnescapeTemplateText(Doc.LayersData()), QString()));
    TVyqPtr<TVyqView> bare(VyqCreate<TVyqView>(nullptr));
    ASSERT_TRUE(LoadTemplateIntoDocument(bare.get(), UnescapeTemplateText(Doc.LayersData()), QString()));

    ASSERT_NO_FATAL_FAILURE(ExportFilm());
    const TFrames film = DecodeAll(Dir.file(QStringLiteral("out.mp4")));
    const TFrames frames = DecodeAll(wide);
    ASSERT_GE(film.size(), 24u);
    ASSERT_GE(frames.size(), 24u);
    // The censor area: the middle fifth of the picture.
    const TRect censor{PictureArea.Left + 40, PictureArea.Top + 26, PictureArea.Left + 56,
                       PictureArea.Top + 38};
    for (const int n : {2, 12, 22}) {
        TBitmap32 expected, unfiltered;
        Preview(*clip, *frames[size_t(n)], {16, 9}, false, expected);
        unfiltered.Assign(expected);
        EXPECT_TRUE(PreviewLayers(*preview, *track, int64_t(n) * 1000 / Fps, expected));
        EXPECT_TRUE(PreviewLayers(*bare, *track, int64_t(n) * 1000 / Fps, unfiltered));
        const TBitmap32 &shot = *film[size_t(n)];
        EXPECT_LE(MeanDifference(shot, expected), Tolerance) << "frame " << n;
        EXPECT_LE(MeanDifference(shot, expected, PictureArea), Tolerance) << "picture at frame " << n;
        // The filters are there to be seen: the censor area is black and the edges are harder.
        EXPECT_GT(MeanDifference(shot, unfiltered, censor), 50.0) << "censor area at frame " << n;
        const TRect edges{PictureArea.Left, PictureArea.Top, PictureArea.Left + 32, PictureArea.Top + 24};
        EXPECT_GT(MeanDifference(shot, unfiltered, edges), Tolerance) << "sharpened edges at frame " << n;
    }
}

// A clip's sharpening is drawn on its frames once, with or without a censor area on them: the film
// is the frame sharpened once, not twice.
class AClipsSharpening : public PreviewAgainstExportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AClipsSharpening, IsDrawnOnce)
{
    const bool censored = GetParam();
    const QString wide = PatternClip(QStringLiteral("wide.mkv"), 320, 180, 1);
    ASSERT_FALSE(wide.isEmpty());
    const TFrames frames = DecodeAll(wide);
    ASSERT_GE(frames.size(), 24u);
    TVideoItemFile *clip = AddClip(wide, {320, 180}, {16, 9}, 1000);
    clip->UpdateVideo.SharpnessFilter.FilterType = sftMasking;
    clip->UpdateVideo.SharpnessFilter.Radius = 3;
    clip->UpdateVideo.SharpnessFilter.Strength = 1.0f;
    // A black censor area in the top left corner, left out of the comparison.
    const TRect below{0, 36, Fw, Fh};
    if (censored) {
        clip->CreateCensors();
        TCensorArea &area = *clip->Censors()->GetCensorArea(clip->Censors()->AddCensorship(0));
        area.SetMode(tcmColor);
        if (area.Count() == 0)
            area.AddKeyPoint(0);
        area.GetCensorKeyPoint(0)->Rect = TFloatRect{0, 0, 0.2f, 0.2f};
        ASSERT_TRUE(clip->Censors()->Active());
    }
    ASSERT_NO_FATAL_FAILURE(ExportFilm());
    const TFrames film = DecodeAll(Dir.file(QStringLiteral("out.mp4")));
    ASSERT_GE(film.size(), 24u);
    TLayerFilters settings;
    settings.FSharpnessFilter = clip->UpdateVideo.SharpnessFilter;
    std::unique_ptr<TThreadRGBFilters> thread;
    for (const int n : {2, 12, 22}) {
        TBitmap32 once, twice;
        once.Assign(*frames[size_t(n)]);
        ASSERT_TRUE(ImproveLayerFrame(thread, settings, once, 10000, {}, nullptr));
        twice.Assign(once);
        ASSERT_TRUE(ImproveLayerFrame(thread, settings, twice, 10000, {}, nullptr));
        TBitmap32 expected, overdone;
        Preview(*clip, once, {16, 9}, false, expected);
        Preview(*clip, twice, {16, 9}, false, overdone);
        const TBitmap32 &shot = *film[size_t(n)];
        const double toOnce = MeanDifference(shot, expected, below),
                     toTwice = MeanDifference(shot, overdone, below);
        EXPECT_LE(toOnce, Tolerance) << "frame " << n;
        EXPECT_LT(toOnce, toTwice) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutACensorArea, AClipsSharpening, ::testing::Bool());

// Clips turned a quarter either way: the film shows each upright on the frame's middle between
// black margins, as the preview does.
TEST_F(PreviewAgainstExportTest, TurnedClipsStandBetweenMarginsAsInThePreview)
{
    const QString wide = PatternClip(QStringLiteral("wide.mkv"), 320, 180, 1);
    ASSERT_FALSE(wide.isEmpty());
    const TFrames frames = DecodeAll(wide);
    ASSERT_GE(frames.size(), 25u);
    const int angles[] = {90, -90};
    std::vector<TVideoItemFile *> clips;
    for (const int angle : angles) {
        clips.push_back(AddClip(wide, {320, 180}, {16, 9}, 1000));
        clips.back()->SetAngleRotate(angle);
        ASSERT_EQ(clips.back()->GetAngleRotate(), angle);
    }

    ASSERT_NO_FATAL_FAILURE(ExportFilm());
    const TFrames film = DecodeAll(Dir.file(QStringLiteral("out.mp4")));
    ASSERT_GE(film.size(), 49u);
    // The upright picture is 101 x 180: the margins at the sides stay black.
    const TRect left{0, 0, 100, Fh}, right{220, 0, Fw, Fh};
    TBitmap32 black(Fw, Fh);
    black.Clear(0xFF000000u);
    for (size_t c = 0; c < clips.size(); ++c)
        for (const int n : {3, 12, 21}) {
            SCOPED_TRACE(testing::Message() << "turned " << angles[c] << ", frame " << n);
            TBitmap32 expected;
            Preview(*clips[c], *frames[size_t(n)], {16, 9}, false, expected);
            const TBitmap32 &shot = *film[c * 25 + size_t(n)];
            EXPECT_LE(MeanDifference(shot, expected), Tolerance);
            EXPECT_LE(MeanDifference(expected, black, left), 1.0) << "the preview's own margin";
            EXPECT_LE(MeanDifference(shot, black, left), Tolerance);
            EXPECT_LE(MeanDifference(shot, black, right), Tolerance);
        }
}
