// The window's side of titles: slides and titles drawn off screen, the titles catalogue's lookups,
// and titles chosen in a titles browser added as layers of one track.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/FileLists.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItem.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayerTracks.h"
#include "src/titles/LayersTemplate.h"
#include "src/titles/TitleLayers.h"
#include "src/titles/TitleRendering.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <memory>

namespace
{

// Titles are loaded into temporary project views and their visible layers copied to the first page
// of the preview's view. All layers from one call share one track: the first layer creates it and
// the others join. Each selected title may pass through a text dialog, which can replace the
// temporary document before the copy. The whole run is one edit, closed by a local object whose
// destructor also runs when an exception leaves the loop. Drawing calls save the preview's
// template first, because they may read the stored data and not the live view.
constexpr int64_t DefaultTitleDuration = 7000;

// Null when there is no view, no page, or a first item that is not a TVyqPage; callers must test
// for it.
TVyqPage *FirstPage(TVyqProjectView &View)
{
    TVyqView *view = View.View();
    if (view == nullptr || view->Pages() == nullptr || view->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
}

// The title text dialog over a loaded title: its document again with the texts the user typed, or
// as it was when the dialog is cancelled or changes nothing. ShowOption takes the dialog's choice.
std::unique_ptr<TVyqProjectView> OfferTitleTexts(std::unique_ptr<TVyqProjectView> Temp, const QString &Folder,
                                                 bool TV, bool &ShowOption)
{
    QString text;
    // If the document cannot be written out as text, the title is used unchanged and no dialog
    // appears.
    if (Temp->View() == nullptr || !Temp->View()->SaveToString(text))
        return Temp;
    TFormAfterTitles dialog(nullptr);
    // The dialog is given the caller's flag by address, so the flag must live until the dialog
    // closes.
    dialog.ShowDlgAfterTitles = &ShowOption;
    // The order counts: the texts are read, then shown, and only after OK written back into text.
    // A failure at any stage returns the title as loaded.
    if (!dialog.ReadFromLayersData(text, Folder, TV) || dialog.ShowModal() != mrOk ||
        !dialog.ApplyToLayersData(text))
        return Temp;
    auto edited = std::make_unique<TVyqProjectView>(nullptr);
    if (AppLog)
        AppLog->LogI(QStringLiteral("TMainForm.AddLayersTitles <LoadImageFromTemplate> bgn"));
    // The edited text is unescaped and loaded into a new view with the same folder; the old view
    // is freed when the function returns.
    LoadTemplateFromString(edited.get(), UnescapeTemplateText(text), Folder);
    if (AppLog)
        AppLog->LogI(QStringLiteral("TMainForm.AddLayersTitles <LoadImageFromTemplate> end"));
    return edited;
}

} // namespace

// Draws the current frame's layers over Bitmap. A null bitmap or a frame index outside the project
// leaves without drawing.
void TLayerOptionsPanel::GetVYQImage(TBitmap32 *Bitmap)
{
    const int32_t index = FForm.TimeLineControl()->FrameIndex();
    if (Bitmap == nullptr || index < 0 || index >= FForm.ProjectEditor()->Count())
        return;
    // Stores the live view first, so that LayersData read below includes the latest changes.
    FForm.SaveTemplate();
    const TVideoItem *item = FForm.ProjectEditor()->Item(index);
    DrawTemplateOver(*Bitmap, item->LayersData, item->VyqTempDir());
}

void TLayerOptionsPanel::GetSlideOrTitle(TBitmap32 &Bitmap, const QString &LayersData, const QString &TempDir,
                                         QString &PathImage)
{
    FForm.SaveTemplate();
    DrawSlideOrTitle(Bitmap, LayersData, TempDir, FForm.ProjectEditor()->Ratio(), PathImage);
}

int32_t TLayerOptionsPanel::GetTitleCtgIndex(const QString &Name) const
{
    return TitleCategoryIndex(TitlePresetsLst, Name);
}

// Finds a title's file and returns its full path, or an empty string when nothing matches.
QString TLayerOptionsPanel::GetTitleFileName(const QString &Name, const QString &Folder) const
{
    // A folder passed in wins over the titles panel's type; without a panel, type 0 is used.
    QString base =
        !Folder.isEmpty()
            ? Folder
            : GetTitlesTemplatesPathByNumber(PanelTitlesType != nullptr ? PanelTitlesType->Tag() : 0);
    QString name = Name;
    // Categories from FInternalTitleCtg on use their own path, even if a folder was passed.
    // SplitTitleName gets local copies, so the arguments stay as they were.
    if (GetTitleCtgIndex(Name) >= FInternalTitleCtg) {
        base = GetTitlesTemplatesPath(2);
        SplitTitleName(base, name);
    }
    QStringList files;
    TFilesProperty properties;
    GetFolderFilesByKind(base, files, 1, properties);
    const QString file = MatchTitleFile(files, name);
    return file.isEmpty() ? QString() : base + file;
}

QString TLayerOptionsPanel::GetTitleCategoryName(const QString &CategoryName) const
{
    return TitleCategoryDisplayName(AssociateTitleCtgNames, CategoryName);
}

// Adds each title selected in Browser as layers on one common track, skipping titles whose file is
// missing or does not load.
void TLayerOptionsPanel::AddLayersTitles(TImageEnMView *Browser)
{
    if (Browser == nullptr)
        return;
    // Lives across the loop: a title without user data of its own gets the value left by the title
    // before it.
    int64_t duration = DefaultTitleDuration;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    FForm.PrepareVYQUpdate();
    TLayerTrack *track = nullptr;
    TVyqLayer *lastMade = nullptr;
    // Also when an exception leaves the loop; the undo step ends after the layer is selected.
    struct TFinish {
        // References, not copies, so the destructor sees the track and layer as they stand when
        // the loop ends.
        TMainForm *Form;
        TImageEnMView *Browser;
        TLayerTrack *&Track;
        TVyqLayer *&Made;
        TEditTransaction &Edit;
        bool Done = false;
        // This object is declared after the edit and is therefore destroyed before it, while the
        // edit can still be committed. Nothing may escape from here: an exception leaving a
        // destructor ends the program.
        ~TFinish()
        {
            try {
                Form->VYQUpdated();
                if (Made != nullptr && Browser->Tag() == 0)
                    Form->LayerView()->View()->SelectLayer(Made, false);
            } catch (const std::exception &E) {
                if (AppLog)
                    AppLog->LogW(QStringLiteral("TMainForm.AddLayersTitles: ") + QString::fromUtf8(E.what()));
            }
            // No title made: nothing to undo.
            try {
                // Done is still false after an exception or an early return, and then nothing is
                // committed.
                if (Done)
                    Edit.Commit(Made != nullptr);
            } catch (...) {
                LogSwallowedException("TMainForm.AddLayersTitles");
            }
        }
    } finish{&FForm, Browser, track, lastMade, edit};

    // The multiple selection comes first; the single selected image is used only when that is
    // empty.
    std::vector<int32_t> items = Browser->MultiSelectedImages();
    if (items.empty() && Browser->SelectedImage() >= 0)
        items.push_back(Browser->SelectedImage());
    TVyqPage *target = FirstPage(*FForm.LayerView());
    if (target == nullptr)
        return;
    for (const int32_t item : items) {
        const QString name = Browser->ImageBottomText(item);
        QString file;
        // Titles below FInternalTitleCtg lie directly in the folder for the browser's Tag under
        // their own name; the others are looked up by GetTitleFileName and only their extension is
        // replaced.
        if (GetTitleCtgIndex(name) < FInternalTitleCtg)
            file = GetTitlesTemplatesPath(uint8_t(Browser->Tag())) + name + QStringLiteral(".brtz");
        else
            file = ChangeFileExt(GetTitleFileName(name, QString()), QStringLiteral(".brtz"));
        if (!QFileInfo::exists(file))
            continue;
        auto temp = std::make_unique<TVyqProjectView>(nullptr);
        QString folder;
        // The template's page takes the preview's frame size, so that its layers keep their places.
        TLayersTemplateTarget sized;
        sized.View = temp.get();
        sized.TimeLine = FForm.TimeLineControl()->Model();
        sized.Project = FForm.ProjectEditor();
        sized.FrameWidth = FForm.Preview().FrameWidth();
        sized.FrameHeight = FForm.Preview().FrameHeight();
        sized.StoryBoardRatio = TPoint{FForm.ProjectEditor()->VideoWidth, FForm.ProjectEditor()->VideoHeigth};
        // The call returns an error text, so anything but an empty string means the title did not
        // load; the next one is tried.
        if (!LoadTemplateFromFile(sized, file, &folder).isEmpty())
            continue;
        if (bool show = FForm.ShowDlgAfterTitles()) {
            const int32_t selected = Browser->SelectedImage();
            const int32_t category =
                selected >= 0 ? GetTitleCtgIndex(Browser->ImageBottomText(selected)) : -1;
            temp = OfferTitleTexts(std::move(temp), folder, category == 4 || category == 5, show);
            // Stored at once, so turning the dialog off for one title also spares the titles that
            // follow in this run.
            FForm.SetShowDlgAfterTitles(show);
        }
        if (TVyqView *view = temp->View(); view != nullptr && !view->UserData().isEmpty()) {
            QString effects;
            // Reads the duration first, because the animation loaded next is given it.
            ReadTemplateUserData(view->UserData(), duration, effects);
            LoadLayersAnimationFromString(temp.get(), view->UserData(), duration);
        }
        // Taken only now, since the dialog may have replaced temp and with it the view.
        TVyqView *source = temp->View();
        for (int32_t p = 0; source != nullptr && p < source->Pages()->Count(); ++p) {
            auto *page = dynamic_cast<TVyqPage *>(source->Pages()->Items(p));
            if (page == nullptr)
                continue;
            for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                // Hidden layers of the template are left out.
                if (layer == nullptr || !layer->Visible())
                    continue;
                TVyqLayer *made = nullptr;
                // The layer made so far joins the track also when its copy fails.
                const auto place = [&] {
                    // Still null if the copy failed before it made a layer.
                    if (made == nullptr)
                        return;
                    lastMade = made;
                    // Only the first layer opens a track. Two titles of three layers each thus
                    // give one track with six layers.
                    if (track == nullptr)
                        track = AddVyqObjectToTimeLine(made, duration);
                    else
                        AddVyqLayerToTrack(track, made);
                    if (track == nullptr)
                        return;
                    track->TotalTitleDuration = duration;
                    // The animation is read from the template's layer and written to the new
                    // layer's record on the track; it is skipped if either is absent.
                    if (const TLayerAnimationRec *rec = LayerAnimationRecOf(layer))
                        if (TVyqRec *data = track->GetVyqRecFromIndex(track->VyqLayerFind(made)))
                            AssignLayerAnimationToVyqData(*rec, *data);
                };
                try {
                    CopyTitleLayer(*layer, *target, made);
                } catch (...) {
                    // Puts a partly copied layer on the track and saves, then lets the exception
                    // go on; the edit is not committed in that case.
                    place();
                    FForm.SaveTemplate();
                    throw;
                }
                place();
                FForm.SaveTemplate();
            }
        }
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("NewAddTitle"), QFileInfo(file).fileName(),
                                   QStringLiteral("TextTrack"));
        FForm.PlayerShow();
    }
    // Set only after the full loop. The commit is then told whether any layer was made.
    finish.Done = true;
}
