#pragma once
// The stock footage page of the media panel: the categories on the left, their footages as
// thumbnails on the right. Selecting one shows its picture large and previews its clip once the
// clip is on disk; a missing clip carries a download badge; thumbnails drag onto the timeline.
#include "platform/vcl/Forms.h"
#include "src/mediapanels/FootageCatalogue.h"
#include "src/mediapanels/MediaPageLayout.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TActionsNewCtgFootages;
class TActionsNewFootages;
class TCanvas;
class TFormDrag;
class TImageButton;
class TImageEnMView;
class TLabel;
class TListBox;
class TMediaPanelHost;
class TPanel;
class TProgressBar;
class TTimer;

namespace mediapages
{

class TMediaPageHost;
class TFramePlayerFootage;
class TCategoryRows;

// The badge drawn on a footage whose clip is not downloaded yet.
QImage FootageDownloadIcon();

// How far the user went on the page since the panel opened it; the page only raises it.
enum TFootageStatus { fstNone, fstNoChange, fstBrowse, fstPreview, fstAddToProject };

class TFrameAddFootages : public vcl::TFrame
{
public:
    static constexpr int32_t kThumbWidth = 140;
    static constexpr int32_t kThumbHeight = 90;

    TFrameAddFootages(TComponent *AOwner, TMediaPanelHost &Host, TMediaPageHost &Page);
    ~TFrameAddFootages() override;

    // The catalogue and folders the page shows; the category list is refilled, nothing is shown.
    void LoadCatalogue(const TFootageCatalogue &Catalogue, const QString &ProgramFolder,
                       const QString &UserFolder, const TActionsNewFootages *NewMarks);
    // The new marks of categories; the list is redrawn and the column sized again.
    void SetNewCategoryMarks(const TActionsNewCtgFootages *Marks);
    // The category column as wide as its widest caption needs.
    void PanelCtgFootagesCalcWidth();
    TCategoryRows &CategoryRows() const { return *FCategoryRows; }

    // Shows the list's selected row: row 0 every footage, another row its category.
    void ListCtgFootagesClick(TObject *Sender);
    QString FootageKey(int32_t Index) const;
    // The resolved clip of a thumbnail; empty when its picture cannot be found.
    QString FootageClip(int32_t Index) const;
    int32_t IndexOfFootageFile(const QString &Clip) const;
    void SelectFootage(int32_t Index);
    void StartPlayFootage(const QString &Clip);
    void PlayFootage();
    void StopPlayerFootage();
    void DownloadFootagesFromSite(const QString &Clip);
    void UpdateFootageThumbnail(const QString &Clip);
    // What the dialog after a download chose for Clip: play it, or add it at the project's end.
    void RunFootageAction(int32_t Action, const QString &Clip);
    void ImageEnFootagesImageSelect(TObject *Sender, int32_t Idx);
    void TimerFooragePlayTimer(TObject *Sender);
    void ImageEnFootagesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void ImageEnFootagesMouseMove(TShiftState Shift, int32_t X, int32_t Y);
    void ImageEnFootagesMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Whether a view point lies on the download badge of thumbnail Index.
    bool InDownloadBadge(int32_t Index, int32_t X, int32_t Y) const;

    const QString &FootageSelectFileName() const { return FFootageSelectFileName; }
    TFootageStatus FootageStatus() const { return FFootageStatus; }
    // The files panel opens a visit, and closes it once reported.
    void SetFootageStatus(TFootageStatus Value) { FFootageStatus = Value; }
    bool Dragging() const { return FDragging; }
    // The preview player, made on the first preview; null before.
    TFramePlayerFootage *FramePlayerFootage() const { return FFramePlayerFootage.get(); }

    TPanel *PanelCtgFootages = nullptr;
    TListBox *ListCtgFootages = nullptr;
    TPanel *PanelButtonBack = nullptr;
    TImageButton *ButtonBack = nullptr;
    TPanel *PanelBrowserFiles = nullptr;
    TImageEnMView *ImageEnFootages = nullptr;
    TTimer *TimerFooragePlay = nullptr;
    TPanel *PanelHintFiles = nullptr;
    TLabel *LabelFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    TPanel *PanelLoadFiles = nullptr;
    TLabel *LabelLoadFiles = nullptr;
    TProgressBar *ProgressBarLoadItems = nullptr;
    // The hint strip follows its text after a resize or a language switch.
    void PanelHintFilesResize();

private:
    void BuildControls();
    void ShowFootages(int32_t Row);
    TFilesHintPanel FHintFiles;
    TLoadPanel FLoadFiles;
    QImage ThumbnailOf(const QString &Key) const;
    void ScrollIntoView(int32_t Index);
    void BeginDrag();
    void EndDrag();
    void RaiseStatus(TFootageStatus Status);
    void ImageEnFootagesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas);

    TMediaPanelHost &FHost;
    TMediaPageHost &FPage;
    TFootageCatalogue FCatalogue;
    QString FProgramFolder;
    QString FUserFolder;
    const TActionsNewFootages *FNewMarks = nullptr;
    QStringList FKeys;
    QString FFootageSelectFileName;
    TFootageStatus FFootageStatus = fstNone;
    QImage FDownloadIcon;
    QImage FNewIcon;
    TPoint FDownMousePos;
    TPoint OldPosition;
    TPoint FPosition;
    int32_t MouseDx = 0;
    int32_t MouseDy = 0;
    bool FNewPos = false;
    bool FDragging = false;
    int32_t ImageEnFootagesStartIndex = -1;
    std::unique_ptr<TFormDrag> FormDrag;
    std::unique_ptr<TFramePlayerFootage> FFramePlayerFootage;
    std::unique_ptr<TCategoryRows> FCategoryRows;
    const TActionsNewCtgFootages *FNewCategoryMarks = nullptr;
};

} // namespace mediapages
