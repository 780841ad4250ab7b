/*
 * Turns a chosen category into footage keys with matching thumbnails, and lets the mouse select,
 * preview, download or drag them. FKeys and the thumbnail view are filled in the same order, so
 * one index serves both, and ResolveFootage turns a key into its picture and clip paths. A new
 * selection sets the current clip and restarts a short timer, whose tick hands the clip to a
 * preview player made on first use. A plain press arms a drag, a far enough move begins it, and
 * the release either drops the clips on the timeline or settles the selection.
 */
#include "src/mediapanels/FootagePage.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/BrowserSelection.h"
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/FootageActions.h"
#include "src/mediapanels/FootagePlayer.h"
#include "src/mediapanels/MediaPageLayout.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/sharedforms/FolderFiles.h"
#include "src/sharedforms/FormDrag.h"
#include "src/titles/NewItemMarks.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace mediapages
{

namespace
{

constexpr TColor kPageBackground = 0xF8F8F8;
// The catalogue row whose footages go onto the video-layer row.
constexpr int32_t kLayerFootageRow = 6;

} // namespace

// Everything outside the disc stays transparent, so the badge can lie on a picture. ThumbnailOf
// places the icon by its width and height and InDownloadBadge works out the clickable area from
// the same two values, so a change of size here moves both together.
QImage FootageDownloadIcon()
{
    QImage Icon(22, 22, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x31, 0x8C, 0xE7));
    P.drawEllipse(QRectF(0.5, 0.5, 21, 21));
    P.setPen(QPen(Qt::white, 2));
    P.drawLine(QPointF(11, 5), QPointF(11, 14));
    P.drawPolyline(QPolygonF({QPointF(7, 11), QPointF(11, 15), QPointF(15, 11)}));
    P.drawLine(QPointF(6, 17), QPointF(16, 17));
    return Icon;
}

// The icons are made before BuildControls runs, because the category rows built there take
// FNewIcon. Translation comes after the controls exist, and the hint panel is fitted last, when
// its final text is known.
TFrameAddFootages::TFrameAddFootages(TComponent *AOwner, TMediaPanelHost &Host, TMediaPageHost &Page)
    : vcl::TFrame(AOwner), FHost(Host), FPage(Page), FDownloadIcon(FootageDownloadIcon()),
      FNewIcon(NewBadgeIcon())
{
    SetName(QStringLiteral("FrameAddFootages"));
    BuildControls();
    TranslateForm(this, QStringLiteral("FrameAddFootages"));
    PanelHintFilesResize();
}

void TFrameAddFootages::PanelHintFilesResize()
{
    FitFilesHintPanel(FHintFiles);
}

// The player frame has no owner component and holds a reference to the page host, so it is stopped
// and freed here, while that host can still be called.
TFrameAddFootages::~TFrameAddFootages()
{
    StopPlayerFootage();
    FFramePlayerFootage.reset();
    FormDrag.reset();
}

