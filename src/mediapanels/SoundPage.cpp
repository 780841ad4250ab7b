/*
 * Runs the sound page: a category list, a thumbnail browser, preview playback and dragging sounds
 * to the timeline. LoadCatalogue supplies the rows, and a click in the list makes
 * ShowSoundCategory fill FThumbs and the browser in the same order, so one index serves both.
 * Preview goes through the player lent by FPage, whose FileName tells which thumbnail it holds.
 * FSound collects the state of the playback controls and is pushed to the page by
 * TimerSoundProgressTimer, which handlers also call directly. A drag passes through the
 * mouse-down, mouse-move and mouse-up handlers, which share FNewPos, FDragging and the press
 * offsets.
 */
#include "src/mediapanels/SoundPage.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mediapanels/BrowserSelection.h"
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/MediaPageLayout.h"
#include "src/sharedforms/FolderFiles.h"
#include "src/sharedforms/FormDrag.h"
#include "src/titles/NewItemMarks.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace mediapages
{

namespace
{

constexpr TColor kPageBackground = 0xF8F8F8;

// The one waveform every thumbnail shows.
QImage WavePicture(int32_t Size)
{
    QImage Wave(Size, Size, QImage::Format_ARGB32);
    Wave.fill(QColor(0xE9, 0xF1, 0xF7));
    QPainter P(&Wave);
    P.setPen(QPen(QColor(0x31, 0x8C, 0xE7), 2));
    for (int32_t X = 6; X < Size - 6; X += 4) {
        // Remainders give bars that look irregular yet come out the same on every call. At X = 6,
        // 222 % 29 is 19 and 78 % 11 is 1, so H is 26; H stays within 6 to 44.
        const int32_t H = 6 + ((X * 37) % 29) + ((X * 13) % 11);
        P.drawLine(X, Size / 2 - H / 2, X, Size / 2 + H / 2);
    }
    return Wave;
}

// The background stays transparent because ImageEnSoundsImageDraw2 lays this picture over the
// waveform, which must remain visible around the disc.
QImage ButtonPicture(int32_t Size, bool Pause)
{
    QImage Button(Size, Size, QImage::Format_ARGB32);
    Button.fill(Qt::transparent);
    QPainter P(&Button);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 0, 0, 140));
    P.drawEllipse(QRectF(Size / 4.0, Size / 4.0, Size / 2.0, Size / 2.0));
    P.setBrush(Qt::white);
    const double C = Size / 2.0;
    if (Pause) {
        P.drawRect(QRectF(C - 9, C - 10, 6, 20));
        P.drawRect(QRectF(C + 3, C - 10, 6, 20));
    } else {
        // The triangle reaches further right than left so that its centre of mass, at (-6 + 11 -
        // 6) / 3 = -0.33, falls almost on the middle of the disc.
        P.drawPolygon(QPolygonF({QPointF(C - 6, C - 11), QPointF(C + 11, C), QPointF(C - 6, C + 11)}));
    }
    return Button;
}

// A small "i" in a blue disc before the hint text.
QImage HintPicture()
{
    QImage Picture(20, 20, QImage::Format_ARGB32);
    Picture.fill(Qt::transparent);
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x31, 0x8C, 0xE7));
    P.drawEllipse(QRectF(1, 1, 18, 18));
    P.setBrush(Qt::white);
    P.drawEllipse(QRectF(8.8, 4.5, 2.4, 2.4));
    P.drawRect(QRectF(9, 8.5, 2, 7));
    return Picture;
}

// The registry value that the constructor reads and ButtonCloseHintSoundsClick writes; both must
// use the same name.
constexpr const char *kHintSoundsValue = "PanelHintSounds";

} // namespace

// The waveform, button and badge pictures are made once here and reused by each paint. The files
// hint is fitted after TranslateForm, because translated captions can need a different amount of
// room.
TFrameAddSounds::TFrameAddSounds(TComponent *AOwner, TMediaPanelHost &Host, TMediaPageHost &Page)
    : vcl::TFrame(AOwner), FHost(Host), FPage(Page), FWave(WavePicture(kWaveSize)),
      FPlay(ButtonPicture(kWaveSize, false)), FPause(ButtonPicture(kWaveSize, true)), FNewIcon(NewBadgeIcon())
{
    SetName(QStringLiteral("FrameAddSounds"));
    BuildControls();
    TranslateForm(this, QStringLiteral("FrameAddSounds"));
    PanelHintFilesResize();
    // A missing value shows the hint; false means the user closed it.
    try {
        TRegistry Reg;
        // The check for the value comes before the read, so a user who has not closed the hint
        // keeps the panel as BuildHints made it.
        if (Reg.OpenKeyReadOnly(SettingsValuesKeyPath()) && Reg.ValueExists(QLatin1String(kHintSoundsValue)))
            PanelHintSounds->SetVisible(Reg.ReadBool(QLatin1String(kHintSoundsValue)));
    } catch (const std::exception &E) {
        // A registry failure only loses the remembered choice; the page still opens. The log
        // itself may be absent.
        if (AppLog)
            AppLog->LogW(QStringLiteral("TFrameAddSounds: ") + QString::fromUtf8(E.what()));
    }
}

