/*
 * Builds the audio options panel and carries its volume, fade and mute changes into the selected
 * track, its live player and the undo history. A control's handler looks the track up, opens an
 * undo step, writes the track's fields and then copies them to the player if the preview runs.
 * RefrOptions goes the other way, from track to controls, with FRefrOptionsFlag up so that the
 * handlers ignore the values being loaded. An edit's Tag steers its change handler: 1 while code
 * writes the value, 2 after focus arrives and before the first change, 0 otherwise. FGesture holds
 * the step that a drag or a spell of typing shares.
 */
#include "src/mainwindow/editing/AudioOptionsForm.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/BassPlaylist.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/PlayerIcons.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VolumeScale.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace AudioVolume
{

void BarToTrack(int64_t Position, int32_t &VolumeTrack, double &GainVolume)
{
    const int64_t p = std::clamp<int64_t>(Position, 0, BarMax);
    // Up to normal both fields carry the level: position 250 gives a track volume of 50 and a gain
    // of 0.5, and 500 gives 100 and 1. Above normal the volume stays at 100 and the gain alone
    // grows.
    VolumeTrack = p <= BarNormal ? int32_t(Round(double(p) * 0.2)) : 100;
    GainVolume = p <= BarNormal ? double(p) / BarNormal : VolumeScale::GainAboveNormal(p);
}

double BarToPercent(int64_t Position)
{
    return VolumeScale::BarToPercent(Position);
}

int64_t PercentToBar(double Percent)
{
    return VolumeScale::PercentToBar(Percent);
}

// Reads the level back from whichever field carries it. A gain above 1 decides alone, otherwise
// the gain is ignored and the volume gives the position, so a volume of 50 returns 250.
int64_t TrackToBar(int32_t VolumeTrack, double GainVolume)
{
    int64_t p = 0;
    // Written as a negation so that a gain that is not a number also takes the volume branch
    // instead of reaching the rounding below.
    if (!(GainVolume > 1))
        p = Round(std::clamp(VolumeTrack, 0, 100) / 100.0 * BarNormal);
    else
        p = BarNormal + Round(std::min(GainVolume - 1, 5.0) * BarNormal / 5);
    return std::clamp<int64_t>(p, 0, BarMax);
}

} // namespace AudioVolume

namespace
{

constexpr int32_t Margin = 16;
constexpr int32_t RowHeight = 34;
constexpr int32_t ContentMax = 600;
constexpr int32_t CategoryTextOffset = 16;
constexpr int32_t BuiltLast = 1 << 20;

// Bold forces the heavier face for measuring; a font that is already bold is measured bold either
// way.
int32_t TextWidth(const TFont &Font, const QString &Text, bool Bold = false)
{
    QFont font = Font.ToQFont();
    font.setBold(Bold || font.bold());
    return QFontMetrics(font).horizontalAdvance(Text);
}

// The form is passed as the owner, as usual in the VCL, so the returned pointer is for use and not
// for deleting. Parent decides where the control appears.
template <class T> T *Make(TForm *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

// Height matters for rows aligned to the top or bottom. Panels aligned left or client pass 0,
// because the alignment sets their height.
TPanel *MakeRowPanel(TForm *Form, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height)
{
    auto *p = Make<TPanel>(Form, Parent, Name);
    // Rows on one side stack by their Top when aligned: a new row starts below every built one so
    // that the rows keep the order they were built in.
    if (Align == alTop)
        p->SetTop(BuiltLast);
    p->SetAlign(Align);
    p->SetHeight(Height);
    p->SetBevelOuter(bvNone);
    return p;
}

TSpeedButton *MakeButton(TForm *Form, TWinControl *Parent, const char *Name, const char16_t *Caption,
                         TRect Box)
{
    auto *b = Make<TSpeedButton>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    // Box is not a true rectangle here: Right and Bottom hold the width and height. {16, 4, 26,
    // 26} is a 26 by 26 button at 16, 4. MakeEdit reads its Box the same way.
    b->SetBounds(Box.Left, Box.Top, Box.Right, Box.Bottom);
    return b;
}

TsWzDecimalSpinEdit *MakeEdit(TForm *Form, TWinControl *Parent, const char *Name, double Max, double Step,
                              int32_t Decimals, TRect Box)
{
    auto *e = Make<TsWzDecimalSpinEdit>(Form, Parent, Name);
    e->SetMaxValue(Max);
    e->SetIncrement(Step);
    e->SetDecimalPlaces(Decimals);
    e->SetMaxLength(5);
    e->SetBounds(Box.Left, Box.Top, Box.Right, Box.Bottom);
    return e;
}

} // namespace

// The order matters: Build makes the controls that ScaleToScreen resizes, the captions are
// translated and measured after the fonts have their final size, and the click at the end picks
// the general page and loads it.
TFormAudioOptions::TFormAudioOptions(TMainForm &Main) : TForm(&Main), FMain(Main)
{
    SetName(QStringLiteral("FormAudioOptions"));
    SetBorderStyle(bsNone);
    // The preview and its players are looked up on each call, so players that do not exist yet
    // simply count as not playing. A held play button counts as running too.
    PreviewRunning = [this] {
        const TPreviewPart &preview = FMain.Preview();
        return (preview.Players() && preview.Players()->Playing()) || preview.PlayDown();
    };
    SendUsageEvent = [](const QString &Name) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(Name);
    };
    Build();
    ScaleToScreen(double(ScreenScale));
    InitLangResource();
    ButtonCtgGeneralClick(ButtonCtgGeneral);
}

