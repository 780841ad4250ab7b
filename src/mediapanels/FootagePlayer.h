#pragma once
// The footage preview player: a hidden frame around one player whose pictures a timer copies into
// the title preview area. Clips are handed to its loader thread, which opens them on the main
// thread; other video files are opened directly and shown at their display aspect.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "src/mediapanels/FootageLoader.h"

#include <QString>
#include <cstdint>
#include <memory>

class TFFPlayer;
class TPanel;
class TTimer;

namespace mediapages
{

class TMediaPageHost;

class TFramePlayerFootage final : public vcl::TFrame, public TFootageOpener
{
public:
    // Below this play time no picture is copied: the first ones may still be the previous clip's.
    static constexpr int64_t kFirstCopyUs = 50'000;
    static constexpr int64_t kDefaultFrameDuration = 40'000;

    TFramePlayerFootage(TComponent *AOwner, TMediaPageHost &Host);
    ~TFramePlayerFootage() override;

    // Opens File on the main thread: footage clips play, other files open paused. True when opened.
    bool PlayerFootageOpenFile(const QString &File);
    // Hands File to the loader thread.
    void ThreadPlayFootage(const QString &File);
    // Pauses once; the preview copies stop until an open or PlayerResume.
    void PlayerStop();
    void PlayerResume();
    bool IsPlayng() const;
    QString FileName() const;
    bool Closed() const { return FClose; }
    bool Loading() const { return FLoading; }
    // Display size of the open video, (0, 0) when unknown.
    TPoint Size() const { return FSize; }
    int64_t FrameDuration() const { return FFrameDuration; }
    void SetUpdatePosition(bool Value) { FUpdatePosition = Value; }

    void TimerPreviewTimer(TObject *Sender);
    void FFPlayerPlayState(TObject *Sender, TPlayState State);

    TFFPlayer &Player() { return *FFPlayer; }
    TThreadLoaderFootageFile &Loader() { return *FThreadLoaderFootageFile; }

    TPanel *PanelFrame = nullptr;
    TTimer *TimerPreview = nullptr;

    // TFootageOpener, called by the loader on the main thread.
    bool IsCurrentFootage(const QString &File) const override;
    bool OpenFootage(const QString &File) override;

private:
    void InstallPlayState();
    void CopyFrame();

    TMediaPageHost &FHost;
    std::unique_ptr<TFFPlayer> FFPlayer;
    std::unique_ptr<TThreadLoaderFootageFile> FThreadLoaderFootageFile;
    bool FUpdatePosition = false;
    bool FClose = false;
    bool FStartPaint = false;
    bool FLoading = false;
    int64_t FFrameDuration = 0;
    bool FLoadingFile = false;
    TPoint FSize;
};

} // namespace mediapages
