/*
 * Runs the modal dialog where a crop rectangle is dragged or typed over a picture, and stores it
 * in a storyboard clip, a video layer or a picture layer. The three ShowCropFor functions load the
 * stored record into a working copy, run the dialog and, on OK, write the result back. Meanwhile
 * the rectangle lives in the number fields, in the rubber-band layer and in Crop: CropWEditChange
 * keeps fields and layer together, and EffectsUpdateTimer carries the layer's place into Crop
 * after a pause. Loading depends on order: the effects give the rotation, the rotation gives the
 * field limits, and the limits clamp the rectangle.
 */
#include "src/cutting/DlgCrop.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/cutting/CropMaths.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AspectFit.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/media/DecoderFactory.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/LayerTrack.h"

#include <QImage>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

// Points at a dialog while a TShownCropForm holds it and is null otherwise. There is one slot, so
// two crop dialogs must not be open at once: the first to end would clear the pointer for both.
TFormCrop *FormCrop = nullptr;

namespace
{

// Smallest crop width and height in picture pixels. It is the lower limit of the size fields, and
// the position limits derive from it, so a frame at the far edge still has 8 pixels of picture
// under it.
constexpr int32_t MinCropSide = 8;

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

// The range is set before the value, so the field starts at its own minimum. The upper limit of
// 9999 goes with the four-digit length and holds until the picture's size is known; SetEditMaxima
// and FinishControls then replace it.
TsWzSpinEdit *MakeEdit(TFormCrop *Form, TWinControl *Parent, const char *Name, int32_t X, int32_t Y,
                       int32_t Min)
{
    auto *e = Make<TsWzSpinEdit>(Form, Parent, Name);
    e->SetBounds(X, Y, Scale(80), Scale(22));
    e->SetMaxLength(4);
    e->SetAllowNegative(false);
    e->SetMinValue(Min);
    e->SetMaxValue(9999);
    e->SetValue(Min);
    return e;
}

// Gives the value as the field holds it; callers that need it inside the picture limit it
// themselves.
int32_t EditValue(TsWzSpinEdit *E)
{
    return E->Value();
}

// A spin edit's value held in its own range.
void SetEditValue(TsWzSpinEdit *E, int32_t Value)
{
    // std::clamp requires its lower bound not to exceed its upper one, hence the inner max. For a
    // picture 4 pixels wide the width field has Min 8 and Max 4; the upper bound becomes 8 and the
    // result is 8 instead of undefined behaviour.
    E->SetValue(std::clamp(Value, E->MinValue(), std::max(E->MinValue(), E->MaxValue())));
}

} // namespace

// The two record types hold the same data but are distinct, so the fields are copied one by one. A
// field added to the records has to be added here, in CopyLayerCropInfo and in SameCrop; left out
// of SameCrop, a change to it alone would not be recorded as an undo step.
void CopyCropInfo(TVLCropInfo &Dest, const TCropInfo &Source)
{
    Dest.FApply = Source.FApply;
    Dest.SrcSize = Source.SrcSize;
    Dest.AngleRotate = Source.AngleRotate;
    Dest.X = Source.X;
    Dest.Y = Source.Y;
    Dest.W = Source.W;
    Dest.H = Source.H;
    Dest.ProportionsIndex = Source.ProportionsIndex;
}

// The reverse of CopyCropInfo. StartLayerCrop uses it to fill the working copy, and the mixed
// SameCrop to bring both sides to one type.
void CopyLayerCropInfo(TCropInfo &Dest, const TVLCropInfo &Source)
{
    Dest.FApply = Source.FApply;
    Dest.SrcSize = Source.SrcSize;
    Dest.AngleRotate = Source.AngleRotate;
    Dest.X = Source.X;
    Dest.Y = Source.Y;
    Dest.W = Source.W;
    Dest.H = Source.H;
    Dest.ProportionsIndex = Source.ProportionsIndex;
}

