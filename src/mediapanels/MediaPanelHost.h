#pragma once
// What the footage and sound pages need of the main window: the media panels' shared drag state,
// the timeline's drop feedback, and adding what is dropped, each drop one undo step.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class TBitmap32;
namespace mediabin
{
struct TBinDropGeometry;
struct TBinDragKinds;
enum class TBinDropTarget;
} // namespace mediabin

struct TSoundDropGeometry;
class TBassPlayer;
class TBinVideoPlayer;

// The main window's video preview controls as the media bin sets them: ButtonPlayFootage over the
// still, PanelPlayerTitleBottom, ButtonTitlePlay (down while playing), the step buttons,
// ButtonMuteTitle (Muted: its tag 1), ProgressBarTitle in milliseconds and LabelTitleTime.
struct TBinVideoControls {
    bool PlayFootageVisible = false;
    bool PlayFootageEnabled = false;
    bool BottomVisible = false;
    bool PlayDown = false;
    bool BackEnabled = false;
    bool NextEnabled = false;
    bool Muted = false;
    bool FrameSaveEnabled = true;
    int64_t BarPosition = 0;
    int64_t BarMax = 0;
    QString TimeText;
};

// The main window's sound preview panel as the media bin sets it: LabelSoundName,
// ProgressBarSound in milliseconds, LabelSoundTime, ButtonSoundPlay and the step buttons.
struct TBinSoundControls {
    QString Name;
    int64_t BarPosition = 0;
    int64_t BarMax = 0;
    bool PlayEnabled = false;
    bool PlayDown = false;
    bool BackEnabled = false;
    bool NextEnabled = false;
    QString TimeText;
};

class TMediaPanelHost
{
public:
    virtual ~TMediaPanelHost() = default;

    // True while a thumbnail of a media panel is dragged; the index of the dragged one.
    virtual bool MediaDragActive() const = 0;
    virtual void SetMediaDragActive(bool Value) = 0;
    virtual int32_t MediaDragIndex() const = 0;
    virtual void SetMediaDragIndex(int32_t Value) = 0;

    // The timeline's client point of a screen point.
    virtual TPoint ScreenToTimeline(const TPoint &Screen) const = 0;
    // The timeline follows a dragged sound (a track) or footage (a clip) at a client point.
    virtual void StartMoving(bool Sound, const TPoint &Point) = 0;
    // Ends the timeline's moving state: the clip index under the pointer, -1 for none.
    virtual int32_t StopMoving() = 0;
    virtual TSoundDropGeometry SoundDropGeometry() const = 0;
    // The music and voice rows made ready for a dragged sound: their last hit tests forgotten, the
    // drop marker allowed, and the voice row scrolled into view when it lies below the foot.
    virtual void ReadySoundRows() {}

    // The files as tracks of the music row (or the voice row) one after another from the time under
    // TimeX, placed among the row's tracks by the track under HitPoint, as one undo step; the preview
    // moves there. True when any was added.
    virtual bool AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic,
                           const TPoint &HitPoint, int32_t TimeX) = 0;
    // The clips as video clips before clip Index (the end for -1), through the pending files queue.
    virtual void AddFootages(const QStringList &Clips, int32_t Index) = 0;
    virtual void SendEvent(const QString &Name, const QString &Value) = 0;
};

struct TSoundThumb;
struct TSoundCatalogue;

// The release of a sound drag at DropPoint (timeline client pixels, the dragged thumbnail's left
// edge; MouseDx, MouseDy the press offsets inside it): the sounds whose files exist go to the voice
// row or the music row. Nothing is added for a drop outside the timeline. True when added.
bool DropSounds(TMediaPanelHost &Host, const std::vector<TSoundThumb> &Dragged,
                const TSoundCatalogue &Catalogue, const QString &ProgramFolder, const TPoint &DropPoint,
                int32_t MouseDx, int32_t MouseDy);

// The release of a footage drag: the clips that exist, or that Fetch brings once the moving state has
// ended, are added where that state ended. Returns how many were queued.
int32_t DropFootages(TMediaPanelHost &Host, const QStringList &Clips,
                     const std::function<bool(const QString &)> &Fetch = nullptr);

