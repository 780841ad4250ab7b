// The photo motion editor over a small program folder of four landscape presets and a 320 x 240
// photo: what OK writes, what Cancel leaves, the preset a stored index selects, the typed length and
// the window's size.
#include "src/clipeditors/panzoom/FormPanZoomPhotoEditor.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/clipeditors/hints/FormHintPanZoomRegion.h"
#include "src/clipeditors/hints/FormHintPanZoomType.h"
#include "src/clipeditors/panzoom/FormPanZoomVideoEditor.h"
#include "src/clipeditors/panzoom/PanZoomRubLayer.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/SpinEdits.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServices.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"
#include "tests/src/clipeditors/CurvesTestMedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class PanZoomPhotoEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedAspect = VideoItemServices().ProjectAspect;
        VideoItemServices().ProjectAspect = [] { return 4.0 / 3.0; };
        const QString horz = FProgram.path() + QStringLiteral("/Resources/PanZoomPresets/Horz/");
        QDir().mkpath(horz);
        // Preset n starts at the left n * 10 pixels in and ends on the whole picture.
        for (int32_t n = 1; n <= 4; ++n) {
            const float l = float(n * 10);
            ASSERT_TRUE(SavePanZoomPreset(PanZoomPresetFileName(horz, n, QStringLiteral(".dat")),
                                          {l, 0, l + 160, 120}, {320, 240}, {0, 0, 320, 240}, {320, 240}));
            QImage thumb(16, 12, QImage::Format_RGB32);
            thumb.fill(Qt::gray);
            ASSERT_TRUE(thumb.save(PanZoomPresetFileName(horz, n, QStringLiteral(".png")), "PNG"));
        }
        FItem = std::make_unique<TVideoItemPhoto>();
        FItem->TypeItem = 2;
        FItem->PhotoFile = curvestest::PhotoFile();
        FItem->Duration = 5000;
        FItem->CropInfo.FApply = true;
    }
    void TearDown() override { VideoItemServices().ProjectAspect = FSavedAspect; }

    std::unique_ptr<TFormPanZoomPhotoEditor> Open()
    {
        auto f = std::make_unique<TFormPanZoomPhotoEditor>(nullptr);
        f->LoadFromVideoItem(FItem.get());
        return f;
    }

    testsupport::TempDir FProgram;
    testsupport::ProgramFolderScope FScope{FProgram.path() + QStringLiteral("/")};
    std::function<double()> FSavedAspect;
    std::unique_ptr<TVideoItemPhoto> FItem;
};

} // namespace

TEST_F(PanZoomPhotoEditorTest, OkWritesTheChosenPresetAndCancelLeavesTheClipAlone)
{
    const TPanZoomInfo before = FItem->PanZoomInfo;
    auto f = Open();
    ASSERT_EQ(f->FPresets.size(), 4u);
    // No motion yet: both rectangles are the largest centred 4:3 one, the custom entry shown.
    EXPECT_EQ(f->PresetEntry(), 0);
    EXPECT_EQ(f->RubLayerStart->Location(), (TFloatRect{0, 0, 320, 240}));
    f->SelectPresetEntry(2);
    f->MoveRectangle(false, {0, 0, 160, 120});
    f->EditDurationSlide->SetValue(3);
    f->EditDurationSlideExit(f->EditDurationSlide);
    // Everything so far changed the working copy only.
    EXPECT_EQ(FItem->PanZoomInfo.PresetIndex, before.PresetIndex);
    EXPECT_EQ(FItem->PanZoomInfo.Apply, before.Apply);
    EXPECT_EQ(FItem->PanZoomInfo.TimeBgn, before.TimeBgn);
    EXPECT_EQ(FItem->Duration, 5000);
    EXPECT_TRUE(FItem->CropInfo.FApply);
    f.reset();
    EXPECT_EQ(FItem->PanZoomInfo.RectBgn, before.RectBgn);

    // OK: a preset as its index and name, its rectangles as fractions, the crop off.
    f = Open();
    f->SelectPresetEntry(3);
    f->ApplyToVideoItem(FItem.get());
    const TPanZoomInfo &p = FItem->PanZoomInfo;
    EXPECT_TRUE(p.Apply);
    EXPECT_FALSE(FItem->CropInfo.FApply);
    EXPECT_EQ(p.PresetIndex, 4);
    EXPECT_EQ(p.PresetName, QStringLiteral("Resources/PanZoomPresets/Horz/Preset3.dat"));
    EXPECT_NEAR(p.RectBgn.Left, 30.0 / 320, 1e-3);
    EXPECT_NEAR(p.RectEnd.Right, 1.0, 1e-3);
    EXPECT_EQ(p.TimeBgn, 0);
    EXPECT_EQ(p.Duration, 5000);

    // Dragging a preset's rectangle makes it a custom motion.
    f->MoveRectangle(true, {100, 60, 260, 180});
    EXPECT_EQ(f->PresetEntry(), 0);
    f->ApplyToVideoItem(FItem.get());
    EXPECT_EQ(p.PresetIndex, 1);
    EXPECT_TRUE(p.PresetName.isEmpty());
}

