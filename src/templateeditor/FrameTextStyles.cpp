// The text styles of the text tab: the browser of the program's styles, a style applied to the
// active text layer by a click, added as a new text layer by a double click, and dragged onto the
// page: onto a text layer it restyles it, onto free space it adds a text layer there.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/sharedforms/FormDrag.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "src/titles/NewTextStyles.h"
#include "src/titles/TextLayerRules.h"
#include "src/titles/TextPresets.h"
#include "src/titles/TextStyles.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <numeric>
#include <vector>

namespace
{

// Where the new text box starts against the pointer of a drop on free space.
constexpr TPoint DropOffset{55, 20};

// The page headers' row under the text buttons and the bar under the header shown.
constexpr int32_t HeaderTop = 44;
constexpr int32_t HeaderHeight = 18;
constexpr int32_t HeaderGap = 18;
constexpr int32_t MarkerHeight = 3;

// A style without its own picture shows its name on the cell.
QImage NamedCell(const QString &Name)
{
    QImage cell(109, 40, QImage::Format_ARGB32);
    cell.fill(QColor(156, 156, 156));
    QPainter painter(&cell);
    painter.setPen(Qt::black);
    painter.drawText(cell.rect(), Qt::AlignCenter, Name);
    return cell;
}

} // namespace

void TFrameTitleTemplate::BuildTextStyles()
{
    // The add and delete buttons and the two labels stay above the style and option pages.
    auto *top = new TPanel(this);
    top->SetName(QStringLiteral("PanelTextTop"));
    top->SetParent(TabSheetText);
    top->SetShowCaption(false);
    top->SetBevelOuter(bvNone);
    top->SetAlign(alTop);
    top->SetHeight(HeaderTop + HeaderHeight + MarkerHeight + 4);
    ButtonAddText->SetParent(top);
    ButtonDeleteText->SetParent(top);
    // The two page headers stand side by side in a row of their own under the buttons, as tabs
    // would; a bar marks the one shown.
    LabelTextStyle = new TLabel(this);
    LabelTextStyle->SetName(QStringLiteral("LabelTextStyle"));
    LabelTextStyle->SetParent(top);
    LabelTextStyle->SetCaption(QString::fromUtf16(u"Стили"));
    LabelTextStyle->SetBounds(ButtonAddText->Left() + 1, HeaderTop, 50, HeaderHeight);
    LabelTextStyle->SetTag(0);
    LabelTextOption = new TLabel(this);
    LabelTextOption->SetName(QStringLiteral("LabelTextOption"));
    LabelTextOption->SetParent(top);
    LabelTextOption->SetCaption(QString::fromUtf16(u"Параметры"));
    LabelTextOption->SetBounds(LabelTextStyle->Left() + 50 + HeaderGap, HeaderTop, 100, HeaderHeight);
    LabelTextOption->SetTag(1);
    for (TLabel *label : {LabelTextStyle, LabelTextOption}) {
        label->SetCursor(crHandPoint);
        label->OnClick = [this](TObject *Sender) { LabelTextStyleClick(Sender); };
        // A translated caption changes a header's width: the row is laid out again.
        label->OnResize = [this](TObject *) { PlaceTextPageHeaders(); };
    }
    ImageSelect5 = new TImage(this);
    ImageSelect5->SetName(QStringLiteral("ImageSelect5"));
    ImageSelect5->SetParent(top);
    ImageSelect5->SetStretch(true);
    {
        QImage bar(8, MarkerHeight, QImage::Format_ARGB32);
        bar.fill(QColor(0x2B, 0x7C, 0xD3));
        ImageSelect5->SetPicture(bar);
    }

    PageControlText = new TPageControl(this);
    PageControlText->SetName(QStringLiteral("PageControlText"));
    PageControlText->SetParent(TabSheetText);
    PageControlText->SetAlign(alClient);
    TabSheetTextStyle = new TTabSheet(this);
    TabSheetTextStyle->SetName(QStringLiteral("TabSheetTextStyle"));
    TabSheetTextStyle->SetPageControl(PageControlText);
    TabSheetTextStyle->SetCaption(QString::fromUtf16(u"Стили"));
    TabSheetTextOptions = new TTabSheet(this);
    TabSheetTextOptions->SetName(QStringLiteral("TabSheetTextOptions"));
    TabSheetTextOptions->SetPageControl(PageControlText);
    TabSheetTextOptions->SetCaption(QString::fromUtf16(u"Параметры"));
    // The two labels above are the pages' headers: the pages show no tabs of their own.
    TabSheetTextStyle->SetTabVisible(false);
    TabSheetTextOptions->SetTabVisible(false);

    BrowserTextStyles = new TImageEnMView(this);
    BrowserTextStyles->SetName(QStringLiteral("BrowserTextStyles"));
    BrowserTextStyles->SetParent(TabSheetTextStyle);
    BrowserTextStyles->SetAlign(alClient);
    BrowserTextStyles->SetThumbWidth(109);
    BrowserTextStyles->SetThumbHeight(40);
    BrowserTextStyles->SetHorizBorder(12);
    BrowserTextStyles->SetVertBorder(12);
    BrowserTextStyles->SetSelectionWidth(2);
    BrowserTextStyles->SetThumbnailsBackground(TColor(156 | (156 << 8) | (156 << 16)));
    BrowserTextStyles->SetTextHeight(0);
    BrowserTextStyles->OnClick = [this](TObject *Sender) { BrowserTextStylesClick(Sender); };
    BrowserTextStyles->OnDblClick = [this](TObject *Sender) { BrowserTextStylesDblClick(Sender); };
    BrowserTextStyles->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift,
                                            int32_t X, int32_t Y) {
        BrowserTextStylesMouseDown(Sender, Button, Shift, X, Y);
    };
    BrowserTextStyles->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        BrowserTextStylesMouseMove(Sender, Shift, X, Y);
    };
    BrowserTextStyles->OnMouseUp = [this](TObject *Sender, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        BrowserTextStylesMouseUp(Sender, BrowserTextStyles->ClientToScreen({X, Y}));
    };
    TabSheetTextStyle->OnResize = [this](TObject *) { AlignBrowserGrid(BrowserTextStyles); };
    PageControlText->SetActivePage(TabSheetTextStyle);
    PageControlText->OnChange = [this](TObject *Sender) { PageControlTextChange(Sender); };
    PlaceTextPageHeaders();
}