void TFrameAddFootages::BuildControls()
{
    const TMediaPageLayout l = BuildMediaPageLayout(
        this, this, {"PanelCtgFootages", "ListCtgFootages", "PanelBrowserFiles", "ImageEnFootages"}, 160,
        kPageBackground, kPageBackground, kThumbWidth, kThumbHeight);
    PanelCtgFootages = l.PanelCategories;
    PanelButtonBack = l.PanelButtonBack;
    ButtonBack = l.ButtonBack;
    ListCtgFootages = l.ListCategories;
    PanelBrowserFiles = l.PanelBrowser;
    ImageEnFootages = l.Browser;
    FHintFiles =
        BuildFilesHintPanel(this, PanelBrowserFiles, QStringLiteral("Видеофоны"),
                            QStringLiteral("Перетащите нужные файлы на монтажный стол."), kPageBackground);
    PanelHintFiles = FHintFiles.PanelHintFiles;
    LabelFiles = FHintFiles.LabelFiles;
    LabelHintFiles = FHintFiles.LabelHintFiles;
    FLoadFiles =
        BuildLoadPanel(this, PanelBrowserFiles, {"PanelLoadFiles", "LabelLoadFiles", "ProgressBarLoadItems"});
    PanelLoadFiles = FLoadFiles.Panel;
    LabelLoadFiles = FLoadFiles.Label;
    ProgressBarLoadItems = FLoadFiles.Bar;
    ButtonBack->OnClick = [this](TObject *) {
        StopPlayerFootage();
        FPage.PageBack();
    };
    ListCtgFootages->OnClick = [this](TObject *S) { ListCtgFootagesClick(S); };
    FCategoryRows = std::make_unique<TCategoryRows>(ListCtgFootages, ListCtgFootages->Color(), FNewIcon);
    // The marks are looked up at the moment of the question, so SetNewCategoryMarks can come long
    // after this. Until then the pointer is null and no category counts as new.
    FCategoryRows->IsNewCtg = [this](const QString &Text) {
        return FNewCategoryMarks && FNewCategoryMarks->IsNewCtg(Text);
    };
    ImageEnFootages->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t, int32_t, const TRect &R,
                                           TCanvas *C) { ImageEnFootagesImageDraw2(Idx, R, C); };
    ImageEnFootages->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        ImageEnFootagesMouseDown(B, S, X, Y);
    };
    ImageEnFootages->OnMouseMove = [this](TObject *, TShiftState S, int32_t X, int32_t Y) {
        ImageEnFootagesMouseMove(S, X, Y);
    };
    ImageEnFootages->OnMouseUp = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        ImageEnFootagesMouseUp(B, S, X, Y);
    };

    // Works as a one-shot delay: it starts off, ImageEnFootagesImageSelect starts it, and its own
    // tick turns it off again.
    TimerFooragePlay = new TTimer(this);
    TimerFooragePlay->SetEnabled(false);
    TimerFooragePlay->SetInterval(100);
    TimerFooragePlay->SetOnTimer([this](TObject *S) { TimerFooragePlayTimer(S); });
}

// NewMarks is kept as a plain pointer that the page does not own, so it must stay valid until
// another call replaces it. Null is allowed and means no footage is drawn as new.
void TFrameAddFootages::LoadCatalogue(const TFootageCatalogue &Catalogue, const QString &ProgramFolder,
                                      const QString &UserFolder, const TActionsNewFootages *NewMarks)
{
    FCatalogue = Catalogue;
    FProgramFolder = ProgramFolder;
    FUserFolder = UserFolder;
    FNewMarks = NewMarks;
    QStringList Captions;
    for (const QString &Row : FCatalogue.Categories)
        Captions << FCatalogue.CategoryCaption(Row);
    // Built-in rows have no icon of the page's own; pack rows show the packs' in turn.
    FCategoryRows->Fill(FCatalogue.Categories, Captions, FCatalogue.PackIcons, FCatalogue.InternalCount);
    PanelCtgFootagesCalcWidth();
    // Tag holds the shown row plus one, and 0 stands for no row. Resetting it makes the next click
    // load its row even when that row's number was the one shown before.
    SetTag(0);
    FKeys.clear();
    ImageEnFootages->Clear();
}

void TFrameAddFootages::SetNewCategoryMarks(const TActionsNewCtgFootages *Marks)
{
    FNewCategoryMarks = Marks;
    PanelCtgFootagesCalcWidth();
    ListCtgFootages->Invalidate();
}

void TFrameAddFootages::PanelCtgFootagesCalcWidth()
{
    PanelCtgFootages->SetWidth(FCategoryRows->CalcWidth());
}

void TFrameAddFootages::ListCtgFootagesClick(TObject *)
{
    const int32_t Row = ListCtgFootages->ItemIndex();
    // With row 2 shown Tag is 3, so another click on row 2 compares 2 with 2 and leaves the
    // thumbnails alone. With nothing shown and nothing selected, -1 meets -1 and the click ends
    // here too.
    if (Row == Tag() - 1)
        return;
    if (Row >= 0)
        ShowFootages(Row);
    // The first row shown after LoadCatalogue does not count as browsing; only a change from one
    // row to another does.
    if (Tag() != 0)
        RaiseStatus(fstBrowse);
    SetTag(Row + 1);
}

