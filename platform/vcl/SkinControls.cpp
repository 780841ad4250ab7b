/*
 * Gives controls a light theme in two ways: an application style sheet whose rules match widgets
 * marked qvSkin, and Paint methods that fill and frame panels, speed buttons and gauges directly.
 * Skinned controls hold a TsCommonData, which marks the widget and refreshes it when its section
 * or custom flags change. The theme is on while at least one registered TsSkinManager is active;
 * the sheet is installed or taken back when that changes, and the Paint methods ask DefaultManager
 * each time they run.
 */
#include "platform/vcl/SkinControls.h"

#include <QApplication>
#include <QProxyStyle>
#include <QSlider>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{

// The selectors in StyleSheet spell this name out, so both must change together.
const char *const KSkinProperty = "qvSkin";
const char *const KSectionProperty = "qvSection";

// The light theme's colours (TColor, BGR order).
constexpr TColor KFace = 0xF4F4F4;
constexpr TColor KLine = 0xC8C8C8;
// In BGR order ED is blue, 80 green and 2F red. The style sheet repeats these colours as #rrggbb
// text, so a new colour has to be entered in both places.
constexpr TColor KAccent = 0xED802F;      // #2F80ED
constexpr TColor KAccentLight = 0xFBE9DC; // #DCE9FB
constexpr TColor KHover = 0xF9EEE6;       // #E6EEF9

struct TSectionLook {
    TColor Fill;
    TColor Border; // clNone for none
};

// How a section is drawn by the painted controls.
TSectionLook LookOf(const QString &Section)
{
    struct TEntry {
        const char *Name;
        TSectionLook Look;
    };
    static const TEntry KLooks[] = {
        {"PANEL", {KFace, clNone}},
        {"CHECKBOX", {clWhite, clNone}},
        {"GROUPBOX", {0xEBEBEB, 0xD0D0D0}},
        {"PANEL_EDIT", {clWhite, KLine}},
        {"PANEL_EDIT_FOCUS", {clWhite, KAccent}},
        {"EDIT", {clWhite, KLine}},
        {"BUTTON", {0xFAFAFA, 0xC4C4C4}},
        {"DRAGBAR", {KAccentLight, KAccent}},
        {"SPEEDBUTTON", {KFace, clNone}},
        {"SPEEDBUTTON_SMALL", {KFace, clNone}},
    };
    // A section that is not in the table, such as "GAUGE" or "COMBOBOX", gets the plain face
    // without a border.
    for (const TEntry &e : KLooks) {
        if (Section.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
            return e.Look;
    }
    return {KFace, clNone};
}

// The frame lies inside R as four strips one pixel wide, with Right and Bottom exclusive: for R
// from 0,0 to 100,20 the lower strip covers row 19. The style is set each time because text
// drawing leaves the brush at bsClear.
void FillWithBorder(TCanvas &Canvas, const TRect &R, TColor Fill, TColor Border)
{
    Canvas.Brush().Style = bsSolid;
    Canvas.Brush().Color = Fill;
    Canvas.FillRect(R);
    if (Border == clNone)
        return;
    Canvas.Brush().Color = Border;
    Canvas.FillRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
    Canvas.FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    Canvas.FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom));
    Canvas.FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
}

// A list inside a function is created on first use, so it exists whenever a manager registers.
std::vector<TsSkinManager *> &Managers()
{
    static std::vector<TsSkinManager *> list;
    return list;
}

// True while the theme's sheet is appended to the application's; GSheetBefore then holds the text
// to put back.
bool GSheetInstalled = false;
QString GSheetBefore;

} // namespace

// ---- TsCommonData

TsCommonData::TsCommonData(TControl *AControl) : FControl(AControl)
{
    // TsSkinProvider passes no control; its section and flags are then only stored, and Changed
    // returns at once.
    if (FControl)
        FControl->Widget()->setProperty(KSkinProperty, true);
}

void TsCommonData::SetSkinSection(const QString &Value)
{
    // An unchanged value ends here, which spares the widget a new polish and repaint.
    if (Value == FSkinSection)
        return;
    FSkinSection = Value;
    Changed();
}

