/*
 * Answers the bin's host calls from public fields that a test fills in beforehand, and leaves
 * arguments or counts in other fields for it to read afterwards. BinVideoPlayer makes the inline
 * player on demand. TRefusingPlayer keeps no state of its own: it reads and writes PlayerFile,
 * Opens and OpenWorks through its host reference, which is why its two methods that touch the host
 * are defined after TStubHost is complete. The calls that queue files or end a drop run OnDropWork
 * first, so a test can step in before their results are recorded.
 */
#pragma once
// A main window stand-in for the media bin's tests: it records what the bin asks of it and can
// lend the bin a real inline player and sound player.
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/ProjectFilesDrag.h"
#include "src/mediapanels/ProjectFilesPreview.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bintest
{

class TStubHost;

// An inline player that opens a file only when the host lets it.
class TRefusingPlayer final : public TBinVideoPlayer
{
public:
    // Only a reference is kept, so the host must outlive the player; a player held in the host's
    // own Player field meets this.
    explicit TRefusingPlayer(TStubHost &Host) : FHost(Host) {}
    bool Paused() const override { return true; }
    bool Seeking() const override { return false; }
    void Pause() override {}
    void Resume() override {}
    void Seek(int64_t, bool) override {}
    void SeekAbort() override {}
    void StepToNextFrame() override {}
    void SetMute(bool) override {}
    int64_t FrameDuration() const override { return 40'000; }
    QString FileName() const override;
    bool OpenFile(const QString &Path) override;
    TPlayState State() const override { return psPause; }

private:
    TStubHost &FHost;
};

class TStubHost : public TProjectFilesHost
{
public:
    QStringList ProjectFiles() const override { return Files; }
    // Appends without looking for duplicates: TestAddFile is the check, and a caller that skips it
    // can list a path twice.
    void AppendProjectFile(const QString &Path) override { Files << Path; }
    // Drops every equal entry at once; a path that is not listed changes nothing.
    void RemoveProjectFile(const QString &Path) override { Files.removeAll(Path); }
    void SetProjectModified() override { ++Modified; }
    // The comparison is exact and case-sensitive, so with "/m/a.jpg" listed, "/m/A.jpg" may still
    // be added.
    bool TestAddFile(const QString &Path) const override { return !Files.contains(Path); }
    bool FileInProjectUse(const QString &Path, int32_t) const override { return Used.contains(Path); }
    void PlayerShow() override { ++PlayerShown; }
    int32_t SlideCount() const override { return 4; }
    int32_t SelectedSlide() const override { return -1; }
    void QueueBinFiles(const std::vector<TBinQueuedFile> &Queued, int32_t InsertIndex) override
    {
        // The hook runs first and the throw comes before the two assignments, so a failed call
        // leaves Queue and Insert as they were.
        Working();
        if (QueueThrows)
            throw std::runtime_error("queue is full");
        Queue = Queued;
        Insert = InsertIndex;
    }
    QStringList ChooseFiles(const QString &Filter, int32_t FilterIndex) override
    {
        LastFilter = Filter;
        LastFilterIndex = FilterIndex;
        return Chosen;
    }
    void ShowMessage(const QString &Text, uint32_t) override { Messages << Text; }
    void OpenInPlayer(const QString &) override {}
    void ShowFileInfo(const QString &, bool) override {}
    void ShowInExplorer(const QString &) override {}
    void FilesPageBack() override { ++BackToStart; }
    int32_t StillHeight() const override { return 300; }
    void ShowStill(const QImage &Picture) override { Still = Picture; }
    TBinVideoPlayer *BinVideoPlayer(bool Create) override
    {
        // RealPlayer matters only at this moment: changing it later has no effect while Player is
        // set. Without Create the answer stays null until a player exists.
        if (!Player && Create) {
            ++PlayersMade;
            if (RealPlayer)
                Player = std::make_unique<TBinFFVideoPlayer>(nullptr);
            else
                Player = std::make_unique<TRefusingPlayer>(*this);
        }
        return Player.get();
    }
    void ShowVideoControls(const TBinVideoControls &C) override
    {
        // Controls gathers one pair per call, so a test can check the sequence, while Video keeps
        // just the latest state.
        Controls.push_back({C.PlayFootageVisible, C.PlayFootageEnabled});
        Video = C;
    }
    bool StillPreviewVisible() const override { return StillShown; }
    QImage PreviewPicture() const override { return Frame; }
    QString ChooseFrameFile(const QString &FileName) override
    {
        Offered = FileName;
        return SaveAs;
    }
    void ReportSavedFrame(const QString &FileName) override { Saved << FileName; }
    bool FullScreenPlayer() const override { return FullScreen; }
    void SetFullScreenPlayer(bool On) override
    {
        FullScreen = On;
        // Counts calls rather than changes: setting the same value twice adds two.
        ++FullScreenChanges;
    }
    TBassPlayer *SoundPlayer() override { return Sound; }
    bool SoundPanelVisible() const override { return SoundPanel; }
    void PlayerSoundShow() override
    {
        SoundPanel = true;
        ++SoundShown;
    }
    void ShowSoundControls(const TBinSoundControls &C) override { SoundState = C; }
    bool FilesPageShown() const override { return FilesPage; }

    mediabin::TBinDropGeometry BinDropGeometry() const override { return Geometry; }
    // Screen and timeline coordinates are the same here, so a test can give timeline points
    // directly.
    TPoint BinScreenToTimeline(const TPoint &Screen) const override { return Screen; }
    void StartBinMoving(int32_t Mode, const TPoint &) override { Modes.push_back(Mode); }
    int32_t StopBinMoving() override
    {
        // Runs before Stops is raised, so the hook still sees the old count.
        Working();
        ++Stops;
        return MovingEnd;
    }
    void SetFilesDragging(bool Value) override { DraggingNow = Value; }
    void AddFilesToLayers(const QStringList &F, const TPoint &) override
    {
        Working();
        Layers << F;
    }
    void AddFilesToVideoLayers(const QStringList &F, const TPoint &) override
    {
        Working();
        VideoLayers << F;
    }
    bool AddBinSounds(const QStringList &F, bool IsMusic, const TPoint &, int32_t) override
    {
        Working();
        Sounds << F;
        // Sounds grows with each call, but this flag tells only about the last one.
        SoundsOnMusic = IsMusic;
        return true;
    }

    // Runs as a drop's work begins (the moving state ends, files are added).
    std::function<void()> OnDropWork;
    void Working()
    {
        // An empty std::function throws when called, so tests that set no hook depend on this
        // check.
        if (OnDropWork)
            OnDropWork();
    }

    mediabin::TBinDropGeometry Geometry;
    std::vector<int32_t> Modes;
    int Stops = 0;
    int32_t MovingEnd = -1;
    bool DraggingNow = false, SoundsOnMusic = false;
    QStringList Layers, VideoLayers, Sounds;
    QStringList Files, Used, Chosen, Messages;
    int Modified = 0, PlayerShown = 0, BackToStart = 0, Opens = 0;
    std::vector<TBinQueuedFile> Queue;
    // Neither -1 nor an index among the four slides, so a value still at -100 shows that no
    // queueing got through.
    int32_t Insert = -100;
    bool QueueThrows = false;
    QString LastFilter;
    int32_t LastFilterIndex = 0;
    QImage Still;
    std::vector<std::pair<bool, bool>> Controls;
    QString PlayerFile;
    bool OpenWorks = false;

    // The inline player: a stand-in that opens only when OpenWorks, or the real one.
    bool RealPlayer = false;
    std::unique_ptr<TBinVideoPlayer> Player;
    int PlayersMade = 0;
    TBinVideoControls Video;
    bool StillShown = false, FullScreen = false;
    int FullScreenChanges = 0;
    QImage Frame;
    QString Offered, SaveAs;
    QStringList Saved;
    // Borrowed, never deleted here; the test that lends a sound player keeps it alive.
    TBassPlayer *Sound = nullptr;
    bool SoundPanel = false, FilesPage = true;
    int SoundShown = 0;
    TBinSoundControls SoundState;
};

inline QString TRefusingPlayer::FileName() const
{
    return FHost.PlayerFile;
}

inline bool TRefusingPlayer::OpenFile(const QString &Path)
{
    // Counted before the refusal, so Opens includes failed attempts. A refused file also leaves
    // PlayerFile at the previous name.
    ++FHost.Opens;
    if (!FHost.OpenWorks)
        return false;
    FHost.PlayerFile = Path;
    return true;
}

} // namespace bintest