// Needs the controls of both pages, so it must follow Build, which ends with BuildSpeedPage. It
// multiplies the present item height, so a second call would scale that again.
void TFormAudioOptions::ScaleToScreen(double Scale)
{
    // The layout is drawn for 96 dpi; other screens get the sizes the small texts and lists need.
    if (Scale <= 0 || Scale == 1.0)
        return;
    for (TsLabel *label : SpeedLabel) {
        label->Font().Size = 8;
        label->FontChanged();
    }
    Image_MarkerBand[0]->SetLeft(24);
    // The panel gets its width first because the buttons below copy it. At a scale of 1.5 the 167
    // pixels become 251.
    PanelCtgProp->SetWidth(int32_t(std::lround(167 * Scale)));
    for (TImageButton *b : {ButtonCtgGeneral, ButtonCtgSpeed}) {
        b->Font().Size = 10;
        b->FontChanged();
        ScaleImageButton(b, Scale, false);
        // Set after ScaleImageButton so that the button fills its panel exactly, whatever width
        // the scaling left.
        b->SetWidth(PanelCtgProp->Width());
    }
    SpeedBox->SetHeight(int32_t(std::lround(28 * Scale)));
    SpeedBox->SetItemHeight(int32_t(std::lround(SpeedBox->ItemHeight() * Scale)));
}

// Steps still open are committed explicitly here, while the controls and the main form can still
// be reached, and not left to the destruction of the members.
TFormAudioOptions::~TFormAudioOptions()
{
    EndSpeedGesture();
    EndGesture();
}

