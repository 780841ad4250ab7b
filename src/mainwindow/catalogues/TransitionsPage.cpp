/*
 * Fills the side page that offers transitions: a category list on the left, thumbnails of the
 * chosen category beside it and two buttons below. Opening the page loads the catalogue once; a
 * category click then rebuilds the browser from the pictures held in memory. Each thumbnail
 * carries its transition index as its tag, and that tag is what the preview, the double click, the
 * buttons and the drag hand on. The edit handlers pass the project editor and history to a helper
 * and finish in AfterEdit with its result. CreateComponents has to run before the other methods
 * use the controls, and the pictures may load earlier than the catalogue, because the timeline
 * asks for its icons through the same store.
 */
#include "src/mainwindow/catalogues/TransitionsPage.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CatalogueDrag.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/TransitionApply.h"
#include "src/mainwindow/catalogues/TransitionCatalogueRules.h"
#include "src/mainwindow/catalogues/TransitionPreview.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>

// One picture read from disk, kept at its full size; thumbnails and icons are scaled copies.
// LoadPictures skips negative indexes, so -1 does not occur in a stored entry. The name serves
// both for sorting and for the lookup of new transitions.
struct TTransitionsPage::TPicture {
    QString Name; // "main\12"
    int32_t Index = -1;
    QImage Image;
};

