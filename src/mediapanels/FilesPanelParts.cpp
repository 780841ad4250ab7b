/*
 * Builds the page bar and the page frame that the files-panel variants share, and passes their
 * requests on to the host interfaces. BuildPageBar makes the controls, TFilesPanelFrame keeps them
 * as fields, and PageBar() regroups those fields for the layout and selection functions.
 * BuildPanels has to run before MakeLibraryPages, because the library pages are parented to
 * PanelFiles. FillFrame then translates the frame and records the full captions, which
 * LayOutPageBar needs because it may blank the buttons. The underline is placed from a button's
 * bounds, so selection comes after layout.
 */
#include "src/mediapanels/FilesPanelParts.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/PrepareMusicLibrary.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mediapanels/FilesPanelHost.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/mediapanels/SoundPage.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace filespanelparts
{

namespace
{

// The page-bar icons, 20 × 20: files, footage, sound, microphone.
QImage PageIcon(int32_t Kind)
{
    QImage Icon(20, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x55, 0x55, 0x55);
    P.setPen(QPen(Ink, 1.6));
    switch (Kind) {
    case 0:
        P.drawRect(QRectF(3, 4, 14, 12));
        P.drawLine(QPointF(3, 8), QPointF(17, 8));
        break;
    case 1:
        P.drawRoundedRect(QRectF(2, 4, 16, 12), 2, 2);
        // The brush is set only after the frame is drawn, so the frame stays hollow and the
        // triangle is filled.
        P.setBrush(Ink);
        P.drawPolygon(QPolygonF({QPointF(8, 7), QPointF(13, 10), QPointF(8, 13)}));
        break;
    case 2:
        P.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 8), QPointF(11, 4), QPointF(11, 16),
                                  QPointF(7, 12), QPointF(3, 12), QPointF(3, 8)}));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this one runs from -60 to +60 degrees, the wave to the right of the speaker.
        P.drawArc(QRectF(9, 6, 8, 8), -60 * 16, 120 * 16);
        break;
    default:
        P.drawRoundedRect(QRectF(7, 2, 6, 10), 3, 3);
        P.drawArc(QRectF(4, 6, 12, 9), 180 * 16, 180 * 16);
        P.drawLine(QPointF(10, 15), QPointF(10, 18));
        break;
    }
    return Icon;
}

// The measure of a page-bar caption: a caption that wraps at its first space counts its longer part.
int32_t CaptionMeasure(const QFontMetrics &Metrics, const QString &Caption)
{
    // Example: in "Add files" the space is at 3, which is not beyond 9 / 2 = 4, so "files" is
    // measured. Only the first space counts, so a third word stays with the second.
    const int32_t Space = static_cast<int32_t>(Caption.indexOf(QLatin1Char(' ')));
    if (Space < 0)
        return Metrics.horizontalAdvance(Caption);
    const QString Part = Space > Caption.size() / 2 ? Caption.left(Space) : Caption.mid(Space + 1);
    return Metrics.horizontalAdvance(Part);
}

} // namespace

std::unique_ptr<TPicture> PictureOf(const QImage &Image)
{
    TBitmap Bitmap;
    Bitmap.AssignImage(Image);
    auto Picture = std::make_unique<TPicture>();
    // The bitmap is a local that ends with this function, so the picture depends on SetGraphic
    // copying it, as the VCL does.
    Picture->SetGraphic(&Bitmap);
    return Picture;
}

int32_t Scaled(int32_t Value)
{
    // Rounds to the nearest pixel, halves away from zero: 6 at a scale of 1.25 is 7.5 and gives 8.
    return static_cast<int32_t>(std::lround(Value * ScreenScale));
}

QImage ButtonFace(int32_t W, int32_t H, int32_t State, QColor Fill, QColor Back)
{
    QImage Face(W, H, QImage::Format_ARGB32);
    // Back stays visible in the four corners outside the rounded shape, so it should match the
    // colour behind the button.
    Face.fill(Back);
    QPainter P(&Face);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Fill.darker(State == 2 ? 130 : 115), 1));
    P.setBrush(State == 1 ? Fill.lighter(108) : State == 2 ? Fill.darker(110) : Fill);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps its right and
    // bottom edges inside the image.
    P.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 8, 8);
    return Face;
}

