/*
 * Lets the user bend tone curves over a histogram and moves the result through three holders. The
 * drawing tool has the curves being edited, CopyCurveParams puts them into the shared exchange,
 * and PreviewEdited then calls SavePage and the host's DoPreview. MyCurve keeps the curves as they
 * were when OpenFor finished, so Cancel, or switching preview off, can write them back to the
 * effect. OpenFor has to run before the window is shown, because it selects the effect, loads the
 * bitmaps and builds the tool over them. Drags are previewed through a short timer, buttons and
 * mouse releases at once.
 */
#include "src/clipeditors/curves/FormCurves.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/cutting/FormParts.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Languages.h"

namespace
{

using cutting::Make;

// The bitmap has the same size as the control, so a mouse position on the image is also a pixel
// position in the bitmap, and GraphMouseDown can hand X and Y to the graph unscaled.
TImage32 *MakeImage(TComponent *Owner, TWinControl *Parent, const char *Name, int32_t Left, int32_t Top,
                    int32_t Width, int32_t Height)
{
    auto *image = Make<TImage32>(Owner, Parent, Name);
    image->SetBounds(Left, Top, Width, Height);
    image->Bitmap().SetSize(Width, Height);
    image->Bitmap().Clear(clWhite32);
    return image;
}

constexpr int32_t AllParts = CURVES_UPDATE_GRAPH | CURVES_UPDATE_XRANGE | CURVES_UPDATE_YRANGE;
// Enough when a curve or its drawing mode changes. Changing the channel or building a new tool
// redraws the vertical bar as well, through AllParts.
constexpr int32_t GraphAndBar = CURVES_UPDATE_GRAPH | CURVES_UPDATE_XRANGE;

} // namespace