// One file the media bin hands to the main window's pending-files queue: Kind 1 photo, 5 sound,
// 0 video; Index is the bin's index.
struct TBinQueuedFile {
    int32_t Kind = 0;
    int32_t Index = -1;
    QString Path;
};

// What the project media bin needs of the main window. Main thread only.
class TProjectFilesHost
{
public:
    virtual ~TProjectFilesHost() = default;

    // The project's file list; the bin mirrors it and changes it only through these.
    virtual QStringList ProjectFiles() const = 0;
    virtual void AppendProjectFile(const QString &Path) = 0;
    virtual void RemoveProjectFile(const QString &Path) = 0;
    virtual void SetProjectModified() = 0;
    // The project's own acceptance test for a new path.
    virtual bool TestAddFile(const QString &Path) const = 0;
    // Whether the storyboard, a track or a picture layer uses the file (Kind as the bin's).
    virtual bool FileInProjectUse(const QString &Path, int32_t Kind) const = 0;

    // The project player takes the preview area back (its realign timer stopped).
    virtual void PlayerShow() = 0;
    virtual int32_t SlideCount() const = 0;
    // The timeline's selected slide, -1 for none.
    virtual int32_t SelectedSlide() const = 0;
    // Queues the files for the add timer, to be inserted at InsertIndex, and starts it.
    virtual void QueueBinFiles(const std::vector<TBinQueuedFile> &Files, int32_t InsertIndex) = 0;

    // The open dialog: the chosen paths, none when cancelled.
    virtual QStringList ChooseFiles(const QString &Filter, int32_t FilterIndex) = 0;
    virtual void ShowMessage(const QString &Text, uint32_t Flags) = 0;
    virtual void OpenInPlayer(const QString &Path) = 0;
    virtual void ShowFileInfo(const QString &Path, bool IsPhoto) = 0;
    virtual void ShowInExplorer(const QString &Path) = 0;
    // The files panel goes back to its start page (the bin became empty).
    virtual void FilesPageBack() = 0;

    // The still preview area and its play controls.
    virtual int32_t StillHeight() const = 0;
    virtual void ShowStill(const QImage &Picture) = 0;

    // The inline video player frame on the still preview panel (hidden, far left), made on first
    // need when Create; null while none exists. Its position and state events are raised in the
    // main thread and go to the bin's PlayerPositionEvent and PlayerStateEvent.
    virtual TBinVideoPlayer *BinVideoPlayer(bool Create) = 0;
    // The play button over the still, the bottom bar and its buttons as the bin wants them.
    virtual void ShowVideoControls(const TBinVideoControls &Controls) = 0;
    // PanelTitleSlidePreview is on show.
    virtual bool StillPreviewVisible() const = 0;
    // The picture on show in the preview image (the video's frame while it plays).
    virtual QImage PreviewPicture() const = 0;
    // SaveFrameDialog offering FileName: the chosen path, empty when cancelled.
    virtual QString ChooseFrameFile(const QString &FileName) = 0;
    // The saved-file dialog (TFormFinalSave) for a frame written to FileName.
    virtual void ReportSavedFrame(const QString &FileName) = 0;
    // The main window's full screen around the preview (its panels, menu, window state and the
    // full-screen button's hint); the bin pauses and resumes around it.
    virtual bool FullScreenPlayer() const = 0;
    virtual void SetFullScreenPlayer(bool On) = 0;

    // The shared sound preview player (the main window owns it); null when there is none.
    virtual TBassPlayer *SoundPlayer() = 0;
    // PanelPlayerSound is on show; showing it (PlayerSoundShow).
    virtual bool SoundPanelVisible() const = 0;
    virtual void PlayerSoundShow() = 0;
    virtual void ShowSoundControls(const TBinSoundControls &Controls) = 0;
    // The side page control shows the files page.
    virtual bool FilesPageShown() const = 0;

