// The effects tab: one effect preset on the whole title with a strength, chosen from thumbnails of
// the page drawn by the preset thumbnail thread, category by category; the page shown with the
// effect while the tab is open.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/templateeditor/BrowserGrid.h"
#include "src/templateeditor/PresetBrowserParts.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "src/templateeditor/TemplateFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Drops the folder and the last extension alone: "C:/x/Soft.Glow.eff" gives "Soft.Glow".
QString BaseName(const QString &File)
{
    return QFileInfo(File).completeBaseName();
}

// The thumbnail thread's questions, answered by the frame.
class TFrameThumbnailHost : public IPresetThumbnailHost
{
public:
    // Binds to the frame's pointers themselves, not to the objects they point at, because
    // BuildEffectsTab makes this host before it creates the button and the browser. The frame's
    // members have to outlive the host.
    TFrameThumbnailHost(TButton *&Caption, TImageEnMView *&Browser, std::unique_ptr<TBitmap32List> &List)
        : FCaption(Caption), FBrowser(Browser), FList(List)
    {
    }
    // The button may not exist yet when the host does, hence the null check; the answer is then an
    // empty caption.
    QString PresetCategoryCaption() override { return FCaption != nullptr ? FCaption->Caption() : QString(); }
    // One index serves both the bitmap list and the browser, so the two have to be cleared and
    // refilled together, as ListBoxPresetCategoryesListClick does.
    void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) override
    {
        StorePresetThumbnailAt(*FList, FBrowser, Index, Thumbnail);
    }
    int32_t PresetFrameIndex() override { return -1; }

private:
    TButton *&FCaption;
    TImageEnMView *&FBrowser;
    std::unique_ptr<TBitmap32List> &FList;
};

constexpr int32_t ThumbWidth = 120;
constexpr int32_t ThumbHeight = 90;

} // namespace

