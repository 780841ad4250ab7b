/*
 * Implements the panel's host interface in memory, so a test can run panel code and then read what
 * it asked for. The Add methods hand clips to Doc, and FrameAt and ItemAt reach a slide and its
 * clip by the same timeline index. An edit starts with BeginEdit, which stores a snapshot in
 * Records, and ends with Commit, which keeps or drops it; Undo consumes the newest one. Calls
 * worth checking raise a counter, set a flag or fill a list, while others do nothing or give a
 * fixed answer. Adding a clip does not select it, so Select has to follow.
 */
#pragma once
// The main window as the clip properties panel sees it, over a real project and timeline with small
// clips. Each undo step keeps the clip values it would restore; Undo puts them back.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/foundation/TempManager.h"
#include "src/project/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

namespace paneltest
{

class TPanelTestHost : public TOptionsPanelHost
{
public:
    TPanelTestHost()
    {
        // The comma expression runs both setups once per process, when the first host is built,
        // and leaves true as the value; later hosts skip them.
        static const bool Ready = (TempManagerInitialization(), InstallVideoItemServices(), true);
        (void)Ready;
        // Must be linked before any clip is added: AddVideo looks up in TimeLine the slide for the
        // index that Doc.AddItem returned.
        Doc.StoryBoard = &TimeLine;
    }

    // ---- the project ----
    QString Picture()
    {
        // The image is written on the first call and reused after that, so all photos of one host
        // share a file.
        const QString Path = Dir.file(QStringLiteral("p.png"));
        if (!QFile::exists(Path)) {
            QImage Image(8, 6, QImage::Format_ARGB32);
            Image.fill(0xFF336699);
            Image.save(Path);
        }
        return Path;
    }
    int32_t AddPhoto(int64_t Duration = 4000)
    {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Picture();
        photo->Duration = Duration;
        // Clips start without a transition; a test that needs one sets it afterwards.
        photo->Transition.Duration = 0;
        return Added(Doc.AddItem(photo, true));
    }
    int32_t AddTitle(int64_t Duration = 4000)
    {
        auto *title = new TVideoItemTitles;
        title->Duration = Duration;
        title->Transition.Duration = 0;
        return Added(Doc.AddItem(title, true));
    }
    int32_t AddSlide(int64_t Duration = 4000)
    {
        auto *slide = new TVideoItemSlide;
        slide->Duration = Duration;
        slide->Transition.Duration = 0;
        return Added(Doc.AddItem(slide, true));
    }
    // A video clip of Length ms with sound (AudioStreams 1) or without.
    int32_t AddVideo(int64_t Length = 4000, int32_t AudioStreams = 1)
    {
        auto *video = new TVideoItemFile;
        video->VideoFile = QStringLiteral("clip.mp4");
        // The source length stays fixed whatever Length is; Length only sets the cut.
        // AddVideo(4000) uses 0 to 4000 of a source of 10000.
        video->Duration = 10000;
        video->SetFileDuration(10000000);
        video->SetFrameDuration(40);
        video->SetAudioStreamCount(AudioStreams);
        video->CutBegin = 0;
        video->CutEnd = Length;
        video->Transition.Duration = 0;
        const int32_t index = Added(Doc.AddItem(video, true));
        // The slide holds its own cut and duration, and it can be reached only once the item is
        // added. They are set to the clip's values so both agree; Length has to fit in 32 bits.
        TFrame *slide = FrameAt(index);
        slide->SetCutLeft(0);
        slide->SetCutRight(int32_t(Length));
        slide->SetDuration(int32_t(Length));
        return index;
    }
    // Selects the clip at Index alone.
    void Select(int32_t Index)
    {
        // The slide flags, Selected and the list's last index are changed together, since panel
        // code may read any of them. An index outside the list, such as -1, clears every flag, and
        // FrameAt then gives null for the selection.
        for (int32_t i = 0; i < TimeLine.FrameList()->Count(); ++i)
            TimeLine.FrameList()->GetFrame(i)->SetSelect(i == Index);
        Selected = Index;
        TimeLine.FrameList()->SetLastSelectIndex(Index);
    }

