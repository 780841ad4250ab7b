// Title clips from the title browsers and from the add queue.
#include "src/mainwindow/media/TitleClips.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgressForm.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/media/MediaEngineUtils.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/TitleClipRules.h"

#include <QFile>
#include <algorithm>
#include <memory>

namespace
{

using applog::LogI;

// Null without a layer view, so callers test the page before they draw on it.
TVyqPage *PreviewPage(TMainForm &Form)
{
    return Form.LayerView() ? FirstPage(Form.LayerView()->View()) : nullptr;
}

int32_t SlideCount(TMainForm &Form)
{
    return Form.TimeLineControl()->Model()->FrameList()->Count();
}

// The preview's first page shows Picture while the project has this one clip.
void ShowOnPreview(TMainForm &Form, const TBitmap32 &Picture)
{
    if (TVyqPage *page = PreviewPage(Form); page != nullptr && page->Bitmap() != nullptr)
        page->Bitmap()->Assign(Picture);
}

// The clip's effect stack over Picture, in place.
void ApplyEffects(TMainForm &Form, const QString &EffectsData, TBitmap32 &Picture)
{
    // This is the form's own manager, not a private one: the stack loaded here replaces what it
    // held. The rectangle must match Picture, since the painting works on that bitmap directly.
    TVideoEffectsManager &effects = Form.ManagerEffects();
    effects.SetFrameIndex(-1);
    effects.LoadFromString(EffectsData, true, false);
    effects.SetEffectRect(TRect{0, 0, Picture.Width(), Picture.Height()});
    effects.OnOutputPaint(Picture, false);
}

// The mini preview from a title picture: made 1080 high, then fitted into the preview bound.
void TakeMiniPreview(TVideoItem &Item, const TBitmap32 &Picture)
{
    // The test for an empty picture also guards the division by the height below.
    if (Picture.Empty() || Item.PreviewMini() == nullptr)
        return;
    TBitmap32 mini;
    mini.Assign(Picture);
    // The width follows the height: a 1280x720 picture gives 1080 / 720 * 1280 = 1920, so
    // 1920x1080, before the second call brings it down to the 160x160 bound. The work is done on a
    // copy because callers go on using Picture.
    ResizeBitmap32(&mini, int32_t(Round(1080.0 / mini.Height() * mini.Width())), 1080, false);
    ResizeBitmap32(&mini, 160, 160, true);
    Item.EditPreviewMini()->Assign(mini);
}

// The filtered picture becomes the slide's thumbnail and the clip's mini preview.
void TakeFilteredPictures(TMainForm &Form, TAddMediaHost &Host, int32_t Slide, TVideoItem &Item,
                          TBitmap32 &Picture)
{
    // Effects come first because the preview, the thumbnail and the mini preview are all taken
    // from the same bitmap. Picture stays filtered for the caller afterwards.
    ApplyEffects(Form, Item.EffectsData, Picture);
    if (SlideCount(Form) == 1)
        ShowOnPreview(Form, Picture);
    if (TFrame *frame = Form.TimeLineControl()->Model()->FrameList()->GetFrame(Slide);
        frame != nullptr && frame->Bitmap32() != nullptr) {
        // The full picture is assigned first and then shrunk inside the frame's own bitmap, which
        // leaves Picture at full size for the mini preview.
        frame->EditBitmap32()->Assign(Picture);
        const TPoint thumb = Host.ThumbnailSize();
        ResizeBitmap32(frame->EditBitmap32(), thumb.X, thumb.Y, true);
    }
    TakeMiniPreview(Item, Picture);
}

// The title text dialog over a title about to be added, with the timeline painting meanwhile.
// Cancelled: the title is not to be added. Edited: the dialog holds the texts the title took.
enum class TTitleTexts : uint8_t { Kept, Edited, Cancelled };

TTitleTexts AskTitleTexts(TMainForm &Form, TVideoItemTitles &Title, const TTitleClipRequest &Request,
                          TFormAfterTitles &Dialog)
{
    // The caller holds a painting lock; it is lifted for the dialog and taken again on both the
    // normal and the exception path, so that the caller's own UnlockPaint still matches.
    Form.TimeLineControl()->UnlockPaint();
    // The dialog gets a pointer to this flag and may change it. The value is stored in the form
    // afterwards, even on cancel or an exception, and decides whether the next title asks at all.
    bool show = true;
    TTitleTexts answer = TTitleTexts::Kept;
    try {
        Dialog.ShowDlgAfterTitles = &show;
        // When the title cannot be read into the dialog, nothing is shown and the answer stays
        // Kept, so the title is still added. An accepted dialog that changes nothing gives Kept as
        // well, which spares the redraw.
        if (Dialog.ReadFromTitle(Title, Request.TV_Flag)) {
            if (Dialog.ShowModal() != mrOk)
                answer = TTitleTexts::Cancelled;
            else if (Dialog.ApplyToTitle(Title))
                answer = TTitleTexts::Edited;
        }
    } catch (...) {
        Form.TimeLineControl()->LockPaint();
        Form.SetShowDlgAfterTitles(show);
        throw;
    }
    Form.TimeLineControl()->LockPaint();
    Form.SetShowDlgAfterTitles(show);
    // Reached only when no exception passed through; a negative index means there is no thumbnail
    // to select again.
    if (Request.Browser != nullptr && Request.BrowserIndex >= 0)
        Request.Browser->SetSelectedImage(Request.BrowserIndex);
    return answer;
}

// The texts typed in the dialog redraw the added title's pictures.
void RedrawEditedTitle(TMainForm &Form, TVideoItemTitles &Title, int32_t Slide, TFormAfterTitles &Dialog)
{
    // The edited document is what the clip keeps and draws from now on.
    Title.SaveLayersToTemplateFile(Title.TitleTemplateFile);
    // Two pictures are made from the edited texts: this one, rendered from LayersData, replaces
    // the title's picture file, while the one the dialog saves below feeds the effects and the
    // mini preview. When the rendering is empty, the picture file written before the dialog's edit
    // is kept.
    TBitmap32 redrawn;
    QString path;
    Form.GetSlideOrTitle(redrawn, Title.LayersData, Title.VyqTempDir(), path);
    if (!redrawn.Empty() && !SaveBitmap32ToFile(redrawn, Title.TitleFile, -1))
        LogI(QStringLiteral("AddTitleClip: the title picture was not written: ") + Title.TitleFile);
    // The new GUID keeps the temporary name from meeting another file. Without a temporary folder,
    // or when the dialog cannot save its picture, the function ends here with the clip's document
    // and picture file already updated.
    const QString preview = Form.ProgramTempFolder() + NewGuidString() + QStringLiteral("PreviewTitle.jpg");
    if (Form.ProgramTempFolder().isEmpty() || !Dialog.SaveAsImage(preview, true))
        return;
    // Held until the call with nullptr at the end, so the steps between must not return early.
    LockWindowUpdateNested(&Form);
    if (TImage32 *still = Form.LayerOptions().PreviewTitleSlideImage())
        still->SetScaleMode(smOptimal);
    TBitmap32 picture;
    LoadPictureToBitmap32(&picture, preview, -1, -1);
    // The file has served once it is loaded, and it is removed even when loading gave an empty
    // picture.
    QFile::remove(preview);
    if (!picture.Empty()) {
        // With effects, the dialog's picture is filtered and shown; without them the preview takes
        // the rendered picture directly. Either way the preview page changes only while this is
        // the project's one clip, but the mini preview is always renewed.
        if (!Title.EffectsData.isEmpty()) {
            ApplyEffects(Form, Title.EffectsData, picture);
            if (SlideCount(Form) == 1)
                ShowOnPreview(Form, picture);
        } else if (SlideCount(Form) == 1 && !redrawn.Empty()) {
            ShowOnPreview(Form, redrawn);
        }
        TakeMiniPreview(Title, picture);
    }
    Form.AddPreviewQueueItem(std::max(Slide, 0), true);
    LockWindowUpdateNested(nullptr);
}

} // namespace

