// The project's layers over export frames: the layer document loaded with its timing from the timeline
// tracks, the layers shown, faded and moved at output times, and the timing sums that could divide by
// zero.
#include "src/render/ExportLayers.h"
#include "platform/gr32/Bitmap32.h"
#include "src/compose/LayerState.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::TempDir;

namespace
{

constexpr int64_t TextID = 11;
constexpr int64_t PictureID = 12;
constexpr int64_t VideoID = 13;

// A 640 x 360 page with a text layer and a picture layer on its left and right halves, and a small
// video picture; the text holds a tag character, stored escaped as the project keeps it.
QString LayerText(const QString &PicturePath)
{
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({640, 360});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *text = VyqCreate<TVyqLayerText>(page->Layers());
    text->SetID(TextID);
    text->Text()->SetText(QStringLiteral("a<b"));
    text->SetLocation({0, 0, 320, 360});
    auto *picture = VyqCreate<TVyqLayerPicture>(page->Layers());
    picture->SetID(PictureID);
    picture->Image()->LoadImageEn(PicturePath, false);
    picture->SetLocation({320, 0, 640, 360});
    auto *video = VyqCreate<TVyqLayerPicture>(page->Layers());
    video->SetID(VideoID);
    video->Image()->SetIsVideo(true);
    video->Image()->SetFileName(QStringLiteral("/missing/clip.mp4"));
    video->Image()->SetVideoDuration(5000000);
    video->Image()->SetVideoCutEnd(4000000);
    video->Image()->SetVideoCutBgn(1000000);
    video->SetLocation({0, 0, 160, 90});
    QString out;
    EXPECT_TRUE(view->SaveToString(out));
    return EscapeTemplateText(out);
}

class ExportLayers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    ExportLayers() : Host(&Doc, &TimeLine)
    {
        Doc.StoryBoard = &TimeLine;
        Doc.SetRatio(16, 9);
        Host.FProgramTemp = Dir.file(QStringLiteral("temp/project.tmp"));
        Host.FPageSize = {640, 360};
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(0xFF3366CC);
        const QString picture = Dir.file(QStringLiteral("picture.png"));
        EXPECT_TRUE(image.save(picture));
        Doc.SetLayersData(LayerText(picture));
    }

    // A track for one layer; the caller fills its record.
    TVyqRec &AddTrack(int64_t LayerID, int64_t CutBegin, int64_t CutEnd)
    {
        auto *track = new TLayerTrack(TimeLine.LayersList());
        track->CutBegin = CutBegin;
        track->CutEnd = CutEnd;
        track->SetID(LayerID + 100);
        track->AddVyqLayer(LayerID, nullptr);
        TimeLine.LayersList()->AddLayer(track, false);
        return *track->GetVyqRecFromIndex(0);
    }

    std::unique_ptr<TfrmMain> LoadedForm()
    {
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->FFrameWidth = 1280;
        form->FFrameHeight = 720;
        form->LoadVyqTemplateFromString();
        return form;
    }

    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
};

TVyqLayer *LayerOf(TfrmMain &Form, int64_t ID)
{
    for (size_t i = 0; i < Form.ArrDynVyqLayer.size(); ++i)
        if (Form.ArrDynVyqLayer[i]->ID() == ID)
            return Form.ArrDynVyqLayer[i];
    return nullptr;
}

