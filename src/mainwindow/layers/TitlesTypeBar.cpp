// The titles page's type bar: a button per catalogue type (all, texts, titles) over a stripe that
// marks the shown one. The bar stays hidden, as the category column switches the type; its buttons
// still carry the types and mirror the shown one in bold.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <cmath>
#include <exception>
#include <initializer_list>

namespace
{
using screenscale::Scaled;

template <class T> T *MakeOnBar(TMainForm *Form, TPanel *Bar, const char *Name, int32_t Tag)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Bar);
    c->SetTag(Tag);
    c->SetTop(0);
    c->SetHeight(Bar->Height() - Scaled(3));
    return c;
}

int32_t Right(const TControl *C)
{
    return C->Left() + C->Width();
}
} // namespace

void TLayerOptionsPanel::CreateTitlesTypeBar()
{
    PanelTitlesType->SetParent(PageTitles);
    PanelTitlesType->SetBevelOuter(bvNone);
    PanelTitlesType->SetShowCaption(false);
    PanelTitlesType->SetAlign(alTop);
    PanelTitlesType->SetHeight(Scaled(36));
    // Made after the window's texts were translated: each button's own text is read here.
    const auto button = [this](const char *Name, int32_t Tag, const QString &Caption) {
        auto *b = MakeOnBar<TSpeedButton>(&FForm, PanelTitlesType, Name, Tag);
        b->SetFlat(true);
        b->SetCaption(Caption);
        b->OnClick = [this, b](TObject *) { ButtonsTitleClick(int32_t(b->Tag())); };
        return b;
    };
    const auto separator = [this](const char *Name) {
        auto *s = MakeOnBar<TShape>(&FForm, PanelTitlesType, Name, 0);
        s->SetWidth(Scaled(2));
        s->Brush().Color = TColor(0xDFDEDE);
        s->Pen().Color = TColor(0xDFDEDE);
        return s;
    };
    ButtonTitleAll =
        button("ButtonTitleAll", 0,
               ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MainForm.ButtonTitleAll.Caption"),
                              QString::fromUtf16(u"Все")));
    ImageShapeTitle1 = separator("ImageShapeTitle1");
    ButtonTitleSingle = button("ButtonTitleSingle", 1,
                               ReadLangString(QStringLiteral("MainForm"),
                                              QStringLiteral("MainForm.ButtonTitleSingle.Caption"),
                                              QString::fromUtf16(u"Текст")));
    ImageShapeTitle2 = separator("ImageShapeTitle2");
    ButtonTitleComplex = button("ButtonTitleComplex", 2,
                                ReadLangString(QStringLiteral("MainForm"),
                                               QStringLiteral("MainForm.ButtonTitleComplex.Caption"),
                                               QString::fromUtf16(u"Титры")));
    // The all type's page is never offered.
    ButtonTitleAll->SetVisible(false);
    ImageShapeTitle1->SetVisible(false);
    ImageSelectTitles = MakeOnBar<TShape>(&FForm, PanelTitlesType, "ImageSelectTitles", 0);
    ImageSelectTitles->SetTop(PanelTitlesType->Height() - Scaled(3));
    ImageSelectTitles->SetHeight(Scaled(3));
    ImageSelectTitles->SetWidth(Scaled(60));
    ImageSelectTitles->Brush().Color = TColor(0x613D33);
    ImageSelectTitles->Pen().Color = TColor(0x613D33);
    PanelTitlesType->OnResize = [this](TObject *) { LayoutTitlesTypeBar(); };
    PanelTitlesType->SetVisible(false);
    LayoutTitlesTypeBar();
}

TSpeedButton *TLayerOptionsPanel::TitleTypeButton(int32_t Type) const
{
    switch (Type) {
    case 0:
        return ButtonTitleAll;
    case 1:
        return ButtonTitleSingle;
    case 2:
        return ButtonTitleComplex;
    default:
        return nullptr;
    }
}

void TLayerOptionsPanel::LayoutTitlesTypeBar()
{
    if (ButtonTitleAll == nullptr)
        return;
    // Equal buttons side by side from the left, the hidden ones taking no room, each separator
    // overlapping its left neighbour's last pixel.
    const int32_t width = (PanelTitlesType->Width() - ImageShapeTitle1->Width()) / 2;
    int32_t x = 0;
    for (TControl *c : std::initializer_list<TControl *>{ButtonTitleAll, ImageShapeTitle1, ButtonTitleSingle,
                                                         ImageShapeTitle2, ButtonTitleComplex}) {
        if (!c->Visible())
            continue;
        const bool separator = c == ImageShapeTitle1 || c == ImageShapeTitle2;
        if (!separator)
            c->SetWidth(width);
        c->SetLeft(separator ? x - 1 : x);
        x = Right(c);
    }
    const int32_t type = TitlesPageType();
    TSpeedButton *shown = TitleTypeButton(type);
    if (shown == nullptr)
        return;
    ImageSelectTitles->SetLeft(shown->Left() + (shown->Width() - ImageSelectTitles->Width()) / 2);
    for (TSpeedButton *b : {ButtonTitleAll, ButtonTitleSingle, ButtonTitleComplex}) {
        if (b == shown)
            b->Font().Style.Include(fsBold);
        else
            b->Font().Style.Exclude(fsBold);
        b->FontChanged();
        // Off and on again: the flat buttons repaint in their new font.
        b->SetEnabled(false);
        b->SetEnabled(true);
    }
    // The shown browser takes the keys unless a category list has them.
    if (FForm.SidePages()->ActivePage() != PageTitles || ListBoxSimpleTextCtg->Focused() ||
        ListBoxTitleCtg->Focused())
        return;
    TImageEnMView *view = type == 1 ? BrowserAddText : type == 2 ? FImageEnTitles : nullptr;
    try {
        if (view != nullptr && view->Visible() && view->CanFocus())
            view->SetFocus();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TMainForm.PanelTitlesTypeRefr: ") + QString::fromUtf8(E.what()));
    }
}
