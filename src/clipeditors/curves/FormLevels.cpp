#include "src/clipeditors/curves/FormLevels.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/ColorBar.h"
#include "platform/gr32/Levels.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/ClipEditorsHost.h"
#include "src/clipeditors/curves/ToneExchange.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SpinEdits.h"

#include <cmath>

namespace
{

using cutting::Make;

constexpr int32_t BarBorder = 3;
constexpr int32_t BarHeight = 20;
constexpr int32_t StripHeight = 12;

bool IsGrey(const TBitmap32 &B)
{
    const size_t n = size_t(std::max(B.Width(), 0)) * size_t(std::max(B.Height(), 0));
    const TColor32 *p = B.Bits();
    for (size_t i = 0; i < n; ++i)
        if (RedComponent(p[i]) != GreenComponent(p[i]) || GreenComponent(p[i]) != BlueComponent(p[i]))
            return false;
    return n > 0;
}

} // namespace

TFormLevels::TFormLevels(TComponent *AOwner, TClipEditorsHost *Host, TToneExchange &Exchange)
    : TForm(AOwner), InputColorBarBmp(std::make_unique<TBitmap32>()),
      OutputColorBarBmp(std::make_unique<TBitmap32>()), FHost(Host), FExchange(Exchange)
{
    SetName(QStringLiteral("FormLevels"));
    SetBorderStyle(bsNone);
    SetClientWidth(281);
    SetClientHeight(327);
    SetColor(TColor(0xFFFFFF));

    LabelChannel = Make<TLabel>(this, this, "LabelChannel");
    LabelChannel->SetCaption(QStringLiteral("Канал:"));
    LabelChannel->SetBounds(8, 8, 50, 17);
    ComboBoxChannel = MakeToneChannelBox(this, this, "ComboBoxChannel");
    ComboBoxChannel->SetBounds(60, 4, 118, 23);
    ComboBoxChannel->OnChange = [this](TObject *) {
        if (!LevelsTool)
            return;
        LevelsTool->set_prty_Channel(std::max(ComboBoxChannel->ItemIndex(), 0));
        UpdateLevels(LEVELS_ALL);
        DrawHistogram();
    };
    ButtonResetChannel = Make<TButton>(this, this, "ButtonResetChannel");
    ButtonResetChannel->SetCaption(QStringLiteral("Сбросить канал"));
    ButtonResetChannel->SetBounds(184, 3, 90, 25);
    ButtonResetChannel->OnClick = [this](TObject *) {
        if (!LevelsTool)
            return;
        LevelsTool->gimp_levels_channel_reset(LevelsTool->f_channel);
        UpdateLevels(LEVELS_ALL);
        RestartApply();
    };

    LabelInputLevels = Make<TLabel>(this, this, "LabelInputLevels");
    LabelInputLevels->SetCaption(QStringLiteral("Уровни на входе:"));
    LabelInputLevels->SetBounds(8, 34, 200, 17);
    PanelHistogram = Make<TPanel>(this, this, "PanelHistogram");
    PanelHistogram->SetShowCaption(false);
    PanelHistogram->SetBounds(8, 52, 265, 100);
    ImageHistogram = Make<TImage32>(this, PanelHistogram, "ImageHistogram");
    ImageHistogram->SetScaleMode(smStretch);
    ImageHistogram->SetBounds(5, 4, 255, 92);
    PanelInputArea = Make<TPanel>(this, this, "PanelInputArea");
    PanelInputArea->SetShowCaption(false);
    PanelInputArea->SetBevelOuter(bvNone);
    PanelInputArea->SetBounds(8, 154, 265, BarHeight);
    ImageInputBar = Make<TImage32>(this, PanelInputArea, "ImageInputBar");
    ImageInputBar->SetAlign(alClient);
    ImageInputBar->SetBounds(0, 0, 265, BarHeight);

    const auto intEdit = [this](const char *Name, int32_t Left, int32_t Top) {
        auto *e = Make<TsWzSpinEdit>(this, this, Name);
        e->SetBounds(Left, Top, 50, 23);
        e->SetMinValue(0);
        e->SetMaxValue(255);
        e->SetMaxLength(3);
        e->OnChange = [this](TObject *Sender) { EditChanged(Sender); };
        return e;
    };
    EditLowInput = intEdit("EditLowInput", 8, 180);
    EditGammaValue = Make<TsWzDecimalSpinEdit>(this, this, "EditGammaValue");
    EditGammaValue->SetBounds(113, 180, 56, 23);
    EditGammaValue->SetMinValue(0.01);
    EditGammaValue->SetMaxValue(9.0);
    EditGammaValue->SetIncrement(0.1);
    EditGammaValue->SetDecimalPlaces(2);
    EditGammaValue->OnChange = [this](TObject *Sender) { EditChanged(Sender); };
    EditHighInput = intEdit("EditHighInput", 223, 180);

    LabelOutputLevels = Make<TLabel>(this, this, "LabelOutputLevels");
    LabelOutputLevels->SetCaption(QStringLiteral("Уровни на выходе:"));
    LabelOutputLevels->SetBounds(8, 212, 200, 17);
    PanelOutputArea = Make<TPanel>(this, this, "PanelOutputArea");
    PanelOutputArea->SetShowCaption(false);
    PanelOutputArea->SetBevelOuter(bvNone);
    PanelOutputArea->SetBounds(8, 230, 265, BarHeight);
    ImageOutputBar = Make<TImage32>(this, PanelOutputArea, "ImageOutputBar");
    ImageOutputBar->SetAlign(alClient);
    ImageOutputBar->SetBounds(0, 0, 265, BarHeight);
    EditLowOutput = intEdit("EditLowOutput", 8, 256);
    EditHighOutput = intEdit("EditHighOutput", 223, 256);

    ButtonAllReset = Make<TButton>(this, this, "ButtonAllReset");
    ButtonAllReset->SetCaption(QStringLiteral("Сброс уровней"));
    ButtonAllReset->SetBounds(8, 292, 130, 25);
    ButtonAllReset->OnClick = [this](TObject *) {
        if (!LevelsTool)
            return;
        LevelsTool->gimp_levels_tool_reset();
        ComboBoxChannel->SetItemIndex(0);
        UpdateLevels(LEVELS_ALL);
        RestartApply();
    };
    ButtonAuto = Make<TButton>(this, this, "ButtonAuto");
    ButtonAuto->SetCaption(QStringLiteral("Авто"));
    ButtonAuto->SetBounds(184, 292, 90, 25);
    ButtonAuto->OnClick = [this](TObject *) {
        if (!LevelsTool || !Histogram)
            return;
        LevelsTool->gimp_levels_stretch();
        UpdateLevels(LEVELS_ALL);
        RestartApply();
    };

    ImageInputBar->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int32_t X, int32_t,
                                        TCustomLayer *) {
        if (B == mbLeft)
            SliderPress(true, X);
    };
    ImageInputBar->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t, TCustomLayer *) {
        SliderMove(true, X);
    };
    ImageInputBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t,
                                      TCustomLayer *) { SliderRelease(); };
    ImageOutputBar->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int32_t X, int32_t,
                                         TCustomLayer *) {
        if (B == mbLeft)
            SliderPress(false, X);
    };
    ImageOutputBar->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t, TCustomLayer *) {
        SliderMove(false, X);
    };
    ImageOutputBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t,
                                       TCustomLayer *) { SliderRelease(); };

    TimerUpdateImage = new TTimer(this);
    TimerUpdateImage->SetEnabled(false);
    TimerUpdateImage->SetInterval(100);
    TimerUpdateImage->SetOnTimer([this](TObject *) { ApplyLevels(); });

    CanChange = false;
    EditGammaValue->SetValue(1.0);
    CanChange = true;
    TranslateForm(this, QString());
}

