/*
 * Shows a window where a clip's tone curves are edited beside a player preview, and stores them in
 * the clip or in the host's effect stack. An edit changes the curves tool first;
 * CheckBoxCurvesClick copies the result to CurvesEffect inside the window's own ManagerEffect, and
 * TimerViewTimer paints the frame through that manager. The timer's Tag counts the repaints still
 * owed. TCurvesEditorForm holds the shared controls and painting, while TFormCurvesEx supplies
 * frames and playback. Open must load the clip before the video, and the clip has to outlive the
 * window.
 */
#include "src/clipeditors/curves/FormCurvesEx.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/CurvesPreview.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/FormParts.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>

// Returns the manager's curves effect, adding one when there is none. A new one starts disabled
// and with reset curves, so that opening a clip does not by itself change its look. The
// static_cast depends on eftCurvesEffect making a TCurvesEffect.
TCurvesEffect &EnsureCurvesEffect(TVideoEffectsManager &Manager)
{
    if (auto *c = dynamic_cast<TCurvesEffect *>(Manager.CurvesEffect()))
        return *c;
    auto *c = static_cast<TCurvesEffect *>(Manager.CreateEffByType(eftCurvesEffect));
    Manager.AddImageEffect(c);
    c->Enabled = false;
    c->ResetCurves();
    return *c;
}

// Adds up the enabled rotations in degrees, taking a left turn as 270, and returns quarter turns.
// A right turn and a half turn give 90 + 180 = 270, so 3; disabled effects are skipped. OpenVideo
// uses the result to decide whether width and height change places.
int32_t RotateQuarterTurns(const TVideoEffectsManager &Manager)
{
    int32_t sum = 0;
    for (const auto &e : Manager.FSysEffects) {
        if (!e->Enabled)
            continue;
        const QString n = e->ClassName();
        if (n == QLatin1String("TRotate90RightEffect"))
            sum += 90;
        else if (n == QLatin1String("TRotate90LeftEffect"))
            sum += 270;
        else if (n == QLatin1String("TRotate180Effect"))
            sum += 180;
    }
    return int32_t(std::nearbyint(sum / 90.0));
}

// An empty EffectsData clears the manager, so nothing from an earlier clip stays in it. The
// returned reference points into Manager and should be fetched again after its effects are loaded
// or cleared.
TCurvesEffect &LoadClipCurvesStack(const TVideoItem &Item, TVideoEffectsManager &Manager)
{
    if (Item.EffectsData.isEmpty())
        Manager.ClearEffects();
    else
        Manager.LoadFromString(Item.EffectsData, true, false);
    return EnsureCurvesEffect(Manager);
}

void StoreClipCurves(TVideoItem &Item, TCurvesEffect &Window, TClipEditorsHost *Host)
{
    // Edits and the view-source button switch Enabled on and off, so it is decided afresh here:
    // curves equal to the reset ones are stored disabled. The comparison is on raw bytes, so
    // TCurves has to remain plain data without pointers.
    Window.Enabled = std::memcmp(&Window.FCurves, &Window.FCurvesReset, sizeof(TCurves)) != 0;
    Window.FPreload = true;
    TVideoEffectsManager *Working = Host ? Host->EffectsManager() : nullptr;
    // With no working stack, the clip's own stack is read into a temporary manager, gets the
    // curves and is written back as a string, so its other effects go through the same round trip.
    if (!Working) {
        TVideoEffectsManager m;
        LoadClipCurvesStack(Item, m).CopyFrom(&Window);
        Item.EffectsData = m.SaveToString();
        return;
    }
    // Here the change goes into the host's working stack as one edit step, and Item is not written
    // directly.
    Host->RunEdit(TEditorStep::New, [&] {
        EnsureCurvesEffect(*Working).CopyFrom(&Window);
        Host->SaveManagerEffect();
    });
}

// ---- the shared window

namespace
{

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

TsSpeedButton *MakeSpeedButton(TComponent *Form, TWinControl *Parent, const char *Name, const char16_t *Hint,
                               const TRect &R)
{
    auto *b = Make<TsSpeedButton>(Form, Parent, Name);
    b->SetHint(QString::fromUtf16(Hint));
    b->SetShowHint(true);
    b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return b;
}

TImage32 *MakeImage(TComponent *Form, TWinControl *Parent, const char *Name, const TRect &R, int32_t W,
                    int32_t H)
{
    auto *i = Make<TImage32>(Form, Parent, Name);
    i->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    // The bitmap stays W by H pixels whatever size the control gets on a scaled screen; stretch
    // mode fills the control.
    i->SetScaleMode(smStretch);
    i->Bitmap().SetSize(W, H);
    i->Bitmap().Clear(clWhite32);
    return i;
}

} // namespace

