// The speed page of the tracks' options: the list, the bar, marks and reset, what they store in the
// tracks, how a longer voice record pushes the later ones and which undo steps they leave.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/SpeedScale.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

class AudioOptionsSpeedTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TMainForm &f = Make();
        f.FormShow(nullptr);
    }
    // Tracks of Length ms each at the given starts.
    void AddTracks(TTrackList *List, std::initializer_list<int64_t> Starts, int64_t Length)
    {
        for (int64_t start : Starts) {
            auto *track = new TMusicTrack(List);
            track->FileName = QStringLiteral("tone.mp3");
            track->Duration = track->CutEnd = Length;
            track->SetTimeStart(start);
            List->AddTrack(track, true);
        }
        Form->ClearHistory();
    }
    TTimeLineModel &Model() { return *Form->TimeLineModel(); }
    TFormAudioOptions &Open(TTrackList *List, std::initializer_list<int32_t> Selected)
    {
        Model().DeselectTracks();
        for (int32_t i : Selected)
            List->GetTrack(i)->SetSelect(true);
        Form->MI_TimeLineMusicFadersClick(nullptr);
        TFormAudioOptions &d = *Form->AudioOptions();
        d.ButtonCtgGeneralClick(d.ButtonCtgSpeed);
        d.SendUsageEvent = [this](const QString &Name) { Events << Name; };
        return d;
    }
    // A drag of the bar through Positions: focus, press, moves, release.
    static void Drag(TFormAudioOptions &D, std::initializer_list<int32_t> Positions)
    {
        D.SpeedBarEnter(D.SpeedBar);
        D.SpeedBar->SetTag(1);
        for (int32_t p : Positions)
            D.SpeedBar->SetPosition(p);
        D.SpeedBarMouseUp();
        D.SpeedBarExit(D.SpeedBar);
    }
    // A pick in the list: focus, choose, leave.
    static void Pick(TFormAudioOptions &D, int32_t Index)
    {
        D.SpeedBoxEnter(D.SpeedBox);
        D.SpeedBox->SetItemIndex(Index);
        D.SpeedBoxChange(D.SpeedBox);
        D.SpeedBoxExit(D.SpeedBox);
    }
    int32_t Records() { return Form->History()->Count(); }
    QStringList Events;
};

} // namespace

TEST_F(AudioOptionsSpeedTest, PageOpensOnTheTracksSpeed)
{
    AddTracks(Model().TrackList(), {0, 10000}, 8000);
    Model().TrackList()->GetTrack(1)->SetSpeed(1.2f);
    TFormAudioOptions &d = Open(Model().TrackList(), {0});
    EXPECT_TRUE(d.ButtonCtgSpeed->Visible());
    EXPECT_TRUE(d.PanelSpeed->Visible());
    EXPECT_EQ(d.SpeedBox->ItemIndex(), SpeedScale::NormalIndex);
    EXPECT_EQ(d.SpeedBar->Position(), 0);
    EXPECT_EQ(d.SpeedValueLabel->Caption(), QStringLiteral("1x"));
    EXPECT_FALSE(d.SpeedResetButton->Enabled());

    // 1.2 is none of the list's speeds: "other value", the bar at 10; showing it changes nothing.
    Model().DeselectTracks();
    Model().TrackList()->GetTrack(1)->SetSelect(true);
    d.RefrOptions();
    EXPECT_EQ(d.SpeedBox->ItemIndex(), SpeedScale::OtherIndex);
    EXPECT_EQ(d.SpeedBar->Position(), 10);
    EXPECT_EQ(d.SpeedValueLabel->Caption(), QStringLiteral("1.20x"));
    EXPECT_TRUE(d.SpeedResetButton->Enabled());
    EXPECT_EQ(Records(), 0);

    // A project's nonsense speed is shown, clamped on the bar, and kept in the track.
    Model().TrackList()->GetTrack(1)->SetSpeed(-3.0f);
    d.RefrOptions();
    EXPECT_EQ(d.SpeedBox->ItemIndex(), SpeedScale::OtherIndex);
    EXPECT_EQ(d.SpeedBar->Position(), SpeedScale::BarMin);
    EXPECT_FLOAT_EQ(Model().TrackList()->GetTrack(1)->Speed(), -3.0f);
}