TEST_F(PanZoomPhotoEditorTest, StoredIndexSelectsItsListedPresetWhateverTheName)
{
    FItem->PanZoomInfo.Apply = true;
    FItem->PanZoomInfo.PresetIndex = 5;
    FItem->PanZoomInfo.PresetName = QStringLiteral("Resources/PanZoomPresets/Horz/Preset2.dat");
    auto f = Open();
    EXPECT_EQ(f->PresetEntry(), 4);
    // Preset 4's rectangle (browser item 3), not preset 2's.
    EXPECT_NEAR(f->RubLayerStart->Location().Left, 40, 0.5);
    // An index past the listing falls back to the clip's own rectangles as a custom motion.
    FItem->PanZoomInfo.PresetIndex = 40;
    FItem->PanZoomInfo.RectBgn = {0.25f, 0.25f, 0.75f, 0.75f};
    f = Open();
    EXPECT_EQ(f->PresetEntry(), 0);
    EXPECT_NEAR(f->RubLayerStart->Location().Left, 80, 0.5);
}

TEST_F(PanZoomPhotoEditorTest, TypedLengthIsClampedAndReachesTheClipOnlyOnApply)
{
    struct Case {
        double Typed;
        int64_t Max, Reported;
    };
    const Case cases[] = {{3, 3000000, 3000}, {0.2, 500000, 500}, {10000, 9999000000, 9999000}};
    for (const Case &c : cases) {
        auto f = Open();
        int64_t reported = -1;
        f->OnLengthChange = [&](TVideoItem &Item, int64_t Ms) {
            EXPECT_EQ(&Item, FItem.get());
            reported = Ms;
        };
        f->EditDurationSlide->SetValue(c.Typed);
        f->EditDurationSlideExit(f->EditDurationSlide);
        EXPECT_EQ(f->ProgressBar->Max(), c.Max) << c.Typed;
        EXPECT_LE(f->ProgressBar->CutEnd(), c.Max) << c.Typed;
        EXPECT_EQ(f->FVideoItemTmp->Duration, c.Max / 1000) << c.Typed;
        // Applying to the working copy never reports a length.
        f->ApplyToVideoItem(f->FVideoItemTmp.get());
        EXPECT_EQ(reported, -1);
        f->ApplyToVideoItem(FItem.get());
        EXPECT_EQ(reported, c.Reported) << c.Typed;
        EXPECT_EQ(FItem->Duration, 5000);
    }
    // The same length: nothing to report.
    auto f = Open();
    bool called = false;
    f->OnLengthChange = [&](TVideoItem &, int64_t) { called = true; };
    f->ApplyToVideoItem(FItem.get());
    EXPECT_FALSE(called);
}

TEST_F(PanZoomPhotoEditorTest, StoredWindowSizeBeyondTheScreenIsClamped)
{
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("FormPanZoomPhotoEditorWS"), 0);
        reg.WriteInteger(QStringLiteral("FormPanZoomPhotoEditorW"), 100000);
        reg.WriteInteger(QStringLiteral("FormPanZoomPhotoEditorH"), 100000);
    }
    auto f = Open();
    const TRect work = Screen->WorkAreaRect();
    EXPECT_LE(f->Width(), work.Width());
    EXPECT_LE(f->Height(), work.Height());
    // Freed, it keeps its place under its own name.
    f.reset();
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_LE(reg.ReadInteger(QStringLiteral("FormPanZoomPhotoEditorW")), work.Width());
}