TPageBar BuildPageBar(TComponent *Owner, TPanel *Bar, TCustomImageList *Icons, const char *FirstName)
{
    TPageBar Result;
    Result.Bar = Bar;
    // Noted before Icons is replaced below; afterwards the pointer is set in both cases and could
    // no longer tell which numbering applies.
    const bool Shared = Icons != nullptr;
    if (!Icons) {
        Icons = new TCustomImageList(Owner, 20, 20);
        Icons->SetName(QStringLiteral("PageButtonImages"));
        for (int32_t Kind = 0; Kind < 4; ++Kind)
            Icons->Add(PageIcon(Kind));
    }
    struct TSpec {
        const char *Name;
        const char16_t *Caption;
        int32_t Icon;
    };
    const TSpec Specs[] = {{FirstName, u"Файлы", 0},
                           {"ButtonAddFootages", u"Видеофоны", 1},
                           {"ButtonAddSound", u"Звуки", 7},
                           {"ButtonMicRecord", u"Звукозапись", 8}};
    for (size_t I = 0; I < Result.Buttons.size(); ++I) {
        auto *B = Make<TSpeedButton>(Owner, Bar, Specs[I].Name);
        B->SetFlat(true);
        B->SetCaption(QString::fromUtf16(Specs[I].Caption));
        B->SetImages(Icons);
        // The two lists are numbered differently: the sound button takes icon 7 from the shared
        // list but icon 2 from the bar's own.
        B->SetImageIndex(Shared ? Specs[I].Icon : static_cast<int32_t>(I));
        B->SetHeight(40);
        Result.Buttons[I] = B;
    }
    QImage Separator(2, 28, QImage::Format_RGB32);
    Separator.fill(QColor(0xDD, 0xDD, 0xDD));
    const char *SeparatorNames[] = {"ImageShapeAddFiles", "ImageShapeAddFootage", "ImageShapeMAddSound"};
    for (size_t I = 0; I < Result.Separators.size(); ++I) {
        auto *S = Make<TImage>(Owner, Bar, SeparatorNames[I]);
        S->SetPicture(Separator);
        // Top and height suit a bar 44 high, with 8 pixels free above and below. LayOutPageBar
        // later changes only the left position.
        S->SetBounds(0, 8, 2, 28);
        Result.Separators[I] = S;
    }
    Result.Selection = Make<TImage>(Owner, Bar, "ImageSelectAdFiles");
    QImage Underline(2, 2, QImage::Format_RGB32);
    Underline.fill(QColor(0x31, 0x7F, 0xCC));
    Result.Selection->SetStretch(true);
    Result.Selection->SetPicture(Underline);
    Result.Selection->SetBounds(0, 42, 2, 2);
    return Result;
}

QStringList PageCaptions(const TPageBar &Bar)
{
    QStringList Captions;
    for (const TSpeedButton *B : Bar.Buttons)
        Captions << B->Caption();
    return Captions;
}

