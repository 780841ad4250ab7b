/*
 * Lets section tests run against fixed answers and read back tallies of what the section called. A
 * step raises Open when BeginEdit makes it, adds to Kept or Dropped when committed, and lowers
 * Open when destroyed; no clip values are saved, so nothing can be undone here. Clips go through
 * Doc onto TimeLine, and a test then sets Selected itself. Mirror calls and usage events are
 * stored as text, and a test can plug in its own pan-zoom editor.
 */
#pragma once
// A bare project over its own timeline standing in for the main window under the panel's speed,
// motion and background sections: it counts the undo steps kept and dropped, the preview calls and
// the usage events.
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

namespace sectiontest
{

class TSectionTestHost : public TOptionsPanelHost
{
public:
    TSectionTestHost()
    {
        // Both setups run once, before the first host adds a clip; the static keeps later hosts
        // from repeating them.
        static const bool Ready = (TempManagerInitialization(), InstallVideoItemServices(), true);
        (void)Ready;
        Doc.StoryBoard = &TimeLine;
    }

    // Nested steps are not merged: each one counts for itself.
    class TStep : public TPanelEdit
    {
    public:
        explicit TStep(TSectionTestHost &Host) : FHost(Host) { ++FHost.Open; }
        ~TStep() override
        {
            // A step released without Commit counts as dropped, so an abandoned edit still shows
            // in the tally.
            if (!FDone)
                ++FHost.Dropped;
            // Lowered here and not in Commit, so a committed step stays open until its owner
            // releases it.
            --FHost.Open;
        }
        void Commit(bool Changed) override
        {
            FDone = true;
            // The conditional yields the counter itself, so the increment lands on Kept or
            // Dropped. Each call counts, so a step is to be committed once at most.
            ++(Changed ? FHost.Kept : FHost.Dropped);
        }

    private:
        TSectionTestHost &FHost;
        bool FDone = false;
    };

    // Appends a video clip of a source span of CutMs; its slide index.
    int32_t AddVideo(int64_t CutMs = 10000, TPoint Size = {640, 480})
    {
        auto *video = new TVideoItemFile;
        video->TypeItem = 1;
        video->CutBegin = 0;
        video->CutEnd = CutMs;
        // Equal to the cut span, which is the clip's length at normal speed: 10000 by default.
        video->Duration = CutMs;
        video->VideoSize = Size;
        video->Transition.Duration = 0;
        return Doc.AddItem(video, true);
    }
    int32_t AddPhoto(int64_t Ms = 4000, TPoint Size = {640, 480})
    {
        auto *photo = new TVideoItemPhoto;
        photo->TypeItem = 2;
        photo->Duration = Ms;
        photo->PhotoSize = Size;
        // Both sizes are the same, so the photo starts as one that was not resized.
        photo->OrigSize = Size;
        photo->Transition.Duration = 0;
        return Doc.AddItem(photo, true);
    }

    int32_t SelectedIndex() const override { return Selected; }
    TFrame *FrameAt(int32_t Index) const override
    {
        // Null for an index outside the list, including the initial Selected of -1; ItemAt passes
        // that null on.
        return Index >= 0 && Index < TimeLine.FrameList()->Count() ? TimeLine.FrameList()->GetFrame(Index)
                                                                   : nullptr;
    }
    TVideoItem *ItemAt(int32_t Index) const override
    {
        TFrame *frame = FrameAt(Index);
        return frame ? frame->DataPointer() : nullptr;
    }
    TTimeLineModel *TimeLineModel() const override { return const_cast<TTimeLineModel *>(&TimeLine); }
    TProjectVideoEditor *ProjectEditor() const override { return const_cast<TProjectVideoEditor *>(&Doc); }
    void RepaintTimeline() override {}
    void TimelineSpeedIconsChanged() override { ++IconRelayouts; }
    void ShowPlayerPosition() override { ++PositionShows; }
    // Building or refreshing a form can raise these too, so compare with a value read just before
    // the action under test.
    int32_t IconRelayouts = 0;
    int32_t PositionShows = 0;
    std::unique_ptr<TPanelEdit> BeginEdit() override { return std::make_unique<TStep>(*this); }
    void MarkModified() override { ++Modified; }
    TVideoEffectsManager *ManagerEffects() override { return nullptr; }
    int32_t ManagerEffectsIndex() const override { return Selected; }
    void LoadManagerEffect() override {}
    void SaveManagerEffect() override {}
    TPlayers *Players() override { return nullptr; }
    bool PlayButtonDown() const override { return false; }
    void ButtonPlayClick() override {}
    void AddCurSynchrToArray(int32_t) override {}
    int64_t PreviewPositionMs() const override { return 0; }
    void FFPlayersSeek(int64_t, bool, bool) override {}
    int64_t TimePosition() const override { return 0; }
    void SetTimePosition(int64_t) override {}
    void UpdatePreviewFrame() override { ++Redraws; }
    void CorrectEffectDuration(int32_t) override {}
    void TimelineLengthsChanged() override { ++Resyncs; }
    void SetVideoPositionThread(bool, bool) override {}
    void UpdateVolumeMapMaxDuration() override {}
    // Every use counts as the first, so repeated events are not held back and Events can contain
    // the same name several times.
    bool FirstUsage(TPanelUsage) override { return true; }
    void SendEvent(const QString &Name, const QString &Value1, const QString &Value2) override
    {
        // Empty values keep their colons: EdSpeed with two empty values becomes "EdSpeed::".
        Events.append(QStringList{Name, Value1, Value2}.join(QLatin1Char(':')));
    }
    bool OpenTitleEditor(int32_t) override { return false; }
    void TrimClip() override {}
    bool MirrorClip(bool Vertical, bool On) override
    {
        // The flag prints as a digit: vertical on gives "V:1", horizontal off gives "H:0".
        Mirrors.append(QStringLiteral("%1:%2").arg(Vertical ? "V" : "H").arg(On));
        return true;
    }
    bool ToggleStabilization() override { return false; }
    void DetachAudio(bool) override {}
    bool StretchInFrameEnabled() const override { return true; }
    void ShowPipetteCursor(bool Armed) override { PipetteCursor = Armed; }
    bool RunPanZoomEditor(TVideoItem &Item, const QString &Folder, int32_t Orient) override
    {
        // The function is tested first because calling an empty std::function throws.
        return PanZoomEditor && PanZoomEditor(Item, Folder, Orient);
    }
    // The main window's pan-zoom editor; empty: cancelled.
    std::function<bool(TVideoItem &, const QString &, int32_t)> PanZoomEditor;
    // No section here loses linked items: a question is a fault.
    bool ConfirmQuestion(const QString &) override
    {
        // Marks the test as failed but lets it run on, so an answer is still needed; false
        // declines.
        ADD_FAILURE() << "unexpected question";
        return false;
    }
    void HideOptionsContainer() override {}
    void AfterPanelClosed() override {}
    void RealignOptionsContainer() override {}
    void StopAudioRecording() override {}

    // Has to come before Doc, which keeps a pointer to it and is therefore destroyed first.
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    // Setting this does not touch the slides' own selection flags; tests with several selected
    // clips set those through SetSelect.
    int32_t Selected = -1;
    int32_t Open = 0;
    int32_t Kept = 0;
    int32_t Dropped = 0;
    // A count, so a test can require that a plain refresh left it at 0.
    int32_t Modified = 0;
    bool PipetteCursor = false;
    int32_t Redraws = 0;
    int32_t Resyncs = 0;
    QStringList Events;
    QStringList Mirrors;
};

} // namespace sectiontest
