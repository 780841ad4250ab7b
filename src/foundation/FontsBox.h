#pragma once
// The font chooser of the title and text editors: a drop-down list of the installed font families,
// each name drawn in its own font. Symbol fonts show their name in the control's font with a short
// sample in the symbol font beside it. Main thread only.
#include "platform/vcl/SkinControls.h"

#include <QStringList>
#include <memory>

class TStringList;

// A family as the user names it: without the foundry the system adds in brackets to a family that
// several foundries make ("C059 [UKWN]"), a tag no text names.
QString FontFamilyName(const QString &Family);
// The installed families by those names, each once, in the system's order.
QStringList FontFamilyNames();

class TFontsBox : public TsComboBox
{
public:
    explicit TFontsBox(TComponent *AOwner);
    ~TFontsBox() override;

    // Refills the list from the installed families (each name once, in the system's order) and
    // selects "Arial" when it is there.
    void UpdateFonts();
    // Whether the family of item Index carries Cyrillic letters.
    bool IsRussianFont(int32_t Index) const;

    // Stored for the windows; the box itself does not read it.
    bool ShowRussiansCaption() const { return FShowRussiansCaption; }
    void SetShowRussiansCaption(bool Value) { FShowRussiansCaption = Value; }

    // Draws item Index on Canvas; the list's own painting calls it through OnDrawItem.
    void DrawItem(int32_t Index, const TRect &Rect, TOwnerDrawState State);
    using TComboBox::DrawItem;

private:
    void UpdateCharsetLists();

    std::unique_ptr<TStringList> FSymbolsFonts;
    std::unique_ptr<TStringList> FRussiansFonts;
    bool FShowRussiansCaption = true;
};
