// The title preview area: while the titles page shows a chosen title it takes the player's place,
// with the title's still picture or, for a title that has one, its animation.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/PlainPanel.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/PlayerIcons.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/mediapanels/FrameTitleTemplatePlayer.h"
#include "src/titles/TitleCatalogue.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace
{

using screenscale::Scaled;

// Does nothing while AppLog is null, so it can be called before a log exists. Where is read as
// Latin-1 and should stay plain ASCII; the exception's text is taken as UTF-8.
void LogWarning(const char *Where, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Where) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

// What the title player asks of the window: the still picture it alternates with, and the play
// button once an animation paused or ended.
class TTitlePreviewHost : public TTitlePlayerHost
{
public:
    // The host keeps plain pointers and frees neither control, so both must live as long as it
    // does.
    TTitlePreviewHost(TImage32 *Still, TSpeedButton *PlayButton) : FStill(Still), FPlayButton(PlayButton) {}
    TControl *StillPicture() override { return FStill; }
    // StartPlayTitlePreview raises the player above its neighbours, so showing the button is not
    // enough: without BringToFront it would stay behind the player.
    void ShowPlayButton() override
    {
        FPlayButton->SetEnabled(true);
        FPlayButton->SetVisible(true);
        FPlayButton->BringToFront();
    }

private:
    TImage32 *FStill;
    TSpeedButton *FPlayButton;
};

namespace
{

// A light play triangle on a round, half-transparent dark disc, Size square.
QImage SeeThroughPlayMark(int32_t Size, bool Enabled)
{
    // The premultiplied format suits QPainter's blending. The fill is needed because a new QImage
    // holds undefined pixels, which would show around the disc.
    QImage mark(Size, Size, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 96));
    // Two pixels are left free on each side so that the smoothed edge is not cut off: a Size of 64
    // gives a radius of 30 round the centre 32, 32.
    const qreal r = Size / 2.0 - 2;
    const QPointF c(Size / 2.0, Size / 2.0);
    p.drawEllipse(c, r, r);
    p.setBrush(Enabled ? QColor(255, 255, 255, 230) : QColor(200, 200, 200, 160));
    // With r = 30, t is 13.5: the triangle runs from x 22.55 to 45.5 and from y 18.5 to 45.5, well
    // within the disc.
    const qreal t = r * 0.45;
    const QPointF triangle[3] = {
        {c.x() - t * 0.7, c.y() - t}, {c.x() - t * 0.7, c.y() + t}, {c.x() + t, c.y()}};
    p.drawPolygon(triangle, 3);
    return mark;
}

} // namespace