namespace
{

constexpr int32_t kThumbWidth = 100;
constexpr int32_t kThumbHeight = 76;
constexpr int32_t kIconWidth = 65;
constexpr int32_t kIconHeight = 50;
// The icon list: 59 main, 60 gradient, one video-based.
constexpr int32_t kIconCount = 120;

// Scales the picture into a W x H box without distorting it, and centres it. A bordered 100 x 76
// thumbnail loses 3 pixels on each side, leaving 94 x 70; a 160 x 120 source becomes 93 x 70 there
// and is drawn at (3, 3). Whatever the picture does not cover keeps the background colour.
QImage Fitted(const QImage &Source, int32_t W, int32_t H, QColor Background, bool Border)
{
    QImage out(W, H, QImage::Format_ARGB32);
    out.fill(Background);
    QPainter p(&out);
    if (Border) {
        p.setPen(QColor(223, 222, 222));
        // With a one-pixel pen, Qt's outline reaches one pixel beyond the given width and height,
        // so the -1 keeps the right and bottom edges inside the image.
        p.drawRect(0, 0, W - 1, H - 1);
    }
    const int32_t inset = Border ? 3 : 0;
    const QImage scaled =
        Source.scaled(W - 2 * inset, H - 2 * inset, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((W - scaled.width()) / 2, (H - scaled.height()) / 2, scaled);
    return out;
}

// Copies a Qt image into a new bitmap that the caller owns.
std::unique_ptr<TBitmap32> BitmapOf(const QImage &Image)
{
    auto b = std::make_unique<TBitmap32>();
    // The rows below are copied as raw TColor32 values, so the source must first have 32 bits per
    // pixel with straight alpha; a picture loaded in another format would be misread.
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    b->SetSize(argb.width(), argb.height());
    for (int32_t y = 0; y < argb.height(); ++y)
        std::copy_n(reinterpret_cast<const TColor32 *>(argb.constScanLine(y)), argb.width(), b->ScanLine(y));
    return b;
}

} // namespace

TTransitionsPage::TTransitionsPage(TMainForm &Form) : FForm(Form) {}

// Defined here because TPicture is complete only in this file, and destroying the stored pictures
// needs the full type.
TTransitionsPage::~TTransitionsPage() = default;

// Also answers before CreateComponents has made the preview: there is none yet, so the result is
// false. HidePreview makes the same check.
bool TTransitionsPage::PreviewShown() const
{
    return FPreview && FPreview->Shown();
}

void TTransitionsPage::HidePreview()
{
    if (FPreview)
        FPreview->Hide();
}

// Builds the controls, reads the lists of new items and connects the events. Category names, the
// sort list and the thumbnails are left to LoadCatalogue at the first opening of the page.
// Handlers that use FPreview or FDrag do so without a null check, so no mouse or selection event
// may be dispatched until this method has returned.
void TTransitionsPage::CreateComponents()
{
    PageTransitions = new TTabSheet(&FForm);
    PageTransitions->SetName(QStringLiteral("PageTransitions"));
    PageTransitions->SetPageControl(FForm.SidePages());
    PanelCtgTransitions = new TPanel(&FForm);
    PanelCtgTransitions->SetName(QStringLiteral("PanelCtgTransitions"));
    PanelCtgTransitions->SetParent(PageTransitions);
    PanelCtgTransitions->SetBevelOuter(bvNone);
    PanelCtgTransitions->SetShowCaption(false);
    PanelCtgTransitions->SetWidth(160);
    PanelCtgTransitions->SetAlign(alLeft);
    ListBoxTransitionCtg = new TListBox(&FForm);
    ListBoxTransitionCtg->SetName(QStringLiteral("ListBoxTransitionCtg"));
    ListBoxTransitionCtg->SetParent(PanelCtgTransitions);
    ListBoxTransitionCtg->SetAlign(alClient);
    // The tag holds the loaded row plus one; -1 means that no row is loaded, so the first click on
    // any row loads it.
    ListBoxTransitionCtg->SetTag(-1);
    ListBoxTransitionCtg->SetStyle(lbOwnerDrawFixed);
    ListBoxTransitionCtg->SetItemHeight(30);
    ListBoxTransitionCtg->SetColor(TColor(0xF4F4F4));
    ListBoxTransitionCtg->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect,
                                              TOwnerDrawState State) {
        ListBoxTransitionCtgDrawItem(Index, Rect, State.Contains(odSelected));
    };
    ListBoxTransitionCtg->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        ListBoxTransitionCtgMouseMove(X, Y);
    };
    ListBoxTransitionCtg->OnMouseLeave = [this](TObject *) { ListBoxTransitionCtgMouseLeave(); };
    FNewBadge = NewItemBadgeImage();
    const QString folder = ProgramFolder + QStringLiteral("Transitions/");
    ActionsNewTransitions = std::make_unique<TActionsNewTransitions>();
    ActionsNewTransitions->LoadNewTransitionsFromFile(folder + QStringLiteral("NewTransitions.dat"), true);
    ActionsNewCtgTransitions = std::make_unique<TActionsNewCtgTransitions>();
    ActionsNewCtgTransitions->LoadNewCtgTransitionsFromFile(folder + QStringLiteral("NewTransitionCtg.dat"),
                                                            true);
    // Icons are stored by position, so the loop ends at the first one that cannot be read:
    // skipping it would move the later icons to the wrong place. Icons above 21 pixels in either
    // direction are shrunk in proportion, 42 x 30 to 21 x 15 for instance; smaller ones stay as
    // they are.
    for (int32_t i = 0; i < 5; ++i) {
        const QImage icon(ProgramFolder + QStringLiteral("Transitions/CtgIcons/%1.png").arg(i));
        if (icon.isNull())
            break;
        ImageListCtgTransition.push_back(
            icon.width() > 21 || icon.height() > 21
                ? icon.scaled(21, 21, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : icon);
    }
    PanelTransitionButtons = new TPanel(&FForm);
    PanelTransitionButtons->SetName(QStringLiteral("PanelTransitionButtons"));
    PanelTransitionButtons->SetParent(PageTransitions);
    PanelTransitionButtons->SetBevelOuter(bvNone);
    PanelTransitionButtons->SetShowCaption(false);
    PanelTransitionButtons->SetHeight(36);
    PanelTransitionButtons->SetAlign(alBottom);
    const auto button = [this](const char *Name, const char16_t *Caption, int32_t Left) {
        auto *b = new TButton(&FForm);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(PanelTransitionButtons);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(Left, 4, 200, 28);
        return b;
    };
    BitBtnSelectTransitionAll = button("BitBtnSelectTransitionAll", u"Применить ко всем", 8);
    BitBtnRandomTransitions = button("BitBtnRandomTransitions", u"Случайные переходы", 216);
    ImageEnMViewTransitions = new TImageEnMView(&FForm);
    ImageEnMViewTransitions->SetName(QStringLiteral("ImageEnMViewTransitions"));
    ImageEnMViewTransitions->SetParent(PageTransitions);
    ImageEnMViewTransitions->SetAlign(alClient);
    ImageEnMViewTransitions->SetThumbWidth(kThumbWidth);
    ImageEnMViewTransitions->SetThumbHeight(kThumbHeight);
    ImageEnMViewTransitions->SetHorizBorder(2);
    ImageEnMViewTransitions->SetVertBorder(15);
    ImageEnMViewTransitions->SetSelectionWidth(3);
    ImageEnMViewTransitions->SetTextHeight(0);
    ImageEnMViewTransitions->SetThumbnailsBackground(RGB(238, 238, 238));

    ListBoxTransitionCtg->OnClick = [this](TObject *Sender) { ListBoxTransitionCtgClick(Sender); };
    ImageEnMViewTransitions->OnDblClick = [this](TObject *Sender) {
        ImageEnMViewTransitionsDblClick(Sender);
    };
    ImageEnMViewTransitions->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t, int32_t,
                                                   const TRect &ImageRect, TCanvas *Canvas) {
        ImageEnMViewTransitionsImageDraw2(Idx, ImageRect, Canvas);
    };
    ImageEnMViewTransitions->OnClick = [this](TObject *) { TransitionButtonsTestEnable(); };
    // The page check matters while the catalogue loads, since ButtonTransitionsClick fills the
    // browser before it activates the page; a selection event at that point must not put the
    // preview in place of the player.
    ImageEnMViewTransitions->OnImageSelect = [this](TObject *, int32_t Idx) {
        if (FForm.SidePages()->ActivePage() != PageTransitions || Idx < 0 ||
            Idx >= ImageEnMViewTransitions->ImageCount())
            return;
        TransitionButtonsTestEnable();
        FPreview->ShowTransition(int32_t(ImageEnMViewTransitions->ImageTag(Idx)));
    };
    FPreview = std::make_unique<TTransitionPreview>(FForm);
    FPreview->CreateComponents();
    TimerTransitionHint = new TTimer(&FForm);
    TimerTransitionHint->SetName(QStringLiteral("TimerTransitionHint"));
    TimerTransitionHint->SetInterval(100);
    TimerTransitionHint->SetEnabled(false);
    TimerTransitionHint->SetOnTimer([this](TObject *Sender) { TimerTransitionHintTimer(Sender); });
    // Never shown: the hint draws its own frame where this lies.
    ImageTransitionsHint = new TPanel(&FForm);
    ImageTransitionsHint->SetName(QStringLiteral("ImageTransitionsHint"));
    ImageTransitionsHint->SetParent(ImageEnMViewTransitions);
    ImageTransitionsHint->SetVisible(false);
    BitBtnSelectTransitionAll->OnClick = [this](TObject *Sender) { BitBtnSelectTransitionAllClick(Sender); };
    BitBtnRandomTransitions->OnClick = [this](TObject *Sender) { BitBtnRandomTransitionsClick(Sender); };
    FDrag = std::make_unique<TCatalogueDrag>(FForm, *ImageEnMViewTransitions, mmEffect);
    ImageEnMViewTransitions->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift,
                                                  int32_t X, int32_t Y) {
        // The second press of a double click arrives with ssDouble and is not passed on as the
        // start of a drag, because the double click itself already applies the transition.
        FDrag->MouseDown(Button == mbLeft && !Shift.Contains(ssDouble), X, Y);
    };
    ImageEnMViewTransitions->OnMouseMove = [this](TObject *, TShiftState Shift, int32_t X, int32_t Y) {
        FDrag->MouseMove(Shift.Contains(ssLeft), X, Y);
    };
    ImageEnMViewTransitions->OnMouseUp = [this](TObject *Sender, TMouseButton, TShiftState, int32_t,
                                                int32_t) { ImageEnMViewTransitionsMouseUp(Sender); };
    // The timeline's marks show their icons from the start, before the page is ever opened.
    FForm.TimeLineControl()->OnGetTransitionBitmap32 = [this](TObject *, int32_t, int32_t Index) {
        if (!FPicturesLoaded)
            LoadPictures();
        return TransitionIcon(Index);
    };
}

