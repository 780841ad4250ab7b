#pragma once
// TFormCutMusic: the borderless popup in which a wizard's music track is trimmed between two markers,
// played through the caller's player. Made once and reused; the caller reads its record back in
// OnChangeCut, which fires once for every close.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBassDeviceKeeper;
class TBassPlayer;
class TImageButton;
class TMaskEdit;
class TPosbar;
class TsBitBtn;
class TsLabel;
class TTimer;
class TImage;

namespace musictrim
{
// A music track's file and its used part, all in milliseconds (the playlists' record of the same
// name counts microseconds).
struct TSoundParams {
    QString FileName;
    int64_t Duration = 0;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
};
using PSoundParams = TSoundParams *;
} // namespace musictrim

// "hh:mm:ss" in milliseconds: a text not 8 long gives 0, blanks read as 0, minutes and seconds above
// 59 count as 59.
int64_t ParseCutTime(const QString &Text);

class TFormCutMusic : public TForm
{
public:
    explicit TFormCutMusic(TComponent *AOwner);
    ~TFormCutMusic() override;

    // True when the player opened the record's file. Without a player only the edits follow.
    bool LoadParams(musictrim::PSoundParams Params);
    TBassPlayer *BassPlayer() const { return FBassPlayer; }
    void SetBassPlayer(TBassPlayer *Value) { FBassPlayer = Value; }
    TNotifyEvent OnChangeCut;
    // The working copy, following the bar.
    const musictrim::TSoundParams &Params() const { return FParams; }

    TImage *ImageBg = nullptr;
    TImage *ImageBg2 = nullptr;
    TsLabel *LabelFileName = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TPosbar *ProgressBar = nullptr;
    TsLabel *LabelTime1 = nullptr;
    TsLabel *LabelDuration = nullptr;
    TsLabel *LabelTime2 = nullptr;
    TsLabel *LabelCutTime = nullptr;
    TsBitBtn *ButtonClear = nullptr;
    TImageButton *ButtonCutLeft = nullptr;
    TMaskEdit *EditBeginTime = nullptr;
    TsLabel *LabelSeparator = nullptr;
    TMaskEdit *EditEndTime = nullptr;
    TImageButton *ButtonCutRight = nullptr;
    TsBitBtn *ButtonSave = nullptr;
    TsBitBtn *ButtonCancel = nullptr;
    TTimer *TimerProgress = nullptr;

    void ButtonCutLeftClick(TObject *Sender);
    void ButtonCutRightClick(TObject *Sender);
    void ButtonClearClick(TObject *Sender);
    void ButtonPlayClick(TObject *Sender);
    void ButtonSaveClick(TObject *Sender);
    void ButtonCancelClick(TObject *Sender);
    void EditBeginTimeChange(TObject *Sender);
    void TimerProgressTimer(TObject *Sender);
    // Texts of the language file; also after a language switch.
    void Translate();

protected:
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;

private:
    void UpdateEdits();

    musictrim::TSoundParams FParams;
    musictrim::PSoundParams OriginalParams = nullptr;
    TBassPlayer *FBassPlayer = nullptr;
    bool UpdatingComponents = false;
    // While shown the sound card stays open, so that a play starts where the bar shows it.
    std::unique_ptr<TBassDeviceKeeper> FDeviceKeeper;
};