TFormLevels::~TFormLevels() = default;

void TFormLevels::FrameShow()
{
    FSource = std::make_unique<TBitmap32>();
    if (FHost && FHost->StoryboardClipCount() > 0 && FExchange.CurrentFrame) {
        try {
            if (!FExchange.CurrentFrame(*FSource))
                FSource->SetSize(0, 0);
        } catch (const std::exception &) {
            // The tool then works on an empty source.
            LogSwallowedException("TFormLevels.FrameShow");
            FSource->SetSize(0, 0);
        }
    }
    FGreySource = IsGrey(*FSource);
    ImageInputBar->Bitmap().SetSize(PanelInputArea->Width(), BarHeight);
    ImageOutputBar->Bitmap().SetSize(PanelOutputArea->Width(), BarHeight);
    ImageHistogram->Bitmap().SetSize(PanelHistogram->Width() - 10, PanelHistogram->Height() - 8);
    InputColorBarBmp->SetSize(std::max(ImageInputBar->Bitmap().Width() - 2 * BarBorder, 0), StripHeight);
    OutputColorBarBmp->SetSize(std::max(ImageOutputBar->Bitmap().Width() - 2 * BarBorder, 0), StripHeight);
    ComboBoxChannel->SetItemIndex(0);
    LevelsTool = std::make_unique<TGimpLevelsTool32>(FSource.get());
    ColorBar = std::make_unique<TGimpColorBar32>();
    Histogram = std::make_unique<TGimpHistogram32>();
    Histogram->gimp_histogram_calculate(*FSource);
    DrawHistogram();
    UpdateLevels(LEVELS_ALL);
}