TFormCurves::TFormCurves(TComponent *AOwner, TClipEditorsHost *Host, TToneExchange &Exchange)
    : TForm(AOwner), f_Source(std::make_unique<TBitmap32>()), f_Dest(std::make_unique<TBitmap32>()),
      FHost(Host), FExchange(Exchange)
{
    SetName(QStringLiteral("FormCurves"));
    SetCaption(QStringLiteral("Кривые"));
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientWidth(360);
    SetClientHeight(436);

    LabelSettingSmoothness = Make<TLabel>(this, this, "LabelSettingSmoothness");
    LabelSettingSmoothness->SetCaption(QStringLiteral("Настройка плавности"));
    LabelSettingSmoothness->SetBounds(48, 14, 200, 17);
    const auto typeButton = [this](const char *Name, const char16_t *Hint, int32_t Left) {
        auto *b = Make<TSpeedButton>(this, this, Name);
        b->SetBounds(Left, 8, 28, 28);
        b->SetGroupIndex(1);
        b->SetHint(QString::fromUtf16(Hint));
        b->SetShowHint(true);
        b->OnClick = [this](TObject *Sender) {
            if (!f_GimpCurvesTool)
                return;
            f_GimpCurvesTool->set_prty_CurveType(Sender == spdbtnFreeCurve ? GIMP_CURVE_FREE
                                                                           : GIMP_CURVE_SMOOTH);
            UpdateGraph(GraphAndBar);
            AfterToolChange();
        };
        return b;
    };
    spdbtnSmoothCurve = typeButton("spdbtnSmoothCurve", u"Плавное редактирование", 264);
    spdbtnFreeCurve = typeButton("spdbtnFreeCurve", u"Свободное редактирование", 296);
    spdbtnSmoothCurve->SetDown(true);
    const THistogramScaleButtons scale =
        MakeHistogramScaleButtons(this, this, [this](TObject *Sender) { ChangeHistogramType(Sender); });
    PanelHistogramScale = scale.Group;
    spdbtnLinearHistogram = scale.Linear;
    spdbtnLogHistogram = scale.Log;

    img32YRange = MakeImage(this, this, "img32YRange", 34, 44, 12, 256);
    img32Graph = MakeImage(this, this, "img32Graph", 52, 44, 256, 256);
    img32Graph->SetCursor(crCross);
    img32XRange = MakeImage(this, this, "img32XRange", 52, 306, 256, 12);
    img32Graph->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int32_t X, int32_t Y,
                                     TCustomLayer *) {
        if (Button == mbLeft)
            GraphMouseDown(X, Y);
    };
    img32Graph->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y, TCustomLayer *) {
        GraphMouseMove(X, Y);
    };
    img32Graph->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int32_t, int32_t,
                                   TCustomLayer *) {
        if (Button == mbLeft)
            GraphMouseUp();
    };

    LabelChannel = Make<TLabel>(this, this, "LabelChannel");
    LabelChannel->SetCaption(QStringLiteral("Канал"));
    LabelChannel->SetBounds(52, 332, 60, 17);
    cmbbxCurvesChannel = MakeToneChannelBox(this, this, "cmbbxCurvesChannel");
    cmbbxCurvesChannel->SetBounds(116, 328, 150, 23);
    cmbbxCurvesChannel->OnChange = [this](TObject *) {
        if (!f_GimpCurvesTool)
            return;
        // With nothing selected ItemIndex is -1, and max turns that into channel 0.
        f_GimpCurvesTool->set_prty_Channel(std::max(cmbbxCurvesChannel->ItemIndex(), 0));
        UpdateGraph(AllParts);
    };
    sBitBtnReset = Make<TSpeedButton>(this, this, "sBitBtnReset");
    sBitBtnReset->SetBounds(278, 326, 28, 28);
    sBitBtnReset->SetHint(QStringLiteral("Сброс канала"));
    sBitBtnReset->SetShowHint(true);
    sBitBtnReset->OnClick = [this](TObject *) {
        if (!f_GimpCurvesTool)
            return;
        f_GimpCurvesTool->Curves_Current_Channel_Reset();
        UpdateGraph(GraphAndBar);
        AfterToolChange();
    };

    CheckBoxPreview = Make<TCheckBox>(this, this, "CheckBoxPreview");
    CheckBoxPreview->SetCaption(QStringLiteral("Просмотр"));
    CheckBoxPreview->SetBounds(52, 364, 120, 19);
    CheckBoxPreview->SetChecked(true);
    // Switching preview off writes MyCurve to the effect, so the main preview goes back to the
    // curves from opening. The exchange keeps the edited curves meanwhile, which is why Apply can
    // still store them and switching preview on can bring them back.
    CheckBoxPreview->OnClick = [this](TObject *) {
        if (CheckBoxPreview->Checked()) {
            FExchange.SavePage();
        } else {
            StoreInEffect(MyCurve);
        }
        if (FHost)
            FHost->DoPreview();
    };
    LabelCurvesResetAllChannels = Make<TLabel>(this, this, "LabelCurvesResetAllChannels");
    LabelCurvesResetAllChannels->SetCaption(QStringLiteral("Сбросить все"));
    LabelCurvesResetAllChannels->SetBounds(200, 365, 108, 17);
    LabelCurvesResetAllChannels->SetCursor(crHandPoint);
    LabelCurvesResetAllChannels->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t,
                                                      int32_t) {
        if (!f_GimpCurvesTool)
            return;
        f_GimpCurvesTool->Curves_All_Channel_Reset();
        UpdateGraph(GraphAndBar);
        AfterToolChange();
    };

    ButtonApply = Make<TButton>(this, this, "ButtonApply");
    ButtonApply->SetCaption(QStringLiteral("Применить"));
    ButtonApply->SetBounds(148, 398, 96, 27);
    ButtonApply->SetDefault(true);
    ButtonApply->OnClick = [this](TObject *Sender) { ButtonApplyClick(Sender); };
    ButtonClose = Make<TButton>(this, this, "ButtonClose");
    ButtonClose->SetCaption(QStringLiteral("Отмена"));
    ButtonClose->SetBounds(252, 398, 96, 27);
    ButtonClose->SetCancel(true);
    ButtonClose->OnClick = [this](TObject *Sender) { ButtonCloseClick(Sender); };

    TimerPaint = new TTimer(this);
    TimerPaint->SetEnabled(false);
    TimerPaint->SetInterval(50);
    // Works as a one-shot: the tick switches its own timer off. GraphMouseMove restarts the 50 ms
    // on each step of a drag, so copying and previewing wait for a pause in the movement; moves 20
    // ms apart keep pushing the tick back.
    TimerPaint->SetOnTimer([this](TObject *) {
        TimerPaint->SetEnabled(false);
        CopyCurveParams();
        PreviewEdited();
    });

    // A title-bar close after any change acts as Cancel.
    OnCloseQuery = [this](TObject *, bool &) {
        // Apply and Cancel both clear fModified before they set a modal result, so their own
        // closing does not restore the curves a second time. The null Sender tells
        // ButtonCloseClick that the window is closing already.
        if (fModified && ModalResult() != mrOk)
            ButtonCloseClick(nullptr);
    };

    f_GimpCurvesTool = std::make_unique<TGimpCurvesTool32>(f_Source.get(), f_Dest.get());
    UpdateGraph(AllParts);
    TranslateForm(this, QString());
}