TEST_F(ExportLayers, LoadsTheDocumentWithTheTimingOfItsTracks)
{
    TVyqRec &text = AddTrack(TextID, 1000, 5000);
    text.AnimationIn = {atArrival};
    text.AnimTimeIn = 800;
    text.Transparent = 0.25;
    TVyqRec &picture = AddTrack(PictureID, 2000, 4000);
    picture.AnimationOut = {atZoomOut};
    picture.AnimTimeOut = 500;
    picture.TypeDirectionOut = tdBottomToTop;
    // A video layer played at double speed lasts half its cut.
    auto *video = new TVideoLayerTrack(TimeLine.VideoLayersList());
    video->SetID(VideoID + 100);
    video->AddVyqLayer(VideoID, nullptr);
    video->CutBegin = 500;
    video->CutEnd = 3500;
    video->VideoCutBgn = 1000000;
    video->VideoCutEnd = 4000000;
    video->SetSpeed(2.0f);
    TimeLine.VideoLayersList()->AddLayer(video, false);
    auto form = LoadedForm();

    ASSERT_EQ(form->ArrDynLayer.size(), 3u);
    const TLayerRec &t = form->ArrDynLayer[0];
    EXPECT_EQ(t.LayerTrack, TimeLine.LayersList()->GetLayer(0));
    EXPECT_EQ(t.FID, TextID + 100);
    EXPECT_EQ(t.CutBegin, 1000);
    EXPECT_EQ(t.CutEnd, 5000);
    EXPECT_EQ(t.AnimationIn, TLayerAnimation{atArrival});
    EXPECT_EQ(t.AnimTimeIn, 800);
    EXPECT_DOUBLE_EQ(t.Transparent, 0.25);
    const TLayerRec &p = form->ArrDynLayer[1];
    EXPECT_EQ(p.CutBegin, 2000);
    EXPECT_EQ(p.CutEnd, 4000);
    EXPECT_EQ(p.AnimationOut, TLayerAnimation{atZoomOut});
    EXPECT_EQ(p.AnimTimeOut, 500);
    EXPECT_EQ(p.TypeDirectionOut, tdBottomToTop);
    const TLayerRec &v = form->ArrDynLayer[2];
    EXPECT_EQ(v.CutBegin, 500);
    EXPECT_EQ(v.CutEnd, 2000);
    // The video layer decoders see the video picture, and only that.
    EXPECT_EQ(t.Layer, nullptr);
    EXPECT_EQ(p.Layer, nullptr);
    ASSERT_NE(v.Layer, nullptr);
    EXPECT_TRUE(v.Layer->ImageIsVideo());
    EXPECT_TRUE(v.Layer->ImageFileName().endsWith(QStringLiteral("clip.mp4")));
    EXPECT_EQ(v.Layer->ImageVideoCutBgn(), 1000000);

    // The escaped tag character comes back; the page and the layer bitmap fit the output.
    auto *textLayer = dynamic_cast<TVyqLayerText *>(LayerOf(*form, TextID));
    ASSERT_NE(textLayer, nullptr);
    EXPECT_EQ(textLayer->Text()->Text(), QStringLiteral("a<b"));
    EXPECT_EQ(form->VyqConv->Format()->Size().X, 1280.0f);
    EXPECT_EQ(form->VyqConv->Format()->Size().Y, 720.0f);
    EXPECT_EQ(form->BmpVyqConv->Width(), 1280);
    EXPECT_EQ(form->BmpVyqConv->Height(), 720);
    // Loaded, the layers stand as at time 0, before either begins.
    EXPECT_FALSE(form->FVyqVis);
    EXPECT_EQ(form->FVyqPrevTime, -1);
    EXPECT_EQ(form->FVyqNextTime, 1);
}

TEST_F(ExportLayers, LayersWithoutTrackOrDocumentGetNoEntry)
{
    AddTrack(PictureID, 0, 1000);
    auto form = LoadedForm();
    ASSERT_EQ(form->ArrDynLayer.size(), 1u);
    EXPECT_EQ(form->ArrDynVyqLayer[0]->ID(), PictureID);

    Doc.SetLayersData(QString());
    form->LoadVyqTemplateFromString();
    EXPECT_TRUE(form->ArrDynLayer.empty());
    // Nothing is ever drawn over the frames: no picture of the output size is held for it.
    EXPECT_TRUE(form->BmpVyqConv->Empty());
}

