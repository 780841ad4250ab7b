/*
 * Runs the effects page: a list of preset categories, a browser of preset thumbnails and a
 * strength bar acting on the selected clip or video layer. The form's effects manager is the
 * working copy, read from the selected target together with a record of where it came from.
 * Applying, clearing and changing the strength write to the project first, and AfterEdit then
 * reads the working copy again. The effect editor goes the other way, changing the working copy,
 * which SaveManagerEffect writes back if its source is still in place. Thumbnails are drawn by a
 * background updater, which has to be stopped before the browser is refilled.
 */
#include "src/mainwindow/catalogues/EffectsPage.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CatalogueDrag.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/EffectsEditorHost.h"
#include "src/mainwindow/catalogues/ExtraNewLists.h"
#include "src/mainwindow/catalogues/PresetBrowserOrder.h"
#include "src/mainwindow/catalogues/PreviewCurFrameOfVideoLayer.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/preview/LayerEffectsRefresh.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/sharedforms/FormSavePreset.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace
{

// The thumbnail's cell, caption included. The picture gets 18 pixels less in height, so 120 x 72.
constexpr int32_t kThumbWidth = 120;
constexpr int32_t kThumbHeight = 90;

} // namespace

// FCatalogue serves as the source of categories and preset files; the effects being edited live in
// the form's manager instead. The controls do not exist until CreateComponents has run.
TEffectsPage::TEffectsPage(TMainForm &Form)
    : FForm(Form), FCatalogue(std::make_unique<TVideoEffectsManager>()),
      PrewImageList(std::make_unique<TBitmap32List>())
{
}

// The updater holds pointers to the page, its browser and its preview parameters, so it has to end
// before they do.
TEffectsPage::~TEffectsPage()
{
    CurPrewUpdaterBreak();
}