// Called from BuildControls once PanelBrowserSounds and ImageEnSounds are set, since the panels
// made here are placed on them. The frame is passed as owner of the controls, so nothing here
// deletes them.
void TFrameAddSounds::BuildHints()
{
    PanelHintSounds = new TPanel(this);
    PanelHintSounds->SetName(QStringLiteral("PanelHintSounds"));
    PanelHintSounds->SetParent(PanelBrowserSounds);
    PanelHintSounds->SetAlign(alTop);
    PanelHintSounds->SetBevelOuter(bvNone);
    PanelHintSounds->SetShowCaption(false);
    PanelHintSounds->SetColor(TColor(0xF7EEE3));
    PanelHintSounds->SetHeight(34);
    ImageHintSounds = new TImage(this);
    ImageHintSounds->SetName(QStringLiteral("ImageHintSounds"));
    ImageHintSounds->SetParent(PanelHintSounds);
    ImageHintSounds->SetBounds(10, 7, 20, 20);
    ImageHintSounds->SetPicture(HintPicture());
    LabelHintSounds = new TLabel(this);
    LabelHintSounds->SetName(QStringLiteral("LabelHintSounds"));
    LabelHintSounds->SetParent(PanelHintSounds);
    LabelHintSounds->SetAlign(alClient);
    LabelHintSounds->SetAlignWithMargins(true);
    // The left margin of 38 clears the icon, which ends at 30. The right margin of 30 clears the
    // close button, which takes 20 px plus a gap of 8.
    LabelHintSounds->Margins().SetBounds(38, 8, 30, 6);
    LabelHintSounds->SetWordWrap(true);
    LabelHintSounds->SetCaption(QStringLiteral("Выберите звук и перетащите его на монтажный стол."));
    ButtonCloseHintSounds = new TSpeedButton(this);
    ButtonCloseHintSounds->SetName(QStringLiteral("ButtonCloseHintSounds"));
    ButtonCloseHintSounds->SetParent(PanelHintSounds);
    ButtonCloseHintSounds->SetCaption(QStringLiteral("×"));
    ButtonCloseHintSounds->SetHint(QStringLiteral("Закрыть подсказку"));
    ButtonCloseHintSounds->SetShowHint(true);
    // The left position is provisional; PanelHintSoundsResize moves the button to the right edge.
    ButtonCloseHintSounds->SetBounds(0, 7, 20, 20);
    ButtonCloseHintSounds->OnClick = [this](TObject *S) { ButtonCloseHintSoundsClick(S); };
    PanelHintSounds->OnResize = [this](TObject *S) { PanelHintSoundsResize(S); };

    FHintFiles =
        BuildFilesHintPanel(this, PanelBrowserSounds, QStringLiteral("Звуки"),
                            QStringLiteral("Перетащите нужные файлы на монтажный стол."), kPageBackground);
    PanelHintFiles = FHintFiles.PanelHintFiles;
    LabelFiles = FHintFiles.LabelFiles;
    LabelHintFiles = FHintFiles.LabelHintFiles;
    PanelHintFiles->SetVisible(false);
    FLoadSounds = BuildLoadPanel(this, ImageEnSounds,
                                 {"PanelLoadSoundFiles", "LabelLoadSoundFiles", "ProgressBarLoadSounds"});
    PanelLoadSoundFiles = FLoadSounds.Panel;
    LabelLoadSoundFiles = FLoadSounds.Label;
    ProgressBarLoadSounds = FLoadSounds.Bar;
}

// The panel is hidden before the registry is touched, so it closes for this session even when the
// choice cannot be stored.
void TFrameAddSounds::ButtonCloseHintSoundsClick(TObject *)
{
    PanelHintSounds->SetVisible(false);
    try {
        TRegistry Reg;
        if (Reg.OpenKey(SettingsValuesKeyPath(), true))
            Reg.WriteBool(QLatin1String(kHintSoundsValue), false);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ButtonCloseHintSoundsClick: ") + QString::fromUtf8(E.what()));
    }
}

void TFrameAddSounds::PanelHintSoundsResize(TObject *)
{
    ButtonCloseHintSounds->SetLeft(PanelHintSounds->Width() - 8 - ButtonCloseHintSounds->Width());
    // A narrow column wraps the hint rather than cutting it.
    const TMargins &M = LabelHintSounds->Margins();
    // Stays at 1 px or more, so a panel narrower than its margins still gives the text measurement
    // a valid rectangle.
    const int32_t Width = std::max(PanelHintSounds->Width() - M.Left() - M.Right(), 1);
    const int32_t Text =
        QFontMetrics(LabelHintSounds->Font().ToQFont())
            .boundingRect(QRect(0, 0, Width, 10000), Qt::TextWordWrap, LabelHintSounds->Caption())
            .height();
    // A text 16 px high needs 16 + 8 + 6 = 30 and keeps the minimum of 34; two lines of 32 px in
    // total need 46.
    const int32_t Height = std::max(34, Text + M.Top() + M.Bottom());
    // Setting the height can raise the resize event again. The second pass finds the same width
    // and the same height, and this test ends the loop.
    if (PanelHintSounds->Height() != Height)
        PanelHintSounds->SetHeight(Height);
}

