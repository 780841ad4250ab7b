// The wizard's effects step: the preview geometry and composition, the preset order, and the step
// in the window with a trimmed clip.
#include "src/start/WizardEffectPreview.h"

#include "WizardHostStub.h"
#include "common/TestSupport.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/WizardFileItems.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/MusicTrack.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// The tables pin the rounding rules of the geometry helpers with plain numbers, so no window,
// player or bitmap is needed. The Left of a band is not compared.
TEST(WizardPreviewGeometry, BandAspectAndViewTable)
{
    // The expected rights fit a width cut down to a multiple of 8, with the height following in
    // proportion: 1918 gives 1912, 1080 * 1912 / 1918 is about 1077 rows, and the spare 3 rows
    // leave a top of 1. A width of 7 is below one step, so the band is empty and sits at 5 / 2 =
    // 2.
    struct {
        int32_t W, H;
        TRect Band;
    } bands[] = {{1918, 1080, {0, 1, 1912, 1078}}, {1920, 1080, {0, 0, 1920, 1080}}, {7, 5, {0, 2, 0, 2}}};
    for (const auto &b : bands) {
        const TRect r = WizardFrameBand(b.W, b.H);
        EXPECT_EQ(r.Top, b.Band.Top) << b.W;
        EXPECT_EQ(r.Right, b.Band.Right) << b.W;
        EXPECT_EQ(r.Bottom - r.Top, b.Band.Bottom - b.Band.Top) << b.W;
    }
    // The width stays 720 and the height follows the aspect: 720 * 9 / 16 = 405 and 720 * 3 / 4 =
    // 540. An aspect of 1:1 or one with a zero term leaves the frame at its stored 576 rows, so
    // 0:9 must not reach a division.
    struct {
        TPoint Dar;
        int32_t H;
    } aspects[] = {{{16, 9}, 405}, {{1, 1}, 576}, {{0, 9}, 576}, {{4, 3}, 540}};
    for (const auto &a : aspects)
        EXPECT_EQ(WizardDisplaySize(720, 576, a.Dar).Y, a.H) << a.Dar.X << ":" << a.Dar.Y;

    // In a tall area the width decides: 424 * 9 / 16 = 238.5, rounded up to 239, with the rest
    // shared above and below. In the wide area further down the height decides: 180 * 16 / 9 =
    // 320, which leaves (600 - 320) / 2 = 140 on the left.
    const TRect tall = WizardPreviewViewRect({424, 300}, {16, 9});
    EXPECT_EQ(tall.Left, 0);
    EXPECT_EQ(tall.Right, 424);
    EXPECT_EQ(tall.Top, (300 - 239) / 2);
    const TRect wide = WizardPreviewViewRect({600, 180}, {16, 9});
    EXPECT_EQ(wide.Bottom - wide.Top, 180);
    EXPECT_EQ(wide.Right - wide.Left, 320);
    EXPECT_EQ(wide.Left, 140);
}

