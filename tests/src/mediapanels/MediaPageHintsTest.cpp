// The hint strips and loading panels of the footage and sound pages: the sound hint closed once
// stays closed, the footage hint grows with its text, and a fill of more than 15 entries shows the
// loading panel.
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/SoundPage.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mediapanels/MediaPagesStub.h"

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace mediapages;

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Counts the times a control was shown, even while its window is not on screen.
struct TShowCounter : QObject {
    // Tests compare this only with zero, so how many times the fill shows the panel does not
    // matter.
    int32_t Shows = 0;
    // The filter sits on the control's own Qt widget, so the counter sees that widget's events and
    // not those of its children. The counter is declared after the page and so is destroyed first;
    // Qt drops a destroyed filter by itself.
    explicit TShowCounter(TControl *Control) { Control->Widget()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *E) override
    {
        // ShowToParent is sent when a widget is made visible relative to its parent, even if the
        // window was never shown. A plain Show event would not arrive in these tests, because
        // their pages are never put on screen.
        if (E->type() == QEvent::ShowToParent)
            ++Shows;
        // Returning false passes the event on, so counting does not change how the panel behaves.
        return false;
    }
};

// Clears the stored state of the sound hint. The test calls it first, so that a value left by an
// earlier run cannot hide the strip, and last, so that its own closed state does not reach other
// tests.
void ForgetSoundHint()
{
    TRegistry Reg;
    // The second argument creates the key when it is missing, so this also works on a machine with
    // no stored settings.
    if (Reg.OpenKey(SettingsValuesKeyPath(), true))
        Reg.DeleteValue(QStringLiteral("PanelHintSounds"));
}

TEST(MediaPageHints, SoundHintShowsUntilClosedAndStaysClosed)
{
    ForgetSoundHint();
    mediatest::TMediaPagesStub Host;
    {
        // The page lives in an inner scope and is gone before the registry is read. The later page
        // is a fresh object, so it cannot take the closed state from this one.
        TFrameAddSounds Page(nullptr, Host, Host);
        EXPECT_TRUE(Page.PanelHintSounds->Visible());
        EXPECT_EQ(Page.LabelHintSounds->Caption(), "Выберите звук и перетащите его на монтажный стол.");
        EXPECT_EQ(Page.ButtonCloseHintSounds->Hint(), "Закрыть подсказку");
        // The sound page's files strip is not in use.
        EXPECT_FALSE(Page.PanelHintFiles->Visible());
        Page.SetBounds(0, 0, 600, 360);
        Page.PanelHintSounds->SetWidth(500);
        // The resize handler is called directly after the width is set. It keeps the button 8
        // pixels from the strip's right edge: on a strip 500 wide the button ends at 492.
        Page.PanelHintSoundsResize(&Page);
        EXPECT_EQ(Page.ButtonCloseHintSounds->Left() + Page.ButtonCloseHintSounds->Width(),
                  Page.PanelHintSounds->Width() - 8);

        Page.ButtonCloseHintSoundsClick(Page.ButtonCloseHintSounds);
        EXPECT_FALSE(Page.PanelHintSounds->Visible());
    }
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKeyReadOnly(SettingsValuesKeyPath()));
    // ReadBool is reached only if the value exists, so a false result means a stored false and not
    // an absent value.
    ASSERT_TRUE(Reg.ValueExists(QStringLiteral("PanelHintSounds")));
    EXPECT_FALSE(Reg.ReadBool(QStringLiteral("PanelHintSounds")));
    {
        TFrameAddSounds Later(nullptr, Host, Host);
        EXPECT_FALSE(Later.PanelHintSounds->Visible());
    }
    ForgetSoundHint();
}

