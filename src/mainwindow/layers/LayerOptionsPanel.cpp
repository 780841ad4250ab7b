// The panel's life, and the window's commands that the panel carries out.
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include "platform/imageio/GifReader.h"
#include "platform/vcl/StdCtrls.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/layers/GifDemo.h"
#include "src/mainwindow/layers/PreviewMouse.h"
#include "src/mediapanels/FrameTitleTemplatePlayer.h"
#include "src/sharedforms/FormDrag.h"
#include "src/titles/NewTextStyles.h"

// Builds and tears down the layer options panel, and lets the main window keep its method names
// while the panel does the work. Apart from the four accessors that read or write FSettings, the
// TMainForm methods here pass their arguments unchanged to the same-named method of FLayerOptions
// and hand back its result. They don't test that pointer, so the panel must exist before a caller
// or control event reaches them. The panel keeps a reference to the form, so the form must outlive
// it. FPreviewMouse receives *this while the panel is still under construction, so its constructor
// can't rely on panel members initialised later.
TLayerOptionsPanel::TLayerOptionsPanel(TMainForm &Form)
    : FForm(Form), FPreviewMouse(std::make_unique<TPreviewMouse>(Form, *this))
{
}

// The body runs before the members are destroyed, so FPreviewMouse and FTextTextureEdit still
// exist while the player is deleted. FrameTitleTemplatePlayer is a raw pointer owned by the panel;
// if it is null, the delete does nothing. Smart pointer members are released after the body, which
// needs their complete types in this file.
TLayerOptionsPanel::~TLayerOptionsPanel()
{
    // The title player goes before the host it calls.
    delete FrameTitleTemplatePlayer;
}

// Duration isn't checked or clamped on the way: a 0 reaches the panel as 0. The returned track
// pointer is passed back as it comes, with no ownership taken here.
TLayerTrack *TMainForm::AddVyqObjectToTimeLine(TVyqLayer *Layer, int64_t Duration)
{
    return FLayerOptions->AddVyqObjectToTimeLine(Layer, Duration);
}

void TMainForm::AddVyqLayerToTrack(TLayerTrack *Track, TVyqLayer *Layer)
{
    FLayerOptions->AddVyqLayerToTrack(Track, Layer);
}

void TMainForm::AddLayersTitles(TImageEnMView *Browser)
{
    FLayerOptions->AddLayersTitles(Browser);
}

void TMainForm::UpdateLayerTrackTitle(TLayerTrack *Track)
{
    FLayerOptions->UpdateLayerTrackTitle(Track);
}

void TMainForm::UpdateTextFontSizeBox()
{
    FLayerOptions->UpdateTextFontSizeBox();
}

void TMainForm::SettingsPanelToText(bool KeepInPage)
{
    FLayerOptions->SettingsPanelToText(KeepInPage);
}

// Forced comes first and KeepInPage second. Both are bool, so a swapped call still compiles:
// TextChange(true, false) forces the change without keeping the page, while TextChange(false,
// true) asks for the opposite.
void TMainForm::TextChange(bool Forced, bool KeepInPage)
{
    FLayerOptions->TextChange(Forced, KeepInPage);
}

void TMainForm::ButtonDeleteTextClick(TObject *Sender)
{
    FLayerOptions->ButtonDeleteTextClick(Sender);
}

void TMainForm::ButtonDeleteClipartClick(TObject *Sender)
{
    FLayerOptions->ButtonDeleteClipartClick(Sender);
}

void TMainForm::PanelBottomClipartPropDblClick(TObject *Sender)
{
    FLayerOptions->PanelBottomClipartPropDblClick(Sender);
}

void TMainForm::SettingsPanelToClipart()
{
    FLayerOptions->SettingsPanelToClipart();
}

void TMainForm::PanelToLayerImproveData()
{
    FLayerOptions->PanelToLayerImproveData();
}

void TMainForm::TrackBarClipartAlphaChange(TObject *Sender)
{
    FLayerOptions->TrackBarClipartAlphaChange(Sender);
}

