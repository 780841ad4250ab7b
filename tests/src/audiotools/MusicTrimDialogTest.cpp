// The music trim popup: typed times, the cut buttons and the one report per close.
#include "src/audiotools/MusicTrimDialog.h"
#include "platform/vcl/MaskEdit.h"
#include "src/foundation/Posbar.h"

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

} // namespace
