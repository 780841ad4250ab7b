#include "src/clipeditors/curves/FormCurvesEx.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/CurvesPreview.h"
#include "src/clipeditors/curves/FormCurvesPhotoEx.h"
#include "src/cutting/ClipPlayer.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/common/MainThreadWait.h"
#include "tests/src/clipeditors/CurvesTestMedia.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The main window's side of saving: a working stack read from the clip, one record per edit.
class TSaveHost : public TClipEditorsHost
{
public:
    explicit TSaveHost(TVideoItem &Item) : FItem(Item) { LoadClipCurvesStack(Item, Working); }
    TVideoEffectsManager *EffectsManager() override { return &Working; }
    void SaveManagerEffect() override
    {
        ++Saves;
        FItem.EffectsData = Working.SaveToString();
    }
    std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &, int32_t, bool) override
    {
        return nullptr;
    }
    void DoPreview() override {}
    void ClipEffectsChanged() override {}
    int32_t StoryboardClipCount() const override { return 1; }
    void ShowPresetStrength(int32_t) override {}
    bool EditorBeingFilled() const override { return false; }
    void RunEdit(TEditorStep Step, const std::function<void()> &Edit) override
    {
        Steps.push_back(Step);
        Edit();
    }

    TVideoEffectsManager Working;
    std::vector<TEditorStep> Steps;
    int32_t Saves = 0;

private:
    TVideoItem &FItem;
};

TCurvesEffect *StoredCurves(const TVideoItem &Item)
{
    static TVideoEffectsManager M;
    M.LoadFromString(Item.EffectsData, true, false);
    return dynamic_cast<TCurvesEffect *>(M.CurvesEffect());
}

} // namespace

TEST(CurvesExSave, IdentityStoresADisabledPreloadedEffectAndACurveAnEnabledOne)
{
    for (bool WithHost : {false, true}) {
        TVideoItem Item;
        Item.TypeItem = 1;
        TSaveHost Host(Item);
        TVideoEffectsManager Window;
        TCurvesEffect &C = LoadClipCurvesStack(Item, Window);
        EXPECT_FALSE(C.Enabled);
        C.Enabled = true; // pushed during editing, then reset to identity
        StoreClipCurves(Item, C, WithHost ? &Host : nullptr);
        TCurvesEffect *S = StoredCurves(Item);
        ASSERT_NE(S, nullptr) << WithHost;
        EXPECT_FALSE(S->Enabled);
        EXPECT_TRUE(S->FPreload);
        EXPECT_EQ(Host.Steps.size(), WithHost ? 1u : 0u);
        EXPECT_EQ(Host.Saves, WithHost ? 1 : 0);

        C.FCurves.points[0][8][0] = 128;
        C.FCurves.points[0][8][1] = 160;
        C.FCurves.curve[0][128] = 160;
        StoreClipCurves(Item, C, WithHost ? &Host : nullptr);
        S = StoredCurves(Item);
        ASSERT_NE(S, nullptr);
        EXPECT_TRUE(S->Enabled);
        EXPECT_EQ(S->FCurves.curve[0][128], 160);
        EXPECT_EQ(S->FCurves.points[0][8][1], 160);
    }
}

TEST(CurvesExSave, OpeningKeepsTheClipsOwnCurvesAndCountsQuarterTurns)
{
    TVideoItem Item;
    TVideoEffectsManager First;
    TCurvesEffect &C = LoadClipCurvesStack(Item, First);
    C.Enabled = true;
    C.FCurves.curve[2][10] = 99;
    Item.EffectsData = First.SaveToString();

    TVideoEffectsManager Again;
    TCurvesEffect &D = LoadClipCurvesStack(Item, Again);
    EXPECT_TRUE(D.Enabled);
    EXPECT_EQ(D.FCurves.curve[2][10], 99);
    EXPECT_EQ(Again.ImageEffectsCount(), 1);
    EXPECT_EQ(RotateQuarterTurns(Again), 0);
    const int32_t I = Again.SysEffectIndexByClassName(QStringLiteral("TRotate90RightEffect"));
    ASSERT_GE(I, 0);
    Again.GetSysEffect(I)->Enabled = true;
    EXPECT_EQ(RotateQuarterTurns(Again), 1);
}