// Builds the controls and timers the curve windows share. The player buttons get no handlers here,
// because those need the player that the derived window creates after this constructor has run;
// ConnectPlayerControls adds them.
TCurvesEditorForm::TCurvesEditorForm(TComponent *AOwner, const char *Name) : TForm(AOwner)
{
    SetName(QString::fromLatin1(Name));
    SetCaption(QString::fromUtf16(u"Кривые"));
    SetPosition(poOwnerFormCenter);
    SetClientWidth(Scale(804));
    SetClientHeight(Scale(531));
    Constraints().SetMinWidth(Scale(810));
    Constraints().SetMinHeight(Scale(560));

    const cutting::TCloseApplyBar bottom = cutting::MakeCloseApplyBar(this, this);
    PanelBottom = bottom.Panel;
    ButtonClose = bottom.Close;
    ButtonApply = bottom.Apply;

    PanelOptions = MakePanel(this, this, "PanelOptions", alRight);
    PanelOptions->SetWidth(Scale(288));
    const int32_t x0 = Scale(12);
    LabelParams = MakeLabel(this, PanelOptions, "LabelParams", u"Параметры:", x0, Scale(10));
    LabelParams->Font().Style.Include(fsBold);
    LabelParams->FontChanged();
    LabelChannel = MakeLabel(this, PanelOptions, "LabelChannel", u"Канал", x0, Scale(42));
    cmbbxCurvesChannel = Make<TsComboBox>(this, PanelOptions, "cmbbxCurvesChannel");
    cmbbxCurvesChannel->SetBounds(Scale(70), Scale(38), Scale(170), Scale(24));
    cmbbxCurvesChannel->SetStyle(csDropDownList);
    for (const char16_t *item : {u"Яркость", u"Красный", u"Зеленый", u"Синий"})
        cmbbxCurvesChannel->Items().Add(QString::fromUtf16(item));
    cmbbxCurvesChannel->SetItemIndex(0);
    BitBtnReset = MakeSpeedButton(this, PanelOptions, "BitBtnReset", u"Сброс канала",
                                  Bounds(Scale(248), Scale(38), Scale(26), Scale(24)));
    BitBtnReset->SetCaption(QStringLiteral("↺"));
    img32YRange =
        MakeImage(this, PanelOptions, "img32YRange", Bounds(x0, Scale(72), Scale(12), Scale(256)), 12, 256);
    img32Graph = MakeImage(this, PanelOptions, "img32Graph",
                           Bounds(x0 + Scale(16), Scale(72), Scale(256), Scale(256)), 256, 256);
    img32Graph->SetCursor(crCross);
    img32XRange = MakeImage(this, PanelOptions, "img32XRange",
                            Bounds(x0 + Scale(16), Scale(332), Scale(256), Scale(12)), 256, 12);
    LabelOptionSmooth =
        MakeLabel(this, PanelOptions, "LabelOptionSmooth", u"Настройка плавности", x0, Scale(360));
    spdbtnSmoothCurve = MakeSpeedButton(this, PanelOptions, "spdbtnSmoothCurve", u"Плавное редактирование",
                                        Bounds(Scale(200), Scale(354), Scale(32), Scale(26)));
    spdbtnSmoothCurve->SetCaption(QStringLiteral("∿"));
    spdbtnFreeCurve = MakeSpeedButton(this, PanelOptions, "spdbtnFreeCurve", u"Свободное редактирование",
                                      Bounds(Scale(236), Scale(354), Scale(32), Scale(26)));
    spdbtnFreeCurve->SetCaption(QStringLiteral("✎"));
    spdbtnSmoothCurve->SetGroupIndex(1);
    spdbtnFreeCurve->SetGroupIndex(1);
    spdbtnSmoothCurve->SetDown(true);
    const THistogramScaleButtons scale = MakeHistogramScaleButtons(
        this, PanelOptions, [this](TObject *Sender) { ChangeHistogramType(Sender); });
    PanelHistogramScale = scale.Group;
    spdbtnLinearHistogram = scale.Linear;
    spdbtnLogHistogram = scale.Log;
    btnViewSource = Make<TsButton>(this, PanelOptions, "btnViewSource");
    btnViewSource->SetCaption(QString::fromUtf16(u"Посмотреть исходное"));
    btnViewSource->SetBounds(x0, Scale(396), Scale(128), Scale(30));
    btnCurvesResetAllChannels = Make<TsButton>(this, PanelOptions, "btnCurvesResetAllChannels");
    btnCurvesResetAllChannels->SetCaption(QString::fromUtf16(u"Сбросить все"));
    btnCurvesResetAllChannels->SetBounds(Scale(146), Scale(396), Scale(128), Scale(30));

    PanelPlayer = MakePanel(this, this, "PanelPlayer", alClient);
    const cutting::TPlayerBar player = cutting::MakePlayerBar(this, PanelPlayer, 250);
    PanelPlayerBottom = player.Panel;
    ButtonPlay = player.Play;
    ButtonStop = player.Stop;
    ProgressBar = player.Progress;
    ImageTimeBg = player.TimeBg;
    ImageTimeBg->SetColor(TColor(0x404040));
    LabelTime = player.Time;
    if (const auto place = curvespreview::PlayButtonsPlace(ScreenScale, PanelPlayerBottom->Height())) {
        ButtonPlay->SetLeft(place->PlayLeft);
        ButtonPlay->SetHeight(place->PlayHeight);
        ButtonStop->SetLeft(place->StopLeft);
        ButtonStop->SetHeight(place->StopHeight);
        ButtonStop->SetTop(place->StopTop);
        cmbbxCurvesChannel->SetItemHeight(
            int32_t(std::lround(cmbbxCurvesChannel->ItemHeight() * ScreenScale)));
    }

    PanelVYQ = MakePanel(this, PanelPlayer, "PanelVYQ", alClient);
    PanelVYQ->SetColor(TColor(0x202020));
    VyqProjectView = Make<TVyqProjectView>(this, PanelVYQ, "VyqProjectView");
    VyqProjectView->SetEnabled(false);
    sPanelWaitPlay = MakePanel(this, PanelVYQ, "sPanelWaitPlay", alNone);
    sPanelWaitPlay->SetBounds(0, 0, Scale(360), Scale(40));
    sPanelWaitPlay->SetVisible(false);
    LabelWait = MakeLabel(this, sPanelWaitPlay, "LabelWait",
                          u"Пожалуйста, ждите. Идет подготовка к воспроизведению.", Scale(8), Scale(12));
    PanelVYQ->OnResize = [this](TObject *) {
        LayoutPreview();
        // TimerView is made further down and the panel can be resized before that, hence the test.
        // Two repaints are then owed at the new size.
        if (TimerView)
            TimerView->SetTag(2);
    };

    const auto timer = [this](const char *TimerName, uint32_t Interval,
                              void (TCurvesEditorForm::*Handler)(TObject *)) {
        auto *t = new TTimer(this);
        t->SetName(QString::fromLatin1(TimerName));
        t->SetEnabled(false);
        t->SetInterval(Interval);
        if (Handler)
            t->SetOnTimer([this, Handler](TObject *Sender) { (this->*Handler)(Sender); });
        return t;
    };
    ProgressTimer = timer("ProgressTimer", 33, nullptr);
    TimerView = timer("TimerView", 33, &TCurvesEditorForm::TimerViewTimer);
    TimerRefrCurves = timer("TimerRefrCurves", 200, &TCurvesEditorForm::TimerRefrCurvesTimer);

    cmbbxCurvesChannel->OnChange = [this](TObject *S) { cmbbxCurvesChannelChange(S); };
    BitBtnReset->OnClick = [this](TObject *S) { btnCurveChannelRestClick(S); };
    btnCurvesResetAllChannels->OnClick = [this](TObject *S) { btnCurvesResetAllChannelsClick(S); };
    spdbtnSmoothCurve->OnClick = [this](TObject *S) { ChangneCurvesType(S); };
    spdbtnFreeCurve->OnClick = [this](TObject *S) { ChangneCurvesType(S); };
    btnViewSource->OnMouseDown = [this](TObject *S, TMouseButton, TShiftState, int32_t, int32_t) {
        btnViewSourceMouseDown(S);
    };
    btnViewSource->OnMouseUp = [this](TObject *S, TMouseButton, TShiftState, int32_t, int32_t) {
        btnViewSourceMouseUp(S);
    };
    img32Graph->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int32_t X, int32_t Y,
                                     TCustomLayer *) {
        if (B == mbLeft)
            img32GraphMouseDown(X, Y);
    };
    img32Graph->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y, TCustomLayer *) {
        img32GraphMouseMove(X, Y);
    };
    img32Graph->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t, TCustomLayer *) {
        img32GraphMouseUp();
    };
    OnClose = [this](TObject *, TCloseAction &) {
        TimerView->SetEnabled(false);
        ProgressTimer->SetEnabled(false);
        TimerRefrCurves->SetEnabled(false);
    };
    OnShow = [this](TObject *) { TimerView->SetTag(5); };

    ManagerEffect = std::make_unique<TVideoEffectsManager>();
    FWork = std::make_unique<TBitmap32>();
    // A tool exists from here on, over no picture yet, so handlers that use it without a test can
    // run before a clip is loaded.
    f_GimpCurvesTool = std::make_unique<TGimpCurvesTool32>(nullptr);
    f_GimpCurvesTool->set_prty_Scale(GIMP_HISTOGRAM_SCALE_LINEAR);
    Graph.SetSize(256, 256);
    DrawGraph(7);
}