// X and Y follow the VCL mouse event convention, relative to the Sender control and not to the
// form. They go on unconverted, so the panel must read them against Sender.
void TMainForm::ShapeClipartContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift,
                                             int32_t X, int32_t Y)
{
    FLayerOptions->ShapeClipartContureMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::ShapeTextSolidMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y)
{
    FLayerOptions->ShapeTextSolidMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::ShapeTextShadowMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                         int32_t Y)
{
    FLayerOptions->ShapeTextShadowMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::ShapeTextContureMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y)
{
    FLayerOptions->ShapeTextContureMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::ComboBoxFontsChange(TObject *Sender)
{
    FLayerOptions->ComboBoxFontsChange(Sender);
}

void TMainForm::ComboBoxFontSizeChange(TObject *Sender)
{
    FLayerOptions->ComboBoxFontSizeChange(Sender);
}

void TMainForm::ThickTextContureChange(TObject *Sender)
{
    FLayerOptions->ThickTextContureChange(Sender);
}

void TMainForm::TrackBarTextAlphaChange(TObject *Sender)
{
    FLayerOptions->TrackBarTextAlphaChange(Sender);
}

void TMainForm::UpdateTextAlphaLabel()
{
    FLayerOptions->UpdateTextAlphaLabel();
}

void TMainForm::TextTypeInDirectionChange(TObject *Sender)
{
    FLayerOptions->TextTypeInDirectionChange(Sender);
}

void TMainForm::TextTypeOutDirectionChange(TObject *Sender)
{
    FLayerOptions->TextTypeOutDirectionChange(Sender);
}

void TMainForm::MemoTextChange(TObject *Sender)
{
    FLayerOptions->MemoTextChange(Sender);
}

void TMainForm::MemoTextExit(TObject *Sender)
{
    FLayerOptions->MemoTextExit(Sender);
}

void TMainForm::ButtonAddTextClick(TObject *Sender)
{
    FLayerOptions->ButtonAddTextClick(Sender);
}

void TMainForm::GetVYQImage(TBitmap32 *Bitmap)
{
    FLayerOptions->GetVYQImage(Bitmap);
}

// Bitmap and PathImage are non-const references, so whatever the panel writes to them is what the
// caller sees; LayersData and TempDir are input only. There is no return value, so a caller has to
// judge the outcome from those two arguments.
void TMainForm::GetSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir,
                                QString &PathImage)
{
    FLayerOptions->GetSlideOrTitle(Bitmap, LayersData, TempDir, PathImage);
}

// The const covers the form's pointer, not the object behind it, so it doesn't by itself prove
// that the panel stays unchanged during the call.
int32_t TMainForm::GetTitleCtgIndex(const QString &Name) const
{
    return FLayerOptions->GetTitleCtgIndex(Name);
}

// Name goes before Folder. Both are QString, so the compiler won't catch them in the wrong order.
QString TMainForm::GetTitleFileName(const QString &Name, const QString &Folder) const
{
    return FLayerOptions->GetTitleFileName(Name, Folder);
}

QString TMainForm::GetTitleCategoryName(const QString &CategoryName) const
{
    return FLayerOptions->GetTitleCategoryName(CategoryName);
}

void TMainForm::LoadTextPresetsBrowser(TImageEnMView *View)
{
    FLayerOptions->LoadTextPresetsBrowser(View);
}

void TMainForm::InitTextPresetsBrowsers()
{
    FLayerOptions->InitTextPresetsBrowsers();
}

int32_t TMainForm::CompareTextPresets(int32_t I, int32_t J) const
{
    return FLayerOptions->CompareTextPresets(I, J);
}

// The source comes first and the destination second, the reverse of memcpy. Both have the same
// type, so a mistaken exchange compiles and copies the wrong way.
void TMainForm::CopyTexts(TImageEnMView *Src, TImageEnMView *Dest, bool Realign)
{
    FLayerOptions->CopyTexts(Src, Dest, Realign);
}

// Takes no layer, so the target is whichever one the panel regards as active at the time of the
// call. Use ApplyTextStyleFile when the layer is already known.
void TMainForm::ApplyTextStyleToActiveLayer(const QString &StylePath)
{
    FLayerOptions->ApplyTextStyleToActiveLayer(StylePath);
}

void TMainForm::BrowserAddTextClick(TObject *Sender)
{
    FLayerOptions->BrowserAddTextClick(Sender);
}

void TMainForm::BrowserAddTextDblClick(TObject *Sender)
{
    FLayerOptions->BrowserAddTextDblClick(Sender);
}

