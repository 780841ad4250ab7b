#pragma once
// The motion editor of a video clip: the shared editor over a clip player that plays a working copy
// of the clip with the motion, and a thread that decodes the stills at the effect range's ends.
#include "src/clipeditors/panzoom/PanZoomEditorForm.h"

#include <memory>

class TMyFFPlayer;
class TUpdatePreviewTherad;

class TFormPanZoomVideoEditor : public TPanZoomEditorForm
{
public:
    explicit TFormPanZoomVideoEditor(TComponent *AOwner);
    ~TFormPanZoomVideoEditor() override;

    void LoadFromVideoItem(TVideoItem *Item) override;

    // The filter text the preview opens with: a neutral colour filter, a deinterlacer when Deinterlace,
    // and a downscale of frames wider than 1280 or higher than 1080.
    static QString BuildVideoFilters(TPoint OrigSize, bool Deinterlace = false);

    // The sound button: mutes or unmutes the preview.
    void SoundButtonClick(TObject *Sender);

    // The main window's deinterlacing choice; interlaced clips then preview deinterlaced.
    bool Deinterlacing = false;
    TsSpeedButton *SoundButton = nullptr;

    std::unique_ptr<TMyFFPlayer> FPlayer;
    std::unique_ptr<TUpdatePreviewTherad> FUpdatePreviewTherad;
    QString FVideoFilters;

protected:
    int64_t CutBeginMs() const override;
    void WriteWorkingCopy() override;
    void SeekPlayer(int64_t Time) override;
    void PausePlayer() override;
    void ButtonPlayClick(TObject *Sender) override;
    void RangeEndMoved(bool Start, int64_t Time) override;
    int64_t PlayerTime() const override;

private:
    void OpenPreviewVideo();
    // The still at absolute Time (µs) into a view; false when none could be decoded.
    bool LoadFramePreview(bool Start, int64_t Time);
    void PlayerPosition(int64_t APTS);
    void ProgressTimerTimer(TObject *Sender);
    void UpdateSoundButton();
    void ShowImagePlay();

    bool FOpened = false;
};