TEST_F(ExportLayers, ShowsEachLayerInItsPhaseAtTheFrameTimes)
{
    // The text fades in and out over a second; the picture rolls in from the left and zooms out.
    TVyqRec &text = AddTrack(TextID, 1000, 5000);
    text.AnimationIn = {atArrival};
    text.AnimationOut = {atDeparture};
    text.AnimTimeIn = 1000;
    text.AnimTimeOut = 1000;
    TVyqRec &picture = AddTrack(PictureID, 2000, 4000);
    picture.AnimationIn = {atRollInLeft};
    picture.AnimationOut = {atZoomOut};
    picture.AnimTimeIn = 1000;
    picture.AnimTimeOut = 500;
    auto form = LoadedForm();
    TVyqLayer *textLayer = LayerOf(*form, TextID);
    TVyqLayer *pictureLayer = LayerOf(*form, PictureID);
    ASSERT_NE(textLayer, nullptr);
    ASSERT_NE(pictureLayer, nullptr);

    struct TRow {
        int64_t Time;
        float TextTransparent;
        float PictureTransparent;
        TVyqLayerAnimation PictureAnimation;
        float PictureProgress;
    };
    // Frames in order, as the encoder asks for them.
    const TRow rows[] = {
        {500, 1.0f, 1.0f, laRollInLeft, 0.0f},  // before both: the roll waits at its start
        {1000, 1.0f, 1.0f, laRollInLeft, 0.0f}, // the text's fade starts
        {1500, 0.5f, 1.0f, laRollInLeft, 0.0f}, // half way in
        {2000, 0.0f, 0.0f, laRollInLeft, 0.0f}, // the picture's roll starts
        {2500, 0.0f, 0.0f, laRollInLeft, 0.5f}, // half rolled in
        {3200, 0.0f, 0.0f, laRollInLeft, 1.0f}, // shown
        {3750, 0.0f, 0.0f, laZoomOut, 0.5f},    // zooming out
        {4500, 0.5f, 1.0f, laZoomOut, 1.0f},    // the text fades out, the picture is over
        {5000, 1.0f, 1.0f, laZoomOut, 1.0f},    // over
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Time);
        form->VyqUpdateVisibleLayer(form->VyqConv.get(), row.Time, form->FVyqPrevTime, form->FVyqNextTime,
                                    form->BmpVyqConv.get(), form->FVyqVis);
        EXPECT_NEAR(textLayer->Transparent(), row.TextTransparent, 1e-4);
        EXPECT_NEAR(pictureLayer->Transparent(), row.PictureTransparent, 1e-4);
        EXPECT_EQ(pictureLayer->LayerAnimation(), row.PictureAnimation);
        EXPECT_NEAR(pictureLayer->ProgressAnimation(), row.PictureProgress, 1e-4);
        EXPECT_EQ(form->FVyqVis, row.TextTransparent < 1 || row.PictureTransparent < 1);
        // Shown still, the picture covers the right half of the rendered layers.
        if (row.Time == 1500 || row.Time == 3200 || row.Time == 4500) {
            const uint32_t pixel = *form->BmpVyqConv->PixelPtr(960, 360);
            EXPECT_EQ((pixel >> 24) != 0, row.Time == 3200) << std::hex << pixel;
        }
    }
}

TEST_F(ExportLayers, FramesBetweenLayerBoundariesShareOneRendering)
{
    TVyqRec &text = AddTrack(TextID, 1000, 5000);
    text.AnimationOut = {atDeparture};
    text.AnimTimeOut = 1000;
    AddTrack(PictureID, 2000, 3000);
    auto form = LoadedForm();
    int64_t prev = 0, next = 0;
    bool visible = false;

    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 1500, prev, next, form->BmpVyqConv.get(), visible);
    // Settled: nothing changes until the picture starts.
    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 1600, prev, next, form->BmpVyqConv.get(), visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(prev, 1000);
    EXPECT_EQ(next, 2000);
    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 3200, prev, next, form->BmpVyqConv.get(), visible);
    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 3300, prev, next, form->BmpVyqConv.get(), visible);
    // Until the text's fade-out.
    EXPECT_EQ(prev, 3000);
    EXPECT_EQ(next, 4000);

    // The layer switch off: inside its cut the text stays fully transparent.
    Host.FLayersOn = false;
    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 3400, prev, next, form->BmpVyqConv.get(), visible);
    EXPECT_FLOAT_EQ(LayerOf(*form, TextID)->Transparent(), 1.0f);
    EXPECT_FALSE(visible);
}

// A layer whose painting fails (a picture that cannot be drawn): the update stops there.
class TFailingLayer : public TVyqLayer
{
public:
    void Paint(TBitmap32 *, TVyqPaintFlag) override
    {
        if (Failing)
            throw std::runtime_error("the layer cannot be painted");
    }
    bool Failing = false;
};

