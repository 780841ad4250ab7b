#include "src/effects/UpdaterCurrPresetPage.h"

#include "EffectTestSupport.h"
#include "common/ProgramFolderScope.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/StringList.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/TextureEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include <chrono>
#include <functional>
#include <map>

namespace
{

class THost : public IPresetThumbnailHost
{
public:
    QString PresetCategoryCaption() override
    {
        // Asked for first as the thread hands a finished thumbnail over.
        if (OnHandOver)
            OnHandOver();
        return Caption;
    }
    void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) override
    {
        Stored[Index] = Thumbnail.Width() * 10000 + Thumbnail.Height();
        Pixels[Index] = Thumbnail.Pixel(Thumbnail.Width() / 2, Thumbnail.Height() / 2);
        ++StoreCount;
    }
    int32_t PresetFrameIndex() override { return 4; }

    QString Caption = "Retro";
    std::map<int32_t, int32_t> Stored;
    std::map<int32_t, TColor32> Pixels;
    int32_t StoreCount = 0;
    std::function<void()> OnHandOver;
};

// Serves the thread's calls until Done holds or 10 s went by.
bool PumpUntil(const std::function<bool()> &Done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        CheckSynchronize(20);
    }
    return true;
}

bool AllTags(const TImageEnMView &View, intptr_t Tag)
{
    for (int32_t i = 0; i < View.ImageCount(); ++i)
        if (View.ImageTag(i) != Tag)
            return false;
    return true;
}

struct TPage {
    testsupport::TempDir Folder;
    TImageEnMView View{nullptr};
    THost Host;
    std::unique_ptr<TBitmap32> Frame = SolidFrame(64, 36, Color32(200, 60, 30));

    TPage()
    {
        // A plain preset and one whose kind once had to be drawn on the main thread.
        auto save = [&](const QString &name, TImageEffect *e) {
            TVideoEffectsManager m;
            e->Enabled = true;
            m.AddImageEffect(e);
            m.SavePresetToFile(Folder.file(name));
        };
        TVideoEffectsManager kinds;
        save("grey.eff", kinds.CreateEffByType(eftGrayScaleEffect));
        save("dark.eff", kinds.CreateEffByType(eftDarknessEffect));
        save("ring.eff", kinds.CreateEffByType(eftVignetteEffect));
        for (const char *name : {"grey", "dark", "ring", "grey"}) {
            const int32_t i = View.AppendImage(QImage(4, 4, QImage::Format_ARGB32));
            // Browser items carry the preview picture's name; the thread reads the ".eff" beside it.
            View.SetImageFileName(i, Folder.file(QString(name) + ".png"));
            View.SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
        }
    }

    std::unique_ptr<TUpdaterCurrPresetPage> Start(TPreviewEffectsParams *Params)
    {
        auto t = std::make_unique<TUpdaterCurrPresetPage>(true, &View, &Host);
        t->SetOriginalBitmap(*Frame);
        t->SetCategoryStartName(Host.Caption);
        t->FPreviewEffectsParams = Params;
        t->FPTS = 1234;
        t->SetBackground(0x00FF00);
        t->Start();
        return t;
    }
};

} // namespace

