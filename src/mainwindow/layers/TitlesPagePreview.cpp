// The titles page around its browsers: the chosen title's picture in the title preview, the layout
// of the page type, the new marks of the titles, a shift range, the timeline row lit while a title
// is dragged and the one-time drag hints of the titles and the texts.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"
#include "src/titles/TitleCatalogue.h"

#include <algorithm>
#include <exception>

void TLayerOptionsPanel::WireTitlesPreview()
{
    FImageEnTitles->SetEnableMultiSelect(true);
    FImageEnTitles->OnImageSelect = [this](TObject *Sender, int32_t Idx) {
        ImageEnTitlesImageSelect(Sender, Idx);
    };
    FImageEnTitles->OnImageDraw2 = [this](TObject *Sender, int32_t Idx, int32_t, int32_t,
                                          const TRect &ImageRect, TCanvas *Canvas) {
        ImageEnTitlesImageDraw2(Sender, Idx, ImageRect, Canvas);
    };
}

// ---- The chosen title's picture ----

namespace
{
// The browser's item Index (-1: its chosen one), or -1 when there is no such item.
int32_t TitleIndex(const TImageEnMView *Browser, int32_t Index)
{
    if (Browser == nullptr)
        return -1;
    if (Index < 0)
        Index = Browser->SelectedImage();
    return Index >= 0 && Index < Browser->ImageCount() ? Index : -1;
}
} // namespace

void TLayerOptionsPanel::ShowTitlePreview(TImageEnMView *Browser, int32_t Index)
{
    if (TitleIndex(Browser, Index) < 0)
        return;
    const QString path = TitlePicturePath(Browser, Index);
    StartPlayTitlePreview(path);
    ShowTitleStill(path);
}

void TLayerOptionsPanel::ShowTitlePicture(int32_t Index)
{
    if (TitleIndex(FImageEnTitles, Index) < 0)
        return;
    const QString path = TitlePicturePath(FImageEnTitles, Index);
    StopPlayTytle();
    if (ShowTitleStill(path) && !path.isEmpty())
        ButtonPlayFootage->SetEnabled(true);
}

QString TLayerOptionsPanel::TitlePicturePath(TImageEnMView *Browser, int32_t Index) const
{
    Index = TitleIndex(Browser, Index);
    if (Index < 0)
        return {};
    const QString folder = GetTitlesTemplatesPathByNumber(PanelTitlesType->Tag());
    return GetTitleFileName(Browser->ImageBottomText(Index), folder);
}

bool TLayerOptionsPanel::ShowTitleStill(const QString &Path)
{
    TBitmap32 picture;
    if (!LoadTitlePreviewPicture(picture, Path)) {
        FForm.ShowMessage(MSG_ERR_OPEN_PREVIEW, MB_ICONINFORMATION);
        ButtonPlayFootage->SetVisible(false);
        return false;
    }
    FPreviewTitleSlideImage->SetScaleMode(smOptimal);
    FPreviewTitleSlideImage->SetBitmap(picture);
    return true;
}

void TLayerOptionsPanel::ImageEnTitlesImageSelect(TObject *Sender, int32_t)
{
    // A drop reselects its title: that is no new choice.
    if (FAddingTitle)
        return;
    auto *browser = dynamic_cast<TImageEnMView *>(Sender);
    ShowTitlePreview(browser != nullptr ? browser : FImageEnTitles, -1);
    PreviewTitleSlideShow();
}