void LayOutPageBar(const TPageBar &Bar, const QStringList &Captions)
{
    // Without exactly one caption per button the bar is left untouched, for instance while no
    // captions have been recorded yet.
    if (Captions.size() != 4)
        return;
    const auto &All = Bar.Buttons;
    TSpeedButton *First = All[0];
    const int32_t s = Bar.Separators[0]->Width();
    const int32_t W = Bar.Bar->Width();
    const bool Mic = All[3]->Visible();
    // Equal share of the bar after the separators between the buttons. With W = 400 and s = 2,
    // four buttons get 394 / 4 = 98 each; without the microphone, three get 396 / 3 = 132.
    const int32_t b = Mic ? (W - 3 * s) / 4 : (W - 2 * s) / 3;
    First->SetWidth(b);

    TFont Bold = First->Font();
    // Measured in bold, the style ShowPageBarSelection gives the current button, so changing the
    // page does not call for a new layout.
    Bold.Style.Include(fsBold);
    const QFontMetrics Metrics(Bold.ToQFont());
    std::vector<TSpeedButton *> Shown;
    std::vector<int32_t> Measures;
    int32_t m = 0;
    for (size_t I = 0; I < All.size(); ++I) {
        if (!All[I]->Visible())
            continue;
        // The full caption is put back on each pass, since an earlier pass on a narrower bar may
        // have blanked it.
        All[I]->SetCaption(Captions[static_cast<int32_t>(I)]);
        Shown.push_back(All[I]);
        Measures.push_back(CaptionMeasure(Metrics, All[I]->Caption()));
        m = std::max(m, Measures.back());
    }
    const int32_t n = static_cast<int32_t>(Shown.size());
    const int32_t i = First->Images() ? First->Images()->Width() : 0;
    const int32_t p = Scaled(6);
    // Equal widths fail when the longest caption, the icon and the padding exceed one share. With
    // b = 98, a 20-pixel icon and p = 6, a caption measuring 80 needs 106, so each button is sized
    // to its own caption instead.
    if (n > 0 && b < m + i + p) {
        int32_t T = 0;
        for (int32_t K = 0; K < n; ++K) {
            Shown[K]->SetWidth(Measures[K] + i + p);
            T += Shown[K]->Width();
        }
        T += (n - 1) * s / n;
        if (W < T) {
            // Even the fitted widths are too much for the bar: back to equal shares with icons
            // only.
            for (TSpeedButton *B : Shown) {
                B->SetWidth(b);
                B->SetCaption(QString());
            }
        } else if (T < W) {
            // Spare width is divided equally; the integer division may leave a few pixels unused
            // at the right.
            for (TSpeedButton *B : Shown)
                B->SetWidth(B->Width() + (W - T) / n);
        }
    } else {
        // The first button already has this width. Hidden buttons get it too, which does no harm
        // as the placing loop skips them.
        for (size_t I = 1; I < All.size(); ++I)
            All[I]->SetWidth(b);
    }
    // Left-aligned in order, each of the first three followed by its separator.
    int32_t X = 0;
    // Hidden buttons take no room, and their separators are not moved. With W = 400, s = 2 and
    // widths of 98, the buttons start at 0, 100, 200 and 300 and the separators at 97, 197 and
    // 297, each overlapping the last pixel of its button.
    for (size_t I = 0; I < All.size(); ++I) {
        if (!All[I]->Visible())
            continue;
        All[I]->SetBounds(X, 2, All[I]->Width(), Bar.Bar->Height() - 4);
        X += All[I]->Width();
        if (I < Bar.Separators.size()) {
            Bar.Separators[I]->SetLeft(All[I]->Left() + All[I]->Width() - 1);
            X += s;
        }
    }
}

void PlaceUnderline(TImage *Underline, const TSpeedButton *Button)
{
    // Sits on the bar's bottom two pixels; without a parent it keeps its present top. A button at
    // 100 with width 98 gives left 110 and width 78, and one narrower than 20 gives width 0.
    const int32_t BarHeight = Underline->Parent() ? Underline->Parent()->Height() : Underline->Top() + 2;
    Underline->SetBounds(Button->Left() + 10, BarHeight - 2, std::max(0, Button->Width() - 20), 2);
}

void ShowPageBarSelection(const TPageBar &Bar, TSpeedButton *Current)
{
    for (TSpeedButton *B : Bar.Buttons) {
        if (B == Current)
            B->Font().Style.Include(fsBold);
        else
            B->Font().Style.Exclude(fsBold);
    }
    // Reads the button's current bounds, so the bar must be laid out before this and the selection
    // shown again after a resize.
    PlaceUnderline(Bar.Selection, Current);
}