// Builds the tab's controls once, owned by the frame. PageEffects and PanelVyqView have to exist
// already, since the controls are parented to them. The category list, the popup menu and the
// browser stay empty here: EnterEffectsTab fills them.
void TFrameTitleTemplate::BuildEffectsTab()
{
    FNameNoEffects = ProgramFolder + QStringLiteral("Data/Presets/No_Effects.eff");
    PrewImageList = std::make_unique<TBitmap32List>();
    FThumbHost = std::make_unique<TFrameThumbnailHost>(BtnCategoryList, BrowserEffects, PrewImageList);
    FPaintBitMap = std::make_unique<TBitmap32>();

    // Never shown: it holds the category keys and, in its ItemIndex, the current category. What
    // the user sees is the button's caption and the popup menu, both derived from it.
    ListBoxPresetCategoryesList = new TListBox(this);
    ListBoxPresetCategoryesList->SetName(QStringLiteral("ListBoxPresetCategoryesList"));
    ListBoxPresetCategoryesList->SetParent(PageEffects);
    ListBoxPresetCategoryesList->SetVisible(false);

    auto *top = new TPanel(this);
    top->SetName(QStringLiteral("PanelEffectCategory"));
    top->SetParent(PageEffects);
    top->SetShowCaption(false);
    top->SetBevelOuter(bvNone);
    top->SetAlign(alTop);
    top->SetHeight(40);
    const auto button = [&](const char *Name, const QString &Caption, int32_t Left, int32_t Width) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(top);
        b->SetCaption(Caption);
        b->SetBounds(Left, 6, Width, 28);
        return b;
    };
    BtnBackCategory = button("BtnBackCategory", QStringLiteral("<"), 8, 32);
    // A placeholder caption; LoadEffectCategories replaces it with the name of the selected
    // category.
    BtnCategoryList = button("BtnCategoryList", QString::fromUtf16(u"Категория 1"), 44, 370);
    BtnNextCategory = button("BtnNextCategory", QStringLiteral(">"), 418, 32);
    BtnBackCategory->OnClick = [this](TObject *Sender) { BtnBackCategoryClick(Sender); };
    BtnNextCategory->OnClick = [this](TObject *Sender) { BtnNextCategoryClick(Sender); };
    BtnCategoryList->OnClick = [this](TObject *Sender) { BtnCategoryListClick(Sender); };
    PopupMenuPresetCategoryes = new TPopupMenu(this);
    PopupMenuPresetCategoryes->SetName(QStringLiteral("PopupMenuPresetCategoryes"));

    auto *bottom = new TPanel(this);
    bottom->SetName(QStringLiteral("PanelPresetVal"));
    bottom->SetParent(PageEffects);
    bottom->SetShowCaption(false);
    bottom->SetBevelOuter(bvNone);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(40);
    PosBarPresetVal = new TTrackBar(this);
    PosBarPresetVal->SetName(QStringLiteral("PosBarPresetVal"));
    PosBarPresetVal->SetParent(bottom);
    // Range and position are set before OnChange is attached, so building the tab does not run the
    // handler, which writes the strength into ManagerEffects.
    PosBarPresetVal->SetMax(100);
    PosBarPresetVal->SetPosition(100);
    PosBarPresetVal->SetBounds(8, 8, 200, 24);
    PosBarPresetVal->OnChange = [this](TObject *Sender) { PosBarPresetValChangePosMoving(Sender); };
    LabelPresetVal = new TLabel(this);
    LabelPresetVal->SetName(QStringLiteral("LabelPresetVal"));
    LabelPresetVal->SetParent(bottom);
    LabelPresetVal->SetCaption(QStringLiteral("100%"));
    LabelPresetVal->SetBounds(214, 12, 44, 18);
    SpeedButtonEffectClear = new TButton(this);
    SpeedButtonEffectClear->SetName(QStringLiteral("SpeedButtonEffectClear"));
    SpeedButtonEffectClear->SetParent(bottom);
    SpeedButtonEffectClear->SetCaption(QString::fromUtf16(u"Очистить"));
    SpeedButtonEffectClear->SetBounds(300, 6, 150, 28);
    SpeedButtonEffectClear->OnClick = [this](TObject *Sender) { SpeedButtonEffectClearClick(Sender); };

    PanelEffectPreview = new TPanel(this);
    PanelEffectPreview->SetName(QStringLiteral("PanelEffectPreview"));
    PanelEffectPreview->SetParent(PageEffects);
    PanelEffectPreview->SetShowCaption(false);
    PanelEffectPreview->SetBevelOuter(bvNone);
    PanelEffectPreview->SetAlign(alClient);
    BrowserEffects = new TImageEnMView(this);
    BrowserEffects->SetName(QStringLiteral("BrowserEffects"));
    BrowserEffects->SetParent(PanelEffectPreview);
    BrowserEffects->SetAlign(alClient);
    BrowserEffects->SetThumbWidth(ThumbWidth);
    BrowserEffects->SetThumbHeight(ThumbHeight);
    BrowserEffects->SetHorizBorder(8);
    BrowserEffects->SetVertBorder(8);
    BrowserEffects->SetSelectionWidth(2);
    BrowserEffects->SetCaptionKeepsEnd(false); // preset names read from their start
    BrowserEffects->SetTextHeight(16);
    BrowserEffects->OnImageSelect = [this](TObject *, int32_t Index) { BrowserEffectsImageSelect(Index); };
    // The number of columns depends on the panel's width, so the grid is worked out again on each
    // resize.
    PanelEffectPreview->OnResize = [this](TObject *) { AlignBrowserGrid(BrowserEffects); };

    // Lies in the same panel as the page view and takes its place while the tab is open:
    // EnterEffectsTab gives it the view's bounds and swaps the two, LeaveEffectsTab swaps them
    // back.
    ImageEffectPreview = new TImage(this);
    ImageEffectPreview->SetName(QStringLiteral("ImageEffectPreview"));
    ImageEffectPreview->SetParent(PanelVyqView);
    ImageEffectPreview->SetVisible(false);
    // Starts switched off; RequestEffectPreview and EnterEffectsTab turn it on. The handler
    // changes the interval itself, depending on whether the page is playing.
    TimerViewPreviewEffect = new TTimer(this);
    TimerViewPreviewEffect->SetName(QStringLiteral("TimerViewPreviewEffect"));
    TimerViewPreviewEffect->SetEnabled(false);
    TimerViewPreviewEffect->SetInterval(100);
    TimerViewPreviewEffect->SetOnTimer([this](TObject *Sender) { TimerViewPreviewEffectTimer(Sender); });
}

