/*
 * These adapters stand between modules that know only an abstract host interface and the main
 * window that supplies the answers. Each one keeps a reference to the form and implements one
 * interface, so the modules need not know the form's type. A single structure builds the music,
 * refresher, clip window and voice hosts from the same form; the ratio host is separate from it.
 * Apart from the ratio and clip window hosts, the adapters defined here hold no state of their
 * own.
 */
#pragma once
// What the audio rows and the slide-picture refresher read of the main window, answered by the
// window's own members.
#include "src/audio/ActionsMusic.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/mainwindow/media/VoiceRecordAdapter.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/RefresherHost.h"

class TMainForm;

class TMainFormMusicHost : public TActionsMusicHost
{
public:
    explicit TMainFormMusicHost(TMainForm &Form) : FForm(Form) {}
    TTimeLineModel *TimeLine() const override;
    int32_t PlayingSlideIndex() const override;
    int64_t ProjectDuration() const override;
    int64_t PositionMax() const override;
    int64_t Position() const override;
    void SetTracksMute(bool MusicRow, bool Value) override;
    void SetVolumeControlMain(bool MusicRow, TVolumeMapControl *Map) override;

private:
    // Held by reference, not owned: the form must outlive the host, and the host cannot be pointed
    // at another form later.
    TMainForm &FForm;
};

class TMainFormRefresherHost : public TRefresherHost
{
public:
    explicit TMainFormRefresherHost(TMainForm &Form) : FForm(Form) {}
    TTimeLineModel *TimeLine() override;
    TPoint ProjectRatio() override;
    TPoint VideoFrameSize() override;
    TFloatPoint LayerViewFormatSize() override;
    TPoint ThumbnailSize() override;
    TPoint StoryBoardRatio() override;
    void LockCanvas() override;
    void UnlockCanvas() override;
    void Repaint() override;

private:
    TMainForm &FForm;
};

// Unlike its neighbours this host also writes to the window: it sets the storyboard proportion and
// the preview bounds, and has a separate refresh for each kind of ratio change.
class TMainFormRatioHost : public TProjectRatioHost
{
public:
    explicit TMainFormRatioHost(TMainForm &Form) : FForm(Form) {}
    TPoint StoryBoardRatio() const override;
    void SetStoryBoardRatio(TPoint Value) override;
    void RepaintStoryBoard() override;
    TPoint PreviewPanelSize() const override;
    TViewBounds PreviewViewBounds() const override;
    void SetPreviewViewBounds(const TViewBounds &B) override;
    void BeginRatioChange() override;
    void RefreshAfterChoice() override;
    void RefreshAfterSetAutoRatio() override;
    void RefreshAfterFramingChange() override;
    THistoryVEManager *History() override;
    void SendUsageEvent(const QString &Name, const QString &Value) override;
    bool AskChangeProjectRatio() override;

private:
    TMainForm &FForm;
    // The storyboard proportion the thumbnails were made for when a choice began.
    TPoint FStoryBoardBefore{0, 0};
};

// What the clip windows (trim, crop, photo duration, media player) read of the window; their saves
// are undo steps of the window's history.
class TMainFormClipWindowsHost : public TClipWindowsHost
{
public:
    explicit TMainFormClipWindowsHost(TMainForm &Form) : FForm(Form) {}
    bool DeinterlacingWanted() const override;
    QString ProgramTempFolder() const override;
    void RunEdit(TClipEditKind Kind, const std::function<void()> &Edit) override;
    TExportSource *ExportSource() override;
    TSaveVideoDriver *SaveVideoDriver() override;
    bool ConversionEnded() const override { return FConvFlag; }
    void SetConversionEnded(bool Value) override { FConvFlag = Value; }
    bool StartPanelShown() const override;
    QString OpenDialogFolder() const override;

private:
    TMainForm &FForm;
    // Starts false and changes only through SetConversionEnded. It lives as long as the host, so
    // it keeps its value from one clip window to the next until someone sets it again.
    bool FConvFlag = false;
};

struct TMainFormHosts {
    // The initializers follow the order in which the members are declared, which is the order C++
    // builds them in whatever is written here. Keep both lists in step when adding a host.
    explicit TMainFormHosts(TMainForm &Form) : Music(Form), Refresher(Form), ClipWindows(Form), Voice(Form) {}
    TMainFormMusicHost Music;
    TMainFormRefresherHost Refresher;
    TMainFormClipWindowsHost ClipWindows;
    TMainFormVoiceRecordHost Voice;
};
