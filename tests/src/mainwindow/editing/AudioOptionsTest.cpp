// The docked options of a music track or voice record: the volume scale, typed values, fades and
// their undo steps, driven through the dialog's handlers as its controls call them; and where its
// controls stand in a narrow and a wide panel.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/TimeTexts.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <cmath>
#include <vector>

using testsupport::MainWindowTest;

// The bar runs from 0 to 1000 in two linear halves. Up to 500 the track volume goes from 0 to 100
// and the gain is bar / 500; above 500 the volume stays at 100 and the gain climbs from 1 to 6. So
// 550 gives 1 + 50 / 500 * 5 = 1.5, shown as 150 percent.
TEST(AudioVolumeScaleTest, BarTrackAndEditAgree)
{
    struct Case {
        int64_t Bar;
        int32_t Volume;
        double Gain;
        double Percent;
    };
    // Positions outside the bar act as its nearest end, so -20 reads as 0 and 4000 as 1000. Bar 1
    // shows why the gain is kept beside the whole-numbered volume: 0.2 percent rounds to volume 0
    // while the gain still holds 0.002.
    const Case cases[] = {{0, 0, 0, 0},          {250, 50, 0.5, 50},    {500, 100, 1.0, 100},
                          {550, 100, 1.5, 150},  {1000, 100, 6.0, 600}, {-20, 0, 0, 0},
                          {4000, 100, 6.0, 600}, {1, 0, 0.002, 0.2}};
    for (const Case &c : cases) {
        // Starting at -1, which no case expects, makes an output that was not written show up as a
        // failure.
        int32_t volume = -1;
        double gain = -1;
        AudioVolume::BarToTrack(c.Bar, volume, gain);
        EXPECT_EQ(volume, c.Volume) << c.Bar;
        EXPECT_DOUBLE_EQ(gain, c.Gain) << c.Bar;
        EXPECT_DOUBLE_EQ(AudioVolume::BarToPercent(c.Bar), c.Percent) << c.Bar;
    }
    // Typed percents: above 600 counts as 600, negatives and NaN never leave the bar.
    const std::pair<double, int64_t> typed[] = {{150, 550}, {600, 1000},         {601, 1000}, {1e9, 1000},
                                                {-5, 0},    {std::nan(""), 500}, {50, 250}};
    // The way back from percent to bar: 150 gives 500 + 50 = 550, since each percent above 100
    // moves the bar by one step, while below 100 it moves by five. NaN lands on 500, the 100
    // percent point, not on either end.
    for (const auto &[percent, bar] : typed)
        EXPECT_EQ(AudioVolume::PercentToBar(percent), bar) << percent;
    // Volume and gain together give the bar back; a stored gain beyond the scale, such as 99,
    // stops at the right end.
    EXPECT_EQ(AudioVolume::TrackToBar(50, 0.5), 250);
    EXPECT_EQ(AudioVolume::TrackToBar(100, 6.0), 1000);
    EXPECT_EQ(AudioVolume::TrackToBar(100, 99.0), 1000);
}