void TFormLevels::DrawHistogram()
{
    if (!Histogram || !LevelsTool)
        return;
    Histogram->gimp_histogram_view_expose(LevelsTool->f_channel, GIMP_HISTOGRAM_SCALE_LOGARITHMIC, clBlack32,
                                          clWhite32, ImageHistogram->Bitmap());
    ImageHistogram->Changed();
}

void TFormLevels::UpdateLevels(int32_t Parts)
{
    if (!LevelsTool)
        return;
    TGimpLevelsTool32 &t = *LevelsTool;
    t.gimp_levels_calculate_transfers();
    int32_t shown = t.f_channel;
    if (FGreySource)
        shown = t.f_channel == GIMP_HISTOGRAM_RED ? GIMP_HISTOGRAM_ALPHA : GIMP_HISTOGRAM_VALUE;
    // Writing the edits must not come back as typed changes.
    CanChange = false;
    try {
        if (Parts & LEVELS_LOW_INPUT)
            EditLowInput->SetValue(t.prty_Levels_Low_Input());
        if (Parts & LEVELS_GAMMA)
            EditGammaValue->SetValue(t.prty_Levels_Gamma());
        if (Parts & LEVELS_HIGH_INPUT)
            EditHighInput->SetValue(t.prty_Levels_High_Input());
        if (Parts & LEVELS_LOW_OUTPUT)
            EditLowOutput->SetValue(t.prty_Levels_Low_Output());
        if (Parts & LEVELS_HIGH_OUTPUT)
            EditHighOutput->SetValue(t.prty_Levels_High_Output());
        ColorBar->set_channel(shown);
        TBitmap32 &in = ImageInputBar->Bitmap();
        TBitmap32 &out = ImageOutputBar->Bitmap();
        const TColor32 face = Color32(TColor(0xF0F0F0));
        if (Parts & LEVELS_INPUT_LEVELS) {
            in.FillRectS(0, 0, in.Width(), StripHeight, face);
            const auto &tables = t.f_Levels.input;
            if (shown >= GIMP_HISTOGRAM_RED && shown <= GIMP_HISTOGRAM_BLUE)
                ColorBar->set_buffers(tables[GIMP_HISTOGRAM_RED].data(), tables[GIMP_HISTOGRAM_GREEN].data(),
                                      tables[GIMP_HISTOGRAM_BLUE].data());
            else
                ColorBar->set_buffers(tables[size_t(shown)].data(), tables[size_t(shown)].data(),
                                      tables[size_t(shown)].data());
            ColorBar->Paint(*InputColorBarBmp, 0, 0, InputColorBarBmp->Width(), StripHeight);
            in.Draw(BarBorder, 0, *InputColorBarBmp);
            ColorBar->set_channel(shown);
        }
        if (Parts & LEVELS_OUTPUT_LEVELS) {
            out.FillRectS(0, 0, out.Width(), StripHeight, face);
            ColorBar->Paint(*OutputColorBarBmp, 0, 0, OutputColorBarBmp->Width(), StripHeight);
            out.Draw(BarBorder, 0, *OutputColorBarBmp);
        }
        if (Parts & LEVELS_INPUT_SLIDERS) {
            in.FillRectS(0, StripHeight, in.Width(), in.Height(), Color32(Color()));
            t.levels_input_area_expose(in, BarBorder);
        }
        if (Parts & LEVELS_OUTPUT_SLIDERS) {
            out.FillRectS(0, StripHeight, out.Width(), out.Height(), Color32(Color()));
            t.levels_output_area_expose(out, BarBorder);
        }
    } catch (const std::exception &) {
        LogSwallowedException("TFormLevels.UpdateLevels");
    }
    CanChange = true;
    ImageInputBar->Changed();
    ImageOutputBar->Changed();
}