namespace
{

using curvestest::FrameCounter;

// The counter clip as a video item; false when it could not be made.
bool UseClip636(TVideoItemFile &Item)
{
    Item.VideoFile = curvestest::Clip636();
    Item.OrigSize = {636, 480};
    return !Item.VideoFile.isEmpty();
}

// The still as a 3 s photo clip; false when it could not be made.
bool UsePhoto(TVideoItemPhoto &Item)
{
    Item.PhotoFile = curvestest::PhotoFile();
    Item.PhotoSize = {320, 240};
    Item.OrigSize = {320, 240};
    Item.Duration = 3000;
    return !Item.PhotoFile.isEmpty();
}

// Shows the video window on Item and waits for its first frame on the page.
bool OpenOnFirstFrame(TFormCurvesEx &Form, TVideoItem &Item)
{
    Form.Show();
    Form.Open(Item, 0, {0, 0});
    TBitmap32 *Page = Form.PageBitmap();
    return Page && testsupport::WaitUntil([&] { return FrameCounter(*Page) == 0; });
}

// Drags the middle of the current curve from level 128 to row ToY of the graph.
void DragGraphMiddle(TCurvesEditorForm &F, int32_t ToY)
{
    F.img32GraphMouseDown(128, 128);
    F.img32GraphMouseMove(128, ToY);
    F.img32GraphMouseUp();
}

// Ends the modal loop of the first curves window that shows, after Act has run on it.
void WhenShown(std::function<void(TCurvesEditorForm &)> Act)
{
    auto *T = new QTimer;
    T->setInterval(20);
    QObject::connect(T, &QTimer::timeout, [T, Act] {
        for (QWidget *W : QApplication::topLevelWidgets())
            if (auto *F = dynamic_cast<TCurvesEditorForm *>(TControl::FromWidget(W)); F && W->isVisible()) {
                T->stop();
                T->deleteLater();
                Act(*F);
                return;
            }
    });
    T->start();
}

// A layer document of W x H whose page is filled with Page, with one rectangle of Colour in its
// middle half, Transparent as given.
QString RectDocument(float W, float H, TColor32 Page, TColor32 Colour, float Transparent = 0)
{
    TVyqProjectView Control(nullptr);
    TVyqView *View = Control.View();
    View->Format()->SetSize({W, H});
    View->Empty();
    auto *P = dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
    P->Fill()->SetSolid(Page);
    auto *Layer = VyqCreate<TVyqLayerShapeRect>(P->Layers());
    Layer->SetLocation({W / 4, H / 4, W * 3 / 4, H * 3 / 4});
    Layer->Fill()->SetSolid(Colour);
    Layer->SetTransparent(Transparent);
    QString Text;
    EXPECT_TRUE(View->SaveToString(Text));
    return Text;
}

// The columns of the graph's row Y drawn in the histogram's grey.
std::vector<int32_t> HistogramColumns(const TBitmap32 &Graph, int32_t Y)
{
    std::vector<int32_t> Columns;
    for (int32_t X = 0; X < Graph.Width(); ++X)
        if (Graph.Pixel(X, Y) == 0xFFBFBFBFu)
            Columns.push_back(X);
    return Columns;
}

} // namespace