namespace
{

// Fixture with two music tracks and two voice records but no clips. The tests reach a track by
// list and index through Open, act on the dialog's handlers, then read the track, the history
// count and the usage events.
class AudioOptionsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TMainForm &f = Make();
        f.FormShow(nullptr);
        for (TTrackList *list : {Model().TrackList(), Model().RecordsTrackList()})
            for (int32_t i = 0; i < 2; ++i) {
                auto *track = new TMusicTrack(list);
                track->FileName = QStringLiteral("tone.mp3");
                // Duration and CutEnd are equal, so the cut is the whole 8 s and that is the most
                // a fade can take. Tests that need a shorter cut lower CutEnd before opening the
                // dialog.
                track->Duration = track->CutEnd = 8000;
                // The second track starts at 10 s, 2 s after the first one ends, so the two never
                // overlap.
                track->SetTimeStart(i * 10000);
                list->AddTrack(track, true);
            }
        // Cleared last, so the tests may compare Records() with plain numbers such as 0 and 1.
        f.ClearHistory();
    }
    TTimeLineModel &Model() { return *Form->TimeLineModel(); }
    TFormAudioOptions &Open(TTrackList *List, int32_t Index)
    {
        // Clearing both lists first leaves the requested track as the only selected one, whichever
        // track an earlier call had opened.
        Model().DeselectTracks();
        // Selected as the timeline's rows select a track (the project holds no clip to anchor it).
        List->GetTrack(Index)->SetSelect(true);
        Form->MI_TimeLineMusicFadersClick(nullptr);
        // An EXPECT, because the fatal ASSERT macros of GoogleTest need a function returning void
        // and this one returns the dialog.
        EXPECT_TRUE(Form->IsFormAudioOptionsVisible());
        TFormAudioOptions &d = *Form->AudioOptions();
        // Usage events are collected in the fixture, where a test can count them by name.
        d.SendUsageEvent = [this](const QString &Name) { Events << Name; };
        return d;
    }
    // A spell of typing in Edit: enter, the texts one after another, leave.
    static void Type(TFormAudioOptions &D, TsWzDecimalSpinEdit *Edit, const QStringList &Texts,
                     bool Leave = true)
    {
        // The handlers are called directly, so no real keyboard focus is needed. Entering opens
        // the spell that the history later stores as one step.
        Edit->OnEnter(Edit);
        for (const QString &t : Texts)
            Edit->SetText(t);
        // With Leave false the spell stays open and the history stays locked, which lets a test
        // close the dialog or change the selection in the middle of typing.
        if (Leave)
            Edit->OnExit(Edit);
        (void)D;
    }
    int32_t Records() { return Form->History()->Count(); }
    QStringList Events;
};

} // namespace

TEST_F(AudioOptionsTest, TypedVolumesAreParsedLimitedAndOneStepEach)
{
    // One dialog and one track serve all the cases, so their order matters: each starts from what
    // the one before left. "-40" brings the track to 0, and the three cases after it expect 0
    // because nothing they type lasts.
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    TMusicTrack *track = Model().TrackList()->GetTrack(0);
    struct Case {
        QStringList Texts;
        int32_t Volume;
        double Gain;
        int32_t NewRecords;
    };
    const Case cases[] = {
        {{QStringLiteral("150")}, 100, 1.5, 1},
        {{QStringLiteral("900")}, 100, 6.0, 1},
        {{QStringLiteral("50")}, 50, 0.5, 1},
        {{QStringLiteral("-40")}, 0, 0.0, 1},
        // Letters, exponents and an empty text keep the last good value: nothing changes.
        {{QStringLiteral("abc")}, 0, 0.0, 0},
        {{QStringLiteral("")}, 0, 0.0, 0},
        // Typing away and back leaves no step either.
        {{QStringLiteral("70"), QStringLiteral("0")}, 0, 0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Texts.join(QLatin1Char('/')).toStdString());
        // Taken anew for each case, since the steps add up over the loop: four of the seven cases
        // leave one.
        const int32_t before = Records();
        Type(d, d.EditAudioVolumePrc, c.Texts);
        EXPECT_EQ(track->VolumeTrack, c.Volume);
        EXPECT_DOUBLE_EQ(track->GainVolume, c.Gain);
        EXPECT_EQ(Records(), before + c.NewRecords);
        // Leaving the field has to release the lock even when the spell changed nothing.
        EXPECT_FALSE(Form->History()->Locked());
    }
    // Seven spells of typing in the same open dialog report a single usage event.
    EXPECT_EQ(Events.count(QStringLiteral("EdAudioVolume")), 1);
}

TEST_F(AudioOptionsTest, ADragThatEndsWhereItBeganLeavesNoStep)
{
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    TMusicTrack *track = Model().TrackList()->GetTrack(0);
    TPosbar *bar = d.PosBarAudioVolume;
    // The handlers run in the order of a real drag: mouse down, begin, any number of moves, end.
    // SetPosition stands in for the mouse between them.
    d.PosBarAudioVolumeMouseDown();
    d.PosBarAudioVolumeChangePosBegin();
    bar->SetPosition(800);
    d.PosBarAudioVolumeChangePosMoving();
    // 800 gives 1 + 300 / 500 * 5 = 4.0. The track already has it during the drag, before the end
    // handler runs.
    EXPECT_DOUBLE_EQ(track->GainVolume, 4.0);
    bar->SetPosition(500);
    d.PosBarAudioVolumeChangePosEnd();
    // The track did change on the way, so the step depends on comparing the end with the
    // beginning, not on whether something was written.
    EXPECT_EQ(Records(), 0);
    EXPECT_FALSE(Form->History()->Locked());

    d.PosBarAudioVolumeMouseDown();
    d.PosBarAudioVolumeChangePosBegin();
    bar->SetPosition(250);
    // No moving handler was called in this drag, so the end handler itself must take over the last
    // position: 250 is volume 50.
    d.PosBarAudioVolumeChangePosEnd();
    EXPECT_EQ(track->VolumeTrack, 50);
    EXPECT_EQ(Records(), 1);
}