void TFrameTitleTemplate::PlaceTextPageHeaders()
{
    if (LabelTextStyle == nullptr || LabelTextOption == nullptr || ImageSelect5 == nullptr)
        return;
    const int32_t left = LabelTextStyle->Left() + LabelTextStyle->Width() + HeaderGap;
    if (LabelTextOption->Left() != left)
        LabelTextOption->SetLeft(left);
    const TLabel *current = PageControlText != nullptr && PageControlText->ActivePage() == TabSheetTextOptions
                                ? LabelTextOption
                                : LabelTextStyle;
    ImageSelect5->SetBounds(current->Left() - 1, current->Top() + current->Height() + 2, current->Width() + 2,
                            MarkerHeight);
}

void TFrameTitleTemplate::PageControlTextChange(TObject *)
{
    PlaceTextPageHeaders();
    try {
        if (PageControlText->ActivePage() == TabSheetTextOptions) {
            if (TabSheetTextOptions->CanFocus())
                TabSheetTextOptions->SetFocus();
        } else {
            BrowserTextStyles->Invalidate();
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.PageControlTextChange");
    }
}

void TFrameTitleTemplate::FillTextStylesBrowser()
{
    fPath = ProgramFolder + QStringLiteral("Data/LabelStyles/");
    BrowserTextStyles->Clear();
    const QDir folder(fPath);
    if (folder.exists()) {
        // Every style file is an item; its picture, when one lies beside it, is the thumbnail.
        QStringList styles = folder.entryList({QStringLiteral("*.tdat")}, QDir::Files);
        const TActionsNewTextStyles *marks = FHost != nullptr ? FHost->NewTextStyles() : nullptr;
        std::stable_sort(styles.begin(), styles.end(), [marks](const QString &A, const QString &B) {
            return CompareTextPresetNames(QFileInfo(A).completeBaseName().toLower(),
                                          QFileInfo(B).completeBaseName().toLower(), marks) < 0;
        });
        for (const QString &style : styles) {
            const QString base = QFileInfo(style).completeBaseName();
            QString picture;
            for (const char *ext : {".png", ".jpg", ".bmp"})
                if (QFileInfo::exists(fPath + base + QLatin1String(ext)))
                    picture = fPath + base + QLatin1String(ext);
            const int32_t index = picture.isEmpty() ? BrowserTextStyles->AppendImage(NamedCell(base))
                                                    : BrowserTextStyles->AppendImage(picture);
            BrowserTextStyles->SetImageFileName(index, picture.isEmpty() ? fPath + style : picture);
            BrowserTextStyles->SetImageBottomText(index, base);
        }
    }
    BrowserTextStyles->Deselect();
    BrowserTextStyles->SetViewY(0);
    AlignBrowserGrid(BrowserTextStyles);
}

QString TFrameTitleTemplate::TextStyleFile(int32_t Index) const
{
    if (Index < 0 || Index >= BrowserTextStyles->ImageCount())
        return {};
    return TextStyleFileOf(BrowserTextStyles->ImageFileName(Index));
}

bool TFrameTitleTemplate::ApplyTextStyleFile(TVyqLayerText *Layer, int32_t Index)
{
    const QString file = TextStyleFile(Index);
    if (Layer == nullptr || file.isEmpty() || !QFileInfo::exists(file))
        return false;
    const bool changed = ApplyTextStyleToLayer(*Layer, file, ProgramFolder);
    if (changed) {
        SettingsTextToPanel();
        ProjectViewMenu->Invalidate();
    }
    return changed;
}

void TFrameTitleTemplate::BrowserTextStylesClick(TObject *)
{
    if (BrowserTextStyles->Tag() == 1) {
        BrowserTextStyles->SetTag(0);
        return;
    }
    BrowserTextStyles->Invalidate();
    const int32_t selected = BrowserTextStyles->SelectedImage();
    if (selected >= 0 && FHost != nullptr)
        FHost->SetTextStyleCurIndex(selected);
    if (auto *text = dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer())) {
        try {
            ApplyTextStyleFile(text, selected);
        } catch (...) {
            LogSwallowedException("TFrameTitleTemplate.BrowserTextStylesClick");
        }
        if (selected >= 0 && FHost != nullptr)
            FHost->SetTextStyleCurIndex(selected);
    }
    BrowserTextStyles->SetTag(0);
}