// Builds the controls, then connects the handlers, and calls DoCreate last because that raises
// OnCreate: FormCreate needs PreviewImage, the player bar and the timers to exist already.
TFormCrop::TFormCrop(TComponent *AOwner) : TForm(AOwner)
{
    cutting::SetUpClipWindow(this, "FormCrop", u"Обрезка видео", {795, 514}, {800, 550});

    const cutting::TCloseApplyBar bottom = cutting::MakeCloseApplyBar(this, this);
    PanelBottom = bottom.Panel;
    ButtonClose = bottom.Close;
    ButtonApply = bottom.Apply;

    CropPanel = MakePanel(this, this, "CropPanel", alLeft);
    CropPanel->SetWidth(Scale(217));
    const int32_t x0 = Scale(12), x1 = Scale(116);
    LabelParams = MakeLabel(this, CropPanel, "LabelParams", u"Параметры кадрирования:", x0, Scale(12));
    LabelParams->Font().Style.Include(fsBold);
    LabelParams->FontChanged();
    LabelSize = MakeLabel(this, CropPanel, "LabelSize", u"Размер:", x0, Scale(44));
    CropWEdit = MakeEdit(this, CropPanel, "CropWEdit", x0, Scale(64), MinCropSide);
    MakeLabel(this, CropPanel, "LabelSizeX", u"x", x0 + Scale(88), Scale(67));
    CropHEdit = MakeEdit(this, CropPanel, "CropHEdit", x1, Scale(64), MinCropSide);
    LabelPosition = MakeLabel(this, CropPanel, "LabelPosition", u"Положение:", x0, Scale(100));
    CropXEdit = MakeEdit(this, CropPanel, "CropXEdit", x0, Scale(120), 0);
    MakeLabel(this, CropPanel, "LabelPositionDash", u"-", x0 + Scale(89), Scale(123));
    CropYEdit = MakeEdit(this, CropPanel, "CropYEdit", x1, Scale(120), 0);
    LabelProportions = MakeLabel(this, CropPanel, "LabelProportions", u"Пропорции:", x0, Scale(156));
    CropProportionsBox = Make<TsComboBox>(this, CropPanel, "CropProportionsBox");
    CropProportionsBox->SetBounds(x0, Scale(176), Scale(184), Scale(24));
    CropProportionsBox->SetStyle(csDropDownList);
    CropProportionsBox->SetItemHeight(18);
    // The order is part of the stored data: ProportionsIndex is the position in this list, and
    // ApplyCropProportions switches on it. Reordering the entries would give saved records another
    // meaning. New ones cannot simply be appended either, since index 4 belongs to the project's
    // own proportions.
    for (const char16_t *item : {u"Любые", u"Исходного файла", u"Экран 16:9", u"Экран 4:3"})
        CropProportionsBox->Items().Add(QString::fromUtf16(item));
    CropProportionsBox->SetItemIndex(0);
    MoreClearButton = Make<TsButton>(this, CropPanel, "MoreClearButton");
    MoreClearButton->SetCaption(QString::fromUtf16(u"Сбросить"));
    MoreClearButton->SetBounds(x0, Scale(214), Scale(184), Scale(30));

    PanelPlayer = MakePanel(this, this, "PanelPlayer", alClient);
    const cutting::TPlayerBar player = cutting::MakePlayerBar(this, PanelPlayer, 300);
    PanelPlayerBottom = player.Panel;
    ButtonPlay = player.Play;
    ButtonStop = player.Stop;
    ProgressBar = player.Progress;
    ProgressBar->SetMax(100);
    ProgressBar->SetPosition(0);
    ImageTimeBg = player.TimeBg;
    LabelTime = player.Time;

    PlayerClientPanel = MakePanel(this, PanelPlayer, "PlayerClientPanel", alClient);
    PreviewImage = Make<TImage32>(this, PlayerClientPanel, "PreviewImage");
    PreviewImage->SetAlign(alClient);
    PreviewImage->SetScaleMode(smScale);
    PreviewImage->SetBitmapAlign(baCenter);
    PreviewImage->Bitmap().SetResampler(std::make_unique<TNearestResampler>());
    PreviewImage->SetColor(TColor(0xF0F0F0));
    // The player's surface stays out of sight: the dialog copies the frames itself.
    PanelPreview = Make<TPanel>(this, PlayerClientPanel, "PanelPreview");
    PanelPreview->SetBounds(-100, -100, 12, 8);
    PanelPreview->SetVisible(false);

    EffectsUpdateTimer =
        cutting::MakeTimer(this, "EffectsUpdateTimer", 400, &TFormCrop::EffectsUpdateTimerTimer);
    PreviewTimer = cutting::MakeTimer(this, "PreviewTimer", 55, &TFormCrop::PreviewTimerTimer);
    PreviewTimer->SetEnabled(true);
    ProgressTimer = cutting::MakeTimer(this, "ProgressTimer", 33, &TFormCrop::ProgressTimerTimer);
    SeekTimer_ = cutting::MakeTimer(this, "SeekTimer_", 200, &TFormCrop::SeekTimer_Timer);
    TimerPlayPhoto = cutting::MakeTimer(this, "TimerPlayPhoto", 100, &TFormCrop::TimerPlayPhotoTimer);
    TimerGifPlay = cutting::MakeTimer(this, "TimerGifPlay", 50, &TFormCrop::TimerGifPlayTimer);

    // One handler serves the four fields and the list; it tells them apart by Sender, which
    // decides whether width or height leads when the proportions are applied.
    const auto change = [this](TObject *Sender) { CropWEditChange(Sender); };
    CropWEdit->OnChange = change;
    CropHEdit->OnChange = change;
    CropXEdit->OnChange = change;
    CropYEdit->OnChange = change;
    CropProportionsBox->OnChange = change;
    MoreClearButton->OnClick = [this](TObject *Sender) { MoreClearButtonClick(Sender); };
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonStop->OnClick = [this](TObject *Sender) { ButtonStopClick(Sender); };
    ProgressBar->OnChangePosBegin = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosBegin(S, M, P);
    };
    ProgressBar->OnChangePosMoving = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosMoving(S, M, P);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *S, TMovingState M, int64_t P) {
        ProgressBarChangePosEnd(S, M, P);
    };
    ProgressBar->OnMouseUp = [this](TObject *S, TMouseButton, TShiftState, int32_t, int32_t) {
        ProgressBarMouseUp(S);
    };
    PreviewImage->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y,
                                       TCustomLayer *L) { PreviewImageMouseDown(S, B, Sh, X, Y, L); };
    PreviewImage->OnMouseMove = [this](TObject *S, TShiftState Sh, int32_t X, int32_t Y, TCustomLayer *L) {
        PreviewImageMouseMove(S, Sh, X, Y, L);
    };
    PreviewImage->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y,
                                     TCustomLayer *L) { PreviewImageMouseUp(S, B, Sh, X, Y, L); };
    PreviewImage->OnResize = [this](TObject *Sender) { PreviewImageResize(Sender); };

    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnDestroy = [this](TObject *Sender) { FormDestroy(Sender); };
    DoCreate();
}

TFormCrop::~TFormCrop()
{
    // Raises OnDestroy while the members are still alive, so FormDestroy can stop timers and
    // release the player in its own order before C++ destroys the members.
    DoDestroy();
}

void TFormCrop::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION935"));
    HFlip = false;
    VFlip = false;
    FVideoItem = nullptr;
    FVideoLayerTrack = nullptr;
    FVyqLayer = nullptr;
    FLayerTrack = nullptr;
    const float a = ScreenScale;
    if (a > 1) {
        // Shifts the buttons left on scaled screens. At a scale of 1.25 the formula gives 37.5 -
        // 57.5 + 22 = 2, so the buttons go to 13 and 50; at 1 it would give 0, which joins up with
        // the unscaled layout.
        const int32_t c = RoundEven(24 * a * a - 46 * a + 22);
        ButtonPlay->SetLeft(15 - c);
        ButtonStop->SetLeft(52 - c);
        ButtonPlay->SetHeight(PanelPlayerBottom->Height());
        ButtonStop->SetHeight(33);
        ButtonStop->SetTop((PanelPlayerBottom->Height() - 33) / 2);
        CropProportionsBox->SetItemHeight(RoundEven(CropProportionsBox->ItemHeight() * a));
    }
    BitMapPhoto = std::make_unique<TBitmap32>();
    ManagerEffect = std::make_unique<TVideoEffectsManager>();
    Player = std::make_unique<TMyFFPlayer>();
    // No video panel: every picture is handed over for the dialog to copy.
    Player->NoRotateApplyFilter = true;
    Player->MSG_Prepare_Subtitle.clear();
    UpdatingCropControls = false;

    // The layer is created in PreviewImage's layer collection, which owns it as Graphics32
    // collections do, so FormDestroy does not delete it.
    CropLayer = new TWzRubberbandLayer(&PreviewImage->Layers());
    CropLayer->SetCropMode(true);
    // A scaled layer keeps its location in bitmap pixels, not screen pixels. Fields, layer and
    // Crop therefore share one unit, and changing the preview's zoom leaves the rectangle's
    // numbers alone.
    CropLayer->SetScaled(true);
    CropLayer->SetFrameStipple(
        {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0x7F000000, 0x7F000000, 0x7F000000, 0x7F000000});
    CropLayer->SetFrameStippleStep(0.4f);
    CropLayer->SetHandleSize(4);
    CropLayer->OnResizing = [this](TObject *Sender, const TFloatRect &Old, TFloatRect &New, TDragState State,
                                   TShiftState Shift) { CropLayerResizing(Sender, Old, New, State, Shift); };
    PlayState = psStop;
}

