#pragma once
// TFormMusicLibrary: the music library window. Categories on the left, the tracks of the chosen one
// (or of a search) as cards two per row, a preview player, downloads of tracks not yet on disk, and
// the user's own collection. ShowMusicLibraryDialog shows it modally and returns the chosen files.
#include "platform/vcl/Forms.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audio/QorvMusicLibrary.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TActionsNewMusics;
class TBassDeviceKeeper;
class TBassPlayer;
class TCanvas;
class TDownloadTemplateThread;
class TBitmap32;
class TImage32;
class TImageButton;
class TPosbar;
class TsBitBtn;
class TsEdit;
class TsLabel;
class TsListBox;
class TsPanel;
class TThreadLoadCoverTracks;
class TTimer;

namespace musiclibrary
{
// One drawn card and its clickable parts, in track-list client coordinates.
struct TTrackDrawInfo {
    TLibraryTrack *Track = nullptr;
    TRect TrackRect{};
    TRect CoverRect{};
    TRect FavoritesRect{};
    TRect RatingRect{};
};
} // namespace musiclibrary

// Parts of a card under a point.
enum : uint8_t { thpNone = 0, thpCard = 1, thpCover = 2, thpFavorites = 3, thpRating = 4 };

// Paints the note shown for a track without a cover into Bitmap, Size pixels square.
void DrawMusicNote(TBitmap32 &Bitmap, int32_t Size);
// "m:ss" of milliseconds; hours are not shown.
QString MusicTimeText(int64_t Ms);

class TFormMusicLibrary : public TForm
{
public:
    explicit TFormMusicLibrary(TComponent *AOwner);
    ~TFormMusicLibrary() override;

    // Set before InitLibrary. Folders end with "/".
    QString MusicLibraryPath;
    QString MusicLibraryLanguage;
    TBassPlayer *BassPlayer = nullptr;
    TNotifyEvent BassPlayerEndPlayingOriginal;
    // Where tracks are downloaded from: an https address ending in "/", empty for none.
    QString MusicServer;
    QString AppID;
    // How a failed download is told; the error window unless replaced.
    std::function<void(const QString &Text)> ShowError;

    void InitLibrary();
    void FillCategories();
    void UpdateFavoritesCount();
    void UpdateUserTracksCount();
    void RefreshTrackView();
    void PrepareTrackDrawInfo();
    void DrawTrackItem(TCanvas &Canvas, int32_t X, int32_t Y, int32_t W, int32_t CardIndex,
                       TLibraryTrack *Track);
    void TrackHitTest(const TPoint &P, int32_t &CardIndex, TLibraryTrack *&Track, uint8_t &Part) const;
    void PlayTrack(TLibraryTrack *Track);
    void ClosePlayer();
    void DownloadTrack(TLibraryTrack *Track);
    void StopLastDownload();
    bool CreateDownloadFolders();
    // The request for a track: the server's "get.php" with id, track, preview and playing.
    QString DownloadURL(const TLibraryTrack &Track) const;