    // ---- undo ----
    // The clip values an undo step restores.
    struct TClipState {
        int64_t Duration;
        int32_t Volume;
        // Gain comes from the clip and SlideGain from its slide; they are separate fields, so a
        // step has to save both.
        double Gain, SlideGain;
        bool Mute;
    };
    // One entry per slide in timeline order. The position is the only link back to the clip, and
    // each slide must have an item.
    std::vector<TClipState> State() const
    {
        std::vector<TClipState> r;
        for (int32_t i = 0; i < TimeLine.FrameList()->Count(); ++i) {
            const TFrame *f = TimeLine.FrameList()->GetFrame(i);
            const TVideoItem *v = f->DataPointer();
            r.push_back({v->Duration, v->Volume, v->GainVolume, f->GainVolume, v->Mute});
        }
        return r;
    }
    // Needs at least one record. It restores values by position and neither adds nor removes
    // clips, so the clips of the snapshot must still be there in the same order; clips appended
    // later are left alone.
    void Undo()
    {
        // Copied, because pop_back destroys the element that back() refers to.
        const std::vector<TClipState> s = Records.back();
        Records.pop_back();
        for (size_t i = 0; i < s.size(); ++i) {
            TFrame *f = TimeLine.FrameList()->GetFrame(int32_t(i));
            TVideoItem *v = f->DataPointer();
            v->Duration = s[i].Duration;
            v->Volume = s[i].Volume;
            v->GainVolume = s[i].Gain;
            f->GainVolume = s[i].SlideGain;
            v->Mute = s[i].Mute;
        }
    }

