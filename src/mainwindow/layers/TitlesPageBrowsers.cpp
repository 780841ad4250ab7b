// The titles page's category column and browsers: the category icons, the switch between the text
// presets and the title templates, the keys that hop from one category list to the other, and a
// title dragged from its browser onto the storyboard, the layer rows or the preview.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/PictureCatalogue.h"
#include "src/titles/TitleCatalogue.h"

#include <exception>

namespace
{
int32_t FindByBottomText(TImageEnMView *View, const QString &Name)
{
    for (int32_t i = 0; i < View->ImageCount(); ++i)
        if (View->ImageBottomText(i) == Name)
            return i;
    return -1;
}

// The chosen item of the refilled browser: the one of the old name where it is still listed (kept
// in view), else the first one when something else stood at the old place, else none.
void KeepChoice(TImageEnMView *View, const QString &OldName, int32_t OldIndex, int32_t OldViewY)
{
    const int32_t found = OldName.isEmpty() ? -1 : FindByBottomText(View, OldName);
    if (found >= 0) {
        View->SetSelectedImage(found);
        View->SetViewY(OldViewY);
        View->ScrollToImage(found);
    } else if (OldIndex >= 0 && OldIndex < View->ImageCount()) {
        View->SetSelectedImage(0);
        View->SetViewY(0);
    } else {
        View->Deselect();
        View->SetViewY(0);
    }
}
} // namespace

void TLayerOptionsPanel::ImageListCtgTitlesLoad()
{
    const TTitleCategories c = LoadTitleCategories(ProgramFolder + QStringLiteral("Data/TitleImageCtg/"),
                                                   GetTitlesTemplatesPath(2), QStringLiteral("english"));
    Bitmap32ListCtgTitles = LoadCategoryIcons(c.IconFiles);
}

void TLayerOptionsPanel::LoadTitlePresetsCatalogue()
{
    TitlePresetsLst = ::LoadTitlePresetsCatalogue(
        ProgramFolder + QStringLiteral("Data/TitleImageCtg/TitlePresetsCtg.dat"), GetTitlesTemplatesPath(1),
        GetTitlesTemplatesPath(2), ListBoxTitleCtg->Count(), FInternalTitleCtg);
}

int32_t TLayerOptionsPanel::TitlesPageType() const
{
    return PanelTitlesType->Tag();
}

void TLayerOptionsPanel::ButtonsTitleClick(int32_t PageType)
{
    const int32_t old = PanelTitlesType->Tag();
    PanelTitlesType->SetTag(PageType);
    TListBox *other = PageType == 1 ? ListBoxTitleCtg : ListBoxSimpleTextCtg;
    if (other->ItemIndex() >= 0) {
        other->SetItemIndex(-1);
        other->Invalidate();
    }
    if (old != PageType) {
        PanelTitlesTypeRefr(true);
    } else if (PageType == 1) {
        // The text browser keeps its own choice through a category change.
        ListBoxSimpleTextCtgClick(ListBoxSimpleTextCtg);
        FForm.PlayerShow();
    } else {
        const int32_t oldIndex = FImageEnTitles->SelectedImage();
        const QString oldName = oldIndex >= 0 ? FImageEnTitles->ImageBottomText(oldIndex) : QString();
        const int32_t oldViewY = FImageEnTitles->ViewY();
        CopyTitles(FImageEnTitlesComplex, FImageEnTitles, true, {});
        KeepChoice(FImageEnTitles, oldName, oldIndex, oldViewY);
        if (FImageEnTitles->SelectedImage() >= 0) {
            ShowTitlePreview(FImageEnTitles, -1);
            PreviewTitleSlideShow();
        } else {
            FForm.PlayerShow();
        }
    }
    ListBoxTitleCtg->Invalidate();
    LayoutTitlesTypeBar();
    ArmTitlesPageHint();
}