void TFormCrop::FormClose(TObject *, TCloseAction &)
{
    // Playback is ended through the button's own handler, and before the timers are switched off,
    // so that a timer this click might start does not outlive the close.
    if (ButtonPlay->Down())
        ButtonPlayClick(ButtonPlay);
    PreviewTimer->SetEnabled(false);
    TimerPlayPhoto->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    SeekTimer_->SetEnabled(false);
    TimerGifPlay->SetEnabled(false);
}

void TFormCrop::FormDestroy(TObject *)
{
    ManagerEffect.reset();
    // These timers are stopped before Gif, Player and BitMapPhoto are released, so none of their
    // ticks can arrive for an object that is gone.
    ProgressTimer->SetEnabled(false);
    SeekTimer_->SetEnabled(false);
    PreviewTimer->SetEnabled(false);
    TimerGifPlay->SetEnabled(false);
    Gif.reset();
    // reset() clears the pointer before freeing it, so the player's last queued calls see none.
    Player.reset();
    BitMapPhoto.reset();
}

// Size of the picture as displayed, after rotation. The bitmap of a photo is unturned, so its
// sides are swapped here for a quarter turn: 1920 x 1080 becomes 1080 x 1920. For video the field
// maxima are used, which SetEditMaxima has already swapped, so this is valid only after that call.
TPoint TFormCrop::ShownPictureSize() const
{
    if (IsPhotoClip()) {
        const TPoint s{BitMapPhoto->Width(), BitMapPhoto->Height()};
        return IsQuarterTurn(RotateItemIndex) ? TPoint{s.Y, s.X} : s;
    }
    return {CropWEdit->MaxValue(), CropHEdit->MaxValue()};
}

// Pushes Crop into the fields and the layer. The flag makes CropWEditChange return at once;
// without it, the first field written would start a recalculation from a half-updated set. It is
// cleared on an exception too, or the fields would stop responding.
void TFormCrop::UpdateCropControls()
{
    UpdatingCropControls = true;
    try {
        SetEditValue(CropWEdit, Crop.W);
        SetEditValue(CropHEdit, Crop.H);
        SetEditValue(CropXEdit, std::max(Crop.X, CropXEdit->MinValue()));
        SetEditValue(CropYEdit, std::max(Crop.Y, CropYEdit->MinValue()));
        CropProportionsBox->SetItemIndex(Crop.ProportionsIndex);
        CropLayer->SetVisible(true);
        // The layer is placed from the fields rather than from Crop, so it gets the values after
        // clamping and cannot disagree with what the fields show.
        const float x = float(EditValue(CropXEdit)), y = float(EditValue(CropYEdit));
        CropLayer->SetLocation(
            FloatRect(x, y, x + float(EditValue(CropWEdit)), y + float(EditValue(CropHEdit))));
    } catch (...) {
        UpdatingCropControls = false;
        throw;
    }
    UpdatingCropControls = false;
}

void TFormCrop::UpdatePreviewScale()
{
    const int32_t w = CropWEdit->MaxValue(), h = CropHEdit->MaxValue();
    if (w <= 0 || h <= 0)
        return;
    const TRect client = PreviewImage->GetViewportRect();
    // Leaves 4 pixels free on each side so that the frame's handles stay visible at the picture's
    // edge. A viewport of 808 x 608 gives an inner area of 800 x 600.
    const TRect inner{client.Left + 4, client.Top + 4, client.Right - 4, client.Bottom - 4};
    if (inner.IsEmpty())
        return;
    const TRect fitted = FitAspectInRectAligned(inner, w, h, 2, 2);
    // The smaller ratio is taken so that both sides fit even when alignment has changed one of
    // them. A 1600 x 900 picture fitted to 800 x 450 gets a scale of 0.5.
    const float scale = std::min(float(fitted.Width()) / float(w), float(fitted.Height()) / float(h));
    if (scale > 0)
        PreviewImage->SetScale(scale);
}