// Fits the columns and the side border to the width that is left for thumbnails. Call it after the
// items are in place, because their height decides whether room for the scroll bar is taken off: a
// client width of 400 counts as 384 with the bar and as 400 without it.
void TFrameTitleTemplate::AlignBrowserGrid(TImageEnMView *Browser)
{
    // A browser taller than its view shows a scroll bar of the usual width.
    constexpr int32_t ScrollBarWidth = 16;
    const int32_t width = Browser->ClientWidth() - (Browser->MaxViewY() > 0 ? ScrollBarWidth : 0);
    const TBrowserGrid grid =
        BrowserGridFor(width, Browser->ThumbWidth(), Browser->SoftShadow.Enabled ? 4 : 0);
    Browser->SetHorizBorder(grid.HorizBorder);
    Browser->SetGridWidth(grid.Columns);
}

// Turns a row of the hidden list into the text shown to the user. A row out of range, such as the
// -1 of a list with no selection, gives an empty string; without a host the raw key is shown.
QString TFrameTitleTemplate::CategoryName(int32_t Row) const
{
    if (Row < 0 || Row >= ListBoxPresetCategoryesList->Items().Count())
        return {};
    const QString key = ListBoxPresetCategoryesList->Items().Strings(Row);
    return FHost != nullptr ? FHost->EffectsCategoryName(key) : key;
}

// Fills the hidden list and the popup menu from the effects manager in one go, so a menu item's
// row is also the list's row. The two callbacks supply the visible name and the action of an item;
// both go through the frame's own methods, so a menu pick behaves like the arrow buttons.
void TFrameTitleTemplate::LoadEffectCategories()
{
    presetbrowser::FillCategories(
        *ManagerEffects, *ListBoxPresetCategoryesList, *PopupMenuPresetCategoryes, this,
        [this](int32_t Row) { return CategoryName(Row); },
        [this](int32_t Row) { PresetCategoryItemClick(Row); });
    BtnCategoryList->SetCaption(CategoryName(ListBoxPresetCategoryesList->ItemIndex()));
}

// Shows the presets of the selected category. The items are rebuilt just when the row differs from
// FOldLoadIDx; setting that field to -1, as EnterEffectsTab does, forces a rebuild with a fresh
// page picture. Nothing happens before MakeEffectsPreviewPicture has created FVideoPreview.
void TFrameTitleTemplate::ListBoxPresetCategoryesListClick(TObject *)
{
    try {
        const int32_t row = ListBoxPresetCategoryesList->ItemIndex();
        if (row < 0 || !FVideoPreview)
            return;
        if (row != FOldLoadIDx) {
            FOldLoadIDx = row;
            // The thread must not draw into items that are about to go.
            StopPresetPreviewUpdater();
            TStringList files;
            ManagerEffects->LoadPresetListByIdx(row, files);
            std::vector<QString> presets;
            // Files missing from disk are left out, and so is the no-effect file, which is put in
            // by hand below and would otherwise appear twice. Absolute paths are compared, so a
            // relative and a full spelling of the same file match.
            for (int32_t i = 0; i < files.Count(); ++i)
                if (QFileInfo::exists(files.Strings(i)) && QFileInfo(files.Strings(i)).absoluteFilePath() !=
                                                               QFileInfo(FNameNoEffects).absoluteFilePath())
                    presets.push_back(files.Strings(i));
            // Row 0 is the favourites category, which the host may order by another rule.
            const bool favourites = row == 0;
            // Stable, so presets the host ranks as equal stay in the manager's order. Without a
            // host that order is kept as a whole.
            if (FHost != nullptr)
                std::stable_sort(presets.begin(), presets.end(), [&](const QString &A, const QString &B) {
                    return FHost->ComparePresets(A, B, favourites) < 0;
                });
            // The no-effect item leads.
            presets.insert(presets.begin(), FNameNoEffects);
            // With the no-effect item at 0, item n stands for preset n - 1. The other methods rely
            // on this offset: PresetIndex 2 is item 3, and PresetIndex -1 is item 0.
            BrowserEffects->Clear();
            PrewImageList->Clear();
            const QImage plain =
                FVideoPreview->Image().scaled(ThumbWidth, ThumbHeight - 18, Qt::KeepAspectRatio);
            for (const QString &file : presets) {
                const int32_t i = BrowserEffects->AppendImage(plain);
                // The path kept with the item is what BrowserEffectsImageSelect later loads the
                // preset from; the tag leaves the item marked for the thread to draw.
                BrowserEffects->SetImageFileName(i, file);
                BrowserEffects->SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
                BrowserEffects->SetImageBottomText(i, file == FNameNoEffects ? NoEffectsCaption()
                                                                             : PresetCaption(file));
            }
            BrowserEffects->Deselect();
            AlignBrowserGrid(BrowserEffects);
        }
        // Outside the condition, so choosing the same category again also starts the thread,
        // without rebuilding the items.
        StartPresetPreviewUpdater();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.ListBoxPresetCategoryesListClick");
    }
}

