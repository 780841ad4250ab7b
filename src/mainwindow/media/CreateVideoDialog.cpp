/*
 * Fills the older create-video dialog from the open project and answers its questions while it is
 * shown. Run creates the dialog and keeps it in FDialog for as long as it is open; the two page
 * methods do nothing without it. The quality page works out a frame size from the project's clips,
 * narrows it to the chosen presets and hands it to the dialog's quality frame. That working size
 * lives in the main form's ProjectRatio, so each step reads what the step before it wrote, and
 * their order matters. The remaining methods mostly pass calls on to the main form, its timeline
 * or its save driver.
 */
#include "src/mainwindow/media/CreateVideoDialog.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/Player.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/export/ItemLayerPictures.h"
#include "src/export/PictureSlideClips.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/presets/FramePresets.h"
#include "src/presets/wz_Presets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/render/ExportQueries.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cmath>

namespace
{

// Rounds to the nearest whole number; under the default rounding mode a tie goes to the even one,
// so 2.5 gives 2 and 3.5 gives 4.
int32_t R(double Value)
{
    return int32_t(std::nearbyint(Value));
}

// The size of an item's source as the film shows it.
TPoint ItemSourceSize(const TVideoItem &Item)
{
    // Only a video file has its size turned by the item's angle here; the other kinds answer with
    // their size as stored.
    if (const auto *video = dynamic_cast<const TVideoItemFile *>(&Item))
        return createvideo::RotatedSize(video->VideoSize, Item.GetAngleRotate());
    if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return photo->PhotoSize;
    if (const auto *slide = dynamic_cast<const TVideoItemSlide *>(&Item))
        return slide->SlideSize;
    if (const auto *titles = dynamic_cast<const TVideoItemTitles *>(&Item))
        return titles->TitleSize;
    // An item of none of the kinds above falls back on its general size.
    return Item.Size;
}

} // namespace

// Keeps a reference to the form, which must therefore outlive this object.
TMainFormCreateVideo::TMainFormCreateVideo(TMainForm &Form) : FForm(Form) {}

// Builds a new dialog for each call and blocks while it is shown modally. From the menu Kind is
// set before the dialog is shown; otherwise Kind is ignored.
bool TMainFormCreateVideo::Run(TCreateVideoPreset Kind, bool FromMenu)
{
    // The dialog made below is new, so a catalogue loaded into an earlier one does not count.
    FLoadDataBase = false;
    // Ties FDialog to the form's lifetime on every way out of Run, an exception included.
    struct TOpen {
        TFormCreateVideo *&Dialog;
        std::unique_ptr<TFormCreateVideo> Form;
        ~TOpen()
        {
            // The pointer is cleared before the form is destroyed, so a page call made during the
            // destruction finds no dialog and returns.
            Dialog = nullptr;
            Form.reset();
        }
    } open{FDialog, std::make_unique<TFormCreateVideo>(&FForm, *this)};
    FDialog = open.Form.get();
    FDialog->SetName(QString());
    // The export reads the layers from the project: the view's last edits go there first.
    FForm.SaveTemplate();
    FDialog->ButtonsVideoSelect = true;
    if (FromMenu)
        FDialog->CreateVideoPreset = Kind;
    // A DVD goes straight to its button, without a page to show.
    if (FromMenu && Kind == CRV_DVD)
        FDialog->FormShow(FDialog);
    else
        FDialog->ShowModal();
    // The answer is read before the local guard destroys the form, so it is still valid here.
    return FDialog->DvdRequested;
}

TExportSource &TMainFormCreateVideo::ExportSource()
{
    // The render host is dereferenced unchecked, so it must exist by the time the dialog asks for
    // it.
    return *FForm.FRenderHost;
}

// Records the category and drops any earlier quality mode, -1 meaning that none is selected, then
// lets the dialog fill its page. The second argument is not used.
void TMainFormCreateVideo::ShowPagePresets(int32_t CategoryIndex, bool)
{
    if (FDialog == nullptr)
        return;
    CategorySelect = CategoryIndex;
    ModeSelect = -1;
    FDialog->FillPresetsPage(CategoryIndex, FLoadDataBase);
}