    // Dragging onto the timeline: its rows, its client point of a screen point, its own drag
    // feedback (Mode a mediabin::TBinMovingMode; the end gives the storyboard index, -1 none) and
    // the shared "files are dragged" state.
    virtual mediabin::TBinDropGeometry BinDropGeometry() const = 0;
    virtual TPoint BinScreenToTimeline(const TPoint &Screen) const = 0;
    virtual void StartBinMoving(int32_t Mode, const TPoint &Point) = 0;
    virtual int32_t StopBinMoving() = 0;
    virtual void SetFilesDragging(bool Value) = 0;
    // The rows a drag of these kinds may land on are brought into view as it starts (and the target
    // row highlighted while the program option to select tracks is on); every release lets the
    // highlight go.
    virtual void BinDragRowsStart(const mediabin::TBinDragKinds & /*Kinds*/) {}
    // As the drag moves, only the row the drop would land on is highlighted (None: no row).
    virtual void BinDragRowsFollow(mediabin::TBinDropTarget /*Target*/) {}
    virtual void BinDragRowsEnd() {}
    // Each as one undo step at the time under Point's x; the preview moves there.
    virtual void AddFilesToLayers(const QStringList &Files, const TPoint &Point) = 0;
    virtual void AddFilesToVideoLayers(const QStringList &Files, const TPoint &Point) = 0;
    // Tracks on the music row (or the voice row) from the time under TimeX, placed by the track
    // under HitPoint. True when added.
    virtual bool AddBinSounds(const QStringList &Files, bool IsMusic, const TPoint &HitPoint,
                              int32_t TimeX) = 0;
};

namespace mediapages
{

// The title preview's player controls as the footage player leaves them after an open: Enabled
// for ButtonTitlePlay (released), ButtonMuteTitle, ProgressBar and ButtonFrameSaveTitle; the step
// buttons; ProgressBarTitle's maximum in milliseconds, at position 0.
struct TTitlePlayerControls {
    bool Enabled = false;
    bool BackEnabled = false;
    bool NextEnabled = false;
    int64_t BarMax = 0;
};

// What the footage and sound pages need of the main window besides the drop: the title preview
// area, the footage preview player, the shared sound preview and the media panel's pages.
class TMediaPageHost
{
public:
    virtual ~TMediaPageHost() = default;

    // The project preview stops playing (a press in a browser).
    virtual void StopProjectPlayback() = 0;
    // The footage's picture large in the title preview area, which comes on show.
    virtual void ShowFootagePicture(const QImage &Picture) = 0;
    // ButtonPlayFootage over the title preview.
    virtual void SetPlayFootageEnabled(bool Enabled) = 0;
    // The footage preview player plays Clip in the title preview area; Stop silences and hides it.
    virtual void PlayFootageClip(const QString &Clip) = 0;
    virtual void StopFootageClip() = 0;
    // The timeline rows a dragged footage may land on, highlighted while the program option to
    // select tracks is on: the video-layer row for a footage of the layer category when the
    // timeline has a slide, else the slide row for any other footage. Off clears both rows.
    virtual void HighlightFootageRows(bool On, bool LayerFootage) = 0;
    // The same for sounds: the music and voice rows.
    virtual void HighlightSoundRows(bool On) = 0;
    // Fetches a missing clip to Clip under a modal progress window, reporting failures itself.
    // True when the clip is on disk afterwards.
    virtual bool DownloadFootage(const QString &Clip) = 0;

    // The shared sound preview player; null when there is none.
    virtual TBassPlayer *SoundPlayer() = 0;
    virtual void PlayerSoundShow() = 0;
    virtual void ShowSoundControls(const TBinSoundControls &Controls) = 0;
    // A music track of File at the time the main preview shows, as one undo step.
    virtual bool AddSoundAtPreview(const QString &File, const QString &Title) = 0;

    virtual void ShowMessage(const QString &Text, uint32_t Flags) = 0;
    // The media panel goes back to its start page.
    virtual void PageBack() = 0;

    // The footage preview player's picture target: the bitmap of PreviewTitleSlideImage (null when
    // there is none), shown when hidden and repainted after each copy.
    virtual TBitmap32 *TitlePreviewBitmap() { return nullptr; }
    virtual void TitlePreviewUpdated() {}
    // The title player's buttons and position bar after the footage player opened a file.
    virtual void ShowTitlePlayerControls(const TTitlePlayerControls & /*Controls*/) {}
    // ButtonPlayFootage shown or hidden over the title preview.
    virtual void ShowPlayFootageButton(bool /*Visible*/) {}
    // MenuItemDeinterlacing is checked.
    virtual bool DeinterlaceVideo() const { return false; }
};

} // namespace mediapages