TCurvesEditorForm::~TCurvesEditorForm() = default;

void TCurvesEditorForm::ConnectPlayerControls()
{
    ProgressTimer->SetOnTimer([this](TObject *S) { ProgressTimerTimer(S); });
    ButtonPlay->OnClick = [this](TObject *S) { ButtonPlayClick(S); };
    ButtonStop->OnClick = [this](TObject *S) { ButtonStopClick(S); };
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosBegin(P);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosMoving(P);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState, int64_t P) { ProgressBarChangePosEnd(P); };
}

// Keeps the player controls off until a video has opened. OpenVideo turns the others on again,
// while ButtonStop follows later, when ButtonPlayClick or ShowPlayerState copies ButtonPlay's
// state to it.
void TCurvesEditorForm::DisablePlayerControls()
{
    ProgressBar->SetEnabled(false);
    ButtonPlay->SetEnabled(false);
    ButtonStop->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
}

void TCurvesEditorForm::ShowPlayerState(TPlayState State, bool Playing)
{
    if (State != psPlay && State != psResume && State != psStop && Visible())
        RestartView();
    // Tag 1 on the progress bar means a drag that interrupted playback. That pause is temporary,
    // so the buttons keep their state and no rebuild is scheduled here. With Tag 0 the pause
    // starts the 200 ms delay after which the histogram is rebuilt.
    if (State == psPause && ProgressBar->Tag() == 0) {
        ButtonPlay->SetDown(Playing);
        ButtonStop->SetEnabled(ButtonPlay->Enabled());
        TimerRefrCurves->SetEnabled(false);
        TimerRefrCurves->SetEnabled(true);
    }
}