void TFrameAddSounds::PanelHintFilesResize()
{
    FitFilesHintPanel(FHintFiles);
}

TFrameAddSounds::~TFrameAddSounds()
{
    // The drag window is created without an owner, so the frame must release it itself, here while
    // its other members still exist.
    FormDrag.reset();
}

void TFrameAddSounds::BuildControls()
{
    const TMediaPageLayout l = BuildMediaPageLayout(
        this, this, {"PanelCtgSounds", "ListCtgSounds", "PanelBrowserSounds", "ImageEnSounds"}, 142,
        TColor(0xFFFFFF), kPageBackground, kThumbWidth, kThumbHeight);
    PanelCtgSounds = l.PanelCategories;
    PanelButtonBack = l.PanelButtonBack;
    ButtonBack = l.ButtonBack;
    ListCtgSounds = l.ListCategories;
    PanelBrowserSounds = l.PanelBrowser;
    ImageEnSounds = l.Browser;
    // Has to come after the assignments above, because the hint and loading panels use the browser
    // panel and view.
    BuildHints();
    // The preview is paused before leaving, so that it does not play on behind another page.
    ButtonBack->OnClick = [this](TObject *) {
        PausePlaying();
        FPage.PageBack();
    };
    ListCtgSounds->OnClick = [this](TObject *S) { ListCtgSoundsClick(S); };
    FCategoryRows = std::make_unique<TCategoryRows>(ListCtgSounds, ListCtgSounds->Color(), NewBadgeIcon());
    // Looks at FNewCategoryMarks at the time of the call, so marks set later by
    // SetNewCategoryMarks take effect without rebuilding the rows. Without marks no category
    // counts as new.
    FCategoryRows->IsNewCtg = [this](const QString &Text) {
        return FNewCategoryMarks && FNewCategoryMarks->IsNewCtg(Text);
    };
    ImageEnSounds->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t L, int32_t T, const TRect &,
                                         TCanvas *C) { ImageEnSoundsImageDraw2(Idx, L, T, C); };
    ImageEnSounds->OnClick = [this](TObject *S) { ImageEnSoundsClick(S); };
    ImageEnSounds->OnDblClick = [this](TObject *S) { ImageEnSoundsDblClick(S); };
    ImageEnSounds->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        ImageEnSoundsMouseDown(B, S, X, Y);
    };
    ImageEnSounds->OnMouseMove = [this](TObject *, TShiftState S, int32_t X, int32_t Y) {
        ImageEnSoundsMouseMove(S, X, Y);
    };
    ImageEnSounds->OnMouseUp = [this](TObject *, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
        ImageEnSoundsMouseUp(B, S, X, Y);
    };
    ImageEnSounds->OnKeyDown = [this](TObject *, uint16_t &, TShiftState Shift) {
        // A selection made from the keyboard drops the hover play button and the sound.
        const int32_t Count = ImageEnSounds->MultiSelectedImagesCount();
        // With Shift or Ctrl one selected image is enough; without them it takes two. A plain
        // arrow key that moves a single selection thus leaves the hover button alone.
        if (((Shift.Contains(ssShift) || Shift.Contains(ssCtrl)) && Count > 0) || Count > 1) {
            FImageEnSoundsMouseIndex = -1;
            PausePlaying();
            ImageEnSounds->Invalidate();
        }
    };
    // Leaving the view hides the play button but lets the sound go on, so it can be heard while
    // the pointer is on the controls.
    ImageEnSounds->OnMouseLeave = [this](TObject *) {
        if (FImageEnSoundsMouseIndex >= 0) {
            FImageEnSoundsMouseIndex = -1;
            FSoundPlayerBtnEnter = false;
            ImageEnSounds->Invalidate();
        }
    };

    TimerSoundProgress = new TTimer(this);
    // Stays off until ImageEnSoundsClick starts it; TimerSoundProgressTimer turns it off again
    // once the page is hidden.
    TimerSoundProgress->SetEnabled(false);
    TimerSoundProgress->SetInterval(55);
    TimerSoundProgress->SetOnTimer([this](TObject *S) { TimerSoundProgressTimer(S); });
}

// Keeps its own copy of the catalogue but only the pointer to the marks, so the marks must live as
// long as the page uses them.
void TFrameAddSounds::LoadCatalogue(const TSoundCatalogue &Catalogue, const QString &ProgramFolder,
                                    const TActionsNewSounds *NewMarks)
{
    FCatalogue = Catalogue;
    FProgramFolder = ProgramFolder;
    if (!FProgramFolder.endsWith(u'/'))
        FProgramFolder += u'/';
    FNewMarks = NewMarks;
    QStringList Captions;
    for (const QString &Row : FCatalogue.Categories)
        Captions << FCatalogue.CategoryCaption(Row);
    FCategoryRows->Fill(FCatalogue.Categories, Captions, FCatalogue.Icons, 0);
    PanelCtgSoundsCalcWidth();
    // The tag holds the shown row plus one. Zero means that no row is shown, so the next click
    // fills the browser even for row 0.
    SetTag(0);
    // The thumbnails and the view are emptied together, because an index into one is used as an
    // index into the other.
    FThumbs.clear();
    ImageEnSounds->Clear();
}