// Builds the controls first and attaches most handlers afterwards, so that setting up a control
// does not run page code that needs another control still to be made.
void TEffectsPage::CreateComponents()
{
    PageEffects = new TTabSheet(&FForm);
    PageEffects->SetName(QStringLiteral("PageEffects"));
    PageEffects->SetPageControl(FForm.SidePages());
    PanelEffectCtg = new TPanel(&FForm);
    PanelEffectCtg->SetName(QStringLiteral("PanelEffectCtg"));
    PanelEffectCtg->SetParent(PageEffects);
    PanelEffectCtg->SetBevelOuter(bvNone);
    PanelEffectCtg->SetShowCaption(false);
    PanelEffectCtg->SetWidth(160);
    PanelEffectCtg->SetAlign(alLeft);
    ListBoxPresetCategoryesList = new TListBox(&FForm);
    ListBoxPresetCategoryesList->SetName(QStringLiteral("ListBoxPresetCategoryesList"));
    ListBoxPresetCategoryesList->SetParent(PanelEffectCtg);
    ListBoxPresetCategoryesList->SetAlign(alClient);
    ListBoxPresetCategoryesList->SetStyle(lbOwnerDrawFixed);
    ListBoxPresetCategoryesList->SetItemHeight(30);
    ListBoxPresetCategoryesList->SetColor(TColor(0xF4F4F4));
    PanelPresetVal = new TPanel(&FForm);
    PanelPresetVal->SetName(QStringLiteral("PanelPresetVal"));
    PanelPresetVal->SetParent(PageEffects);
    PanelPresetVal->SetBevelOuter(bvNone);
    PanelPresetVal->SetShowCaption(false);
    // A second row for the settings button and, in the settings mode, the save button left of it.
    PanelPresetVal->SetHeight(68);
    PanelPresetVal->SetAlign(alBottom);
    PosBarPresetVal = new TTrackBar(&FForm);
    PosBarPresetVal->SetName(QStringLiteral("PosBarPresetVal"));
    PosBarPresetVal->SetParent(PanelPresetVal);
    PosBarPresetVal->SetMax(100);
    // The bar has no OnChange handler yet, so this start value is not taken for an edit of the
    // strength.
    PosBarPresetVal->SetPosition(100);
    PosBarPresetVal->SetBounds(8, 6, 200, 24);
    LabelPresetVal = new TLabel(&FForm);
    LabelPresetVal->SetName(QStringLiteral("LabelPresetVal"));
    LabelPresetVal->SetParent(PanelPresetVal);
    LabelPresetVal->SetCaption(QStringLiteral("100%"));
    LabelPresetVal->SetBounds(214, 10, 40, 17);
    SpeedButtonEffectClear = new TButton(&FForm);
    SpeedButtonEffectClear->SetName(QStringLiteral("SpeedButtonEffectClear"));
    SpeedButtonEffectClear->SetParent(PanelPresetVal);
    SpeedButtonEffectClear->SetCaption(QStringLiteral("Сбросить эффект"));
    SpeedButtonEffectClear->SetBounds(262, 4, 160, 28);
    // Kept hidden: this page does not offer the preview video.
    SpeedButtonEffectPreview = new TButton(&FForm);
    SpeedButtonEffectPreview->SetName(QStringLiteral("SpeedButtonEffectPreview"));
    SpeedButtonEffectPreview->SetParent(PanelPresetVal);
    SpeedButtonEffectPreview->SetCaption(QStringLiteral("Посмотреть эффект"));
    SpeedButtonEffectPreview->SetBounds(430, 4, 160, 28);
    SpeedButtonEffectPreview->SetVisible(false);
    SpeedButtonSavePreset = new TButton(&FForm);
    SpeedButtonSavePreset->SetName(QStringLiteral("SpeedButtonSavePreset"));
    SpeedButtonSavePreset->SetParent(PanelPresetVal);
    SpeedButtonSavePreset->SetCaption(QStringLiteral("Сохранить пресет"));
    SpeedButtonSavePreset->SetBounds(94, 36, 160, 28);
    SpeedButtonSavePreset->SetVisible(false);
    SpeedButtonSavePreset->OnClick = [this](TObject *Sender) { SpeedButtonSavePresetClick(Sender); };
    PopupMenuPresetDesign = new TPopupMenu(&FForm);
    PopupMenuPresetDesign->SetName(QStringLiteral("PopupMenuPresetDesign"));
    PI_DELETE_PRESET = new TMenuItem(&FForm);
    PI_DELETE_PRESET->SetName(QStringLiteral("PI_DELETE_PRESET"));
    PI_DELETE_PRESET->SetCaption(QStringLiteral("Удалить пресет"));
    PI_DELETE_PRESET->OnClick = [this](TObject *Sender) { PI_DELETE_PRESETClick(Sender); };
    PopupMenuPresetDesign->Items()->Add(PI_DELETE_PRESET);
    CreateSettingsComponents();
    CreateCategoryStepper();
    BrowserImages = new TImageEnMView(&FForm);
    BrowserImages->SetName(QStringLiteral("BrowserImages"));
    BrowserImages->SetParent(PageEffects);
    BrowserImages->SetAlign(alClient);
    BrowserImages->SetThumbWidth(kThumbWidth);
    BrowserImages->SetThumbHeight(kThumbHeight);
    BrowserImages->SetHorizBorder(0);
    BrowserImages->SetVertBorder(4);
    BrowserImages->SetTextHeight(15);
    // Preset names read from their start; one cut short shows whole as the hint.
    BrowserImages->SetCaptionKeepsEnd(false);
    // The sizes 121 and 72 follow from the cell: one pixel more than its width, and its height
    // without the 18 kept for the caption.
    PresetThumbWidth = kThumbWidth + 1;
    PresetThumbHeight = kThumbHeight - 18;

    TimerEffectPreview = new TTimer(&FForm);
    TimerEffectPreview->SetName(QStringLiteral("TimerEffectPreview"));
    // Used as a delay of 100 ms and not as a steady beat: the handler switches the timer off
    // first, and each new selection starts it again.
    TimerEffectPreview->SetInterval(100);
    TimerEffectPreview->SetEnabled(false);
    TimerEffectPreview->SetOnTimer([this](TObject *Sender) { TimerEffectPreviewTimer(Sender); });
    TimerEffectsHint = new TTimer(&FForm);
    TimerEffectsHint->SetName(QStringLiteral("TimerEffectsHint"));
    TimerEffectsHint->SetInterval(100);
    TimerEffectsHint->SetEnabled(false);
    TimerEffectsHint->SetOnTimer([this](TObject *Sender) { TimerEffectsHintTimer(Sender); });
    // Never shown: the hint draws its own frame where this lies.
    ImageEffectsHint = new TPanel(&FForm);
    ImageEffectsHint->SetName(QStringLiteral("ImageEffectsHint"));
    ImageEffectsHint->SetParent(BrowserImages);
    ImageEffectsHint->SetVisible(false);
    LabelMyEffectInfo = new TLabel(&FForm);
    LabelMyEffectInfo->SetName(QStringLiteral("LabelMyEffectInfo"));
    LabelMyEffectInfo->SetParent(BrowserImages);
    LabelMyEffectInfo->SetCaption(
        QStringLiteral("Для создания своих эффектов нажмите кнопку «Настройки эффекта» внизу этого окна."));
    LabelMyEffectInfo->SetBounds(16, 16, 420, 40);
    LabelMyEffectInfo->SetVisible(false);
    // A video layer whose player was not ready yet is asked for again.
    TimerEffectPreviewUpdate = new TTimer(&FForm);
    TimerEffectPreviewUpdate->SetName(QStringLiteral("TimerEffectPreviewUpdate"));
    TimerEffectPreviewUpdate->SetInterval(50);
    TimerEffectPreviewUpdate->SetEnabled(false);
    TimerEffectPreviewUpdate->SetOnTimer([this](TObject *) {
        // Switched off before the refresh, because the refresh may find the layer's picture still
        // missing and switch the timer on again through RetryLater.
        TimerEffectPreviewUpdate->SetEnabled(false);
        RefreshEffectsPreview();
    });
    BrowserImages->OnImageSelect = [this](TObject *Sender, int32_t Idx) {
        BrowserImagesImageSelect(Sender, Idx);
    };
    // Made before the mouse handlers below, which use it without a test for null.
    FDrag = std::make_unique<TCatalogueDrag>(FForm, *BrowserImages, mmFrameWithBorder);
    BrowserImages->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y) {
        // The second press of a double click is not passed on as the start of a drag, since a
        // double click applies the preset to the selected target.
        if (Button == mbRight)
            BrowserImagesRightPress(X, Y);
        else
            FDrag->MouseDown(Button == mbLeft && !Shift.Contains(ssDouble), X, Y);
    };
    BrowserImages->OnMouseMove = [this](TObject *, TShiftState Shift, int32_t X, int32_t Y) {
        FDrag->MouseMove(Shift.Contains(ssLeft), X, Y);
        BrowserImagesHint(X, Y);
    };
    BrowserImages->OnMouseUp = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
        BrowserImagesMouseUp(Sender);
    };
    ListBoxPresetCategoryesList->OnClick = [this](TObject *Sender) {
        ListBoxPresetCategoryesListClick(Sender);
    };
    ListBoxPresetCategoryesList->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect,
                                                     TOwnerDrawState State) {
        ListBoxPresetCategoryesListDrawItem(Index, Rect, State.Contains(odSelected));
    };
    ListBoxPresetCategoryesList->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        ListBoxPresetCategoryesListMouseMove(X, Y);
    };
    ListBoxPresetCategoryesList->OnMouseLeave = [this](TObject *) {
        ListBoxPresetCategoryesListMouseLeave();
    };
    BrowserImages->OnDblClick = [this](TObject *Sender) { BrowserImagesDblClick(Sender); };
    PosBarPresetVal->OnChange = [this](TObject *Sender) { PosBarPresetValChange(Sender); };
    // The press and release of the slider mark the two ends of a strength drag. If the bar is not
    // backed by a QSlider, the connections are left out and each change becomes a step of its own.
    if (auto *slider = qobject_cast<QSlider *>(PosBarPresetVal->Widget())) {
        // The context object of both connections: Qt drops them when it is destroyed, so the
        // lambdas cannot run with a page that has gone.
        FStrengthBarWatch = std::make_unique<QObject>();
        QObject::connect(slider, &QSlider::sliderPressed, FStrengthBarWatch.get(),
                         [this] { StrengthDragBegins(); });
        QObject::connect(slider, &QSlider::sliderReleased, FStrengthBarWatch.get(),
                         [this] { StrengthDragEnds(); });
    }
    SpeedButtonEffectClear->OnClick = [this](TObject *Sender) { SpeedButtonEffectClearClick(Sender); };
    SpeedButtonEffectPreview->OnClick = [this](TObject *Sender) { SpeedButtonEffectPreviewClick(Sender); };
    BrowserImages->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t, int32_t, const TRect &ImageRect,
                                         TCanvas *Canvas) {
        BrowserImagesImageDraw2(Idx, ImageRect, Canvas);
    };

    FNewBadge = NewItemBadgeImage();
    ActionsNewEffects = std::make_unique<TActionsNewEffects>();
    ActionsNewEffects->LoadNewEffectsFromFile(ProgramFolder + QStringLiteral("Data/Presets/NewEffects.dat"),
                                              true);
    ActionsNewCtgEffects = std::make_unique<TActionsNewCtgEffects>();
    ActionsNewCtgEffects->LoadNewCtgEffectsFromFile(
        ProgramFolder + QStringLiteral("Data/Presets/NewEffectCtg.dat"), true);
    // Takes both lists of new items, so it follows the loading of both.
    ExistsNewExtraEffects(*ActionsNewCtgEffects, *ActionsNewEffects);
    ImageListCtgEffectsLoad();
}

// The position in the list is what ties an icon to its category, three in a row for each, so the
// files have to sort by name in the order of the categories.
void TEffectsPage::ImageListCtgEffectsLoad()
{
    Bitmap32ListCtgEffects.clear();
    const QDir folder(ProgramFolder + QStringLiteral("Data/EffectImageCtg/"));
    for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        QImage icon(folder.filePath(file));
        if (icon.isNull())
            continue;
        // Larger icons are pressed into 21 x 21 without keeping their aspect: 42 x 30 becomes 21 x
        // 21. Smaller ones keep their size.
        if (icon.width() > 21 || icon.height() > 21)
            icon = icon.scaled(21, 21, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Bitmap32ListCtgEffects.push_back(icon);
    }
}