QImage TFrameAddFootages::ThumbnailOf(const QString &Key) const
{
    const TFootageFiles Files = ResolveFootage(Key, FProgramFolder, FUserFolder);
    QImage Picture = Files.Picture.isEmpty() ? QImage() : QImage(Files.Picture);
    // A missing or unreadable picture becomes a plain grey one, so every key still gets a
    // thumbnail and the indexes of FKeys and the view stay in step.
    if (Picture.isNull()) {
        Picture = QImage(kThumbWidth, kThumbHeight, QImage::Format_ARGB32);
        Picture.fill(QColor(0xE9, 0xE9, 0xE9));
    }
    // Keeping the aspect can leave the result smaller than the cell: an 800 x 600 picture becomes
    // 120 x 90, not 140 x 90. The conversion matters for the badge below, as QPainter cannot draw
    // on every image format, an indexed one for instance.
    Picture = Picture.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
    if (Files.Clip.isEmpty() || !QFileInfo(Files.Clip).isFile()) {
        QPainter P(&Picture);
        // The badge sits in the corner of the scaled picture, not of the cell. On a 120 x 90
        // thumbnail its top left is at 97, 67.
        P.drawImage(Picture.width() - FDownloadIcon.width() - 1,
                    Picture.height() - FDownloadIcon.height() - 1, FDownloadIcon);
    }
    return Picture;
}

void TFrameAddFootages::ShowFootages(int32_t Row)
{
    // Read before Clear, which drops the view's selection along with its images.
    const int32_t Remembered = ImageEnFootages->SelectedImage();
    ImageEnFootages->LockUpdate();
    ImageEnFootages->Clear();
    FKeys = FootageRowKeys(FCatalogue, Row, FUserFolder, FNewMarks);
    BeginLoadPanel(FLoadFiles, int32_t(FKeys.size()));
    for (int32_t I = 0; I < FKeys.size(); ++I) {
        ImageEnFootages->AppendImage(ThumbnailOf(FKeys[I]));
        ProgressBarLoadItems->SetPosition(I + 1);
    }
    EndLoadPanel(FLoadFiles);
    // The current footage stays selected when the new thumbnails hold it.
    int32_t Select = -1;
    // The old position wins if it still leads to the current clip; otherwise the first key with
    // that clip is taken. The empty name is kept out of the search because it would match the
    // first key that resolves to no clip.
    if (Remembered >= 0 && Remembered < FKeys.size() && FootageClip(Remembered) == FFootageSelectFileName)
        Select = Remembered;
    else if (!FFootageSelectFileName.isEmpty())
        Select = IndexOfFootageFile(FFootageSelectFileName);
    const bool RememberedValid = Remembered >= 0 && Remembered < FKeys.size();
    // Without a match an ordinary category falls back to its first footage. Row 0 does so only
    // when the old index does not fit the new list: index 7 with 5 keys selects 0, but index 7
    // with 50 keys leaves nothing selected.
    if (Select < 0 && (Row != 0 || !RememberedValid) && !FKeys.isEmpty())
        Select = 0;
    ImageEnFootages->Deselect();
    ImageEnFootages->SetViewY(0);
    if (Select >= 0) {
        ImageEnFootages->SetSelectedImage(Select);
        ScrollIntoView(Select);
    }
    AlignImageEnThumbnailsWithBorder(ImageEnFootages);
    ImageEnFootages->UnlockUpdate();
    // Row 0 only marks its thumbnail; the other rows also show the picture and start the preview.
    // SelectFootage goes first, as it sets the clip name that is then played.
    if (Row != 0 && Select >= 0) {
        SelectFootage(Select);
        StartPlayFootage(FFootageSelectFileName);
    }
}

QString TFrameAddFootages::FootageKey(int32_t Index) const
{
    return Index >= 0 && Index < FKeys.size() ? FKeys[Index] : QString();
}

QString TFrameAddFootages::FootageClip(int32_t Index) const
{
    if (Index < 0 || Index >= FKeys.size())
        return {};
    return ResolveFootage(FKeys[Index], FProgramFolder, FUserFolder).Clip;
}