// Sets the working size, the encoder limits and the hints for one mode, then loads that mode's
// presets. The size is settled in stages: first from the clips, then from the project's ratio,
// then from a fit to 1080 or to a preset.
void TMainFormCreateVideo::ShowPageQuality(int32_t Mode)
{
    if (FDialog == nullptr)
        return;
    TProjectRatio &ratio = *FForm.ProjectRatio;
    TFrameList &slides = *FForm.TimeLine->Model()->FrameList();
    // Saved before the code below overwrites the size held in the project's ratio.
    OldVideoSize = WorkingSize();

    // Frames without an item are skipped; the estimate needs the transitions as well as the
    // durations.
    std::vector<createvideo::TSlideLength> lengths;
    for (int32_t i = 0; i < slides.Count(); ++i)
        if (const TVideoItem *item = slides.GetFrame(i)->DataPointer())
            lengths.push_back({item->Duration, item->Transition.Duration});
    const int64_t duration = createvideo::EstimatedDuration(lengths);

    TFormCreateVideo &dialog = *FDialog;
    TFrameQuality &quality = dialog.BeginQualityPage();

    // The film has the frame the preview shows: the project's ratio, or the editor frame's when the
    // ratio follows the clips. A turned clip stands in that frame as it does in the preview.
    const TPoint projectRatio = ratio.GetEditorRatio();
    const TVideoItem *first = slides.Count() > 0 ? slides.GetFrame(0)->DataPointer() : nullptr;
    // Must be read before the width is zeroed below: on an empty timeline the former working size
    // is the source.
    const TPoint source =
        first != nullptr ? ItemSourceSize(*first) : TPoint{ratio.VideoWidth, ratio.VideoHeigth};
    // Zero marks that no video file has been found yet; the check after the loop relies on it.
    ratio.VideoWidth = 0;
    // The first video file in timeline order gives the size, even when pictures come before it.
    for (int32_t i = 0; i < slides.Count(); ++i)
        if (const auto *video = dynamic_cast<const TVideoItemFile *>(slides.GetFrame(i)->DataPointer())) {
            const TPoint size = createvideo::RotatedSize(video->VideoSize, video->GetAngleRotate());
            ratio.VideoWidth = size.X;
            ratio.VideoHeigth = size.Y;
            break;
        }
    // Without a video file the first item's size is used, or the former working size when the
    // timeline is empty.
    if (ratio.VideoWidth == 0) {
        ratio.VideoWidth = source.X;
        ratio.VideoHeigth = source.Y;
    }
    SetWorkingSize(createvideo::QualityWorkingSize(WorkingSize(), projectRatio));
    // The largest size an encoder takes has an even height; the working size keeps its ratio.
    quality.MaxW = ratio.VideoWidth;
    // An odd height goes up by one and an even one stays: 405 gives 406, 1080 stays 1080.
    quality.MaxH = ratio.VideoHeigth + ratio.VideoHeigth % 2;
    quality.FilmFrameRate = ProjectFrameRateText(FForm.TimeLine->Model());
    // The lists are emptied because each mode below adds its own hints, and those of an earlier
    // visit would otherwise stay in front.
    quality.HintsForButtons->Clear();
    quality.CaptionsForButtons->Clear();

    auto fitTo1080 = [&] {
        const TPoint fit = createvideo::FitTo1080(projectRatio, WorkingSize());
        SetWorkingSize(fit);
    };
    // Replaces both the working size and the encoder limits, so limits set before this call are
    // lost.
    auto fitToPreset = [&](const QString &Text, bool AMax) {
        const createvideo::TFitResult fit = createvideo::FitToPreset(Text, AMax, WorkingSize(), source);
        SetWorkingSize(fit.Working);
        quality.MaxW = fit.MaxW;
        quality.MaxH = fit.MaxH;
    };
    // Puts the first listed size with a height of 720 into the size edit; when the list has none
    // the edit keeps its text.
    auto pick720 = [&] {
        for (const TPoint &size : quality.FFrameSizes)
            if (size.Y == 720) {
                quality.EditFrameSize->SetText(createvideo::SizeText(size));
                break;
            }
    };
    wz::TFramePagePresets &presets = *dialog.FramePagePresets;
    // Reads the working size at the moment of the call, so a fit meant to influence the loaded
    // presets must come before it.
    auto load = [&](const wz::TDevicePresets *Device) {
        quality.LoadPresets(Device, WorkingSize(), duration, presets.DatabasePresets.get(), false);
    };
    auto hideCodecs = [&](int32_t From) { dialog.HideCodecButtons(From); };
    auto click = [&](int32_t Button) { dialog.ClickCodecButton(Button); };

    // Mode 1 takes its presets from the category picked on the preset page, modes 2 to 6 use fixed
    // lists, and an unknown mode keeps the sizes computed above.
    switch (Mode) {
    case 1: {
        // 0 stands for formats, 1 for devices and 2 for sites. Any other value skips the presets
        // but still finishes the page.
        const int32_t category = presets.Category;
        if (category < 0 || category > 2)
            break;
        const wz::TDevicePresets *last = category == 0   ? presets.LastFormatPresets.get()
                                         : category == 1 ? presets.LastDevicePresets.get()
                                                         : presets.LastSitePresets.get();
        const QString hint = category == 0   ? CAPTION_HINT_FORMATS
                             : category == 1 ? CAPTION_HINT_DEVICES
                                             : CAPTION_HINT_SITES;
        if (category == 0)
            fitTo1080();
        const int32_t def = last->GetDefaultPreset();
        // A device without presets leaves the page as it is.
        if (def < 0)
            return;
        // A default preset that keeps the original size follows the film's own size; otherwise the
        // limits come from the largest frame size of the presets.
        if (last->GetPreset(def)->FrameSizeMode == wz::fsmOriginalSize) {
            // Category 0 was already fitted above, so only the other two need it here.
            if (category != 0)
                fitTo1080();
            // The text is taken before the presets are loaded and serves afterwards as the preset
            // size to fit to.
            const QString text = createvideo::SizeText(WorkingSize());
            quality.MaxW = 1920;
            quality.MaxH = 1080;
            quality.HintsForButtons->Add(hint);
            load(last);
            fitToPreset(text, true);
            pick720();
            quality.SetFrameSize(quality.EditFrameSize);
        } else {
            const QString text = last->MaxFrameSize();
            if (category == 0) {
                // The spaces are part of the test: a name with HD in the middle matches, one that
                // ends in HD does not.
                if (last->FullName.contains(QStringLiteral(" HD "))) {
                    quality.MaxW = 1920;
                    quality.MaxH = 1080;
                } else {
                    fitToPreset(text, false);
                }
            } else if (category == 1) {
                fitToPreset(text, false);
            } else {
                // Only the height after the x is used. For 1280x720 the height is 720, and the
                // width follows the project: 1280 at 16:9, 960 at 4:3. Without a readable number
                // the working height is taken.
                const int32_t x = text.indexOf(QLatin1Char('x'));
                bool ok = false;
                const int32_t parsed = x < 0 ? 0 : text.mid(x + 1).toInt(&ok);
                const int32_t h = ok ? parsed : ratio.VideoHeigth;
                // When the project has no usable ratio the working size supplies it; the lower
                // bound of 1 avoids a division by zero.
                const int32_t w = projectRatio.X > 0 && projectRatio.Y > 0
                                      ? R(double(h) / projectRatio.Y * projectRatio.X)
                                      : R(double(h) / std::max(1, ratio.VideoHeigth) * ratio.VideoWidth);
                quality.MaxW = w;
                quality.MaxH = h;
            }
            quality.HintsForButtons->Add(hint);
            load(last);
        }
        break;
    }
    case 2:
        quality.MaxW = 1920;
        quality.MaxH = 1080;
        for (const QString &hint :
             {CAPTION_HINT_MPEG, CAPTION_HINT_H264, CAPTION_HINT_H264, CAPTION_HINT_XVID})
            quality.HintsForButtons->Add(hint);
        fitTo1080();
        load(presets.GetMPeg4Presets());
        hideCodecs(5);
        click(2);
        // Comes after the presets are loaded and the button is clicked, so the 720 text is put in
        // over what those steps left in the edit.
        pick720();
        break;
    case 3:
        quality.MaxW = 1920;
        quality.MaxH = 1080;
        for (const QString &hint : {CAPTION_HINT_XVID, CAPTION_HINT_DIVX, CAPTION_HINT_H264})
            quality.HintsForButtons->Add(hint);
        fitTo1080();
        load(presets.GetAVIPresets());
        hideCodecs(4);
        click(2);
        pick720();
        break;
    // The three sites differ only in their preset list, apart from the tighter hint margins of
    // mode 4.
    case 4:
    case 5:
    case 6:
        quality.HintsForButtons->Add(CAPTION_HINT_SITES);
        quality.MaxW = 1920;
        quality.MaxH = 1080;
        fitTo1080();
        load(Mode == 4   ? presets.GetYouTubePresets()
             : Mode == 5 ? presets.GetVKPresets()
                         : presets.GetOdnoklPresets());
        hideCodecs(4);
        click(1);
        if (Mode == 4) {
            quality.PanelHint->Margins().SetTop(4);
            quality.PanelHint->Margins().SetBottom(0);
            quality.PanelBaloon->Margins().SetTop(2);
        }
        pick720();
        break;
    default:
        break;
    }

    ModeSelect = Mode;
    dialog.FinishQualityPage(Mode, &FForm);
}