// Turns a change in the fields or the list into a new layer rectangle, applies the proportions and
// reads the result back into the fields. The timer is stopped first and restarted at the end, so a
// run of quick changes reaches Crop once, after the last one.
void TFormCrop::CropWEditChange(TObject *Sender)
{
    if (UpdatingCropControls)
        return;
    EffectsUpdateTimer->SetEnabled(false);
    const TPoint limits = ShownPictureSize();
    // A size being typed wins over the position: the frame is moved back until it fits. With a
    // picture 1920 wide, X at 1000 and a typed width of 1200, X becomes min(1000, 1920 - 1200) =
    // 720. The focus test keeps this from happening when the size is written by a drag.
    if (Sender == CropWEdit && CropWEdit->Focused()) {
        const int32_t w = std::max(std::min(EditValue(CropWEdit), limits.X), CropWEdit->MinValue());
        SetEditValue(CropXEdit, std::min(EditValue(CropXEdit), limits.X - w));
    } else if (Sender == CropHEdit && CropHEdit->Focused()) {
        const int32_t h = std::max(std::min(EditValue(CropHEdit), limits.Y), CropHEdit->MinValue());
        SetEditValue(CropYEdit, std::min(EditValue(CropYEdit), limits.Y - h));
    }
    const TBitmap32 &shown = PreviewImage->Bitmap();
    const int32_t left = std::max(EditValue(CropXEdit), 0);
    const int32_t top = std::max(EditValue(CropYEdit), 0);
    // Cuts the frame at the picture's edge. With X at 1900 and a width of 200 in a picture 1920
    // wide, the right side is 1920 rather than 2100, and the rectangle handed to the layer is 20
    // wide.
    const int32_t right = std::min(std::max(left + EditValue(CropWEdit), MinCropSide), shown.Width());
    const int32_t bottom = std::min(std::max(top + EditValue(CropHEdit), MinCropSide), shown.Height());
    CropLayer->SetLocation(FloatRect(float(left), float(top), float(right), float(bottom)));
    if (Sender == CropWEdit) {
        ApplyCropProportions(TFit::ByWidth);
    } else if (Sender == CropHEdit) {
        ApplyCropProportions(TFit::ByHeight);
    } else if (Sender == CropProportionsBox) {
        // Choosing a proportion starts again from the whole picture, so picking several in turn
        // does not shrink the frame step by step.
        CropLayer->SetLocation(FloatRect(0, 0, float(shown.Width()), float(shown.Height())));
        ApplyCropProportions(TFit::ByWidth);
        UpdateCropEditsFromLayer();
        // The fitted rectangle goes to the middle of the picture.
        SetEditValue(CropXEdit, (PlayerSizeX - EditValue(CropWEdit)) / 2);
        SetEditValue(CropYEdit, (PlayerSizeY - EditValue(CropHEdit)) / 2);
    } else {
        ApplyCropProportions(TFit::ByWidth);
    }
    UpdateCropEditsFromLayer();
    EffectsUpdateTimer->SetEnabled(true);
}

// Fits the layer's rectangle to the chosen proportions, with Mode naming the side that leads. The
// pair -1, -1 stands for free proportions; it also decides whether later dragging keeps the ratio,
// through roProportional.
void TFormCrop::ApplyCropProportions(TFit Mode)
{
    TRect r = MakeRect(CropLayer->Location());
    Crop.ProportionsIndex = CropProportionsBox->ItemIndex();
    const TPoint shown = ShownPictureSize();
    TPoint ab{-1, -1};
    switch (Crop.ProportionsIndex) {
    case 1:
        // The displayed size is used, so a picture turned by a quarter keeps its upright shape:
        // 1080 to 1920, not 1920 to 1080.
        ab = shown;
        break;
    case 2:
        ab = {16, 9};
        break;
    case 3:
        ab = {4, 3};
        break;
    case 4:
        ab = FPrjRatio;
        break;
    default:
        break;
    }
    PlayerSizeX = shown.X;
    PlayerSizeY = shown.Y;
    FitCropToProportions(ab.X, ab.Y, r, Mode == TFit::ByWidth, {PlayerSizeX, PlayerSizeY});
    TRBOptions options = CropLayer->Options();
    if (ab.X == -1)
        options.Exclude(roProportional);
    else
        options.Include(roProportional);
    CropLayer->SetOptions(options);
    CropLayer->SetLocation(FloatRect(r));
}

// Copies the layer's rectangle into the fields with the change handler held off. The field that
// has the focus is skipped, since replacing its text while the user types would break the entry; a
// value of 1 on the way to 1280 would otherwise be raised to 8 at once.
void TFormCrop::UpdateCropEditsFromLayer()
{
    UpdatingCropControls = true;
    try {
        EffectsUpdateTimer->SetEnabled(false);
        const TRect r = MakeRect(CropLayer->Location());
        if (!CropXEdit->Focused())
            SetEditValue(CropXEdit, r.Left);
        if (!CropYEdit->Focused())
            SetEditValue(CropYEdit, r.Top);
        if (!CropWEdit->Focused())
            SetEditValue(CropWEdit, r.Width());
        if (!CropHEdit->Focused())
            SetEditValue(CropHEdit, r.Height());
        // Setting the timer off and on again restarts its 400 ms wait, so Crop is updated only
        // once the changes pause.
        EffectsUpdateTimer->SetEnabled(true);
    } catch (...) {
        UpdatingCropControls = false;
        throw;
    }
    UpdatingCropControls = false;
}

// Called while the frame is dragged or resized; NewLocation is both the proposed and the returned
// rectangle. The free function of the same name does the arithmetic, hence the leading colons,
// without which the call would look up this method.
void TFormCrop::CropLayerResizing(TObject *, const TFloatRect &OldLocation, TFloatRect &NewLocation,
                                  TDragState DragState, TShiftState)
{
    const TBitmap32 &shown = PreviewImage->Bitmap();
    const TRect r =
        ::CropLayerResizing(OldLocation, NewLocation, DragState,
                            CropLayer->Options().Contains(roProportional), shown.Width(), shown.Height());
    NewLocation = FloatRect(r);
    // Each write runs the change handler as a typed value would.
    SetEditValue(CropXEdit, r.Left);
    SetEditValue(CropYEdit, r.Top);
    SetEditValue(CropWEdit, r.Width());
    SetEditValue(CropHEdit, r.Height());
}

// Takes the settled layer rectangle into Crop, in displayed orientation. It works as a one-shot by
// switching itself off. SavedCrop also calls it directly when OK comes before the wait is over.
void TFormCrop::EffectsUpdateTimerTimer(TObject *)
{
    EffectsUpdateTimer->SetEnabled(false);
    if (UpdatingCropControls)
        return;
    const TRect r = MakeRect(CropLayer->Location());
    Crop.W = std::max(r.Width(), MinCropSide);
    Crop.H = std::max(r.Height(), MinCropSide);
    Crop.X = std::max(r.Left, 0);
    Crop.Y = std::max(r.Top, 0);
    Crop.ProportionsIndex = CropProportionsBox->ItemIndex();
    PreviewTimer->SetTag(3);
}

// Resets to the whole picture. The fields are filled under the flag so that no intermediate state
// is processed, then the change handler is run once as if "any" had been picked in the list, which
// also releases the proportional dragging and starts the timer.
void TFormCrop::MoreClearButtonClick(TObject *)
{
    UpdatingCropControls = true;
    try {
        SetEditValue(CropXEdit, 0);
        SetEditValue(CropYEdit, 0);
        SetEditValue(CropWEdit, CropWEdit->MaxValue());
        SetEditValue(CropHEdit, CropHEdit->MaxValue());
    } catch (...) {
        UpdatingCropControls = false;
        throw;
    }
    UpdatingCropControls = false;
    CropProportionsBox->SetItemIndex(0);
    CropWEditChange(CropProportionsBox);
}