// Works in a fixed order: unpack the template into the clip, give the clip its own document and
// picture files, ask for the texts, insert, then refresh what depends on the new slide. Until
// AddItem the clip belongs to this function, so a cancel or an exception simply destroys it.
int32_t AddTitleClip(TMainForm &Form, TAddMediaHost &Host, const TTitleClipRequest &Request)
{
    TProjectVideoEditor &editor = *Form.ProjectEditor();
    auto item = std::make_unique<TVideoItemTitles>();
    // The reference is used after item has been released to the project, so it must not be touched
    // once AddItem has reported failure.
    TVideoItemTitles &title = *item;
    const QString folder = title.VyqTempDir();
    title.TitleFile = Request.TitleFile;
    title.TitleTemplateFile = TitleTemplateOf(title.TitleFile);
    {
        // A template that is missing or does not unpack still makes a clip of what loads.
        TVyqProjectView view(nullptr);
        QString errorKey;
        LoadPackedTemplateToView(errorKey, &view, title.TitleTemplateFile, folder);
        if (view.View() != nullptr) {
            QString text;
            // LayersData is replaced only when the view could be written out; otherwise the clip
            // keeps its initial layers.
            if (view.View()->SaveToString(text))
                title.LayersData = text;
            // Cleared before the user data is read, so a template without user data leaves the
            // clip with no effects and takes the plain path further down.
            title.EffectsData.clear();
            if (!view.View()->UserData().isEmpty())
                ReadTemplateUserData(view.View()->UserData(), title.Duration, title.EffectsData);
        }
    }
    // From here the clip points at a document in its own folder, so later saves of edited texts do
    // not write into the template it came from.
    title.TitleTemplateFile = folder + QStringLiteral("ClearTemplate.brtz");
    if (!title.LayersData.isEmpty())
        title.SaveLayersToTemplateFile(title.TitleTemplateFile);

    TBitmap32 picture;
    QString pathImage;
    // pathImage comes back as a path; only its file name is kept below and joined to the clip's
    // folder.
    Form.GetSlideOrTitle(picture, title.LayersData, folder, pathImage);
    // A page without a fill picture names none.
    if (const QString name = ExtractFileName(pathImage); !name.isEmpty())
        title.PathImage = folder + name;
    // Same folder and base name as the document, giving ClearTemplate.jpg beside
    // ClearTemplate.brtz.
    title.TitleFile = ChangeFileExt(title.TitleTemplateFile, QStringLiteral(".jpg"));
    // The project and the file information read the title's picture: it is always written.
    if (picture.Empty() || !SaveBitmap32ToFile(picture, title.TitleFile, -1))
        LogI(QStringLiteral("AddTitleClip: the title picture was not written: ") + title.TitleFile);
    // An empty picture gives 0x0 here, which FirstTitleFrameHeight then gets as the title's size.
    title.TitleSize = {picture.Width(), picture.Height()};
    title.OrigSize = title.TitleSize;

    // Asked before the title goes in, so that a cancelled dialog leaves the project as it was.
    std::unique_ptr<TFormAfterTitles> texts;
    bool edited = false;
    // Read anew for each title, so when the dialog turns the flag off during a drop of several
    // titles, the rest go in without asking.
    if (Form.ShowDlgAfterTitles()) {
        texts = std::make_unique<TFormAfterTitles>(nullptr);
        const TTitleTexts answer = AskTitleTexts(Form, title, Request, *texts);
        if (answer == TTitleTexts::Cancelled)
            return -1;
        edited = answer == TTitleTexts::Edited;
    }

    // Tested before insertion: only the first clip of an empty project sets the preview picture,
    // the frame size and the timeline scale. The frame is 720 wide, with a height derived from the
    // title's size and the project ratio.
    if (SlideCount(Form) == 0) {
        ShowOnPreview(Form, picture);
        // A title that drew nothing leaves the frame size as it was.
        if (const int32_t height = FirstTitleFrameHeight(title.TitleSize, editor.Ratio()); height > 0) {
            editor.VideoWidth = 720;
            editor.VideoHeigth = height;
        }
        Host.SetScaleToDuration(title.Duration);
    }
    Host.SetStoryBoardXY();
    // Ownership passes to the project here, so the dialog, which can still cancel, has to come
    // earlier.
    const int32_t slide = editor.AddItem(item.release(), Request.Drop, true, Request.Index, true, nullptr);
    if (slide < 0)
        return -1;
    // Needs the slide index, because the thumbnail belongs to the timeline frame that the
    // insertion made. It runs before the redraw below, whose mini preview with the edited texts
    // must be the one that stays.
    if (!title.EffectsData.isEmpty())
        TakeFilteredPictures(Form, Host, slide, title, picture);
    if (edited)
        RedrawEditedTitle(Form, title, slide, *texts);
    texts.reset();

    TTimeLineModel &model = *Form.TimeLineControl()->Model();
    // The icon is refreshed for the model's current frame, which need not be the new slide.
    if (TFrame *current = model.FrameList()->GetFrame(model.FrameIndex()))
        current->SetTextIconVisible(editor.GetCountTextLayers(model.FrameIndex()) > 0);
    if (!title.EffectsData.isEmpty())
        Form.AddCurSynchrToArray(true);
    return slide;
}