void OpenMusicCollection(const TFilesPanelHosts &Hosts)
{
    // The preview stops before the dialog opens, as the dialog is handed the panel's sound player.
    Hosts.Panel.StopPreviewPlayback();
    TFormMusicLibraryParams Params;
    Params.AppID = QStringLiteral("PLAVIC");
    Params.SrcPath = Hosts.Panel.ProgramFolder() + QStringLiteral("Audio/MusicLibrary/");
    Params.DstAppDataPath = Hosts.Panel.UserFolder() + QStringLiteral("Audio/MusicLibrary/");
    Params.Language = Hosts.Panel.LanguageName().toLower();
    if (Params.Language.isEmpty())
        Params.Language = QStringLiteral("english");
    Params.IsBlackSkin = false;
    Params.BassPlayer = Hosts.Files.SoundPlayer();
    QStringList Files, Titles;
    const int32_t Result = Hosts.Panel.ShowMusicLibrary(Params, Files, Titles);
    // Only a result of 1 with at least one file goes further; otherwise no event is sent and no
    // music is added.
    if (Result != 1 || Files.isEmpty())
        return;
    Hosts.Media.SendEvent(QStringLiteral("AddMusic"), QStringLiteral("Collection"));
    Hosts.Panel.AddCollectionMusic(Files, Titles);
}

void StartScreenRecorder(const TFilesPanelHosts &Hosts, bool FromButton)
{
    Hosts.Media.SendEvent(QStringLiteral("AddScreenCast"),
                          FromButton ? QStringLiteral("Button") : QStringLiteral("Menu"));
    Hosts.Panel.StartScreenRecorder();
}

void FillFrame(TComponent *Frame)
{
    TranslateForm(Frame, QString());
    for (const char *Section : {"VERSION180", "VERSION185", "VERSION190"})
        TranslateForm(Frame, QString::fromLatin1(Section));
}

// Stores the hosts and the page number only. PanelFiles and the bar's controls stay null until
// BuildPanels runs.
TFilesPanelFrame::TFilesPanelFrame(TComponent *AOwner, const TFilesPanelHosts &Hosts, int32_t FootagePage)
    : vcl::TFrame(AOwner), FHosts(Hosts), FFootagePage(FootagePage)
{
}

// Does not release the pages; a variant calls ReleasePages itself, while PanelFiles still exists.
TFilesPanelFrame::~TFilesPanelFrame() = default;

TSpeedButton *TFilesPanelFrame::BuildPanels(const char *FirstName)
{
    PanelFiles = Make<TPanel>(this, this, "PanelFiles");
    PanelFiles->SetAlign(alClient);
    PanelFiles->SetBevelOuter(bvNone);
    PanelFiles->SetColor(kPanelColour);

    PanelAddFilesTop = Make<TPanel>(this, PanelFiles, "PanelAddFilesTop");
    PanelAddFilesTop->SetAlign(alTop);
    PanelAddFilesTop->SetHeight(44);
    PanelAddFilesTop->SetBevelOuter(bvNone);
    PanelAddFilesTop->SetColor(kPanelColour);
    const TPageBar Bar = BuildPageBar(this, PanelAddFilesTop, FHosts.Panel.PageButtonImages(), FirstName);
    FFirstPageButton = Bar.Buttons[0];
    ButtonAddFootages = Bar.Buttons[1];
    ButtonAddSound = Bar.Buttons[2];
    ButtonMicRecord = Bar.Buttons[3];
    ImageShapeAddFiles = Bar.Separators[0];
    ImageShapeAddFootage = Bar.Separators[1];
    ImageShapeMAddSound = Bar.Separators[2];
    ImageSelectAdFiles = Bar.Selection;
    return FFirstPageButton;
}

void TFilesPanelFrame::MakeLibraryPages()
{
    FFrameAddFootages = new mediapages::TFrameAddFootages(this, FHosts.Media, FHosts.Pages);
    FFrameAddFootages->SetParent(PanelFiles);
    FFrameAddFootages->SetVisible(false);
    FFrameAddSounds = new mediapages::TFrameAddSounds(this, FHosts.Media, FHosts.Pages);
    FFrameAddSounds->SetParent(PanelFiles);
    FFrameAddSounds->SetVisible(false);
}

void TFilesPanelFrame::TranslatePages()
{
    TranslateForm(FFrameAddFootages, QStringLiteral("FrameAddFootages"));
    TranslateForm(FFrameAddSounds, QStringLiteral("FrameAddSounds"));
    // The voice page is optional here and may be null, while both library pages must already have
    // been made.
    if (FrameAudioRecord)
        FrameAudioRecord->InitLangResource();
}

