// Adding, deleting and selecting the layers of the page, and what follows a change of the active
// layer; the text of the active text layer typed into the memo.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "src/titles/TextLayerRules.h"

#include <algorithm>
#include <functional>

namespace
{

// The stroke width of a new text or shape: 2 of the thickness slider's 100 steps at tag 10.
constexpr float NewStrokeWidth = 0.002f;

// Creates the layer in the given collection. AddShapeLayer uses the same numbers to choose
// proportions, so the two have to be changed together. An unknown kind gives null, which the
// caller has to check.
TVyqLayerShape *CreateShape(int32_t Kind, TVyqLayerCollection *Layers)
{
    switch (Kind) {
    case 0:
        return VyqCreate<TVyqLayerShapeArrow>(Layers);
    case 1:
        return VyqCreate<TVyqLayerShapeRect>(Layers);
    case 2:
        return VyqCreate<TVyqLayerShapeStar>(Layers);
    case 3:
        return VyqCreate<TVyqLayerShapeCircle>(Layers);
    case 4:
        return VyqCreate<TVyqLayerShapeSemicircle>(Layers);
    case 5:
        return VyqCreate<TVyqLayerShapeParallelogram>(Layers);
    case 6:
        return VyqCreate<TVyqLayerShapeTrapeze>(Layers);
    case 7:
        return VyqCreate<TVyqLayerShapeRhombus>(Layers);
    case 8:
        return VyqCreate<TVyqLayerShapeArc>(Layers);
    default:
        return nullptr;
    }
}

} // namespace

// Adds a text to the first page, selects it and gives it the current style. Unlike pictures and
// shapes, which prefer the active page, a text goes to the first one.
void TFrameTitleTemplate::ButtonAddTextClick(TObject *)
{
    TVyqView *view = ProjectViewMenu->View();
    TVyqPage *page = FirstPage(view);
    if (page == nullptr)
        return;
    try {
        TVyqUpdateBracket viewBracket(*view);
        auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
        AddLayerAnimationRec(layer);
        {
            // The layer's own bracket closes with this block, so its place and look are complete
            // before it is selected.
            TVyqUpdateBracket layerBracket(*layer);
            layer->DefaultLocation(0.3f, 0.3f);
            SetNewTextLayerLook(*layer);
        }
        // The old selection is dropped first, which leaves the new layer as the one active layer.
        view->UnSelectLayer(false);
        view->SelectLayer(layer, false);
        // The new text takes the project's current style.
        if (BrowserTextStyles->ImageCount() > 0) {
            const int32_t style = FHost != nullptr ? FHost->TextStyleCurIndex() : 0;
            // The host's style number may not fit the list: with 10 styles, 12 becomes 9 and -1
            // becomes 0.
            BrowserTextStyles->SetSelectedImage(std::clamp(style, 0, BrowserTextStyles->ImageCount() - 1));
            BrowserTextStylesClick(this);
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.ButtonAddTextClick");
        ShowMessageBox(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_ADD_TEXT"),
                                      QString::fromUtf16(u"Не удалось добавить текст")),
                       MB_ICONINFORMATION);
    }
    // Runs after a failure too, so the panels match whichever layer is active by then.
    ProjectViewMenuChangeActiveLayer();
}

// Sets the starting text, alignment, shadow and stroke. The caller holds the layer's update
// bracket, so these changes count as one. A layer without a shadow effect keeps going without one.
void TFrameTitleTemplate::SetNewTextLayerLook(TVyqLayerText &Layer)
{
    Layer.Text()->SetHAlign(tah_Center);
    Layer.Text()->SetText(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_TEXT_DEF"),
                                         QString::fromUtf16(u"Текст")));
    if (TVyqEffectShadow *shadow = FirstShadow(Layer))
        SetSoftShadow(*shadow);
    Layer.Stroke()->SetPersent(true);
    Layer.Stroke()->SetWidth(NewStrokeWidth);
    Layer.SetHitAlpha(false);
    Layer.SetProp(true);
}