// Runs at the first opening of the page. The sort list and the pictures must both be in place
// before the simulated click at the end, because that click builds the first category from them.
void TTransitionsPage::LoadCatalogue()
{
    FLoaded = true;
    ListCtgTransitionsInit();
    const QString folder = ProgramFolder + QStringLiteral("Transitions/");
    FSortList = LoadTransitionSortList(folder + QStringLiteral("SortAllTransitions.dat"));
    if (!FPicturesLoaded)
        LoadPictures();
    ListBoxTransitionCtg->SetItemIndex(FCategoryKeys.isEmpty() ? -1 : 0);
    // Forgets the loaded row, so that the click below cannot be taken for a repeat. With no
    // categories the item index is -1 and the click does nothing.
    ListBoxTransitionCtg->SetTag(-1);
    ListBoxTransitionCtgClick(ListBoxTransitionCtg);
}

// Reads the category rows, their captions and their members again, both at the first load and
// after a change of language. It restores the chosen row but leaves the thumbnails alone; filling
// the browser is the job of ListBoxTransitionCtgClick.
void TTransitionsPage::ListCtgTransitionsInit()
{
    // Taken before the list is cleared, as the row could not be restored afterwards.
    const int32_t chosen = ListBoxTransitionCtg->ItemIndex();
    const QString folder = ProgramFolder + QStringLiteral("Transitions/");
    // Categories: keys in file order, captions of the user's language.
    const TTextCategoryNames names =
        LoadTextCategoryNames(folder + QStringLiteral("TransitionsCtgNames.dat"), GetLanguageName());
    FCategoryKeys = names.Keys;
    ListBoxTransitionCtg->Items().Clear();
    for (const QString &key : FCategoryKeys) {
        // The key itself is shown when no caption line exists for it. Lines have the form
        // key=caption, and the text is cut after the equals sign; if a key occurs twice, the later
        // line wins.
        QString caption = key;
        for (const QString &line : names.Captions)
            if (line.startsWith(key + u'='))
                caption = line.mid(key.size() + 1);
        ListBoxTransitionCtg->Items().Add(caption);
    }
    // One entry per category, in step with FCategoryKeys, so that a row number indexes both. A
    // category without members keeps an empty list instead of moving those after it.
    FMembers.assign(size_t(FCategoryKeys.size()), QStringList());
    const QString catalogue = folder + QStringLiteral("TransitionsPresetsCtg.dat");
    for (qsizetype c = 0; c < FCategoryKeys.size(); ++c) {
        // The category key takes the place of the language name here, so the same reader returns
        // the lines belonging to that category.
        const TTextCategoryNames members = LoadTextCategoryNames(catalogue, FCategoryKeys[c]);
        if (members.Keys.isEmpty() || !QFileInfo::exists(catalogue))
            continue;
        for (const QString &line : members.Captions)
            FMembers[size_t(c)] << line.mid(line.indexOf(u'=') + 1);
    }
    // The rows are the same keys in any language: the browser's category stays chosen.
    if (chosen >= 0 && chosen < ListBoxTransitionCtg->Items().Count())
        ListBoxTransitionCtg->SetItemIndex(chosen);
    else if (ListBoxTransitionCtg->Items().Count() > 0)
        ListBoxTransitionCtg->SetItemIndex(0);
    // Comes after the captions are filled in, because the width is measured from them; the call
    // after it then works with the new width.
    PanelCtgTransitionsCalcWidth();
    AlignWidthPanelsCtg(FForm);
}