void TLayerOptionsPanel::ListBoxCtgKeyUp(TListBox *List, uint16_t Key)
{
    if (List == ListBoxSimpleTextCtg) {
        if ((Key == VK_DOWN || Key == VK_END) && ListBoxSimpleTextCtg->Count() > 0 &&
            ListBoxSimpleTextCtgItemIndex == ListBoxSimpleTextCtg->Count() - 1 &&
            ListBoxTitleCtg->Count() > 0) {
            if (ListBoxTitleCtg->CanFocus())
                ListBoxTitleCtg->SetFocus();
            ListBoxSimpleTextCtg->SetItemIndex(-1);
            ListBoxTitleCtg->SetItemIndex(Key == VK_DOWN ? 0 : ListBoxTitleCtg->Count() - 1);
            ButtonsTitleClick(2);
        }
        return;
    }
    if (List == ListBoxTitleCtg && (Key == VK_UP || Key == VK_HOME) && ListBoxTitleCtgItemIndex == 0 &&
        ListBoxSimpleTextCtg->Count() > 0) {
        if (ListBoxSimpleTextCtg->CanFocus())
            ListBoxSimpleTextCtg->SetFocus();
        ListBoxTitleCtg->SetItemIndex(-1);
        ListBoxSimpleTextCtg->SetItemIndex(Key == VK_UP ? ListBoxSimpleTextCtg->Count() - 1 : 0);
        ButtonsTitleClick(1);
    }
}

// ---- The title browser's mouse ----

void TLayerOptionsPanel::ImageEnTitlesMouseDown(TObject *, TMouseButton Button, TShiftState Shift, int32_t X,
                                                int32_t Y)
{
    if (FForm.Preview().PlayDown())
        FForm.Preview().TogglePlay();
    if (!Shift.Contains(ssDouble) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        (Button == mbLeft || Button == mbRight)) {
        CatalogueDragIndex = FImageEnTitles->ImageAtPos(X, Y);
        if (CatalogueDragIndex >= 0) {
            FImageEnTitles->ScrollToImage(CatalogueDragIndex);
            if (!FImageEnTitles->IsSelected(CatalogueDragIndex))
                FImageEnTitles->SetSelectedImage(CatalogueDragIndex);
            TUpdateLock lock(FForm.Handle());
            PreviewTitleSlideShow();
            ShowTitlePicture(CatalogueDragIndex);
            ImageEnTitlesImageSelect(FImageEnTitles, CatalogueDragIndex);
            FTitleNewPos = true;
            if (Button == mbLeft) {
                FTitleMouseDx = X - FImageEnTitles->ImageX(CatalogueDragIndex);
                FTitleMouseDy = Y - FImageEnTitles->ImageY(CatalogueDragIndex);
            }
        }
    }
    FTitlePress = {X, Y};
    // The double click only acts on a press over a title.
    OldPosition = {X, Y};
}