// A category may be listed as new by its folder or by its displayed name, so both are tried. Rows
// outside the catalogue give false, which covers a list drawn before the categories are loaded.
bool TEffectsPage::IsNewCategory(int32_t Row) const
{
    if (ActionsNewCtgEffects == nullptr || !FCatalogue || Row < 0 ||
        Row >= FCatalogue->CategoryesList->Count())
        return false;
    const QString folder = FCatalogue->CategoryesList->Strings(Row);
    return ActionsNewCtgEffects->IsNewCtg(folder) ||
           ActionsNewCtgEffects->IsNewCtg(Names.CategoryName(folder));
}

void TEffectsPage::ListBoxPresetCategoryesListDrawItem(int32_t Index, const TRect &Rect, bool Selected)
{
    // Three icons a category: the first is the list's.
    DrawCategoryListRow(*ListBoxPresetCategoryesList, Index, Rect, Selected, FListCtgEffectsIndexMouse,
                        Bitmap32ListCtgEffects, 3, IsNewCategory(Index), FNewBadge);
}

// Offers the full name as a hint when the caption is too wide for its thumbnail. An empty hint
// takes the old one away when the mouse moves to a short name or to free space.
void TEffectsPage::BrowserImagesHint(int32_t X, int32_t Y)
{
    const int32_t i = BrowserImages->ImageAtPos(X, Y);
    QString hint;
    if (i >= 0) {
        QString name = BrowserImages->ImageBottomText(i);
        // The caption holds a doubled ampersand where one is meant. It is undone before measuring,
        // so "A && B" is measured and shown as "A & B".
        name.replace(QStringLiteral("&&"), QStringLiteral("&"));
        const QFontMetrics metrics(BrowserImages->Font().ToQFont());
        // A margin of two scaled pixels is taken off the width: at 120 pixels and a scale of 1,
        // names from 118 pixels on get the hint.
        if (metrics.horizontalAdvance(name) >=
            BrowserImages->ThumbWidth() - int32_t(std::lround(ScreenScale * 2)))
            hint = name;
    }
    // This runs on each mouse move, so the hint is set only when its text differs.
    if (BrowserImages->Hint() != hint)
        BrowserImages->SetHint(hint);
    BrowserImages->SetShowHint(true);
}

void TEffectsPage::ListBoxPresetCategoryesListMouseMove(int32_t X, int32_t Y)
{
    CategoryRowMouseMove(
        *ListBoxPresetCategoryesList, X, Y, FListCtgEffectsIndexMouse,
        [this](int32_t I) { return IsNewCategory(I); }, FNewBadge.width());
}

void TEffectsPage::ListBoxPresetCategoryesListMouseLeave()
{
    CategoryRowMouseLeave(*ListBoxPresetCategoryesList, FListCtgEffectsIndexMouse);
}

// The column must hold the widest name, with room for the badge where a category is new. The
// scroll bar's width is added whether or not the bar shows, so names are not covered when it
// appears.
void TEffectsPage::PanelEffectCtgCalcWidth()
{
    TListBox &list = *ListBoxPresetCategoryesList;
    const std::vector<TCategoryName> names =
        CategoryNames(list, [this](int32_t I) { return IsNewCategory(I); });
    const int32_t extra = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          list.Margins().Left() + list.Margins().Right();
    PanelEffectCtg->SetWidth(CategoryColumnWidth(WidestCategoryName(list.Font(), names, FNewBadge.width()),
                                                 extra, double(ScreenScale)));
}

void TEffectsPage::BrowserImagesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas)
{
    // A badge that cannot be drawn is left out: the browser draws on.
    try {
        if (Canvas == nullptr || ActionsNewEffects == nullptr || FNewBadge.isNull() ||
            ImageRect.Width() <= 0 || Idx < 0 || Idx >= BrowserImages->ImageCount())
            return;
        // New effects are listed by the file's base name, so the folder and the ending play no
        // part.
        if (!ActionsNewEffects->IsNewEffects(QFileInfo(BrowserImages->ImageFileName(Idx)).completeBaseName()))
            return;
        const TPoint at = NewItemBadgePosition(ImageRect, FNewBadge.width());
        Canvas->Draw(at.X, at.Y, FNewBadge);
    } catch (const std::exception &) {
        LogSwallowedException("TEffectsPage.BrowserImagesImageDraw2");
    }
}

// Reads the names for the current language again. It has to come before code that fills captions
// or sorts presets, as both take their names from here.
void TEffectsPage::ReloadAssociateNamesList()
{
    Names.Reload(IncludeTrailingPathDelimiter(AppDataFolder), ProgramFolder + QStringLiteral("Data/Presets/"),
                 GetLanguageName());
}

// Opens the page, or with an empty timeline shows a message and leaves the active page as it is.
// The order below matters: categories first, then the active page, then the working copy, then the
// thumbnails.
void TEffectsPage::ButtonEffectsClick(TObject *)
{
    // The work pages come back in place of a clip's or layer's open panel.
    FForm.LayerOptions().ButtonOptionsCloseClick(nullptr);
    if (FForm.TimeLineModel()->FrameList()->Count() == 0) {
        ShowMessageBoxStyled(CAPTION_MSG_ADD_CLIP + QStringLiteral("\r\n   "), MB_ICONINFORMATION, QString(),
                             nullptr);
        return;
    }
    // The categories are loaded at the first opening. InitLangResource looks at the same flag, so
    // a language change before that refills no lists.
    if (!FLoaded) {
        FLoaded = true;
        ReloadAssociateNamesList();
        FCatalogue->LoadPresetCategoryes();
        FillCategoryList();
        // The second category opens first when there is one; a catalogue of a single category
        // opens at row 0.
        ListBoxPresetCategoryesList->SetItemIndex(FCatalogue->CategoryesList->Count() > 1 ? 1 : 0);
        FillCategoryMenu();
    }
    FForm.SidePages()->SetActivePage(PageEffects);
    FForm.PanelToolsRefrButtons(4);
    if (EffectsMode() != 0)
        SetEffectsMode(0);
    // A tag of 0 means the hint has not been shown yet; TimerEffectsHintTimer sets it to 1 once it
    // goes ahead.
    if (TimerEffectsHint->Tag() == 0)
        TimerEffectsHint->SetEnabled(true);
    // Must run before the list's click handler, which reads the category and preset position from
    // the working copy to select the applied thumbnail.
    LoadManagerEffect();
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
}

// Rows are added in the catalogue's order, so one row number serves both the list and the
// catalogue. The width is worked out last, since it depends on the names just added.
void TEffectsPage::FillCategoryList()
{
    ListBoxPresetCategoryesList->Items().Clear();
    for (int32_t i = 0; i < FCatalogue->CategoryesList->Count(); ++i)
        ListBoxPresetCategoryesList->Items().Add(Names.CategoryName(FCatalogue->CategoryesList->Strings(i)));
    PanelEffectCtgCalcWidth();
    AlignWidthPanelsCtg(FForm);
}

