// The music and voice rows' volume and fades dialog: what it shows of the rows and what it writes back.
#include "src/audiotools/FadersForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class FadersForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
    }
    std::unique_ptr<TApplication> FApp;
};

} // namespace

TEST_F(FadersForm, ShowsTheRowsAndWritesThemBackInMilliseconds)
{
    TTrackList Music, Voices;
    Music.SetVolume(80);
    Music.SetFadersEnabled(false);
    Music.SetFadersStart(3000);
    Music.SetFadersEnd(500); // below the field's minimum
    Voices.SetVolume(35);
    Voices.SetFadersEnabled(true);
    Voices.SetFadersStart(1500);
    Voices.SetFadersEnd(4000);

    TFormFaders F(nullptr);
    F.FillFrom(Music, Voices);
    EXPECT_DOUBLE_EQ(F.EditFaderIn1->Value(), 3.0);
    EXPECT_EQ(F.EditFaderIn1->Text().size(), 4) << F.EditFaderIn1->Text().toStdString(); // "3.00"
    EXPECT_DOUBLE_EQ(F.EditFaderOut1->Value(), 1.0);
    EXPECT_FALSE(F.CheckBoxEnabled1->Checked()); // the stored switch, though the lengths ticked it
    EXPECT_TRUE(F.CheckBoxEnabled2->Checked());
    EXPECT_EQ(F.LabelVolumeMusic2->Caption(), QStringLiteral("80%"));
    EXPECT_EQ(F.LabelVolumeRecords2->Caption(), QStringLiteral("35%"));

    F.EditFaderIn2->SetText(QStringLiteral("2.5"));
    F.TrackBarVolumeRecords->SetPosition(60);
    EXPECT_EQ(F.LabelVolumeRecords2->Caption(), QStringLiteral("60%"));
    F.EditFaderIn1->SetValue(2.0); // a changed length ticks its column
    EXPECT_TRUE(F.CheckBoxEnabled1->Checked());
    F.ApplyTo(Music, Voices);
    EXPECT_EQ(Voices.FadersStart(), 2500);
    EXPECT_EQ(Voices.Volume(), 60);
    EXPECT_EQ(Music.FadersStart(), 2000);
    EXPECT_EQ(Music.FadersEnd(), 1000);
    EXPECT_TRUE(Music.FadersEnabled());
    EXPECT_EQ(Music.Volume(), 80);
}

TEST_F(FadersForm, OnlyMusicHidesTheVoiceColumnOnce)
{
    TFormFaders F(nullptr);
    const int32_t Height = F.ClientHeight();
    const int32_t Group = F.GroupBoxVolums->Height();
    F.SetOnlyMusicParams(true);
    const int32_t Shrunk = F.ClientHeight();
    EXPECT_LT(Shrunk, Height);
    EXPECT_EQ(Height - Shrunk, Group - F.GroupBoxVolums->Height());
    EXPECT_FALSE(F.TrackBarVolumeRecords->Visible());
    EXPECT_FALSE(F.CheckBoxEnabled2->Visible());
    // The fades and the buttons move up with the box and stay inside the smaller form.
    EXPECT_EQ(F.GroupBoxFaders1->Top(), F.GroupBoxVolums->Top() + F.GroupBoxVolums->Height() + 8);
    EXPECT_EQ(F.PanelBottom->Top() + F.PanelBottom->Height(), Shrunk);
    EXPECT_GE(F.PanelBottom->Top(), F.GroupBoxFaders1->Top() + F.GroupBoxFaders1->Height());
    F.SetOnlyMusicParams(true);
    EXPECT_EQ(F.ClientHeight(), Shrunk);
    F.SetOnlyMusicParams(false);
    EXPECT_EQ(F.ClientHeight(), Height);
    EXPECT_EQ(F.GroupBoxVolums->Height(), Group);
    EXPECT_EQ(F.PanelBottom->Top() + F.PanelBottom->Height(), Height);
    EXPECT_TRUE(F.TrackBarVolumeRecords->Visible());
}

TEST_F(FadersForm, OnlyAnOkRunsTheEdit)
{
    for (const bool Ok : {false, true}) {
        TTrackList Music, Voices;
        int32_t Edits = 0;
        testsupport::TFormAnswer<TFormFaders> Answer([&](TFormFaders &F) {
            F.EditFaderOut2->SetText(QStringLiteral("2.5"));
            F.SetModalResult(Ok ? mrOk : mrCancel);
        });
        const bool Shown = ShowFormFaders(nullptr, Music, Voices, [&](const std::function<void()> &Write) {
            ++Edits;
            Write();
        });
        EXPECT_EQ(Shown, Ok);
        EXPECT_EQ(Answer.Shown, 1);
        EXPECT_EQ(Edits, Ok ? 1 : 0);
        EXPECT_EQ(Voices.FadersEnd(), Ok ? 2500 : 3000);
    }
}