TEST_F(PanZoomPhotoEditorTest, PreviewShowsThePhotoAsSoonAsTheEditorOpens)
{
    auto f = Open();
    const TBitmap32 &preview = f->Image32Preview->Bitmap();
    testsupport::WaitUntil([&] { return preview.Width() > 0; });
    ASSERT_GT(preview.Width(), 0) << "the preview stays empty until the user plays or seeks";
    EXPECT_GT(preview.Height(), 0);
}

// A preset chosen in the list shows in the preview at once, at the same play position.
TEST_F(PanZoomPhotoEditorTest, APresetChangesThePreviewAtOnce)
{
    // Halves of two colours: a window on the left part shows more of the first.
    QImage halves(320, 240, QImage::Format_RGB32);
    halves.fill(QColor(200, 40, 40));
    for (int y = 0; y < 240; ++y)
        for (int x = 160; x < 320; ++x)
            halves.setPixel(x, y, qRgb(40, 40, 200));
    FItem->PhotoFile = FProgram.path() + QStringLiteral("/halves.png");
    ASSERT_TRUE(halves.save(FItem->PhotoFile, "PNG"));
    auto f = Open();
    const TBitmap32 &preview = f->Image32Preview->Bitmap();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return preview.Width() > 0; }));
    // Let the first frame settle before taking it as the still picture.
    testsupport::WaitUntil([] { return false; }, 300);
    const QImage still = preview.Image().copy();
    f->SelectPresetEntry(4);
    const bool changed = testsupport::WaitUntil([&] { return preview.Image() != still; });
    EXPECT_TRUE(changed) << "the preview keeps the picture from before the preset";
}

// The rectangle commands are not offered, but each works: swap, copy either way, save as a preset.
TEST_F(PanZoomPhotoEditorTest, HiddenRectangleCommandsSwapCopyAndSaveAPreset)
{
    auto f = Open();
    for (TControl *c : {static_cast<TControl *>(f->ButtonSwap), static_cast<TControl *>(f->ButtonCopy)})
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    EXPECT_FALSE(f->MenuItemSavePreset->Visible());
    EXPECT_FALSE(f->MenuItemSavePresetLine->Visible());

    // Preset 2: from the left half-frame at 20 pixels to the whole picture. Each case says which of
    // the two the start and the end hold afterwards.
    struct TCase {
        const char *Name;
        void (TPanZoomEditorForm::*Command)(TObject *);
        bool StartHoldsEnd, EndHoldsEnd;
    } const cases[] = {
        {"swap", &TPanZoomEditorForm::ButtonSwapClick, true, false},
        {"start to end", &TPanZoomEditorForm::CopyStartToEndClick, false, false},
        {"end to start", &TPanZoomEditorForm::CopyEndToStartClick, true, true},
    };
    TFloatRect left, whole;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        f->SelectPresetEntry(2);
        left = f->RubLayerStart->Location();
        whole = f->RubLayerEnd->Location();
        ASSERT_NEAR(left.Left, 20, 0.5);
        ASSERT_NEAR(whole.Right, 320, 0.5);
        f->IsModified = false;
        (f.get()->*c.Command)(nullptr);
        EXPECT_EQ(f->RubLayerStart->Location(), c.StartHoldsEnd ? whole : left);
        EXPECT_EQ(f->RubLayerEnd->Location(), c.EndHoldsEnd ? whole : left);
        EXPECT_TRUE(f->IsModified);
        // No longer the preset: OK stores a custom motion.
        EXPECT_EQ(f->PresetEntry(), 0);
    }

    f->SavePresetClick(nullptr);
    const QString folder = FProgram.path() + QStringLiteral("/Resources/PanZoomPresets/Horz/");
    ASSERT_EQ(f->FPresets.size(), 5u);
    EXPECT_TRUE(QFile::exists(PanZoomPresetFileName(folder, 5, QStringLiteral(".png"))));
    TPanZoomPresetRects saved;
    ASSERT_TRUE(
        LoadPanZoomPreset(PanZoomPresetFileName(folder, 5, QStringLiteral(".dat")), {320, 240}, true, saved));
    EXPECT_NEAR(saved.Start.Right, whole.Right, 0.01);
    EXPECT_NEAR(saved.End.Left, whole.Left, 0.01);
}

