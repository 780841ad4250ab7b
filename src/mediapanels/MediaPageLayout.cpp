/*
 * Builds the controls shared by the media pages and hands them back as structs of plain pointers;
 * the controls are created with the caller's Owner, and the structs own nothing. The page layout
 * and the hint strip install their own resize handlers, so they keep fitting after the builder has
 * returned. The loading panel is built hidden, and a fill is bracketed by BeginLoadPanel and
 * EndLoadPanel.
 */
#include "src/mediapanels/MediaPageLayout.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/sharedforms/FolderFiles.h"

#include <algorithm>

namespace mediapages
{

namespace
{

// For the panels docked in their parent; the loading panel floats and is therefore set up
// separately.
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
    // The column docks left and the browser panel takes what remains, so only the column has a
    // width of its own.
    l.PanelCategories = MakePanel(Owner, Page, QString::fromLatin1(Names.Categories), alLeft, ColumnColour);
    l.PanelCategories->SetWidth(ColumnWidth);

    l.PanelButtonBack =
        MakePanel(Owner, l.PanelCategories, QStringLiteral("PanelButtonBack"), alTop, ColumnColour);
    l.PanelButtonBack->SetHeight(40);
    l.ButtonBack = new TImageButton(Owner);
    l.ButtonBack->SetName(QStringLiteral("ButtonBack"));
    l.ButtonBack->SetParent(l.PanelButtonBack);
    // Leaves 8 pixels at each side and 6 above and below in the 40 pixel panel: a column of 200
    // gives a button of 184. The width is fixed here and does not follow a later change of the
    // column.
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
    // No room is kept for text under the thumbnails.
    b->SetTextHeight(0);
    b->SetSelectionWidth(2);
    b->SetThumbnailsBackground(BrowserColour);
    b->SetColor(BrowserColour);
    b->SetEnableMultiSelect(true);
    b->SetMouseInteraction(false);
    b->SoftShadow.Enabled = false;
    // The pointer is captured by value because the local variables end with this function, while
    // the handler stays with the browser. A page that assigns its own OnResize replaces this one
    // and must align the thumbnails itself.
    b->OnResize = [b](TObject *) { AlignImageEnThumbnailsWithBorder(b); };
    return l;
}

TFilesHintPanel BuildFilesHintPanel(TComponent *Owner, TWinControl *Parent, const QString &Title,
                                    const QString &Hint, TColor Colour)
{
    TFilesHintPanel h;
    // Kept in the struct as the least height, which FitFilesHintPanel never goes below.
    h.PanelHintFilesHeight = 58;
    h.PanelHintFiles = MakePanel(Owner, Parent, QStringLiteral("PanelHintFiles"), alTop, Colour);
    h.PanelHintFiles->SetHeight(h.PanelHintFilesHeight);
    h.LabelFiles = new TLabel(Owner);
    h.LabelFiles->SetName(QStringLiteral("LabelFiles"));
    h.LabelFiles->SetParent(h.PanelHintFiles);
    h.LabelFiles->Font().Size = 12;
    h.LabelFiles->Font().Style.Include(fsBold);
    h.LabelFiles->SetCaption(Title);
    h.LabelFiles->SetBounds(12, 6, 300, 22);
    h.LabelHintFiles = new TLabel(Owner);
    h.LabelHintFiles->SetName(QStringLiteral("LabelHintFiles"));
    h.LabelHintFiles->SetParent(h.PanelHintFiles);
    h.LabelHintFiles->Font().Color = 0x606060;
    h.LabelHintFiles->SetWordWrap(true);
    h.LabelHintFiles->SetBounds(12, 32, 300, 18);
    h.LabelHintFiles->SetCaption(Hint);
    // Taken only now, when every pointer is filled in, as the handler works on this copy. A later
    // change to the returned struct does not reach it.
    const TFilesHintPanel copy = h;
    h.PanelHintFiles->OnResize = [copy](TObject *) { FitFilesHintPanel(copy); };
    return h;
}

void FitFilesHintPanel(const TFilesHintPanel &Hint)
{
    TLabel *label = Hint.LabelHintFiles;
    // 12 pixels stay free on the right, as on the left: a strip of 400 gives a label of 376. The
    // floor of 40 keeps the width positive while the strip is very narrow or not laid out yet.
    label->SetWidth(std::max(Hint.PanelHintFiles->Width() - label->Left() - 12, 40));
    // Sizing again fits the height to the wrapped text at the new width.
    label->SetAutoSize(false);
    label->SetAutoSize(true);
    // A hint 18 high needs 32 + 18 + 6 = 56, so the strip stays at 58; wrapped to 36 it needs 74.
    const int32_t height = std::max(Hint.PanelHintFilesHeight, label->Top() + label->Height() + 6);
    // This runs from the strip's own resize handler, so setting the height can bring it back here.
    // The height depends only on the width, so a second pass finds it unchanged and stops.
    if (Hint.PanelHintFiles->Height() != height)
        Hint.PanelHintFiles->SetHeight(height);
}

TLoadPanel BuildLoadPanel(TComponent *Owner, TWinControl *Parent, const TLoadPanelNames &Names)
{
    TLoadPanel l;
    l.Panel = new TPanel(Owner);
    l.Panel->SetName(QString::fromLatin1(Names.Panel));
    l.Panel->SetParent(Parent);
    l.Panel->SetBevelOuter(bvNone);
    l.Panel->SetColor(TColor(0xFFFFFF));
    l.Panel->SetShowCaption(false);
    // Placed at the origin for now; BeginLoadPanel centres it at each showing. Label and bar are
    // 257 wide, leaving 12 pixels on both sides.
    l.Panel->SetBounds(0, 0, 281, 51);
    l.Panel->SetVisible(false);
    l.Label = new TLabel(Owner);
    l.Label->SetName(QString::fromLatin1(Names.Label));
    l.Label->SetParent(l.Panel);
    l.Label->SetBounds(12, 6, 257, 18);
    l.Label->SetCaption(QStringLiteral("Загрузка списка файлов..."));
    l.Bar = new TProgressBar(Owner);
    l.Bar->SetName(QString::fromLatin1(Names.Bar));
    l.Bar->SetParent(l.Panel);
    l.Bar->SetBounds(12, 28, 257, 14);
    return l;
}

void BeginLoadPanel(const TLoadPanel &Load, int32_t Count)
{
    // The bar is reset even when the panel stays hidden. A negative Count is taken as 0.
    Load.Bar->SetMax(std::max(Count, 0));
    Load.Bar->SetPosition(0);
    // 15 entries show nothing, 16 show the panel.
    const bool show = Count > kLoadPanelEntries;
    if (show) {
        // Centred by the parent's present size: 800 wide puts the panel at (800 - 281) / 2 = 259.
        // In a parent smaller than the panel it starts at 0, so its top left part stays visible.
        const TWinControl *parent = Load.Panel->Parent();
        if (parent)
            Load.Panel->SetBounds(std::max((parent->Width() - Load.Panel->Width()) / 2, 0),
                                  std::max((parent->Height() - Load.Panel->Height()) / 2, 0),
                                  Load.Panel->Width(), Load.Panel->Height());
        Load.Panel->BringToFront();
    }
    // Also hides a panel still showing from an earlier fill when the new one is small.
    Load.Panel->SetVisible(show);
    // Painted at once, since a fill that keeps the main thread busy would hold back the ordinary
    // paint.
    if (show)
        Load.Panel->Repaint();
}

void EndLoadPanel(const TLoadPanel &Load)
{
    Load.Panel->SetVisible(false);
}

} // namespace mediapages