// Badges are drawn from the marks at paint time, so the list has to be measured and painted again
// when the marks change.
void TFrameAddSounds::SetNewCategoryMarks(const TActionsNewCtgSounds *Marks)
{
    FNewCategoryMarks = Marks;
    PanelCtgSoundsCalcWidth();
    ListCtgSounds->Invalidate();
}

void TFrameAddSounds::PanelCtgSoundsCalcWidth()
{
    PanelCtgSounds->SetWidth(FCategoryRows->CalcWidth());
}

void TFrameAddSounds::ListCtgSoundsClick(TObject *)
{
    // A click that leaves nothing selected falls back to the first row; an empty list stays at -1
    // and returns below.
    if (ListCtgSounds->ItemIndex() < 0 && ListCtgSounds->Count() > 0)
        ListCtgSounds->SetItemIndex(0);
    const int32_t Row = ListCtgSounds->ItemIndex();
    // A second click on the shown row does nothing, so it neither rebuilds the thumbnails nor
    // closes the preview. Row 2, for instance, is stored as tag 3 and compares equal to 3 - 1.
    if (Row < 0 || Row == Tag() - 1)
        return;
    ShowSoundCategory(Row);
    SetTag(Row + 1);
}

void TFrameAddSounds::ShowSoundCategory(int32_t Row)
{
    // A fill closes the preview and resets the panel.
    if (TBassPlayer *P = FPage.SoundPlayer()) {
        P->Close();
        // Other handlers compare FileName with a thumbnail's path to see whether it is loaded. An
        // emptied name cannot match a sound of the new row.
        P->FileName.clear();
    }
    FSound = {};
    FPage.ShowSoundControls(FSound);
    FImageEnSoundsMouseIndex = -1;
    FSoundPlayerBtnEnter = false;
    // Painting is held back until the matching unlock at the end, so the view does not redraw for
    // each appended image.
    ImageEnSounds->LockUpdate();
    ImageEnSounds->Clear();
    // The loading panel goes by the size of the whole base folder, whichever row fills.
    QStringList BaseFiles;
    TFilesProperty BaseProperties;
    GetFolderFilesByKind(FProgramFolder + QStringLiteral("Data/Sounds/Base/"), BaseFiles, 6, BaseProperties);
    BeginLoadPanel(FLoadSounds, int32_t(BaseFiles.size()));
    FThumbs = FCatalogue.Listing(Row, FProgramFolder);
    SortSoundThumbs(FThumbs, FCatalogue, FNewMarks);
    // Every thumbnail is drawn at paint time from the one waveform and its caption.
    for (size_t I = 0; I < FThumbs.size(); ++I) {
        ImageEnSounds->AppendImage(QImage());
        ProgressBarLoadSounds->SetPosition(int32_t(I) + 1);
    }
    EndLoadPanel(FLoadSounds);
    ImageEnSounds->SetViewY(0);
    AlignImageEnThumbnailsWithBorder(ImageEnSounds);
    ImageEnSounds->UnlockUpdate();
}

// Gives the full path, which is also the identity of a sound when compared with the player's
// FileName. An index outside the list, such as -1 for no selection, gives an empty string.
QString TFrameAddSounds::SoundFile(int32_t Index) const
{
    if (Index < 0 || static_cast<size_t>(Index) >= FThumbs.size())
        return {};
    return FProgramFolder + QStringLiteral("Data/Sounds/") + FThumbs[static_cast<size_t>(Index)].Top;
}

// The text shown under the thumbnail and in the controls; the catalogue returns the key itself
// when it has no caption.
QString TFrameAddSounds::SoundTitle(int32_t Index) const
{
    if (Index < 0 || static_cast<size_t>(Index) >= FThumbs.size())
        return {};
    return FCatalogue.SoundCaption(FThumbs[static_cast<size_t>(Index)].Bottom);
}