void TFormLevels::RestartApply()
{
    TimerUpdateImage->SetEnabled(false);
    TimerUpdateImage->SetEnabled(true);
}

void TFormLevels::ApplyLevels()
{
    TimerUpdateImage->SetEnabled(false);
    if (!LevelsTool)
        return;
    FExchange.LevelsParams.Assign(*LevelsTool);
    FExchange.SavePage();
    if (FHost)
        FHost->DoPreview();
}

void TFormLevels::SliderPress(bool Input, int32_t X)
{
    if (!LevelsTool)
        return;
    LevelsTool->f_active_slider =
        Input ? LevelsTool->levels_nearest_input_slider(X) : LevelsTool->levels_nearest_output_slider(X);
    Drawing = true;
    SliderMove(Input, X);
}

void TFormLevels::SliderMove(bool Input, int32_t X)
{
    if (!Drawing || !LevelsTool)
        return;
    const TImage32 *bar = Input ? ImageInputBar : ImageOutputBar;
    if (bar->Width() <= 2 * BarBorder)
        return;
    LevelsTool->levels_move_slider(X, bar->Width(), BarBorder);
    UpdateLevels(Input ? LEVELS_INPUT_LEVELS | LEVELS_INPUT_SLIDERS : LEVELS_OUTPUT_SLIDERS);
}

void TFormLevels::SliderRelease()
{
    if (!Drawing)
        return;
    Drawing = false;
    UpdateLevels(LEVELS_ALL);
    RestartApply();
}

void TFormLevels::EditChanged(TObject *Sender)
{
    if (!CanChange || !LevelsTool)
        return;
    TGimpLevelsTool32 &t = *LevelsTool;
    if (Sender == EditGammaValue) {
        bool ok = false;
        const double v =
            QString(EditGammaValue->Text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < EditGammaValue->MinValue() || v > EditGammaValue->MaxValue())
            return;
        t.set_prty_Levels_Gamma(v);
        UpdateLevels(LEVELS_INPUT_LEVELS | LEVELS_INPUT_SLIDERS);
        RestartApply();
        return;
    }
    auto *edit = static_cast<TsWzSpinEdit *>(Sender);
    bool ok = false;
    const int32_t v = edit->Text().trimmed().toInt(&ok);
    if (!ok || v < edit->MinValue() || v > edit->MaxValue())
        return;
    if (edit == EditLowInput)
        t.set_prty_Levels_Low_Input(v);
    else if (edit == EditHighInput)
        t.set_prty_Levels_High_Input(v);
    else if (edit == EditLowOutput)
        t.set_prty_Levels_Low_Output(v);
    else if (edit == EditHighOutput)
        t.set_prty_Levels_High_Output(v);
    else
        return;
    UpdateLevels(edit == EditLowInput || edit == EditHighInput ? LEVELS_INPUT_LEVELS | LEVELS_INPUT_SLIDERS
                                                               : LEVELS_OUTPUT_SLIDERS);
    RestartApply();
}