// Builds the whole area once, hidden, inside the main panel. The form is passed as owner of the
// controls, while the parent decides only where each one lies. The host comes last because it
// takes pointers to the still picture and the play button.
void TLayerOptionsPanel::CreateTitlePreviewArea()
{
    // Scales the width itself, so callers pass unscaled pixels. Height and position are left to
    // the alignment or to the caller.
    const auto button = [this](TWinControl *Parent, const char *Name, int32_t Width) {
        auto *b = new TSpeedButton(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetFlat(true);
        b->SetWidth(Scaled(Width));
        return b;
    };
    PanelTitleSlidePreview = NewPlainPanel(FForm, FForm.MainPanel(), "PanelTitleSlidePreview", alClient);
    PanelTitleSlidePreview->SetVisible(false);
    PanelTitleSlidePreview->SetColor(clBlack);

    // The bar under a played clip; the titles need none.
    PanelPlayerTitleBottom = NewPlainPanel(FForm, PanelTitleSlidePreview, "PanelPlayerTitleBottom", alBottom);
    PanelPlayerTitleBottom->SetHeight(Scaled(54));
    PanelPlayerTitleBottom->SetVisible(false);
    LabelTitleTime = new TLabel(&FForm);
    LabelTitleTime->SetName(QStringLiteral("LabelTitleTime"));
    LabelTitleTime->SetParent(PanelPlayerTitleBottom);
    LabelTitleTime->SetAutoSize(true);
    LabelTitleTime->SetCaption(QStringLiteral("00:00:00.000"));
    LabelTitleTime->SetBounds(Scaled(8), Scaled(24), Scaled(90), Scaled(17));
    ButtonPrjRatioTitle = button(PanelPlayerTitleBottom, "ButtonPrjRatioTitle", 50);
    ButtonPrjRatioTitle->SetAlign(alRight);
    ButtonPrjRatioTitle->SetEnabled(false);
    PanelPlayerTitleBottomBtns =
        NewPlainPanel(FForm, PanelPlayerTitleBottom, "PanelPlayerTitleBottomBtns", alNone);
    // The width of 110 is the sum of the three buttons below, 34 + 42 + 34. Change one of them and
    // this number must follow. The left edge is only a start value: PanelPlayerTitleBottomResize
    // sets it.
    PanelPlayerTitleBottomBtns->SetBounds(0, Scaled(20), Scaled(110), Scaled(29));
    ButtonBackTitleStep = button(PanelPlayerTitleBottomBtns, "ButtonBackTitleStep", 34);
    ButtonTitlePlay = button(PanelPlayerTitleBottomBtns, "ButtonTitlePlay", 42);
    ButtonNextTitleStep = button(PanelPlayerTitleBottomBtns, "ButtonNextTitleStep", 34);
    for (TSpeedButton *b : {ButtonBackTitleStep, ButtonTitlePlay, ButtonNextTitleStep})
        b->SetAlign(alLeft);
    // A group of its own together with AllowAllUp makes this button a toggle that stays down or
    // up. The icon function below reads that state through Down().
    ButtonTitlePlay->SetGroupIndex(1);
    ButtonTitlePlay->SetAllowAllUp(true);
    SetPlayerButtonIcon(ButtonBackTitleStep, [] { return TPlayerIcon::StepBack; });
    SetPlayerButtonIcon(ButtonNextTitleStep, [] { return TPlayerIcon::StepForward; });
    SetPlayerButtonIcon(ButtonTitlePlay,
                        [this] { return ButtonTitlePlay->Down() ? TPlayerIcon::Pause : TPlayerIcon::Play; });
    PanelPlayerTitleBottom->OnResize = [this](TObject *Sender) { PanelPlayerTitleBottomResize(Sender); };
    // The bin's clip bar: position, mute, frame save and full screen. The files panel binds them.
    auto *bar = new TPosbarEx(&FForm);
    bar->SetName(QStringLiteral("ProgressBarTitle"));
    bar->SetParent(PanelPlayerTitleBottom);
    bar->SetAlign(alTop);
    bar->SetHeight(Scaled(17));
    bar->SetBackColor(TColor(0xE7E7E7));
    bar->SetForeColor(TColor(0x3CB7F5));
    bar->SetBorderColor(TColor(0xACACAC));
    bar->SetSize(5);
    // Minimum and maximum are both 0, so the bar starts with an empty range and has no position to
    // move to until a clip's length is set.
    bar->SetMin(0);
    bar->SetMax(0);
    bar->SetPosition(0);
    TSpeedButton *fullScreen = button(PanelPlayerTitleBottom, "ButtonPlayFullScreenTitle", 26);
    TSpeedButton *frameSave = button(PanelPlayerTitleBottom, "ButtonFrameSaveTitle", 26);
    TSpeedButton *mute = button(PanelPlayerTitleBottom, "ButtonMuteTitle", 26);
    // Alignment to the right is also what PanelPlayerTitleBottomResize looks for when it searches
    // for the edge of this group, so a button added here is taken into account there.
    for (TSpeedButton *b : {fullScreen, frameSave, mute}) {
        b->SetAlign(alRight);
        b->SetShowHint(true);
    }
    // The button's Tag carries the mute state: 1 draws the sound-off icon, any other value the
    // sound-on icon. Code that changes the Tag decides what is drawn here.
    SetPlayerButtonIcon(mute,
                        [mute] { return mute->Tag() == 1 ? TPlayerIcon::SoundOff : TPlayerIcon::SoundOn; });
    SetPlayerButtonIcon(frameSave, [] { return TPlayerIcon::Camera; });
    SetPlayerButtonIcon(fullScreen, [this] {
        return FForm.IsFullScreen() ? TPlayerIcon::FullScreenOff : TPlayerIcon::FullScreen;
    });
    mute->SetHint(CAPTION_SOUND_OFF);
    frameSave->SetHint(ReadLangString(QStringLiteral("MainForm"),
                                      QStringLiteral("MainForm.ButtonFrameSaveTitle.Hint"),
                                      QString::fromUtf16(u"Сохранить текущий кадр")));
    fullScreen->SetHint(HINT_PLAYER_FULLSCREEN_ON);

    FPreviewTitleSlideImage = new TImage32(&FForm);
    FPreviewTitleSlideImage->SetName(QStringLiteral("PreviewTitleSlideImage"));
    FPreviewTitleSlideImage->SetParent(PanelTitleSlidePreview);
    FPreviewTitleSlideImage->SetAlign(alClient);
    FPreviewTitleSlideImage->SetBitmapAlign(baCenter);
    FPreviewTitleSlideImage->SetScaleMode(smOptimal);
    FPreviewTitleSlideImage->OnResize = [this](TObject *Sender) { PreviewTitleSlideImageResize(Sender); };
    FPreviewTitleSlideImage->OnClick = [this](TObject *Sender) {
        PreviewTitleSlideImageClick(FForm, Sender);
    };

    ButtonPlayFootage = button(PanelTitleSlidePreview, "ButtonPlayFootage", 64);
    ButtonPlayFootage->SetHeight(Scaled(64));
    ButtonPlayFootage->SetVisible(false);
    // It stands on the title's picture: a see-through disc, so the title shows around the mark.
    ButtonPlayFootage->SetTransparent(true);
    // The mark is a square of the shorter side, drawn from the top left corner, so the button
    // should stay square: 64 by 64 gives a mark that fills it. Enabled() is asked at each paint,
    // which lets the mark turn grey with the button.
    ButtonPlayFootage->OnPaint = [b = ButtonPlayFootage](TObject *) {
        b->Canvas()->Draw(0, 0, SeeThroughPlayMark(std::min(b->Width(), b->Height()), b->Enabled()));
    };
    ButtonPlayFootage->OnClick = [this](TObject *Sender) { ButtonPlayFootageClick(Sender); };
    // The title player is later given a reference to this object, so it must not be replaced or
    // released while that player exists.
    FTitlePlayerHost = std::make_unique<TTitlePreviewHost>(FPreviewTitleSlideImage, ButtonPlayFootage);
}

// The null test lets callers ask before CreateTitlePreviewArea has run; the answer is then false.
bool TLayerOptionsPanel::TitleSlidePreviewShown() const
{
    return PanelTitleSlidePreview != nullptr && PanelTitleSlidePreview->Visible();
}

// Swaps the area in for the player panel and silences what could go on running behind it: voice
// recording, music, the sound and transition previews and the player itself. An exception is
// logged and goes no further, so the steps done before it stay in effect.
void TLayerOptionsPanel::PreviewTitleSlideShow()
{
    try {
        // A second call while the area is up ends here, so choosing title after title does not
        // repeat the stops below.
        if (TitleSlidePreviewShown())
            return;
        FForm.Hosts().Voice.FrameAudioRecordStop();
        if (TBassPlayer *music = FForm.Preview().BassPlayer(); music != nullptr && music->Mode() == bsmPlay)
            music->Pause();
        // A clip shown in this area earlier may have left its bar up.
        PanelPlayerTitleBottom->SetVisible(false);
        PanelTitleSlidePreview->SetAlign(alClient);
        // No media bin lies beside the area here: it keeps its margins and a spaced edge.
        PanelTitleSlidePreview->SetAlignWithMargins(true);
        PanelTitleSlidePreview->SetBevelOuter(bvSpace);
        PanelTitleSlidePreview->SetVisible(true);
        FForm.PlayerPanel()->SetVisible(false);
        HideSoundPreview(FForm);
        // Hiding the transition preview stops it too.
        FForm.TransitionsPage().HidePreview();
        // TogglePlay works both ways, so it is called only while the play button is down;
        // otherwise it would start playback behind the area.
        if (FForm.Preview().PlayDown())
            FForm.Preview().TogglePlay();
        // Comes last, when the panels already have their new visibility.
        FForm.HintPanelsUpdate();
    } catch (const std::exception &E) {
        LogWarning("PreviewTitleSlideShow", E);
    }
}

// The animation is stopped while the area is still shown, then the area goes. The player panel
// that PreviewTitleSlideShow hid is not shown again here; that remains with the caller.
void TLayerOptionsPanel::HideTitleSlidePreview()
{
    if (!TitleSlidePreviewShown())
        return;
    StopPlayTytle();
    PanelTitleSlidePreview->SetVisible(false);
}

// Takes one of three ways: a title without an animation shows its still picture, a new or stopped
// template is loaded by the player, and a title that is already loaded starts again from its
// beginning.
void TLayerOptionsPanel::StartPlayTitlePreview(const QString &FileName)
{
    // A press on a thumbnail may begin a drag, during which no animation should start.
    if (CatalogueDragging)
        return;
    // The footage preview paints into the same area.
    StopFootagePreview(FForm);
    const QFileInfo info(FileName);
    // Only the folder and the name without its last suffix matter, so any file of the title will
    // do: "a/Intro.v2.png" gives "a/Intro.v2", and from it "a/Intro.v2.brtz" and
    // "a/Intro.v2.anim".
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString templateFile = base + QStringLiteral(".brtz");
    // The .anim file serves here only as a sign that the title is animated. It is not opened; the
    // player is handed the .brtz file.
    if (!QFileInfo::exists(base + QStringLiteral(".anim"))) {
        if (FrameTitleTemplatePlayer != nullptr) {
            FrameTitleTemplatePlayer->PlayerStop();
            FrameTitleTemplatePlayer->SetVisible(false);
        }
        ButtonPlayFootage->SetVisible(false);
        FPreviewTitleSlideImage->SetVisible(true);
        return;
    }
    ButtonPlayFootage->SetVisible(false);
    // The player is made for the first animated title and kept for the later ones, hence the null
    // tests elsewhere. It is hidden before it gets its parent, so it does not cover the still
    // picture with nothing drawn.
    if (FrameTitleTemplatePlayer == nullptr) {
        FrameTitleTemplatePlayer = new TFrameTitleTemplatePlayer(PanelTitleSlidePreview, *FTitlePlayerHost);
        FrameTitleTemplatePlayer->SetVisible(false);
        FrameTitleTemplatePlayer->SetParent(PanelTitleSlidePreview);
    }
    TFrameTitleTemplatePlayer &player = *FrameTitleTemplatePlayer;
    // Alignment is switched off first, as an aligned control would not keep the bounds taken from
    // the still picture.
    if (FPreviewTitleSlideImage->Visible()) {
        player.SetAlign(alNone);
        player.SetBounds(FPreviewTitleSlideImage->Left(), FPreviewTitleSlideImage->Top(),
                         FPreviewTitleSlideImage->Width(), FPreviewTitleSlideImage->Height());
    }
    // Another title is still playing: its last frame becomes the still picture, so the area is not
    // empty while the next template loads.
    if (player.IsPlayng() && player.FileName() != templateFile) {
        player.PlayerStop();
        TitleFrameToStill();
    }
    player.PreviewRealign();
    // Anything but a loaded, unstopped player of this very file starts afresh. This way returns
    // without putting the player in the still picture's place.
    if (player.FileName() != templateFile || player.Loading() || player.PlayerStopped()) {
        player.PlayerStop();
        player.ThreadPlayTemplate(templateFile);
        return;
    }
    // The same title again: from its start.
    player.PlayerSeek(0, TSeekFlags{sfBackward}, true);
    player.SetVisible(true);
    FPreviewTitleSlideImage->SetVisible(false);
    player.SetAlign(alClient);
    player.BringToFront();
    player.PlayerResume();
}

// Without a player, or with one that is not playing, the picture on show is left as it is.
void TLayerOptionsPanel::StopPlayTytle()
{
    if (FrameTitleTemplatePlayer == nullptr || !FrameTitleTemplatePlayer->IsPlayng())
        return;
    FrameTitleTemplatePlayer->PlayerStop();
    TitleFrameToStill();
}

// Needs an existing player; both callers make sure of that. The frame is taken into a local
// bitmap, so the scaling does not touch the player's own. The player should be stopped before the
// call.
void TLayerOptionsPanel::TitleFrameToStill()
{
    TBitmap32 still;
    still.Assign(FrameTitleTemplatePlayer->ImagePreview->Bitmap());
    // A player that drew nothing yet leaves the picture shown before.
    if (ScaleToTitleStill(still)) {
        FPreviewTitleSlideImage->SetScaleMode(smOptimal);
        FPreviewTitleSlideImage->SetBitmap(still);
    }
    // The still picture appears before the player goes, so the panel's black does not show between
    // them.
    FPreviewTitleSlideImage->SetVisible(true);
    FrameTitleTemplatePlayer->SetVisible(false);
}

// Works out the file from the browser's current selection instead of asking the player what it had
// loaded, so the button plays the title that is chosen now.
void TLayerOptionsPanel::ButtonPlayFootageClick(TObject *)
{
    if (FForm.SidePages()->ActivePage() != PageTitles)
        return;
    const int32_t index = FImageEnTitles->SelectedImage();
    if (index < 0 || index >= FImageEnTitles->ImageCount())
        return;
    // The panel's Tag holds the number of the chosen titles type, which selects the folder.
    const QString folder = GetTitlesTemplatesPathByNumber(PanelTitlesType->Tag());
    StartPlayTitlePreview(GetTitleFileName(FImageEnTitles->ImageBottomText(index), folder));
}

// Both controls have the same parent, so the picture's coordinates can be used for the button
// directly: a picture at 0 and 640 wide puts a button of 64 at (640 - 64) / 2 = 288.
void TLayerOptionsPanel::PreviewTitleSlideImageResize(TObject *)
{
    const TImage32 &still = *FPreviewTitleSlideImage;
    ButtonPlayFootage->SetLeft(still.Left() + (still.Width() - ButtonPlayFootage->Width()) / 2);
    ButtonPlayFootage->SetTop(still.Top() + (still.Height() - ButtonPlayFootage->Height()) / 2);
}

// The button group is not aligned, so it has to be placed by hand at each resize. With the time
// ending at 98, the right-hand buttons starting at 500 and a group 110 wide, it lands at 98 + (500
// - 98 - 110) / 2 = 244, with 146 free on both sides.
void TLayerOptionsPanel::PanelPlayerTitleBottomResize(TObject *)
{
    const int32_t left = LabelTitleTime->Left() + LabelTitleTime->Width();
    // Centred between the time and the leftmost of the buttons on the right.
    int32_t right = ButtonPrjRatioTitle->Left();
    // Hidden buttons are passed over, as they take no room; the group itself is not aligned to the
    // right and so does not count either.
    for (int32_t i = 0; i < PanelPlayerTitleBottom->ControlCount(); ++i)
        if (const TControl *c = PanelPlayerTitleBottom->Controls(i); c->Align() == alRight && c->Visible())
            right = std::min(right, c->Left());
    PanelPlayerTitleBottomBtns->SetLeft(left + (right - left - PanelPlayerTitleBottomBtns->Width()) / 2);
}