// Compares resolved clip paths exactly and returns the first match, resolving each key on the way,
// so the cost grows with the length of the row.
int32_t TFrameAddFootages::IndexOfFootageFile(const QString &Clip) const
{
    for (int32_t I = 0; I < FKeys.size(); ++I)
        if (FootageClip(I) == Clip)
            return I;
    return -1;
}

void TFrameAddFootages::ScrollIntoView(int32_t Index)
{
    if (Index < 0)
        return;
    // ImageY is relative to the visible part, so adding ViewY gives the place in the whole list.
    // With a height of 300, ViewY 100 and ImageY 250, Top is 350 and the lower edge lies at 340 in
    // the view; ViewY becomes 140, which puts that edge exactly at 300.
    const int32_t Top = ImageEnFootages->ImageY(Index) + ImageEnFootages->ViewY();
    const int32_t H = ImageEnFootages->Height();
    if (Top + kThumbHeight - ImageEnFootages->ViewY() > H)
        ImageEnFootages->SetViewY(Top + kThumbHeight - H);
    else if (Top < ImageEnFootages->ViewY())
        ImageEnFootages->SetViewY(Top);
}

void TFrameAddFootages::RaiseStatus(TFootageStatus Status)
{
    // Relies on the order of the enum's values: fstBrowse raised after fstPreview leaves
    // fstPreview.
    FFootageStatus = std::max(FFootageStatus, Status);
}

void TFrameAddFootages::SelectFootage(int32_t Index)
{
    // A negative index means the view's own selection, or the first of several selected when there
    // is no single one. A press on empty space arrives this way and so shows the current footage
    // again.
    if (Index < 0) {
        Index = ImageEnFootages->SelectedImage();
        if (Index < 0 && ImageEnFootages->MultiSelectedImagesCount() > 0)
            Index = ImageEnFootages->MultiSelectedImages().front();
    }
    if (Index < 0 || Index >= FKeys.size())
        return;
    const TFootageFiles Files = ResolveFootage(FKeys[Index], FProgramFolder, FUserFolder);
    FFootageSelectFileName = Files.Clip;
    if (FFramePlayerFootage)
        FFramePlayerFootage->PlayerStop();
    if (!Files.Picture.isEmpty()) {
        const QImage Picture(Files.Picture);
        if (Picture.isNull() || Picture.width() <= 0 || Picture.height() <= 0)
            FPage.ShowMessage(MSG_ERR_OPEN_PREVIEW, MB_ICONINFORMATION);
        else
            FPage.ShowFootagePicture(Picture);
    }
    // A name is enough, the file need not exist yet, because PlayFootage fetches a missing clip
    // before playing it.
    FPage.SetPlayFootageEnabled(!FFootageSelectFileName.isEmpty());
}

void TFrameAddFootages::StartPlayFootage(const QString &Clip)
{
    // A selection made by the press that began a drag may still have its timer running; this check
    // keeps that late tick from starting a preview during the drag.
    if (FHost.MediaDragActive())
        return;
    // Without a file there is nothing to preview, so a running player is stopped and hidden and
    // the play button is offered instead.
    if (Clip.isEmpty() || !QFileInfo(Clip).isFile()) {
        if (FFramePlayerFootage) {
            FFramePlayerFootage->PlayerStop();
            FFramePlayerFootage->SetVisible(false);
        }
        FPage.ShowPlayFootageButton(true);
        return;
    }
    FPage.ShowPlayFootageButton(false);
    if (!FFramePlayerFootage)
        FFramePlayerFootage = std::make_unique<TFramePlayerFootage>(nullptr, FPage);
    TFramePlayerFootage &Player = *FFramePlayerFootage;
    // PlayerStop marks the pause as ours, so it brings no play button.
    if (Player.IsPlayng() && Player.FileName() != Clip)
        Player.PlayerStop();
    RaiseStatus(fstPreview);
    // A clip that is still open is rewound and resumed, which spares a second open. While it is
    // loading or closed, the request goes to the loader below.
    if (Player.FileName() == Clip && !Player.Loading() && !Player.Closed()) {
        Player.Player().Pause();
        Player.Player().Seek(0, {sfBackward}, false);
        Player.PlayerResume();
        return;
    }
    // Only hands over the name, so the clip is usually not open yet when this returns.
    Player.ThreadPlayFootage(Clip);
}