    // ---- TOptionsPanelHost ----
    int32_t SelectedIndex() const override { return Selected; }
    TFrame *FrameAt(int32_t Index) const override
    {
        return Index >= 0 && Index < TimeLine.FrameList()->Count() ? TimeLine.FrameList()->GetFrame(Index)
                                                                   : nullptr;
    }
    TVideoItem *ItemAt(int32_t Index) const override
    {
        const TFrame *f = FrameAt(Index);
        return f ? f->DataPointer() : nullptr;
    }
    // The interface wants a mutable pointer from a const method, hence the cast.
    TTimeLineModel *TimeLineModel() const override { return const_cast<TTimeLineModel *>(&TimeLine); }
    TProjectVideoEditor *ProjectEditor() const override { return const_cast<TProjectVideoEditor *>(&Doc); }
    void RepaintTimeline() override { ++Repaints; }
    std::unique_ptr<TPanelEdit> BeginEdit() override
    {
        struct TStep : TPanelEdit {
            TStep(TPanelTestHost &H) : Host(H)
            {
                // Nested steps belong to the outer one, as the history's lock makes them.
                Outer = Host.Open++ == 0;
                // Taken before the caller changes anything, so the record holds the old values.
                // The first step sees Open at 0 and records; one begun inside it sees 1 and adds
                // nothing.
                if (Outer)
                    Host.Records.push_back(Host.State());
            }
            // A step released without Commit, for instance while an exception unwinds, ends as
            // unchanged and its record goes.
            ~TStep() override
            {
                if (!Done)
                    Commit(false);
            }
            void Commit(bool Changed) override
            {
                // A second Commit, or the destructor after one, must not lower Open again.
                if (Done)
                    return;
                Done = true;
                --Host.Open;
                // The outer step alone decides: its Commit(false) drops the record even if a
                // nested step reported a change. The last record is its own because nested steps
                // push none.
                if (Outer && !Changed)
                    Host.Records.pop_back();
            }
            TPanelTestHost &Host;
            bool Outer = false, Done = false;
        };
        return std::make_unique<TStep>(*this);
    }
    void MarkModified() override { Modified = true; }
    TVideoEffectsManager *ManagerEffects() override { return nullptr; }
    int32_t ManagerEffectsIndex() const override { return Selected; }
    void LoadManagerEffect() override {}
    void SaveManagerEffect() override { ++EffectStores; }
    TPlayers *Players() override { return nullptr; }
    bool PlayButtonDown() const override { return false; }
    void ButtonPlayClick() override {}
    void AddCurSynchrToArray(int32_t) override { ++Synchs; }
    // Preview and timeline share Cursor, so SetTimePosition moves both.
    int64_t PreviewPositionMs() const override { return Cursor; }
    // Positions arrive in microseconds while Cursor is in milliseconds: a seek to 1234 is stored
    // as 1234000. Cursor itself does not move.
    void FFPlayersSeek(int64_t PositionUs, bool, bool) override { Seeks.push_back(PositionUs); }
    int64_t TimePosition() const override { return Cursor; }
    void SetTimePosition(int64_t Ms) override { Cursor = Ms; }
    void UpdatePreviewFrame() override {}
    // The leading :: selects the free function; without it the name would find this method, which
    // takes one argument.
    void CorrectEffectDuration(int32_t Index) override { ::CorrectEffectDuration(Doc, Index); }
    void TimelineLengthsChanged() override
    {
        // Offsets are recomputed here as after an added clip, so later reads see times that fit
        // the new lengths.
        InitTimesOffset(Doc);
        ++LengthUpdates;
    }
    void SetVideoPositionThread(bool, bool) override {}
    void UpdateVolumeMapMaxDuration() override {}
    bool FirstUsage(TPanelUsage Kind) override
    {
        // A reference, so setting it marks the kind as sent for this host. Volume, Volume, Speed
        // gives true, false, true. The enum value must stay below the size of Sent.
        bool &sent = Sent[size_t(Kind)];
        const bool first = !sent;
        sent = true;
        return first;
    }
    // Keeps the name alone; the two values are dropped.
    void SendEvent(const QString &Name, const QString &, const QString &) override { Events.append(Name); }
    bool OpenTitleEditor(int32_t Index) override
    {
        TitleEditorOpened.push_back(Index);
        return true;
    }
    void TrimClip() override { ++Trims; }
    bool MirrorClip(bool, bool) override { return false; }
    bool ToggleStabilization() override { return false; }
    void DetachAudio(bool Restore) override { Detaches.push_back(Restore); }
    bool StretchInFrameEnabled() const override { return StretchEnabled; }
    void ShowPipetteCursor(bool Armed) override { PipetteCursor = Armed; }
    bool RunPanZoomEditor(TVideoItem &, const QString &, int32_t) override { return false; }
    // Answers with Answer and keeps the questions.
    bool ConfirmQuestion(const QString &Question) override
    {
        Questions.append(Question);
        return Answer;
    }
    QStringList Questions;
    // Questions are declined unless a test sets this to true.
    bool Answer = false;
    void HideOptionsContainer() override { ++Hides; }
    void AfterPanelClosed() override {}
    void RealignOptionsContainer() override {}
    void StopAudioRecording() override { ++RecordingStops; }
    void TimelineSpeedIconsChanged() override {}
    void ShowPlayerPosition() override {}
    int32_t RecordingStops = 0;

    testsupport::TempDir Dir;
    // Declared before Doc, so Doc, which points to it, is destroyed first.
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    int32_t Selected = -1;
    // Oldest step first; each inner vector has one entry per slide.
    std::vector<std::vector<TClipState>> Records;
    // Steps begun and not yet finished; back at 0 once every edit has ended.
    int32_t Open = 0;
    bool Modified = false, StretchEnabled = false, PipetteCursor = false;
    bool Sent[5] = {};
    int32_t Repaints = 0, EffectStores = 0, Synchs = 0, LengthUpdates = 0, Trims = 0, Hides = 0;
    int64_t Cursor = 0;
    std::vector<int64_t> Seeks;
    std::vector<int32_t> TitleEditorOpened;
    std::vector<bool> Detaches;
    QStringList Events;

private:
    // Passes the index through so the Add methods can return it directly, after the offsets have
    // taken in the new clip.
    int32_t Added(int32_t Index)
    {
        InitTimesOffset(Doc);
        return Index;
    }
};

} // namespace paneltest