void TFrameTitleTemplate::BrowserTextStylesDblClick(TObject *)
{
    // On a text layer the click has applied the style already.
    if (dynamic_cast<TVyqLayerText *>(ProjectViewMenu->GetActiveLayer()) != nullptr)
        return;
    const int32_t selected = BrowserTextStyles->SelectedImage();
    ButtonAddTextClick(nullptr);
    BrowserTextStyles->SetSelectedImage(selected);
    if (FHost != nullptr && selected >= 0)
        FHost->SetTextStyleCurIndex(selected);
    BrowserTextStylesClick(this);
}

void TFrameTitleTemplate::LabelTextStyleClick(TObject *Sender)
{
    auto *label = dynamic_cast<TLabel *>(Sender);
    if (label == nullptr)
        return;
    PageControlText->SetActivePage(label->Tag() == 0 ? TabSheetTextStyle : TabSheetTextOptions);
    PageControlTextChange(Sender);
}

void TFrameTitleTemplate::BrowserTextStylesMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift,
                                                     int32_t X, int32_t Y)
{
    if (Sender != BrowserTextStyles)
        return;
    const bool single = !Shift.Contains(ssDouble) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    if (single && (Button == mbLeft || Button == mbRight)) {
        DragTextStyleIndex = BrowserTextStyles->ImageAtPos(X, Y);
        if (DragTextStyleIndex >= 0) {
            BrowserTextStyles->ScrollToImage(DragTextStyleIndex);
            BrowserTextStyles->SetSelectedImage(DragTextStyleIndex);
            FNewPos = true;
            if (Button != mbRight)
                MouseDy = Y + BrowserTextStyles->ViewY() - BrowserTextStyles->ImageY(DragTextStyleIndex);
        }
    }
    OldPosition = {X, Y};
}