TEST_F(AudioOptionsSpeedTest, LongerVoiceRecordPushesOnlyWhatItWouldOverlap)
{
    struct Case {
        int64_t SuccessorStart; // the first record runs 0..60 000 ms
        int32_t Index;
        int64_t Moved;
    };
    const Case cases[] = {
        {70'000, 1, 50'000}, // 10 s after its end: pushed to the new end
        {120'000, 1, 0},     // 60 s after its end: room enough
        {70'000, 5, 0},      // faster: shorter, nothing moves
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.SuccessorStart + c.Index);
        TTrackList *voice = Model().RecordsTrackList();
        while (voice->Count() > 0)
            Model().DelTracksToTimeInterval(voice, 0, 1'000'000, false, 0);
        AddTracks(voice, {0, c.SuccessorStart, c.SuccessorStart + 70'000}, 60'000);
        ASSERT_EQ(voice->Count(), 3);
        TFormAudioOptions &d = Open(voice, {0});
        Pick(d, c.Index);
        EXPECT_FLOAT_EQ(voice->GetTrack(0)->Speed(), SpeedScale::SpeedOfListIndex(c.Index, 1));
        EXPECT_EQ(voice->GetTrack(1)->TimeStart(), c.SuccessorStart + c.Moved);
        EXPECT_EQ(voice->GetTrack(2)->TimeStart(), c.SuccessorStart + 70'000 + c.Moved);
        EXPECT_EQ(Records(), 1);
        Form->CloseFormAudioOptions();
    }
}

TEST_F(AudioOptionsSpeedTest, OneDragIsOneStep)
{
    // The row selects one track at a time: the drag sets that one and leaves the others.
    AddTracks(Model().TrackList(), {0, 10000, 20000, 30000}, 8000);
    TFormAudioOptions &d = Open(Model().TrackList(), {2});
    Drag(d, {20, 40, 50});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(Model().TrackList()->GetTrack(i)->Speed(), i == 2 ? 2.0f : 1.0f) << i;
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(d.SpeedBox->ItemIndex(), 5);
    EXPECT_EQ(d.SpeedValueLabel->Caption(), QStringLiteral("2x"));
    EXPECT_FALSE(Form->History()->Locked());
    // A second drag is a second step; the usage event goes once.
    Drag(d, {0});
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(Events.count(QStringLiteral("EdAudioSpeed")), 1);
}

// Choices in the list while it keeps the focus are one step, unless another step came between them.
TEST_F(AudioOptionsSpeedTest, AChoiceAfterAnotherStepIsAStepOfItsOwn)
{
    AddTracks(Model().TrackList(), {0}, 8000);
    TFormAudioOptions &d = Open(Model().TrackList(), {0});
    TMusicTrack &track = *Model().TrackList()->GetTrack(0);
    d.SpeedBoxEnter(d.SpeedBox);
    d.SpeedBox->SetItemIndex(5);
    d.SpeedBoxChange(d.SpeedBox);
    const float first = track.Speed();
    ASSERT_NE(first, 1.0f);
    // Another edit, the list keeping the focus.
    {
        TEditTransaction edit(Form->History(), hssrtOnlyTracks);
        track.SetTimeStart(2000);
        edit.Commit();
    }
    d.SpeedBox->SetItemIndex(3);
    d.SpeedBoxChange(d.SpeedBox);
    d.SpeedBoxExit(d.SpeedBox);
    ASSERT_NE(track.Speed(), first);
    // The first choice, the edit and the second choice: three steps.
    EXPECT_EQ(Records(), 3);
    EXPECT_FALSE(Form->History()->Locked());
}

TEST_F(AudioOptionsSpeedTest, LabelClickAndResetAreOneStepEach)
{
    AddTracks(Model().TrackList(), {0}, 8000);
    TFormAudioOptions &d = Open(Model().TrackList(), {0});
    TMusicTrack *track = Model().TrackList()->GetTrack(0);
    d.SpeedMarkClick(d.SpeedLabel[7]);
    EXPECT_FLOAT_EQ(track->Speed(), 4.0f);
    EXPECT_EQ(d.SpeedBar->Position(), 100);
    EXPECT_EQ(d.SpeedBox->ItemIndex(), 7);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(d.SpeedResetButton->Enabled());
    d.SpeedMarkClick(d.Image_MarkerBand[1]);
    EXPECT_FLOAT_EQ(track->Speed(), 0.5f);
    EXPECT_EQ(Records(), 2);
    d.SpeedMarkClick(d.SpeedBox); // any other sender is ignored
    EXPECT_EQ(Records(), 2);
    d.SpeedResetButtonClick(d.SpeedResetButton);
    EXPECT_FLOAT_EQ(track->Speed(), 1.0f);
    EXPECT_FALSE(d.SpeedResetButton->Enabled());
    EXPECT_EQ(Records(), 3);
    EXPECT_FALSE(Form->History()->Locked());
    // Resizing re-places the label only.
    d.SetBounds(0, 0, 500, 400);
    d.SpeedManualPanelResize(d.SpeedManualPanel);
    EXPECT_FLOAT_EQ(track->Speed(), 1.0f);
    EXPECT_EQ(Records(), 3);
}

TEST_F(AudioOptionsSpeedTest, WithoutATrackThePageIsDisabledAndIdle)
{
    AddTracks(Model().TrackList(), {0}, 8000);
    TFormAudioOptions &d = Open(Model().TrackList(), {0});
    Model().DeselectTracks();
    Model().TrackList()->SetLastSelectIndex(-1);
    d.RefrOptions();
    EXPECT_FALSE(d.PanelSpeed->Enabled());
    Pick(d, 5);
    d.SpeedMarkClick(d.SpeedLabel[7]);
    EXPECT_FLOAT_EQ(Model().TrackList()->GetTrack(0)->Speed(), 1.0f);
    EXPECT_EQ(Records(), 0);
}

// The paused preview's time is shown again at once after a speed change, by one position tick run
// as if the play button were down; the button keeps its own state.
TEST_F(AudioOptionsSpeedTest, ASpeedChangeShowsThePausedPreviewsTimeAtOnce)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    Form->AddFilesQueue()->AddFiles({media->Clip}, false);
    auto *time = FindNamed<TLabel>(*Form, "LabelTime");
    auto *play = FindNamed<TSpeedButton>(*Form, "ButtonPlay");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return Model().FrameList()->Count() == 1 &&
               !FindNamed<TTimer>(*Form, "TimerAddNewFiles")->Enabled() && !time->Caption().isEmpty();
    }));
    AddTracks(Model().TrackList(), {0}, 8000);
    TFormAudioOptions &d = Open(Model().TrackList(), {0});
    TPlayers *players = Form->Preview().Players();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return players && !players->Items().empty() && !players->SeekTimerEnabled() &&
               !players->Seeking(true);
    }));
    time->SetCaption(QStringLiteral("-"));
    d.SpeedMarkClick(d.SpeedLabel[5]);
    EXPECT_NE(time->Caption(), QStringLiteral("-"));
    EXPECT_EQ(play->Tag(), 0);
    EXPECT_FALSE(play->Down());
}