TEST_F(AudioOptionsTest, FadesFitTheCutAndCheckTheBoxInOneStep)
{
    TMusicTrack *track = Model().TrackList()->GetTrack(0);
    // The fades are set before the dialog opens, so that it loads them. With the box unchecked,
    // the test can see typing check it.
    track->FadersEnabled = false;
    track->FaderIn = 5000;
    track->FaderOut = 0;
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    // The fields count in seconds and the track in milliseconds: the 8000 ms cut gives a limit of
    // 8.0.
    EXPECT_DOUBLE_EQ(d.EditFaderIn->MaxValue(), 8.0);
    Type(d, d.EditFaderOut, {QStringLiteral("5")});
    // The typed fade wins and the other gives way: 5 s in and 5 s out do not fit into 8 s, so the
    // fade-in shrinks to 8 - 5 = 3.
    EXPECT_DOUBLE_EQ(d.EditFaderIn->Value(), 3.0);
    EXPECT_EQ(track->FaderIn, 3000);
    EXPECT_EQ(track->FaderOut, 5000);
    EXPECT_TRUE(track->FadersEnabled);
    // Both fades and the check box changed, yet one Undo has to bring all of them back.
    EXPECT_EQ(Records(), 1);

    // Stored fades longer than a 4 s cut are shown scaled, the track keeps them.
    TMusicTrack *voice = Model().RecordsTrackList()->GetTrack(1);
    voice->CutEnd = 4000;
    voice->FaderIn = voice->FaderOut = 3000;
    TFormAudioOptions &v = Open(Model().RecordsTrackList(), 1);
    // 3 s + 3 s is 6 s in a 4 s cut, so each is scaled by 4 / 6 to 2 s. Opening the dialog only
    // shows this and must not write it.
    EXPECT_EQ(v.EditFaderIn->Text(), QStringLiteral("2.00"));
    EXPECT_EQ(v.EditFaderOut->Text(), QStringLiteral("2.00"));
    EXPECT_EQ(voice->FaderIn, 3000);
    // Letters keep the value shown; an exponent ends the number; a negative counts as 0.
    Type(v, v.EditFaderIn, {QStringLiteral("x")});
    // The letter leaves the field at 2.00, but the finished spell stores what the field shows, so
    // the track goes from 3000 to the scaled 2000.
    EXPECT_EQ(voice->FaderIn, 2000);
    Type(v, v.EditFaderIn, {QStringLiteral("1e5")});
    EXPECT_EQ(voice->FaderIn, 1000);
    Type(v, v.EditFaderIn, {QStringLiteral("-3")});
    EXPECT_EQ(voice->FaderIn, 0);
}

TEST_F(AudioOptionsTest, ApplyAllOnTheVoiceRowLeavesTheMusicAlone)
{
    TFormAudioOptions &d = Open(Model().RecordsTrackList(), 0);
    d.CheckBoxFaders->SetChecked(true);
    d.EditFaderIn->SetTag(1);
    d.EditFaderIn->SetValue(1.5);
    d.EditFaderOut->SetValue(0.5);
    d.EditFaderIn->SetTag(0);
    // Counted only now, so steps left by setting up the controls are not mistaken for the button's
    // own.
    const int32_t before = Records();
    d.ButtonApplyAllTracksClick(nullptr);
    // Both voice records change in one step.
    EXPECT_EQ(Records(), before + 1);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Model().RecordsTrackList()->GetTrack(i)->FaderIn, 1500);
        EXPECT_EQ(Model().RecordsTrackList()->GetTrack(i)->FaderOut, 500);
        EXPECT_EQ(Model().TrackList()->GetTrack(i)->FaderIn, 0);
    }
    // The list keeps a fade-in length of its own, which follows the applied value; the music list
    // stays at its 3000.
    EXPECT_EQ(Model().RecordsTrackList()->FadersStart(), 1500);
    EXPECT_EQ(Model().TrackList()->FadersStart(), 3000);
}