// The null check covers a row drawn before CreateComponents has read the list of new categories,
// and the range check covers rows without a key, such as -1.
bool TTransitionsPage::IsNewCategory(int32_t Row) const
{
    return ActionsNewCtgTransitions != nullptr && Row >= 0 && Row < FCategoryKeys.size() &&
           ActionsNewCtgTransitions->IsNewCtg(FCategoryKeys[Row]);
}

// A transition counts as new when either its name or its index is listed.
bool TTransitionsPage::IsNewTransition(const QString &Name, int32_t Tag) const
{
    return ActionsNewTransitions != nullptr &&
           (ActionsNewTransitions->IsNewTransitions(Name) || ActionsNewTransitions->IsNewTransitions(Tag));
}

void TTransitionsPage::ImageEnMViewTransitionsImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas)
{
    // A badge that cannot be drawn is left out: the browser draws on.
    try {
        TImageEnMView &view = *ImageEnMViewTransitions;
        // The browser's bottom text and tag are the name and index set by LoadTransitionsToCtg,
        // which is how the badge test finds its transition without going back to FPictures.
        if (Canvas == nullptr || FNewBadge.isNull() || Idx < 0 || Idx >= view.ImageCount() ||
            !IsNewTransition(view.ImageBottomText(Idx), int32_t(view.ImageTag(Idx))))
            return;
        Canvas->Draw(ImageRect.Right - FNewBadge.width(), ImageRect.Top + 2, FNewBadge);
    } catch (const std::exception &) {
        LogSwallowedException("TTransitionsPage.ImageEnMViewTransitionsImageDraw2");
    }
}