void TFormCrop::SelectLayer(TPositionedLayer *Layer)
{
    FSelection = Layer;
    // Keeps the crop frame above the layer just selected, so that its handles can still be reached
    // by the mouse.
    CropLayer->BringToFront();
}

void TFormCrop::PreviewImageMouseDown(TObject *, TMouseButton Button, TShiftState, int32_t, int32_t,
                                      TCustomLayer *Layer)
{
    try {
        // Taking the focus away from the number fields matters as well: UpdateCropEditsFromLayer
        // skips a focused field, which would then not follow the drag. A failure to focus is
        // logged and the press is still handled.
        PreviewImage->SetFocus();
    } catch (const Exception &) {
        LogSwallowedException("TFormCrop.PreviewImageMouseDown", QString());
    }
    if (Layer && Layer != CropLayer)
        if (auto *positioned = dynamic_cast<TPositionedLayer *>(Layer))
            SelectLayer(positioned);
    // While the frame is dragged the preview keeps still.
    if (Button == mbLeft && Layer)
        PreviewTimer->SetEnabled(false);
}

void TFormCrop::PreviewImageMouseMove(TObject *, TShiftState Shift, int32_t, int32_t, TCustomLayer *Layer)
{
    // Also restarts the preview when the button was released outside the image and no mouse-up
    // arrived here: the next move without the left button switches the timer on again.
    if (Shift.Contains(ssLeft) && Layer)
        PreviewTimer->SetEnabled(false);
    else
        PreviewTimer->SetEnabled(true);
}

void TFormCrop::PreviewImageMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t, TCustomLayer *)
{
    PreviewTimer->SetEnabled(true);
}

void TFormCrop::PreviewImageResize(TObject *)
{
    UpdatePreviewScale();
}

namespace
{

// The entry of the project's own proportions, when the project has them.
void BuildProportionsList(TFormCrop &F, const TPoint &ProjectRatio)
{
    // The constructor fills indexes 0 to 3, so this entry gets index 4, the one
    // ApplyCropProportions answers with FPrjRatio. Call it once per dialog, and before ShowRecord,
    // which checks the stored index against the list's length.
    if (ProjectHasOwnProportions(ProjectRatio))
        F.CropProportionsBox->Items().Add(CAPTION_RATIO_PROJECT);
}

// Edit maxima from the picture's size as shown.
void SetEditMaxima(TFormCrop &F, const TPoint &S)
{
    // S is the unturned size, so RotateItemIndex has to be set first. A 1920 x 1080 source turned
    // by a quarter allows a width of up to 1080 and a height of up to 1920.
    const bool quarter = IsQuarterTurn(F.RotateItemIndex);
    F.CropWEdit->SetMaxValue(quarter ? S.Y : S.X);
    F.CropHEdit->SetMaxValue(quarter ? S.X : S.Y);
}

// A list entry the list no longer has falls back to "any".
void ShowRecord(TFormCrop &F)
{
    // A record saved with index 4 and opened in a project without its own proportions meets a list
    // of four entries, so the index becomes 0.
    if (F.Crop.ProportionsIndex < 0 || F.Crop.ProportionsIndex >= F.CropProportionsBox->Items().Count())
        F.Crop.ProportionsIndex = 0;
}

// The last step before the dialog is shown. The position limits derive from the size limits: 1920
// x 1080 allows X up to 1912 and Y up to 1072. The controls are written again at the end because
// the first pass clamped against the limits in force before.
void FinishControls(TFormCrop &F, const TPoint &S)
{
    F.UpdateCropControls();
    SetEditMaxima(F, S);
    F.CropXEdit->SetMaxValue(F.CropWEdit->MaxValue() - F.CropWEdit->MinValue());
    F.CropYEdit->SetMaxValue(F.CropHEdit->MaxValue() - F.CropHEdit->MinValue());
    F.UpdatePreviewScale();
    F.UpdateCropControls();
}

// Compares all eight fields that the copy functions carry; the result decides whether saving
// becomes an undo step.
bool SameCrop(const TCropInfo &A, const TCropInfo &B)
{
    return A.FApply == B.FApply && A.SrcSize == B.SrcSize && A.AngleRotate == B.AngleRotate && A.X == B.X &&
           A.Y == B.Y && A.W == B.W && A.H == B.H && A.ProportionsIndex == B.ProportionsIndex;
}

bool SameCrop(const TCropInfo &A, const TVLCropInfo &B)
{
    TCropInfo b;
    CopyLayerCropInfo(b, B);
    return SameCrop(A, b);
}

// The dialog in its global while it is open; freed and cleared on every way out.
class TShownCropForm
{
public:
    // The global is set after the form is fully built and cleared before it is freed, because the
    // destructor's body runs ahead of the member's destruction. Code that looks at FormCrop during
    // the teardown therefore finds null.
    TShownCropForm() : FForm(std::make_unique<TFormCrop>(nullptr)) { FormCrop = FForm.get(); }
    ~TShownCropForm() { FormCrop = nullptr; }
    TShownCropForm(const TShownCropForm &) = delete;
    TShownCropForm &operator=(const TShownCropForm &) = delete;
    TFormCrop &operator*() const { return *FForm; }

private:
    std::unique_ptr<TFormCrop> FForm;
};

// Clamps the saved place; a rectangle is never saved smaller than the fields allow.
void ClampSavedPlace(TFormCrop &F)
{
    // Works against the position limits from FinishControls, so it needs them set and Crop still
    // in displayed orientation.
    F.Crop.X = std::min(F.Crop.X, F.CropXEdit->MaxValue());
    F.Crop.Y = std::min(F.Crop.Y, F.CropYEdit->MaxValue());
    F.Crop.W = std::max(F.Crop.W, MinCropSide);
    F.Crop.H = std::max(F.Crop.H, MinCropSide);
}

// A save that changes something is one undo step of the host; one that changes nothing records none.
void RunCropEdit(TClipWindowsHost *Host, TClipEditKind Kind, bool Changed, const std::function<void()> &Edit)
{
    // Edit runs in both branches. The callers' lambdas capture their locals by reference, so the
    // host has to run Edit before RunEdit returns and must not keep it for later.
    if (Host && Changed)
        Host->RunEdit(Kind, Edit);
    else
        Edit();
}

bool CropInForce(const TFormCrop &F, const TCropInfo &C)
{
    // A frame that covers the whole picture counts as no crop. For 1920 x 1080, the rectangle 0,
    // 0, 1920, 1080 gives false, while a width of 1918 gives true. The maxima are those of the
    // displayed picture, so C must be in the same orientation.
    return C.X > 0 || C.Y > 0 || C.W < F.CropWEdit->MaxValue() || C.H < F.CropHEdit->MaxValue();
}

void LoadEffects(TFormCrop &F, const QString &EffectsData)
{
    // An empty string clears the manager explicitly, so the rotation read from it afterwards
    // cannot come from earlier effects.
    if (EffectsData.isEmpty())
        F.ManagerEffect->ClearEffects();
    else
        F.ManagerEffect->LoadFromString(EffectsData, true, false);
}

// A layer's stored record into the dialog, its size held inside the source; gives the source size.
TPoint StartLayerCrop(TFormCrop &F, const TVLCropInfo &Stored)
{
    // The dialog works on this copy, so a cancel leaves the track's record as it was.
    CopyLayerCropInfo(F.Crop, Stored);
    F.IsDVD = false;
    const TPoint s = Stored.SrcSize;
    if (F.Crop.SrcSize.X == 0) {
        F.Crop.W = s.X;
        F.Crop.H = s.Y;
    }
    F.Crop.W = std::min(F.Crop.W, s.X);
    F.Crop.H = std::min(F.Crop.H, s.Y);
    F.Player->SetVideoSize({0, 0});
    return s;
}

// The record an OK stores: the frame's last move handed over first, the place held inside the source.
TCropInfo SavedCrop(TFormCrop &F)
{
    // An enabled timer means that the last change has not reached Crop yet. Without this call,
    // pressing OK within 400 ms of a drag would save the previous rectangle.
    if (F.EffectsUpdateTimer->Enabled())
        F.EffectsUpdateTimerTimer(F.EffectsUpdateTimer);
    ClampSavedPlace(F);
    TCropInfo crop = F.Crop;
    // Has to be worked out here, before the callers mirror or turn the rectangle back, because
    // CropInForce compares it with the displayed picture's limits.
    crop.FApply = CropInForce(F, F.Crop);
    return crop;
}

} // namespace