// Adds no separator, so the extension must bring its dot: Trip and .mp4 give Trip.mp4.
QString TMainFormCreateVideo::ProposedName(const QString &Extension)
{
    return FForm.Editor->Name + Extension;
}

void TMainFormCreateVideo::PlayVideoFile(const QString &FileName, TComponent *Owner)
{
    // The player is freed when this method ends, after its modal window has closed.
    auto player = std::make_unique<TPlayerFrm>(Owner);
    player->NameFile = FileName;
    player->ShowModal();
}

// Clears the selection of layers and tracks before the pictures are made; success or failure is
// the answer of GetImages, with Error passed on to it.
bool TMainFormCreateVideo::PrepareRun(const TOldOutputOptions &VideoOO, QStringList &Images, QString &Error)
{
    TTimeLineModel &timeline = *FForm.TimeLine->Model();
    timeline.DeselectLayers(-1);
    timeline.DeselectTracks();
    // As the save driver makes them, at the size the dialog's quality page chose.
    return GetImages(*FForm.Editor, timeline, ItemPicturesSize(true, VideoOO.FrameSize), Images, Error);
}

std::unique_ptr<TSlideClipMaker> TMainFormCreateVideo::SlideClipMaker(const QStringList &Images,
                                                                      const TOldOutputOptions &VideoOO)
{
    return MakePictureSlideClips(*FForm.TimeLine->Model(), Images, VideoOO);
}