void TFilesPanelFrame::ReleasePages()
{
    PanelFiles->SetParent(this);
    delete FFrameAddFootages;
    FFrameAddFootages = nullptr;
    delete FFrameAddSounds;
    FFrameAddSounds = nullptr;
    if (FrameAudioRecord) {
        // The voice page's inner panel returns to its own frame first, so that the two are
        // destroyed together wherever the panel was shown.
        FrameAudioRecord->PanelFrameAudioRecord->SetParent(FrameAudioRecord);
        delete FrameAudioRecord;
        FrameAudioRecord = nullptr;
    }
}

void TFilesPanelFrame::FillFrame()
{
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // takes no argument.
    filespanelparts::FillFrame(this);
    // Recorded straight after translation, because a later layout may blank the buttons and
    // restores their texts from this list.
    if (FFirstPageButton)
        FPageCaptions = PageCaptions(PageBar());
}

TPageBar TFilesPanelFrame::PageBar() const
{
    return {PanelAddFilesTop,
            {FFirstPageButton, ButtonAddFootages, ButtonAddSound, ButtonMicRecord},
            {ImageShapeAddFiles, ImageShapeAddFootage, ImageShapeMAddSound},
            ImageSelectAdFiles};
}

TSpeedButton *TFilesPanelFrame::PageButton(int32_t Page) const
{
    // With FFootagePage = 1, pages 1, 2 and 3 give footage, sound and microphone. Any other
    // number, including one out of range, gives the first button.
    if (Page == FFootagePage)
        return ButtonAddFootages;
    if (Page == FFootagePage + 1)
        return ButtonAddSound;
    if (Page == FFootagePage + 2)
        return ButtonMicRecord;
    return FFirstPageButton;
}

void TFilesPanelFrame::PauseSoundPreview(int32_t NewPage)
{
    // Going to the sound page leaves the player alone. Otherwise it is paused only if it exists
    // and is playing.
    if (NewPage != FFootagePage + 1)
        if (TBassPlayer *Player = FHosts.Files.SoundPlayer(); Player && Player->Mode() == bsmPlay)
            Player->Pause();
}

void TFilesPanelFrame::RepaintPageButtons()
{
    for (TSpeedButton *B : PageBar().Buttons) {
        // Switching Enabled off and on forces the repaint. Every button ends up enabled, whatever
        // its state was before.
        B->SetEnabled(false);
        B->SetEnabled(true);
    }
}

void TFilesPanelFrame::ButtonMusicCollectionClick(TObject *)
{
    OpenMusicCollection(FHosts);
}

void TFilesPanelFrame::ButtonWebClick(TObject *)
{
    FHosts.Panel.CaptureWeb();
}

void TFilesPanelFrame::ButtonAddVideoCardClick(TObject *Sender)
{
    // Does nothing, without a message, when the host reports that postcards are not available.
    if (FHosts.Panel.PostcardAvailable())
        FHosts.Panel.NewWizardPostcard(Sender);
}

bool TFilesPanelFrame::PanelFilesVisible() const
{
    return PanelFiles->Visible();
}

void TFilesPanelFrame::SetPanelFilesVisible(bool Value)
{
    // An unchanged value returns early, so the voice page is not stopped or reset again by a
    // repeated call.
    if (Value == PanelFiles->Visible())
        return;
    PanelFiles->SetVisible(Value);
    if (!FrameAudioRecord)
        return;
    // Hiding the panel while fCounterTag is 1 acts as a click on the stop button; showing it never
    // does. The interval selection below is switched off in both directions.
    if (!Value && FrameAudioRecord->fCounterTag == 1)
        FrameAudioRecord->ButtonStopRecordClick(this);
    FrameAudioRecord->DisableSelectInterval();
}

int32_t TFilesPanelFrame::ImageEnSoundsMouseIndex() const
{
    // Valid only between MakeLibraryPages and ReleasePages, as the sound page is null outside that
    // span.
    return FFrameAddSounds->MouseIndex();
}

} // namespace filespanelparts