// Lets the user pick several files at once. Multiple selection is switched on for this call and
// off again, so other uses of the same dialog are not affected. The page view is disabled while
// the dialog is open. A cancelled dialog leaves the list empty, and AddPictureLayers then does
// nothing.
void TFrameTitleTemplate::ButtonAddImageClick(TObject *)
{
    OpenDialog->FileName.clear();
    OpenDialog->Options.Include(ofAllowMultiSelect);
    ProjectViewMenu->SetEnabled(false);
    QStringList files;
    if (OpenDialog->Execute())
        for (int32_t i = 0; i < OpenDialog->Files().Count(); ++i)
            files << OpenDialog->Files().Strings(i);
    OpenDialog->Options.Exclude(ofAllowMultiSelect);
    ProjectViewMenu->SetEnabled(true);
    AddPictureLayers(files);
}

// Adds one picture layer per file, to the active page or, failing that, to the first one. They
// start at the same place, one over the other, and the last of them becomes the active layer.
void TFrameTitleTemplate::AddPictureLayers(const QStringList &Files)
{
    TVyqView *view = ProjectViewMenu->View();
    auto *page = dynamic_cast<TVyqPage *>(view->GetActivePage());
    if (page == nullptr)
        page = FirstPage(view);
    // Turning away an empty list here is also what guarantees that last is not null after the
    // loop.
    if (page == nullptr || Files.isEmpty())
        return;
    TVyqLayerPicture *last = nullptr;
    {
        TVyqUpdateBracket viewBracket(*view);
        for (const QString &file : Files) {
            auto *layer = VyqCreate<TVyqLayerPicture>(page->Layers());
            TVyqUpdateBracket layerBracket(*layer);
            layer->DefaultLocation(0.3f, 0.3f);
            // Set before the file name, so it is already in force when the picture is assigned.
            layer->Image()->SetAutoProp(true);
            layer->Image()->SetFileName(file);
            if (TVyqEffectShadow *shadow = FirstShadow(*layer))
                SetSoftShadow(*shadow);
            last = layer;
        }
    }
    last->SetHitAlpha(false);
    // Selection waits until the view's bracket has closed, when the new layers are in place.
    view->UnSelectLayer(false);
    view->SelectLayer(last, false);
    ProjectViewMenuChangeActiveLayer();
}

// Opens the shape menu two pixels below the control that was clicked; a sender that is not a
// control has no position to open it at and is ignored.
void TFrameTitleTemplate::ButtonAddShapeClick(TObject *Sender)
{
    auto *button = dynamic_cast<TControl *>(Sender);
    if (button == nullptr)
        return;
    const TPoint at = button->ClientToScreen({0, button->Height() + 2});
    PopupMenuShape->Popup(at.X, at.Y);
}

// Adds a shape of the given kind, numbered as in CreateShape, and makes it the active layer. An
// unknown kind returns from inside the block, which closes the view's bracket and leaves page and
// selection unchanged.
void TFrameTitleTemplate::AddShapeLayer(int32_t Kind)
{
    TVyqView *view = ProjectViewMenu->View();
    auto *page = dynamic_cast<TVyqPage *>(view->GetActivePage());
    if (page == nullptr)
        page = FirstPage(view);
    if (page == nullptr)
        return;
    TVyqLayerShape *layer = nullptr;
    {
        TVyqUpdateBracket viewBracket(*view);
        layer = CreateShape(Kind, page->Layers());
        if (layer == nullptr)
            return;
        TVyqUpdateBracket layerBracket(*layer);
        layer->DefaultLocation(0.3f, 0.3f);
        TFloatRect r = layer->Location();
        // Three kinds get a box of fixed proportions. From a box 300 wide and 100 high, the star
        // takes the height and becomes 100 x 100, the circle takes the width and becomes 300 x
        // 300, and the semicircle becomes 300 x 150.
        if (Kind == 2)
            r.Right = r.Left + (r.Bottom - r.Top);
        if (Kind == 3)
            r.Bottom = r.Top + (r.Right - r.Left);
        if (Kind == 4)
            r.Bottom = r.Top + (r.Right - r.Left) / 2;
        layer->SetLocation(r);
        layer->Fill()->SetMode(fm_Solid);
        layer->Fill()->SetSolid(0xFFFF0000);
        if (TVyqEffectShadow *shadow = FirstShadow(*layer))
            SetSoftShadow(*shadow);
        // Stored as it is, below the smallest absolute width the library would accept: the shape
        // tab shows it on its bar as 2.
        layer->Stroke()->SetWidth(NewStrokeWidth);
        // Follows the width on purpose: with absolute widths already on, the value would fall
        // under the library's minimum.
        layer->Stroke()->SetPersent(false);
        layer->SetHitAlpha(false);
        // On for the circle and the semicircle; the star starts square but is not held to it.
        layer->SetProp(Kind == 3 || Kind == 4);
    }
    view->UnSelectLayer(false);
    view->SelectLayer(layer, false);
    ProjectViewMenuChangeActiveLayer();
}

