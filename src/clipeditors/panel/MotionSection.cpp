/*
 * Fills the motion browser for the selected clip and turns a picked cell into a change of that
 * clip's PanZoomInfo. Refresh derives the orientation and preset folder, rebuilds the cells
 * through LoadMotionPresets and then selects the cell matching the clip. A pick arrives in
 * BrowserMotionImageSelect, which pauses the preview, opens an undo step when the pick may change
 * something, lets ApplyPick alter the clip and then brings the preview up to date. FItems and the
 * browser's cells share one order, so an index means the same in both.
 */
#include "src/clipeditors/panel/MotionSection.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panzoom/PanZoomPresets.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace
{

constexpr int32_t BrowserLeft = 24;
constexpr int32_t MaxBrowserWidth = 600;
constexpr TColor CellBackground = TColor(16316664);
constexpr QRgb PictureGrey = 0xFFF8F8F8;

// The no-motion and custom pictures of a set: a frame, and for custom a pencil-like stroke.
QImage BuiltInPicture(int32_t Orient, bool Custom)
{
    const bool vert = Orient == MotionPresetList::OrientVert;
    QImage picture(vert ? 100 : 131, vert ? 131 : 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(PictureGrey);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    p.drawRect(picture.rect().adjusted(12, 12, -12, -12));
    if (Custom) {
        p.setPen(QPen(QColor(0x00, 0x80, 0xC0), 4));
        p.drawLine(picture.width() / 3, picture.height() * 2 / 3, picture.width() * 2 / 3,
                   picture.height() / 3);
    }
    return picture;
}

// Pictures no larger than 100 × 80, proportions kept.
QImage FitCell(const QImage &Picture)
{
    // A picture that could not be loaded is null and passes through unscaled.
    if (Picture.isNull())
        return Picture;
    // Smaller pictures are enlarged too. The built-in 131 × 100 picture becomes 100 × 76, since
    // the width is the tighter limit.
    return Picture.scaled(100, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TMotionSection::TMotionSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    TPanel *section = Form.PanelMotion;
    PanelMotionCaption = Form.MakeSectionHeading(section, "PanelMotionCaption", u"Эффект движения");
    section->OnResize = [this](TObject *) { PanelMotionResize(); };
    // The host is looked up at each call. Without one the answer is false, which ApplyPick treats
    // like a cancelled editor.
    OpenPanZoomEditor = [this](TVideoItem &Item, const QString &PathPresets, int32_t Orient) {
        return Host() && Host()->RunPanZoomEditor(Item, PathPresets, Orient);
    };
    BrowserMotion = new TImageEnMView(&Form);
    BrowserMotion->SetName(QStringLiteral("BrowserMotion"));
    BrowserMotion->SetParent(section);
    // Controls aligned to the top stack in the order of their Top, so a very large value puts the
    // browser below the heading.
    BrowserMotion->SetTop(1 << 20);
    BrowserMotion->SetAlign(alTop);
    BrowserMotion->SetAlignWithMargins(true);
    BrowserMotion->Margins().SetBounds(BrowserLeft, 10, 2, 10);
    BrowserMotion->SetHeight(250);
    BrowserMotion->SetThumbWidth(108);
    BrowserMotion->SetThumbHeight(104);
    BrowserMotion->SetHorizBorder(12);
    BrowserMotion->SetVertBorder(12);
    BrowserMotion->SetSelectionWidth(3);
    BrowserMotion->SetSelectionColor(TColor(12615680));
    BrowserMotion->SetThumbnailsBackground(CellBackground);
    BrowserMotion->SetColor(CellBackground);
    BrowserMotion->SetThumbnailMaker(
        [](const QString &FileName, QSize) { return FitCell(QImage(FileName)); });
    BrowserMotion->OnImageSelect = [this](TObject *, int32_t Idx) { BrowserMotionImageSelect(Idx); };
    BrowserMotion->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                        int32_t Y) {
        if ((Button == mbLeft || Button == mbRight) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl))
            BrowserMotionMouseDown(X, Y);
    };
}

TMotionSection::~TMotionSection() = default;

QString TMotionSection::ProgramFolderPath() const
{
    return ProgramFolder.isEmpty() ? Form.ExePath : ProgramFolder;
}

void TMotionSection::InitLangResource()
{
    // Captions depend on the language, so the cells are rebuilt, but only while the motion
    // category is the one shown.
    if (Services().SelectedItem() && Form.CurrentCategory() == TOptionsCategory::Motion)
        Refresh();
}

void TMotionSection::LoadMotionPresets(const QString &Folder, int32_t Count, int32_t Orient)
{
    // Without a folder the horizontal set is listed, whatever Orient says; Orient then only shapes
    // the two built-in pictures.
    const QString folder =
        Folder.isEmpty()
            ? ProgramFolderPath() + MotionPresetList::PresetSubFolder(MotionPresetList::OrientHorz)
            : Folder;
    // The names are requested with CR LF as the line break because CellHeightFor counts exactly
    // that sequence.
    const QStringList captions = PanZoomPresetNames(PanZoomPresetNamesFile(ProgramFolderPath()),
                                                    GetLanguageName(), false, QStringLiteral("\r\n"));
    const int32_t lineHeight = QFontMetrics(BrowserMotion->Font().ToQFont()).height();
    BrowserMotion->SetThumbHeight(
        MotionPresetList::CellHeightFor(captions, lineHeight, BrowserMotion->ThumbHeight()));
    // The text gets what the picture's 80 and a gap of 8 leave: 16 in a cell of 104, 41 in one of
    // 129.
    BrowserMotion->SetTextHeight(std::max(16, BrowserMotion->ThumbHeight() - 80 - 8));
    // Read before Clear empties the browser; no selection (-1) becomes the no-motion cell.
    const int32_t restored = std::max(0, BrowserMotion->SelectedImage());
    BrowserMotion->LockUpdate();
    try {
        BrowserMotion->Clear();
        FItems = MotionPresetList::ListItems(folder, Count, captions);
        for (size_t i = 0; i < FItems.size(); ++i) {
            const auto index = int32_t(i);
            if (FItems[i].FileName.isEmpty())
                BrowserMotion->AppendImage(
                    FitCell(BuiltInPicture(Orient, index == MotionPresetList::CustomItem)));
            else
                BrowserMotion->AppendImage(FItems[i].FileName);
            BrowserMotion->SetImageBottomText(index, FItems[i].Caption);
        }
    } catch (...) {
        // The exception ends here so that the selection is still restored and UnlockUpdate still
        // balances LockUpdate.
        LogSwallowedException("TFormOptions.LoadMotionPresets", folder);
    }
    BrowserMotion->SetSelectedImage(std::min(restored, BrowserMotion->ImageCount() - 1));
    BrowserMotion->UnlockUpdate();
}

void TMotionSection::Refresh()
{
    TVideoItem *item = Services().SelectedItem();
    if (!item || !MotionPresetList::TakesMotion(*item))
        return;
    // The orientation comes first because the folder depends on it. Both are kept in members,
    // since a later custom pick hands them to the pan-zoom editor.
    fPanZoomOrient = MotionPresetList::OrientationOf(*item);
    PathMotionPreset = ProgramFolderPath() + MotionPresetList::PresetSubFolder(fPanZoomOrient);
    LoadMotionPresets(PathMotionPreset, MotionPresetList::PresetCount, fPanZoomOrient);
    Form.PanelMainResize(nullptr);
    const int32_t selected =
        MotionPresetList::ItemOfMotion(item->PanZoomInfo, FItems, BrowserMotion->SelectedImage());
    // The index was found in FItems, while the browser may hold fewer cells if loading broke off
    // midway.
    if (selected >= 0 && selected < BrowserMotion->ImageCount())
        BrowserMotion->SetSelectedImage(selected);
}

bool TMotionSection::ApplyPick(TVideoItem &Item, int32_t Index)
{
    TOptionsPanelHost *host = Host();
    const QString kind = Item.TypeItem == 1 ? QStringLiteral("Video") : QStringLiteral("Photo");
    TPanZoomInfo &motion = Item.PanZoomInfo;
    if (Index == MotionPresetList::NoMotionItem) {
        // Picking no motion on a clip that already has none, with index 0, reports no change, so
        // the caller drops the undo step.
        const bool changed = motion.Apply || motion.PresetIndex != 0;
        motion.Apply = false;
        motion.PresetIndex = 0;
        return changed;
    }
    if (Index == MotionPresetList::CustomItem) {
        // The button is clicked only while it is down: the click then pauses the preview before
        // the modal editor opens.
        if (host && host->PlayButtonDown())
            host->ButtonPlayClick();
        if (!OpenPanZoomEditor || !OpenPanZoomEditor(Item, PathMotionPreset, fPanZoomOrient)) {
            // After a cancel the custom cell must not stay selected, so the selection returns to
            // the cell of the motion the clip still has.
            BrowserMotion->SetSelectedImage(motion.Apply ? motion.PresetIndex : 0);
            return false;
        }
        motion.Apply = true;
        // The editor may have stored a preset's index. Selecting that cell now matters because the
        // index saved at the end is read back from the browser's selection.
        if (motion.PresetIndex >= 0 && motion.PresetIndex < BrowserMotion->ImageCount())
            BrowserMotion->SetSelectedImage(motion.PresetIndex);
        if (host)
            host->SendEvent(QStringLiteral("EdMoveEffect"), kind, QStringLiteral("DialogFromPanel"));
    } else {
        // A preset's data lies beside its picture under the same name: "Preset3.png" leads to
        // "Preset3.dat".
        const QString preset = ChangeFileExt(BrowserMotion->ImageFileName(Index), QStringLiteral(".dat"));
        Item.LoadMotionPreset(motion, preset, MotionPresetList::PresetPictureSize(Item),
                              PanZoomPresetKeepsProportions(preset));
        // A preset that cannot be read leaves the clip's motion off.
        if (!motion.Apply)
            return true;
        if (host)
            host->SendEvent(QStringLiteral("EdMoveEffect"), kind, QStringLiteral("EditPanel"));
    }
    // Motion, crop and blurred background do not stay on together.
    Item.CropInfo.FApply = false;
    Item.BlurInfo.UseBackgroundBlur = false;
    motion.PresetIndex = BrowserMotion->SelectedImage();
    return true;
}

void TMotionSection::BrowserMotionImageSelect(int32_t Index)
{
    TPanelServices &s = Services();
    TOptionsPanelHost *host = Host();
    TVideoItem *item = s.SelectedItem();
    if (Form.FRefrOptionsFlag || !item || !host)
        return;
    TPlayers *players = host->Players();
    // Must be read before the pause below, or the preview would never be resumed at the end.
    const bool wasPlaying = players && players->Playing();
    s.PausePreviewPlayback();
    try {
        if (MotionPresetList::TakesMotion(*item)) {
            const TPanZoomInfo &motion = item->PanZoomInfo;
            // Custom always counts as a possible change, because only the editor's result tells.
            // Picking preset cell 3 again while it is applied opens no undo step.
            const bool changes =
                Index == MotionPresetList::NoMotionItem
                    ? motion.Apply
                    : Index == MotionPresetList::CustomItem || Index != motion.PresetIndex || !motion.Apply;
            // The step takes its snapshot when it is made, so it has to exist before ApplyPick
            // touches the clip.
            std::unique_ptr<TPanelEdit> edit = !s.FRefrData && changes ? host->BeginEdit() : nullptr;
            const bool changed = ApplyPick(*item, Index);
            if (changed)
                host->MarkModified();
            if (TFrame *frame = s.SelectedFrame())
                frame->SetPanZoomIconVisible(item->PanZoomInfo.Apply);
            // A pick that changed nothing, such as a cancelled editor, commits false and leaves no
            // record in the history.
            if (edit)
                edit->Commit(changed);
            // The editor may have changed the clip's length and crop too.
            if (changed && Index == MotionPresetList::CustomItem)
                Form.RefrOptions();
        }
        if (!host->Players() || !host->Players()->Playing()) {
            // Only a preview that was already standing still is sought again, at its own position;
            // milliseconds become microseconds, so 250 gives 250000.
            if (!wasPlaying && host->Players())
                host->FFPlayersSeek(host->PreviewPositionMs() * 1000, true, false);
            host->UpdatePreviewFrame();
        }
        s.RestartSynchr();
    } catch (...) {
        LogSwallowedException("TFormOptions.BrowserMotionImageSelect");
    }
    // The preview the pick paused plays on.
    if (wasPlaying && host->Players() && !host->Players()->Playing())
        host->ButtonPlayClick();
}

// Scrolls the panel's box just far enough to show the whole clicked cell; a click outside the
// cells does nothing.
void TMotionSection::BrowserMotionMouseDown(int32_t X, int32_t Y)
{
    const int32_t index = BrowserMotion->ImageAtPos(X, Y);
    if (index < 0)
        return;
    TScrollBox *box = Form.ScrollBox;
    const int32_t cellTop = BrowserMotion->ImageY(index);
    const int32_t top = Form.PanelMotion->Top() + BrowserMotion->Top() + cellTop;
    TControlScrollBar &bar = box->VertScrollBar();
    // A cell reaching below the visible area is handled first. With top 500, cell height 104,
    // client height 400 and position 100, the bar moves to 204, aligning the bottom edges. A cell
    // hidden above is shown with 10 pixels of space over it.
    if (top + BrowserMotion->ThumbHeight() - bar.Position() > box->ClientHeight())
        bar.SetPosition(top + BrowserMotion->ThumbHeight() - box->ClientHeight());
    else if (top - 10 < bar.Position())
        bar.SetPosition(top - 10);
    else
        return;
    BrowserMotion->Invalidate();
}

void TMotionSection::PanelMotionResize()
{
    const int32_t width = Form.PanelMotion->Width();
    // The right margin takes up the width beyond 600: a section 700 wide gets 76, while one 400
    // wide keeps the minimum of 24.
    BrowserMotion->Margins().SetRight(std::max(BrowserLeft, width - BrowserLeft - MaxBrowserWidth));
}

std::unique_ptr<TPanelSection> MakeMotionSection(TFormOptions &Form)
{
    return std::make_unique<TMotionSection>(Form);
}