// A menu without this item counts as switched off.
bool TMainFormCreateVideo::Deinterlace()
{
    TMenuItem *item = FForm.MenuBar().Item("MenuItemDeinterlacing");
    return item != nullptr && item->Checked();
}

TPoint TMainFormCreateVideo::WorkingSize()
{
    return {FForm.ProjectRatio->VideoWidth, FForm.ProjectRatio->VideoHeigth};
}

// Writes into the main form's own project ratio, so the new size remains there after the dialog
// closes unless someone sets it back.
void TMainFormCreateVideo::SetWorkingSize(TPoint Size)
{
    FForm.ProjectRatio->VideoWidth = Size.X;
    FForm.ProjectRatio->VideoHeigth = Size.Y;
}

void TMainFormCreateVideo::SetBackupTimer(bool Enabled)
{
    FForm.TimerPrjBakup->SetEnabled(Enabled);
}

void TMainFormCreateVideo::RememberWindowState()
{
    FOldWinState = int32_t(FForm.WindowState());
}

// Expects RememberWindowState to have run first; until then the stored state is 0.
void TMainFormCreateVideo::RestoreWindowState()
{
    FForm.SetWindowState(TWindowState(FOldWinState));
}

// Returns a reference, so an assignment by the caller changes the save driver's own text.
QString &TMainFormCreateVideo::ConvBtn()
{
    return FForm.FSaveVideoDriver->ConvBtn;
}

QString &TMainFormCreateVideo::InternetExportSource()
{
    return FForm.SaveYouTubeParamTracker;
}

int64_t TMainFormCreateVideo::FinalDuration()
{
    return FForm.FSaveVideoDriver->FinalDuration;
}
