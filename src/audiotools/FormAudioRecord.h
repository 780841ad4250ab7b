#pragma once
// The microphone recording dialog: records a sound device to a file in the chosen format, lets the
// user listen to it and hands the file to its opener (modal result 1), or keeps it out (2).
#include "platform/vcl/Forms.h"
#include "src/audiotools/VoiceRecorder.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TBassDeviceKeeper;
class TBassPlayer;
class TButton;
class TDeviceListing;
class TLabel;
class TPanel;
struct TProgressInfo;
struct TTerminateInfo;

class TFormAudioRecord : public TForm, public TVoiceRecorder
{
public:
    // Devices: where the sound comes from (the stored choice, else the first).
    TFormAudioRecord(TComponent *AOwner, TCaptureDeviceTable Devices);
    // The devices from Source, run on a thread of its own so that a listing that hangs holds up no
    // window; Start is off until they come in.
    TFormAudioRecord(TComponent *AOwner,
                     std::function<TCaptureDeviceTable(const std::atomic<bool> &Stop)> Source);
    ~TFormAudioRecord() override;
    bool DevicesListed() const;

    void ButtonStartRecordClick(TObject *Sender);
    void ButtonStopRecordClick(TObject *Sender);
    void ButtonPauseRecordClick(TObject *Sender);
    void ButtonPlayRecordClick(TObject *Sender);
    void LabelCodecInfoClick(TObject *Sender);
    void UpdateRecordButtons(TObject *Sender);
    void UpdateCodecInfo();

    // The lists as a format, and back.
    TVoiceRecordFormat Format() const;
    void SetFormat(const TVoiceRecordFormat &Value);
    void LoadParams();
    void SaveParams() const;

    TPanel *PanelBottom = nullptr;
    TButton *ButtonCancel = nullptr;
    TButton *ButtonSave = nullptr;
    TLabel *LabelInfo = nullptr;

    // Where new records go.
    QString FRecordsFolder;
    int64_t FLastDuration = 0;
    // Not owned; listening needs one.
    TBassPlayer *FBassPlayer = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;

private:
    TFormAudioRecord(TComponent *AOwner, TCaptureDeviceTable Devices, bool Listing);
    void DevicesCameIn(const TCaptureDeviceTable &Devices);
    void FFEncoderProgress(const TProgressInfo &Info);
    void FFEncoderTerminate(const TTerminateInfo &Info);
    void OpenRecordInPlayer();

    // The sound card stays open while the dialog is up, so that listening again is heard at once.
    std::unique_ptr<TBassDeviceKeeper> FDeviceKeeper;
    // The note above the buttons as translated, which no microphone replaces.
    QString FInfoText;
    std::unique_ptr<TDeviceListing> FListing;
};