// Creates the controls and connects their handlers. Starting values are set before OnChange is
// assigned, so building the form does not run the edits' change handlers.
void TFormAudioOptions::Build()
{
    PanelCtgProp = MakeRowPanel(this, this, "PanelCtgProp", alLeft, 0);
    PanelCtgProp->SetWidth(167);
    ButtonCtgGeneral = Make<TImageButton>(this, PanelCtgProp, "ButtonCtgGeneral");
    ButtonCtgGeneral->SetText(QString::fromUtf16(u"Общее"));
    ButtonCtgGeneral->SetBounds(0, 8, 167, 36);
    // The Tag is the page number that ButtonCtgGeneralClick reads: 0 for the general page, 1 for
    // the speed page. Both buttons share that one handler.
    ButtonCtgGeneral->SetTag(0);
    ButtonCtgSpeed = Make<TImageButton>(this, PanelCtgProp, "ButtonCtgSpeed");
    ButtonCtgSpeed->SetText(QString::fromUtf16(u"Скорость аудио"));
    ButtonCtgSpeed->SetBounds(0, 46, 167, 36);
    ButtonCtgSpeed->SetTag(1);
    for (TImageButton *b : {ButtonCtgGeneral, ButtonCtgSpeed}) {
        // The buttons carry no pictures: the chosen page's button stands on a darker face.
        b->SetAlignImages(taLeftJustify);
        b->Font().Style.Include(fsBold);
        b->FontChanged();
        b->OnClick = [this](TObject *Sender) { ButtonCtgGeneralClick(Sender); };
        // The face is drawn from Down at paint time, so the button needs no picture per state. The
        // button is captured by value because the loop variable is gone when it paints.
        b->OnPaint = [b](TObject *) {
            b->Canvas()->Brush().Color = b->Down() ? TColor(0xD8C8B8) : TColor(0xF4F0EC);
            b->Canvas()->Brush().Style = bsSolid;
            b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
        };
    }

    TPanel *bottom = MakeRowPanel(this, this, "PanelBottom", alBottom, 48);
    ButtonOptionsClose = MakeButton(this, bottom, "ButtonOptionsClose", u"Применить", {Margin, 8, 130, 32});
    ButtonOptionsClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };

    PanelGeneral = MakeRowPanel(this, this, "PanelGeneral", alClient, 0);
    PanelSpeed = MakeRowPanel(this, this, "PanelSpeed", alClient, 0);
    // Both pages are aligned to the client area and would share the same space, so one of them
    // must be hidden at any time.
    PanelSpeed->SetVisible(false);

    PanelAudioVolumeCntrl = MakeRowPanel(this, PanelGeneral, "PanelAudioVolumeCntrl", alTop, RowHeight);
    TPanel *volume = PanelAudioVolumeCntrl;
    SpeedButtonMute = MakeButton(this, volume, "SpeedButtonMute", u"", {Margin, 4, 26, 26});
    SpeedButtonMute->OnClick = [this](TObject *Sender) { SpeedButtonMuteClick(Sender); };
    // The speaker the preview's sound button shows; crossed while the track is muted (Tag 1).
    SetPlayerButtonIcon(SpeedButtonMute, [this] {
        return SpeedButtonMute->Tag() != 0 ? TPlayerIcon::SoundOff : TPlayerIcon::SoundOn;
    });
    PosBarAudioVolume = Make<TPosbar>(this, volume, "PosBarAudioVolume");
    PosBarAudioVolume->SetBounds(Margin + 32, 8, 300, 18);
    PosBarAudioVolume->SetMin(0);
    PosBarAudioVolume->SetMax(AudioVolume::BarMax);
    PosBarAudioVolume->SetPosition(AudioVolume::BarNormal);
    // The bar catches at its middle, which makes exactly 100 percent easy to hit during a drag.
    PosBarAudioVolume->SetMagneticValue(AudioVolume::BarNormal);
    PosBarAudioVolume->SetUseMagnetization(true);
    // The press has its own handler because the end of the drag needs the position from before it,
    // to tell whether anything changed.
    PosBarAudioVolume->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        PosBarAudioVolumeMouseDown();
    };
    PosBarAudioVolume->OnChangePosBegin = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosBegin();
    };
    PosBarAudioVolume->OnChangePosMoving = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosMoving();
    };
    PosBarAudioVolume->OnChangePosEnd = [this](TObject *, TMovingState, int64_t) {
        PosBarAudioVolumeChangePosEnd();
    };
    PosBarAudioVolume->OnDblClick = [this](TObject *Sender) { PosBarAudioVolumeDblClick(Sender); };
    EditAudioVolumePrc =
        MakeEdit(this, volume, "EditAudioVolumePrc", AudioVolume::EditMax, 1, 0, {Margin + 340, 4, 80, 26});
    EditAudioVolumePrc->SetAddChar(QStringLiteral("%"));
    EditAudioVolumePrc->SetValue(100);
    EditAudioVolumePrc->OnEnter = [this](TObject *Sender) { EditAudioVolumePrcEnter(Sender); };
    EditAudioVolumePrc->OnChange = [this](TObject *Sender) { EditAudioVolumePrcChange(Sender); };
    EditAudioVolumePrc->OnExit = [this](TObject *Sender) { EditAudioVolumePrcExit(Sender); };
    EditAudioVolumePrc->OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState) {
        // Enter replaces an oversized number by the limit, so a typed 900 becomes 600. Setting the
        // value goes through the normal change handler.
        if (Key == 13)
            EditAudioVolumePrc->SetValue(std::min(EditValue(EditAudioVolumePrc), AudioVolume::EditMax));
    };
    // The edit keeps to the row's right end and the bar fills the space up to it, so a narrow
    // options container still shows the edit.
    volume->OnResize = [this, volume](TObject *) {
        const int32_t right = volume->Width() - Margin;
        // In a row 300 wide the 80 pixel edit starts at 204 and the bar is 148 wide. In a row of
        // 100 the edit stops at 88 and the bar at its minimum of 40, so the two touch but do not
        // overlap.
        const int32_t edit = std::max(right - EditAudioVolumePrc->Width(), Margin + 32 + 40);
        EditAudioVolumePrc->SetLeft(edit);
        PosBarAudioVolume->SetWidth(std::max(40, edit - 8 - (Margin + 32)));
    };

    PanelFaders = MakeRowPanel(this, PanelGeneral, "PanelFaders", alTop, 2 * RowHeight);
    TPanel *faders = PanelFaders;
    CheckBoxFaders = Make<TsCheckBox>(this, faders, "CheckBoxFaders");
    CheckBoxFaders->SetCaption(QString::fromUtf16(u"Включить эффект"));
    CheckBoxFaders->SetBounds(Margin, 4, 300, 22);
    CheckBoxFaders->OnClick = [this](TObject *Sender) { CheckBoxFadersClick(Sender); };
    // The limit of 100 seconds is a starting value; RefrGeneralOptions lowers it to the cut length
    // of the selected track.
    EditFaderIn = MakeEdit(this, faders, "EditFaderIn", 100, 0.5, 2, {Margin, 34, 80, 26});
    EditFaderOut = MakeEdit(this, faders, "EditFaderOut", 100, 0.5, 2, {Margin + 120, 34, 80, 26});
    for (TsWzDecimalSpinEdit *e : {EditFaderIn, EditFaderOut}) {
        e->SetValue(5);
        e->OnEnter = [this](TObject *Sender) { EditFaderEnter(Sender); };
        e->OnChange = [this](TObject *Sender) { EditFaderChange(Sender); };
        e->OnExit = [this](TObject *Sender) { EditFaderExit(Sender); };
        // The limit is read when the key is pressed, since it changes with the selected track.
        e->OnKeyDown = [e](TObject *, uint16_t &Key, TShiftState) {
            if (Key == 13)
                e->SetValue(std::clamp(EditValue(e), 0.0, e->MaxValue()));
        };
    }

    PanelApplyAllTracks = MakeRowPanel(this, PanelGeneral, "PanelApplyAllTracks", alTop, RowHeight);
    ButtonApplyAllTracks = MakeButton(this, PanelApplyAllTracks, "ButtonApplyAllTracks",
                                      u"Применить ко всем трекам на дорожке", {Margin, 4, 300, 26});
    ButtonApplyAllTracks->OnClick = [this](TObject *Sender) { ButtonApplyAllTracksClick(Sender); };

    // The trim button has a line of its own under the duration: its caption is long.
    PanelCut = MakeRowPanel(this, PanelGeneral, "PanelCut", alTop, 2 * RowHeight);
    TPanel *cut = PanelCut;
    LabelDurration = Make<TLabel>(this, cut, "LabelDurration");
    LabelDurration->SetCaption(QString::fromUtf16(u"Длительность:"));
    LabelDurration->SetBounds(Margin, 8, 120, 20);
    LabelDurrationValue = Make<TLabel>(this, cut, "LabelDurrationValue");
    LabelDurrationValue->SetCaption(QStringLiteral("00:00.000"));
    LabelDurrationValue->SetBounds(Margin + 124, 8, 100, 20);
    ButtonCut = MakeButton(this, cut, "ButtonCut", u"Задать обрезку и длительность",
                           {Margin, RowHeight + 4, 240, 26});
    ButtonCut->OnClick = [this](TObject *Sender) { ButtonCutClick(Sender); };
    cut->OnResize = [this](TObject *) { FitRowButtons(); };
    PanelGeneral->OnResize = [this](TObject *Sender) { PanelGeneralResize(Sender); };
    BuildSpeedPage();
}

