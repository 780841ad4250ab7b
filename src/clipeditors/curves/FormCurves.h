#pragma once
// The curves window of the effect preset editor: edits the curves of one curves effect of the
// working stack over the histogram of the main preview's frame, previews them live and stores
// them on Apply; Cancel puts back the curves the effect had when the window opened.
#include "platform/gr32/Curves.h"
#include "platform/vcl/Forms.h"
#include "src/clipeditors/curves/CurvesGraph.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TButton;
class TCheckBox;
class TClipEditorsHost;
class TComboBox;
class TCurvesEffect;
class TImage32;
class TLabel;
class TPanel;
class TSpeedButton;
class TTimer;
struct TToneExchange;

class TFormCurves : public TForm
{
public:
    // Host may be null (no working stack: Apply and Cancel only update the exchange).
    TFormCurves(TComponent *AOwner, TClipEditorsHost *Host, TToneExchange &Exchange);
    ~TFormCurves() override;

    // The editor's opening steps between its undo record and ShowModal: the effect at Index of the
    // working stack is the one edited. An effect never edited is reset, marked preloaded and saved.
    void OpenFor(int32_t Index);
    // Takes the histogram source from the main preview.
    void LoadStartParams();
    // Remembers the project's modified flag and builds the tool on the source with CurvesParams.
    void FrameShow();
    // The tool's curves into CurvesParams, and back.
    void CopyCurveParams();
    void CopyCurveParamsFromMain();
    static void CopyCurves(const TCurves &Source, TCurves &Target) { Target = Source; }
    // Redraws the graph and bars by TCurvesUpdate bits.
    void UpdateGraph(int32_t Flags);

    void ButtonApplyClick(TObject *Sender);
    void ButtonCloseClick(TObject *Sender);
    // The scale of the histogram under the graph, by the scale button pressed.
    void ChangeHistogramType(TObject *Sender);

    bool fModified = false;
    std::unique_ptr<TGimpCurvesTool32> f_GimpCurvesTool;
    TCurvesGraph Graph;
    TCurves MyCurve{};
    int32_t CurrItem = -1;
    std::unique_ptr<TBitmap32> f_Source;
    std::unique_ptr<TBitmap32> f_Dest;

    TLabel *LabelSettingSmoothness = nullptr;
    TSpeedButton *spdbtnSmoothCurve = nullptr;
    TSpeedButton *spdbtnFreeCurve = nullptr;
    TImage32 *img32YRange = nullptr;
    TImage32 *img32Graph = nullptr;
    TImage32 *img32XRange = nullptr;
    TLabel *LabelChannel = nullptr;
    TComboBox *cmbbxCurvesChannel = nullptr;
    TSpeedButton *sBitBtnReset = nullptr;
    TCheckBox *CheckBoxPreview = nullptr;
    TLabel *LabelCurvesResetAllChannels = nullptr;
    TButton *ButtonApply = nullptr;
    TButton *ButtonClose = nullptr;
    TTimer *TimerPaint = nullptr;
    TPanel *PanelHistogramScale = nullptr;
    TSpeedButton *spdbtnLinearHistogram = nullptr;
    TSpeedButton *spdbtnLogHistogram = nullptr;

private:
    TCurvesEffect *EditedEffect() const;
    // The edited curves reach the main preview when preview is on.
    void PreviewEdited();
    void AfterToolChange();
    void StoreInEffect(const TCurves &Curves);
    void GraphMouseDown(int32_t X, int32_t Y);
    void GraphMouseMove(int32_t X, int32_t Y);
    void GraphMouseUp();
    void SetGraphCursor(TCurvesGraphCursor Cursor);

    TClipEditorsHost *FHost;
    TToneExchange &FExchange;
    bool FOpenModified = false;
};