TFormCurves::~TFormCurves() = default;

// Looks the effect up on each call instead of keeping a pointer that a change in the stack could
// leave stale. Null means no host, no manager, an index outside the stack or an effect of another
// type.
TCurvesEffect *TFormCurves::EditedEffect() const
{
    TVideoEffectsManager *m = FHost ? FHost->EffectsManager() : nullptr;
    if (!m || CurrItem < 0 || CurrItem >= m->ImageEffectsCount())
        return nullptr;
    return dynamic_cast<TCurvesEffect *>(m->GetImageEffect(CurrItem));
}

// The order matters: EditedEffect depends on CurrItem, and FrameShow builds its tool over the
// bitmaps LoadStartParams makes. An effect with FPreload set supplies its own curves; otherwise
// the tool is reset and its curves go to the exchange. Both branches end with MyCurve equal to the
// exchange, which is the state Cancel returns to.
void TFormCurves::OpenFor(int32_t Index)
{
    CurrItem = Index;
    LoadStartParams();
    FrameShow();
    TCurvesEffect *e = EditedEffect();
    if (e && e->FPreload) {
        FExchange.CurvesParams = e->FCurves;
        MyCurve = FExchange.CurvesParams;
        CopyCurveParamsFromMain();
    } else {
        f_GimpCurvesTool->Curves_All_Channel_Reset();
        UpdateGraph(GraphAndBar);
        CopyCurveParams();
        if (e)
            e->FPreload = true;
        FExchange.SavePage();
        MyCurve = FExchange.CurvesParams;
    }
    fModified = false;
}

void TFormCurves::LoadStartParams()
{
    // The tool was given raw pointers to the former bitmaps, so FrameShow has to follow and build
    // a new tool before the graph is used again.
    f_Source = std::make_unique<TBitmap32>();
    if (FHost && FHost->StoryboardClipCount() > 0 && FExchange.CurrentFrame) {
        try {
            // A refused frame and a thrown exception end alike, with a 0 by 0 source.
            if (!FExchange.CurrentFrame(*f_Source))
                f_Source->SetSize(0, 0);
        } catch (const std::exception &) {
            // Editing still works on an empty histogram.
            LogSwallowedException("TFormCurves.LoadStartParams");
            f_Source->SetSize(0, 0);
        }
    }
    f_Dest = std::make_unique<TBitmap32>();
    f_Dest->Assign(*f_Source);
}

void TFormCurves::FrameShow()
{
    // Kept for Cancel, because storing and previewing may mark the project modified. Without a
    // callback the project counts as unmodified.
    FOpenModified = FExchange.ProjectModified ? FExchange.ProjectModified() : false;
    f_GimpCurvesTool = std::make_unique<TGimpCurvesTool32>(f_Source.get(), f_Dest.get());
    f_GimpCurvesTool->f_curves = FExchange.CurvesParams;
    cmbbxCurvesChannel->SetItemIndex(0);
    f_GimpCurvesTool->set_prty_Scale(GIMP_HISTOGRAM_SCALE_LINEAR);
    spdbtnLinearHistogram->SetDown(true);
    spdbtnSmoothCurve->SetDown(true);
    f_GimpCurvesTool->f_CurveType = GIMP_CURVE_SMOOTH;
    f_GimpCurvesTool->f_channel = GIMP_HISTOGRAM_VALUE;
    UpdateGraph(AllParts);
}

void TFormCurves::CopyCurveParams()
{
    if (f_GimpCurvesTool)
        FExchange.CurvesParams = f_GimpCurvesTool->f_curves;
}

