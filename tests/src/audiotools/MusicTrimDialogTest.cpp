// The music trim popup: typed times, the cut buttons and the one report per close.
#include "src/audiotools/MusicTrimDialog.h"
#include "platform/audio/Bass.h"
#include "platform/vcl/MaskEdit.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/QuietSpells.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

TEST(MusicTrim, ParseCutTimeReadsHoursMinutesAndSeconds)
{
    struct TCase {
        const char *Text;
        int64_t Ms;
    } Cases[] = {
        {"00:01:05", 65000}, {"00:75:90", 3599000}, {"01:  :30", 3630000}, {"  :  :  ", 0},
        {"1:00:00", 0},      {"00:00:00 ", 0},      {"ab:02:xx", 120000},  {"23:59:59", 86399000},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(ParseCutTime(QString::fromLatin1(C.Text)), C.Ms) << C.Text;
}

TEST(MusicTrim, CutButtonsKeepTheMarkersInOrder)
{
    TFormCutMusic Form(nullptr);
    TPosbar &Bar = *Form.ProgressBar;
    Bar.SetMin(0);
    Bar.SetMax(60000);
    Bar.SetCutBegin(0);
    Bar.SetCutEnd(20000);
    Bar.SetPosition(30000);
    Form.ButtonCutLeftClick(nullptr); // at or after the end: the end moves a second past the position
    EXPECT_EQ(Bar.CutBegin(), 30000);
    EXPECT_EQ(Bar.CutEnd(), 31000);
    EXPECT_EQ(Form.EditBeginTime->Text(), QStringLiteral("00:00:30"));
    EXPECT_EQ(Form.EditEndTime->Text(), QStringLiteral("00:00:31"));

    Bar.SetPosition(10000);
    Form.ButtonCutRightClick(nullptr);
    EXPECT_EQ(Bar.CutBegin(), 9000);
    EXPECT_EQ(Bar.CutEnd(), 10000);

    Form.ButtonClearClick(nullptr);
    EXPECT_EQ(Bar.CutBegin(), 0);
    EXPECT_EQ(Bar.CutEnd(), 60000);
    EXPECT_EQ(Form.Params().CutEnd, 60000);
}

TEST(MusicTrim, TypedTimesMoveTheMarkersAndEveryCloseReportsOnce)
{
    TFormCutMusic Form(nullptr);
    musictrim::TSoundParams Record{QStringLiteral("/nowhere/a.mp3"), 60000, 0, 60000};
    Form.ProgressBar->SetMin(0);
    Form.ProgressBar->SetMax(60000);
    EXPECT_FALSE(Form.LoadParams(&Record)); // no player: only the edits follow the bar
    Form.EditEndTime->SetText(QStringLiteral("00:00:40"));
    Form.EditBeginTime->SetText(QStringLiteral("00:00:05"));
    EXPECT_EQ(Form.ProgressBar->CutBegin(), 5000);
    EXPECT_EQ(Form.ProgressBar->CutEnd(), 40000);

    int Reports = 0;
    Form.OnChangeCut = [&](TObject *) { ++Reports; };
    Form.Show();
    Form.ButtonCancelClick(nullptr);
    EXPECT_EQ(Reports, 1);
    EXPECT_FALSE(Form.Visible());
    Form.ButtonCancelClick(nullptr); // the deactivation of a closed popup
    EXPECT_EQ(Reports, 1);
}

// Pauses long enough for an idle sound card to be closed do not close it while the popup is up: each
// play starts on the open card at once, rather than after opening it again.
TEST(MusicTrim, PlaysAfterLongPausesNeedNoNewSoundCard)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    TBassPlayer Player(nullptr);
    ASSERT_TRUE(Player.Init(nullptr));
    if (!BassOutputDeviceOpen())
        GTEST_SKIP() << "no sound card, not even the dummy one";
    {
        TFormCutMusic Form(nullptr);
        Form.SetBassPlayer(&Player);
        musictrim::TSoundParams Record{File, 2000, 0, 2000};
        ASSERT_TRUE(Form.LoadParams(&Record));
        Form.Show();
        testsupport::PlayAcrossQuietSpells(
            [&](int) {
                const int64_t From = Player.Position();
                Form.ButtonPlay->SetDown(false);
                Form.ButtonPlayClick(Form.ButtonPlay);
                ASSERT_EQ(Player.Mode(), bsmPlay);
                EXPECT_TRUE(testsupport::WaitUntil([&] { return Player.Position() > From; }, 10000));
            },
            [&] {
                Form.ButtonPlay->SetDown(true);
                Form.ButtonPlayClick(Form.ButtonPlay);
                ASSERT_EQ(Player.Mode(), bsmPause);
            });
        Form.Close();
    }
    Player.FreeBass();
}

} // namespace

TEST(MusicTrim, TheBarDrawsTheMarkersItsTextTalksOf)
{
    TFormCutMusic Form(nullptr);
    TPosbar &Bar = *Form.ProgressBar;
    Bar.SetMin(0);
    Bar.SetMax(60000);
    Bar.SetCutBegin(15000);
    Bar.SetCutEnd(45000);
    const QImage Shot = Bar.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Dark marker pixels under the bar, left of the middle and right of it.
    int32_t Left = 0, Right = 0;
    for (int32_t Y = Shot.height() / 2 + 6; Y < Shot.height(); ++Y)
        for (int32_t X = 0; X < Shot.width(); ++X)
            if (qGray(Shot.pixel(X, Y)) < 80)
                ++(X < Shot.width() / 2 ? Left : Right);
    EXPECT_GT(Left, 10);
    EXPECT_GT(Right, 10);
}