// Paints two flat halves so that one pixel tells which side of the source it came from. With an
// odd W the middle column belongs to the right half, because W / 2 rounds down. Earlier contents
// and size of B are replaced.
TBitmap32 *Filled(TBitmap32 &B, int32_t W, int32_t H, TColor32 Left, TColor32 Right)
{
    B.SetSize(W, H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            *B.PixelPtr(x, y) = x < W / 2 ? Left : Right;
    return &B;
}

TEST(WizardPreviewCompose, AnamorphicFrameFillsThePage)
{
    TWizardFileItem item;
    item.IsVideoFile = true;
    TBitmap32 frame, page;
    Filled(frame, 720, 576, 0xFFFF0000, 0xFF0000FF);
    // The page is given by its width and aspect, so 160 at 16:9 makes it 90 high. The frame's own
    // 720 x 576 is 5:4, and the display aspect passed beside it is what widens it to the full
    // page.
    ComposeWizardPreview(frame, true, {16, 9}, item, nullptr, 160, {16, 9}, page);
    ASSERT_EQ(page.Width(), 160);
    ASSERT_EQ(page.Height(), 90);
    // Stretched to 16:9: no bars.
    EXPECT_EQ(page.Pixel(1, 45), 0xFFFF0000u);
    EXPECT_EQ(page.Pixel(158, 45), 0xFF0000FFu);

    // The same frame at square pixels is taller than the page: bars left and right.
    Filled(frame, 720, 576, 0xFFFF0000, 0xFF0000FF);
    // At 1:1 the 5:4 frame is 90 high and about 112 wide, so the bars are roughly 23 pixels each:
    // x = 1 falls in the left one and x = 60 in the frame's red half. Bars are fully transparent
    // zero, not opaque black. The frame is refilled before this call because composing can change
    // the bitmap it is given, as the photo test below shows.
    ComposeWizardPreview(frame, true, {1, 1}, item, nullptr, 160, {16, 9}, page);
    EXPECT_EQ(page.Pixel(1, 45), 0x00000000u);
    EXPECT_EQ(page.Pixel(60, 45), 0xFFFF0000u);
}

// The order matters because the crop is stated in the unturned picture's coordinates. Turned
// first, the 40 x 20 photo would be 20 x 40, and a crop starting at X = 20 would begin at its
// right edge.
TEST(WizardPreviewCompose, PhotoIsCroppedBeforeItTurns)
{
    // Left half red, right half green; the crop keeps the right half's top 20 x 10.
    TWizardFileItem item;
    item.CropInfo.FApply = true;
    item.CropInfo.SrcSize = {40, 20};
    item.CropInfo.X = 20;
    item.CropInfo.Y = 0;
    item.CropInfo.W = 20;
    item.CropInfo.H = 10;
    item.RotateAngle = 90;
    TBitmap32 photo, page;
    Filled(photo, 40, 20, 0xFFFF0000, 0xFF00FF00);
    ComposeWizardPreview(photo, false, {1, 1}, item, nullptr, 160, {16, 9}, page);
    // Turned to 10 x 20: a green upright strip in the middle of the page, bars beside it.
    EXPECT_EQ(photo.Width(), 10);
    // The size is read from the source bitmap, not the page: cropping and turning work in place,
    // so a caller that needs the original picture again has to keep or reload it.
    EXPECT_EQ(photo.Height(), 20);
    EXPECT_EQ(page.Pixel(80, 45), 0xFF00FF00u);
    EXPECT_EQ(page.Pixel(20, 45), 0x00000000u);
}

TEST(WizardPresetOrder, NoEffectPinnedAndNaturalNames)
{
    const QString none = QStringLiteral("/p/No_Effects.eff");
    // Stands in for the name lookup and is keyed by the file name without folder or extension. The
    // pinned preset and the one named by digits fall through to the empty string, which is how a
    // preset without a display name looks to the comparison.
    const auto names = [](const QString &Base) {
        if (Base == QLatin1String("up"))
            return QStringLiteral("<..>");
        if (Base == QLatin1String("a10"))
            return QStringLiteral("Film 10");
        if (Base == QLatin1String("a2"))
            return QStringLiteral("Film 2");
        return QString(Base == QLatin1String("aa") ? "Aardvark" : "");
    };
    // The input is deliberately out of order, with the pinned preset in the middle and "Film 10"
    // ahead of "Film 2". A plain text comparison would leave 10 before 2; the expected lists need
    // the numbers compared by value.
    const std::vector<QString> files = {
        QStringLiteral("/p/a10.eff"), QStringLiteral("/p/83002952721697171.eff"),
        QStringLiteral("/p/aa.eff"),  none,
        QStringLiteral("/p/up.eff"),  QStringLiteral("/p/a2.eff")};
    // Works on a copy, so both calls start from the same input order, which matters because a
    // stable sort lets that order settle ties. The file names are joined into one string, so a
    // mismatch prints the whole order at once.
    const auto sorted = [&](bool First) {
        std::vector<QString> v = files;
        std::stable_sort(v.begin(), v.end(), [&](const QString &A, const QString &B) {
            return CompareWizardEffectItems(A, B, none, First, names) < 0;
        });
        QStringList r;
        for (const QString &f : v)
            r << f.section(u'/', -1);
        return r.join(u' ');
    };
    EXPECT_EQ(sorted(true),
              QStringLiteral("No_Effects.eff 83002952721697171.eff up.eff aa.eff a2.eff a10.eff"));
    // Elsewhere the pinned preset has no name and sorts with the nameless.
    EXPECT_EQ(sorted(false),
              QStringLiteral("No_Effects.eff up.eff 83002952721697171.eff aa.eff a2.eff a10.eff"));
}

// Runs the window's events until Done or 10 s.
template <typename F> bool Pump(F Done)
{
    QElapsedTimer t;
    t.start();
    // Done is tested before the first wait, so a condition that already holds costs no time. It is
    // called again for the result, so it must be repeatable and free of side effects.
    while (!Done() && t.elapsed() < 10000) {
        // Two queues have to be served: CheckSynchronize runs what worker threads have handed to
        // the main thread, and processEvents delivers timers, paints and queued calls. Without
        // either one, a condition that depends on it would sit until the time limit.
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return Done();
}

TEST(WizardEffectsStep, TrimmedClipPreviewStrengthAndCategories)
{
    // Declared ahead of the host and the form so that it is destroyed after them. An application
    // that already exists is reused, and then this pointer stays empty.
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    InstallVideoItemServices();
    testsupport::TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=red:s=320x180:r=25:d=20"),
                                        QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                                       clip));
    TStubWizardHost host;
    TFormWizardProject form(nullptr, host);
    ASSERT_TRUE(form.AddFile(clip));
    // The cut is written straight into the record, in milliseconds, before the wizard reaches the
    // effects step. The 20 s clip is trimmed to 10 s .. 15 s, which the progress bar must show as
    // 10000 to 15000.
    form.FileItems[0].CutBegin = 10000;
    form.FileItems[0].Duration = 5000;
    for (int32_t i = 0; i < 4; ++i)
        form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), TFormWizardProject::PageEffects);

    // The bar covers the cut; the preview shows the clip's red.
    EXPECT_EQ(form.ProgressBar->Min(), 10000);
    EXPECT_EQ(form.ProgressBar->Max(), 15000);
    // Answers false while the view has no picture yet, so it can be polled from the start. The
    // limits of 200 and 60 leave room for the small colour shifts of video conversion while still
    // telling red from a blank or white picture.
    const auto red = [&] {
        const QImage p = form.VyqProjectView->Picture();
        if (p.isNull())
            return false;
        const QRgb c = p.pixel(p.width() / 2, p.height() / 2);
        return qRed(c) > 200 && qGreen(c) < 60;
    };
    EXPECT_TRUE(Pump(red));
    EXPECT_GT(form.BrowserEffects->ImageCount(), 0);
    EXPECT_FALSE(form.SpeedButtonEffectClear->Enabled());

    // Strength 40.
    form.PosBarPresetVal->SetPosition(40);
    // The handler is called directly with the bar's new position, taking the place of the user
    // letting go of the slider. The caption and the effects manager must both take the value.
    form.PosBarPresetVal->OnChangePosEnd(form.PosBarPresetVal, msProgress, 40);
    EXPECT_EQ(form.LabelPresetVal->Caption(), QStringLiteral("40%"));
    EXPECT_EQ(form.ManagerEffects->Alpha(), 40);

    // Categories wrap both ways.
    const int32_t count = form.ListBoxPresetCategoryesList->Items().Count();
    // With a single category, stepping back and forward would both stay on index 0 and the wrap
    // checks below would mean nothing.
    ASSERT_GT(count, 1);
    form.BtnBackCategoryClick(nullptr);
    EXPECT_EQ(form.ListBoxPresetCategoryesList->ItemIndex(), count - 1);
    form.BtnNextCategoryClick(nullptr);
    EXPECT_EQ(form.ListBoxPresetCategoryesList->ItemIndex(), 0);

    // A real preset is chosen and can be cleared again.
    form.BtnNextCategoryClick(nullptr);
    ASSERT_GT(form.BrowserEffects->ImageCount(), 1);
    // Setting the selection in code is followed by an explicit call of the select handler with the
    // same index, so the browser's selection and the effects manager agree on preset 1.
    form.BrowserEffects->SetSelectedImage(1);
    form.BrowserEffectsImageSelect(1);
    EXPECT_GT(form.ManagerEffects->ImageEffectsCount(), 0);
    EXPECT_TRUE(form.SpeedButtonEffectClear->Enabled());
    // The strength set earlier belongs to the step, not to one preset: choosing a new preset keeps
    // 40. Clearing is what puts it back to 100%.
    EXPECT_EQ(form.ManagerEffects->Alpha(), 40);
    form.SpeedButtonEffectClearClick(nullptr);
    EXPECT_EQ(form.ManagerEffects->ImageEffectsCount(), 0);
    EXPECT_EQ(form.LabelPresetVal->Caption(), QStringLiteral("100%"));

    // Playing reaches the cut's end, pauses and goes back to its start.
    form.ButtonPlayClick(nullptr);
    EXPECT_TRUE(form.ButtonPlay->Down());
    // The cut lasts 5 s, so playback at normal speed ends well inside the 10 s that Pump allows.
    // The button coming up by itself is the sign that the end was reached.
    EXPECT_TRUE(Pump([&] { return !form.ButtonPlay->Down(); }));
    // CurrentPTS is in microseconds while the cut is in milliseconds, hence the division. The jump
    // back to 10000 is waited for and given a second of slack, whereas the bar below must land on
    // exactly 10000.
    EXPECT_TRUE(Pump([&] { return form.FFPlayer->CurrentPTS() / 1000 < 11000; }));
    EXPECT_TRUE(form.FFPlayer->Paused());
    EXPECT_TRUE(Pump([&] { return form.ProgressBar->Position() == 10000; }));
}