// Crops a storyboard clip, video or photo, and returns the modal result; a null clip gives
// mrCancel. The stored rectangle is turned and then mirrored to match the display, and on OK this
// is undone in reverse order.
int32_t ShowCropForVideoItem(TVideoItem *VideoItem, int64_t Position, TClipWindowsHost *Host,
                             const TPoint &ProjectRatio)
{
    if (!VideoItem)
        return mrCancel;
    TShownCropForm dialog;
    TFormCrop &f = *dialog;
    // Both the type number and the actual class have to agree. When neither pointer is set, the
    // clip takes the still-picture path with its general Size.
    auto *videoFile = VideoItem->TypeItem == 1 ? dynamic_cast<TVideoItemFile *>(VideoItem) : nullptr;
    auto *photo = VideoItem->TypeItem == 2 ? dynamic_cast<TVideoItemPhoto *>(VideoItem) : nullptr;

    f.FVideoItem = VideoItem;
    f.FPrjRatio = ProjectRatio;
    BuildProportionsList(f, ProjectRatio);
    if (VideoItem->TypeItem != 1)
        f.PanelPlayerBottom->SetVisible(false);
    f.ButtonStop->SetEnabled(f.ButtonPlay->Enabled());

    f.Crop = VideoItem->CropInfo;
    TPoint s = videoFile ? videoFile->VideoSize : photo ? photo->PhotoSize : VideoItem->Size;
    BoundStoredCrop(f.Crop, s);
    f.IsDVD = videoFile && IsOpenDvdSource(videoFile->VideoFile);
    if (videoFile) {
        if (f.Crop.SrcSize.X == 0) {
            f.Crop.W = s.X;
            f.Crop.H = s.Y;
        }
        f.Crop.W = std::min(f.Crop.W, s.X);
        f.Crop.H = std::min(f.Crop.H, s.Y);
        f.Player->SetVideoSize({0, 0});
    }
    LoadEffects(f, VideoItem->EffectsData);
    // The rotation comes from the clip's effects, so they have to be loaded by now, and
    // SetEditMaxima below needs the result.
    f.RotateItemIndex = QuarterTurnsFromAngle(RotationAngleOfEffects(*f.ManagerEffect));
    f.HFlip = f.ManagerEffect->FlipHEffect() && f.ManagerEffect->FlipHEffect()->Enabled;
    f.VFlip = f.ManagerEffect->FlipVEffect() && f.ManagerEffect->FlipVEffect()->Enabled;
    SetEditMaxima(f, s);
    // Without a stored crop the frame starts as the whole picture. The maxima are used instead of
    // s because they are already swapped for a quarter turn.
    if (f.Crop.SrcSize.X == 0) {
        f.Crop.W = f.CropWEdit->MaxValue();
        f.Crop.H = f.CropHEdit->MaxValue();
    }
    f.Player->SetOnState([&f](TObject *Sender, TPlayState State) { f.OnPlayerPlayState(Sender, State); });
    f.Player->SetOnPosition(
        [&f](TObject *Sender, int64_t Position) { f.OnPlayerPosition(Sender, Position); });

    if (videoFile) {
        f.SetCaption(CAPTION_FORMCROP_VIDEO);
        bool opened = false;
        // Opening is tried up to six times and stops at the first success. If all tries fail, the
        // dialog is still shown, without the seek and the progress position.
        for (int32_t attempt = 0; attempt < 6 && !opened; ++attempt)
            opened = f.OpenVideo();
        if (opened) {
            f.Player->Seek(Position, true);
            f.PreviewTimer->SetTag(1);
            const int64_t duration = f.Player->Duration();
            // The check avoids a division by zero. A position of 2,500,000 in a duration of
            // 10,000,000 puts a bar with a maximum of 100 at 25.
            if (duration > 0)
                f.ProgressBar->SetPosition(int64_t(
                    std::nearbyint(double(Position) / double(duration) * double(f.ProgressBar->Max()))));
            f.OnPlayerPosition(nullptr, Position);
        }
    } else {
        f.SetCaption(CAPTION_FORMCROP_PHOTO);
        f.ProgressBar->SetMax(VideoItem->Duration);
        f.ProgressBar->SetPosition(0);
        VideoItem->GetPreview(f.BitMapPhoto.get(), QString());
        // The rectangle is in pixels of the size it was stored for, so the photo is brought to
        // that size; otherwise the same numbers would mark another part of the picture.
        if (f.Crop.SrcSize.X > 0 && f.Crop.SrcSize.Y > 0 &&
            (f.Crop.SrcSize.X != f.BitMapPhoto->Width() || f.Crop.SrcSize.Y != f.BitMapPhoto->Height()))
            ResizeBitmap32(f.BitMapPhoto.get(), f.Crop.SrcSize.X, f.Crop.SrcSize.Y, false);
        // From here on s is the size of the loaded bitmap, which can differ from the clip's
        // recorded size. FinishControls sets the limits again from it.
        s = {f.BitMapPhoto->Width(), f.BitMapPhoto->Height()};
        f.PreviewTimer->SetTag(1);
        // The handlers are called directly so that their first pass takes place before the modal
        // loop starts.
        f.PreviewTimerTimer(f.PreviewTimer);
        f.TimerPlayPhotoTimer(f.TimerPlayPhoto);
    }

    // Tests the clip's own record, not the working copy. For a clip that was never cropped, the
    // copy was filled from the displayed limits above, and turning it once more would swap its
    // sides wrongly.
    if (VideoItem->CropInfo.W > 1 && VideoItem->CropInfo.H > 1) {
        const TCropInfo stored = f.Crop;
        TurnCropToDisplay(f.Crop, stored, s, f.RotateItemIndex);
    }
    // A placement type of 0 makes the project's proportions take over from the stored ones. Saving
    // changes the type to 1, so a crop the user has confirmed is not refitted the next time.
    if (VideoItem->PositionInfo.Tp == 0) {
        if (f.Crop.FApply)
            FitCropToProject(f.Crop, ProjectRatio);
        f.Crop.ProportionsIndex = ProjectProportionsIndex(ProjectRatio);
    }
    ShowRecord(f);
    if (f.Crop.SrcSize.X > 0)
        MirrorCrop(f.Crop, f.RotateItemIndex, f.HFlip, f.VFlip);
    FinishControls(f, s);
    // For an uncropped clip the dialog opens with a frame in the project's proportions already
    // proposed, by running the handler as if the user had picked the entry. It follows
    // FinishControls because the handler relies on the field limits. Cancelling discards it, since
    // f.Crop is a copy.
    if (VideoItem->PositionInfo.Tp == 0 && !f.Crop.FApply && f.Crop.ProportionsIndex >= 2 &&
        f.Crop.ProportionsIndex <= 4 && f.Crop.ProportionsIndex < f.CropProportionsBox->Items().Count()) {
        f.Crop.FApply = true;
        f.CropProportionsBox->SetItemIndex(f.Crop.ProportionsIndex);
        f.CropWEditChange(f.CropProportionsBox);
    }

    const int32_t result = f.ShowModal();
    if (result == mrOk) {
        // The new values first: a save that changes nothing leaves no undo step.
        TCropInfo crop = SavedCrop(f);
        TPoint src;
        if (videoFile) {
            src = VideoItem->OrigSize;
            // The user's aspect ratio is preferred and the file's own is the fallback; a pair with
            // a zero in it is ignored, which also avoids dividing by zero. For 720 x 576 at 4:3
            // the height becomes 720 / 4 * 3 = 540.
            const TPoint dar = videoFile->DARUserInfo.X != 0 && videoFile->DARUserInfo.Y != 0
                                   ? videoFile->DARUserInfo
                                   : videoFile->DARInfo;
            if (dar.X != 0 && dar.Y != 0)
                src.Y = RoundEven(double(src.X) / dar.X * dar.Y);
        } else {
            src = {f.BitMapPhoto->Width(), f.BitMapPhoto->Height()};
        }
        crop.SrcSize = src;
        f.Crop.SrcSize = src;
        // The reverse of loading, where the rectangle was turned first and mirrored second. crop
        // receives the source orientation, while f.Crop stays in the displayed one, and the
        // placement below needs both.
        MirrorCrop(f.Crop, f.RotateItemIndex, f.HFlip, f.VFlip);
        TurnCropToSource(crop, f.Crop, s, f.RotateItemIndex);
        TPositionInfo placement = VideoItem->PositionInfo;
        if (placement.Tp == 0)
            placement.Tp = 1;
        FitPlacementToCrop(placement, f.Crop, crop, f.RotateItemIndex);
        // Pan and zoom counts as a change because saving switches it off, even when the rectangle
        // itself is the same.
        const bool changed = !SameCrop(crop, VideoItem->CropInfo) || VideoItem->PanZoomInfo.Apply ||
                             placement.Tp != VideoItem->PositionInfo.Tp ||
                             placement.Width != VideoItem->PositionInfo.Width ||
                             placement.Height != VideoItem->PositionInfo.Height;
        RunCropEdit(Host, TClipEditKind::StoryboardClip, changed, [&] {
            VideoItem->PanZoomInfo.Apply = false;
            VideoItem->CropInfo = crop;
            VideoItem->PositionInfo = placement;
        });
    }
    return result;
}

