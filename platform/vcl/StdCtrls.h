#pragma once
// Standard controls, each wrapping the matching Qt widget and forwarding its signals to On… events.
#include "platform/vcl/Controls.h"

#include <memory>

class TStrings;
class QLabel;
class QPushButton;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QListWidget;
class QCheckBox;
class QRadioButton;

enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odComboBoxEdit
};
using TOwnerDrawState = TEnumSet<TOwnerDrawStateItem>;
// Rect is in the list's client coordinates; draw on the control's Canvas.
using TDrawItemEvent =
    std::function<void(TWinControl *Control, int32_t Index, const TRect &Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl *Control, int32_t Index, int32_t &Height)>;

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Text on its parent's background (or on Color when not Transparent).
class TLabel : public TControl
{
public:
    explicit TLabel(TComponent *AOwner);
    ~TLabel() override;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Fits the bounds to the text on every change (keeping the width when WordWrap is on).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void TextChanged() override;
    void ColorChanged() override;

private:
    void UpdateLabel();
    void AdjustBounds();
    QLabel *FLabel;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FAutoSize = true;
    bool FTransparent = true;
};

class TButton : public TWinControl
{
public:
    explicit TButton(TComponent *AOwner);
    ~TButton() override;
    // A click sets this as the parent form's ModalResult.
    int32_t ModalResult() const { return FModalResult; }
    void SetModalResult(int32_t Value) { FModalResult = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    // What a user's click does.
    void Click() override;

protected:
    void TextChanged() override;

private:
    QPushButton *FButton;
    int32_t FModalResult = 0;
    bool FDefault = false;
    bool FCancel = false;
};

class TEdit : public TWinControl
{
public:
    explicit TEdit(TComponent *AOwner);
    ~TEdit() override;
    // 0 for no limit.
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);
    // QChar() shows the text.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    // Only digits may be typed.
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    const QString &TextHint() const { return FTextHint; }
    void SetTextHint(const QString &Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Caret position and selection, in characters.
    int32_t SelStart() const;
    void SetSelStart(int32_t Value);
    int32_t SelLength() const;
    void SetSelLength(int32_t Value);
    QString SelText() const;
    void SelectAll();
    void Clear() { SetText(QString()); }

    // Every change of Text, typed or set.
    TNotifyEvent OnChange;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

protected:
    void TextChanged() override;
    void ColorChanged() override;
    bool KeyPress(QChar &Key) override;
    virtual void Change();

private:
    QLineEdit *FEdit;
    int32_t FMaxLength = 0;
    QChar FPasswordChar;
    bool FNumbersOnly = false;
    QString FTextHint;
    TAlignment FAlignment = taLeftJustify;
    bool FSyncing = false;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Multi-line text; Lines edits the text line by line. Text joins the lines with CR LF.
class TMemo : public TWinControl
{
public:
    explicit TMemo(TComponent *AOwner);
    ~TMemo() override;
    TStrings &Lines() const { return *FLines; }
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    void Clear() { SetText(QString()); }
    // Characters selected (0 for none).
    int32_t SelLength() const;
    QString SelText() const;
    void SelectAll();
    // The selected text onto the clipboard; the clipboard's text in place of the selection, as
    // plain text whatever its length.
    void CopyToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

protected:
    void TextChanged() override;
    void ColorChanged() override;

private:
    friend class TMemoStrings;
    void SyncFromWidget();
    QPlainTextEdit *FEdit;
    std::unique_ptr<TStrings> FLines;
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
    bool FSyncing = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl
{
public:
    explicit TComboBox(TComponent *AOwner);
    ~TComboBox() override;
    TStrings &Items() const { return *FItems; }
    // -1 for none. Setting it does not fire OnChange.
    int32_t ItemIndex() const;
    void SetItemIndex(int32_t Value);
    // csDropDown edits text; csDropDownList and the owner-drawn styles only pick items.
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t Value);
    int32_t DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int32_t Value);
    int32_t DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int32_t Value);
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value);
    const QString &TextHint() const { return FTextHint; }
    void SetTextHint(const QString &Value);
    void Clear();
    // The canvas OnDrawItem draws on.
    TCanvas *Canvas() const;

    // The user picked an item or edited the text.
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

    // Used by the widget: draws item Index (odComboBoxEdit in the closed box) and measures it.
    void DrawItem(QPainter &Painter, int32_t Index, const TRect &Rect, TOwnerDrawState State);
    int32_t MeasureItem(int32_t Index);
    bool OwnerDrawn() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    void DropDown();
    void CloseUp();

protected:
    void TextChanged() override;
    void ColorChanged() override;

private:
    void SyncText();
    QComboBox *FCombo;
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TCanvas> FIdleCanvas;
    TCanvas *FPaintCanvas = nullptr;
    TComboBoxStyle FStyle = csDropDown;
    int32_t FItemHeight = 16;
    int32_t FDropDownCount = 8;
    int32_t FDroppedWidth = 0;
    int32_t FMaxLength = 0;
    QString FTextHint;
    bool FSyncing = false;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TListBox : public TWinControl
{
public:
    explicit TListBox(TComponent *AOwner);
    ~TListBox() override;
    TStrings &Items() const { return *FItems; }
    // The focused item; -1 for none.
    int32_t ItemIndex() const;
    void SetItemIndex(int32_t Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // Raises EListError for a bad index.
    bool Selected(int32_t Index) const;
    void SetSelected(int32_t Index, bool Value);
    int32_t SelCount() const;
    void ClearSelection();
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t Value);
    int32_t TopIndex() const;
    void SetTopIndex(int32_t Value);
    // The item under a client point; with Existing false a point below the last item gives Count.
    int32_t ItemAtPos(const TPoint &Pos, bool Existing) const;
    TRect ItemRect(int32_t Index) const;
    int32_t Count() const;
    void Clear();
    TCanvas *Canvas() const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

    void DrawItem(QPainter &Painter, int32_t Index, const TRect &Rect, TOwnerDrawState State);
    int32_t MeasureItem(int32_t Index);
    bool OwnerDrawn() const { return FStyle != lbStandard; }

protected:
    void ColorChanged() override;

private:
    QListWidget *FList;
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TCanvas> FIdleCanvas;
    TCanvas *FPaintCanvas = nullptr;
    TListBoxStyle FStyle = lbStandard;
    int32_t FItemHeight = 16;
    bool FMultiSelect = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Setting Checked fires OnClick, as a user's click does.
class TCheckBox : public TWinControl
{
public:
    explicit TCheckBox(TComponent *AOwner);
    ~TCheckBox() override;
    bool Checked() const;
    void SetChecked(bool Value);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);

protected:
    void TextChanged() override;

private:
    QCheckBox *FBox;
    bool FAllowGrayed = false;
};

// Checking one unchecks the other radio buttons of the same parent; setting Checked fires OnClick.
class TRadioButton : public TWinControl
{
public:
    explicit TRadioButton(TComponent *AOwner);
    ~TRadioButton() override;
    bool Checked() const;
    void SetChecked(bool Value);

protected:
    void TextChanged() override;

private:
    void Toggled(bool On);
    QRadioButton *FButton;
};