TEST_F(AudioOptionsTest, ClosingWhileTypingLeavesTheHistoryUnlocked)
{
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    Type(d, d.EditAudioVolumePrc, {QStringLiteral("200")}, false);
    // While a spell is open the history is locked, so a dialog that closed without ending it would
    // leave the history locked afterwards.
    EXPECT_TRUE(Form->History()->Locked());
    // OnExit was never called, so closing has to end the spell itself: it unlocks the history and
    // still records the typed volume as one step.
    Form->CloseFormAudioOptions();
    EXPECT_FALSE(Form->History()->Locked());
    EXPECT_EQ(Records(), 1);
    EXPECT_FALSE(Form->IsFormAudioOptionsVisible());
}

TEST_F(AudioOptionsTest, WithoutATrackEveryHandlerReturns)
{
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    // The list still holds its other track, but nothing is selected, and the dialog works on the
    // selection.
    Model().TrackList()->DelTrack(0, false);
    Model().DeselectTracks();
    d.RefrOptions();
    EXPECT_FALSE(d.PosBarAudioVolume->Enabled());
    EXPECT_FALSE(d.CheckBoxFaders->Enabled());
    // The handlers are called although their controls are disabled. They must return before using
    // a track, and none may leave a step.
    Type(d, d.EditAudioVolumePrc, {QStringLiteral("300")});
    d.SpeedButtonMuteClick(nullptr);
    d.ButtonApplyAllTracksClick(nullptr);
    EXPECT_EQ(Records(), 0);
}

TEST_F(AudioOptionsTest, WhileThePreviewPlaysTheTracksPlayerGetsTheValues)
{
    TFormAudioOptions &d = Open(Model().RecordsTrackList(), 0);
    // Replaces the question whether the preview runs, so the dialog passes its values on to the
    // player with nothing really playing.
    d.PreviewRunning = [] { return true; };
    // The players are brought up to date before one is fetched; the pointer is checked fatally
    // since every later line reads through it.
    Form->ActionsMusic()->UpdatePlayers();
    TBassPlayer *player = Form->ActionsMusic()->PlayerForRecords()->BassPlayer();
    ASSERT_NE(player, nullptr);
    Type(d, d.EditAudioVolumePrc, {QStringLiteral("300")});
    // 300 percent is gain 3.0. The player's gain is read with load(), while its fade-in is a plain
    // value in milliseconds.
    EXPECT_DOUBLE_EQ(player->GainVolume.load(), 3.0);
    Type(d, d.EditFaderIn, {QStringLiteral("2")});
    EXPECT_EQ(player->FaderIn, 2000);
    d.SpeedButtonMuteClick(nullptr);
    EXPECT_TRUE(player->Mute());
}

TEST_F(AudioOptionsTest, TheOpenDialogFollowsTheTimelinesSelection)
{
    TMusicTrack *music = Model().TrackList()->GetTrack(1);
    TMusicTrack *voice = Model().RecordsTrackList()->GetTrack(0);
    // The three tracks used here get different places on the bar: gain 3.0 stands at 500 + 2 / 5 *
    // 500 = 700, gain 0.5 at 250, and the untouched first track at 500.
    music->GainVolume = 3.0;
    music->VolumeTrack = 100;
    voice->VolumeTrack = 50;
    voice->GainVolume = 0.5;
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    ASSERT_EQ(d.PosBarAudioVolume->Position(), 500);
    // Each selection shows its track; the voice row's too.
    const std::pair<TMusicTrack *, int64_t> picks[] = {{music, 700}, {voice, 250}};
    for (const auto &[track, bar] : picks) {
        Model().DeselectTracks();
        // Nothing is called on the dialog here: the change of selection alone must bring it to the
        // new track.
        track->SetSelect(true);
        EXPECT_EQ(d.PosBarAudioVolume->Position(), bar);
        EXPECT_TRUE(d.PosBarAudioVolume->Enabled());
    }
    // A typing spell ends with the selection: its step stays on the track it began on.
    Type(d, d.EditAudioVolumePrc, {QStringLiteral("80")}, false);
    // The voice record, picked last in the loop, is still selected here. Deselecting must finish
    // the spell while that track is known; afterwards there would be nothing to store the 80 in.
    Model().DeselectTracks();
    EXPECT_FALSE(Form->History()->Locked());
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(voice->VolumeTrack, 80);
    // Nothing selected: the dialog stays, disabled, and writes nothing.
    EXPECT_TRUE(Form->IsFormAudioOptionsVisible());
    EXPECT_FALSE(d.PosBarAudioVolume->Enabled());
    EXPECT_FALSE(d.CheckBoxFaders->Enabled());
    music->SetSelect(true);
    EXPECT_TRUE(d.PosBarAudioVolume->Enabled());
    // The music track still shows its own 700, so the 80 typed for the voice record did not reach
    // it.
    EXPECT_EQ(d.PosBarAudioVolume->Position(), 700);
}