// Crops a video layer. Unlike the storyboard version it does not mirror the rectangle or touch a
// placement; it turns the rectangle to the display and back. A null track gives mrCancel.
int32_t ShowCropForVideoLayer(TVideoLayerTrack *Track, int64_t Position, TClipWindowsHost *Host,
                              const TPoint &ProjectRatio)
{
    if (!Track)
        return mrCancel;
    TShownCropForm dialog;
    TFormCrop &f = *dialog;
    f.FVideoLayerTrack = Track;
    f.FPrjRatio = ProjectRatio;
    BuildProportionsList(f, ProjectRatio);
    f.PanelPlayerBottom->SetVisible(true);
    f.ButtonStop->SetEnabled(f.ButtonPlay->Enabled());

    const TPoint s = StartLayerCrop(f, Track->CropInfo);
    LoadEffects(f, Track->EffectsData);
    // The effect's rotation and the image's own MetaAngle add up: 90 from each makes 180, which
    // leaves width and height unswapped. A layer without an image uses the effect's angle alone.
    int32_t angle = RotationAngleOfEffects(*f.ManagerEffect);
    if (auto *image = dynamic_cast<TVyqLayerImage *>(Track->GetVyqLayerFromIndex(0)))
        if (image->Image())
            angle += image->Image()->MetaAngle;
    f.RotateItemIndex = QuarterTurnsFromAngle(angle);
    SetEditMaxima(f, s);
    f.Player->SetOnState([&f](TObject *Sender, TPlayState State) { f.OnPlayerPlayState(Sender, State); });
    f.Player->SetOnPosition(
        [&f](TObject *Sender, int64_t Position) { f.OnPlayerPosition(Sender, Position); });
    f.SetCaption(CAPTION_FORMCROP_VIDEO);
    if (f.OpenVideo()) {
        f.Player->Seek(Position, true);
        f.PreviewTimer->SetTag(1);
        const int64_t duration = f.Player->Duration();
        if (duration > 0)
            f.ProgressBar->SetPosition(
                int64_t(std::nearbyint(double(Position) / double(duration) * double(f.ProgressBar->Max()))));
        f.OnPlayerPosition(nullptr, Position);
    }
    // A separate copy is passed as the input because f.Crop is the output of the same call.
    const TCropInfo stored = f.Crop;
    TurnCropToDisplay(f.Crop, stored, s, f.RotateItemIndex);
    ShowRecord(f);
    FinishControls(f, s);

    const int32_t result = f.ShowModal();
    if (result == mrOk) {
        TCropInfo crop = SavedCrop(f);
        TurnCropToSource(crop, f.Crop, s, f.RotateItemIndex);
        RunCropEdit(Host, TClipEditKind::Layer, !SameCrop(crop, Track->CropInfo),
                    [&] { CopyCropInfo(Track->CropInfo, crop); });
    }
    return result;
}