void TTransitionsPage::ListBoxTransitionCtgDrawItem(int32_t Index, const TRect &Rect, bool Selected)
{
    DrawCategoryListRow(*ListBoxTransitionCtg, Index, Rect, Selected, FListBoxTransitionCtgIndexMouse,
                        ImageListCtgTransition, 1, IsNewCategory(Index), FNewBadge, 6);
}

void TTransitionsPage::ListBoxTransitionCtgMouseMove(int32_t X, int32_t Y)
{
    CategoryRowMouseMove(
        *ListBoxTransitionCtg, X, Y, FListBoxTransitionCtgIndexMouse,
        [this](int32_t I) { return IsNewCategory(I); }, FNewBadge.width());
}

void TTransitionsPage::ListBoxTransitionCtgMouseLeave()
{
    CategoryRowMouseLeave(*ListBoxTransitionCtg, FListBoxTransitionCtgIndexMouse);
}

// Replaces the starting width of 160. IsNewCategory looks up FCategoryKeys, so the keys must
// already match the rows when this runs.
void TTransitionsPage::PanelCtgTransitionsCalcWidth()
{
    // Measured by the names the rows show, so that none is cut short.
    TListBox &list = *ListBoxTransitionCtg;
    const std::vector<TCategoryName> names =
        CategoryNames(list, [this](int32_t I) { return IsNewCategory(I); });
    PanelCtgTransitions->SetWidth(
        CategoryColumnWidth(WidestCategoryName(list.Font(), names, FNewBadge.width()),
                            list.Margins().Left() + list.Margins().Right(), double(ScreenScale)));
}

void TTransitionsPage::InitLangResource()
{
    // Before the first opening there is nothing to translate: LoadCatalogue asks for the current
    // language itself.
    if (!FLoaded)
        return;
    ListCtgTransitionsInit();
    AlignImageEnThumbnailsWithBorder(ImageEnMViewTransitions);
}

// Shows the hint once. The timer stops itself at its first tick, and the tag becomes 1 only if the
// page is still active. If the user has left within those 100 ms the tag stays 0, and the next
// opening of the page starts the timer again.
void TTransitionsPage::TimerTransitionHintTimer(TObject *)
{
    TimerTransitionHint->SetEnabled(false);
    if (FForm.SidePages()->ActivePage() != PageTransitions)
        return;
    TimerTransitionHint->SetTag(1);
    // The second thumbnail of the second row (the first when one column fits), where the browser
    // draws it now and after the window changed its size.
    const auto place = [this] {
        const TImageEnMView &view = *ImageEnMViewTransitions;
        const TRect r = ThumbnailHintPlace(view, view.ColumnCount() > 1 ? 1 : 0, 1);
        ImageTransitionsHint->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    };
    place();
    THintOverlayRequest request;
    // The callback holds its own copy of place, so it stays usable after this method returns; it
    // captures the page by pointer, so the page must outlive the hint.
    request.Relocate = [place](std::vector<THintOverlay::TTarget> &) { place(); };
    ShowTransitionHint(&FForm, ImageTransitionsHint, request);
}

// Fills the picture store for the browser and the icon table for the timeline in one pass. The
// loaded flag is set first, so pictures that fail to load are not tried again by the callers that
// test it.
void TTransitionsPage::LoadPictures()
{
    FPicturesLoaded = true;
    const QString folder = ProgramFolder + QStringLiteral("Transitions/");
    // Pictures on disk, each with its own index: a missing one shifts nothing.
    FPictures.clear();
    Bitmap32ListEffects1.clear();
    Bitmap32ListEffects1.resize(kIconCount);
    const struct {
        const char *Folder;
        int32_t First, Last;
    } groups[] = {{"Main", 1, 71}, {"Gradient", 1, 60}, {"WithVideo", 0, 1}};
    for (const auto &g : groups)
        for (int32_t n = g.First; n <= g.Last; ++n) {
            const QString file = folder + QString::fromLatin1(g.Folder) + u'/' + QString::number(n) + ".png";
            const int32_t index = TransitionIndexOf(QString::fromLatin1(g.Folder), n);
            QImage image;
            // A number without a table index, without a file or with an unreadable picture is
            // passed over, so the ranges above may be wider than what exists.
            if (index < 0 || !QFileInfo::exists(file) || !image.load(file))
                continue;
            FPictures.push_back(
                {QString::fromLatin1(g.Folder).toLower() + u'\\' + QString::number(n), index, image});
            // All video-based indexes share the last slot, 119, and the first picture to reach a
            // slot keeps it. Other indexes use their own slot; one of 120 or more gets no icon,
            // though its picture still appears in the browser.
            const int32_t icon = index >= kVideoTransitionIndexBase ? kIconCount - 1 : index;
            if (icon < kIconCount && !Bitmap32ListEffects1[size_t(icon)])
                Bitmap32ListEffects1[size_t(icon)] =
                    BitmapOf(Fitted(image, kIconWidth, kIconHeight, Qt::transparent, false));
        }
}