void TCurvesEditorForm::StopTimers()
{
    TimerView->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
}

int32_t TCurvesEditorForm::ShowModalAndSave(TClipEditorsHost *Host)
{
    const int32_t result = ShowModal();
    StopTimers();
    // 1 is the VCL value mrOk; other results skip the save. The timers are stopped first, because
    // their ticks paint with the same effect that Save modifies.
    if (result == 1)
        Save(Host);
    return result;
}

void TCurvesEditorForm::LoadClip(TVideoItem &Item, TPoint ProjectRatio, float MainFormatWidth)
{
    FVideoItem = &Item;
    FMainFormatWidth = MainFormatWidth;
    try {
        LoadTemplateFromString(VyqProjectView, Item.LayersData, Item.VyqTempDir());
    } catch (...) {
        // The preview then shows the frame alone.
        LogSwallowedException("TCurvesEditorForm.LoadClip");
    }
    // Points into ManagerEffect, so loading that manager again calls for a new pointer.
    CurvesEffect = &LoadClipCurvesStack(Item, *ManagerEffect);
    RotateItemIndex = RotateQuarterTurns(*ManagerEffect);
    ManagerEffect->ForcedPaintCurve = true;
    FRatio = curvespreview::PreviewRatio(ProjectRatio, Item.OrigSize);
    // Fits the video to the panel height first, then to the width if the result is too wide. A 516
    // by 400 panel at 16:9 gives 400 / 9 * 16 = 711, more than 516, so the width becomes 516 and
    // the height 516 / 16 * 9 = 290. A ratio without height gives width 0, and LayoutPreview then
    // does nothing.
    VideoHeigth = PanelVYQ->Height();
    VideoWidth = FRatio.Y > 0 ? int32_t(std::nearbyint(double(VideoHeigth) / FRatio.Y * FRatio.X)) : 0;
    if (PanelVYQ->Width() < VideoWidth && FRatio.X > 0) {
        VideoWidth = PanelVYQ->Width();
        VideoHeigth = int32_t(std::nearbyint(double(VideoWidth) / FRatio.X * FRatio.Y));
    }
    LayoutPreview();
}

void TCurvesEditorForm::LayoutPreview()
{
    // There is nothing to lay out until LoadClip has set a size, and a zero width would be divided
    // by below.
    if (VideoWidth == 0 || VideoHeigth == 0)
        return;
    const TRect r = curvespreview::PreviewControlRect(PanelVYQ->Width(), PanelVYQ->Height(), FRatio);
    VyqProjectView->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    sPanelWaitPlay->SetLeft((PanelVYQ->Width() - sPanelWaitPlay->Width()) / 2);
    sPanelWaitPlay->SetTop((PanelVYQ->Height() - sPanelWaitPlay->Height()) / 2);
    TVyqView *view = VyqProjectView->View();
    view->BeginUpdate();
    try {
        const float f = FormatWidth();
        // The page height follows the video's proportions: a format width of 1280 and a 640 by 360
        // video give 1280 / 640 * 360 = 720. The view scale then maps page units to control
        // pixels, 0.5 for a control 640 wide.
        view->Format()->SetSize({f, float(std::nearbyint(f / VideoWidth * VideoHeigth))});
        const TFloatPoint size = view->Format()->Size();
        if (size.X != 0 && size.Y != 0)
            view->SetViewScale({VyqProjectView->Width() / size.X, VyqProjectView->Height() / size.Y});
    } catch (...) {
        LogSwallowedException("TCurvesEditorForm.LayoutPreview");
    }
    // Stands outside the try, so BeginUpdate is matched after a failure too.
    view->EndUpdate(0);
    VyqProjectView->Invalidate();
}

float TCurvesEditorForm::FormatWidth() const
{
    return FMainFormatWidth > 0 ? FMainFormatWidth : VyqProjectView->View()->Format()->Size().X;
}