    void ListBoxCategoriesClick(TObject *Sender);
    void EditSearchChange(TObject *Sender);
    void ButtonSearchClearClick(TObject *Sender);
    // The search box widens while it is being typed in and narrows again when left empty.
    void EditSearchEnter(TObject *Sender);
    void EditSearchExit(TObject *Sender);
    // A wheel turn at the screen point MousePos over a list without the focus only focuses it.
    void FormMouseWheel(const TPoint &MousePos, bool &Handled);
    void ListBoxTracksMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y);
    void ListBoxTracksMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y);
    void ButtonAddClick(TObject *Sender);
    void ButtonAddUserTracks1Click(TObject *Sender);
    // Copies the files into the library's "Audio/" under free names and lists them as own tracks.
    void AddUserTracks(const QStringList &Files);
    void ButtonDelUserTracksClick(TObject *Sender);
    void ButtonPlayClick(TObject *Sender);
    void ButtonStopClick(TObject *Sender);
    void TimerPlayerTimer(TObject *Sender);

    TQorvMusicLibrary &Library() { return QorvMusicLibrary; }
    const TDynArrayOfLibraryTracks &CurrentTracks() const { return FCurrentTracks; }
    std::vector<TLibraryTrack *> SelectTracks;
    // The tracks shipped as new, badged on their cards; loaded by InitLibrary.
    std::unique_ptr<TActionsNewMusics> ActionsNewMusics;
    TLibraryTrack *LastBassTrack = nullptr;
    TLibraryTrack *LastDownloadTrack = nullptr;
    TDownloadTemplateThread *LastDownloadThread = nullptr;
    int32_t LastDownloadProgress = 0;
    bool SearchMode = false;
    QString CurrentGenre;
    QStringList CategoriesList;
    std::vector<const TLibraryCategory *> CategoriesObjects;

    TsPanel *PanelCategories = nullptr;
    TsListBox *ListBoxCategories = nullptr;
    TsPanel *PanelRight = nullptr;
    TsPanel *PanelTitle = nullptr;
    TsLabel *LabelCategory = nullptr;
    TsPanel *PanelSearch = nullptr;
    TsEdit *EditSearch = nullptr;
    TsBitBtn *ButtonSearchClear = nullptr;
    TsListBox *ListBoxTracks = nullptr;
    TsPanel *PanelEmpty = nullptr;
    TsLabel *LabelEmpty = nullptr;
    TsPanel *PanelEmptyMyCollection = nullptr;
    TsLabel *LabelEmptyMyCollection = nullptr;
    TsBitBtn *ButtonAddUserTracks1 = nullptr;
    TsPanel *PanelMyCollectionTop = nullptr;
    TsBitBtn *ButtonAddUserTracks2 = nullptr;
    TsBitBtn *ButtonDelUserTracks = nullptr;
    TsPanel *PanelPlayer = nullptr;
    TImage32 *Image32Cover = nullptr;
    TImage32 *Image32MusicNote = nullptr;
    TsLabel *LabelPlayerTitle = nullptr;
    TImageButton *ButtonPlay = nullptr;
    TImageButton *ButtonStop = nullptr;
    TsBitBtn *ButtonClosePlayer = nullptr;
    TPosbar *TrackBarPlayer = nullptr;
    TsLabel *LabelPlayerTime1 = nullptr;
    TsLabel *LabelPlayerTime2 = nullptr;
    TTimer *TimerPlayer = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsBitBtn *ButtonAdd = nullptr;
    TsBitBtn *ButtonCancel = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction &Action) override;

private:
    // The sound card stays open while the window is up, so that a play after a pause is heard at once.
    std::unique_ptr<TBassDeviceKeeper> FDeviceKeeper;
    void ListBoxCategoriesDrawItem(int32_t Index, const TRect &Rect);
    void ListBoxTracksDrawItem(int32_t Index, const TRect &Rect);
    bool IsSelected(const TLibraryTrack *Track) const;
    void SelectOnly(TLibraryTrack *Track);
    void ToggleSelected(TLibraryTrack *Track);
    void DownloadTrackFinal(TObject *Sender, bool IsStopped);
    // The player's picture: the track's cover, else the note.
    void ShowCover(const TLibraryTrack &Track);
    // The search box's width in unscaled pixels, its edit and clear button fitted in.
    void SetSearchWidth(int32_t Width);
    static constexpr int32_t SearchNarrow = 140;
    static constexpr int32_t SearchWide = 180;
    QString GetCategoryCaption(const TLibraryCategory *Category, bool Group) const;

    TQorvMusicLibrary QorvMusicLibrary;
    TDynArrayOfLibraryTracks FCurrentTracks;
    std::vector<musiclibrary::TTrackDrawInfo> CurrentTracksDrawInfo;
    std::unique_ptr<TThreadLoadCoverTracks> ThreadLoadCoverTracks;
    TLibraryTrack *LastActivateHintTrack = nullptr;
};

// Prepares the per-user library, shows the window modally and fills Files and Titles with the chosen
// tracks that are on disk. The modal result (mrOk, mrCancel).
int32_t ShowMusicLibraryDialog(TComponent *Owner, const TFormMusicLibraryParams &Params, QStringList &Files,
                               QStringList &Titles);