QString TFrameTitleTemplate::NoEffectsCaption()
{
    // The no-effect item's file name is internal: the user reads this text in its place.
    return ReadLangString(QStringLiteral("FrameTitleTemplate"), QStringLiteral("CAPTION_NO_EFFECTS"),
                          QString::fromUtf16(u"Без эффектов"));
}

// Passes the bare file name to the host for translation; without a host the name itself is the
// caption.
QString TFrameTitleTemplate::PresetCaption(const QString &File) const
{
    const QString base = BaseName(File);
    return FHost != nullptr ? FHost->PresetCaption(base) : base;
}

// Makes the item at Index the current effect: loads it into ManagerEffects, stores it as a string
// in FEffectsData, brings the strength bar in line and asks for a new picture. The browser's
// selection has to be set before the call, because the preset's number is taken from
// SelectedImage() and not from Index.
void TFrameTitleTemplate::BrowserEffectsImageSelect(int32_t Index)
{
    // Switched off so that no further pick arrives while the preset loads. It is switched on again
    // after the catch, so a failed load does not leave the browser dead.
    BrowserEffects->SetEnabled(false);
    QString file;
    try {
        if (Index >= 0 && Index < BrowserEffects->ImageCount()) {
            const QFileInfo info(BrowserEffects->ImageFileName(Index));
            // The extension is forced to .eff whatever the item's file carries: "Warm/Sepia.png"
            // leads to "Warm/Sepia.eff".
            file = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".eff");
        }
        // The no-effect item is recognised by its path and is not loaded as a preset: the effects
        // are cleared and the stored data becomes empty, which LoadEffectsPage reads as no effect.
        // If neither this branch nor the next applies, the current effects stay as they are.
        if (!file.isEmpty() &&
            QFileInfo(file).absoluteFilePath() == QFileInfo(FNameNoEffects).absoluteFilePath()) {
            ManagerEffects->ClearImageEffects();
            ManagerEffects->CategoryIndex = ListBoxPresetCategoryesList->ItemIndex();
            ManagerEffects->PresetIndex = -1;
            FEffectsData.clear();
        } else if (!file.isEmpty() && QFileInfo::exists(file)) {
            ManagerEffects->LoadPresetFromFile(file);
            ManagerEffects->CategoryIndex = ListBoxPresetCategoryesList->ItemIndex();
            ManagerEffects->PresetIndex = BrowserEffects->SelectedImage() - 1;
            // Comes after the load and before the save, so the stored data carries the strength
            // set on the bar and not the one the preset file came with.
            ManagerEffects->SetAlpha(PosBarPresetVal->Position());
            FEffectsData = ManagerEffects->SaveToString();
        }
        // The handler is taken off while the bar is moved from code; otherwise it would write the
        // position back into the manager and ask for another preview.
        PosBarPresetVal->OnChange = nullptr;
        PosBarPresetVal->SetPosition(ManagerEffects->FAlpha);
        PosBarPresetVal->OnChange = [this](TObject *Sender) { PosBarPresetValChangePosMoving(Sender); };
        LabelPresetVal->SetCaption(QString::number(ManagerEffects->FAlpha) + u'%');
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.BrowserEffectsImageSelect");
    }
    BrowserEffects->SetEnabled(true);
    // There is nothing to clear while the no-effect item is current, so the button is disabled for
    // it.
    SpeedButtonEffectClear->SetEnabled(QFileInfo(file).absoluteFilePath() !=
                                       QFileInfo(FNameNoEffects).absoluteFilePath());
    RequestEffectPreview();
}

