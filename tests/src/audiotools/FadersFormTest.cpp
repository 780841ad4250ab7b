// The music and voice rows' volume and fades dialog: what it shows of the rows and what it writes back.
#include "src/audiotools/FadersForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// Checks how the dialog carries values between two track rows and its controls. FillFrom copies
// the music and voice rows into the controls and ApplyTo writes them back, turning milliseconds
// into seconds and back on the way. Two tests go through ShowFormFaders instead, which runs the
// dialog modally and hands the caller a write function to run, so an answer object has to exist
// before that call. The music row sits in the controls numbered 1 and the voice row in those
// numbered 2.
class FadersForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Application is a global, so an application object left by other code is kept and a new
        // one is made only when there is none.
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
    // The stored 500 ms would be 0.5 s; the field raises it to its minimum of 1.0. ApplyTo later
    // writes that raised value, 1000 ms, though nobody edited the field.
    EXPECT_DOUBLE_EQ(F.EditFaderOut1->Value(), 1.0);
    EXPECT_FALSE(F.CheckBoxEnabled1->Checked()); // the stored switch, though the lengths ticked it
    EXPECT_TRUE(F.CheckBoxEnabled2->Checked());
    EXPECT_EQ(F.LabelVolumeMusic2->Caption(), QStringLiteral("80%"));
    EXPECT_EQ(F.LabelVolumeRecords2->Caption(), QStringLiteral("35%"));

    // Typed text has to count as much as a set value: 2.5 s must reach the voice row as 2500 ms.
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
    // The form gives up exactly the height the volume box gives up, so the space below the box
    // stays as it was.
    EXPECT_EQ(Height - Shrunk, Group - F.GroupBoxVolums->Height());
    EXPECT_FALSE(F.TrackBarVolumeRecords->Visible());
    EXPECT_FALSE(F.CheckBoxEnabled2->Visible());
    // The fades and the buttons move up with the box and stay inside the smaller form.
    EXPECT_EQ(F.GroupBoxFaders1->Top(), F.GroupBoxVolums->Top() + F.GroupBoxVolums->Height() + 8);
    EXPECT_EQ(F.PanelBottom->Top() + F.PanelBottom->Height(), Shrunk);
    EXPECT_GE(F.PanelBottom->Top(), F.GroupBoxFaders1->Top() + F.GroupBoxFaders1->Height());
    // A repeated call must not subtract the height again; otherwise the later switch back could
    // not restore the first size.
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
        // Fresh rows for both passes, so the cancel pass cannot affect what the OK pass finds.
        TTrackList Music, Voices;
        int32_t Edits = 0;
        testsupport::TFormAnswer<TFormFaders> Answer([&](TFormFaders &F) {
            F.EditFaderOut2->SetText(QStringLiteral("2.5"));
            F.SetModalResult(Ok ? mrOk : mrCancel);
        });
        // The callback decides when the write happens. Counting its runs shows that a cancel does
        // not even begin an edit, which would matter to a caller that opens an undo step here.
        const bool Shown = ShowFormFaders(nullptr, Music, Voices, [&](const std::function<void()> &Write) {
            ++Edits;
            Write();
        });
        EXPECT_EQ(Shown, Ok);
        EXPECT_EQ(Answer.Shown, 1);
        EXPECT_EQ(Edits, Ok ? 1 : 0);
        // 3000 ms is what an untouched row holds. Cancel leaves it, while OK stores the typed 2.5
        // s as 2500 ms.
        EXPECT_EQ(Voices.FadersEnd(), Ok ? 2500 : 3000);
    }
}

TEST_F(FadersForm, TheRowsTracksPlayWhatTheDialogShows)
{
    // Two music tracks with the new-track values, one with fades of its own; one voice record.
    TTrackList Music, Voices;
    for (const int32_t Fade : {3000, 3000, 1500}) {
        auto *T = new TMusicTrack(&Music);
        T->Duration = T->CutEnd = 60000;
        T->FadersEnabled = true;
        T->FaderIn = T->FaderOut = Fade;
        Music.AddTrack(T, true);
    }
    auto *Voice = new TMusicTrack(&Voices);
    // A volume of the record's own, so that writing the untouched voice column over it would show
    // up in the check after each step.
    Voice->VolumeTrack = 90;
    Voices.AddTrack(Voice, true);
    struct TStep {
        const char *Name;
        std::function<void(TFormFaders &)> Change;
        int32_t Volume; // of every music track after the OK
        int32_t Fades[3];
    };
    // The steps build on one another: the rows are not reset between them, so their order matters.
    const TStep Steps[] = {
        {"volume and fades",
         [](TFormFaders &F) {
             F.TrackBarVolumeMusic->SetPosition(51);
             F.EditFaderIn1->SetValue(2.0);
             F.EditFaderOut1->SetValue(2.0);
         },
         51,
         {2000, 2000, 2000}},
        {"nothing", [](TFormFaders &) {}, 51, {2000, 2000, 2000}},
        {"fades off", [](TFormFaders &F) { F.CheckBoxEnabled1->SetChecked(false); }, 51, {0, 0, 0}},
    };
    for (const TStep &S : Steps) {
        SCOPED_TRACE(S.Name);
        if (std::string(S.Name) == "nothing")
            Music.GetTrack(2)->VolumeTrack = 70; // the track's own panel, between two dialogs
        testsupport::TFormAnswer<TFormFaders> Answer([&](TFormFaders &F) {
            S.Change(F);
            F.SetModalResult(mrOk);
        });
        ASSERT_TRUE(
            ShowFormFaders(nullptr, Music, Voices, [](const std::function<void()> &Write) { Write(); }));
        for (int32_t I = 0; I < 3; ++I) {
            const TMusicTrack *T = Music.GetTrack(I);
            // The third track gets 51 in the first step, then 70 by hand. From there on it must
            // stay 70, because an OK with an unmoved volume bar may not overwrite a track's own
            // volume.
            EXPECT_EQ(T->VolumeTrack, I == 2 && std::string(S.Name) != "volume and fades" ? 70 : S.Volume)
                << I;
            // The actual fade takes the switch into account: it is 0 once fades are off.
            EXPECT_EQ(T->GetActualFaderIn(), S.Fades[I]) << I;
            EXPECT_EQ(T->GetActualFaderOut(), S.Fades[I]) << I;
        }
        EXPECT_EQ(Voice->VolumeTrack, 90) << "the voice column was not touched";
    }
    // The dialog shows what the rows now play.
    TFormFaders F(nullptr);
    F.FillFrom(Music, Voices);
    EXPECT_EQ(F.TrackBarVolumeMusic->Position(), 51);
    // The last step only cleared the switch, so the 2.0 s length is still there to be shown.
    EXPECT_DOUBLE_EQ(F.EditFaderIn1->Value(), 2.0);
}
