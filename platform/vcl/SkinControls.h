#pragma once
// The skinned control pack: the standard controls plus their skin settings (SkinData with its skin
// section, custom colour and font switches) and the skin manager. One light theme of our own is drawn
// through an application style sheet that the first active skin manager installs; it styles only the
// skinned controls' widgets, so plain controls keep the platform look. Painted controls (panel, speed
// button, gauge) draw the theme themselves while a manager is active.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>

#include <cstdint>
#include <functional>

class TMenuItem;

// Skin settings of one skinned control. A change repaints the control.
class TsCommonData
{
public:
    explicit TsCommonData(TControl *AControl);
    // The theme entry the control is drawn with ("PANEL", "CHECKBOX", "PANEL_EDIT_FOCUS", …). Empty
    // uses the control's default section.
    const QString &SkinSection() const { return FSkinSection; }
    void SetSkinSection(const QString &Value);
    // Draw with the control's own Color (and Font) instead of the theme's.
    bool CustomColor() const { return FCustomColor; }
    void SetCustomColor(bool Value);
    bool CustomFont() const { return FCustomFont; }
    void SetCustomFont(bool Value);
    // The section in use: SkinSection, or the default when it is empty.
    QString Section() const { return FSkinSection.isEmpty() ? FDefaultSection : FSkinSection; }
    void SetDefaultSection(const QString &Value) { FDefaultSection = Value; }

private:
    void Changed();
    TControl *FControl;
    QString FSkinSection;
    QString FDefaultSection;
    bool FCustomColor = false;
    bool FCustomFont = false;
};

// One animation switch of the skin manager.
struct TacAnimEffect {
    bool Active = true;
    // Milliseconds; 0 lets the manager choose.
    uint32_t Time = 0;
};

struct TacAnimEffects {
    TacAnimEffect FormShow;
    TacAnimEffect FormHide;
    TacAnimEffect DialogShow;
    // Animated button and control state changes.
    TacAnimEffect Buttons;
};

enum TacSkinningRule { srStdForms, srStdDialogs, srThirdParty };
using TacSkinningRules = TEnumSet<TacSkinningRule>;

enum TacModalButtonsColoring { mbcOk, mbcCancel, mbcYes, mbcNo, mbcAbort, mbcRetry, mbcIgnore };
using TacModalButtonsColorings = TEnumSet<TacModalButtonsColoring>;

// What a skinned popup item is drawn with; handlers may change it.
struct TacMenuItemData {
    TFont Font;
};
using TacGetPopupItemData =
    std::function<void(TMenuItem *Item, TOwnerDrawState State, TacMenuItemData &ItemData)>;

// Keeps the skin switches the program toggles. The first active manager installs the theme's style
// sheet on the application; it is removed when no active manager is left.
class TsSkinManager : public TComponent
{
public:
    explicit TsSkinManager(TComponent *AOwner);
    ~TsSkinManager() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    const QString &SkinName() const { return FSkinName; }
    void SetSkinName(const QString &Value) { FSkinName = Value; }
    TacAnimEffects AnimEffects;
    TacSkinningRules SkinningRules = {srStdForms, srStdDialogs, srThirdParty};
    TacModalButtonsColorings ModalButtonsColoring = {mbcOk, mbcCancel, mbcYes, mbcNo};
    // Whether popup menus are drawn by the skin; switching it off and on again rebuilds them.
    bool SkinnedPopups() const { return FSkinnedPopups; }
    void SetSkinnedPopups(bool Value) { FSkinnedPopups = Value; }
    TacGetPopupItemData OnGetPopupItemData;

    // The active manager that skins the application, or nullptr.
    static TsSkinManager *DefaultManager();
    // The theme's style sheet.
    static QString StyleSheet();

private:
    static void UpdateApplicationSheet();
    bool FActive = false;
    bool FSkinnedPopups = true;
    QString FSkinName;
};

// Skins its owner form: kept as settings; the theme already covers the form's controls.
class TsSkinProvider : public TComponent
{
public:
    explicit TsSkinProvider(TComponent *AOwner);
    ~TsSkinProvider() override;
    TCustomForm *Form() const;
    TsCommonData &SkinData() { return FSkinData; }
    bool AllowAnimation = true;
    bool AllowExtBorders = true;
    bool AllowBlendOnMoving = true;
    bool DrawNonClientArea = true;

private:
    TsCommonData FSkinData;
};