TEST_F(PanZoomPhotoEditorTest, EnlargedViewTakesBothWidthsAndEscapeShrinksItFirst)
{
    auto f = Open();
    f->SetBounds(0, 0, 1184, 640);
    f->OnResize(f.get());
    const int32_t narrow = f->Image32Start->Width();
    const struct {
        const char *Name;
        TsSpeedButton *Up, *Down;
        TsPanel *Own, *Other;
        TImage32 *View;
    } views[] = {
        {"start", f->StartSizeUpButton, f->StartSizeDownButton, f->PanelImageStart, f->PanelImageEnd,
         f->Image32Start},
        {"end", f->EndSizeUpButton, f->EndSizeDownButton, f->PanelImageEnd, f->PanelImageStart,
         f->Image32End},
    };
    for (const auto &v : views) {
        v.Up->Click();
        EXPECT_FALSE(v.Other->Visible()) << v.Name;
        EXPECT_FALSE(v.Up->Visible()) << v.Name;
        EXPECT_TRUE(v.Down->Visible()) << v.Name;
        EXPECT_GT(v.Own->Width(), 2 * (narrow - 1)) << v.Name;
        // Escape shrinks the view and is taken; the next one is left to cancel the window.
        ASSERT_TRUE(f->KeyPreview());
        uint16_t key = VK_ESCAPE;
        f->OnKeyDown(f.get(), key, {});
        EXPECT_EQ(key, 0) << v.Name;
        EXPECT_TRUE(v.Other->Visible()) << v.Name;
        EXPECT_TRUE(v.Up->Visible()) << v.Name;
        EXPECT_EQ(v.View->Width(), f->Image32Start->Width()) << v.Name;
        key = VK_ESCAPE;
        f->OnKeyDown(f.get(), key, {});
        EXPECT_EQ(key, VK_ESCAPE);
    }
    EXPECT_EQ(f->Image32Start->Width(), narrow);
}

TEST_F(PanZoomPhotoEditorTest, EnglishTextsIncludeTheCustomEntry)
{
    QDir().mkpath(FProgram.path() + QStringLiteral("/Lang"));
    ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"),
                            FProgram.path() + QStringLiteral("/Lang/English.ini")));
    LoadLanguageFile(LANG_ENGLISH);
    {
        auto f = Open();
        EXPECT_EQ(f->Caption(), QStringLiteral("Motion effect"));
        ASSERT_GT(f->ComboBoxPresets->Items().Count(), 1);
        EXPECT_EQ(f->ComboBoxPresets->Items()[0], QStringLiteral("Custom"));
        TFormPanZoomVideoEditor video(nullptr);
        EXPECT_EQ(video.LabelEffDuration->Caption(), QStringLiteral("Effect duration:"));
    }
    LoadLanguageFile(LANG_CUSTOM);
}

// The two hints are offered once per window: the type hint after 2 s, the region hint after 5 s
// with the photo's wording.
TEST_F(PanZoomPhotoEditorTest, HintTimersStartOnceAndOfferThePhotoWording)
{
    ProgramOptions.FormHintPanZoomRegion = true;
    ProgramOptions.FormHintPanZoomType = true;
    {
        auto f = Open();
        EXPECT_EQ(f->TimerHintPanZoomType->Interval(), 2000u);
        EXPECT_EQ(f->TimerHintPanZoomRegion->Interval(), 5000u);
        f->FormShow(f.get());
        EXPECT_TRUE(f->TimerHintPanZoomType->Enabled());
        EXPECT_TRUE(f->TimerHintPanZoomRegion->Enabled());
        f->TimerHintPanZoomType->OnTimer()(f->TimerHintPanZoomType);
        f->TimerHintPanZoomRegion->OnTimer()(f->TimerHintPanZoomRegion);
        EXPECT_FALSE(f->TimerHintPanZoomType->Enabled());
        EXPECT_FALSE(f->TimerHintPanZoomRegion->Enabled());
        ASSERT_NE(FormHintPanZoomRegion(), nullptr);
        EXPECT_NE(FormHintPanZoomType(), nullptr);
        EXPECT_TRUE(FormHintPanZoomRegion()->LabelHint3->Visible());
        EXPECT_FALSE(FormHintPanZoomRegion()->LabelHint2->Visible());
        // Shown again, the window offers nothing more.
        f->FormShow(f.get());
        EXPECT_FALSE(f->TimerHintPanZoomRegion->Enabled());
    }
    // The editor took its hints with it.
    EXPECT_EQ(FormHintPanZoomRegion(), nullptr);
    EXPECT_EQ(FormHintPanZoomType(), nullptr);
    ProgramOptions.FormHintPanZoomRegion = false;
    ProgramOptions.FormHintPanZoomType = false;
}