void TFrameAddFootages::PlayFootage()
{
    if (FFootageSelectFileName.isEmpty())
        return;
    if (!QFileInfo(FFootageSelectFileName).isFile()) {
        RaiseStatus(fstBrowse);
        DownloadFootagesFromSite(FFootageSelectFileName);
        // The download returns no result, so the file itself is looked for again; if it is still
        // absent, the page stays as it was.
        if (!QFileInfo(FFootageSelectFileName).isFile())
            return;
    }
    StartPlayFootage(FFootageSelectFileName);
}

void TFrameAddFootages::StopPlayerFootage()
{
    if (!FFramePlayerFootage)
        return;
    FFramePlayerFootage->Player().Pause();
    // Hides a play button that the pause just above may have brought up. A pause event that
    // arrives later finds the player marked closed by PlayerStop and is ignored.
    FPage.ShowPlayFootageButton(false);
    FFramePlayerFootage->PlayerStop();
}

void TFrameAddFootages::DownloadFootagesFromSite(const QString &Clip)
{
    if (Clip.isEmpty())
        return;
    if (FPage.DownloadFootage(Clip) && QFileInfo(Clip).isFile())
        UpdateFootageThumbnail(Clip);
}

// Matches by name alone: the clip's file name without its last extension against the last part of
// the key, so sky.01.plvcvdt fits a key ending in /sky.01. The selected thumbnail is tried first,
// since keys in different folders can share a name.
void TFrameAddFootages::UpdateFootageThumbnail(const QString &Clip)
{
    const QString Name = QFileInfo(Clip).completeBaseName();
    const auto KeyName = [&](int32_t I) { return QFileInfo(FKeys[I]).fileName(); };
    int32_t Index = ImageEnFootages->SelectedImage();
    if (Index < 0 || Index >= FKeys.size() || KeyName(Index) != Name) {
        Index = -1;
        for (int32_t I = 0; I < FKeys.size() && Index < 0; ++I)
            if (KeyName(I) == Name)
                Index = I;
    }
    if (Index < 0)
        return;
    ImageEnFootages->SetImage(Index, ThumbnailOf(FKeys[Index]));
}

void TFrameAddFootages::RunFootageAction(int32_t Action, const QString &Clip)
{
    if (Action == faPlay)
        StartPlayFootage(Clip);
    else if (Action == faAddToProject)
        FHost.AddFootages({Clip}, -1);
}

void TFrameAddFootages::ImageEnFootagesImageSelect(TObject *, int32_t)
{
    SelectFootage(ImageEnFootages->SelectedImage());
    // Off and on again restarts the delay, so in a quick run of selections only the last one gets
    // a preview.
    TimerFooragePlay->SetEnabled(false);
    TimerFooragePlay->SetEnabled(true);
}

void TFrameAddFootages::TimerFooragePlayTimer(TObject *)
{
    TimerFooragePlay->SetEnabled(false);
    // The selection is read when the tick comes, not when the timer was started, so the preview
    // follows whatever is selected by then.
    const int32_t I = ImageEnFootages->SelectedImage();
    if (I < 0)
        return;
    FFootageSelectFileName = FootageClip(I);
    StartPlayFootage(FFootageSelectFileName);
}