// The timeline draws a track at its new length as soon as its speed changes.
TEST_F(AudioOptionsSpeedTest, ASpeedChangeRedrawsTheTracksBoxAtItsNewLength)
{
    TTimeLineBlock &block = *Form->TimeLineControl()->TimeLineBlock();
    const struct {
        TTrackList *List;
        TTimeLineLayerTracks *Row;
    } rows[] = {{Model().TrackList(), block.LayerMusic.get()},
                {Model().RecordsTrackList(), block.LayerRecords.get()}};
    for (const auto &r : rows)
        AddTracks(r.List, {0}, 8000);
    Form->TimeLineControl()->Resize();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row == block.LayerMusic.get() ? "music" : "voice");
        ASSERT_EQ(r.Row->VisibleTracks.size(), 1u);
        const int32_t before = r.Row->VisibleTracks.front().Rect.Width();
        TFormAudioOptions &d = Open(r.List, {0});
        d.SpeedMarkClick(d.SpeedLabel[5]);
        ASSERT_FLOAT_EQ(r.List->GetTrack(0)->Speed(), 2.0f);
        ASSERT_EQ(r.Row->VisibleTracks.size(), 1u);
        EXPECT_NEAR(r.Row->VisibleTracks.front().Rect.Width() * 2, before, 4);
    }
}

// On a 144-dpi screen the category column, the list and its rows grow, and the mark texts shrink
// so the fourteen of them still fit.
TEST_F(AudioOptionsSpeedTest, AScreenOtherThan96DpiScalesTheColumnListAndTexts)
{
    const float saved = ScreenScale;
    ScreenScale = 1.5f;
    auto d = std::make_unique<TFormAudioOptions>(*Form);
    ScreenScale = saved;
    EXPECT_EQ(d->PanelCtgProp->Width(), 251);
    EXPECT_EQ(d->ButtonCtgSpeed->Width(), 251);
    EXPECT_EQ(d->ButtonCtgGeneral->Font().Size, 10);
    EXPECT_EQ(d->SpeedBox->Height(), 42);
    EXPECT_EQ(d->SpeedBox->ItemHeight(), 33);
    EXPECT_EQ(d->Image_MarkerBand[0]->Left(), 24);
    for (TsLabel *label : d->SpeedLabel)
        EXPECT_EQ(label->Font().Size, 8);

    // At 96 dpi the form keeps the sizes it is drawn with.
    auto flat = std::make_unique<TFormAudioOptions>(*Form);
    EXPECT_EQ(flat->PanelCtgProp->Width(), 167);
    EXPECT_EQ(flat->SpeedBox->ItemHeight(), 22);
}