void TLayerOptionsPanel::ImageEnTitlesMouseMove(TObject *, TShiftState Shift, int32_t X, int32_t Y)
{
    if (!Shift.Contains(ssLeft)) {
        if (!CatalogueDragging)
            FImageEnTitles->SetCursor(FImageEnTitles->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
        return;
    }
    const TPoint cursor = Mouse != nullptr ? Mouse->CursorPos() : FImageEnTitles->ClientToScreen({X, Y});
    if (CatalogueDragging && FormDrag) {
        FormDrag->SetBounds(cursor.X - FTitleMouseDx, cursor.Y - FTitleMouseDy, FormDrag->Width(),
                            FormDrag->Height());
        FForm.TimeLineControl()->StartMoving(mmFrameLayer, FForm.TimeLineControl()->ScreenToClient(cursor));
        return;
    }
    if (CatalogueDragging || !FTitleNewPos || !TitleDragStarts(FTitlePress, X, Y))
        return;
    CatalogueDragIndex = FImageEnTitles->ImageAtPos(FTitlePress.X, FTitlePress.Y);
    if (CatalogueDragIndex < 0)
        return;
    if (FImageEnTitles->SelectedImage() < 0)
        FImageEnTitles->SetSelectedImage(CatalogueDragIndex);
    CatalogueDragging = true;
    SelectTitleTargetRow();
    FormDrag = std::make_unique<TFormDrag>(&FForm);
    FormDrag->SetClientWidth(FImageEnTitles->ThumbWidth());
    FormDrag->SetClientHeight(FImageEnTitles->ThumbHeight());
    if (FImageEnTitles->MultiSelectedImagesCount() < 2) {
        FormDrag->Image1->SetPicture(FImageEnTitles->GetImage(CatalogueDragIndex));
        FormDrag->Image2->SetVisible(false);
    } else {
        // The pressed title in front of the others chosen with it.
        std::vector<QImage> thumbs{FImageEnTitles->GetImage(CatalogueDragIndex)};
        for (int32_t i : FImageEnTitles->MultiSelectedImages())
            if (i != CatalogueDragIndex)
                thumbs.push_back(FImageEnTitles->GetImage(i));
        FormDrag->Image1->SetVisible(false);
        FormDrag->Image2->SetPicture(
            StackedDragPicture(thumbs, FImageEnTitles->ThumbWidth(), FImageEnTitles->ThumbHeight()));
        FormDrag->Image2->SetVisible(true);
    }
    FormDrag->SetBounds(cursor.X - FTitleMouseDx, cursor.Y - FTitleMouseDy, FormDrag->Width(),
                        FormDrag->Height());
    FormDrag->Show();
    FImageEnTitles->SetCursor(crDrag);
}

void TLayerOptionsPanel::ImageEnTitlesMouseUp(TObject *, TMouseButton, TShiftState Shift, int32_t X,
                                              int32_t Y)
{
    UnselectTitleTargetRows();
    struct TEnd {
        TLayerOptionsPanel &Panel;
        ~TEnd()
        {
            Panel.FTitleNewPos = false;
            Panel.CatalogueDragging = false;
            Panel.FForm.TimeLineControl()->StopMoving();
        }
    } end{*this};
    if (!CatalogueDragging) {
        ImageEnTitlesSelectOnRelease(Shift, X, Y);
        return;
    }
    FImageEnTitles->SetCursor(crDefault);
    TPoint cursor{0, 0};
    if (FormDrag) {
        cursor = {FormDrag->Left() + FTitleMouseDx, FormDrag->Top() + FTitleMouseDy};
        FormDrag.reset();
    }
    if (Mouse != nullptr)
        cursor = Mouse->CursorPos();
    DropTitle(cursor, FImageEnTitles->SelectedImage());
}

void TLayerOptionsPanel::DropTitle(const TPoint &Cursor, int32_t Remembered)
{
    TTimeLineEx *timeline = FForm.TimeLineControl();
    const bool empty = timeline->Model()->FrameList()->Count() == 0;
    const TPoint p = timeline->ScreenToClient(Cursor);
    FAddingTitle = true;
    struct TDone {
        bool &Adding;
        ~TDone() { Adding = false; }
    } done{FAddingTitle};
    if (timeline->Visible() && p.Y >= 0 && p.Y - FTitleMouseDy <= timeline->Height() && p.X >= 0 &&
        p.X - FTitleMouseDx <= timeline->Width()) {
        TTimeLineBlock &block = *timeline->TimeLineBlock();
        if (empty || timeline->Mode() == tlmStoryBoard ||
            block.LayerSlides->HitTest(StoryboardDropX(p.X), p.Y)) {
            if (FImageEnTitles->SelectedImage() < 0 && Remembered >= 0)
                FImageEnTitles->SetSelectedImage(Remembered);
            const int32_t index = timeline->StopMoving();
            FForm.AddNewFile(true, index, FImageEnTitles);
        } else {
            timeline->StopMoving();
            if (!empty && block.LayerLayers->HitTest(p.X, p.Y)) {
                const int64_t time = ClampDropTime(timeline->GetTimeForPosition(p.X - FTitleMouseDx),
                                                   FForm.ProjectEditor()->ProjectDuration());
                block.SetTimePosition(time);
                FForm.UpdateProgressBar();
                timeline->InvalidateComponent(false);
                FForm.SetVideoPosition(false, false);
                AddLayersTitles(FImageEnTitles);
            }
        }
    } else {
        TVyqProjectView *preview = FForm.LayerView();
        const TPoint q = preview->ScreenToClient(Cursor);
        if (preview->Visible() && q.Y >= 0 && q.Y - FTitleMouseDy <= preview->Height() && q.X >= 0 &&
            q.X - FTitleMouseDx <= preview->Width() && !empty)
            AddLayersTitles(FImageEnTitles);
    }
    if (CatalogueDragIndex != FImageEnTitles->SelectedImage() && Remembered >= 0 &&
        Remembered < FImageEnTitles->ImageCount())
        FImageEnTitles->SetSelectedImage(Remembered);
}