// Checks geometry only; the caller makes sure that the clip is missing and a badge is really
// drawn. It takes the thumbnail as centred in its cell.
bool TFrameAddFootages::InDownloadBadge(int32_t Index, int32_t X, int32_t Y) const
{
    if (Index < 0 || Index >= ImageEnFootages->ImageCount())
        return false;
    const QImage Thumb = ImageEnFootages->GetImage(Index);
    // For a 120 x 90 thumbnail in a cell at 10, 10 the right edge is 10 + 10 + 120 = 140 and the
    // lower edge 100. The hit area then runs from 117 to 136 across and from 77 to 96 down,
    // starting at the badge's own corner.
    const int32_t R = ImageEnFootages->ImageX(Index) + (kThumbWidth - Thumb.width()) / 2 + Thumb.width();
    const int32_t B = ImageEnFootages->ImageY(Index) + (kThumbHeight - Thumb.height()) / 2 + Thumb.height();
    const int32_t W = FDownloadIcon.width(), H = FDownloadIcon.height();
    return X >= R - W - 1 && X <= R - 4 && Y >= B - H - 1 && Y <= B - 4;
}

void TFrameAddFootages::ImageEnFootagesMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FPage.StopProjectPlayback();
    FDownMousePos = {X, Y};
    const int32_t Hit = ImageEnFootages->ImageAtPos(X, Y);
    // A Ctrl or Shift press on the current one of several selected shows the last other one.
    int32_t Show = Hit;
    const std::vector<int32_t> &Multi = ImageEnFootages->MultiSelectedImages();
    if (Hit >= 0 && Hit == ImageEnFootages->SelectedImage() &&
        (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) && Multi.size() > 1)
        for (auto It = Multi.rbegin(); It != Multi.rend(); ++It)
            if (*It != Hit) {
                Show = *It;
                break;
            }
    // Runs before the selection changes, so a press on the footage already selected also stops the
    // preview and shows its picture, although no select handler follows.
    SelectFootage(Show);
    // These presses only change the selection. They leave FNewPos alone, so no drag is armed by
    // them.
    const bool Gesture = Shift.Contains(ssDouble) || (Button != mbLeft && Button != mbRight) ||
                         Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
    if (Gesture) {
        if (Hit >= 0) {
            // Ctrl toggles only when something is already multi-selected; otherwise it selects the
            // pressed footage like the other gestures.
            if (Shift.Contains(ssCtrl) && ImageEnFootages->MultiSelectedImagesCount() > 0) {
                ToggleSelected(*ImageEnFootages, Hit);
            } else if (Hit != ImageEnFootages->SelectedImage()) {
                ImageEnFootages->SetSelectedImage(Hit);
                ImageEnFootagesImageSelect(ImageEnFootages, Hit);
            }
        }
    } else {
        FHost.SetMediaDragIndex(Hit);
        if (Hit >= 0) {
            // Taken before the scroll below, while the thumbnail is still where it was pressed.
            FPosition = {X - ImageEnFootages->ImageX(Hit), Y - ImageEnFootages->ImageY(Hit)};
            const QString Clip = FootageClip(Hit);
            // A press on the badge downloads at once, inside this handler, and asks what to do
            // next only if the file really arrived.
            if (Button == mbLeft && !Clip.isEmpty() && !QFileInfo(Clip).isFile() &&
                InDownloadBadge(Hit, X, Y)) {
                SelectFootage(Hit);
                RaiseStatus(fstBrowse);
                DownloadFootagesFromSite(FFootageSelectFileName);
                if (QFileInfo(FFootageSelectFileName).isFile())
                    RunFootageAction(ShowFootageActionsDialog(), FFootageSelectFileName);
            }
            ScrollIntoView(Hit);
            if (Hit != ImageEnFootages->SelectedImage()) {
                ImageEnFootages->Deselect();
                ImageEnFootages->SetSelectedImage(Hit);
                ImageEnFootagesImageSelect(ImageEnFootages, Hit);
            }
            FNewPos = true;
            if (Button != mbRight) {
                // Measured again because ScrollIntoView may have moved the thumbnail under a
                // pointer that stayed put. The drag window takes its vertical offset from MouseDy
                // and its horizontal one from FPosition.
                MouseDx = X - ImageEnFootages->ImageX(Hit);
                MouseDy = Y - ImageEnFootages->ImageY(Hit);
            }
        }
    }
    OldPosition = {X, Y};
}