void TFormCurves::CopyCurveParamsFromMain()
{
    if (!f_GimpCurvesTool)
        return;
    f_GimpCurvesTool->f_curves = FExchange.CurvesParams;
    f_GimpCurvesTool->f_channel = GIMP_HISTOGRAM_VALUE;
    UpdateGraph(AllParts);
}

void TFormCurves::ChangeHistogramType(TObject *Sender)
{
    if (!f_GimpCurvesTool)
        return;
    f_GimpCurvesTool->set_prty_Scale(Sender == spdbtnLogHistogram ? GIMP_HISTOGRAM_SCALE_LOGARITHMIC
                                                                  : GIMP_HISTOGRAM_SCALE_LINEAR);
    UpdateGraph(CURVES_UPDATE_GRAPH);
}

void TFormCurves::UpdateGraph(int32_t Flags)
{
    if (!f_GimpCurvesTool)
        return;
    DrawCurvesTool(*f_GimpCurvesTool, Flags, *img32Graph, *img32XRange, *img32YRange);
}

void TFormCurves::PreviewEdited()
{
    if (!CheckBoxPreview->Checked())
        return;
    // The callers run CopyCurveParams first, so the exchange holds the latest curves by the time
    // SavePage is called.
    FExchange.SavePage();
    if (FHost)
        FHost->DoPreview();
}

void TFormCurves::AfterToolChange()
{
    CopyCurveParams();
    PreviewEdited();
    fModified = true;
}

void TFormCurves::StoreInEffect(const TCurves &Curves)
{
    if (TCurvesEffect *e = EditedEffect()) {
        // A non-null effect was found through FHost, so FHost needs no test of its own here.
        e->FCurves = Curves;
        FHost->SaveManagerEffect();
    }
}

void TFormCurves::SetGraphCursor(TCurvesGraphCursor Cursor)
{
    img32Graph->SetCursor(Cursor == TCurvesGraphCursor::Move ? crSizeAll : crCross);
}

void TFormCurves::GraphMouseDown(int32_t X, int32_t Y)
{
    if (!f_GimpCurvesTool)
        return;
    Graph.SetSize(img32Graph->Bitmap().Width(), img32Graph->Bitmap().Height());
    SetGraphCursor(Graph.Press(*f_GimpCurvesTool, X, Y));
    UpdateGraph(GraphAndBar);
    fModified = true;
}

void TFormCurves::GraphMouseMove(int32_t X, int32_t Y)
{
    if (!f_GimpCurvesTool)
        return;
    fModified = true;
    SetGraphCursor(Graph.Move(*f_GimpCurvesTool, X, Y));
    // With no drawing in progress the move has set the cursor shape, and there is nothing to
    // redraw or preview.
    if (!Graph.Drawing())
        return;
    UpdateGraph(GraphAndBar);
    if (CheckBoxPreview->Checked()) {
        TimerPaint->SetEnabled(false);
        TimerPaint->SetEnabled(true);
    }
}

void TFormCurves::GraphMouseUp()
{
    if (!f_GimpCurvesTool)
        return;
    Graph.Release(*f_GimpCurvesTool);
    // The release copies and previews at once, so a tick still pending from the last move would
    // repeat the work.
    TimerPaint->SetEnabled(false);
    CopyCurveParams();
    PreviewEdited();
    fModified = true;
}

void TFormCurves::ButtonApplyClick(TObject *)
{
    // Stores the exchange's curves, not the tool's: a mouse release, a reset or a mode change has
    // copied them there already.
    StoreInEffect(FExchange.CurvesParams);
    if (FHost) {
        FHost->DoPreview();
        // Has to be tested before the flag is cleared below, or the host would not hear of the
        // change.
        if (fModified)
            FHost->ClipEffectsChanged();
    }
    fModified = false;
    SetModalResult(mrOk);
}

void TFormCurves::ButtonCloseClick(TObject *Sender)
{
    fModified = false;
    // A pending tick would copy the tool's edited curves over the exchange after it is restored
    // below.
    TimerPaint->SetEnabled(false);
    StoreInEffect(MyCurve);
    FExchange.CurvesParams = MyCurve;
    if (FHost)
        FHost->DoPreview();
    // Comes after the store and the preview, so that the project's flag ends up as it was at
    // opening whatever they did to it.
    if (FExchange.SetProjectModified)
        FExchange.SetProjectModified(FOpenModified);
    if (Sender)
        SetModalResult(mrCancel);
}