void TMainForm::BrowserAddTextMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y)
{
    FLayerOptions->BrowserAddTextMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::BrowserAddTextMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    FLayerOptions->BrowserAddTextMouseMove(Sender, Shift, X, Y);
}

void TMainForm::BrowserAddTextMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                      int32_t Y)
{
    FLayerOptions->BrowserAddTextMouseUp(Sender, Button, Shift, X, Y);
}

// Handled is passed by reference so that the panel's answer gets back to the control that raised
// the event. By VCL convention, true stops the control's default wheel handling; a copy here would
// lose that answer.
void TMainForm::BrowserAddTextMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta,
                                         TPoint MousePos, bool &Handled)
{
    FLayerOptions->BrowserAddTextMouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
}

void TMainForm::BrowserAddTextResize(TObject *Sender)
{
    FLayerOptions->BrowserAddTextResize(Sender);
}

void TMainForm::LoadTextStylesCatalogue()
{
    FLayerOptions->LoadTextStylesCatalogue();
}

void TMainForm::ClearTextStylesCatalogue()
{
    FLayerOptions->ClearTextStylesCatalogue();
}

bool TMainForm::IsTextPresetInCategory(int32_t CategoryIndex, const QString &Name) const
{
    return FLayerOptions->IsTextPresetInCategory(CategoryIndex, Name);
}

// Selected is the only item state passed on, so drawing that depends on focus or on a disabled
// list has to ask Control.
void TMainForm::ListBoxSimpleTextCtgDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect,
                                             bool Selected)
{
    FLayerOptions->ListBoxSimpleTextCtgDrawItem(Control, Index, Rect, Selected);
}

void TMainForm::BrowserAddTextImageDraw2(TObject *Sender, int32_t Idx, int32_t Left, int32_t Top,
                                         const TRect &ImageRect, TCanvas *Canvas)
{
    FLayerOptions->BrowserAddTextImageDraw2(Sender, Idx, Left, Top, ImageRect, Canvas);
}

void TMainForm::UpdateLayerOptionsPanels()
{
    FLayerOptions->UpdateLayerOptionsPanels();
}

void TMainForm::LayerToTextPanel()
{
    FLayerOptions->LayerToTextPanel();
}

void TMainForm::LayerToClipartPanel()
{
    FLayerOptions->LayerToClipartPanel();
}

void TMainForm::ImageButtonTextOptionClick(TObject *Sender)
{
    FLayerOptions->ImageButtonTextOptionClick(Sender);
}

void TMainForm::ImageButtonClipartOptionClick(TObject *Sender)
{
    FLayerOptions->ImageButtonClipartOptionClick(Sender);
}

void TMainForm::ButtonMinimizeTitleTextBgClick(TObject *Sender)
{
    FLayerOptions->ButtonMinimizeTitleTextBgClick(Sender);
}

void TMainForm::ButtonMinimizeTitleTextShadowClick(TObject *Sender)
{
    FLayerOptions->ButtonMinimizeTitleTextShadowClick(Sender);
}

void TMainForm::ButtonMinimizeTitleTextContureClick(TObject *Sender)
{
    FLayerOptions->ButtonMinimizeTitleTextContureClick(Sender);
}

void TMainForm::ClipartTypeInDirectionDropDown(TObject *Sender)
{
    FLayerOptions->ClipartTypeInDirectionDropDown(Sender);
}

void TMainForm::ClipartTypeOutDirectionDropDown(TObject *Sender)
{
    FLayerOptions->ClipartTypeOutDirectionDropDown(Sender);
}

void TMainForm::ComboBoxTextGradientStyleDropDown(TObject *Sender)
{
    FLayerOptions->ComboBoxTextGradientStyleDropDown(Sender);
}

void TMainForm::ButtonOptionsCloseClick(TObject *Sender)
{
    FLayerOptions->ButtonOptionsCloseClick(Sender);
}

void TMainForm::RadioButtonTextSolidClick(TObject *Sender)
{
    FLayerOptions->RadioButtonTextSolidClick(Sender);
}

// Runs from a timer, not from a user action, so it can come between any two events. The timer has
// to be stopped before the panel is destroyed, since a later tick would still call through
// FLayerOptions.
void TMainForm::TimerTextTextureTimer(TObject *Sender)
{
    FLayerOptions->TimerTextTextureTimer(Sender);
}