// The common path for the menu and the arrow buttons. The row is set first because the list's
// handler reads ItemIndex, and that handler is called by hand since nothing in this tab attaches
// it to the list.
void TFrameTitleTemplate::PresetCategoryItemClick(int32_t Row)
{
    if (Row < 0 || Row >= ListBoxPresetCategoryesList->Items().Count())
        return;
    ListBoxPresetCategoryesList->SetItemIndex(Row);
    BtnCategoryList->SetCaption(CategoryName(Row));
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    // The current preset is marked again when its own category comes back into view; in another
    // category its number would point at an unrelated item. PresetIndex 4 is looked for at item 5,
    // after the no-effect item.
    presetbrowser::ReselectPreset(*BrowserEffects, Row == ManagerEffects->CategoryIndex,
                                  ManagerEffects->PresetIndex + 1, ManagerEffects->PresetIndex >= 0,
                                  [this](int32_t Index) { BrowserEffectsImageSelect(Index); });
}

// Steps to the category before the current one; the last argument of NextCategory gives the
// direction. An empty list is turned away first, as there is no row to step to.
void TFrameTitleTemplate::BtnBackCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (count == 0)
        return;
    PresetCategoryItemClick(
        presetbrowser::NextCategory(ListBoxPresetCategoryesList->ItemIndex(), count, false));
}

void TFrameTitleTemplate::BtnNextCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (count == 0)
        return;
    PresetCategoryItemClick(
        presetbrowser::NextCategory(ListBoxPresetCategoryesList->ItemIndex(), count, true));
}

// Opens the menu at the button's lower left corner, in screen coordinates as Popup expects. An
// empty menu is not opened.
void TFrameTitleTemplate::BtnCategoryListClick(TObject *)
{
    if (PopupMenuPresetCategoryes->Items()->Count() == 0)
        return;
    const TPoint at = BtnCategoryList->ClientToScreen({0, BtnCategoryList->Height()});
    PopupMenuPresetCategoryes->Popup(at.X, at.Y);
}

// Follows the bar while it is dragged. The strength goes to the manager alone; FEffectsData takes
// it over at the next preset pick or in LeaveEffectsTab.
void TFrameTitleTemplate::PosBarPresetValChangePosMoving(TObject *)
{
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
    ManagerEffects->SetAlpha(PosBarPresetVal->Position());
    RequestEffectPreview();
}

// Goes back to no effect at full strength. With items in the browser it does so by picking item 0,
// which also updates the selection and the bar; with an empty browser the manager and the stored
// data are reset directly.
void TFrameTitleTemplate::SpeedButtonEffectClearClick(TObject *)
{
    PosBarPresetVal->SetPosition(100);
    if (BrowserEffects->ImageCount() > 0) {
        BrowserEffects->SetSelectedImage(0);
        BrowserEffectsImageSelect(0);
    } else {
        ManagerEffects->ClearImageEffects();
        ManagerEffects->PresetIndex = -1;
        FEffectsData.clear();
        SpeedButtonEffectClear->SetEnabled(false);
    }
    RequestEffectPreview();
}

// Draws nothing itself but leaves marks for the next timer tick, so many requests in a row, as in
// a drag of the bar, cost one drawing. The maximum keeps a higher count that is already in the
// tag.
void TFrameTitleTemplate::RequestEffectPreview()
{
    FUpdatePosition = true;
    TimerViewPreviewEffect->SetTag(std::max<intptr_t>(TimerViewPreviewEffect->Tag(), 1));
    TimerViewPreviewEffect->SetEnabled(true);
}