void TTransitionsPage::ButtonTransitionsClick(TObject *)
{
    // The work pages come back in place of a clip's or layer's open panel.
    FForm.LayerOptions().ButtonOptionsCloseClick(nullptr);
    // Without clips the page is neither opened nor loaded; the user only gets the message.
    if (FForm.TimeLineModel()->FrameList()->Count() == 0) {
        ShowMessageBoxStyled(CAPTION_MSG_ADD_CLIP + QStringLiteral("\r\n   "), MB_ICONINFORMATION, QString(),
                             nullptr);
        return;
    }
    // Loading comes before activation, so the selection handler ignores whatever happens in the
    // browser meanwhile. TransitionButtonsTestEnable, on the other hand, works only on the active
    // page and therefore runs again at the end.
    if (!FLoaded)
        LoadCatalogue();
    FForm.SidePages()->SetActivePage(PageTransitions);
    FForm.PanelToolsRefrButtons(3);
    if (TimerTransitionHint->Tag() == 0)
        TimerTransitionHint->SetEnabled(true);
    // Back on the page, the selected transition plays again in place of the player.
    if (const int32_t selected = ImageEnMViewTransitions->SelectedImage();
        selected >= 0 && selected < ImageEnMViewTransitions->ImageCount())
        FPreview->ShowTransition(int32_t(ImageEnMViewTransitions->ImageTag(selected)));
    TransitionButtonsTestEnable();
}

void TTransitionsPage::ListBoxTransitionCtgClick(TObject *)
{
    const int32_t row = ListBoxTransitionCtg->ItemIndex();
    // Skips a click on the row already on show, which would otherwise rebuild the browser and lose
    // the selection. After row 2 is loaded the tag is 3, and another click on row 2 finds 2 == 3 -
    // 1.
    if (row < 0 || row == ListBoxTransitionCtg->Tag() - 1)
        return;
    LoadTransitionsToCtg(row);
    ListBoxTransitionCtg->SetTag(row + 1);
}

// Fills the browser with one category. Row 0 shows all loaded pictures and does not use its own
// member list; other rows look up their members by index. A row beyond FMembers leaves the browser
// empty.
void TTransitionsPage::LoadTransitionsToCtg(int32_t IndexCtg)
{
    ImageEnMViewTransitions->Clear();
    // Points into FPictures, which must not change until the thumbnails are appended.
    std::vector<const TPicture *> shown;
    if (IndexCtg <= 0) {
        for (const TPicture &p : FPictures)
            shown.push_back(&p);
        // Pictures that compare as equal stay in the order in which LoadPictures found them.
        std::stable_sort(shown.begin(), shown.end(), [this](const TPicture *a, const TPicture *b) {
            return CompareTransitionThumbs(a->Name, IsNewTransition(a->Name, a->Index), b->Name,
                                           IsNewTransition(b->Name, b->Index), FSortList) < 0;
        });
    } else if (size_t(IndexCtg) < FMembers.size()) {
        // Members outside the table are skipped; the rest keep the file's order.
        for (const QString &member : FMembers[size_t(IndexCtg)]) {
            const int32_t index = TransitionIndexOfMember(member);
            const auto it = std::find_if(FPictures.begin(), FPictures.end(),
                                         [index](const TPicture &p) { return p.Index == index; });
            if (index >= 0 && it != FPictures.end())
                shown.push_back(&*it);
        }
    }
    for (const TPicture *p : shown) {
        const int32_t i = ImageEnMViewTransitions->AppendImage(
            Fitted(p->Image, kThumbWidth, kThumbHeight, QColor(238, 238, 238), true));
        ImageEnMViewTransitions->SetImageTag(i, p->Index);
        ImageEnMViewTransitions->SetImageBottomText(i, p->Name);
    }
    // The old selection belonged to the previous category. With none left, the button for all
    // clips is switched off by the call below.
    ImageEnMViewTransitions->Deselect();
    TransitionButtonsTestEnable();
}