void TsCommonData::SetCustomColor(bool Value)
{
    if (Value == FCustomColor)
        return;
    FCustomColor = Value;
    Changed();
}

void TsCommonData::SetCustomFont(bool Value)
{
    if (Value == FCustomFont)
        return;
    FCustomFont = Value;
    Changed();
}

void TsCommonData::Changed()
{
    if (!FControl)
        return;
    QWidget *w = FControl->Widget();
    w->setProperty(KSectionProperty, Section());
    // Property selectors of the style sheet are matched at polish time.
    if (GSheetInstalled) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    FControl->Invalidate();
}

// ---- TsSkinManager

TsSkinManager::TsSkinManager(TComponent *AOwner) : TComponent(AOwner)
{
    Managers().push_back(this);
    SetActive(true);
}

TsSkinManager::~TsSkinManager()
{
    // Leaves the list first, so that DefaultManager no longer finds this manager when the sheet is
    // decided on.
    std::erase(Managers(), this);
    UpdateApplicationSheet();
}

void TsSkinManager::SetActive(bool Value)
{
    FActive = Value;
    UpdateApplicationSheet();
}

// With several active managers the one created first is returned.
TsSkinManager *TsSkinManager::DefaultManager()
{
    for (TsSkinManager *m : Managers()) {
        if (m->FActive)
            return m;
    }
    return nullptr;
}

void TsSkinManager::UpdateApplicationSheet()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Without a QApplication nothing is marked as installed, so a later call can still do it.
    if (!app)
        return;
    const bool wanted = DefaultManager() != nullptr;
    // Keeps a second active manager from appending the sheet again, and the loss of one of two
    // from removing it.
    if (wanted == GSheetInstalled)
        return;
    if (wanted) {
        GSheetBefore = app->styleSheet();
        // The theme's rules come after the application's own, so they win where both are equally
        // specific.
        app->setStyleSheet(GSheetBefore + StyleSheet());
    } else {
        app->setStyleSheet(GSheetBefore);
        GSheetBefore.clear();
    }
    GSheetInstalled = wanted;
    // Painted controls pick the theme up on their next paint.
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->property(KSkinProperty).toBool())
            w->update();
    }
}