void TEffectsPage::InitLangResource()
{
    ReloadAssociateNamesList();
    if (!FLoaded)
        return;
    FillCategoryList();
    FillCategoryMenu();
    // Whatever was chosen before, the first category shows, named in the new language.
    StepToCategory(0);
    AlignImageEnThumbnailsWithBorder(BrowserImages);
}

// Waits for the thumbnails by starting itself again every 100 ms. If the user has left the page it
// stops with the tag still 0, so the next opening tries again.
void TEffectsPage::TimerEffectsHintTimer(TObject *)
{
    TimerEffectsHint->SetEnabled(false);
    if (FForm.SidePages()->ActivePage() != PageEffects)
        return;
    if (BrowserImages->ImageCount() == 0) {
        // The thumbnails are not there yet.
        TimerEffectsHint->SetEnabled(true);
        return;
    }
    // The hint points at the second row. A category that fills just one row has no place for it,
    // and the hint stays due for a later opening.
    if (BrowserImages->ImageAtGridPos(0, 1) < 0)
        return;
    TimerEffectsHint->SetTag(1);
    // The first thumbnail of the second row, where the browser draws it now and after the window
    // changed its size.
    const auto place = [this] {
        const TRect r = ThumbnailHintPlace(*BrowserImages, 0, 1);
        ImageEffectsHint->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    };
    place();
    THintOverlayRequest request;
    request.Relocate = [place](std::vector<THintOverlay::TTarget> &) { place(); };
    ShowEffectsHint(&FForm, ListBoxPresetCategoryesList, ImageEffectsHint, request);
}

// Says which kind of target the page works on: with several layers selected it gives the first,
// and null sends the callers to the clip.
TVideoLayerTrack *TEffectsPage::SelectedVideoLayer() const
{
    const TTimeLineModel &model = *FForm.TimeLineModel();
    return model.IsVideoLayersSelect() > 0 ? model.FirstSelectVideoLayer() : nullptr;
}

TVideoLayerTrack *TEffectsPage::LoadedLayer() const
{
    if (FLoadedLayer.first == nullptr)
        return nullptr;
    // Still on its row: an address alone could be a new track where a freed one was.
    const TlayersList &layers = *FForm.TimeLineModel()->VideoLayersList();
    for (int32_t i = 0; i < layers.Count(); ++i)
        if (TVideoLayerTrack *track = layers.GetVideoLayer(i);
            track == FLoadedLayer.first && track->ID() == FLoadedLayer.second)
            return track;
    return nullptr;
}

// Fills the working copy from the selected layer or else the selected clip, and records the
// source. One of the two records is always reset, so a copy never claims both a clip and a layer.
void TEffectsPage::ReadWorkingCopy()
{
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (TVideoLayerTrack *layer = SelectedVideoLayer()) {
        LoadLayerEffects(*layer, stack);
        FLoadedItem = {nullptr, -1};
        FLoadedLayer = {layer, layer->ID()};
    } else {
        const int32_t clip = FForm.TimeLineModel()->FrameIndex();
        LoadClipEffects(*FForm.ProjectEditor(), clip, stack);
        FLoadedItem = ItemOfClip(clip);
        FLoadedLayer = {nullptr, -1};
    }
    // Taken from the stack and not from the target's own text, because later comparisons use
    // SaveToString as well. An empty target may read back as a text that is not empty, and that
    // alone must not look like an edit.
    FLoadedText = stack.SaveToString();
}

// The index alone does not prove the match, since another clip may stand there after a delete or a
// move. The null test keeps two records without an item from comparing as equal.
bool TEffectsPage::HoldsCurrentClip() const
{
    const int32_t clip = FForm.TimeLineModel()->FrameIndex();
    return FForm.ManagerEffects().fFrameIndex == clip && FLoadedItem.first != nullptr &&
           FLoadedItem == ItemOfClip(clip);
}

// Reads the working copy again when the selection has moved to another clip. It does nothing while
// a layer is selected or when the copy is already the clip's own, so edits waiting in the copy are
// not lost.
void TEffectsPage::FollowSelectedClip()
{
    if (SelectedVideoLayer() != nullptr || FForm.TimeLineModel()->FrameIndex() < 0 || HoldsCurrentClip())
        return;
    ReadWorkingCopy();
    ShowPresetStrength(FForm.ManagerEffects().Alpha());
    RefillEditor(-1);
}

// Without the refresh object the layer's player is not asked to reload; the preview frame is still
// marked for drawing.
void TEffectsPage::RefreshLayerPreview(TVideoLayerTrack &)
{
    // The visible-layer thread loads the stored stack into the layer's player and redraws it, and
    // makes the timeline's picture again, off the main thread; a pending preset preview would draw
    // over it.
    TimerEffectPreview->SetEnabled(false);
    if (FLayerRefresh != nullptr)
        FLayerRefresh->RefreshSelectedLayerEffects();
    FForm.Preview().InvalidateFrame();
}

// Gives the page a target when nothing is selected, namely the clip the player is on. An existing
// selection of a clip or video layer is left alone.
void TEffectsPage::SelectPlayingClipWhenNone()
{
    TTimeLineModel &model = *FForm.TimeLineModel();
    if (model.FrameIndex() >= 0 || SelectedVideoLayer() != nullptr)
        return;
    TPlayers *players = FForm.Preview().Players();
    const TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    const int32_t clip = context != nullptr ? context->IndexVideo() : -1;
    // The player's index may be -1 or lie past the end of the present timeline, so it is tested
    // before it is used for selecting.
    if (clip < 0 || clip >= model.FrameList()->Count())
        return;
    model.DeselectLayers(-1);
    model.DeselectTracks();
    model.SelectFrame(clip, false, true);
}

void TEffectsPage::LoadManagerEffect()
{
    // Comes before the read, because a clip selected here is the one the working copy has to hold.
    // It applies to the open page alone, so loading from elsewhere does not move the selection.
    if (FForm.SidePages()->ActivePage() == PageEffects)
        SelectPlayingClipWhenNone();
    ReadWorkingCopy();
    ShowPresetStrength(FForm.ManagerEffects().Alpha());
    // In mode 1 the settings are on view and have to follow the new copy. Callers that fill the
    // editor themselves set the mode button's tag to 0 for the time of the call.
    if (EffectsMode() == 1 && FForm.SidePages()->ActivePage() == PageEffects)
        PageControlEffectUseChange();
}

// Gives the text stored in the project for the target of the working copy, which may differ from
// the copy while an edit is not saved. A target that no longer exists gives an empty text.
QString TEffectsPage::TargetText() const
{
    const TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (stack.fFrameIndex < 0) {
        const TVideoLayerTrack *layer = LoadedLayer();
        return layer != nullptr ? layer->EffectsData : QString();
    }
    const TFrameList &clips = *FForm.TimeLineModel()->FrameList();
    const TVideoItem *item =
        stack.fFrameIndex < clips.Count() ? clips.GetFrame(stack.fFrameIndex)->DataPointer() : nullptr;
    return item != nullptr ? item->EffectsData : QString();
}