TEST_F(ExportLayers, AnUpdateThatFailsMidwayBlendsWhatThePageHolds)
{
    AddTrack(PictureID, 2000, 4000);
    auto form = LoadedForm();
    // Before the picture: the page holds nothing.
    form->VyqUpdateVisibleLayer(form->VyqConv.get(), 1000, form->FVyqPrevTime, form->FVyqNextTime,
                                form->BmpVyqConv.get(), form->FVyqVis);
    auto *page = dynamic_cast<TVyqPage *>(form->VyqConv->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    VyqCreate<TFailingLayer>(page->Layers())->Failing = true;
    // The picture is painted, then the layer after it fails; the frame is asked for again, and the
    // page blended as it is.
    EXPECT_THROW(form->VyqUpdateVisibleLayer(form->VyqConv.get(), 3000, form->FVyqPrevTime,
                                             form->FVyqNextTime, form->BmpVyqConv.get(), form->FVyqVis),
                 std::runtime_error);
    ASSERT_NE(*form->BmpVyqConv->PixelPtr(960, 360) >> 24, 0u);

    TBitmap32 frame;
    frame.SetSize(1280, 720);
    frame.Clear(0xFF000000);
    form->DrawLayerBitmap(&frame);
    EXPECT_NE(*frame.PixelPtr(960, 360), 0xFF000000u);
}

TEST_F(ExportLayers, PicturesLoadWithTheColourOfTheirTrack)
{
    AddTrack(TextID, 0, 1000);
    AddTrack(PictureID, 0, 1000);
    TimeLine.LayersList()->GetLayer(1)->LayerImproveData.Brightness = 60;
    auto form = LoadedForm();
    // Shown from time 0, the picture is rendered by the load; its file is 33 66 CC.
    ASSERT_TRUE(form->FVyqVis);
    const uint32_t pixel = *form->BmpVyqConv->PixelPtr(960, 360);
    EXPECT_EQ(pixel >> 24, 0xFFu) << std::hex << pixel;
    EXPECT_GT((pixel >> 16) & 0xFF, 0x33u) << std::hex << pixel;
    EXPECT_GT((pixel >> 8) & 0xFF, 0x66u) << std::hex << pixel;
}

// The film's picture layer with a circle mask and the outline pictures get: the band follows the
// circle, and the corners of the layer's square stay clear over the frame.
TEST_F(ExportLayers, APictureLayersOutlineFollowsItsMask)
{
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(0xFFDC2828);
    const QString picture = Dir.file(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    QImage disk(64, 64, QImage::Format_RGB32);
    disk.fill(Qt::black);
    {
        QPainter painter(&disk);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(0, 0, 64, 64));
    }
    const QString mask = Dir.file(QStringLiteral("circle.png"));
    ASSERT_TRUE(disk.save(mask));
    {
        TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
        view->Format()->SetSize({640, 360});
        view->Empty();
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
        layer->SetID(PictureID);
        layer->Image()->LoadImageEn(picture, false);
        layer->Image()->SetMaskFileName(mask);
        layer->Image()->SetMaskApply(true);
        auto *outline = layer->Effects()->FindIs<TVyqEffectConture>();
        ASSERT_NE(outline, nullptr);
        outline->SetPersent(true);
        outline->SetSize(TFloatRect{0.05f, 0.05f, 0.05f, 0.05f});
        outline->SetColor(0xFFFFFFFF);
        outline->SetEnable(true);
        layer->SetLocation({100, 80, 300, 280});
        QString out;
        ASSERT_TRUE(view->SaveToString(out));
        Doc.SetLayersData(EscapeTemplateText(out));
    }
    AddTrack(PictureID, 0, 1000);
    auto form = LoadedForm();
    ASSERT_TRUE(form->FVyqVis);
    // On the 1280 x 720 frame the layer takes 200..600 x 160..560; its band is 20 pixels wide.
    const auto at = [&](int32_t X, int32_t Y) { return *form->BmpVyqConv->PixelPtr(X, Y); };
    EXPECT_EQ(at(400, 360), 0xFFDC2828u);
    EXPECT_EQ(at(400, 166), 0xFFFFFFFFu);
    EXPECT_EQ(at(206, 360), 0xFFFFFFFFu);
    for (const TPoint &corner : {TPoint{204, 164}, TPoint{596, 164}, TPoint{204, 556}, TPoint{596, 556}})
        EXPECT_EQ(at(corner.X, corner.Y) >> 24, 0u) << corner.X << ", " << corner.Y;
}

TEST_F(ExportLayers, DrawsTheLayersOverTheFrameInItsShape)
{
    struct TCase {
        TPoint Ratio;
        int32_t WizardMode;
        TPoint Frame;
        TPoint Covered;   // a point the layers cover
        TPoint Uncovered; // one they leave, (-1, -1) for none
    };
    const TCase cases[] = {
        // A 16:9 DVD export of a 16:9 project: stretched over the whole anamorphic frame.
        {{16, 9}, 4, {720, 576}, {0, 575}, {-1, -1}},
        // A 4:3 project in a 16:9 frame: unscaled, centred between side bars.
        {{4, 3}, 0, {1280, 720}, {640, 360}, {100, 360}},
    };
    // Only a layer on the time line gets a layer bitmap.
    AddTrack(PictureID, 0, 1000);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.WizardMode);
        Doc.SetRatio(c.Ratio.X, c.Ratio.Y);
        Host.FWizardOpen = true;
        Host.FWizardMode = c.WizardMode;
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->FFrameWidth = c.Frame.X;
        form->FFrameHeight = c.Frame.Y;
        form->LoadVyqTemplateFromString();
        form->BmpVyqConv->Clear(0xFF00FF00);
        TBitmap32 frame;
        frame.SetSize(c.Frame.X, c.Frame.Y);
        frame.Clear(0xFF000000);
        form->DrawLayerBitmap(&frame);
        EXPECT_EQ(*frame.PixelPtr(c.Covered.X, c.Covered.Y), 0xFF00FF00u);
        if (c.Uncovered.X >= 0) {
            EXPECT_EQ(*frame.PixelPtr(c.Uncovered.X, c.Uncovered.Y), 0xFF000000u);
        }
    }
}