TEST(PresetThumbnailThread, DrawsEveryItemThenPausesAndStopsOnRequest)
{
    TPage page;
    TPreviewEffectsParams params;
    auto t = page.Start(&params);
    ASSERT_TRUE(PumpUntil([&] { return AllTags(page.View, TUpdaterCurrPresetPage::TagDone); }));
    ASSERT_TRUE(PumpUntil([&] { return params.Index == 4; }));
    EXPECT_EQ(params.PTS, 1234);
    EXPECT_EQ(page.Host.Stored.size(), 4u);
    EXPECT_EQ(page.Host.Stored[0], PresetThumbWidth * 10000 + PresetThumbHeight);
    // The grey thumbnail is grey, the dark one darker than the source.
    const TColor32 grey = page.Host.Pixels[0];
    EXPECT_EQ(RedComponent(grey), GreenComponent(grey));
    EXPECT_LT(RedComponent(page.Host.Pixels[1]), 200);
    ASSERT_TRUE(PumpUntil([&] { return t->ExecutePaused(); }));

    // A new frame draws them all again.
    const int32_t before = page.Host.StoreCount;
    t->NewUpdate(*SolidFrame(32, 32, Color32(10, 10, 240)));
    ASSERT_TRUE(PumpUntil([&] { return page.Host.StoreCount >= before + 4 && AllTags(page.View, 2); }));

    const auto started = std::chrono::steady_clock::now();
    t->Stop();
    EXPECT_TRUE(t->Finished());
    // Only a hang; a loaded machine is slow to stop.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(PresetThumbnailThread, ACategorySwitchMidRunStoresNothingForTheOldOne)
{
    TPage page;
    page.Host.Caption = "Light"; // the user moved on before the first thumbnail was done
    auto t = page.Start(nullptr);
    // The first item is not stored; the next one restarts the pass for the new caption.
    ASSERT_TRUE(PumpUntil([&] { return AllTags(page.View, TUpdaterCurrPresetPage::TagDone); }));
    EXPECT_EQ(t->CategoryStartName(), "Light");
    EXPECT_EQ(page.Host.Stored.size(), 4u);

    EXPECT_EQ(page.Host.StoreCount, 4); // the first thumbnail for the old caption was dropped
}

TEST(PresetThumbnailThread, AFrameGivenWhileAThumbnailIsDrawnReplacesIt)
{
    TPage page;
    TUpdaterCurrPresetPage *thread = nullptr;
    bool given = false;
    // The user picks another clip just as the thread hands over the red thumbnail of item 0.
    page.Host.OnHandOver = [&] {
        if (given)
            return;
        given = true;
        EXPECT_EQ(page.View.ImageTag(0), TUpdaterCurrPresetPage::TagBusy);
        thread->NewUpdate(*SolidFrame(64, 36, Color32(10, 10, 240)));
    };
    auto t = page.Start(nullptr);
    thread = t.get();
    ASSERT_TRUE(PumpUntil([&] { return AllTags(page.View, TUpdaterCurrPresetPage::TagDone); }));
    // Both grey items show the blue frame; the red thumbnail of item 0 was never stored as done.
    EXPECT_EQ(page.Host.Pixels[0], page.Host.Pixels[3]);
    EXPECT_LT(RedComponent(page.Host.Pixels[0]), 60);
}

TEST(PresetThumbnailThread, EmptyBrowserPausesAndDestroyJoins)
{
    TImageEnMView view{nullptr};
    THost host;
    auto t = std::make_unique<TUpdaterCurrPresetPage>(false, &view, &host);
    ASSERT_TRUE(PumpUntil([&] { return t->ExecutePaused(); }));
    EXPECT_EQ(host.StoreCount, 0);
    t.reset(); // joins without hanging
}

namespace
{

// Keeps every thumbnail whole.
class TKeepingHost : public IPresetThumbnailHost
{
public:
    QString PresetCategoryCaption() override { return QStringLiteral("All"); }
    void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) override
    {
        Thumbnails[Index] = Thumbnail.Image().copy();
    }
    int32_t PresetFrameIndex() override { return 0; }
    std::map<int32_t, QImage> Thumbnails;
};

// How many colours the thumbnail shows, its fully transparent pixels counted as one.
int32_t Colours(const QImage &Thumbnail)
{
    QSet<QRgb> seen;
    for (int y = 0; y < Thumbnail.height(); ++y)
        for (int x = 0; x < Thumbnail.width(); ++x) {
            const QRgb c = Thumbnail.pixel(x, y);
            seen.insert(qAlpha(c) == 0 ? 0 : c);
        }
    return int32_t(seen.size());
}

} // namespace