namespace
{

// Whether two controls of one parent share any pixel.
bool Overlap(const TControl *A, const TControl *B)
{
    // Edges that only touch do not count: a control at 0 with width 10 and one at 10 give 10 < 10,
    // which is false. Positions are relative to the parent, so controls of different parents
    // cannot be compared this way.
    return A->Left() < B->Left() + B->Width() && B->Left() < A->Left() + A->Width() &&
           A->Top() < B->Top() + B->Height() && B->Top() < A->Top() + A->Height();
}

void ExpectStackedInOrder(const std::vector<TControl *> &Rows)
{
    for (size_t i = 1; i < Rows.size(); ++i) {
        // A row may begin exactly where the one above ends. The rows must be siblings, since Top
        // is measured within the parent.
        EXPECT_GE(Rows[i]->Top(), Rows[i - 1]->Top() + Rows[i - 1]->Height())
            << Rows[i - 1]->Name().toStdString() << " / " << Rows[i]->Name().toStdString();
    }
}

// A control lies wholly within its parent's width.
void ExpectWithinRow(const TControl *C)
{
    EXPECT_GE(C->Left(), 0) << C->Name().toStdString();
    EXPECT_LE(C->Left() + C->Width(), C->Parent()->Width()) << C->Name().toStdString();
    // A control squeezed to zero width would pass the two checks above, so its width is checked as
    // well.
    EXPECT_GT(C->Width(), 0) << C->Name().toStdString();
}

} // namespace

TEST_F(AudioOptionsTest, ANarrowPanelShowsEveryRowInOrderAndUnclipped)
{
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    // The alignment is removed first, because an aligned control takes its bounds from its parent
    // and would not keep the size set next.
    d.SetAlign(alNone);
    d.SetBounds(0, 0, 430, 520);

    // The category column shows both captions on buttons of real size.
    EXPECT_GT(d.PanelCtgProp->Width(), 0);
    for (TImageButton *b : {d.ButtonCtgGeneral, d.ButtonCtgSpeed}) {
        EXPECT_TRUE(b->Visible());
        EXPECT_GT(b->Width(), 0);
        EXPECT_GT(b->Height(), 0);
        EXPECT_FALSE(b->Text().isEmpty());
        EXPECT_GE(b->OffsetTextX(), 0);
    }
    EXPECT_FALSE(Overlap(d.ButtonCtgGeneral, d.ButtonCtgSpeed));
    EXPECT_TRUE(d.ButtonCtgGeneral->Down());

    // General page: the rows stand as built, the buttons fit the row, the trim button clears the
    // duration.
    ExpectStackedInOrder({d.PanelAudioVolumeCntrl, d.PanelFaders, d.PanelApplyAllTracks, d.PanelCut});
    for (TControl *c :
         std::initializer_list<TControl *>{d.EditAudioVolumePrc, d.PosBarAudioVolume, d.CheckBoxFaders,
                                           d.ButtonApplyAllTracks, d.LabelDurrationValue, d.ButtonCut})
        ExpectWithinRow(c);
    EXPECT_FALSE(Overlap(d.PosBarAudioVolume, d.EditAudioVolumePrc));
    EXPECT_FALSE(Overlap(d.ButtonCut, d.LabelDurrationValue));
    EXPECT_FALSE(Overlap(d.ButtonCut, d.LabelDurration));

    // Speed page: list, bar and reset as built; the shown mark captions never touch; the ends, "1.0"
    // and "2.0" stay.
    d.ButtonCtgGeneralClick(d.ButtonCtgSpeed);
    ASSERT_TRUE(d.PanelSpeed->Visible());
    // The speed list is represented by its parent, which is the sibling of the other two rows.
    ExpectStackedInOrder({d.SpeedBox->Parent(), d.SpeedManualPanel, d.PanelSpeedReset});
    ExpectWithinRow(d.PanelMarker);
    const TsLabel *before = nullptr;
    for (TsLabel *label : d.SpeedLabel) {
        // Hidden captions are skipped without becoming "before", so each shown one is compared
        // with the last shown one, however many lie between.
        if (!label->Visible())
            continue;
        ExpectWithinRow(label);
        if (before) {
            EXPECT_LT(before->Left() + before->Width(), label->Left()) << label->Caption().toStdString();
        }
        before = label;
    }
    // The captions that must stay are picked by index, so a mark added among the first six changes
    // which ones are checked here.
    for (size_t i : {size_t(0), size_t(3), size_t(5), d.SpeedLabel.size() - 1})
        EXPECT_TRUE(d.SpeedLabel[i]->Visible()) << d.SpeedLabel[i]->Caption().toStdString();
}