TVyqPage *TCurvesEditorForm::FirstPage() const
{
    TVyqView *view = VyqProjectView->View();
    if (!view->Pages() || view->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
}

TBitmap32 *TCurvesEditorForm::PageBitmap() const
{
    TVyqPage *page = FirstPage();
    return page ? page->Bitmap() : nullptr;
}

// Starts a new run of preview painting. Tag is the number of repaints owed; TimerViewTimer lowers
// it as its ticks finish, and a paused player paints until it reaches 0. Turning the timer off and
// on restarts its 33 ms interval.
void TCurvesEditorForm::RestartView()
{
    TimerView->SetEnabled(false);
    TimerView->SetTag(5);
    TimerView->SetEnabled(true);
}

// Sets up the tool for a newly opened clip. HistogramSource may still be null here;
// RebuildCurvesTool brings in a tool with the frame later. Unlike that method, this one also sets
// the mode and scale buttons.
void TCurvesEditorForm::InitCurvesTool()
{
    f_GimpCurvesTool = std::make_unique<TGimpCurvesTool32>(HistogramSource());
    if (CurvesEffect) {
        f_GimpCurvesTool->f_curves = CurvesEffect->FCurves;
        f_GimpCurvesTool->f_CurveType = CurvesEffect->Fprty_CurveType;
    }
    (f_GimpCurvesTool->f_CurveType == 1 ? spdbtnFreeCurve : spdbtnSmoothCurve)->SetDown(true);
    spdbtnLinearHistogram->SetDown(true);
    cmbbxCurvesChannelChange(cmbbxCurvesChannel);
}

// Makes a new tool over the current frame and fills it from CurvesEffect, so edits that
// CheckBoxCurvesClick has not yet copied there are dropped. With no frame the old tool stays and
// the 200 ms timer tries again. The channel handler at the end applies the chosen channel to the
// new tool and redraws.
void TCurvesEditorForm::RebuildCurvesTool()
{
    try {
        TBitmap32 *source = HistogramSource();
        if (!source) {
            TimerRefrCurves->SetEnabled(false);
            TimerRefrCurves->SetEnabled(true);
            return;
        }
        f_GimpCurvesTool = std::make_unique<TGimpCurvesTool32>(source);
        if (CurvesEffect) {
            f_GimpCurvesTool->f_curves = CurvesEffect->FCurves;
            f_GimpCurvesTool->f_CurveType = CurvesEffect->Fprty_CurveType;
        }
        cmbbxCurvesChannelChange(cmbbxCurvesChannel);
    } catch (...) {
        LogSwallowedException("TCurvesEditorForm.RebuildCurvesTool");
    }
}

void TCurvesEditorForm::TimerRefrCurvesTimer(TObject *)
{
    // Leaves the timer running, so the rebuild is tried again 200 ms later, when the seek may have
    // ended.
    if (PlayerSeeking())
        return;
    TimerRefrCurves->SetEnabled(false);
    RebuildCurvesTool();
}

void TCurvesEditorForm::ChangeHistogramType(TObject *Sender)
{
    if (!f_GimpCurvesTool)
        return;
    f_GimpCurvesTool->set_prty_Scale(Sender == spdbtnLogHistogram ? GIMP_HISTOGRAM_SCALE_LOGARITHMIC
                                                                  : GIMP_HISTOGRAM_SCALE_LINEAR);
    DrawGraph(CURVES_UPDATE_GRAPH);
}

void TCurvesEditorForm::DrawGraph(int32_t Flags)
{
    if (!f_GimpCurvesTool)
        return;
    DrawCurvesTool(*f_GimpCurvesTool, Flags, *img32Graph, *img32XRange, *img32YRange);
}

// Commits an edit; no check box is read. The tool's curves go to CurvesEffect, which is switched
// on, and the preview restarts. The curve handlers call it after changing the tool, because
// painting works from the effect and not from the tool.
void TCurvesEditorForm::CheckBoxCurvesClick(TObject *)
{
    if (!f_GimpCurvesTool)
        return;
    try {
        if (CurvesEffect) {
            CurvesEffect->FCurves = f_GimpCurvesTool->f_curves;
            CurvesEffect->Enabled = true;
        }
    } catch (...) {
        LogSwallowedException("TCurvesEditorForm.CheckBoxCurvesClick");
    }
    RestartView();
}

void TCurvesEditorForm::cmbbxCurvesChannelChange(TObject *)
{
    f_GimpCurvesTool->set_prty_Channel(std::max(cmbbxCurvesChannel->ItemIndex(), 0));
    DrawGraph(7);
}

void TCurvesEditorForm::btnCurveChannelRestClick(TObject *)
{
    f_GimpCurvesTool->Curves_Current_Channel_Reset();
    DrawGraph(5);
    CheckBoxCurvesClick(this);
}

void TCurvesEditorForm::btnCurvesResetAllChannelsClick(TObject *)
{
    f_GimpCurvesTool->Curves_All_Channel_Reset();
    DrawGraph(5);
    CheckBoxCurvesClick(this);
    // CheckBoxCurvesClick has just asked for five repaints; this cuts them to two.
    TimerView->SetTag(2);
    TimerView->SetEnabled(false);
    TimerView->SetEnabled(true);
}

void TCurvesEditorForm::ChangneCurvesType(TObject *Sender)
{
    f_GimpCurvesTool->set_prty_CurveType(Sender == spdbtnFreeCurve ? 1 : 0);
    DrawGraph(5);
    // Kept on the effect because RebuildCurvesTool takes the mode from there; otherwise the next
    // new tool would go back to the old mode.
    if (CurvesEffect)
        CurvesEffect->Fprty_CurveType = f_GimpCurvesTool->f_CurveType;
    CheckBoxCurvesClick(this);
}

// Shows the picture without curves while the button is held. Switching CurvesEffect off leaves its
// curves in place, and the release switches it on again. StoreClipCurves later sets Enabled from
// the curves themselves, so this toggling does not reach the stored clip.
void TCurvesEditorForm::btnViewSourceMouseDown(TObject *)
{
    StepWhenNoFrame();
    ManagerEffect->ForcedPaintCurve = true;
    if (CurvesEffect)
        CurvesEffect->Enabled = false;
    TimerView->SetTag(2);
    TimerView->SetEnabled(false);
    TimerView->SetEnabled(true);
}

void TCurvesEditorForm::btnViewSourceMouseUp(TObject *)
{
    ManagerEffect->ForcedPaintCurve = true;
    if (CurvesEffect)
        CurvesEffect->Enabled = true;
    TimerView->SetTag(2);
    TimerView->SetEnabled(false);
    TimerView->SetEnabled(true);
}

void TCurvesEditorForm::img32GraphMouseDown(int32_t X, int32_t Y)
{
    // Must come before Press: stepping a paused player leads to RebuildCurvesTool, which can
    // replace the tool and discard what Press did to it.
    StepWhenNoFrame();
    const TCurvesGraphCursor c = Graph.Press(*f_GimpCurvesTool, X, Y);
    img32Graph->SetCursor(c == TCurvesGraphCursor::Move ? crSizeAll : crCross);
    DrawGraph(5);
    f_CurvesDrawing = true;
    img32Graph->SetTag(1);
}

void TCurvesEditorForm::img32GraphMouseMove(int32_t X, int32_t Y)
{
    try {
        const TCurvesGraphCursor c = Graph.Move(*f_GimpCurvesTool, X, Y);
        img32Graph->SetCursor(c == TCurvesGraphCursor::Move ? crSizeAll : crCross);
        if (!f_CurvesDrawing)
            return;
        DrawGraph(5);
        if (img32Graph->Tag() == 1) {
            CheckBoxCurvesClick(this);
            // One repaint is enough during a drag, as the next move asks for another. It has to
            // follow CheckBoxCurvesClick, which sets five.
            TimerView->SetTag(1);
        }
    } catch (...) {
        LogSwallowedException("TCurvesEditorForm.img32GraphMouseMove");
    }
}

void TCurvesEditorForm::img32GraphMouseUp()
{
    Graph.Release(*f_GimpCurvesTool);
    f_CurvesDrawing = false;
    if (img32Graph->Tag() == 1)
        TimerView->SetTag(1);
    img32Graph->SetTag(0);
    CheckBoxCurvesClick(this);
}

// Paints one preview frame. The early returns leave Tag untouched, so repaints owed during a seek
// are made up afterwards. While the player runs, ticks keep painting whatever Tag says; while it
// is paused, they stop once Tag is 0. FStartPaint keeps a tick from entering again while another
// is still painting.
void TCurvesEditorForm::TimerViewTimer(TObject *)
{
    TVyqPage *page = FirstPage();
    if (!page || !FVideoItem || PlayerSeeking() || FStartPaint)
        return;
    // A paused player with no repaint owed has nothing to show: its frame is not even fetched.
    const bool paused = PlayerPaused();
    if (paused && TimerView->Tag() <= 0)
        return;
    const bool was = TimerView->Enabled();
    FStartPaint = true;
    try {
        TBitmap32 *f = PaintSource();
        if (FVideoItem->TypeItem == 3) {
            // A slide shows its document as loaded: nothing is drawn and no frame is waited for.
        } else if (!f || f->Width() == 0) {
            // Set to 3 and lowered to 2 below, so Tag does not run out while the frame is missing
            // and a paused player keeps asking for it.
            TimerView->SetTag(3);
        } else {
            ManagerEffect->SetCurrentPTS(PlayerTime());
            // A running player with a negative time has nothing to paint yet: the wait panel is
            // shown and the page is left as it is.
            const bool waiting = !paused && PlayerTime() < 0;
            sPanelWaitPlay->SetVisible(waiting);
            if (!waiting) {
                // Off during painting, so a slow frame is not followed at once by another tick;
                // the former state is put back at the end.
                TimerView->SetEnabled(false);
                // The frame is the page's picture; the control draws the clip's layers over it.
                page->BeginUpdate();
                try {
                    curvespreview::PaintPreviewPage(
                        *f, curvespreview::PaintClipOf(*FVideoItem), *ManagerEffect, paused,
                        curvespreview::PageSize(FormatWidth(), FRatio), *FWork, *page->Bitmap());
                } catch (...) {
                    page->EndUpdate(0);
                    throw;
                }
                page->EndUpdate(0);
                VyqProjectView->Invalidate();
            }
        }
    } catch (...) {
        LogSwallowedException("TCurvesEditorForm.TimerViewTimer");
        // Keeps a paused player from repeating the same failure on further ticks; RestartView asks
        // for painting again.
        TimerView->SetTag(0);
    }
    TimerView->SetEnabled(was);
    FStartPaint = false;
    if (TimerView->Tag() > 0)
        TimerView->SetTag(TimerView->Tag() - 1);
}

void TCurvesEditorForm::Save(TClipEditorsHost *Host)
{
    if (FVideoItem && CurvesEffect)
        StoreClipCurves(*FVideoItem, *CurvesEffect, Host);
}

// Sizes the label for a text with the duration in both places, so later position changes rewrite
// the caption alone. The progress bar takes the rest of the row: with a 500-pixel panel, a
// 100-pixel text and the bar starting at 80, the background is 110 wide at 500 - 110 - 5 = 385,
// and the bar is 385 - 80 - 5 = 300 wide.
void TCurvesEditorForm::LayoutTime(int64_t PositionSec, int64_t DurationSec)
{
    FHourOut = DurationSec > 3600;
    const QString d = SecToTimeStr(DurationSec, false);
    const int32_t w =
        QFontMetrics(LabelTime->Font().ToQFont()).horizontalAdvance(d + QStringLiteral(" / ") + d);
    ImageTimeBg->SetWidth(w + 10);
    ImageTimeBg->SetLeft(PanelPlayerBottom->Width() - ImageTimeBg->Width() - 5);
    LabelTime->SetWidth(ImageTimeBg->Width());
    ProgressBar->SetWidth(ImageTimeBg->Left() - ProgressBar->Left() - 5);
    LabelTime->SetCaption(SecToTimeStr(PositionSec, FHourOut) + QStringLiteral(" / ") +
                          SecToTimeStr(DurationSec, FHourOut));
}

void TCurvesEditorForm::ShowFileNotOpen(const QString &ClassName, const QString &Message)
{
    ShowMessageBoxStyled(MSG_FILE_NOT_OPEN + QStringLiteral("\r\n") + ClassName + QStringLiteral(" :") +
                             Message,
                         MB_ICONWARNING | MB_OK, QString(), nullptr);
}

// ---- the video clip's window

TFormCurvesEx::TFormCurvesEx(TComponent *AOwner)
    : TCurvesEditorForm(AOwner, "FormCurvesEx"), Playback(std::make_unique<curvespreview::TClipPlayback>())
{
    // The handlers use Playback, which is created once the base constructor has finished, so the
    // controls are connected here.
    ConnectPlayerControls();
    Playback->OnState = [this](TPlayState S) { PlayerState(S); };
    Playback->OnPosition = [this](int64_t P) { PlayerPosition(P); };
    TranslateForm(this, QString());
}

TFormCurvesEx::~TFormCurvesEx()
{
    // The timer handlers use Playback, so the timers stop before it is destroyed.
    TimerView->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    TimerRefrCurves->SetEnabled(false);
    Playback.reset();
}

TBitmap32 *TFormCurvesEx::PaintSource()
{
    return Playback->FrameOrAsk();
}

bool TFormCurvesEx::PlayerPaused()
{
    return Playback->Player().Paused();
}

bool TFormCurvesEx::PlayerSeeking()
{
    return Playback->Player().Seeking();
}

int64_t TFormCurvesEx::PlayerTime()
{
    return Playback->Player().Time();
}

TBitmap32 *TFormCurvesEx::HistogramSource()
{
    // This is the player's own frame, not a copy made here. A frame without width counts as none,
    // so the curves tool is not built over an empty picture.
    TBitmap32 *f = Playback->Player().CurrentFrame();
    return f && f->Width() > 0 ? f : nullptr;
}

void TFormCurvesEx::StepWhenNoFrame()
{
    TMyFFPlayer &p = Playback->Player();
    // For a paused item of type 1 with no frame, one step asks the player for a picture to edit
    // over. PlayerPosition is then called directly, so that caption, histogram and preview follow.
    if (FVideoItem && FVideoItem->TypeItem == 1 && p.Paused() && !HistogramSource()) {
        p.StepToNextFrame();
        PlayerPosition(p.Time());
    }
}

void TFormCurvesEx::Open(TVideoItem &Item, int64_t Position, TPoint ProjectRatio, float MainFormatWidth)
{
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    // Comes before OpenVideo, which uses the item, the effects and the rotation set here.
    LoadClip(Item, ProjectRatio, MainFormatWidth);
    if (OpenVideo() && Position > 0)
        Playback->Player().Seek(Position, true);
    RestartView();
    // From here on a resize takes the page proportions from the clip's own size instead of the
    // fitted preview size.
    VideoWidth = Item.OrigSize.X;
    VideoHeigth = Item.OrigSize.Y;
    InitCurvesTool();
}

bool TFormCurvesEx::OpenVideo()
{
    DisablePlayerControls();
    bool ok = false;
    try {
        if (FVideoItem->OrigSize.X > 0 && FVideoItem->OrigSize.Y > 0)
            ManagerEffect->Prepare(FVideoItem->OrigSize);
        TMyFFPlayer &p = Playback->Player();
        const auto *file = dynamic_cast<const TVideoItemFile *>(FVideoItem);
        ok = file && Playback->Open(file->VideoFile);
        const int64_t duration = ok ? p.Duration() : 0;
        // The player counts in microseconds and the label in seconds, so a duration of 90500000 is
        // shown as 90 seconds. The progress bar takes the full value as its maximum, and its
        // positions can therefore go to Seek unconverted.
        LayoutTime(0, duration / 1000000);
        ProgressBar->SetMax(std::max<int64_t>(duration, 0));
        const TPoint size = p.FrameSize();
        // One or three quarter turns lay the picture on its side, so the player's effects are
        // prepared for the swapped size: 1920 by 1080 becomes 1080 by 1920.
        const bool swap = RotateItemIndex == 1 || RotateItemIndex == 3;
        PlayerSizeX = swap ? size.Y : size.X;
        PlayerSizeY = swap ? size.X : size.Y;
        if (p.Effects() && PlayerSizeX > 0 && PlayerSizeY > 0)
            p.Effects()->Prepare({PlayerSizeX, PlayerSizeY});
    } catch (const Exception &E) {
        // The controls were disabled at the start and stay so on this path. Open still goes on, so
        // the curves can be edited without a video.
        ShowFileNotOpen(QString::fromLatin1(E.ClassName()), E.Message());
        return false;
    }
    if (ok) {
        ProgressBar->SetEnabled(true);
        ButtonPlay->SetEnabled(true);
        ProgressTimer->SetEnabled(true);
    }
    return ok;
}

void TFormCurvesEx::ButtonPlayClick(TObject *)
{
    TMyFFPlayer &p = Playback->Player();
    if (p.Paused()) {
        p.PlayPause();
        Playback->PlayState = psPlay;
        ProgressTimer->SetEnabled(true);
        TimerView->SetEnabled(true);
        p.SetMute(false);
    } else {
        p.Pause();
        Playback->PlayState = psPause;
    }
    ButtonPlay->SetDown(Playback->PlayState == psPlay);
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
}

void TFormCurvesEx::ButtonStopClick(TObject *)
{
    TMyFFPlayer &p = Playback->Player();
    p.Pause();
    ButtonPlay->SetDown(false);
    ProgressBar->SetPosition(0);
    p.Seek(0, true);
    ProgressBar->SetPosition(0);
    // Stop is a pause at position 0, so ButtonPlay can start again from the beginning.
    Playback->PlayState = psPause;
}

void TFormCurvesEx::ProgressTimerTimer(TObject *)
{
    if (!Visible())
        return;
    TMyFFPlayer &p = Playback->Player();
    if (p.Opening() && p.Playing()) {
        ButtonPlay->SetDown(p.Playing());
        ButtonStop->SetEnabled(ButtonPlay->Enabled());
    }
    const int64_t d = p.Duration();
    // Scales the player's time to the bar: 5000000 of 20000000 is a quarter of the maximum. A
    // duration of zero or less gives position 0 and is not divided by.
    ProgressBar->SetPosition(d > 0 ? int64_t(std::nearbyint(double(Playback->fPTS) / d * ProgressBar->Max()))
                                   : 0);
}

void TFormCurvesEx::PlayerPosition(int64_t PTS)
{
    TMyFFPlayer &p = Playback->Player();
    const int64_t d = p.Duration();
    LabelTime->SetCaption(SecToTimeStr(PTS / 1000000, FHourOut) + QStringLiteral(" / ") +
                          SecToTimeStr(d / 1000000, FHourOut));
    ProgressBar->SetPosition(d > 0 ? int64_t(std::nearbyint(double(PTS) / d * ProgressBar->Max())) : 0);
    // While paused, a new position means a new still picture, so histogram and preview are
    // renewed. During playback the histogram is left alone and TimerViewTimer keeps painting by
    // itself.
    if (p.Paused()) {
        RebuildCurvesTool();
        RestartView();
    }
}

void TFormCurvesEx::PlayerState(TPlayState State)
{
    ShowPlayerState(State, Playback->PlayState == psPlay);
}

void TFormCurvesEx::ProgressBarChangePosBegin(int64_t Position)
{
    ProgressTimer->SetEnabled(false);
    TMyFFPlayer &p = Playback->Player();
    // Has to be set before Pause, which ends Playing and can bring ShowPlayerState to read the
    // Tag. A Tag already at 1 is kept, so a second begin before the end does not forget that
    // playback was interrupted.
    ProgressBar->SetTag(p.Playing() || ProgressBar->Tag() == 1 ? 1 : 0);
    p.Pause();
    p.Seek(Position, true);
}

void TFormCurvesEx::ProgressBarChangePosMoving(int64_t Position)
{
    Playback->Player().Seek(Position, false);
}

void TFormCurvesEx::ProgressBarChangePosEnd(int64_t Position)
{
    TMyFFPlayer &p = Playback->Player();
    try {
        p.Seek(Position, true);
        TimerView->SetTag(2);
        TimerView->SetEnabled(false);
        TimerView->SetEnabled(true);
        LabelTime->SetCaption(SecToTimeStr(Position / 1000000, FHourOut) + QStringLiteral(" / ") +
                              SecToTimeStr(p.Duration() / 1000000, FHourOut));
        RebuildCurvesTool();
        if (ProgressBar->Tag() == 1) {
            // Cleared before playback resumes, so that ShowPlayerState no longer takes a state
            // change for part of the drag.
            ProgressBar->SetTag(0);
            p.PlayPause();
        } else {
            TimerView->SetTag(1);
        }
    } catch (...) {
        LogSwallowedException("TFormCurvesEx.ProgressBarChangePosEnd");
    }
    // Stands outside the try, so a failed seek does not leave the drag marked or the progress
    // timer off.
    ProgressBar->SetTag(0);
    ProgressTimer->SetEnabled(true);
}

// Runs the window from loading to saving and returns the modal result. Item is changed directly
// when Host is null or has no manager; otherwise the save goes through the host. A position of 0
// or less skips the seek.
int32_t ShowFormCurvesEx(TVideoItem &Item, int64_t Position, TClipEditorsHost *Host, TPoint ProjectRatio,
                         float MainFormatWidth)
{
    TFormCurvesEx form(nullptr);
    form.Open(Item, Position, ProjectRatio, MainFormatWidth);
    return form.ShowModalAndSave(Host);
}