class TsPanel : public TPanel
{
public:
    explicit TsPanel(TComponent *AOwner);
    ~TsPanel() override;
    TsCommonData &SkinData() { return FSkinData; }

protected:
    void Paint() override;

private:
    TsCommonData FSkinData;
};

class TsButton : public TButton
{
public:
    explicit TsButton(TComponent *AOwner);
    ~TsButton() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

// A button with a picture from an image list (the image list draws it; the index is kept here).
class TsBitBtn : public TsButton
{
public:
    explicit TsBitBtn(TComponent *AOwner);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value) { FImageIndex = Value; }

private:
    int32_t FImageIndex = -1;
};

class TsSpeedButton : public TSpeedButton
{
public:
    explicit TsSpeedButton(TComponent *AOwner);
    ~TsSpeedButton() override;
    TsCommonData &SkinData() { return FSkinData; }

protected:
    void Paint() override;

private:
    TsCommonData FSkinData;
};

class TsLabel : public TLabel
{
public:
    explicit TsLabel(TComponent *AOwner);
    ~TsLabel() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsEdit : public TEdit
{
public:
    explicit TsEdit(TComponent *AOwner);
    ~TsEdit() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsMemo : public TMemo
{
public:
    explicit TsMemo(TComponent *AOwner);
    ~TsMemo() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsComboBox : public TComboBox
{
public:
    explicit TsComboBox(TComponent *AOwner);
    ~TsComboBox() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsTrackBar : public TTrackBar
{
public:
    explicit TsTrackBar(TComponent *AOwner);
    ~TsTrackBar() override;
    TsCommonData &SkinData() { return FSkinData; }
    // Length of the thumb across the bar, in pixels. Once set, the bar lays its thumb out with it
    // (the thumb's travel is the bar's length less this), so that what is placed from the same
    // figures beside the bar stands where the bar puts its thumb.
    int32_t ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int32_t Value);

private:
    class TThumbStyle;
    TsCommonData FSkinData;
    int32_t FThumbLength = 20;
    TThumbStyle *FThumbStyle = nullptr; // owned by the widget
};

class TsListBox : public TListBox
{
public:
    explicit TsListBox(TComponent *AOwner);
    ~TsListBox() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsCheckBox : public TCheckBox
{
public:
    explicit TsCheckBox(TComponent *AOwner);
    ~TsCheckBox() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsRadioButton : public TRadioButton
{
public:
    explicit TsRadioButton(TComponent *AOwner);
    ~TsRadioButton() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsTabSheet : public TTabSheet
{
public:
    explicit TsTabSheet(TComponent *AOwner);
    ~TsTabSheet() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsPageControl : public TPageControl
{
public:
    explicit TsPageControl(TComponent *AOwner);
    ~TsPageControl() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsScrollBox : public TScrollBox
{
public:
    explicit TsScrollBox(TComponent *AOwner);
    ~TsScrollBox() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsSplitter : public TSplitter
{
public:
    explicit TsSplitter(TComponent *AOwner);
    ~TsSplitter() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

class TsProgressBar : public TProgressBar
{
public:
    explicit TsProgressBar(TComponent *AOwner);
    ~TsProgressBar() override;
    TsCommonData &SkinData() { return FSkinData; }

private:
    TsCommonData FSkinData;
};

// A bar filled by Progress between MinValue and MaxValue, with the text "<percent><Suffix>" drawn in
// its middle.
class TsGauge : public TGraphicControl
{
public:
    explicit TsGauge(TComponent *AOwner);
    ~TsGauge() override;
    TsCommonData &SkinData() { return FSkinData; }
    int32_t MinValue() const { return FMinValue; }
    void SetMinValue(int32_t Value);
    int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(int32_t Value);
    // Kept within MinValue..MaxValue; a change fires OnChange.
    int32_t Progress() const { return FProgress; }
    void SetProgress(int32_t Value);
    void AddProgress(int32_t Value) { SetProgress(FProgress + Value); }
    // 0..100; 0 when the range is empty.
    int32_t PercentDone() const;
    const QString &Suffix() const { return FSuffix; }
    void SetSuffix(const QString &Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    // The text drawn in the bar.
    QString ProgressText() const;
    TNotifyEvent OnChange;

protected:
    void Paint() override;

private:
    TsCommonData FSkinData;
    int32_t FMinValue = 0, FMaxValue = 100, FProgress = 0;
    QString FSuffix = QStringLiteral("%");
    bool FShowText = true;
    TColor FForeColor = clHighlight;
};