// Brings the page and the player in line with the project after a history step. The preset preview
// is ended first, then the working copy is read, and the player gets its stack from that copy.
void TEffectsPage::RefreshAfterHistory()
{
    ResetEfectPreview();
    // Taken and reset at once, so the line serves this step and does not come back with the next
    // one.
    const int32_t line = FPendingEditorLine;
    FPendingEditorLine = -1;
    {
        // The editor is filled once, below, with the step's line.
        const int32_t mode = EffectsMode();
        SpeedButtonEffectsMode->SetTag(0);
        LoadManagerEffect();
        SpeedButtonEffectsMode->SetTag(mode);
    }
    RefillEditor(line);
    // The player shows the clip with the stack it holds now.
    TPlayers *players = FForm.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    // The stack is handed over only if the player is on the selected clip; otherwise the clip on
    // view would take on another clip's effects.
    if (context != nullptr && context->EffectsManager() != nullptr &&
        context->IndexVideo() == FForm.TimeLineModel()->FrameIndex()) {
        // Read before the copy and set again after it, so the player's stack ends with the working
        // copy's angle whatever CopyFrom does with it.
        const int32_t angle = FForm.ManagerEffects().GetAngleRotate();
        context->EffectsManager()->CopyFrom(&FForm.ManagerEffects());
        context->EffectsManager()->SetAngleRotate(angle);
        // Without this the frame would still count as processed and keep the look it had before
        // the step.
        context->ResetProcessedFlags();
    }
    FForm.Preview().InvalidateFrame();
    FForm.AddCurSynchrToArray(false);
    // During playback the coming frames show the change. A stopped player draws nothing by itself,
    // so the view timer's handler is called here directly.
    if (!FForm.Preview().PlayDown()) {
        FForm.Preview().SetPositionUpdatePending(true);
        FForm.TimerViewTimer(nullptr);
    }
}

// The pointer together with the ID identifies a clip over time, even if an address is used again.
// The pointer is meant for comparing and not for reading through; a missing clip gives null and
// -1.
std::pair<const void *, int32_t> TEffectsPage::ItemOfClip(int32_t Clip) const
{
    const TFrameList &clips = *FForm.TimeLineModel()->FrameList();
    const TVideoItem *item =
        Clip >= 0 && Clip < clips.Count() ? clips.GetFrame(Clip)->DataPointer() : nullptr;
    return {item, item ? item->ID() : -1};
}

// Writes the working copy back to the place it was read from. A negative frame index leads to the
// layer path, any other to the clip path, and either one ends quietly if its source has gone or
// the text is as it was read.
void TEffectsPage::SaveManagerEffect()
{
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    if (stack.fFrameIndex < 0) {
        // A layer's copy goes back into that layer only.
        TVideoLayerTrack *layer = LoadedLayer();
        if (layer == nullptr || stack.SaveToString() == FLoadedText)
            return;
        if (StoreLayerEffects(*FForm.ProjectEditor(), FForm.History(), *layer, stack)) {
            // Moves the point of comparison on, so the next call stores only what has changed
            // since this one.
            FLoadedText = stack.SaveToString();
            RefreshLayerPreview(*layer);
            FForm.TimeLineControl()->InvalidateComponent(true);
            FForm.UndoRedoTestEnable();
        }
        return;
    }
    SelectPlayingClipWhenNone();
    // The copy belongs to the clip it was read from, whatever is selected now.
    const int32_t clip = stack.fFrameIndex;
    // A clip deleted or moved since the copy was read is not given another clip's effects.
    if (clip < 0 || FLoadedItem.first == nullptr || ItemOfClip(clip) != FLoadedItem)
        return;
    // An unchanged copy leaves the clip's text as it is (an empty text stays empty).
    if (stack.SaveToString() == FLoadedText)
        return;
    if (StoreClipEffects(*FForm.ProjectEditor(), FForm.History(), clip, stack)) {
        // A later edit back to the text read first is a change too.
        FLoadedText = stack.SaveToString();
        FForm.TimeLineControl()->InvalidateComponent(true);
        FForm.UndoRedoTestEnable();
    }
}

// Reloads the page for the current target and is also what the retry timer calls. The mode tag is
// 0 during the load, so the editor is filled once at the end and not twice.
void TEffectsPage::RefreshEffectsPreview()
{
    if (FForm.SidePages()->ActivePage() != PageEffects)
        return;
    ResetEfectPreview();
    const int32_t mode = EffectsMode();
    SpeedButtonEffectsMode->SetTag(0);
    LoadManagerEffect();
    SpeedButtonEffectsMode->SetTag(mode);
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    RefillEditor(-1);
}