// Can be called again after a change of language. Widths and offsets depend on the captions, so
// they are worked out after both translations, and the mute hint is set last because it depends on
// the track's state.
void TFormAudioOptions::InitLangResource()
{
    TranslateForm(this, Name());
    TranslateForm(this, QStringLiteral("VERSION225"));
    AlignCategoryButtons();
    FitRowButtons();
    PanelGeneralResize(PanelGeneral);
    ShowMute(GetSelectedTrack());
}

// Both captions get one common offset so that they stay in line. With a button 167 wide and a
// widest caption of 160 the offset drops from 16 to 7; a caption wider than the button starts at
// 0.
void TFormAudioOptions::AlignCategoryButtons()
{
    // Measured in bold because Build gives both buttons a bold font.
    const int32_t widest = std::max(TextWidth(ButtonCtgGeneral->Font(), ButtonCtgGeneral->Text(), true),
                                    TextWidth(ButtonCtgSpeed->Font(), ButtonCtgSpeed->Text(), true));
    int32_t offset = CategoryTextOffset;
    if (ButtonCtgGeneral->Width() - CategoryTextOffset < widest)
        offset = std::max(0, ButtonCtgGeneral->Width() - widest);
    ButtonCtgGeneral->SetOffsetTextX(offset);
    ButtonCtgSpeed->SetOffsetTextX(offset);
}

void TFormAudioOptions::FitRowButtons()
{
    // Each button is as wide as its caption and a little room, but never wider than its row.
    for (TSpeedButton *b : {ButtonApplyAllTracks, ButtonCut}) {
        const int32_t room = std::max(0, b->Parent()->Width() - b->Left() - Margin);
        // The width of two capital letters serves as padding, so the room around the caption grows
        // with the font.
        const int32_t fit = TextWidth(b->Font(), b->Caption()) + TextWidth(b->Font(), QStringLiteral("SS"));
        // A row that has not been laid out yet has no width. The caption's own width is used then,
        // as limiting it to the room would shrink the button to nothing.
        b->SetWidth(b->Parent()->Width() > 0 ? std::min(fit, room) : fit);
    }
    // The check box takes the whole free row instead of its caption's width, so a long translation
    // has as much room as there is.
    CheckBoxFaders->SetWidth(
        std::max(0, CheckBoxFaders->Parent()->Width() - CheckBoxFaders->Left() - Margin));
}

void TFormAudioOptions::PanelGeneralResize(TObject *)
{
    // The rows end at most ContentMax pixels in, so a wide container keeps the controls together.
    const int32_t right = std::max(0, PanelGeneral->Width() - ContentMax);
    for (TPanel *row : {PanelCut, PanelApplyAllTracks, PanelAudioVolumeCntrl, PanelFaders}) {
        // A row that already has this margin is left alone, so a resize that changes nothing does
        // not set off another layout.
        if (row->AlignWithMargins() && row->Margins().Right() == right)
            continue;
        row->Margins().SetBounds(0, 0, right, 0);
        row->SetAlignWithMargins(true);
    }
    // Comes after the margins because the buttons are fitted to the rows' new widths.
    FitRowButtons();
}

// Music wins over voice when both lists have a current index. The index is checked against the
// count, so an empty list or an index out of range falls through to the next list and finally to
// null.
TMusicTrack *TFormAudioOptions::GetSelectedTrack() const
{
    TTimeLineModel *model = FMain.TimeLineModel();
    if (!model)
        return nullptr;
    for (TTrackList *list : {model->TrackList(), model->RecordsTrackList()}) {
        const int32_t i = list->LastSelectIndex();
        if (i >= 0 && i < list->Count())
            return list->GetTrack(i);
    }
    return nullptr;
}