// Crops a still or animated picture layer. The rotation is fixed at 0 and the effects are cleared,
// so the rectangle is saved as shown, with no turning back. Track must not be null; Layer may be,
// and then the file name is empty.
int32_t ShowCropForPictureLayer(TLayerTrack *Track, TVyqLayerPicture *Layer, TClipWindowsHost *Host,
                                const TPoint &ProjectRatio)
{
    if (!Track)
        return mrCancel;
    TShownCropForm dialog;
    TFormCrop &f = *dialog;
    f.FLayerTrack = Track;
    f.FVyqLayer = Layer;
    f.FPrjRatio = ProjectRatio;
    BuildProportionsList(f, ProjectRatio);
    f.RotateItemIndex = 0;
    f.PanelPlayerBottom->SetVisible(false);
    f.ButtonStop->SetEnabled(f.ButtonPlay->Enabled());

    const TPoint s = StartLayerCrop(f, Track->CropInfo);
    f.ManagerEffect->ClearEffects();
    f.CropWEdit->SetMaxValue(s.X);
    f.CropHEdit->SetMaxValue(s.Y);
    f.SetCaption(CAPTION_FORMCROP_PHOTO);
    f.ProgressBar->SetMax(Track->CutEnd - Track->CutBegin);
    f.ProgressBar->SetPosition(0);

    // An animated GIF plays in the dialog; other animated pictures show their first frame.
    const QString file = Layer && Layer->Image() ? Layer->Image()->FileName() : QString();
    // The loaders are tried in turn: GIF, then PNG, then the general one, which also takes over
    // when one of the first two fails on its file.
    bool loaded = false;
    if (ExtractFileExt(file).toLower() == QStringLiteral(".gif"))
        loaded = f.OpenGif(file, s);
    if (!loaded && ExtractFileExt(file).toLower() == QStringLiteral(".png")) {
        QImage png;
        if (png.load(file, "PNG")) {
            // The row copy below moves four bytes per pixel, so the image must be in a 32-bit
            // format first, whatever the PNG's own depth. Copying row by row avoids assuming that
            // both images have the same line length in memory.
            png = png.convertToFormat(QImage::Format_ARGB32);
            TBitmap32 picture;
            picture.SetSize(png.width(), png.height());
            QImage target = picture.Image();
            for (int32_t y = 0; y < png.height(); ++y)
                std::memcpy(target.scanLine(y), png.constScanLine(y), size_t(png.width()) * 4);
            f.BitMapPhoto->SetSize(picture.Width(), picture.Height());
            // The picture is blended over an opaque grey, so its transparent parts show as grey in
            // the dialog.
            f.BitMapPhoto->Clear(0xFFBFBFBF);
            picture.SetDrawMode(dmBlend);
            f.BitMapPhoto->Draw(0, 0, picture);
            loaded = true;
        }
    }
    if (!loaded)
        LoadPictureToBitmap32(f.BitMapPhoto.get(), file, -1, -1);
    // Brings the bitmap to the track's recorded source size, so that a pixel in the dialog is a
    // pixel of the stored rectangle. An empty bitmap or a size of zero is left alone.
    if (!f.BitMapPhoto->Empty() && s.X > 0 && s.Y > 0)
        ResizeBitmap32(f.BitMapPhoto.get(), s.X, s.Y, true);
    f.BitMapPhoto->ResetAlpha();
    f.PreviewTimer->SetTag(1);
    f.PreviewTimerTimer(f.PreviewTimer);
    // An opened GIF is left out here, as it has its own timer, TimerGifPlay.
    if (!f.Gif)
        f.TimerPlayPhotoTimer(f.TimerPlayPhoto);

    ShowRecord(f);
    FinishControls(f, s);
    const int32_t result = f.ShowModal();
    if (result == mrOk) {
        TCropInfo crop = SavedCrop(f);
        // The comparison is with the track's present record, so OK without a change rewrites equal
        // values and adds no undo step.
        RunCropEdit(Host, TClipEditKind::Layer, !SameCrop(crop, Track->CropInfo),
                    [&] { CopyCropInfo(Track->CropInfo, crop); });
    }
    return result;
}