// Shows the chosen category for the current target. The old updater is stopped, a source picture
// is taken, the preset files are sorted and put in with plain pictures, and a new updater is then
// started to draw the effects.
void TEffectsPage::ListBoxPresetCategoryesListClick(TObject *)
{
    const int32_t row = ListBoxPresetCategoryesList->ItemIndex();
    // The caption does more than show the choice: BrowserImagesRightPress reads it to tell whether
    // the user's category is open.
    if (row >= 0 && row < ListBoxPresetCategoryesList->Items().Count())
        BtnCategoryList->SetCaption(ListBoxPresetCategoryesList->Items().Strings(row));
    TTimeLineModel &model = *FForm.TimeLineModel();
    // With no clip selected the first one supplies the picture; the check below catches an empty
    // timeline.
    const int32_t clip = std::max(0, model.FrameIndex());
    TVideoLayerTrack *layer = model.IsVideoLayersSelect() > 0 ? model.FirstSelectVideoLayer() : nullptr;
    if (row < 0 || (layer == nullptr && clip >= model.FrameList()->Count()))
        return;
    // The old updater delivers pictures by index, so it has to stop before the lists are cleared,
    // or a late picture would land on a preset of the new category.
    CurPrewUpdaterBreak();
    TPreviewCurFrameRec rec;
    if (layer != nullptr) {
        // The layer's own picture, from the middle of its cut.
        const int32_t index = model.VideoLayersList()->IndexOf(layer);
        // Half the length is added to the start: a cut from 2000 to 6000 gives 4000.
        const int64_t time = layer->VideoCutBgn + (layer->VideoCutEnd - layer->VideoCutBgn) / 2;
        TVideoLayerFrameSources sources;
        sources.TimeLine = &model;
        sources.Players = FForm.Preview().VideoLayers();
        // Switching the timer off and on starts its 50 ms afresh, so several requests lead to one
        // refresh.
        sources.RetryLater = [this] {
            TimerEffectPreviewUpdate->SetEnabled(false);
            TimerEffectPreviewUpdate->SetEnabled(true);
        };
        UpdatePreviewCurFrameOfVideoLayer(sources, rec, index, time);
        PreviewEffectsParams.Index = index;
        PreviewEffectsParams.TypeFramePreview = tfpVideoLayer;
    } else {
        // The clip's own picture is the thumbnails' source: a video from the middle of its cut.
        int64_t time = 0;
        // A video uses the middle of its cut times 1000: 2000 and 6000 give 4000, then 4000000.
        // Other items keep time 0.
        if (const auto *video =
                dynamic_cast<const TVideoItemFile *>(model.FrameList()->GetFrame(clip)->DataPointer());
            video && video->TypeItem == 1)
            time = (video->CutBegin + (video->CutEnd - video->CutBegin) / 2) * 1000;
        FForm.UpdatePreviewCurFrame(rec, clip, time);
        PreviewEffectsParams.Index = clip;
        PreviewEffectsParams.TypeFramePreview = tfpSlide;
    }
    TBitmap32 source;
    // When no picture could be had, a grey one of 160 x 90 takes its place, so the presets are
    // still listed and can be applied.
    if (rec.FPreview && !rec.FPreview->Empty())
        source.Assign(*rec.FPreview);
    else {
        source.SetSize(160, 90);
        source.Clear(Color32(128, 128, 128));
    }

    TStringList files;
    FCatalogue->LoadPresetListByIdx(row, files);
    std::vector<QString> ordered;
    // Files the catalogue lists but the disk no longer has are left out, so no thumbnail stands
    // for a preset that cannot be loaded.
    for (int32_t i = 0; i < files.Count(); ++i)
        if (QFileInfo::exists(files.Strings(i)))
            ordered.push_back(files.Strings(i));
    // The sorted order gives PresetIndex its meaning, as a stored index is a place in this list. A
    // stable sort keeps presets that compare equal in the catalogue's order, so their places do
    // not vary between fillings.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const QString &a, const QString &b) {
        return ComparePresetFiles(a, b, row == 0, Names) < 0;
    });
    BrowserImages->Clear();
    PrewImageList->Clear();
    const QImage plain = source.Image().scaled(kThumbWidth, kThumbHeight - 18, Qt::KeepAspectRatio);
    // Both lists grow by one entry in each pass, so an index means the same preset in the browser
    // and in PrewImageList. The plain picture is seen until the updater has dealt with the
    // thumbnail, which the tag asks for.
    for (const QString &file : ordered) {
        const int32_t i = BrowserImages->AppendImage(plain);
        BrowserImages->SetImageFileName(i, file);
        BrowserImages->SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
        BrowserImages->SetImageBottomText(i, Names.PresetCaption(PresetBaseName(file)));
        PrewImageList->Add(source);
    }
    FCategoryCaption = ListBoxPresetCategoryesList->Items().Strings(row);
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    // The stored position counts only in the category it was applied from. Fewer presets than at
    // that time can leave it past the end, hence the test against the count.
    if (row == stack.CategoryIndex && stack.PresetIndex >= 0 &&
        stack.PresetIndex < BrowserImages->ImageCount())
        BrowserImages->SetSelectedImage(stack.PresetIndex);
    // Comes after the loop, so the updater starts with the complete set of thumbnails.
    UpdateAllPreviewEffects(source);
    UpdateMyEffectInfo();
}

// Sets up a new updater and starts it last, when its source picture and parameters are in place.
// If this fails the error is logged and the thumbnails keep their plain pictures.
void TEffectsPage::UpdateAllPreviewEffects(const TBitmap32 &Source)
{
    const std::lock_guard<std::mutex> lock(CS_CurPrewUpdater);
    try {
        CurPrewUpdater = std::make_unique<TUpdaterCurrPresetPage>(true, BrowserImages, this);
        CurPrewUpdater->SetOriginalBitmap(Source);
        CurPrewUpdater->SetCategoryStartName(FCategoryCaption);
        CurPrewUpdater->FPreviewEffectsParams = &PreviewEffectsParams;
        CurPrewUpdater->FIndex = PreviewEffectsParams.Index;
        CurPrewUpdater->fTypeFramePreview = PreviewEffectsParams.TypeFramePreview;
        CurPrewUpdater->FPTS = PreviewEffectsParams.PTS;
        // The updater has taken its own copies by now, so the shared values go back to -1 and a
        // later start cannot pick up an old clip or time by accident.
        PreviewEffectsParams.Index = -1;
        PreviewEffectsParams.PTS = -1;
        CurPrewUpdater->SetBackground(BrowserImages->ThumbnailsBackground());
        CurPrewUpdater->Start();
    } catch (const std::exception &) {
        LogSwallowedException("TEffectsPage.UpdateAllPreviewEffects");
    }
}

// May be called with no updater running. Taking the pointer out under the lock leaves the member
// empty, so two calls cannot both stop the same updater.
void TEffectsPage::CurPrewUpdaterBreak()
{
    std::unique_ptr<TUpdaterCurrPresetPage> old;
    {
        const std::lock_guard<std::mutex> lock(CS_CurPrewUpdater);
        old = std::move(CurPrewUpdater);
    }
    // Outside the lock: the thread's last calls to the main thread are served while it ends.
    if (old)
        old->Stop();
}

// Takes a finished thumbnail into both the page's list and the browser under the same index, which
// holds as long as the lists have not been refilled since.
void TEffectsPage::StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail)
{
    StorePresetThumbnailAt(*PrewImageList, BrowserImages, Index, Thumbnail);
}

int32_t TEffectsPage::PresetFrameIndex()
{
    return FForm.TimeLineModel()->FrameIndex();
}

// To be called after each edit that wrote to the project directly. The working copy is read again
// first, because it still holds the stack from before the edit and because LoadedLayer answers
// from that reading. The undo buttons are refreshed even without a change.
void TEffectsPage::AfterEdit(bool Changed)
{
    if (Changed) {
        ReadWorkingCopy();
        if (TVideoLayerTrack *layer = LoadedLayer())
            RefreshLayerPreview(*layer);
        else {
            FForm.Preview().InvalidateFrame();
            FForm.AddCurSynchrToArray(false);
        }
        FForm.TimeLineControl()->InvalidateComponent(true);
    }
    FForm.UndoRedoTestEnable();
}

// Applies the selected preset to the selected layer or, without one, to the selected clip. The
// clip path makes its own checks, so the index is tested here for the layer only.
void TEffectsPage::BrowserImagesDblClick(TObject *)
{
    const int32_t selected = BrowserImages->SelectedImage();
    TVideoLayerTrack *layer = SelectedVideoLayer();
    if (layer == nullptr) {
        ApplyEffectToSlide(FForm.TimeLineModel()->FrameIndex(), selected);
        return;
    }
    if (selected < 0 || selected >= BrowserImages->ImageCount() || AppClosing)
        return;
    // The browser may name a file with another ending; the preset itself lies beside it with the
    // same base name, so "dir/a.png" leads to "dir/a.eff".
    const QFileInfo file(BrowserImages->ImageFileName(selected));
    const bool changed =
        ApplyPresetToLayer(*FForm.ProjectEditor(), FForm.History(), *layer,
                           file.path() + u'/' + file.completeBaseName() + QStringLiteral(".eff"),
                           ListBoxPresetCategoryesList->ItemIndex(), selected);
    if (changed)
        FForm.SetPendingEffectEvent(ListBoxPresetCategoryesList->ItemIndex(), file.completeBaseName());
    AfterEdit(changed);
}