std::vector<int32_t> TTransitionsPage::BrowserTags() const
{
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < ImageEnMViewTransitions->ImageCount(); ++i)
        tags.push_back(int32_t(ImageEnMViewTransitions->ImageTag(i)));
    return tags;
}

// Returns null for an index outside the table and for a slot whose picture was not loaded, so
// callers must be ready for both. The page keeps ownership of the bitmap.
TBitmap32 *TTransitionsPage::TransitionIcon(int32_t Index) const
{
    return Index >= 0 && Index < int32_t(Bitmap32ListEffects1.size())
               ? Bitmap32ListEffects1[size_t(Index)].get()
               : nullptr;
}

// The common end of the edits made here. The timeline is redrawn only after a real change, while
// the undo and transition buttons are brought up to date in either case.
void TTransitionsPage::AfterEdit(bool Changed)
{
    if (Changed)
        FForm.TimeLineControl()->InvalidateComponent(true);
    FForm.UndoRedoTestEnable();
    TransitionButtonsTestEnable();
}

void TTransitionsPage::ImageEnMViewTransitionsDblClick(TObject *)
{
    const int32_t selected = ImageEnMViewTransitions->SelectedImage();
    TTimeLineModel &model = *FForm.TimeLineModel();
    if (selected < 0 || model.FrameIndex() < 0)
        return;
    // The transition goes to the selected clips, or to the current one if none is selected: with
    // clips 0 and 2 selected the list is {0, 2}, with no selection and current clip 1 it is {1}.
    // The check above guarantees that the fallback index is not negative.
    std::vector<int32_t> clips;
    for (int32_t i = 0; i < model.FrameList()->Count(); ++i)
        if (model.FrameList()->GetFrame(i)->Select())
            clips.push_back(i);
    if (clips.empty())
        clips.push_back(model.FrameIndex());
    AfterEdit(GiveTransitionToClips(*FForm.ProjectEditor(), FForm.History(), clips,
                                    int32_t(ImageEnMViewTransitions->ImageTag(selected))));
}

void TTransitionsPage::BitBtnSelectTransitionAllClick(TObject *)
{
    const int32_t selected = ImageEnMViewTransitions->SelectedImage();
    if (selected < 0)
        return;
    AfterEdit(GiveTransitionToAllClips(*FForm.ProjectEditor(), FForm.History(),
                                       int32_t(ImageEnMViewTransitions->ImageTag(selected))));
}

void TTransitionsPage::BitBtnRandomTransitionsClick(TObject *)
{
    // Seeded once per thread and then kept, so repeated clicks continue one random sequence. The
    // tags passed along are those now in the browser, so the category on show decides which
    // transitions are offered to the draw.
    static thread_local std::mt19937 rng{std::random_device{}()};
    AfterEdit(GiveRandomTransitions(*FForm.ProjectEditor(), FForm.History(), BrowserTags(), rng));
}

// Both buttons need at least one clip whose effect duration is above 0; the one for all clips also
// needs a selected thumbnail. Away from the page nothing is updated, which is why opening the page
// calls this again.
void TTransitionsPage::TransitionButtonsTestEnable()
{
    if (FForm.SidePages()->ActivePage() != PageTransitions)
        return;
    const TFrameList &clips = *FForm.TimeLineModel()->FrameList();
    bool anyLength = false;
    for (int32_t i = 0; i < clips.Count(); ++i)
        anyLength = anyLength || clips.GetFrame(i)->EffectDuration() > 0;
    BitBtnRandomTransitions->SetEnabled(anyLength);
    BitBtnSelectTransitionAll->SetEnabled(anyLength && ImageEnMViewTransitions->SelectedImage() >= 0);
}

void TTransitionsPage::ImageEnMViewTransitionsMouseUp(TObject *)
{
    // Read before MouseUp ends the drag, so the result does not depend on whether the index
    // survives that call. MouseUp is called even when there is nothing to drop, because the drag
    // must be ended in any case.
    const int32_t dragged = FDrag->DraggedIndex();
    const std::optional<int32_t> clip = FDrag->MouseUp();
    if (!clip || dragged < 0 || dragged >= ImageEnMViewTransitions->ImageCount())
        return;
    AfterEdit(DropTransitionOnClip(*FForm.ProjectEditor(), FForm.History(), *clip,
                                   int32_t(ImageEnMViewTransitions->ImageTag(dragged))));
}