TEST(MediaPageHints, FootageHintGrowsWithItsWrappedText)
{
    mediatest::TMediaPagesStub Host;
    TFrameAddFootages Page(nullptr, Host, Host);
    EXPECT_TRUE(Page.PanelHintFiles->Visible());
    EXPECT_EQ(Page.LabelFiles->Caption(), "Видеофоны");
    EXPECT_EQ(Page.LabelHintFiles->Caption(), "Перетащите нужные файлы на монтажный стол.");
    Page.SetBounds(0, 0, 1200, 360);
    Page.PanelHintFilesResize();
    // At a page width of 1200 the text needs no extra room, so this height is the baseline for the
    // two comparisons below.
    const int32_t Designed = Page.PanelHintFiles->Height();
    EXPECT_GE(Page.PanelHintFiles->Height(), Page.LabelHintFiles->Top() + Page.LabelHintFiles->Height());
    // Too narrow for one line: the strip takes the wrapped text.
    Page.SetBounds(0, 0, Page.PanelCtgFootages->Width() + 120, 360);
    Page.PanelHintFilesResize();
    EXPECT_GT(Page.PanelHintFiles->Height(), Designed);
    EXPECT_GE(Page.PanelHintFiles->Height(), Page.LabelHintFiles->Top() + Page.LabelHintFiles->Height());
    Page.SetBounds(0, 0, 1200, 360);
    Page.PanelHintFilesResize();
    // Widening the page again must bring back the same height. A handler that only ever added to
    // the height would pass the checks above and fail here.
    EXPECT_EQ(Page.PanelHintFiles->Height(), Designed);
}

TEST(MediaPageHints, SoundCaptionTooWideForItsCellBecomesTheViewsHint)
{
    TempDir Dir;
    const QString Base = Dir.path() + QStringLiteral("/Data/Sounds/Base/");
    for (const char *Name : {"a.mp3", "b.mp3"})
        WriteFileBytes(Base + Name, "mp3");
    TSoundCatalogue Catalogue;
    Catalogue.Categories = {"all", "one"};
    Catalogue.InternalCount = 2;
    // Each entry is a file name without its extension, then "=" and the caption. The doubled
    // ampersand is the caption escape for a literal one, so the hint is expected to hold a single
    // "&".
    Catalogue.SoundCaptions = {"a=Bell", "b=Thunder && rain over the old harbour at night"};
    // Presets run parallel to Categories: row 0 has an empty list and row 1 names the two files,
    // relative to the Sounds folder.
    Catalogue.Presets = {{}, {"Base/a.mp3", "Base/b.mp3"}};
    mediatest::TMediaPagesStub Host;
    TFrameAddSounds Page(nullptr, Host, Host);
    Page.SetBounds(0, 0, 620, 400);
    Page.LoadCatalogue(Catalogue, Dir.path(), nullptr);
    Page.ListCtgSounds->SetItemIndex(1);
    Page.ListCtgSoundsClick(Page.ListCtgSounds);
    TImageEnMView *View = Page.ImageEnSounds;
    ASSERT_EQ(View->ImageCount(), 2);
    // Moves the mouse to a point 20 pixels inside the cell, with no button held. A failed ASSERT
    // here leaves only the lambda, not the test.
    const auto HoverOver = [&](int32_t Index) {
        const int32_t X = View->ImageX(Index) + 20;
        const int32_t Y = View->ImageY(Index) + 20;
        ASSERT_EQ(View->ImageAtPos(X, Y), Index);
        View->OnMouseMove(View, TShiftState{}, X, Y);
    };
    // The order of the cells is not assumed: the title of cell 0 tells which index has the long
    // caption, and 1 - Long is then the short one.
    const int32_t Long = Page.SoundTitle(0) == "Bell" ? 1 : 0;
    HoverOver(Long);
    EXPECT_EQ(View->Hint(), "Thunder & rain over the old harbour at night");
    EXPECT_TRUE(View->ShowHint());
    HoverOver(1 - Long);
    EXPECT_TRUE(View->Hint().isEmpty());
    EXPECT_FALSE(View->ShowHint());
    HoverOver(Long);
    // This point near the bottom-right corner of the view lies on no cell, so leaving a cell for
    // empty space must clear the hint as well.
    View->OnMouseMove(View, TShiftState{}, View->Width() - 2, View->Height() - 2);
    EXPECT_TRUE(View->Hint().isEmpty());
}

// One fill: how many files to create, and whether the loading panel must appear while they load.
struct TLoadCase {
    int32_t Entries;
    bool Shown;
};