// A null track is no voice. For any other track the timeline model must exist, since it is used
// without a check; tracks from GetSelectedTrack meet that.
bool TFormAudioOptions::IsVoice(const TMusicTrack *Track) const
{
    return Track && Track->Parent() == FMain.TimeLineModel()->RecordsTrackList();
}

// Null means there is nothing to update by ear, and callers then leave the change in the track
// alone. Voice records share one playlist, while music is found by the level of the track's row.
TBassPlayer *TFormAudioOptions::LivePlayer(const TMusicTrack *Track) const
{
    TActionsMusic *music = FMain.ActionsMusic();
    if (!Track || !music || !PreviewRunning || !PreviewRunning())
        return nullptr;
    TBassPlaylist *list =
        IsVoice(Track) ? music->PlayerForRecords() : music->GetItemPlayerForMusics(Track->Level());
    return list ? list->BassPlayer() : nullptr;
}

// Called after the track's fields are written, so that the repainted timeline shows the new
// values.
void TFormAudioOptions::Changed()
{
    if (TProjectVideoEditor *editor = FMain.ProjectEditor())
        editor->SetModified(true);
    FMain.TimeLineControl()->Repaint();
}

// Opening twice keeps the first step, which is how many moves or keystrokes become one undo step.
// Callers open it before they write to the track.
void TFormAudioOptions::OpenGesture()
{
    if (!FGesture)
        FGesture = std::make_unique<TEditTransaction>(FMain.History(), hssrtOnlyTracks);
}

void TFormAudioOptions::EndGesture()
{
    if (!FGesture)
        return;
    // The member is emptied before the commit, so anything that runs during the commit finds no
    // open gesture. The handlers that compare old and new values do the same.
    std::unique_ptr<TEditTransaction> gesture = std::move(FGesture);
    gesture->Commit(true);
}

void TFormAudioOptions::SendVolumeEventOnce()
{
    if (FVolumeEventSent)
        return;
    // Set before sending, so later volume changes on this form send no further event.
    FVolumeEventSent = true;
    if (SendUsageEvent)
        SendUsageEvent(QStringLiteral("EdAudioVolume"));
}

// Turns a value that is not finite, or is negative, into 0. The upper limit is not applied here:
// callers take the smaller of this and the maximum, or pass it to PercentToBar, which limits it.
double TFormAudioOptions::EditValue(TsWzDecimalSpinEdit *Edit)
{
    const double v = Edit->Value();
    return std::isfinite(v) ? std::max(v, 0.0) : 0.0;
}

// ---- Volume ----

void TFormAudioOptions::ApplyVolume()
{
    TMusicTrack *track = GetSelectedTrack();
    if (!track)
        return;
    // Writing the percent below raises the edit's change event, and Tag 1 makes its handler ignore
    // it. Without that the handler would move the bar and call back into this method.
    EditAudioVolumePrc->SetTag(1);
    try {
        AudioVolume::BarToTrack(PosBarAudioVolume->Position(), track->VolumeTrack, track->GainVolume);
        // While the user types, the edit is left alone, otherwise its text would be rewritten in
        // the middle of the input.
        if (!EditAudioVolumePrc->Focused())
            EditAudioVolumePrc->SetValue(AudioVolume::BarToPercent(PosBarAudioVolume->Position()));
    } catch (...) {
        // The Tag must come back even on failure, or the edit would ignore typing from then on.
        EditAudioVolumePrc->SetTag(0);
        throw;
    }
    EditAudioVolumePrc->SetTag(0);
    if (TBassPlayer *player = LivePlayer(track)) {
        player->SetVolume(track->VolumeTrack);
        player->GainVolume = track->GainVolume;
    }
    Changed();
}

void TFormAudioOptions::PosBarAudioVolumeMouseDown()
{
    FPosBarAudioVolumeOldPosition = PosBarAudioVolume->Position();
}

void TFormAudioOptions::PosBarAudioVolumeChangePosBegin()
{
    if (FRefrOptionsFlag || !GetSelectedTrack())
        return;
    if (EditAudioVolumePrc->Focused()) {
        // The edit gives up the focus (and its own step) before the drag takes one.
        EditAudioVolumePrc->SetEnabled(false);
        EditAudioVolumePrc->SetEnabled(true);
        // Does nothing if the exit handler has already committed. If it has not, OpenGesture would
        // keep the typed step and the drag would end up inside it.
        EndGesture();
    }
    OpenGesture();
}

void TFormAudioOptions::PosBarAudioVolumeChangePosMoving()
{
    if (!FRefrOptionsFlag)
        ApplyVolume();
}

void TFormAudioOptions::PosBarAudioVolumeChangePosEnd()
{
    if (FRefrOptionsFlag || !GetSelectedTrack())
        return;
    // Applies the final position once more, in case the bar ended somewhere the last move did not
    // report.
    ApplyVolume();
    if (FGesture) {
        std::unique_ptr<TEditTransaction> gesture = std::move(FGesture);
        // A drag that comes back to where it was pressed commits false, as nothing has changed in
        // the end.
        gesture->Commit(PosBarAudioVolume->Position() != FPosBarAudioVolumeOldPosition);
    }
    SendVolumeEventOnce();
}