// Paints one cell on demand from shared pictures, so the view stores no bitmap per sound. The
// index is checked first because FThumbs is what the cell is drawn from.
void TFrameAddSounds::ImageEnSoundsImageDraw2(int32_t Idx, int32_t Left, int32_t Top, TCanvas *Canvas)
{
    if (!Canvas || Idx < 0 || static_cast<size_t>(Idx) >= FThumbs.size())
        return;
    try {
        const int32_t W = kThumbWidth;
        const int32_t D = (W - kWaveSize) / 2;
        Canvas->Draw(Left + D, Top + 2, FWave);
        Canvas->Font().Color = 0x000000;
        Canvas->Brush().Style = bsClear;
        const QString Caption = SoundTitle(Idx);
        const TRect TextRect(Left + 2, Top + kWaveSize + 4, Left + W - 2, Top + kThumbHeight - 2);
        // The text is shortened to 2 px less than its rectangle, as it is drawn 1 px in from the
        // left.
        const QFontMetrics Metrics(Canvas->Font().ToQFont());
        Canvas->TextRect(TextRect, TextRect.Left + 1, TextRect.Top,
                         Metrics.elidedText(Caption, Qt::ElideRight, TextRect.Width() - 2));
        if (FNewMarks && FNewMarks->IsNewSoundsTopText(FThumbs[static_cast<size_t>(Idx)].Top))
            Canvas->Draw(Left + W - 2 - FNewIcon.width(), Top + 2, FNewIcon);
        // The button shows only over the waveform and with fewer than two images selected; with a
        // multiple selection a click has to serve the selection.
        if (Idx == FImageEnSoundsMouseIndex && FSoundPlayerBtnEnter &&
            ImageEnSounds->MultiSelectedImagesCount() < 2) {
            TBassPlayer *P = FPage.SoundPlayer();
            // The pause picture needs the player to hold this very file and be playing it; a
            // paused or different sound shows the play picture.
            const bool Plays = P && P->FileName == SoundFile(Idx) && P->Mode() == bsmPlay;
            Canvas->Draw(Left + D, Top + 2, Plays ? FPause : FPlay);
        }
    } catch (...) {
        // A failure in one cell is logged and kept here, so the rest of the view can still be
        // painted.
        LogSwallowedException("TFrameAddSounds.ImageEnSoundsImageDraw2", SoundFile(Idx));
    }
}

// Does nothing without a player or when no sound is playing, so callers need no check of their
// own.
void TFrameAddSounds::PausePlaying()
{
    if (TBassPlayer *P = FPage.SoundPlayer(); P && P->Mode() == bsmPlay)
        P->Pause();
}

// Opens a sound without starting it and refreshes the controls with its title and length. Report
// decides whether a failure is shown: a plain selection passes false and stays quiet, while a play
// or seek request passes true. Without a player or with a negative index it returns false and
// changes nothing.
bool TFrameAddSounds::LoadSound(int32_t Index, bool Report)
{
    TBassPlayer *P = FPage.SoundPlayer();
    if (!P || Index < 0)
        return false;
    P->FileName = SoundFile(Index);
    FSound.Name = SoundTitle(Index);
    bool Opened = false;
    try {
        Opened = P->Open() != 0;
    } catch (...) {
        // An exception from the player is logged and then treated like an ordinary failure to
        // open.
        LogSwallowedException("TFrameAddSounds.LoadSound", P->FileName);
    }
    if (Opened)
        FSound.BarMax = P->Length();
    else if (Report)
        FPage.ShowMessage(MSG_ERR_OPEN_FILE_AUDIO, MB_ICONERROR);
    FPage.ShowSoundControls(FSound);
    return Opened;
}

// Clears the old selection first, so a multiple selection shrinks to this one image. The select
// handler is called directly, because BuildControls attaches none to the view.
void TFrameAddSounds::SelectThumb(int32_t Index)
{
    ImageEnSounds->Deselect();
    ImageEnSounds->SetSelectedImage(Index);
    ImageEnSoundsImageSelect(ImageEnSounds, Index);
}

// Toggles the selected sound: playing pauses, paused resumes at its place, and another or closed
// sound is opened first. With nothing selected the first thumbnail is taken, and SelectThumb has
// then usually opened it already, quietly. If that failed, the player is still closed and the open
// below is tried again, this time with a message.
void TFrameAddSounds::ButtonSoundPlayClick(TObject *)
{
    if (ImageEnSounds->SelectedImage() < 0 && !FThumbs.empty())
        SelectThumb(0);
    const int32_t I = ImageEnSounds->SelectedImage();
    TBassPlayer *P = FPage.SoundPlayer();
    if (I < 0 || !P || !QFileInfo(SoundFile(I)).isFile())
        return;
    const bool Same = P->FileName == SoundFile(I);
    if (Same && P->Mode() == bsmPlay) {
        P->Pause();
    } else {
        PausePlaying();
        if (!Same || P->Mode() == bsmClose) {
            if (LoadSound(I, true))
                P->Play();
        } else {
            P->Play();
        }
    }
    ImageEnSounds->Invalidate();
    TimerSoundProgressTimer(this);
}

// Counts only on the waveform area, which ImageEnSoundsMouseMove recorded in the two hover fields.
// Unlike ButtonSoundPlayClick, a paused sound goes through LoadSound again before it plays.
void TFrameAddSounds::ImageEnSoundsClick(TObject *)
{
    if (FImageEnSoundsMouseIndex < 0 || !FSoundPlayerBtnEnter)
        return;
    const int32_t I = FImageEnSoundsMouseIndex;
    TBassPlayer *P = FPage.SoundPlayer();
    if (P && QFileInfo(SoundFile(I)).isFile()) {
        if (P->FileName == SoundFile(I) && P->Mode() == bsmPlay) {
            P->Pause();
        } else {
            PausePlaying();
            if (LoadSound(I, true))
                P->Play();
        }
        ImageEnSounds->Invalidate();
    }
    FPage.PlayerSoundShow();
    // From here on the position bar follows the sound; the direct call after it spares the wait
    // for the first tick.
    TimerSoundProgress->SetEnabled(true);
    TimerSoundProgressTimer(this);
}