void TFrameAddFootages::BeginDrag()
{
    // Uses the point of the press, not the present one, as the pointer may already be over a
    // neighbour by the time the move counts as a drag.
    const int32_t Index = ImageEnFootages->ImageAtPos(FDownMousePos.X, FDownMousePos.Y);
    FHost.SetMediaDragIndex(Index);
    if (Index < 0)
        return;
    if (ImageEnFootages->SelectedImage() < 0)
        ImageEnFootages->SetSelectedImage(Index);
    FDragging = true;
    FHost.SetMediaDragActive(true);
    FPage.HighlightFootageRows(true, FCatalogue.IsInCategory(kLayerFootageRow, FootageKey(Index).toLower()));
    StopPlayerFootage();
    FormDrag = std::make_unique<TFormDrag>(nullptr);
    // A single footage is dragged as its own thumbnail; two or more show the window's other image
    // instead.
    const bool One = ImageEnFootages->MultiSelectedImagesCount() < 2;
    if (One)
        FormDrag->Image1->SetPicture(ImageEnFootages->GetImage(Index));
    FormDrag->Image1->SetVisible(One);
    FormDrag->Image2->SetVisible(!One);
    PlaceDragWindow(*FormDrag, *ImageEnFootages, OldPosition, FPosition.X, MouseDy, kThumbWidth,
                    kThumbHeight);
    FormDrag->Show();
}

// Without the left button only the cursor changes. With it, an armed press waits for
// MediaDragStarts, and a running drag moves its window and passes the pointer's timeline position
// to the host.
void TFrameAddFootages::ImageEnFootagesMouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (!Shift.Contains(ssLeft)) {
        if (!FDragging)
            ImageEnFootages->SetCursor(ImageEnFootages->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
        return;
    }
    if (FNewPos && !FDragging) {
        if (MediaDragStarts(OldPosition, X, Y))
            BeginDrag();
        return;
    }
    if (FDragging && FormDrag) {
        PlaceDragWindow(*FormDrag, *ImageEnFootages, {X, Y}, FPosition.X, MouseDy, kThumbWidth, kThumbHeight);
        FHost.StartMoving(false, FHost.ScreenToTimeline(ImageEnFootages->ClientToScreen({X, Y})));
        return;
    }
    FHost.SetMediaDragActive(false);
}

void TFrameAddFootages::EndDrag()
{
    FormDrag.reset();
    FDragging = false;
}

void TFrameAddFootages::ImageEnFootagesMouseUp(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    FPage.HighlightFootageRows(false, false);
    RaiseStatus(fstBrowse);
    if (FDragging) {
        // The dragged footages whose clips are on disk go where the timeline's moving state ends.
        QStringList Clips;
        // The clip names are collected first, so the drop works from a fixed list whatever happens
        // to the view meanwhile.
        for (int32_t I : DraggedIndexes(*ImageEnFootages))
            Clips << FootageClip(I);
        // Closes the drag window before the drop, which may stop to download clips.
        EndDrag();
        // The callback fetches a clip and answers by whether its file exists, not by what the
        // download reported.
        DropFootages(FHost, Clips, [this](const QString &Clip) {
            DownloadFootagesFromSite(Clip);
            return QFileInfo(Clip).isFile();
        });
    } else {
        ReleaseSelection(*ImageEnFootages, Shift, X, Y, ImageEnFootagesStartIndex);
        FHost.StopMoving();
    }
    FNewPos = false;
    FHost.SetMediaDragActive(false);
    FPage.SetPlayFootageEnabled(!FFootageSelectFileName.isEmpty());
}

void TFrameAddFootages::ImageEnFootagesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas)
{
    if (!Canvas || !FNewMarks || Idx < 0 || Idx >= FKeys.size())
        return;
    // An exception must not leave a paint handler, so a failed lookup is logged and costs only
    // this badge.
    try {
        if (FNewMarks->IsNewFootage(FKeys[Idx].toLower()))
            Canvas->Draw(ImageRect.Right - FNewIcon.width(), ImageRect.Top + 2, FNewIcon);
    } catch (...) {
        LogSwallowedException("TFrameAddFootages.ImageEnFootagesImageDraw2", FKeys[Idx]);
    }
}

} // namespace mediapages