// The whole shipped catalogue, every category, drawn by the thumbnail thread from a clip's frame as
// the effects pages give it: opaque, or composed onto a cleared picture, which leaves its alpha at 0.
// Each thumbnail shows a picture; none is one flat colour.
TEST(PresetThumbnailThread, EveryShippedPresetDrawsAPicture)
{
    testsupport::ProgramFolderScope folder;
    TVideoEffectsManager catalogue;
    catalogue.LoadPresetCategoryes();
    ASSERT_GT(catalogue.CategoryesList->Count(), 1);
    QStringList files;
    for (int32_t c = 0; c < catalogue.CategoryesList->Count(); ++c) {
        TStringList list;
        catalogue.LoadPresetListByIdx(c, list);
        for (int32_t i = 0; i < list.Count(); ++i)
            if (QFileInfo::exists(list.Strings(i)) && !files.contains(list.Strings(i)))
                files << list.Strings(i);
    }
    ASSERT_GE(files.size(), 40);

    const std::unique_ptr<TBitmap32> opaque = PatternFrame(160, 90);
    TBitmap32 composed;
    composed.Assign(*opaque);
    for (int32_t y = 0; y < composed.Height(); ++y)
        for (int32_t x = 0; x < composed.Width(); ++x)
            composed.SetPixel(x, y, composed.Pixel(x, y) & 0x00FFFFFFu);
    for (const auto &[name, frame] : {std::pair{"opaque", opaque.get()}, std::pair{"composed", &composed}}) {
        SCOPED_TRACE(name);
        TImageEnMView view{nullptr};
        for (const QString &file : files) {
            const int32_t i = view.AppendImage(QImage(4, 4, QImage::Format_ARGB32));
            view.SetImageFileName(i, file);
            view.SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
        }
        TKeepingHost host;
        TUpdaterCurrPresetPage thread(true, &view, &host);
        thread.SetOriginalBitmap(*frame);
        thread.SetCategoryStartName(host.PresetCategoryCaption());
        thread.SetBackground(0xEEEEEE);
        thread.Start();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!AllTags(view, TUpdaterCurrPresetPage::TagDone) && std::chrono::steady_clock::now() < end)
            CheckSynchronize(20);
        thread.Stop();
        ASSERT_EQ(int32_t(host.Thumbnails.size()), int32_t(files.size()));
        for (const auto &[index, thumbnail] : host.Thumbnails)
            EXPECT_GT(Colours(thumbnail), 16) << files[index].toStdString();
    }
}

// A thumbnail finished while the owner's list is still short lands at its own index, not at the
// end, and the browser shows it on its own item.
TEST(PresetThumbnailStore, ThumbnailPastAShortListLandsAtItsIndex)
{
    TBitmap32List list;
    list.Add().SetSize(4, 4);
    TImageEnMView browser(nullptr);
    for (int32_t i = 0; i < 4; ++i)
        browser.AppendImage(QImage());
    TBitmap32 thumb;
    thumb.SetSize(12, 9);
    thumb.Clear(Color32(200, 10, 10));

    StorePresetThumbnailAt(list, &browser, 3, thumb);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Bitmap(3).Width(), 12);
    EXPECT_EQ(list.Bitmap(3).Pixel(5, 5), thumb.Pixel(5, 5));
    EXPECT_EQ(list.Bitmap(0).Width(), 4);
    EXPECT_TRUE(list.Bitmap(1).Empty());
    EXPECT_TRUE(list.Bitmap(2).Empty());
    EXPECT_FALSE(browser.GetImage(3).isNull());
    EXPECT_TRUE(browser.GetImage(1).isNull());

    // In place within the list; past the browser's items only the list keeps it; negative: nothing.
    StorePresetThumbnailAt(list, &browser, 0, thumb);
    EXPECT_EQ(list.Bitmap(0).Width(), 12);
    StorePresetThumbnailAt(list, &browser, 5, thumb);
    EXPECT_EQ(list.Count(), 6);
    StorePresetThumbnailAt(list, nullptr, -1, thumb);
    EXPECT_EQ(list.Count(), 6);
}