class LoadPanelTest : public ::testing::TestWithParam<TLoadCase>
{
};

TEST_P(LoadPanelTest, FootageFillShowsTheLoadingPanelAboveFifteen)
{
    TempDir Dir;
    const QString User = Dir.path() + QStringLiteral("/user/");
    TFootageCatalogue Catalogue;
    Catalogue.Categories = {"All", "Nature"};
    Catalogue.InternalCount = 2;
    Catalogue.Lists = {{}, {}};
    QImage Picture(28, 18, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    QDir().mkpath(User);
    for (int32_t I = 0; I < GetParam().Entries; ++I) {
        const QString Name = QStringLiteral("f%1.jpg").arg(I);
        ASSERT_TRUE(Picture.save(User + Name));
        // The picture is saved in the user folder and also listed under row 1, so the row's cell
        // count equals Entries.
        Catalogue.Lists[1] << Name;
    }
    mediatest::TMediaPagesStub Host;
    TFrameAddFootages Page(nullptr, Host, Host);
    Page.SetBounds(0, 0, 520, 360);
    Page.LoadCatalogue(Catalogue, Dir.path(), User, nullptr);
    // The counter is attached after the catalogue is loaded and before the row is clicked, so it
    // counts only what the row's fill does.
    TShowCounter Counter(Page.PanelLoadFiles);
    Page.ListCtgFootages->SetItemIndex(1);
    Page.ListCtgFootagesClick(Page.ListCtgFootages);
    EXPECT_EQ(Page.ImageEnFootages->ImageCount(), GetParam().Entries);
    // The fill ends inside the click handler and the panel is hidden again by then, so only the
    // counter can tell that it was shown.
    EXPECT_EQ(Counter.Shows > 0, GetParam().Shown);
    // The bar is set and run to its end in both cases, also for 15 entries, where the panel stays
    // hidden.
    EXPECT_EQ(Page.ProgressBarLoadItems->Max(), GetParam().Entries);
    EXPECT_EQ(Page.ProgressBarLoadItems->Position(), GetParam().Entries);
    EXPECT_FALSE(Page.PanelLoadFiles->Visible());
}

TEST_P(LoadPanelTest, SoundFillGoesByTheBaseFolderWhateverTheRow)
{
    TempDir Dir;
    const QString Base = Dir.path() + QStringLiteral("/Data/Sounds/Base/");
    for (int32_t I = 0; I < GetParam().Entries; ++I)
        WriteFileBytes(Base + QStringLiteral("s%1.mp3").arg(I), "mp3");
    TSoundCatalogue Catalogue;
    Catalogue.Categories = {"all", "one"};
    Catalogue.InternalCount = 2;
    Catalogue.Presets = {{}, {"Base/s0.mp3"}};
    mediatest::TMediaPagesStub Host;
    TFrameAddSounds Page(nullptr, Host, Host);
    Page.SetBounds(0, 0, 520, 360);
    Page.LoadCatalogue(Catalogue, Dir.path(), nullptr);
    TShowCounter Counter(Page.PanelLoadSoundFiles);
    // A one-sound row still shows the panel: the count is the base folder's.
    Page.ListCtgSounds->SetItemIndex(1);
    Page.ListCtgSoundsClick(Page.ListCtgSounds);
    EXPECT_EQ(Page.ImageEnSounds->ImageCount(), 1);
    EXPECT_EQ(Counter.Shows > 0, GetParam().Shown);
    // With 16 files in the base folder and one sound in the row, the view gets one cell while the
    // bar's maximum is 16.
    EXPECT_EQ(Page.ProgressBarLoadSounds->Max(), GetParam().Entries);
    EXPECT_FALSE(Page.PanelLoadSoundFiles->Visible());
}

// 15 and 16 are the two sides of the limit. Both values run through both parameterised tests, so
// moving the limit means changing this line.
INSTANTIATE_TEST_SUITE_P(Edge, LoadPanelTest, ::testing::Values(TLoadCase{15, false}, TLoadCase{16, true}));

} // namespace