// Brings the player in line with the selection. Another sound is stopped and the new one opened
// without playing, so its title and length show at once; selecting the sound that is already
// loaded leaves it running.
void TFrameAddSounds::ImageEnSoundsImageSelect(TObject *, int32_t)
{
    const int32_t I = ImageEnSounds->SelectedImage();
    TBassPlayer *P = FPage.SoundPlayer();
    if (!P)
        return;
    bool Stopped = false;
    if (P->Mode() != bsmClose && (I < 0 || P->FileName != SoundFile(I))) {
        P->Pause();
        P->Stop();
        ImageEnSounds->Invalidate();
        // Remembers that the old sound was given up here, so the new one is loaded whatever mode
        // the player reports after Stop.
        Stopped = true;
    }
    if (I >= 0 && (P->Mode() == bsmClose || Stopped) && LoadSound(I, false))
        TimerSoundProgressTimer(this);
}

void TFrameAddSounds::SeekTo(int64_t Position)
{
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires.
    // With a length of 5000, 6000 becomes 5000 and -20 becomes 0.
    if (TBassPlayer *P = FPage.SoundPlayer())
        P->SetPosition(std::clamp<int64_t>(Position, 0, std::max<int64_t>(0, P->Length())));
}

// Pauses first, so the step starts from a standing position. A closed player gets the selected
// sound, or the first one, before the step: a fresh sound at 0 moves to 30 ms.
void TFrameAddSounds::ButtonNextSoundStepClick(TObject *)
{
    PausePlaying();
    if (ImageEnSounds->SelectedImage() < 0 && !FThumbs.empty())
        SelectThumb(0);
    TBassPlayer *P = FPage.SoundPlayer();
    if (!P)
        return;
    if (P->Mode() == bsmClose) {
        if (ImageEnSounds->SelectedImage() >= 0 && LoadSound(ImageEnSounds->SelectedImage(), true))
            P->SetPosition(SoundStepForward(P->Position(), P->Length()));
    } else {
        P->SetPosition(SoundStepForward(P->Position(), P->Length()));
    }
    TimerSoundProgressTimer(this);
}

void TFrameAddSounds::ButtonBackSoundStepClick(TObject *)
{
    PausePlaying();
    if (TBassPlayer *P = FPage.SoundPlayer())
        P->SetPosition(SoundStepBack(P->Position()));
    TimerSoundProgressTimer(this);
}

// The press itself already seeks, after opening the selected or first sound when the player is
// closed. Playback is paused here and not resumed at the end of the drag.
void TFrameAddSounds::ProgressBarSoundChangePosBegin(int64_t PositionMs)
{
    // While set, TimerSoundProgressTimer keeps the dragged position instead of overwriting it with
    // the player's. ProgressBarSoundChangePosEnd clears it.
    FBarDragging = true;
    FSound.BarPosition = PositionMs;
    PausePlaying();
    if (ImageEnSounds->SelectedImage() < 0 && !FThumbs.empty())
        SelectThumb(0);
    TBassPlayer *P = FPage.SoundPlayer();
    if (!P)
        return;
    if (P->Mode() == bsmClose) {
        if (ImageEnSounds->SelectedImage() >= 0 && LoadSound(ImageEnSounds->SelectedImage(), true))
            SeekTo(PositionMs);
    } else {
        SeekTo(PositionMs);
    }
    TimerSoundProgressTimer(this);
}

void TFrameAddSounds::ProgressBarSoundChangePosMoving(int64_t PositionMs)
{
    FSound.BarPosition = PositionMs;
    SeekTo(PositionMs);
    TimerSoundProgressTimer(this);
}

void TFrameAddSounds::ProgressBarSoundChangePosEnd(int64_t PositionMs)
{
    // Cleared before the refresh below, so the bar ends on the position the player reports, which
    // can differ from the one requested.
    FBarDragging = false;
    FSound.BarPosition = PositionMs;
    SeekTo(PositionMs);
    TimerSoundProgressTimer(this);
}

// Copies the player's state into FSound and shows it, both on ticks and when handlers call it
// after a change. At 980 of 1000 ms the back button is enabled and the next button is not, as less
// than one full step remains.
void TFrameAddSounds::TimerSoundProgressTimer(TObject *)
{
    if (TBassPlayer *P = FPage.SoundPlayer()) {
        if (!FBarDragging)
            FSound.BarPosition = P->Position();
        FSound.BackEnabled = CanStepSoundBack(FSound.BarPosition);
        FSound.NextEnabled = CanStepSoundForward(FSound.BarPosition, FSound.BarMax);
        FSound.TimeText = SoundTimeText(FSound.BarPosition);
        FSound.PlayDown = P->Mode() == bsmPlay;
        FSound.PlayEnabled = !FThumbs.empty();
        FPage.ShowSoundControls(FSound);
    }
    // A hidden page stops its own timer; the next click on a play picture starts it again.
    if (!Visible())
        TimerSoundProgress->SetEnabled(false);
}