void TLayerOptionsPanel::ImageEnTitlesImageDraw2(TObject *Sender, int32_t Idx, const TRect &ImageRect,
                                                 TCanvas *Canvas)
{
    try {
        auto *view = dynamic_cast<TImageEnMView *>(Sender);
        if (view == nullptr || Canvas == nullptr || ActionsNewTitles == nullptr || ImageNewIcon.isNull())
            return;
        const QString name = view->ImageBottomText(Idx);
        const QString folder = GetTitlesTemplatesPathByNumber(PanelTitlesType->Tag());
        if (!ActionsNewTitles->IsNewTitle(TitleNewItemKey(GetTitleFileName(name, folder), name)))
            return;
        const TPoint at = NewItemBadgePosition(ImageRect, ImageNewIcon.width());
        Canvas->Draw(at.X, at.Y, ImageNewIcon);
    } catch (const std::exception &E) {
        // A mark that cannot be drawn leaves the thumbnail as it is.
        if (AppLog)
            AppLog->LogW(QStringLiteral("ImageEnTitlesImageDraw2: ") + QString::fromUtf8(E.what()));
    }
}

// ---- The page type ----

void TLayerOptionsPanel::PanelTitlesTypeRefr(bool SaveSelectedIndex)
{
    const int32_t type = PanelTitlesType->Tag();
    if (type != 1 && type != 2)
        return;
    TImageEnMView *browser = type == 1 ? BrowserAddText : FImageEnTitles;
    const int32_t remembered = browser->SelectedImage();
    FImageEnTitles->SetVisible(type == 2);
    BrowserAddText->SetVisible(type == 1);
    if (type == 2 && FImageEnTitles->SelectedImage() >= 0)
        PreviewTitleSlideShow();
    if (type == 1) {
        FForm.PlayerShow();
        CopyTexts(BrowserTextPresets, BrowserAddText, true);
    } else {
        ButtonPlayFootage->SetVisible(false);
        FPreviewTitleSlideImage->Repaint();
        CopyTitles(FImageEnTitlesComplex, FImageEnTitles, true, {});
    }
    if (!SaveSelectedIndex && browser->ImageCount() > 0) {
        browser->SetSelectedImage(0);
        browser->SetViewY(0);
        if (type == 2) {
            ShowTitlePreview(FImageEnTitles, 0);
            PreviewTitleSlideShow();
        }
    } else if (remembered < 0 || remembered >= browser->ImageCount()) {
        browser->Deselect();
        browser->SetViewY(0);
    } else {
        browser->SetSelectedImage(remembered);
    }
    UpdatePageHintPanels();
    LayoutTitlesTypeBar();
}

// ---- The title browser's selection and drag ----

void TLayerOptionsPanel::ImageEnTitlesSelectOnRelease(TShiftState Shift, int32_t X, int32_t Y)
{
    const int32_t hit = FImageEnTitles->ImageAtPos(X, Y);
    if (!Shift.Contains(ssShift)) {
        ImageEnTitlesStartIndex = hit;
        return;
    }
    if (FImageEnTitles->MultiSelectedImagesCount() == 0)
        return;
    const std::vector<int32_t> &chosen = FImageEnTitles->MultiSelectedImages();
    const int32_t first = *std::min_element(chosen.begin(), chosen.end());
    const std::vector<int32_t> range = TitleShiftRange(ImageEnTitlesStartIndex, first, hit);
    if (!range.empty())
        FImageEnTitles->SelectImages(range);
}

void TLayerOptionsPanel::SelectTitleTargetRow()
{
    if (!ProgramOptions.TimelineSelectTrack || CatalogueDragIndex < 0)
        return;
    const int32_t chosen = ListBoxTitleCtg->ItemIndex();
    const int32_t own = TitleCategoryOf(FImageEnTitles->ImageBottomText(CatalogueDragIndex));
    TTimeLineBlock &block = *FForm.TimeLineControl()->TimeLineBlock();
    if (TitleTargetRow(chosen, own) == TTitleTargetRow::Layers)
        block.LayerLayers->SetSelect(true);
    else
        block.LayerSlides->SetSelect(true);
    FForm.TimeLineControl()->InvalidateComponent(false);
}

void TLayerOptionsPanel::UnselectTitleTargetRows()
{
    TTimeLineBlock &block = *FForm.TimeLineControl()->TimeLineBlock();
    block.LayerSlides->SetSelect(false);
    block.LayerLayers->SetSelect(false);
    FForm.TimeLineControl()->InvalidateComponent(false);
}
