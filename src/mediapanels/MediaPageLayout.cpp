#include "src/mediapanels/MediaPageLayout.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/sharedforms/FolderFiles.h"

namespace mediapages
{

namespace
{

TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const QString &Name, TAlign Align, TColor Colour)
{
    auto *p = new TPanel(Owner);
    p->SetName(Name);
    p->SetParent(Parent);
    p->SetAlign(Align);
    p->SetBevelOuter(bvNone);
    p->SetColor(Colour);
    return p;
}

} // namespace

TMediaPageLayout BuildMediaPageLayout(TComponent *Owner, TWinControl *Page, const TMediaPageNames &Names,
                                      int32_t ColumnWidth, TColor ColumnColour, TColor BrowserColour,
                                      int32_t ThumbWidth, int32_t ThumbHeight)
{
    TMediaPageLayout l;
    l.PanelCategories = MakePanel(Owner, Page, QString::fromLatin1(Names.Categories), alLeft, ColumnColour);
    l.PanelCategories->SetWidth(ColumnWidth);

    l.PanelButtonBack =
        MakePanel(Owner, l.PanelCategories, QStringLiteral("PanelButtonBack"), alTop, ColumnColour);
    l.PanelButtonBack->SetHeight(40);
    l.ButtonBack = new TImageButton(Owner);
    l.ButtonBack->SetName(QStringLiteral("ButtonBack"));
    l.ButtonBack->SetParent(l.PanelButtonBack);
    l.ButtonBack->SetBounds(8, 6, ColumnWidth - 16, 28);
    l.ButtonBack->SetText(QStringLiteral("Назад"));

    l.ListCategories = new TListBox(Owner);
    l.ListCategories->SetName(QString::fromLatin1(Names.List));
    l.ListCategories->SetParent(l.PanelCategories);
    l.ListCategories->SetAlign(alClient);
    l.ListCategories->SetItemHeight(30);

    l.PanelBrowser = MakePanel(Owner, Page, QString::fromLatin1(Names.BrowserPanel), alClient, BrowserColour);

    TImageEnMView *b = new TImageEnMView(Owner);
    l.Browser = b;
    b->SetName(QString::fromLatin1(Names.Browser));
    b->SetParent(l.PanelBrowser);
    b->SetAlign(alClient);
    b->SetThumbWidth(ThumbWidth);
    b->SetThumbHeight(ThumbHeight);
    b->SetHorizBorder(8);
    b->SetVertBorder(8);
    b->SetTextHeight(0);
    b->SetSelectionWidth(2);
    b->SetThumbnailsBackground(BrowserColour);
    b->SetColor(BrowserColour);
    b->SetEnableMultiSelect(true);
    b->SetMouseInteraction(false);
    b->SoftShadow.Enabled = false;
    b->OnResize = [b](TObject *) { AlignImageEnThumbnailsWithBorder(b); };
    return l;
}

} // namespace mediapages