void TFrameTitleTemplate::BrowserTextStylesMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    BrowserTextStyles->SetCursor(BrowserTextStyles->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
    if (Sender != BrowserTextStyles || !Shift.Contains(ssLeft))
        return;
    const TPoint screen = BrowserTextStyles->ClientToScreen({X, Y});
    if (FDragStart && FormDrag) {
        FormDrag->SetBounds(screen.X - FPosition.X, screen.Y - MouseDy, FormDrag->Width(),
                            FormDrag->Height());
        return;
    }
    if (FDragStart || !FNewPos) {
        FDragStart = false;
        return;
    }
    if (!TextPresetDragStarts(OldPosition, X, Y))
        return;
    FDragStart = true;
    BrowserTextStyles->SetTag(1);
    FDragIndex = DragTextStyleIndex;
    if (FDragIndex < 0)
        return;
    try {
        FormDrag = std::make_unique<TFormDrag>(nullptr);
        const int32_t left = BrowserTextStyles->ImageX(FDragIndex);
        const int32_t top = BrowserTextStyles->ImageY(FDragIndex) - BrowserTextStyles->ViewY();
        FormDrag->SetBounds(0, 0, BrowserTextStyles->ThumbWidth(), BrowserTextStyles->ThumbHeight());
        FormDrag->Image1->SetPicture(BrowserTextStyles->GetImage(FDragIndex));
        FormDrag->Image2->SetVisible(false);
        FormDrag->Image1->SetVisible(true);
        FPosition = {X - left, Y - top};
        FormDrag->SetBounds(screen.X - FPosition.X, screen.Y - MouseDy, FormDrag->Width(),
                            FormDrag->Height());
        FormDrag->Show();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.BrowserTextStylesMouseMove");
    }
}

void TFrameTitleTemplate::BrowserTextStylesMouseUp(TObject *, const TPoint &Screen)
{
    if (!FDragStart) {
        FNewPos = false;
        return;
    }
    FormDrag.reset();
    const auto toPage = [this](const TPoint &ScreenPoint) {
        const TPoint client = ProjectViewMenu->ScreenToClient(ScreenPoint);
        const TFloatPoint scale = ProjectViewMenu->ViewScale();
        return TFloatPoint{scale.X != 0 ? float(client.X) / scale.X : float(client.X),
                           scale.Y != 0 ? float(client.Y) / scale.Y : float(client.Y)};
    };
    try {
        TVyqView *view = ProjectViewMenu->View();
        TVyqPage *page = FirstPage(view);
        const TFloatPoint p = toPage(Screen);
        TVyqLayerText *hit = nullptr;
        for (int32_t i = 0; page != nullptr && hit == nullptr && i < page->Layers()->Count(); ++i) {
            auto *text = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(i));
            if (text == nullptr)
                continue;
            const TFloatRect r = text->Position();
            if (p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom)
                hit = text;
        }
        if (hit != nullptr) {
            if (ApplyTextStyleFile(hit, DragTextStyleIndex) && FHost != nullptr)
                FHost->SetTextStyleCurIndex(DragTextStyleIndex);
        } else if (page != nullptr) {
            const TFloatPoint q = toPage({Screen.X - DropOffset.X, Screen.Y - DropOffset.Y});
            const TFloatPoint size = view->Format()->Size();
            if (q.X < 0 || q.Y < 0 || q.X > size.X || q.Y > size.Y) {
                BrowserTextStyles->SetTag(0);
            } else {
                TVyqLayerText *layer = nullptr;
                {
                    TVyqUpdateBracket viewBracket(*view);
                    layer = VyqCreate<TVyqLayerText>(page->Layers());
                    AddLayerAnimationRec(layer);
                    TVyqUpdateBracket layerBracket(*layer);
                    layer->DefaultLocation(0.3f, 0.3f);
                    const TFloatRect r = layer->Position();
                    layer->SetPosition({q.X, q.Y, q.X + (r.Right - r.Left), q.Y + (r.Bottom - r.Top)});
                    SetNewTextLayerLook(*layer);
                }
                view->UnSelectLayer(false);
                view->SelectLayer(layer, false);
                BrowserTextStyles->SetTag(0);
                BrowserTextStyles->SetSelectedImage(DragTextStyleIndex);
                BrowserTextStylesClick(this);
                // The browser's own click after the release is not a choice.
                BrowserTextStyles->SetTag(1);
                ProjectViewMenuChangeActiveLayer();
            }
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.BrowserTextStylesMouseUp");
    }
    FNewPos = false;
    FDragStart = false;
}