// Silences the preview, then reports the event and adds the selected sound. It goes by the
// selection, not by the thumbnail under the pointer.
void TFrameAddSounds::ImageEnSoundsDblClick(TObject *)
{
    if (TBassPlayer *P = FPage.SoundPlayer(); P && P->Mode() == bsmPlay) {
        P->Pause();
        ImageEnSounds->Invalidate();
    }
    const int32_t I = ImageEnSounds->SelectedImage();
    if (I < 0 || static_cast<size_t>(I) >= FThumbs.size())
        return;
    FHost.SendEvent(QStringLiteral("AddSound"), AddSoundEventValue(FThumbs[static_cast<size_t>(I)].Top));
    FPage.AddSoundAtPreview(SoundFile(I), SoundTitle(I));
}

// Stops project playback, then sorts presses into two kinds. A plain left or right press selects
// and arms a possible drag, while one with Shift or Ctrl, or the second of a double click, only
// changes the selection.
void TFrameAddSounds::ImageEnSoundsMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    FPage.StopProjectPlayback();
    FDownMousePos = {X, Y};
    const int32_t Hit = ImageEnSounds->ImageAtPos(X, Y);
    const bool Arms = (Button == mbLeft || Button == mbRight) && !Shift.Contains(ssShift) &&
                      !Shift.Contains(ssCtrl) && !Shift.Contains(ssDouble);
    if (Arms) {
        // A press on empty space does not set FNewPos, so moving on from it cannot begin a drag.
        if (Hit < 0) {
            FHost.SetMediaDragIndex(-2);
        } else {
            // Where inside the thumbnail it was grabbed: pressing at X 130 on one whose left edge
            // is at 100 gives 30. The drag window and the drop position are both shifted by this.
            FPosition = {X - ImageEnSounds->ImageX(Hit), Y - ImageEnSounds->ImageY(Hit)};
            // Pressing the image that is already selected keeps the selection, so several selected
            // sounds can be dragged together and a playing one is not disturbed.
            if (Hit != ImageEnSounds->SelectedImage())
                SelectThumb(Hit);
            FNewPos = true;
            // A right press leaves the drop offsets as they were; ImageEnSoundsMouseMove begins a
            // drag only with the left button.
            if (Button != mbRight) {
                MouseDx = X - ImageEnSounds->ImageX(Hit);
                MouseDy = Y - ImageEnSounds->ImageY(Hit);
            }
        }
    } else if (Hit >= 0) {
        // Ctrl toggles only when something is already selected; otherwise the press selects the
        // image like a plain one.
        if (Shift.Contains(ssCtrl) && ImageEnSounds->MultiSelectedImagesCount() > 0) {
            ToggleSelected(*ImageEnSounds, Hit);
        } else if (Hit != ImageEnSounds->SelectedImage()) {
            SelectThumb(Hit);
        }
    }
    // The origin from which MediaDragStarts measures the distance.
    OldPosition = {X, Y};
}

// Returns copies in the order of the dragged indexes and leaves out indexes beyond the list, so
// the result stays valid if FThumbs changes during the drop.
std::vector<TSoundThumb> TFrameAddSounds::Dragged() const
{
    std::vector<TSoundThumb> Out;
    for (int32_t I : DraggedIndexes(*ImageEnSounds))
        if (I >= 0 && static_cast<size_t>(I) < FThumbs.size())
            Out.push_back(FThumbs[static_cast<size_t>(I)]);
    return Out;
}

void TFrameAddSounds::BeginDrag()
{
    // Uses the point of the press, since by now the pointer may already be over a neighbouring
    // thumbnail.
    const int32_t Index = ImageEnSounds->ImageAtPos(FDownMousePos.X, FDownMousePos.Y);
    FHost.SetMediaDragIndex(Index);
    if (Index < 0)
        return;
    // Makes sure that something is selected, because the sounds to drop are worked out from the
    // view's selection on release.
    if (ImageEnSounds->SelectedImage() < 0 && ImageEnSounds->MultiSelectedImagesCount() == 0)
        ImageEnSounds->SetSelectedImage(Index);
    FDragging = true;
    FHost.SetMediaDragActive(true);
    // Takes the play button off the thumbnail and pauses the preview, so that neither goes on
    // during the drag.
    if (FImageEnSoundsMouseIndex >= 0) {
        FImageEnSoundsMouseIndex = -1;
        PausePlaying();
        ImageEnSounds->Invalidate();
    }
    // Undone in ImageEnSoundsMouseUp, which switches the highlight off whether or not a drag took
    // place.
    FPage.HighlightSoundRows(true);
    FHost.ReadySoundRows();
    FormDrag = std::make_unique<TFormDrag>(nullptr);
    // One sound is shown with its own waveform and title in Image1; several are shown by Image2,
    // with no picture made here.
    const bool One = ImageEnSounds->MultiSelectedImagesCount() < 2;
    if (One) {
        QImage Picture(kThumbWidth, kThumbHeight, QImage::Format_ARGB32);
        Picture.fill(Qt::white);
        QPainter P(&Picture);
        P.drawImage((kThumbWidth - kWaveSize) / 2, 2, FWave);
        QFont Font = ImageEnSounds->Font().ToQFont();
        Font.setPointSize(10);
        P.setFont(Font);
        P.setPen(Qt::black);
        const QRect TextRect(2, kWaveSize + 4, kThumbWidth - 2, QFontMetrics(Font).height());
        P.drawText(TextRect, Qt::AlignCenter,
                   QFontMetrics(Font).elidedText(SoundTitle(Index), Qt::ElideRight, TextRect.width()));
        // Painting has to be finished before the picture is handed over, as the painter still
        // holds the image until then.
        P.end();
        FormDrag->Image1->SetPicture(Picture);
    }
    FormDrag->Image1->SetVisible(One);
    FormDrag->Image2->SetVisible(!One);
    // Placed at the point of the press; the next mouse move brings the window to the pointer.
    PlaceDragWindow(*FormDrag, *ImageEnSounds, OldPosition, FPosition.X, MouseDy, kThumbWidth, kThumbHeight);
    FormDrag->Show();
}