// Some sizes depend on each other. The horizontal slider handle is 10 pixels plus two borders of
// 2, 14 in all, so a radius of 7 rounds it fully, and its margin of -6 lets it stand out 6 pixels
// above and below the 4-pixel groove.
QString TsSkinManager::StyleSheet()
{
    // Only widgets of skinned controls carry the property, so plain controls keep their look. Text
    // colours and edit backgrounds stay with the palette, where Font.Color and Color put them.
    return QStringLiteral(R"(
QPushButton[qvSkin="true"] {
    background: #fafafa; border: 1px solid #c4c4c4; border-radius: 3px; padding: 2px 10px;
}
QPushButton[qvSkin="true"]:hover { background: #e6eef9; border-color: #2f80ed; }
QPushButton[qvSkin="true"]:pressed { background: #dce9fb; }
QPushButton[qvSkin="true"]:default { border-color: #2f80ed; }
QPushButton[qvSkin="true"]:disabled { background: #f0f0f0; border-color: #d8d8d8; }
QLineEdit[qvSkin="true"], QPlainTextEdit[qvSkin="true"], QListWidget[qvSkin="true"] {
    border: 1px solid #c8c8c8; border-radius: 2px;
}
QLineEdit[qvSkin="true"]:focus, QPlainTextEdit[qvSkin="true"]:focus, QListWidget[qvSkin="true"]:focus {
    border-color: #2f80ed;
}
QListWidget[qvSkin="true"]::item:selected { background: #2f80ed; color: white; }
QComboBox[qvSkin="true"] {
    background: white; border: 1px solid #c8c8c8; border-radius: 2px; padding: 1px 4px;
}
QComboBox[qvSkin="true"]:focus { border-color: #2f80ed; }
QCheckBox[qvSkin="true"]::indicator, QRadioButton[qvSkin="true"]::indicator {
    width: 13px; height: 13px; border: 1px solid #a0a0a0; background: white;
}
QRadioButton[qvSkin="true"]::indicator { border-radius: 7px; }
QCheckBox[qvSkin="true"]::indicator:checked, QRadioButton[qvSkin="true"]::indicator:checked {
    background: #2f80ed; border-color: #2f80ed;
}
QCheckBox[qvSkin="true"]::indicator:disabled, QRadioButton[qvSkin="true"]::indicator:disabled {
    background: #eeeeee; border-color: #cccccc;
}
QSlider[qvSkin="true"]::groove:horizontal { height: 4px; background: #d0d0d0; border-radius: 2px; }
QSlider[qvSkin="true"]::groove:vertical { width: 4px; background: #d0d0d0; border-radius: 2px; }
QSlider[qvSkin="true"]::sub-page:horizontal { background: #2f80ed; border-radius: 2px; }
QSlider[qvSkin="true"]::handle:horizontal {
    background: white; border: 2px solid #2f80ed; width: 10px; margin: -6px 0; border-radius: 7px;
}
QSlider[qvSkin="true"]::handle:vertical {
    background: white; border: 2px solid #2f80ed; height: 10px; margin: 0 -6px; border-radius: 7px;
}
QProgressBar[qvSkin="true"] {
    border: 1px solid #c8c8c8; border-radius: 2px; background: white; text-align: center;
}
QProgressBar[qvSkin="true"]::chunk { background: #2f80ed; }
QTabBar[qvSkin="true"]::tab {
    background: #ececec; border: 1px solid #c8c8c8; border-bottom: none; padding: 3px 10px;
}
QTabBar[qvSkin="true"]::tab:selected { background: #f4f4f4; border-top: 2px solid #2f80ed; }
QScrollArea[qvSkin="true"] { border: none; }
)");
}

// ---- TsSkinProvider

TsSkinProvider::TsSkinProvider(TComponent *AOwner) : TComponent(AOwner), FSkinData(nullptr)
{
    FSkinData.SetDefaultSection(QStringLiteral("FORM"));
}

TsSkinProvider::~TsSkinProvider() = default;

// Null when the owner is not a form.
TCustomForm *TsSkinProvider::Form() const
{
    return dynamic_cast<TCustomForm *>(Owner());
}

// ---- controls

TsPanel::TsPanel(TComponent *AOwner) : TPanel(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("PANEL"));
}

TsPanel::~TsPanel() = default;

void TsPanel::Paint()
{
    if (!TsSkinManager::DefaultManager()) {
        TPanel::Paint();
        return;
    }
    TCanvas &canvas = *Canvas();
    const TSectionLook look = LookOf(FSkinData.Section());
    // A custom colour replaces only the fill; the border still comes from the section.
    FillWithBorder(canvas, ClientRect(), FSkinData.CustomColor() ? ColorToRGB(Color()) : look.Fill,
                   look.Border);
    if (ShowCaption() && !Caption().isEmpty()) {
        canvas.Font() = Font();
        canvas.Font().Color = ColorToRGB(Font().Color);
        canvas.Brush().Style = bsClear;
        const TRect r = ClientRect();
        const TSize extent = canvas.TextExtent(Caption());
        // A caption 60 wide in a panel 200 wide starts at 70 when centred, at 2 when
        // left-justified and at 138 when right-justified.
        int32_t x = r.Left + (r.Width() - extent.cx) / 2;
        if (Alignment() == taLeftJustify)
            x = r.Left + 2;
        else if (Alignment() == taRightJustify)
            x = r.Right - 2 - extent.cx;
        canvas.TextRect(r, x, r.Top + (r.Height() - extent.cy) / 2, Caption());
    }
    // Goes past TPanel::Paint, the unthemed drawing that this method stands in for.
    TCustomControl::Paint();
}

TsButton::TsButton(TComponent *AOwner) : TButton(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("BUTTON"));
}

TsButton::~TsButton() = default;

TsBitBtn::TsBitBtn(TComponent *AOwner) : TsButton(AOwner) {}

TsSpeedButton::TsSpeedButton(TComponent *AOwner) : TSpeedButton(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("SPEEDBUTTON"));
}

TsSpeedButton::~TsSpeedButton() = default;

void TsSpeedButton::Paint()
{
    if (!TsSkinManager::DefaultManager()) {
        TSpeedButton::Paint();
        return;
    }
    TCanvas &canvas = *Canvas();
    const TRect r = ClientRect();
    const TSectionLook look = LookOf(FSkinData.Section());
    const bool sunken = Down() || Pressed();
    TColor fill = FSkinData.CustomColor() ? ColorToRGB(Color()) : look.Fill;
    TColor border = look.Border;
    // Down or pressed beats hover, and hover beats the resting look. The first two replace a
    // custom colour as well. A disabled button shows no hover, and a flat one at rest keeps the
    // section's border, or none.
    if (sunken) {
        fill = KAccentLight;
        border = KAccent;
    } else if (Hot() && Enabled()) {
        fill = KHover;
        border = border == clNone ? KLine : border;
    } else if (!Flat() && border == clNone) {
        border = KLine;
    }
    FillWithBorder(canvas, r, fill, border);
    // Drawn after the fill, which covers the whole button.
    PaintContent(r, false);
    TGraphicControl::Paint();
}

TsLabel::TsLabel(TComponent *AOwner) : TLabel(AOwner), FSkinData(this) {}
TsLabel::~TsLabel() = default;

TsEdit::TsEdit(TComponent *AOwner) : TEdit(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("EDIT"));
}
TsEdit::~TsEdit() = default;

TsMemo::TsMemo(TComponent *AOwner) : TMemo(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("EDIT"));
}
TsMemo::~TsMemo() = default;

TsComboBox::TsComboBox(TComponent *AOwner) : TComboBox(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("COMBOBOX"));
}
TsComboBox::~TsComboBox() = default;

// The application's style with the slider's thumb as long as the bar says.
class TsTrackBar::TThumbStyle : public QProxyStyle
{
public:
    int32_t Length = 20;
    // Only the thumb length is answered here; other metrics go on to the base style.
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option, const QWidget *Widget) const override
    {
        return Metric == PM_SliderLength ? Length : QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

TsTrackBar::TsTrackBar(TComponent *AOwner) : TTrackBar(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("TRACKBAR"));
}
TsTrackBar::~TsTrackBar() = default;

void TsTrackBar::SetThumbLength(int32_t Value)
{
    // Lengths below 1 become 1. The style is made on the first call, so a bar whose length is
    // never set goes without one.
    FThumbLength = std::max(1, Value);
    if (!FThumbStyle) {
        FThumbStyle = new TThumbStyle;
        // QWidget::setStyle does not take ownership; as the parent, the widget frees the style.
        FThumbStyle->setParent(Widget());
        // Set before setStyle, so that measuring during that call already sees the wanted length.
        FThumbStyle->Length = FThumbLength;
        Widget()->setStyle(FThumbStyle);
    }
    FThumbStyle->Length = FThumbLength;
    // Qt does not notice that a metric has changed, so a new layout and repaint are requested.
    Widget()->updateGeometry();
    Invalidate();
}

TsListBox::TsListBox(TComponent *AOwner) : TListBox(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("EDIT"));
}
TsListBox::~TsListBox() = default;

TsCheckBox::TsCheckBox(TComponent *AOwner) : TCheckBox(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("CHECKBOX"));
}
TsCheckBox::~TsCheckBox() = default;

TsRadioButton::TsRadioButton(TComponent *AOwner) : TRadioButton(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("CHECKBOX"));
}
TsRadioButton::~TsRadioButton() = default;

TsTabSheet::TsTabSheet(TComponent *AOwner) : TTabSheet(AOwner), FSkinData(this) {}
TsTabSheet::~TsTabSheet() = default;

TsPageControl::TsPageControl(TComponent *AOwner) : TPageControl(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("PAGECONTROL"));
    // The tab strip is a child widget: it carries the skin too.
    for (QObject *child : Widget()->children()) {
        // The base constructor has already built these direct children; objects that are not
        // widgets, such as layouts, are skipped.
        if (auto *w = qobject_cast<QWidget *>(child))
            w->setProperty(KSkinProperty, true);
    }
}
TsPageControl::~TsPageControl() = default;

TsScrollBox::TsScrollBox(TComponent *AOwner) : TScrollBox(AOwner), FSkinData(this) {}
TsScrollBox::~TsScrollBox() = default;

TsSplitter::TsSplitter(TComponent *AOwner) : TSplitter(AOwner), FSkinData(this) {}
TsSplitter::~TsSplitter() = default;

TsProgressBar::TsProgressBar(TComponent *AOwner) : TProgressBar(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("GAUGE"));
}
TsProgressBar::~TsProgressBar() = default;