TEST_F(ExportLayers, LayersKeepTheirPlaceAndSizeOnTheFrameWhateverTheRatio)
{
    struct TCase {
        const char *Name;
        TPoint Ratio;
        TFloatPoint MainPage;
        TPoint Frame;
    };
    // The preview's page has the film's shape: the right half picture covers the frame's right half.
    const TCase cases[] = {
        {"16:9", {16, 9}, {640, 360}, {1280, 720}},
        {"automatic, not worked out", {0, 0}, {640, 360}, {1280, 720}},
        {"automatic, a small preview page", {0, 0}, {320, 180}, {1920, 1080}},
        {"automatic, the clip's own size", {640, 360}, {640, 360}, {1920, 1080}},
    };
    AddTrack(PictureID, 0, 1000);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.SetRatio(c.Ratio.X, c.Ratio.Y);
        Host.FPageSize = c.MainPage;
        auto form = std::make_unique<TfrmMain>(nullptr, &Host);
        form->FFrameWidth = c.Frame.X;
        form->FFrameHeight = c.Frame.Y;
        form->LoadVyqTemplateFromString();
        form->VyqUpdateVisibleLayer(form->VyqConv.get(), 500, form->FVyqPrevTime, form->FVyqNextTime,
                                    form->BmpVyqConv.get(), form->FVyqVis);
        ASSERT_TRUE(form->FVyqVis);
        TBitmap32 frame;
        frame.SetSize(c.Frame.X, c.Frame.Y);
        frame.Clear(0xFF000000);
        form->DrawLayerBitmap(&frame);
        const int32_t w = c.Frame.X, h = c.Frame.Y;
        for (const TPoint p :
             {TPoint{w * 5 / 8, h / 8}, TPoint{w * 7 / 8, h * 7 / 8}, TPoint{w * 3 / 4, h / 2}})
            EXPECT_EQ(*frame.PixelPtr(p.X, p.Y) & 0xFFFFFF, 0x3366CCu) << p.X << "," << p.Y;
        for (const TPoint p : {TPoint{w * 3 / 8, h / 2}, TPoint{w / 8, h * 7 / 8}})
            EXPECT_EQ(*frame.PixelPtr(p.X, p.Y) & 0xFFFFFF, 0u) << p.X << "," << p.Y;
    }
}