void TMainForm::ButtonTextTextureClick(TObject *Sender)
{
    FLayerOptions->ButtonTextTextureClick(Sender);
}

void TMainForm::ButtonClipartMaskClick(TObject *Sender)
{
    FLayerOptions->ButtonClipartMaskClick(Sender);
}

// The ShowDlgAfterAddTextLayer setting isn't tested here, so a call goes to the panel whatever the
// flag holds. The list is returned by value and belongs to the caller.
QStringList TMainForm::ShowAfterAddTextLayer()
{
    return FLayerOptions->ShowAfterAddTextLayer();
}

bool TMainForm::IsAfterAddTextLayerVisible() const
{
    return FLayerOptions->IsAfterAddTextLayerVisible();
}

// The same rule holds as for the texture timer: no tick may arrive once the panel is gone.
void TMainForm::TimerVYQUpdateTimer(TObject *Sender)
{
    FLayerOptions->TimerVYQUpdateTimer(Sender);
}

// Only reads a flag and shows nothing, despite being close in name to ShowAfterAddTextLayer. It
// uses the form's own settings, so it works without the panel.
bool TMainForm::ShowDlgAfterAddTextLayer() const
{
    return FSettings.ShowDlgAfterAddTextLayer;
}

// Changes the value in FSettings and nothing more: no dialog is opened or closed, and nothing is
// written to storage in this call.
void TMainForm::SetShowDlgAfterAddTextLayer(bool Value)
{
    FSettings.ShowDlgAfterAddTextLayer = Value;
}

// A separate flag from the one for added text layers. After SetShowDlgAfterAddTextLayer(false),
// this still returns what it did before.
bool TMainForm::ShowDlgAfterTitles() const
{
    return FSettings.ShowDlgAfterTitles;
}

void TMainForm::SetShowDlgAfterTitles(bool Value)
{
    FSettings.ShowDlgAfterTitles = Value;
}

void TMainForm::ListBoxCtgTextStyleClick(TObject *Sender)
{
    FLayerOptions->ListBoxCtgTextStyleClick(Sender);
}

void TMainForm::BrowserTextStyleClick(TObject *Sender)
{
    FLayerOptions->BrowserTextStyleClick(Sender);
}

// The layer is given by the caller and goes on without a null check, so the active layer plays no
// part in choosing the target here.
void TMainForm::ApplyTextStyleFile(TVyqLayerText *Layer, const QString &StylePath)
{
    FLayerOptions->ApplyTextStyleFile(Layer, StylePath);
}

void TMainForm::BrowserTextStyleMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    FLayerOptions->BrowserTextStyleMouseMove(Sender, Shift, X, Y);
}

void TMainForm::BrowserTextStyleMouseWheel(TObject *Sender, TShiftState Shift, int32_t WheelDelta,
                                           TPoint MousePos, bool &Handled)
{
    FLayerOptions->BrowserTextStyleMouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
}

void TMainForm::PanelPageTextOptionResize(TObject *Sender)
{
    FLayerOptions->PanelPageTextOptionResize(Sender);
}

void TMainForm::PanelTextOptionValuesResize(TObject *Sender)
{
    FLayerOptions->PanelTextOptionValuesResize(Sender);
}

void TMainForm::PanelTextStyleResize(TObject *Sender)
{
    FLayerOptions->PanelTextStyleResize(Sender);
}

void TMainForm::PanelTextAnimationInCaptionResize(TObject *Sender)
{
    FLayerOptions->PanelTextAnimationInCaptionResize(Sender);
}

void TMainForm::PanelClipartAnimationInCaptionResize(TObject *Sender)
{
    FLayerOptions->PanelClipartAnimationInCaptionResize(Sender);
}

void TLayerOptionsPanel::ShowTextInMemo(const QString &Text)
{
    // The memo may not exist yet when text is to be shown. In that case Text is dropped, not
    // stored, so the caller must call again once the memo is there.
    if (MemoText != nullptr)
        MemoText->SetText(Text);
}

void TLayerOptionsPanel::CloseTextureEdit()
{
    // Lets go of the held texture editor and leaves the member empty. A second call finds nothing
    // to release and is harmless, so callers needn't check whether an edit is open.
    FTextTextureEdit.reset();
}