// ---- TsGauge

TsGauge::TsGauge(TComponent *AOwner) : TGraphicControl(AOwner), FSkinData(this)
{
    FSkinData.SetDefaultSection(QStringLiteral("GAUGE"));
    SetBounds(Left(), Top(), 100, 20);
}

TsGauge::~TsGauge() = default;

void TsGauge::SetMinValue(int32_t Value)
{
    FMinValue = Value;
    // The limits must not cross, because std::clamp in SetProgress needs them in order. With a
    // range of 0 to 100, a minimum of 150 lifts the maximum to 150 and the progress follows, which
    // also runs OnChange.
    FMaxValue = std::max(FMaxValue, FMinValue);
    SetProgress(FProgress);
    Invalidate();
}

void TsGauge::SetMaxValue(int32_t Value)
{
    FMaxValue = Value;
    // The mirror case: a maximum below the minimum pulls the minimum down with it.
    FMinValue = std::min(FMinValue, FMaxValue);
    SetProgress(FProgress);
    Invalidate();
}

void TsGauge::SetProgress(int32_t Value)
{
    Value = std::clamp(Value, FMinValue, FMaxValue);
    if (Value == FProgress)
        return;
    // Stored before OnChange runs, so a handler reads the new value, and setting it again ends at
    // the comparison above.
    FProgress = Value;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

// Uses 64 bits because the distance between two 32-bit limits, and its product with 100, can
// exceed 32. From -50 to 150, a progress of 0 gives 50 * 100 / 200 = 25. Fractions are dropped, so
// 100 appears only at the maximum; an empty range gives 0.
int32_t TsGauge::PercentDone() const
{
    const int64_t range = static_cast<int64_t>(FMaxValue) - FMinValue;
    if (range <= 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(FProgress) - FMinValue) * 100 / range);
}