// Names the shipped list and the user's list give differently.
class TNamingWizardHost : public TStubWizardHost
{
public:
    // The preset's file is ignored, so the answer depends on UserFirst alone. The doubled
    // ampersand is the caption escape for a single one, and the hint is expected to show it
    // undoubled.
    QString PresetDisplayName(const QString &, bool UserFirst) override
    {
        return UserFirst ? QStringLiteral("Mine")
                         : QStringLiteral("Salt && pepper, a name far too long for its thumbnail");
    }
};

// Pixels of the pending mark's dark ring and hands in Image's square at (X, Y).
int32_t MarkPixels(const QImage &Image, int32_t X, int32_t Y, int32_t Side)
{
    int32_t n = 0;
    for (int32_t y = Y; y < Y + Side; ++y)
        for (int32_t x = X; x < X + Side; ++x) {
            const QColor c = Image.pixelColor(x, y);
            // Counts dark neutral pixels: red below 128, with green and blue within 12 of it. Pure
            // green (0, 255, 0) passes the first test but fails the second, so the photo's own
            // colour adds nothing. The square has to lie inside Image.
            n += c.red() < 0x80 && std::abs(c.red() - c.green()) < 12 && std::abs(c.red() - c.blue()) < 12;
        }
    return n;
}

TEST(WizardEffectsStep, PendingMarksHintsAndChoiceOnPress)
{
    std::unique_ptr<TApplication> app;
    if (!Application)
        app = std::make_unique<TApplication>();
    testsupport::TempDir dir;
    const QString photo = dir.file(QStringLiteral("green.png"));
    QImage green(320, 180, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(photo));
    TNamingWizardHost host;
    TFormWizardProject form(nullptr, host);
    ASSERT_TRUE(form.AddFile(photo));
    for (int32_t i = 0; i < 4; ++i)
        form.ButtonNextClick(nullptr);
    ASSERT_EQ(form.Step(), TFormWizardProject::PageEffects);
    TImageEnMView &browser = *form.BrowserEffects;
    form.BtnNextCategoryClick(nullptr);
    ASSERT_GT(browser.ImageCount(), 1);
    // The background rendering must be stopped before the tags are set by hand below, or it could
    // change a tag between setting it and taking the picture.
    form.StopPresetPreviewUpdater();

    // The mark shows at the cell's corner until the thumbnail is rendered.
    const int32_t side = form.FPendingMark.width();
    // Grabs the widget anew on every call, so the count reflects the tag at that moment. The
    // square starts 8 pixels inside the first cell and is as wide as the mark itself.
    const auto marks = [&] {
        const QImage shot = browser.Widget()->grab().toImage();
        return MarkPixels(shot, browser.ImageX(0) + 8, browser.ImageY(0) + 8, side);
    };
    browser.SetImageTag(0, TUpdaterCurrPresetPage::TagToDraw);
    EXPECT_GT(marks(), 10);
    browser.SetImageTag(0, TUpdaterCurrPresetPage::TagDone);
    EXPECT_EQ(marks(), 0);

    // The hint: the shipped name, cut short under the picture; in the user's category their
    // own name first, which fits and needs none; none off the items.
    const int32_t x = browser.ImageX(1) + 10, y = browser.ImageY(1) + 10;
    form.BrowserEffectsMouseMove(x, y);
    EXPECT_EQ(form.FEffectHintIndex, 1);
    EXPECT_EQ(browser.Hint(), QStringLiteral("Salt & pepper, a name far too long for its thumbnail"));
    EXPECT_TRUE(browser.ShowHint());
    // The button's caption is what tells the form that the user's category is open. The host is
    // then asked with UserFirst, answers "Mine", and the earlier long hint has to be removed
    // because the short name fits.
    form.BtnCategoryList->SetCaption(QString(CAPTION_USER_PRESET_CATEGORY_NAME));
    form.BrowserEffectsMouseMove(x, y);
    EXPECT_TRUE(browser.Hint().isEmpty());
    form.BrowserEffectsMouseMove(browser.Width() - 1, browser.Height() - 1);
    EXPECT_EQ(form.FEffectHintIndex, -1);
    EXPECT_TRUE(browser.Hint().isEmpty());

    // A press chooses the preset before the button is let go.
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, browser.Widget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the checks that follow run while the
    // button is still held. A choice made on release would fail them.
    QApplication::sendEvent(browser.Widget(), &press);
    EXPECT_EQ(browser.SelectedImage(), 1);
    EXPECT_EQ(form.ManagerEffects->PresetIndex, 1);
    EXPECT_TRUE(form.SpeedButtonEffectClear->Enabled());
    // A release reports the left button as the cause but no button as still down. It must leave
    // the selection made by the press alone.
    QMouseEvent release(QEvent::MouseButtonRelease, at, browser.Widget()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(browser.Widget(), &release);
    EXPECT_EQ(browser.SelectedImage(), 1);
}

} // namespace
