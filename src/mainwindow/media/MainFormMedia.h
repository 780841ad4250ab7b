/*
 * Three adapters let the file queue, the import commands and the drop target act on the main
 * window through abstract interfaces. A caller that holds the base interface reaches the overrides
 * here by virtual dispatch. Each adapter keeps a reference to the form and no other data, so all
 * lasting state stays in the window, and what one call changes there is what a later call through
 * another adapter finds.
 */
#pragma once
// The window's side of adding files: the queue's, the import commands' and the drop target's hosts.
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/mainwindow/media/ImportCommands.h"

// A forward declaration is enough because only references to the form are kept; an inline body
// that used the form would need the full MainForm.h.
class TMainForm;

// This global class is not the TMainFormAddMediaHost of namespace mediapages, whose methods, such
// as AddSounds, are defined in MediaPanelAdapter.cpp. Inside that namespace the bare name means
// the other class.
class TMainFormAddMediaHost : public TAddMediaHost
{
public:
    // Being explicit, it keeps a TMainForm from turning silently into a host where one is
    // expected.
    explicit TMainFormAddMediaHost(TMainForm &Form) : FForm(Form) {}
    void FilesPanelAddFiles(const QStringList &Files, bool Selection) override;
    void SetAddTimerEnabled(bool Value) override;
    THistoryVEManager *History() override;
    // In editing/TimelineEvents.cpp, beside the selection handlers they switch.
    void HistoryHideHint() override;
    void DetachSelectionEvents() override;
    void AttachSelectionEvents() override;
    void BeginAddStep() override;
    void EndAddStep() override;
    void LockPaint() override;
    void UnlockPaint() override;
    void InvalidateTimeline() override;
    void SetTimelineEnabled(bool Value) override;
    void SetAutoRatio() override;
    void InitTimesOffset() override;
    void FitPlacedClipTransition(int32_t Index) override;
    void SetStoryBoardXY() override;
    void SetScaleToDuration(int64_t Duration) override;
    void TestAndChangeProjectRatio(TPoint Size) override;
    // The const covers the host alone: FForm is a reference, so a const override can still call
    // methods that change the form.
    TPoint ThumbnailSize() const override;
    void BatchEnded(int32_t SelectIndex, bool Update) override;
    void StepEnded(bool VideoLayersHint) override;
    TBassPlayer *BassPlayer() override;
    int64_t PlayerPosition() const override;
    void SetPlayerPosition(int64_t Time) override;
    // A queued title becomes a title clip (media/TitleClips.cpp).
    bool AddTitleEntry(const TNewFileRec &Entry, bool Drop, int32_t Index, QString &TemplateFile) override;
    bool LastDragOnVoiceRow() const override;
    int64_t TimeUnderMovingPos() const override;
    void ScrollToVoiceRow() override;
    void MusicRowLevelAdded() override;
    void ScrollToMusicLevel(int32_t Level) override;
    void ScrollToVoiceEnd() override;
    void FrameAudioRecordStop() override;

private:
    // The form must outlive the host. A reference cannot be reseated, and it leaves the class
    // without copy assignment.
    TMainForm &FForm;
};

class TMainFormImportHost : public TImportHost
{
public:
    explicit TMainFormImportHost(TMainForm &Form) : FForm(Form) {}
    // Chosen is a non-const reference, so the picked names come back through it, apart from the
    // bool result.
    bool RunOpenDialog(const TOpenFilesRequest &Request, QStringList &Chosen) override;
    void StopPlaying() override;
    void SetTimelineEnabled(bool Value) override;
    void StartPlacingDrag() override;
    void ShowWorkArea() override;
    bool FilesPageActive() const override;
    bool FilesPanelExists() const override;
    void SetFilesPanelSubPage(int32_t Page) override;
    void RefreshFilesPanels() override;
    void OpenFootageLibrary() override;
    void ActivateFilesPage() override;
    bool StartScreenUp() const override;
    void CloseStartScreen() override;

private:
    TMainForm &FForm;
};

class TMainFormDropHost : public TDropHost
{
public:
    explicit TMainFormDropHost(TMainForm &Form) : FForm(Form) {}
    bool WindowEnabled() const override;
    bool StartScreenUp() const override;
    void CloseStartScreen() override;
    void SetDropBusy(bool Value) override;
    TDropHit HitTest(TPoint Pt) const override;
    void StartMoving(TMovingMode Mode, TPoint Pt) override;
    int32_t StopMoving() override;
    TTrackMovingInfo TrackInfoAtMovingPos() const override;
    TTrackMovingInfo TrackInfoAt(TDropRow Row, TPoint Pt) const override;
    void SelectDropRow(bool AudioOnly) override;
    void UnselectDropRows() override;
    void StopPlaying() override;
    void AddFilesToLayers(const QStringList &FileNames, int64_t Time) override;
    void AddFilesToVideoLayers(const QStringList &FileNames, int64_t Time) override;
    void OpenProjectWithSavePrompt(const QString &FileName) override;

private:
    TMainForm &FForm;
};