bool TMainFormAddMediaHost::AddTitleEntry(const TNewFileRec &Entry, bool Drop, int32_t Index,
                                          QString &TemplateFile)
{
    TLayerOptionsPanel &titles = FForm.LayerOptions();
    // TemplateFile is filled before the clip is tried, so the caller has the name even when the
    // result is false. The lambda lets the rule look up a title's file through the panel.
    TemplateFile = QueuedTitleTemplate(
        Entry.FileName, [&titles](const QString &Name) { return titles.GetTitleFileName(Name, QString()); });
    TTitleClipRequest request;
    request.TitleFile = TemplateFile;
    request.Drop = Drop;
    request.Index = Index;
    request.Browser = titles.ImageEnTitles();
    request.BrowserIndex = Entry.Number;
    // The range test comes before the caption is read: with 10 thumbnails, numbers 0 to 9 pass.
    // Otherwise TV_Flag stays false.
    if (request.Browser != nullptr && Entry.Number >= 0 && Entry.Number < request.Browser->ImageCount()) {
        const int32_t category = titles.GetTitleCtgIndex(request.Browser->ImageBottomText(Entry.Number));
        request.TV_Flag = category == 4 || category == 5;
    }
    return AddTitleClip(FForm, *this, request) >= 0;
}

// Adds the titles chosen in Browser as a single undo step. The preparation before the loop is
// undone by two lambdas, closeProgress and finish, which both the normal and the exception path
// call, so a new step that needs undoing belongs in one of them.
void TMainForm::AddNewFile(bool Drop, int32_t Index, TImageEnMView *Browser)
{
    LogI(QStringLiteral("AddNewFile Start"));
    if (Browser == nullptr || !Editor || !TimeLine)
        return;
    TLayerOptionsPanel &titles = LayerOptions();
    std::vector<int32_t> chosen = Browser->MultiSelectedImages();
    // Only a browser without multiple selection falls back to its one selected image; a
    // multi-select browser with nothing chosen adds nothing.
    if (chosen.empty() && !Browser->EnableMultiSelect() && Browser->SelectedImage() >= 0)
        chosen.push_back(Browser->SelectedImage());

    TTimeLineModel &model = *TimeLine->Model();
    // Compared with the count at the end, so the undo step is committed as a change only if the
    // number of clips differs.
    const int32_t oldCount = model.FrameList()->Count();
    if (AddQueue)
        AddQueue->TimelineBusy = true;
    FAddMediaHost->BeginAddStep();
    PrepareVYQUpdate();
    std::unique_ptr<TEditTransaction> edit;
    int32_t pos = FirstTitlePosition(Index);
    QString lastTemplate;
    bool added = false;
    // Closes what was opened before the loop. edit is still null when no chosen title got as far
    // as being added, and then there is no undo step to commit.
    const auto finish = [&] {
        FAddMediaHost->EndAddStep();
        VYQUpdated();
        if (AddQueue)
            AddQueue->TimelineBusy = false;
        if (edit) {
            if (History() && History()->ShowHintState() == 1)
                History()->SetShowHintState(0);
            edit->Commit(model.FrameList()->Count() != oldCount);
            edit.reset();
        }
        UndoRedoTestEnable();
    };
    // Many titles take a while: the waiting window shows their count and can stop the drop.
    auto progress = std::make_unique<TProgressForm>(this);
    ProgressForm = progress.get();
    Screen->SetCursor(crHourGlass);
    // One or two titles run without the window; it is still created, but stays hidden, so the loop
    // tests Visible before using it.
    if (Browser->MultiSelectedImagesCount() >= 3) {
        progress->ProgressBar->SetMax(Browser->MultiSelectedImagesCount());
        progress->SetSettingsDlg(this, true);
        progress->Show();
        progress->Repaint();
    }
    // The form's pointer is cleared before the window is destroyed, so it never points at a dead
    // window. A second call does no harm, which matters because an exception after the normal call
    // brings it here again.
    const auto closeProgress = [&] {
        ProgressForm = nullptr;
        progress.reset();
        Screen->SetCursor(crDefault);
    };
    try {
        Preview().SetViewTimerEnabled(false);
        for (size_t ordinal = 0; ordinal < chosen.size(); ++ordinal) {
            const int32_t thumb = chosen[ordinal];
            ProcessSynchronizeQueue();
            if (progress && progress->Visible()) {
                progress->ProgressBar->SetPosition(int32_t(ordinal));
                progress->ProgressBar->Repaint();
                // Stopping ends the loop only: titles already added stay, and the refresh and
                // commit below still run for them.
                if (progress->Stop)
                    break;
            }
            const intptr_t tag = Browser->ImageTag(thumb);
            // A skipped thumbnail does not advance pos, so the titles around it land on
            // neighbouring positions.
            if (tag != 0 && tag != 3)
                continue;
            LogI(QStringLiteral("AddNewFile WaitImgViewFile Ok"));
            // Opened at the first usable thumbnail rather than before the loop, so a choice with
            // none leaves the history alone.
            if (!edit) {
                edit = std::make_unique<TEditTransaction>(History(), thssrtStandard);
                if (History() && History()->ShowHintState() == 1)
                    History()->SetShowHintState(0);
            }
            TTitleClipRequest request;
            const QString name = Browser->ImageBottomText(thumb);
            // These two browsers carry their template folder in Tag, so the path is built from it
            // and the caption; for other browsers the panel looks the name up.
            if (Browser == titles.ImageEnTitlesSingle() || Browser == titles.ImageEnTitlesComplex())
                request.TitleFile =
                    GetTitlesTemplatesPath(uint8_t(Browser->Tag())) + name + QStringLiteral(".brtz");
            else
                request.TitleFile = titles.GetTitleFileName(name, QString());
            request.Drop = Drop;
            request.Index = pos;
            if (TImageEnMView *category = titles.ImageEnTitles()) {
                request.Browser = category;
                request.BrowserIndex = category->SelectedImage();
                if (request.BrowserIndex >= 0) {
                    const int32_t group =
                        titles.GetTitleCtgIndex(category->ImageBottomText(request.BrowserIndex));
                    request.TV_Flag = group == 4 || group == 5;
                }
            }
            // AddTitleClip expects this lock and lifts it around its dialog. It is released on
            // both paths, since a lock left over would keep the timeline from painting.
            TimeLine->LockPaint();
            try {
                if (AddTitleClip(*this, *FAddMediaHost, request) >= 0) {
                    added = true;
                    lastTemplate = name;
                }
            } catch (...) {
                TimeLine->UnlockPaint();
                throw;
            }
            TimeLine->UnlockPaint();
            ++pos;
        }
        // A ratio of 0:0 means none is set yet; it is chosen after the loop, once the new clips
        // are in the project.
        const TPoint ratio = Editor->Ratio();
        if (ratio.X == 0 && ratio.Y == 0)
            FAddMediaHost->SetAutoRatio();
        FAddMediaHost->InitTimesOffset();
        closeProgress();
        MenuBar().SetItemEnabled("MenuItemFileSaveProject", model.FrameList()->Count() > 0);
        Editor->UpdateFromTimeLine();
        Editor->SetModified(true);
        if (model.FrameList()->Count() > 0 && !Preview().CurFrameRec().FPreview) {
            int32_t index = model.FrameIndex();
            if (index < 0)
                index = 0;
            if (index < Editor->Count()) {
                int64_t time = 0;
                // The middle of the cut, times 1000: a cut from 2000 to 6000 gives (6000 - 2000) /
                // 2 + 2000 = 4000, so 4000000. Items of other types use time 0.
                if (const auto *video = dynamic_cast<const TVideoItemFile *>(Editor->Item(index)))
                    time = ((video->CutEnd - video->CutBegin) / 2 + video->CutBegin) * 1000;
                UpdatePreviewCurFrame(Preview().CurFrameRec(), index, time);
            }
        }
        Preview().ResetCurFrame();
        UpdateStatusBar();
        UpdateProgressBar();
        if (model.FrameList()->Count() > 0) {
            // After a drop the last inserted clip is selected: starting at position 2 with three
            // titles, pos ends at 5 and select is 4. Otherwise the last clip of the storyboard is
            // taken. The min below keeps the index inside the list.
            const int32_t select = Drop ? std::max(pos - 1, 0) : model.FrameList()->Count() - 1;
            model.SelectFrame(std::min(select, model.FrameList()->Count() - 1), false, true);
            model.ScrollToFrame(std::min(select, model.FrameList()->Count() - 1));
        }
        LoadVideo();
        PlayerShow();
        TimeLine->InvalidateComponent(true);
    } catch (...) {
        closeProgress();
        finish();
        throw;
    }
    finish();
    // One event for the whole call, naming the last title that really went in.
    if (added) {
        FAddMediaHost->SendEvent(
            QStringLiteral("NewAddTitle"),
            {ExtractFileName(lastTemplate) + QStringLiteral(".brtz"), QStringLiteral("VideoTrack")});
    }
    LogI(QStringLiteral("AddNewFile End"));
}