void TFormAudioOptions::PosBarAudioVolumeDblClick(TObject *)
{
    // A bar already at normal is left alone, so the double click adds no empty undo step.
    if (FRefrOptionsFlag || !GetSelectedTrack() || PosBarAudioVolume->Position() == AudioVolume::BarNormal)
        return;
    // Begins before the bar moves, so that any handler the new position sets off falls within this
    // step.
    TEditTransaction edit(FMain.History(), hssrtOnlyTracks);
    PosBarAudioVolume->SetPosition(AudioVolume::BarNormal);
    ApplyVolume();
    edit.Commit();
}

// Entering only arms the edit. The step is opened by the first real change, so passing through
// with the Tab key leaves nothing in the history.
void TFormAudioOptions::EditAudioVolumePrcEnter(TObject *)
{
    EditAudioVolumePrc->SetTag(2);
    FPosBarAudioVolumeOldPosition = PosBarAudioVolume->Position();
}

void TFormAudioOptions::EditAudioVolumePrcChange(TObject *)
{
    if (FRefrOptionsFlag || EditAudioVolumePrc->Tag() == 1 || !GetSelectedTrack())
        return;
    // First change since the focus came: open the step, then clear the Tag so that the following
    // keystrokes join it.
    if (EditAudioVolumePrc->Tag() == 2) {
        SendVolumeEventOnce();
        OpenGesture();
        EditAudioVolumePrc->SetTag(0);
    }
    PosBarAudioVolume->SetPosition(AudioVolume::PercentToBar(EditValue(EditAudioVolumePrc)));
    ApplyVolume();
}

void TFormAudioOptions::EditAudioVolumePrcExit(TObject *)
{
    if (EditAudioVolumePrc->Tag() == 2)
        EditAudioVolumePrc->SetTag(0);
    if (FGesture) {
        std::unique_ptr<TEditTransaction> gesture = std::move(FGesture);
        // Bar positions are compared, not percents, so a number retyped to the same level commits
        // false.
        gesture->Commit(PosBarAudioVolume->Position() != FPosBarAudioVolumeOldPosition);
    }
}

// ---- Fades ----

void TFormAudioOptions::EditFaderEnter(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (!edit)
        return;
    edit->SetTag(2);
    // Both lengths are remembered whichever edit is entered, because a change of one can shorten
    // the other.
    FOldFaderIn = EditValue(EditFaderIn);
    FOldFaderOut = EditValue(EditFaderOut);
}

void TFormAudioOptions::EditFaderChange(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    TMusicTrack *track = GetSelectedTrack();
    if (FRefrOptionsFlag || !edit || edit->Tag() == 1 || !track)
        return;
    if (edit->Tag() == 2) {
        // Must precede the check box below: its click joins the last step, and that step has to be
        // this one.
        OpenGesture();
        edit->SetTag(0);
    }
    if (!CheckBoxFaders->Checked()) {
        CheckBoxFaders->SetTag(1);
        CheckBoxFaders->SetChecked(true);
        // Called directly as well, so the fades are on whether or not SetChecked raises the click.
        // A second run returns early because the track already has the state.
        CheckBoxFadersClick(CheckBoxFaders);
        CheckBoxFaders->SetTag(0);
    }
    TsWzDecimalSpinEdit *other = edit == EditFaderIn ? EditFaderOut : EditFaderIn;
    const int64_t cut = track->GetCutDuration();
    const double mine = std::min(EditValue(edit), edit->MaxValue());
    // The two fades may not overlap, so the edit not being changed gives way. With a cut of 8000
    // ms and 5 seconds in each, changing one leaves the other (8000 - 5000) / 10 = 300 hundredths,
    // or 3 seconds.
    if ((mine + EditValue(other)) * 1000 > double(cut)) {
        other->SetTag(1);
        // Cut off to hundredths, the edit's precision, since rounding up could push the sum past
        // the cut. The result stops at 0 when the changed fade takes the whole length.
        other->SetValue(std::max(0.0, double(Trunc((double(cut) - mine * 1000) / 10)) / 100));
        other->SetTag(0);
    }
    ApplyFaders();
}

void TFormAudioOptions::ApplyFaders()
{
    TMusicTrack *track = GetSelectedTrack();
    if (!track)
        return;
    // The edits hold seconds and the track milliseconds: 2.5 is stored as 2500.
    track->FaderIn = int32_t(Round(std::min(EditValue(EditFaderIn), EditFaderIn->MaxValue()) * 1000));
    track->FaderOut = int32_t(Round(std::min(EditValue(EditFaderOut), EditFaderOut->MaxValue()) * 1000));
    if (TBassPlayer *player = LivePlayer(track)) {
        player->FaderIn = track->FaderIn;
        player->FaderOut = track->FaderOut;
    }
    Changed();
}