TEST(ExportLayerTiming, LargePicturesAreFilteredAtFullHd)
{
    struct TCase {
        TPoint Size;
        TPoint Filtered;
    };
    const TCase cases[] = {
        {{2560, 1440}, {1920, 1080}}, {{1440, 2560}, {1080, 1920}}, {{3000, 1000}, {1920, 640}},
        {{1920, 1080}, {1920, 1080}}, {{640, 480}, {640, 480}},     {{0, 0}, {0, 0}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(LayerFilterSize(c.Size), c.Filtered) << c.Size.X << "x" << c.Size.Y;
}

// Timing sums whose divisor can be 0.
TEST(ExportLayerTiming, ZeroDivisorsTakeTheirEdgeValue)
{
    // A title layer whose own span is 0 on a track shorter than its phases keeps the phase times.
    TLayerRec title;
    title.CutBegin = 1000;
    title.CutEnd = 1400;
    title.AnimationIn = {atArrival};
    title.AnimationOut = {atDeparture};
    title.AnimTimeIn = 300;
    title.AnimTimeOut = 300;
    title.LayerCutBegin = 500;
    title.LayerCutEnd = 500;
    title.TotalDuration = 2000;
    compose::FitTitleLayerSpan(title, 1000, 1400);
    EXPECT_EQ(title.CutBegin, 1100);
    EXPECT_EQ(title.CutEnd, 1100);
    EXPECT_EQ(title.AnimTimeIn, 300);
    EXPECT_EQ(title.AnimTimeOut, 300);

    // The same layer with a span has its phases squeezed with it.
    TLayerRec spanned = title;
    spanned.CutBegin = 1000;
    spanned.CutEnd = 1400;
    spanned.LayerCutEnd = 1500;
    compose::FitTitleLayerSpan(spanned, 1000, 1400);
    EXPECT_EQ(spanned.CutBegin, 1100);
    EXPECT_EQ(spanned.CutEnd, 1300);
    EXPECT_EQ(spanned.AnimTimeIn, 60);
    EXPECT_EQ(spanned.AnimTimeOut, 60);

    // A project ratio with a zero part: the page takes the main document's shape, fitted to the frame
    // as the bitmap is, so that the layers keep their place and size on it.
    struct TSizeCase {
        TPoint Ratio;
        bool Dvd;
        TFloatPoint Page;
        TPoint Bitmap;
    };
    const TSizeCase sizes[] = {
        {{16, 9}, false, {1280, 720}, {1280, 720}}, {{4, 3}, false, {960, 720}, {960, 720}},
        {{0, 9}, false, {960, 720}, {960, 720}},    {{16, 0}, true, {960, 720}, {960, 720}},
        {{16, 9}, true, {1280, 720}, {1280, 720}},
    };
    for (const TSizeCase &c : sizes) {
        SCOPED_TRACE(testing::Message() << c.Ratio.X << ":" << c.Ratio.Y << (c.Dvd ? " dvd" : ""));
        int32_t height0 = 0;
        const TFloatPoint page =
            compose::LayerPageSize({1280, 720}, c.Ratio, {400, 300}, c.Dvd, true, height0);
        EXPECT_EQ(page.X, c.Page.X);
        EXPECT_EQ(page.Y, c.Page.Y);
        const TPoint bitmap = compose::LayerBitmapSize({1280, 720}, page, c.Ratio, c.Dvd, height0);
        EXPECT_EQ(bitmap, c.Bitmap);
    }
}

TEST(ExportLayerTiming, AnInMotionOfNoTimeShowsItsEnd)
{
    static const bool registered = (RegisterVyqLibraryClasses(), true);
    (void)registered;
    TVyqPtr<TVyqLayerText> layer = VyqMake<TVyqLayerText>();
    struct TCase {
        TLayerAnimationType Member;
        TVyqLayerAnimation Phase;
    };
    const TCase cases[] = {
        {atZoomIn, laZoomIn}, {atCharByCharIn, laCharByCharIn}, {atRunLineHoriz, laRunLineRightToLeft}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Member));
        TLayerRec rec;
        rec.CutBegin = 1000;
        rec.CutEnd = c.Member == atRunLineHoriz ? 1000 : 3000;
        rec.AnimationIn = {c.Member};
        rec.AnimTimeIn = 0;
        layer->SetProgressAnimation(0);
        compose::TLayerWindow window{1000, 1000};
        compose::TLayerMoment at;
        at.T = 1000;
        compose::ApplyLayerStep(*layer, compose::LayerStateAt(compose::FilmLayerTiming(rec),
                                                              compose::LookOf(*layer), at, window));
        EXPECT_EQ(layer->LayerAnimation(), c.Phase);
        EXPECT_FLOAT_EQ(layer->ProgressAnimation(), 1.0f);
        EXPECT_EQ(window.NextTime, 1001);
    }
}

} // namespace