void TEffectsPage::BrowserImagesMouseUp(TObject *)
{
    // Read while the drag still stands, since MouseUp finishes it. No clip comes back when the
    // release was not a drop on one, and nothing is applied then.
    const int32_t dragged = FDrag->DraggedIndex();
    if (const std::optional<int32_t> clip = FDrag->MouseUp())
        ApplyEffectToSlide(*clip, dragged);
}

// Serves both the double click and the drop, so the clip need not be the selected one. A negative
// clip or an index outside the browser ends the call without an edit.
void TEffectsPage::ApplyEffectToSlide(int32_t SlideIndex, int32_t EffectIndex)
{
    const int32_t selected = EffectIndex;
    const int32_t clip = SlideIndex;
    if (selected < 0 || selected >= BrowserImages->ImageCount() || clip < 0 || AppClosing)
        return;
    // The browser takes no input while the preset is applied. Both ways out enable it again, the
    // failing one before the exception goes on to the caller.
    BrowserImages->SetEnabled(false);
    bool changed = false;
    try {
        const QFileInfo file(BrowserImages->ImageFileName(selected));
        changed = ApplyPresetToClip(*FForm.ProjectEditor(), FForm.History(), clip,
                                    file.path() + u'/' + file.completeBaseName() + QStringLiteral(".eff"),
                                    ListBoxPresetCategoryesList->ItemIndex(), selected);
        if (changed)
            FForm.SetPendingEffectEvent(ListBoxPresetCategoryesList->ItemIndex(), file.completeBaseName());
    } catch (...) {
        BrowserImages->SetEnabled(true);
        throw;
    }
    BrowserImages->SetEnabled(true);
    AfterEdit(changed);
}

// Writes the bar's strength to the selected target. While the page itself moves the bar, FFilling
// lets the label follow but stops the write, so showing a clip's strength does not become an edit.
void TEffectsPage::PosBarPresetValChange(TObject *)
{
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
    if (FFilling)
        return;
    // One drag is one undo step: its later writes join the step its first write took, while that
    // step is still the newest.
    TVideoLayerTrack *layer = SelectedVideoLayer();
    const int32_t clip = FForm.TimeLineModel()->FrameIndex();
    // A layer's drag is told from a clip's by its address.
    const void *target = layer != nullptr ? static_cast<const void *>(layer) : ItemOfClip(clip).first;
    THistoryVEManager *history = FForm.History();
    const auto *slider = qobject_cast<const QSlider *>(PosBarPresetVal->Widget());
    // Counts as a drag only while the slider is held down. Changes by key or wheel, or without a
    // history, each ask for a new step.
    const bool dragging = slider != nullptr && slider->isSliderDown() && history != nullptr;
    // Joining needs the same target and an unchanged step count. If the first write of a drag
    // brings the count from 4 to 5, later writes join while it is 5; another edit that makes it 6
    // ends the joining.
    const bool join = dragging && FStrengthDrag.Target == target && FStrengthDrag.Records == history->Count();
    const TEditStep step = join ? TEditStep::JoinLast : TEditStep::New;
    const bool changed = layer != nullptr ? SetLayerEffectsStrength(*FForm.ProjectEditor(), history, *layer,
                                                                    PosBarPresetVal->Position(), step)
                                          : SetClipEffectsStrength(*FForm.ProjectEditor(), history, clip,
                                                                   PosBarPresetVal->Position(), step);
    // Noted after the first write that changed something. A write without a change leaves no step,
    // so there would be nothing for later ones to join.
    if (dragging && !join && changed)
        FStrengthDrag = {target, history->Count()};
    AfterEdit(changed);
}

// Starts a drag with no step to join and pauses the player's effects thread while the bar moves. A
// selected layer, or a stack without active image effects, does not need the pause. The flag keeps
// a second press from pausing twice.
void TEffectsPage::StrengthDragBegins()
{
    FStrengthDrag = {};
    if (FEffectThreadPaused || SelectedVideoLayer() != nullptr ||
        FForm.ManagerEffects().IsImageEffectsActive().none())
        return;
    TPlayers *players = FForm.Preview().Players();
    if (TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr) {
        context->EffectsThread().Pause_();
        FEffectThreadPaused = true;
    }
}

// Resumes the thread only if StrengthDragBegins paused it, so the two calls stay in balance. The
// flag is cleared even when the player has gone in the meantime.
void TEffectsPage::StrengthDragEnds()
{
    FStrengthDrag = {};
    if (!FEffectThreadPaused)
        return;
    FEffectThreadPaused = false;
    TPlayers *players = FForm.Preview().Players();
    if (TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr)
        context->EffectsThread().Resume_();
}

// Clears the selected layer or, without one, the selected clip. An open preset editor is refreshed
// after AfterEdit, because the working copy holds the cleared stack only from then on.
void TEffectsPage::SpeedButtonEffectClearClick(TObject *)
{
    if (TVideoLayerTrack *layer = SelectedVideoLayer())
        AfterEdit(ClearLayerEffects(*FForm.ProjectEditor(), FForm.History(), *layer));
    else
        AfterEdit(
            ClearClipEffects(*FForm.ProjectEditor(), FForm.History(), FForm.TimeLineModel()->FrameIndex()));
    if (FormEditPreset) {
        FormEditPreset->UpdatePreset();
        FormEditPreset->ShowEffPage();
        FormEditPreset->UpdateBtns();
    }
}

// Clears the clip it is given, which may differ from the selected one; AfterEdit still reads the
// working copy from the selection.
void TEffectsPage::ClearEffectsOfClip(int32_t Clip)
{
    AfterEdit(ClearClipEffects(*FForm.ProjectEditor(), FForm.History(), Clip));
}

// The text on making one's own effects belongs to the last category while it is empty. It depends
// on the image count, so it is worked out after the browser has been filled.
void TEffectsPage::UpdateMyEffectInfo()
{
    const int32_t last = ListBoxPresetCategoryesList->Items().Count() - 1;
    LabelMyEffectInfo->SetVisible(last >= 0 && ListBoxPresetCategoryesList->ItemIndex() == last &&
                                  BrowserImages->ImageCount() == 0);
}

// Relies on the user's category being the last row. The click handler is called directly to fill
// the browser for the row just set.
void TEffectsPage::ShowUserCategory()
{
    const int32_t last = ListBoxPresetCategoryesList->Items().Count() - 1;
    if (last < 0)
        return;
    ListBoxPresetCategoryesList->SetItemIndex(last);
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
}