void TFormAudioOptions::EditFaderExit(TObject *Sender)
{
    auto *edit = dynamic_cast<TsWzDecimalSpinEdit *>(Sender);
    if (!edit)
        return;
    if (edit->Tag() == 2)
        edit->SetTag(0);
    if (FGesture) {
        std::unique_ptr<TEditTransaction> gesture = std::move(FGesture);
        // Either length counts as a change, including one that was shortened to make room for the
        // other.
        gesture->Commit(EditValue(EditFaderIn) != FOldFaderIn || EditValue(EditFaderOut) != FOldFaderOut);
    }
}

void TFormAudioOptions::CheckBoxFadersClick(TObject *)
{
    TMusicTrack *track = GetSelectedTrack();
    if (FRefrOptionsFlag || !track)
        return;
    const bool on = CheckBoxFaders->Checked();
    // Keeps a click that changes nothing, such as the second call from EditFaderChange, from
    // making a step of its own.
    if (track->FadersEnabled == on)
        return;
    // Checked by a fade change, the change's own step holds it.
    TEditTransaction edit(FMain.History(), hssrtOnlyTracks,
                          CheckBoxFaders->Tag() == 0 ? TEditStep::New : TEditStep::JoinLast);
    track->FadersEnabled = on;
    Changed();
    if (TBassPlayer *player = LivePlayer(track)) {
        // Switching off sends zeros to the player but keeps the lengths in the track, so switching
        // on again brings the same fades back.
        player->FaderIn = on ? track->FaderIn : 0;
        player->FaderOut = on ? track->FaderOut : 0;
    }
    edit.Commit();
}

void TFormAudioOptions::ButtonApplyAllTracksClick(TObject *)
{
    TMusicTrack *track = GetSelectedTrack();
    if (!track || !track->Parent())
        return;
    // Typing still open gets its own step first, so undoing the row-wide change does not take the
    // typed fades with it.
    EndGesture();
    TTrackList *list = track->Parent();
    const bool on = CheckBoxFaders->Checked();
    const int32_t in = int32_t(Round(std::min(EditValue(EditFaderIn), EditFaderIn->MaxValue()) * 1000));
    const int32_t out = int32_t(Round(std::min(EditValue(EditFaderOut), EditFaderOut->MaxValue()) * 1000));
    TEditTransaction edit(FMain.History(), hssrtOnlyTracks);
    // Row and tracks are compared with the new values before being overwritten. If they already
    // match, the commit below gets false.
    bool changed = list->FadersEnabled() != on || list->FadersStart() != in || list->FadersEnd() != out;
    for (int32_t i = 0; i < list->Count(); ++i) {
        TMusicTrack *t = list->GetTrack(i);
        changed = changed || t->FadersEnabled != on || t->FaderIn != in || t->FaderOut != out;
        t->FadersEnabled = on;
        t->FaderIn = in;
        t->FaderOut = out;
    }
    // The row keeps the same three values itself, besides those in its tracks.
    list->SetFadersEnabled(on);
    list->SetFadersStart(in);
    list->SetFadersEnd(out);
    Changed();
    edit.Commit(changed);
}

// ---- Mute ----

void TFormAudioOptions::ShowMute(const TMusicTrack *Track)
{
    const bool muted = Track && Track->Mute;
    // The button's icon is chosen from this Tag while painting, so the Tag is set before the
    // repaint is requested.
    SpeedButtonMute->SetTag(muted ? 1 : 0);
    SpeedButtonMute->Invalidate();
    SpeedButtonMute->SetHint(muted ? CAPTION_HINT_SOUND_ON : CAPTION_HINT_SOUND_OFF);
    SpeedButtonMute->SetShowHint(true);
    // Volume can be changed only with a track that is not muted. The edit follows the bar's state,
    // so the two are enabled and disabled together.
    PosBarAudioVolume->SetEnabled(Track && !muted);
    EditAudioVolumePrc->SetEnabled(PosBarAudioVolume->Enabled());
}

void TFormAudioOptions::SpeedButtonMuteClick(TObject *)
{
    TMusicTrack *track = GetSelectedTrack();
    if (!track)
        return;
    EndGesture();
    TEditTransaction edit(FMain.History(), hssrtOnlyTracks);
    track->Mute = !track->Mute;
    if (TBassPlayer *player = LivePlayer(track)) {
        TActionsMusic *music = FMain.ActionsMusic();
        // The track's own mute is combined with the general mute of voice or music. Unmuting one
        // track while music as a whole is muted therefore leaves the player silent.
        player->SetMute(track->Mute || (IsVoice(track) ? music->RecordsMute() : music->MusicMute()));
    }
    ShowMute(track);
    Changed();
    edit.Commit();
}

void TFormAudioOptions::ButtonCutClick(TObject *)
{
    // The window's trim command trims the selected track in its own dialog; the panel then shows
    // the new length and fades.
    EndSpeedGesture();
    EndGesture();
    FMain.SpeedButtonToolsCutClick(this);
    RefrOptions();
}

// ---- Pages, refresh, closing ----

