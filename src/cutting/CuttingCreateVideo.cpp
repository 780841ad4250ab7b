/*
 * Answers the create-video dialog's requests for the cutting tool: it fills the quality page from
 * the source's turned size and the fragments' total length, proposes a name and turns the
 * fragments into a job. SetDialog has to come before the page calls, which do nothing without a
 * dialog. FWorking carries the current frame size between the quality page and the dialog through
 * WorkingSize and SetWorkingSize. The source, the cuts and the export object are held by reference
 * and must outlive this one.
 */
#include "src/cutting/CuttingCreateVideo.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "src/cutting/CuttingSave.h"
#include "src/cutting/Player.h"
#include "src/export/CreateVideoRules.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/StringTable.h"
#include "src/presets/FramePresets.h"
#include "src/presets/wz_Presets.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"

#include <QDir>
#include <cmath>

TCuttingCreateVideo::TCuttingCreateVideo(TExportSource &Export, const TVideoItemFile &Source,
                                         const std::vector<TCutRec> &Cuts, bool InSourceFormat)
    : FExport(Export), FSource(Source), FCuts(Cuts), FInSourceFormat(InSourceFormat)
{
    // Gives WorkingSize a value before a quality page has been shown; ShowPageQuality works it out
    // again.
    FWorking = CuttingOutputSize(Source.VideoSize, Source.GetAngleRotate() + Source.MetaInfo.AngleRotate);
}

void TCuttingCreateVideo::ShowPagePresets(int32_t CategoryIndex, bool)
{
    if (FDialog != nullptr)
        FDialog->FillPresetsPage(CategoryIndex, FLoadDataBase);
}

void TCuttingCreateVideo::ShowPageQuality(int32_t Mode)
{
    if (FDialog == nullptr)
        return;
    TFormCreateVideo &dialog = *FDialog;
    TFrameQuality &quality = dialog.BeginQualityPage();

    // The source as the film shows it: turned, with an even height.
    const TPoint source =
        CuttingOutputSize(FSource.VideoSize, FSource.GetAngleRotate() + FSource.MetaInfo.AngleRotate);
    // Starts afresh from the source on each call, so a size fitted for an earlier page does not
    // carry over.
    FWorking = source;
    quality.MaxW = source.X;
    quality.MaxH = source.Y;
    quality.FilmFrameRate = ClipFrameRateText(FSource);
    const int64_t duration = FragmentsDurationMs(FCuts);
    quality.HintsForButtons->Clear();
    quality.CaptionsForButtons->Clear();

    wz::TFramePagePresets &presets = *dialog.FramePagePresets;
    // Hands over FWorking as it stands at the call, so any fitting meant for the presets has to
    // come before it.
    const auto load = [&](const wz::TDevicePresets *Device) {
        quality.LoadPresets(Device, FWorking, duration, presets.DatabasePresets.get(), false);
    };
    const auto hideCodecs = [&](int32_t From) { dialog.HideCodecButtons(From); };
    const auto click = [&](int32_t Button) { dialog.ClickCodecButton(Button); };
    const auto fitTo1080 = [&] { FWorking = createvideo::FitTo1080(source, FWorking); };
    const auto setSize = [&](TPoint Size) {
        // The size goes in as text because SetFrameSize is given the edit, not the numbers.
        quality.EditFrameSize->SetText(createvideo::SizeText(Size));
        quality.SetFrameSize(quality.EditFrameSize);
    };

    switch (Mode) {
    case 1: {
        const int32_t category = presets.Category;
        // Outside 0 to 2 no preset list belongs to the page, and only FinishQualityPage follows.
        if (category < 0 || category > 2)
            break;
        const wz::TDevicePresets *last = category == 0   ? presets.LastFormatPresets.get()
                                         : category == 1 ? presets.LastDevicePresets.get()
                                                         : presets.LastSitePresets.get();
        // A negative index means no chosen preset; GetPreset below is called with this index.
        if (last->GetDefaultPreset() < 0)
            return;
        quality.HintsForButtons->Add(category == 0   ? CAPTION_HINT_FORMATS
                                     : category == 1 ? CAPTION_HINT_DEVICES
                                                     : CAPTION_HINT_SITES);
        if (last->GetPreset(last->GetDefaultPreset())->FrameSizeMode == wz::fsmOriginalSize) {
            fitTo1080();
            const QString largest = createvideo::SizeText(FWorking);
            // These limits hold while the presets load; the fit replaces them afterwards.
            quality.MaxW = 1920;
            quality.MaxH = 1080;
            load(last);
            // The source's own size, cut down only where it is larger, on multiples of 8.
            const createvideo::TFitResult fit = createvideo::FitToPreset(largest, true, FWorking, source);
            FWorking = fit.Working;
            quality.MaxW = fit.MaxW;
            quality.MaxH = fit.MaxH;
            // Rounds to the nearest multiple, up as well as down: 854 gives 856, and 1081 gives
            // 1080.
            const auto round8 = [](int32_t V) { return int32_t(8 * std::lround(V / 8.0)); };
            setSize({round8(FWorking.X), round8(FWorking.Y)});
        } else {
            const createvideo::TFitResult fit =
                createvideo::FitToPreset(last->MaxFrameSize(), false, FWorking, source);
            FWorking = fit.Working;
            quality.MaxW = fit.MaxW;
            quality.MaxH = fit.MaxH;
            load(last);
            // A format's fixed size gives way to the source's height in the format's shape.
            if (category == 0)
                setSize(FWorking);
        }
        break;
    }
    case 3:
        quality.MaxW = 1920;
        quality.MaxH = 1080;
        for (const QString &hint : {CAPTION_HINT_XVID, CAPTION_HINT_DIVX, CAPTION_HINT_H264})
            quality.HintsForButtons->Add(hint);
        // The presets get the source's own size here; the site modes below pass theirs through
        // FitTo1080 first.
        load(presets.GetAVIPresets());
        hideCodecs(4);
        click(2);
        break;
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
        break;
    default:
        break;
    }

    dialog.FinishQualityPage(Mode, nullptr);
}

QString TCuttingCreateVideo::ProposedName(const QString &Extension)
{
    const QString name = createvideo::CuttingProposedName(FSource.VideoFile, CAPTION_CUT_FILENAME, Extension);
    return Folder.isEmpty() ? name : QDir(Folder).filePath(name);
}

bool TCuttingCreateVideo::FillToolRun(TExportJob &Job, const QString &OutputFile)
{
    if (FCuts.empty())
        return false;
    // The question is put only when re-encoding, as names in the source's format are asked about
    // in TCuttingSaving::ChooseSourceFormatName. A ConfirmOutput that is not set counts as a yes,
    // and a no leaves Job untouched.
    if (!FInSourceFormat && ConfirmOutput && !ConfirmOutput(OutputFile))
        return false;
    FillCuttingJob(Job, FSource, FCuts, OutputFile, FInSourceFormat);
    return true;
}

void TCuttingCreateVideo::PlayVideoFile(const QString &FileName, TComponent *Owner)
{
    auto player = std::make_unique<TPlayerFrm>(Owner);
    player->NameFile = FileName;
    // The player lives only for this call: once the modal window is closed, the pointer destroys
    // it without waiting for Owner.
    player->ShowModal();
}

int64_t TCuttingCreateVideo::FinalDuration()
{
    // The sum is in milliseconds and the answer in microseconds: 8000 becomes 8000000.
    return FragmentsDurationMs(FCuts) * 1000;
}