// With the left button down it first waits for the drag distance and then moves the drag window
// and the timeline's preview of the drop. Without it, and with no media drag active, it tracks the
// hover state that ImageEnSoundsClick and the painting depend on.
void TFrameAddSounds::ImageEnSoundsMouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    if (Shift.Contains(ssLeft)) {
        if (FNewPos && !FDragging) {
            if (MediaDragStarts(OldPosition, X, Y))
                BeginDrag();
            return;
        }
        if (FDragging && FormDrag) {
            PlaceDragWindow(*FormDrag, *ImageEnSounds, {X, Y}, FPosition.X, MouseDy, kThumbWidth,
                            kThumbHeight);
            const TPoint Cursor = ImageEnSounds->ClientToScreen({X, Y});
            // The timeline gets the thumbnail's left edge but the pointer's own height: a cursor
            // at X 500, grabbed 30 px in, is passed as 470.
            FHost.StartMoving(true, FHost.ScreenToTimeline({Cursor.X - FPosition.X, Cursor.Y}));
            return;
        }
        FHost.SetMediaDragActive(false);
        return;
    }
    if (FHost.MediaDragActive())
        return;
    // Hover: the play picture over the waveform of the thumbnail under the mouse.
    const int32_t I = ImageEnSounds->ImageAtPos(X, Y);
    ImageEnSounds->SetCursor(I >= 0 ? crHandPoint : crDefault);
    // A caption too wide for the cell is offered whole as the view's hint.
    QString Hint;
    if (I >= 0) {
        // Captions write an ampersand doubled; the hint shows it once.
        const QString Caption = SoundTitle(I).replace(QStringLiteral("&&"), QStringLiteral("&"));
        // Works on a copy, so the size used for measuring does not change the view's own font.
        TFont Font = ImageEnSounds->Font();
        Font.Size = 10;
        if (QFontMetrics(Font.ToQFont()).horizontalAdvance(Caption) > kWaveSize - 4)
            Hint = Caption;
    }
    if (ImageEnSounds->Hint() != Hint)
        ImageEnSounds->SetHint(Hint);
    ImageEnSounds->SetShowHint(!Hint.isEmpty());
    bool Enter = false;
    if (I >= 0) {
        // The area must match the place where ImageEnSoundsImageDraw2 draws the waveform, centred
        // and 2 px down, or clicks would miss the visible button.
        const int32_t X0 = ImageEnSounds->ImageX(I) + (kThumbWidth - kWaveSize) / 2;
        const int32_t Y0 = ImageEnSounds->ImageY(I);
        Enter = X >= X0 && X <= X0 + kWaveSize && Y >= Y0 + 2 && Y <= Y0 + kWaveSize + 2;
    }
    // Repaints only when the thumbnail or the button state changes, not on each pixel of movement.
    if (I != FImageEnSoundsMouseIndex || Enter != FSoundPlayerBtnEnter) {
        FImageEnSoundsMouseIndex = I;
        FSoundPlayerBtnEnter = Enter;
        ImageEnSounds->Invalidate();
    }
}

// Ends either a drag or a plain click. A drag drops its sounds, a click settles the selection, and
// the shared drag state is reset after both.
void TFrameAddSounds::ImageEnSoundsMouseUp(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    FPage.HighlightSoundRows(false);
    if (FDragging) {
        const TPoint Cursor = ImageEnSounds->ClientToScreen({X, Y});
        const TPoint Drop = FHost.ScreenToTimeline({Cursor.X - FPosition.X, Cursor.Y});
        // The sounds are collected, the drag window closed and the flag cleared before DropSounds
        // runs, so the drop works from its own list with no drag still open on this page.
        const std::vector<TSoundThumb> Sounds = Dragged();
        FormDrag.reset();
        FDragging = false;
        DropSounds(FHost, Sounds, FCatalogue, FProgramFolder, Drop, MouseDx, MouseDy);
    } else {
        ReleaseSelection(*ImageEnSounds, Shift, X, Y, ImageEnSoundsStartIndex);
        FDownMousePos = {X, Y};
    }
    // Disarms the press, so a later move with the button held needs a new press on a thumbnail
    // before it can drag.
    FNewPos = false;
    FHost.SetMediaDragActive(false);
    FHost.StopMoving();
}

} // namespace mediapages