TEST(CurvesExWindow, OpensOnTheFirstFrameAndAGraphDragPushesTheCurvesIntoThePreview)
{
    TVideoItemFile Item;
    ASSERT_TRUE(UseClip636(Item));
    TFormCurvesEx Form(nullptr);
    ASSERT_TRUE(OpenOnFirstFrame(Form, Item));
    TBitmap32 &Page = *Form.PageBitmap();
    EXPECT_FALSE(Form.CurvesEffect->Enabled);
    const TColor32 Before = Page.Pixel(Page.Width() / 2, Page.Height() * 3 / 4);

    // Dragging the middle of the value curve upwards brightens the picture.
    DragGraphMiddle(Form, 40);
    EXPECT_TRUE(Form.CurvesEffect->Enabled);
    EXPECT_GT(Form.CurvesEffect->FCurves.curve[0][128], 200);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const TColor32 Now = Page.Pixel(Page.Width() / 2, Page.Height() * 3 / 4);
        return GreenComponent(Now) > GreenComponent(Before) || RedComponent(Now) > RedComponent(Before);
    }));

    // The source button shows the clip without them while held.
    Form.btnViewSourceMouseDown(Form.btnViewSource);
    EXPECT_FALSE(Form.CurvesEffect->Enabled);
    Form.btnViewSourceMouseUp(Form.btnViewSource);
    EXPECT_TRUE(Form.CurvesEffect->Enabled);
    Form.Close();
}

TEST(CurvesExWindow, CancelChangesNothingAndSaveAtIdentityStoresOneDisabledStep)
{
    TVideoItemFile Item;
    ASSERT_TRUE(UseClip636(Item));
    Item.EffectsData.clear();
    TSaveHost Host(Item);
    const QString Stored = Item.EffectsData;

    WhenShown([](TCurvesEditorForm &F) {
        DragGraphMiddle(F, 40);
        F.SetModalResult(mrCancel);
    });
    EXPECT_EQ(ShowFormCurvesEx(Item, 0, &Host, {16, 9}), int32_t(mrCancel));
    EXPECT_EQ(Item.EffectsData, Stored);
    EXPECT_TRUE(Host.Steps.empty());

    // A curve drawn and reset again is saved as a disabled, preloaded effect in one step.
    WhenShown([](TCurvesEditorForm &F) {
        DragGraphMiddle(F, 40);
        F.btnCurvesResetAllChannelsClick(F.btnCurvesResetAllChannels);
        F.SetModalResult(1);
    });
    EXPECT_EQ(ShowFormCurvesEx(Item, 0, &Host, {16, 9}), 1);
    ASSERT_EQ(Host.Steps.size(), 1u);
    TCurvesEffect *S = StoredCurves(Item);
    ASSERT_NE(S, nullptr);
    EXPECT_FALSE(S->Enabled);
    EXPECT_TRUE(S->FPreload);
}

TEST(CurvesExWindow, PhotoWindowPaintsTheStillAndSavesTheCurve)
{
    TVideoItemPhoto Item;
    ASSERT_TRUE(UsePhoto(Item));
    TSaveHost Host(Item);
    WhenShown([](TCurvesEditorForm &F) {
        TBitmap32 &Page = *F.PageBitmap();
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return !Page.Empty() && (Page.Pixel(Page.Width() / 2, Page.Height() / 2) & 0xFFFFFF) == 0xC87828u;
        }));
        // The graph shows the still's histogram: one level, luminance 135 for the value, 200 for red.
        const TBitmap32 &Graph = F.img32Graph->Bitmap();
        for (int32_t X : HistogramColumns(Graph, 100))
            EXPECT_NEAR(X, 135, 2);
        EXPECT_FALSE(HistogramColumns(Graph, 100).empty());
        F.cmbbxCurvesChannel->SetItemIndex(1);
        F.cmbbxCurvesChannelChange(F.cmbbxCurvesChannel);
        for (int32_t X : HistogramColumns(Graph, 100))
            EXPECT_NEAR(X, 200, 2);
        EXPECT_FALSE(HistogramColumns(Graph, 100).empty());
        DragGraphMiddle(F, 250);
        F.SetModalResult(1);
    });
    EXPECT_EQ(ShowFormCurvesPhotoEx(Item, 0, &Host, {4, 3}), 1);
    ASSERT_EQ(Host.Steps.size(), 1u);
    TCurvesEffect *S = StoredCurves(Item);
    ASSERT_NE(S, nullptr);
    EXPECT_TRUE(S->Enabled);
    EXPECT_LT(S->FCurves.curve[1][128], 60);
    EXPECT_EQ(S->FCurves.curve[2][128], 128);
}