// Draws the page with the effects into ImageEffectPreview. It runs from the timer and is also
// called directly by EnterEffectsTab, so it puts back the enabled state it found. FStartPaint
// keeps a tick that arrives during a drawing from starting a second one on the same bitmap.
void TFrameTitleTemplate::TimerViewPreviewEffectTimer(TObject *)
{
    if (FClose) {
        TimerViewPreviewEffect->SetEnabled(false);
        return;
    }
    const bool enabled = TimerViewPreviewEffect->Enabled();
    // Every 20 ms while playing, at most 50 pictures a second; at rest ten checks a second are
    // enough.
    TimerViewPreviewEffect->SetInterval(Playing() ? 20 : 100);
    if (FStartPaint)
        return;
    FStartPaint = true;
    try {
        // Playing redraws on each tick; at rest a picture is made just when one was asked for.
        if (Playing() || FUpdatePosition || TimerViewPreviewEffect->Tag() > 0) {
            // Cleared before the drawing, so a request that comes in during it is kept for the
            // next tick.
            FUpdatePosition = false;
            ManagerEffects->FCurrentPTS = ProgressBar->Position();
            TVyqView *view = ProjectViewMenu->View();
            // The effects are painted through the callback, over the rendered page. If the page
            // cannot be rendered, the previous picture stays in place.
            if (RenderPage(view, FirstPage(view), *FPaintBitMap,
                           [this](TBitmap32 &Picture) { PaintEffects(Picture); })) {
                // Stretched to the exact size of the page view it replaces. At least 1 by 1, since
                // Qt returns a null image for a zero size.
                const TSize size{ProjectViewMenu->Width(), ProjectViewMenu->Height()};
                ImageEffectPreview->SetPicture(
                    FPaintBitMap->Image().scaled(std::max(size.cx, 1), std::max(size.cy, 1),
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            }
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.TimerViewPreviewEffectTimer");
    }
    TimerViewPreviewEffect->SetEnabled(enabled);
    FStartPaint = false;
    // Counts the requested drawings down: a tag of 1 gives one drawing and then 0, after which the
    // ticks at rest do nothing.
    if (TimerViewPreviewEffect->Tag() > 0)
        TimerViewPreviewEffect->SetTag(TimerViewPreviewEffect->Tag() - 1);
}

// Brings the tab in line with FEffectsData: the manager first, then the category, the items and
// the bar, each of which is read from the manager. It needs the page picture made beforehand, or
// the category's items are not loaded.
void TFrameTitleTemplate::LoadEffectsPage()
{
    if (PageControlEditor->ActivePage() != PageEffects)
        return;
    if (!FEffectsData.isEmpty())
        ManagerEffects->LoadFromString(FEffectsData, true, false);
    else
        ManagerEffects->ClearEffects();
    // The stored category may not exist in the present list; the row already selected is kept
    // then.
    if (ManagerEffects->CategoryIndex >= 0 &&
        ManagerEffects->CategoryIndex < ListBoxPresetCategoryesList->Items().Count()) {
        ListBoxPresetCategoryesList->SetItemIndex(ManagerEffects->CategoryIndex);
        BtnCategoryList->SetCaption(CategoryName(ManagerEffects->CategoryIndex));
    }
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    PosBarPresetVal->OnChange = nullptr;
    PosBarPresetVal->SetPosition(ManagerEffects->FAlpha);
    PosBarPresetVal->OnChange = [this](TObject *Sender) { PosBarPresetValChangePosMoving(Sender); };
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
    // Taking the focus is a convenience, so a failure here is logged and the tab still opens.
    try {
        if (BrowserEffects->Enabled() && BrowserEffects->CanFocus())
            BrowserEffects->SetFocus();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.LoadEffectsPage");
    }
}

// Renders the page without effects into FVideoPreview, the picture the preset thumbnails start
// from. The animation box is cleared for the rendering and set again on each way out, the
// exception included. A page that cannot be rendered gives a plain 160 x 90 picture, so the
// thumbnails still have something to work on.
void TFrameTitleTemplate::MakeEffectsPreviewPicture()
{
    if (!FVideoPreview)
        FVideoPreview = std::make_unique<TBitmap32>();
    // The thumbnails show the page at rest.
    const bool animated = CheckBoxLayersAnimation->Checked();
    if (animated)
        CheckBoxLayersAnimation->SetChecked(false);
    try {
        TVyqView *view = ProjectViewMenu->View();
        TBitmap32 page;
        if (RenderPage(view, FirstPage(view), page, [](TBitmap32 &) {}) && page.Width() > 0 &&
            page.Height() > 0) {
            // The longer side becomes 160 pixels times the screen scale: at scale 1.5 a 1920 x
            // 1080 page gives 240 x 135. The lower limit of 1 keeps a very narrow page, say 2000 x
            // 3, from rounding to no height.
            const double side = std::max(1.0, std::round(160.0 * double(ScreenScale)));
            const double k = side / std::max(page.Width(), page.Height());
            const int32_t w = std::max(1, int32_t(std::lround(page.Width() * k)));
            const int32_t h = std::max(1, int32_t(std::lround(page.Height() * k)));
            FVideoPreview->SetSize(w, h);
            // Image() only wraps the bitmap's pixels: the scaled copy has to be copied into them.
            const QImage scaled = page.Image()
                                      .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      .convertToFormat(QImage::Format_ARGB32);
            // Row by row, because the two images need not pad their rows alike; each row is w
            // pixels of 4 bytes, which the conversion to ARGB32 ensures.
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(FVideoPreview->ScanLine(y), scaled.constScanLine(y), size_t(w) * 4);
        } else {
            FVideoPreview->SetSize(160, 90);
            FVideoPreview->Clear(0xFF808080);
        }
    } catch (...) {
        // The box is restored before the exception goes on, and it leaves EnterEffectsTab while
        // the page view is still visible.
        if (animated)
            CheckBoxLayersAnimation->SetChecked(true);
        throw;
    }
    if (animated)
        CheckBoxLayersAnimation->SetChecked(true);
}

// Does nothing without a page picture. The thread gets a plain pointer to the host, which the
// frame goes on owning, so the host has to live until the thread is stopped.
void TFrameTitleTemplate::StartPresetPreviewUpdater()
{
    if (FVideoPreview)
        presetbrowser::StartUpdater(CS_CurPrewUpdater, CurPrewUpdater, *BrowserEffects, FThumbHost.get(),
                                    *FVideoPreview, BtnCategoryList->Caption());
}

void TFrameTitleTemplate::StopPresetPreviewUpdater()
{
    presetbrowser::StopUpdater(CS_CurPrewUpdater, CurPrewUpdater);
}

// The order matters: the page picture is made before LoadEffectsPage fills the browser with it,
// and the first picture with effects is drawn before the page view is hidden, so the user does not
// see an empty or outdated image in between.
void TFrameTitleTemplate::EnterEffectsTab()
{
    // The play button toggles, so a click while playing stops it.
    if (Playing())
        ButtonPlayClick(ButtonPlay);
    ProjectViewMenu->View()->UnSelectLayer(true);
    // The categories are read on the first visit and kept for later ones.
    if (ListBoxPresetCategoryesList->Items().Count() == 0)
        LoadEffectCategories();
    FOldLoadIDx = -1;
    MakeEffectsPreviewPicture();
    LoadEffectsPage();
    // From preset number to item number: -1, no preset, selects item 0, and preset 2 selects item
    // 3.
    const int32_t select = ManagerEffects->PresetIndex < 0 ? 0 : ManagerEffects->PresetIndex + 1;
    if (select < BrowserEffects->ImageCount()) {
        BrowserEffects->SetSelectedImage(select);
        BrowserEffectsImageSelect(select);
    }
    UpdateComponents();
    FUpdatePosition = true;
    TimerViewPreviewEffectTimer(TimerViewPreviewEffect);
    ImageEffectPreview->SetBounds(ProjectViewMenu->Left(), ProjectViewMenu->Top(), ProjectViewMenu->Width(),
                                  ProjectViewMenu->Height());
    ImageEffectPreview->SetVisible(true);
    ProjectViewMenu->SetVisible(false);
    // The direct call above leaves the timer as it was, so it is switched on here for the time the
    // tab is open.
    TimerViewPreviewEffect->SetEnabled(true);
}

// Saves the effect once more, as the bar may have moved since the preset was picked, then gives
// the place back to the page view. A selected preset is stored with its category and number, item
// 0 empties the data, and no selection at all is handled by the last branch.
void TFrameTitleTemplate::LeaveEffectsTab()
{
    const int32_t selected = BrowserEffects->SelectedImage();
    if (selected > 0) {
        ManagerEffects->CategoryIndex = ListBoxPresetCategoryesList->ItemIndex();
        ManagerEffects->PresetIndex = selected - 1;
        FEffectsData = ManagerEffects->SaveToString();
    } else if (selected == 0) {
        FEffectsData.clear();
    } else if (ManagerEffects->PresetIndex >= 0) {
        // Another category is shown: the current preset stays, with its strength.
        FEffectsData = ManagerEffects->SaveToString();
    }
    ProjectViewMenu->SetVisible(true);
    ImageEffectPreview->SetVisible(false);
    // The picture is hidden now, so there is nothing to redraw until the tab is entered again.
    TimerViewPreviewEffect->SetEnabled(false);
}