// A photo turned by a quarter either way shows turned, the same in both views.
TEST_F(PanZoomPhotoEditorTest, QuarterTurnedPhotoShowsTurnedInBothViews)
{
    InstallVideoItemServices();
    QImage halves(320, 240, QImage::Format_RGB32);
    halves.fill(QColor(200, 30, 30));
    for (int y = 0; y < 240; ++y)
        for (int x = 160; x < 320; ++x)
            halves.setPixelColor(x, y, QColor(30, 30, 200));
    FItem->PhotoFile = FProgram.path() + QStringLiteral("/halves.png");
    ASSERT_TRUE(halves.save(FItem->PhotoFile, "PNG"));
    const auto plain = Open();
    ASSERT_EQ(plain->Image32Start->Bitmap().Width(), 320);
    for (int32_t angle : {90, -90}) {
        FItem->SetAngleRotate(angle);
        ASSERT_EQ(FItem->GetAngleRotate(), angle);
        const auto f = Open();
        TBitmap32 want;
        want.Assign(plain->Image32Start->Bitmap());
        if (angle == 90)
            want.Rotate90();
        else
            want.Rotate270();
        for (TImage32 *view : {f->Image32Start, f->Image32End}) {
            const TBitmap32 &got = view->Bitmap();
            ASSERT_EQ(got.Width(), 240) << angle;
            ASSERT_EQ(got.Height(), 320) << angle;
            // The red half at the top for 90, at the bottom for -90.
            EXPECT_EQ(got.Pixel(120, 40), want.Pixel(120, 40)) << angle;
            EXPECT_EQ(got.Pixel(120, 280), want.Pixel(120, 280)) << angle;
            EXPECT_NE(got.Pixel(120, 40), got.Pixel(120, 280)) << angle;
        }
    }
    FItem->SetAngleRotate(0);
}

// The reset link stands centred under the preview, below the preview's middle and inside the regions
// panel above its bottom margin, for landscape and portrait photos at several window sizes; without a
// picture it stands at the bottom.
TEST_F(PanZoomPhotoEditorTest, ResetLinkStandsCentredUnderThePreview)
{
    QImage tall(240, 320, QImage::Format_RGB32);
    tall.fill(QColor(40, 160, 40));
    const QString portrait = FProgram.path() + QStringLiteral("/portrait.png");
    ASSERT_TRUE(tall.save(portrait, "PNG"));
    const struct {
        const char *Name;
        QString Photo;
        bool Picture;
    } photos[] = {
        {"landscape", curvestest::PhotoFile(), true},
        {"portrait", portrait, true},
        {"missing", FProgram.path() + QStringLiteral("/none.png"), false},
    };
    const TPoint sizes[] = {{1080, 600}, {1184, 640}, {1600, 1000}};
    for (const auto &p : photos)
        for (const TPoint size : sizes) {
            SCOPED_TRACE(testing::Message() << p.Name << " " << size.X << "x" << size.Y);
            FItem->PhotoFile = p.Photo;
            auto f = Open();
            f->SetBounds(0, 0, size.X, size.Y);
            f->OnResize(f.get());
            ASSERT_EQ(f->RubLayerStart != nullptr, p.Picture);
            const TsLabel &link = *f->LabelClearPos;
            const TsPanel &preview = *f->PanelPreview;
            const int32_t bottom = f->PanelRegions->Height() - f->PanelImageStart->Top();
            EXPECT_NEAR(link.Left() + link.Width() / 2.0, preview.Left() + preview.Width() / 2.0, 1.0);
            EXPECT_LE(link.Top() + link.Height(), bottom);
            if (p.Picture)
                EXPECT_GT(link.Top(), preview.Top() + preview.Height() / 2);
            else
                EXPECT_EQ(link.Top() + link.Height(), bottom);
        }
}