TEST(CurvesExWindow, TheClipsLayersAreDrawnOverTheFrame)
{
    TVideoItemFile Item;
    ASSERT_TRUE(UseClip636(Item));
    Item.LayersData = RectDocument(636, 480, 0, 0xFF123456u);
    TFormCurvesEx Form(nullptr);
    ASSERT_TRUE(OpenOnFirstFrame(Form, Item));
    TBitmap32 &Page = *Form.PageBitmap();
    // The page's picture is the frame alone; the control shows the rectangle over it.
    EXPECT_NE(Page.Pixel(Page.Width() / 2, Page.Height() / 2), 0xFF123456u);
    QWidget *W = Form.VyqProjectView->Widget();
    const QImage Shown = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(Shown.isNull());
    EXPECT_EQ(Shown.pixel(Shown.width() / 2, Shown.height() / 2) & 0xFFFFFFu, 0x123456u);
    EXPECT_NE(Shown.pixel(Shown.width() / 10, Shown.height() * 9 / 10) & 0xFFFFFFu, 0x123456u);
    Form.Close();
}

TEST(CurvesExWindow, ATitleCardsStillIsItsPagePrintedWithOpaqueLayers)
{
    TVideoItemTitles Item;
    Item.LayersData = RectDocument(400, 300, 0xFFFF0000u, 0xFF00FF00u, 0.5f);
    Item.OrigSize = {400, 300};
    Item.Duration = 2000;
    TFormCurvesPhotoEx Form(nullptr);
    Form.Show();
    Form.Open(Item, 0, {4, 3});
    const TBitmap32 &Still = *Form.BitMapPhoto;
    ASSERT_FALSE(Still.Empty());
    // At the control's size, as the document prints it (even sides).
    EXPECT_NEAR(Still.Width(), Form.VyqProjectView->Width(), 2);
    EXPECT_NEAR(Still.Height(), Form.VyqProjectView->Height(), 2);
    EXPECT_EQ(Still.Pixel(Still.Width() / 2, Still.Height() / 2) & 0xFFFFFF, 0x00FF00u) << "drawn opaque";
    EXPECT_EQ(Still.Pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    auto *Layer = dynamic_cast<TVyqLayer *>(Form.FirstPage()->Layers()->ItemList().at(0));
    ASSERT_NE(Layer, nullptr);
    EXPECT_FLOAT_EQ(Layer->Transparent(), 0.5f);
    Form.Close();
}

TEST(CurvesExWindow, ABarDragResumesOnlyWhatWasPlayingAndShowsTheDropFrame)
{
    TVideoItemFile Item;
    ASSERT_TRUE(UseClip636(Item));
    TFormCurvesEx Form(nullptr);
    ASSERT_TRUE(OpenOnFirstFrame(Form, Item));
    TMyFFPlayer &P = Form.Playback->Player();
    TBitmap32 &Page = *Form.PageBitmap();

    // Paused: the drop frame is shown and the player stays paused.
    Form.ProgressBarChangePosBegin(600000);
    Form.ProgressBarChangePosMoving(800000);
    Form.ProgressBarChangePosEnd(1000000);
    EXPECT_TRUE(P.Paused());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FrameCounter(Page) == 25; })) << FrameCounter(Page);

    // Playing: playback goes on from the drop position.
    Form.ButtonPlayClick(nullptr);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return P.Playing(); }));
    Form.ProgressBarChangePosBegin(400000);
    EXPECT_TRUE(P.Paused());
    Form.ProgressBarChangePosEnd(400000);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return P.Playing(); }));
    EXPECT_GE(P.Time(), 400000);
    EXPECT_LT(P.Time(), 1500000);
    Form.ButtonStopClick(nullptr);
    EXPECT_TRUE(P.Paused());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FrameCounter(Page) == 0; }));
    Form.Close();
}