// Deletes the active layers of whatever type, not just texts; the menu's delete item and
// ItemCutClick end here as well.
void TFrameTitleTemplate::ButtonDeleteTextClick(TObject *)
{
    TVyqView *view = ProjectViewMenu->View();
    {
        TVyqUpdateBracket bracket(*view);
        // The active layer is asked for anew on each turn, because freeing one changes the list.
        // The null check ends the loop if the count and the layer disagree.
        while (view->GetActiveLayerCount() > 0) {
            TVyqObject *layer = view->GetActiveLayer();
            if (layer == nullptr)
                break;
            layer->SetDelete(true);
            layer->Free();
        }
    }
    view->UnSelectLayer(true);
    UpdateComponents();
    ProjectViewMenu->Invalidate();
}

// The common step after a change of selection: stops playing, puts the active layer at rest, fills
// the panel for its type and opens the matching tab. With no layer active, the panels and tabs
// stay as they are and just the visible layers and the controls are refreshed.
void TFrameTitleTemplate::ProjectViewMenuChangeActiveLayer()
{
    TVyqView *view = ProjectViewMenu->View();
    if (view->Pages() == nullptr || view->Pages()->Count() == 0)
        return;
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    TVyqLayer *layer = ProjectViewMenu->GetActiveLayer();
    if (layer != nullptr) {
        // Makes sure the layer has its animation record before UserData is read. The record holds
        // the transparency to return to.
        AddLayerAnimationRec(layer);
        if (const auto *rec = static_cast<const TLayerAnimationRec *>(layer->UserData())) {
            // The active layer is edited at rest.
            layer->SetTransparent(rec->Transparent);
            layer->SetLayerAnimation(laNone);
        }
        // Each panel is filled before its tab is brought up. A layer of another type leaves the
        // current tab open, though its times and animation are still shown.
        if (dynamic_cast<TVyqLayerText *>(layer) != nullptr) {
            SettingsTextToPanel();
            PageControlEditor->SetActivePage(TabSheetText);
            PageControlText->SetActivePage(TabSheetTextOptions);
            PlaceTextPageHeaders();
        } else if (dynamic_cast<TVyqLayerPicture *>(layer) != nullptr) {
            SettingsImageToPanel();
            PageControlEditor->SetActivePage(TabSheetImage);
        } else if (dynamic_cast<TVyqLayerShape *>(layer) != nullptr) {
            SettingsShapeToPanel();
            PageControlEditor->SetActivePage(TabSheetShape);
        }
        SettingsTimesToPanel();
        SettingsAnimationToPanel();
    }
    UpdateVisibleLayersAt(ProgressBar->Position());
    UpdateComponents();
}