TEST_F(AudioOptionsTest, AWidePanelKeepsTheContentAtMostAbout600PixelsWide)
{
    TFormAudioOptions &d = Open(Model().TrackList(), 0);
    d.SetAlign(alNone);
    d.SetBounds(0, 0, 1400, 520);
    // Exactly 600 and not merely at most: the rows also have to use the full allowed width when
    // the panel offers 1400.
    for (TPanel *row : {d.PanelAudioVolumeCntrl, d.PanelApplyAllTracks, d.PanelCut})
        EXPECT_EQ(row->Width(), 600) << row->Name().toStdString();
    EXPECT_LE(d.EditAudioVolumePrc->Left() + d.EditAudioVolumePrc->Width(), 600);
    // Every label has room when the marks are far apart.
    d.ButtonCtgGeneralClick(d.ButtonCtgSpeed);
    for (TsLabel *label : d.SpeedLabel)
        EXPECT_TRUE(label->Visible()) << label->Caption().toStdString();
}

namespace
{

// A voice record as a microphone leaves it: 3 s of 22050 Hz mono PCM.
QString AudioOptionsVoiceWav()
{
    // The arguments are for ffmpeg: a generated 300 Hz sine in place of a recording, so no sample
    // file is needed.
    return mediafixtures::Make(QStringLiteral("voice22k.wav"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=f=300:r=22050:d=3"), QStringLiteral("-ac"),
                                QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                                QStringLiteral("-f"), QStringLiteral("wav")});
}

} // namespace

TEST_F(AudioOptionsTest, TheTrimButtonTrimsTheTrackInTheDialogAndThePanelShowsTheNewLength)
{
    const QString wav = AudioOptionsVoiceWav();
    ASSERT_FALSE(wav.isEmpty());
    TMusicTrack *voice = Model().RecordsTrackList()->GetTrack(0);
    voice->FileName = wav;
    // Matches the 3 s file, replacing the 8 s the fixture gave the track, and is set before the
    // dialog reads it.
    voice->Duration = voice->CutEnd = 3000;
    TFormAudioOptions &d = Open(Model().RecordsTrackList(), 0);
    int64_t stepped = -1;
    // Answered as it shows, then ended with OK.
    testsupport::TFormAnswer<TFormCutVideo> answer([&](TFormCutVideo &D) {
        // One press of the start's up arrow: a step the ear can follow, not a block of the file.
        D.UpDownMouseDown(D.ButtonUpLeft);
        D.UpDownMouseUp(D.ButtonUpLeft);
        // Read before the typed range replaces the start that the arrow has moved.
        stepped = D.ProgressBar->CutBegin();
        D.CutEdit->SetText(QStringLiteral("00:00:00.500 - 00:00:02.000"));
        D.SetModalResult(mrOk);
    });
    // A modal dialog returns only once it is closed, so the answer has to be in place before this
    // click.
    d.ButtonCut->Click();
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(stepped, 50000);
    EXPECT_EQ(voice->CutBegin, 500);
    EXPECT_EQ(voice->CutEnd, 2000);
    // The caption is built from the new cut, 2000 - 500 = 1500 ms, passed to the formatter as
    // 1500000 microseconds.
    EXPECT_EQ(d.LabelDurrationValue->Caption(), UsToTimeStr(1500000, false, true));
    EXPECT_EQ(Records(), 1);
}