void TsGauge::SetSuffix(const QString &Value)
{
    FSuffix = Value;
    Invalidate();
}

void TsGauge::SetShowText(bool Value)
{
    FShowText = Value;
    Invalidate();
}

void TsGauge::SetForeColor(TColor Value)
{
    FForeColor = Value;
    Invalidate();
}

QString TsGauge::ProgressText() const
{
    return QString::number(PercentDone()) + FSuffix;
}

void TsGauge::Paint()
{
    TCanvas &canvas = *Canvas();
    const TRect r = ClientRect();
    // A custom colour takes the gauge out of the theme: the background then comes from Color and
    // the bar from FForeColor, while the frame stays KLine.
    const bool themed = TsSkinManager::DefaultManager() && !FSkinData.CustomColor();
    FillWithBorder(canvas, r, themed ? clWhite : ColorToRGB(Color()), KLine);
    const int32_t inner = std::max(0, r.Width() - 2);
    // The frame takes one pixel on each side. At width 100 and 25 percent, 98 * 25 / 100 gives 24
    // pixels; the bar grows in steps of whole percents, in line with the text.
    const int32_t filled = inner * PercentDone() / 100;
    if (filled > 0) {
        // FillWithBorder left the brush solid, so only its colour has to change.
        canvas.Brush().Color = themed ? KAccent : ColorToRGB(FForeColor);
        canvas.FillRect(Rect(r.Left + 1, r.Top + 1, r.Left + 1 + filled, r.Bottom - 1));
    }
    if (FShowText) {
        canvas.Font() = Font();
        canvas.Font().Color = ColorToRGB(Font().Color);
        canvas.Brush().Style = bsClear;
        const QString text = ProgressText();
        const TSize extent = canvas.TextExtent(text);
        canvas.TextRect(r, (r.Width() - extent.cx) / 2, (r.Height() - extent.cy) / 2, text);
    }
    TGraphicControl::Paint();
}