// Selects the first text layer in page order that is visible; pictures and shapes are passed over.
// If there is none, the selection stays as it was.
void TFrameTitleTemplate::ProjectViewMenuSelectFirstLayer()
{
    TVyqView *view = ProjectViewMenu->View();
    TVyqPage *page = FirstPage(view);
    if (page == nullptr || page->Layers() == nullptr)
        return;
    for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
        auto *text = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(i));
        if (text != nullptr && text->Visible()) {
            view->UnSelectLayer(false);
            view->SelectLayer(text, false);
            ProjectViewMenuChangeActiveLayer();
            return;
        }
    }
}

// Builds the page view's context menu from one table. The component names matter:
// MenuProjectViewPopup finds the level items by them, so a name changed here has to be changed
// there.
void TFrameTitleTemplate::BuildViewMenu()
{
    MenuProjectView = new TPopupMenu(this);
    MenuProjectView->SetName(QStringLiteral("MenuProjectView"));
    struct TItem {
        const char *Name;
        const char16_t *Caption;
        std::function<void()> Click;
    };
    // A caption of "-" makes a separator, and such an entry has no action.
    const TItem items[] = {
        {"ItemCut", u"Вырезать", [this] { ItemCutClick(nullptr); }},
        {"ItemCopy", u"Копировать", [this] { ItemCopyClick(nullptr); }},
        {"ItemPaste", u"Вставить", [this] { ItemPasteClick(nullptr); }},
        {"N1", u"-", nullptr},
        {"ItemDelete", u"Удалить", [this] { ButtonDeleteTextClick(nullptr); }},
        {"N2", u"-", nullptr},
        {"ItemAddText", u"Добавить текст", [this] { ButtonAddTextClick(nullptr); }},
        {"ItemAddImage", u"Добавить картинку", [this] { ButtonAddImageClick(nullptr); }},
        {"N3", u"-", nullptr},
        {"PopupMenuVYQLevelUp", u"Переместить на уровень выше", [this] { MoveActiveLayer(1, 0); }},
        {"PopupMenuVYQLevelDown", u"Переместить на уровень ниже", [this] { MoveActiveLayer(-1, 0); }},
        {"PopupMenuVYQLevelForeground", u"На передний план", [this] { MoveActiveLayer(0, 1); }},
        {"PopupMenuVYQLevelBackground", u"На задний план", [this] { MoveActiveLayer(0, -1); }},
        {"N4", u"-", nullptr},
        {"ItemGrid", u"Привязка к сетке", [this] { ItemGridClick(nullptr); }},
    };
    for (const TItem &i : items) {
        auto *item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(i.Name));
        item->SetCaption(QString::fromUtf16(i.Caption));
        // The action is copied into the handler, since the table is gone when this method returns.
        if (i.Click)
            item->OnClick = [click = i.Click](TObject *) { click(); };
        MenuProjectView->Items()->Add(item);
    }
    MenuProjectView->OnPopup = [this](TObject *Sender) { MenuProjectViewPopup(Sender); };
    ProjectViewMenu->SetPopupMenu(MenuProjectView);
}

// Looks a menu item up by its component name among those the frame owns. An unknown name, or one
// of another kind of component, gives null, and MenuProjectViewPopup uses the result without a
// check.
TMenuItem *TFrameTitleTemplate::MenuItem(const QString &Name) const
{
    return dynamic_cast<TMenuItem *>(FindComponent(Name));
}

// The layers are deleted only when Cut reports success, so a failed transfer to the clipboard does
// not lose them.
void TFrameTitleTemplate::ItemCutClick(TObject *)
{
    TVyqView *view = ProjectViewMenu->View();
    if (view->GetActiveLayerCount() > 0 && view->Cut(vcm_ActiveLayer))
        ButtonDeleteTextClick(nullptr);
    UpdateComponents();
}

void TFrameTitleTemplate::ItemCopyClick(TObject *)
{
    // Selected text in the focused memo comes first; with the focus but no selection, the active
    // layer is copied.
    if (MemoText->Focused() && !MemoText->SelText().isEmpty()) {
        MemoText->CopyToClipboard();
        return;
    }
    TVyqView *view = ProjectViewMenu->View();
    if (view->GetActiveLayerCount() > 0)
        view->Copy(vcm_ActiveLayer);
    UpdateComponents();
}