void TFormAudioOptions::ButtonCtgGeneralClick(TObject *Sender)
{
    auto *button = dynamic_cast<TImageButton *>(Sender);
    if (!button)
        return;
    // With the speed button hidden the general page is chosen whichever button was the sender, so
    // the panel cannot land on a page without a visible button.
    const int32_t page = ButtonCtgSpeed->Visible() ? int32_t(button->Tag()) : 0;
    ButtonCtgGeneral->SetDown(page == 0);
    ButtonCtgSpeed->SetDown(page == 1);
    PanelGeneral->SetVisible(page == 0);
    PanelSpeed->SetVisible(page == 1);
    // Must follow SetDown, because RefrOptions looks at the general button's state to decide which
    // page to load.
    RefrOptions();
}

// Gives the page the focus, which takes it away from an edit and so lets the edit's exit handler
// finish the typing. A failure to focus is logged and otherwise ignored.
void TFormAudioOptions::PanelScrollClick(TObject *)
{
    try {
        if (PanelGeneral->Visible() && PanelGeneral->CanFocus())
            PanelGeneral->SetFocus();
    } catch (...) {
        LogSwallowedException("TFormAudioOptions.PanelScrollClick");
    }
}

void TFormAudioOptions::RefrOptions()
{
    // Also stops a refresh started from within a refresh, which would otherwise drop the flag too
    // early.
    if (FRefrOptionsFlag)
        return;
    FRefrOptionsFlag = true;
    try {
        if (ButtonCtgGeneral->Down()) {
            RefrGeneralOptions();
            RefrDurationOptions();
        } else {
            RefrSpeedOptions();
        }
    } catch (...) {
        // If the flag stayed up after an error, the volume and fade handlers would go on ignoring
        // the user.
        FRefrOptionsFlag = false;
        throw;
    }
    FRefrOptionsFlag = false;
}

void TFormAudioOptions::RefrGeneralOptions()
{
    TMusicTrack *track = GetSelectedTrack();
    PanelGeneral->SetEnabled(track != nullptr);
    CheckBoxFaders->SetEnabled(track != nullptr);
    EditFaderIn->SetEnabled(track != nullptr);
    EditFaderOut->SetEnabled(track != nullptr);
    SpeedButtonMute->SetEnabled(track != nullptr);
    ButtonApplyAllTracks->SetEnabled(track != nullptr);
    EditAudioVolumePrc->SetTag(1);
    if (track) {
        CheckBoxFaders->SetChecked(track->FadersEnabled);
        const int64_t cut = track->GetCutDuration();
        // The limit is the cut in whole hundredths of a second, at most 100: a cut of 12345 ms
        // allows 12.34. Cutting off instead of rounding keeps a single fade within the clip.
        const double max = std::min(100.0, double(Trunc(double(cut) / 10)) / 100);
        EditFaderIn->SetMaxValue(max);
        EditFaderOut->SetMaxValue(max);
        const double in = std::max(track->FaderIn, 0);
        const double out = std::max(track->FaderOut, 0);
        for (TsWzDecimalSpinEdit *e : {EditFaderIn, EditFaderOut})
            e->SetTag(1);
        // Fades longer than the cut are shown shrunk in proportion: 6000 and 4000 ms on a cut of
        // 5000 appear as 3 and 2 seconds. The track keeps its own values. The second test avoids a
        // division by zero.
        if (in + out > double(cut) && in + out > 0) {
            EditFaderIn->SetValue(in * double(cut) / (in + out) / 1000);
            EditFaderOut->SetValue(out * double(cut) / (in + out) / 1000);
        } else {
            EditFaderIn->SetValue(in / 1000);
            EditFaderOut->SetValue(out / 1000);
        }
        for (TsWzDecimalSpinEdit *e : {EditFaderIn, EditFaderOut})
            e->SetTag(0);
        ShowMute(track);
        PosBarAudioVolume->SetPosition(AudioVolume::TrackToBar(track->VolumeTrack, track->GainVolume));
        // Read back from the bar and not from the track, so the percent shown is the one that
        // belongs to the bar's position.
        EditAudioVolumePrc->SetValue(AudioVolume::BarToPercent(PosBarAudioVolume->Position()));
    } else {
        PosBarAudioVolume->SetEnabled(false);
        // Without a track the volume controls rest at normal, 100 percent, and are disabled.
        PosBarAudioVolume->SetPosition(AudioVolume::BarNormal);
        EditAudioVolumePrc->SetValue(100);
    }
    EditAudioVolumePrc->SetTag(0);
    EditAudioVolumePrc->SetEnabled(PosBarAudioVolume->Enabled());
}

void TFormAudioOptions::RefrDurationOptions()
{
    const TMusicTrack *track = GetSelectedTrack();
    // The cut length is in milliseconds and the formatter takes microseconds, hence the factor.
    // Without a track the label shows a zero length.
    LabelDurrationValue->SetCaption(UsToTimeStr(track ? track->GetCutDuration() * 1000 : 0, false, true));
}

void TFormAudioOptions::ButtonCloseClick(TObject *)
{
    // Both open steps are finished before the panel goes away, while their controls can still be
    // read.
    EndSpeedGesture();
    EndGesture();
    FMain.ButtonOptionsCloseClick(this);
    SetVisible(false);
}
