#pragma once
// The main window as the clip panel's image, enhancement and filter sections see it: one selected
// clip (a photo unless another is set), undo steps that keep the settings they would restore, and
// optionally real preview players.
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemPhoto.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

namespace testsupport
{

// One photo selected; each step keeps a copy of the clip's settings it would restore.
class TPanelSectionsHost : public TOptionsPanelHost
{
public:
    struct TEdit : TPanelEdit {
        TPanelSectionsHost &H;
        explicit TEdit(TPanelSectionsHost &AH) : H(AH) { H.Steps.push_back(H.ItemAt(0)->UpdateVideo); }
        void Commit(bool Changed) override
        {
            if (!Changed)
                H.Steps.pop_back();
            Done = true;
        }
        ~TEdit() override
        {
            if (!Done)
                H.Steps.pop_back();
        }
        bool Done = false;
    };

    TVideoItemPhoto Photo;
    // The selected clip when set, else the photo.
    TVideoItem *Selected = nullptr;
    TPlayers *PlayersPtr = nullptr;
    int32_t Seeks = 0;
    std::vector<TUpdateVideo> Steps;
    std::vector<QString> Events;
    int32_t Modified = 0;

    TPanelSectionsHost() { Photo.TypeItem = 2; }
    int32_t SelectedIndex() const override { return 0; }
    TFrame *FrameAt(int32_t) const override { return nullptr; }
    TVideoItem *ItemAt(int32_t Index) const override
    {
        if (Index != 0)
            return nullptr;
        return Selected ? Selected : const_cast<TVideoItemPhoto *>(&Photo);
    }
    TTimeLineModel *TimeLineModel() const override { return nullptr; }
    TProjectVideoEditor *ProjectEditor() const override { return nullptr; }
    void RepaintTimeline() override {}
    std::unique_ptr<TPanelEdit> BeginEdit() override { return std::make_unique<TEdit>(*this); }
    void MarkModified() override { ++Modified; }
    TVideoEffectsManager *ManagerEffects() override { return nullptr; }
    int32_t ManagerEffectsIndex() const override { return -1; }
    void LoadManagerEffect() override {}
    void SaveManagerEffect() override {}
    TPlayers *Players() override { return PlayersPtr; }
    bool PlayButtonDown() const override { return false; }
    void ButtonPlayClick() override {}
    void AddCurSynchrToArray(int32_t) override {}
    int64_t PreviewPositionMs() const override { return PositionMs; }
    int64_t PositionMs = 0;
    void FFPlayersSeek(int64_t PositionUs, bool Wait, bool PrepareNext) override
    {
        ++Seeks;
        if (PlayersPtr)
            PlayersPtr->Seek(PositionUs, Wait, PrepareNext);
    }
    int64_t TimePosition() const override { return 0; }
    void SetTimePosition(int64_t) override {}
    void UpdatePreviewFrame() override {}
    void CorrectEffectDuration(int32_t) override {}
    void TimelineLengthsChanged() override {}
    void SetVideoPositionThread(bool, bool) override {}
    void UpdateVolumeMapMaxDuration() override {}
    bool FirstUsage(TPanelUsage) override { return true; }
    void SendEvent(const QString &Name, const QString &Value1, const QString &) override
    {
        Events.push_back(Name + QLatin1Char('/') + Value1);
    }
    bool OpenTitleEditor(int32_t) override { return false; }
    void TrimClip() override {}
    bool MirrorClip(bool, bool) override { return false; }
    // As the main window's switch: one step, the clip's flag flipped; videos only.
    bool ToggleStabilization() override
    {
        TVideoItem *item = ItemAt(0);
        if (item->TypeItem != 1)
            return false;
        BeginEdit()->Commit(true);
        item->UpdateVideo.VideoStabFilter = item->UpdateVideo.VideoStabFilter == 1 ? 0 : 1;
        ++Modified;
        return true;
    }
    void DetachAudio(bool) override {}
    bool StretchInFrameEnabled() const override { return false; }
    void ShowPipetteCursor(bool) override {}
    bool RunPanZoomEditor(TVideoItem &, const QString &, int32_t) override { return false; }
    bool ConfirmQuestion(const QString &) override
    {
        ADD_FAILURE() << "unexpected question";
        return false;
    }
    void HideOptionsContainer() override {}
    void AfterPanelClosed() override {}
    void RealignOptionsContainer() override {}
    void StopAudioRecording() override {}
    void TimelineSpeedIconsChanged() override {}
    void ShowPlayerPosition() override {}
};

} // namespace testsupport