void TFrameTitleTemplate::ItemPasteClick(TObject *)
{
    // The focus alone sends the paste to the memo, without regard to a selection, unlike copying.
    if (MemoText->Focused()) {
        MemoText->PasteFromClipboard();
        return;
    }
    TVyqView *view = ProjectViewMenu->View();
    // Pasted content is treated like a newly selected layer, so the panels and the tab follow it.
    if (view->IsPaste({vcm_ActiveLayer}) && view->Paste(10.0f))
        ProjectViewMenuChangeActiveLayer();
    UpdateComponents();
}

void TFrameTitleTemplate::ItemGridClick(TObject *)
{
    // While FUpdatingComponents is set the controls are being refreshed by code, and a click
    // raised by that must not toggle the grid.
    if (FUpdatingComponents)
        return;
    TVyqView *view = ProjectViewMenu->View();
    if (view->Pages() == nullptr)
        return;
    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(p));
        TVyqGridRect *grid = page != nullptr ? page->GridRect() : nullptr;
        if (grid == nullptr)
            continue;
        // Each page is toggled from its own state, so pages that differ go on differing.
        grid->SetEnable(!grid->Enable());
        grid->SetCenter(true);
        grid->SetSize({32, 32});
        grid->SetMagnet(8.0f);
    }
    ProjectViewMenu->Invalidate();
}

// Changes the layer's place in the drawing order of the first page. A nonzero Place wins over
// Delta: positive goes to the last index, negative to 0. Otherwise Delta is a step from the
// present index.
void TFrameTitleTemplate::MoveActiveLayer(int32_t Delta, int32_t Place)
{
    TVyqView *view = ProjectViewMenu->View();
    TVyqPage *page = FirstPage(view);
    TVyqObject *layer = view->GetActiveLayer();
    if (page != nullptr && layer != nullptr && page->Layers() != nullptr) {
        TVyqUpdateBracket bracket(*view);
        const int32_t count = page->Layers()->Count();
        const int32_t index = page->Layers()->IndexOf(layer);
        int32_t target = Place > 0 ? count - 1 : Place < 0 ? 0 : index + Delta;
        // Steps past either end are held: with 5 layers, index 4 and Delta 1 give 5, held at 4,
        // which equals the present index, so nothing moves.
        target = std::clamp(target, 0, count - 1);
        // An index of -1 means the layer is not on the first page, and it is then left alone.
        if (index >= 0 && target != index)
            page->Layers()->Move(layer, target);
    }
    UpdateComponents();
    ProjectViewMenu->Invalidate();
}

// Enables the level items just where MoveActiveLayer would move something. With 5 layers, index 0
// can only go up and index 4 only down; an index of -1, no layer or one from another page,
// disables the four of them.
void TFrameTitleTemplate::MenuProjectViewPopup(TObject *)
{
    TVyqView *view = ProjectViewMenu->View();
    TVyqPage *page = FirstPage(view);
    TVyqObject *layer = view->GetActiveLayer();
    const int32_t index = page != nullptr && layer != nullptr ? page->Layers()->IndexOf(layer) : -1;
    const int32_t count = page != nullptr && page->Layers() != nullptr ? page->Layers()->Count() : 0;
    MenuItem(QStringLiteral("PopupMenuVYQLevelBackground"))->SetEnabled(index > 0);
    MenuItem(QStringLiteral("PopupMenuVYQLevelDown"))->SetEnabled(index > 0);
    MenuItem(QStringLiteral("PopupMenuVYQLevelForeground"))->SetEnabled(index >= 0 && index < count - 1);
    MenuItem(QStringLiteral("PopupMenuVYQLevelUp"))->SetEnabled(index >= 0 && index < count - 1);
    UpdateComponents();
}