TEST(CurvesExWindow, PhotoBarMovesSeekOnceToTheLastAndPlayAtTheEndStartsAgain)
{
    TVideoItemPhoto Item;
    ASSERT_TRUE(UsePhoto(Item));
    TFormCurvesPhotoEx Form(nullptr);
    Form.Show();
    Form.Open(Item, 0, {4, 3});
    ASSERT_TRUE(Form.FOpened);
    TPlayerImage &P = *Form.Player;
    EXPECT_TRUE(P.Paused());

    // Moves in a row: nothing is sought until the pause after the last one. No turn of the main loop
    // comes between them, so however slow the machine the seek timer cannot tick in between.
    Form.ProgressBarChangePosBegin(500);
    for (int64_t Ms : {900, 1700, 2400})
        Form.ProgressBarChangePosMoving(Ms);
    EXPECT_TRUE(Form.SeekTimer->Pending());
    EXPECT_EQ(P.CurrentPTS(), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Form.SeekTimer->Pending(); }, 10000));
    EXPECT_NEAR(double(P.CurrentPTS()), 2400000.0, double(P.FrameDuration()));
    Form.ProgressBarChangePosEnd(3000);
    EXPECT_TRUE(P.Paused());

    // At the end, play starts from the beginning.
    Form.ButtonPlayClick(nullptr);
    EXPECT_FALSE(P.Paused());
    EXPECT_LT(P.CurrentPTS(), 1000000);
    Form.ButtonStopClick(nullptr);
    EXPECT_TRUE(P.Paused());
    Form.Close();
}

TEST(CurvesExWindow, ASlideGetsNoDrawingAndThePainterComesToRest)
{
    TVideoItemSlide Item;
    Item.LayersData = RectDocument(400, 300, 0xFFFF0000u, 0xFF00FF00u);
    Item.Duration = 2000;
    TFormCurvesPhotoEx Form(nullptr);
    Form.Show();
    Form.Open(Item, 0, {4, 3});
    ASSERT_NE(Form.PageBitmap(), nullptr);
    const QImage Loaded = Form.PageBitmap()->Image().copy();
    Form.TimerView->SetTag(5);
    for (int32_t i = 0; i < 8; ++i)
        Form.TimerViewTimer(nullptr);
    EXPECT_EQ(Form.TimerView->Tag(), 0);
    EXPECT_EQ(Form.PageBitmap()->Image(), Loaded);
    Form.Close();
}

// A photo's still shows on the window's preview control, not only on the page's picture, as the
// panel opens the window on a clip of a 16:9 project.
TEST(CurvesExWindow, APhotosStillShowsOnThePreviewControl)
{
    TVideoItemPhoto Item;
    ASSERT_TRUE(UsePhoto(Item));
    {
        TVyqProjectView Control(nullptr);
        TVyqView *View = Control.View();
        View->Format()->SetSize({720, 408});
        View->Empty();
        ASSERT_TRUE(View->SaveToString(Item.LayersData));
    }
    TFormCurvesPhotoEx Form(nullptr);
    Form.Show();
    Form.Open(Item, 0, {0, 0});
    QWidget *W = Form.VyqProjectView->Widget();
    QRgb Shown = 0;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        const QImage I = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Shown = I.isNull() ? 0 : I.pixel(I.width() / 2, I.height() / 2) & 0xFFFFFFu;
        return Shown == 0xC87828u;
    })) << std::hex
        << Shown;
    Form.Close();
}
