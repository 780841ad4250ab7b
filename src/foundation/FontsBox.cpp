/*
 * Fills an owner-drawn combo box with font families and paints each row. UpdateFonts loads the
 * items and then has UpdateCharsetLists sort scalable families into a symbol list and a Cyrillic
 * list, both keyed by the name without its foundry. DrawItem looks a row up in the symbol list to
 * choose its font and sample, while IsRussianFont looks it up in the Cyrillic one. Both lists
 * reflect the last UpdateFonts call.
 */
#include "src/foundation/FontsBox.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>

namespace
{

constexpr int32_t MaxFullName = 64;

// Draws Text in the canvas font into R as one vertically centred line, cut with an ellipsis.
void DrawLine(TCanvas &Canvas, const TRect &R, const QString &Text, bool AlignRight)
{
    // Measures with the canvas font as it stands, so the caller must set the font first.
    const QFontMetrics metrics(Canvas.Font().ToQFont());
    const QString shown = metrics.elidedText(Text, Qt::ElideRight, std::max(0, R.Width()));
    // The width of the shortened text, so right alignment fits what is really shown: in a
    // rectangle from 68 to 200, a 30 pixel text starts at 170.
    const int32_t w = metrics.horizontalAdvance(shown);
    const int32_t x = AlignRight ? R.Right - w : R.Left;
    const int32_t y = R.Top + (R.Height() - metrics.height()) / 2;
    Canvas.TextRect(R, x, y, shown);
}

} // namespace

QString FontFamilyName(const QString &Family)
{
    // Only a last bracket group that ends the name is cut: "C059 [UKWN]" gives "C059", while a
    // name with text after the bracket stays whole. A name that would become empty is also kept.
    const qsizetype at = Family.lastIndexOf(QLatin1String(" ["));
    return at > 0 && Family.endsWith(u']') ? Family.left(at) : Family;
}

QStringList FontFamilyNames()
{
    QStringList names;
    // Names that differ only in case count as one, and the first spelling met is kept.
    for (const QString &family : QFontDatabase::families())
        if (const QString name = FontFamilyName(family); !names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

TFontsBox::TFontsBox(TComponent *AOwner)
    : TsComboBox(AOwner), FSymbolsFonts(std::make_unique<TStringList>()),
      FRussiansFonts(std::make_unique<TStringList>())
{
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(20);
    OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect, TOwnerDrawState State) {
        DrawItem(Index, Rect, State);
    };
    try {
        UpdateFonts();
    } catch (...) {
        // An empty list is still a usable box.
        LogSwallowedException("TFontsBox.Create");
    }
}

TFontsBox::~TFontsBox() = default;

void TFontsBox::UpdateFonts()
{
    Items().Clear();
    for (const QString &name : FontFamilyNames())
        if (Items().IndexOf(name) < 0)
            Items().Add(name);
    UpdateCharsetLists();
    // Without Arial, IndexOf gives -1 and no row is selected.
    if (Items().Count() > 0)
        SetItemIndex(Items().IndexOf(QStringLiteral("Arial")));
}

void TFontsBox::UpdateCharsetLists()
{
    FSymbolsFonts->Clear();
    FRussiansFonts->Clear();
    try {
        for (const QString &family : QFontDatabase::families()) {
            // Outline fonts only, as the lists are of scalable faces.
            if (!QFontDatabase::isSmoothlyScalable(family))
                continue;
            const QString name = FontFamilyName(family).left(MaxFullName);
            // Asked with the full family name, foundry included, but stored under the short one. A
            // name made by several foundries is therefore listed once if any of its scalable
            // versions has the script.
            const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
            if (systems.contains(QFontDatabase::Symbol) && FSymbolsFonts->IndexOf(name) < 0)
                FSymbolsFonts->Add(name);
            if (systems.contains(QFontDatabase::Cyrillic) && FRussiansFonts->IndexOf(name) < 0)
                FRussiansFonts->Add(name);
        }
    } catch (...) {
        // Lists left as far as they got.
        LogSwallowedException("TFontsBox.UpdateCharsetLists");
    }
}

bool TFontsBox::IsRussianFont(int32_t Index) const
{
    // Also covers -1, the index when nothing is selected.
    if (Index < 0 || Index >= Items().Count())
        return false;
    return FRussiansFonts->IndexOf(Items().Get(Index)) >= 0;
}

void TFontsBox::DrawItem(int32_t Index, const TRect &Rect, TOwnerDrawState State)
{
    if (Index < 0 || Index >= Items().Count())
        return;
    TCanvas &canvas = *Canvas();
    canvas.Brush().Style = bsSolid;
    if (State.Contains(odSelected)) {
        canvas.Brush().Color = ColorToRGB(clHighlight);
        canvas.Font().Color = ColorToRGB(clHighlightText);
    } else {
        canvas.Brush().Color = ColorToRGB(clWindow);
        canvas.Font().Color = ColorToRGB(clWindowText);
    }
    // Comes after the selection colours, so a disabled box shows grey text even on a selected row.
    if (!Enabled())
        canvas.Font().Color = ColorToRGB(clGrayText);
    canvas.FillRect(Rect);
    // The row is already filled; a clear brush keeps the text from painting its own background.
    canvas.Brush().Style = bsClear;

    const QString name = Items().Get(Index);
    QString sample;
    // A symbol font would make its own name unreadable, so the name uses the control's font and
    // the sample shows the symbols.
    if (FSymbolsFonts->IndexOf(name) >= 0) {
        canvas.Font().Name = Font().Name;
        sample = QStringLiteral("Abcd");
    } else {
        canvas.Font().Name = name;
    }
    // Measured in the font just chosen and capped to the row. In a row from 0 to 200, a 60 pixel
    // name takes 4 to 64 and leaves 68 to 200 for the sample.
    const int32_t w = std::min(canvas.TextWidth(name), Rect.Width() - 4);
    // The name starts 4 pixels from the control's left edge, whatever the item rectangle says.
    DrawLine(canvas, TRect{4, Rect.Top, 4 + w, Rect.Bottom}, name, false);
    // The closed box shows the name alone.
    if (State.Contains(odComboBoxEdit))
        return;
    // Switched only after the name is drawn; for symbol fonts this replaces the control's font
    // before the sample.
    canvas.Font().Name = name;
    const TRect sampleRect{4 + w + 4, Rect.Top, Rect.Right, Rect.Bottom};
    if (!sample.isEmpty() && sampleRect.Width() > 4)
        DrawLine(canvas, sampleRect, sample, true);
}