void TEffectsPage::SpeedButtonSavePresetClick(TObject *)
{
    TVideoEffectsManager &stack = FForm.ManagerEffects();
    // A stack without image effects has nothing to save as a preset, even if it holds a rotation.
    if (stack.ImageEffectsCount() == 0) {
        ShowMessageBoxStyled(MSG_CLEAR_EFF_LIST, MB_ICONINFORMATION, QString(), nullptr);
        return;
    }
    TModalResult result = mrNone;
    {
        TFormSavePreset dialog(&FForm, &stack);
        // The global pointer refers to a dialog on the stack, so it is reset on both ways out of
        // ShowModal, before the dialog is destroyed.
        FormSavePreset = &dialog;
        try {
            result = dialog.ShowModal();
        } catch (...) {
            FormSavePreset = nullptr;
            throw;
        }
        FormSavePreset = nullptr;
    }
    if (result != mrOk)
        return;
    // The names are read again before the category is shown, so the new preset appears under the
    // name it was saved with.
    ReloadAssociateNamesList();
    ShowUserCategory();
    SetEffectsMode(0);
}

void TEffectsPage::BrowserImagesRightPress(int32_t X, int32_t Y)
{
    // The user's category is known by its caption: the one from the name lists or, if that is
    // empty, the built-in text. In other categories a right press opens no menu.
    const QString user = Names.UserCategoryCaption().isEmpty() ? CAPTION_USER_PRESET_CATEGORY_NAME
                                                               : Names.UserCategoryCaption();
    if (BtnCategoryList->Caption() != user)
        return;
    const int32_t at = BrowserImages->ImageAtPos(X, Y);
    if (at < 0)
        return;
    // The menu's delete command works on the selected thumbnail, so the one under the mouse has to
    // be selected before the menu opens.
    BrowserImages->SetSelectedImage(at);
    const TPoint screen = BrowserImages->ClientToScreen(TPoint{X, Y});
    PopupMenuPresetDesign->PopupComponent = BrowserImages;
    PopupMenuPresetDesign->Popup(screen.X, screen.Y);
}

// Deletes the selected user preset after a question. Without a selected file it shows a message
// and leaves the thumbnails alone.
void TEffectsPage::PI_DELETE_PRESETClick(TObject *)
{
    const int32_t selected = BrowserImages->SelectedImage();
    const QString file = selected >= 0 ? BrowserImages->ImageFileName(selected) : QString();
    if (file.isEmpty()) {
        ShowMessageBoxStyled(MSG_NOT_FOUND_FILE_FOR_DELETE, MB_ICONINFORMATION, QString(), nullptr);
        return;
    }
    const QString key = PresetBaseName(file);
    // The name for the question is looked for among the user's names, then among the general ones;
    // a preset without a name is shown by its file's base name.
    QString name = TPresetNameLists::ValueOf(Names.UserNames, key);
    if (name.isEmpty())
        name = TPresetNameLists::ValueOf(Names.Names, key);
    if (name.isEmpty())
        name = key;
    // The updater works through the presets of this category, so it is stopped before the file may
    // go. Answering no also leads to the refill below, which starts a new one.
    CurPrewUpdaterBreak();
    if (ShowMessageBoxStyled(QString(MSG_REQUEST_FILE_FOR_DELETE).replace(QStringLiteral("%s"), name),
                             MB_YESNO | MB_ICONQUESTION, QString(), nullptr) == IDYES) {
        Names.RemoveUserPreset(IncludeTrailingPathDelimiter(AppDataFolder), key);
        // A failed removal is logged only if the file is still there; one that had already gone is
        // as good as deleted.
        if (!QFile::remove(file) && QFile::exists(file) && AppLog)
            AppLog->LogW(QStringLiteral("The preset file stays: ") + file);
    }
    // The category again: its thumbnails drawn afresh, none selected.
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    BrowserImages->Deselect();
}

// Asks for a preview of the preset on the player's picture, but not during playback. Starting the
// timer afresh means that stepping quickly through thumbnails draws the last one only.
void TEffectsPage::BrowserImagesImageSelect(TObject *, int32_t)
{
    if (!FForm.Preview().PlayDown())
        FEfectPreview = true;
    TimerEffectPreview->SetEnabled(false);
    TimerEffectPreview->SetEnabled(true);
}

// Draws the selected preset once on the stopped player without touching the project or the working
// copy. By the time it fires the page may have been left, the selection lost or playback begun, so
// these are tested again.
void TEffectsPage::TimerEffectPreviewTimer(TObject *)
{
    TimerEffectPreview->SetEnabled(false);
    if (FForm.SidePages()->ActivePage() != PageEffects) {
        ResetEfectPreview();
        return;
    }
    TTimeLineModel &model = *FForm.TimeLineModel();
    const int32_t selected = BrowserImages->SelectedImage();
    if (!FEfectPreview || model.FrameList()->Count() == 0 || selected < 0 || FForm.Preview().PlayDown())
        return;
    const int32_t clip = std::max(0, model.FrameIndex());
    TPlayers *players = FForm.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    // The player must be on the clip that is being edited, or the preset would be drawn on the
    // wrong picture.
    if (context == nullptr || context->IndexVideo() != clip || context->EffectsManager() == nullptr)
        return;
    try {
        TVideoEffectsManager &shown = *context->EffectsManager();
        // Kept because the preview puts the bar's strength into the player's stack; this value is
        // set again at the end.
        const int32_t alpha = shown.Alpha();
        const int32_t angle = FForm.ManagerEffects().GetAngleRotate();
        const QFileInfo file(BrowserImages->ImageFileName(selected));
        // The preset goes into the player's own stack for one redraw, then the clip's comes back.
        shown.LoadPresetFromFile(file.path() + u'/' + file.completeBaseName() + QStringLiteral(".eff"));
        // Set after the load, so the preview uses the strength on the bar and the clip's own angle
        // and not values that come with the preset.
        shown.SetAlpha(PosBarPresetVal->Position());
        shown.SetAngleRotate(angle);
        context->ResetProcessedFlags();
        FForm.Preview().SetPositionUpdatePending(true);
        // The handler is called directly, so the frame is drawn while the player's stack still
        // holds the preset.
        FForm.TimerViewTimer(nullptr);
        // The stack is restored without another redraw, so the preset stays in view until
        // ResetEfectPreview or some other redraw replaces it.
        shown.CopyFrom(&FForm.ManagerEffects());
        shown.SetAngleRotate(angle);
        shown.SetAlpha(alpha);
    } catch (const std::exception &) {
        LogSwallowedException("TEffectsPage.TimerEffectPreviewTimer");
    }
}

// Ends the preset preview. The player's stack already holds the clip's effects again, so marking
// the frame as unprocessed and drawing it once is enough. Without a preview it returns at once,
// which spares callers the test.
void TEffectsPage::ResetEfectPreview()
{
    if (!FEfectPreview)
        return;
    FEfectPreview = false;
    if (BrowserImages->SelectedImage() >= 0)
        BrowserImages->Deselect();
    TPlayers *players = FForm.Preview().Players();
    TPlayerContext *context = players != nullptr ? players->MainContext() : nullptr;
    // During playback the next frames come with the clip's own stack, so no extra drawing is asked
    // for.
    if (FForm.Preview().PlayDown() || context == nullptr)
        return;
    context->ResetProcessedFlags();
    FForm.Preview().SetPositionUpdatePending(true);
    FForm.TimerViewTimer(nullptr);
}
