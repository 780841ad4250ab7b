// The dialog's page navigation: Next and Back on each page, the navigation buttons for the active
// page, the output file and the entry into the run.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/presets/FramePresets.h"
#include "src/presets/wz_Presets.h"
#include "src/render/RenderClipList.h"

#include <QFileInfo>
#include <exception>

// Moves the dialog from page to page and starts the export on the way. The Next and Back handlers
// change the active page first and then, on most paths, call UpdateNavigation, which works out
// captions, visibility and enabled states from the page it finds. A confirmed output file on page
// 1 is stored in EndFileName before page 2 opens, because UpdateNavigation starts the run as soon
// as it sees page 2. OutputProblem guards that step by refusing a file the export reads itself.
void TFormCreateVideo::ShowPauseState(bool Paused)
{
    SpeedButtonPause->SetImageIndex(Paused ? 14 : 17);
    SpeedButtonPause->SetCaption(Paused ? CAPTION_BUTTON_CONVERT_RESUME : CAPTION_BUTTON_CONVERT_PAUSE);
    SpeedButtonPause->SetHint(Paused ? HINT_BUTTON_CONVERT_RESUME : HINT_BUTTON_CONVERT_PAUSE);
}

QString TFormCreateVideo::OutputProblem(const QString &FileName) const
{
    // The chosen name is checked as a list of one; the Next handler takes an empty text to mean no
    // conflict.
    return OutputsReadByExport({FileName}, ExportInputFiles(FSource.ExportSource(), nullptr, nullptr));
}

// Pages 0 and 2 just step forward and return; only page 1 gets past the early returns, to the save
// dialog.
void TFormCreateVideo::SpeedButtonNextClick(TObject *)
{
    // Both buttons belong to a running export, so they are hidden on each press and shown again
    // only after an output file is accepted.
    SpeedButtonMinimize->SetVisible(false);
    SpeedButtonPause->SetVisible(false);
    sPanel4->Repaint();
    const int32_t index = PageControlMain->ActivePageIndex();
    if (index == 0) {
        FSource.ShowPageQuality(1);
        PageControlMain->SetActivePageIndex(1);
        UpdateNavigation();
        return;
    }
    if (index == 2) {
        PageControlMain->SetActivePageIndex(3);
        SpeedButtonBack->SetVisible(false);
        UpdateNavigation();
        return;
    }
    if (index != 1) {
        UpdateNavigation();
        return;
    }
    if (FrameQuality) {
        // Keeps a second press out while the file is being chosen. Each path from here ends in
        // UpdateNavigation, which sets Next again from the page index.
        SpeedButtonNext->SetEnabled(false);
        SpeedButtonBack->SetEnabled(false);
        // No upload helper ships: the upload box stays hidden and unchecked, so no login is asked.
    }
    QString presetExt;
    QString activeExt;
    // Without a quality frame, codec or preset the matching extension stays empty, and
    // OutputExtension has to decide with what is left.
    if (FrameQuality) {
        if (const TCodecInfo *codec = FrameQuality->GetActiveCodec())
            activeExt = codec->FileExt;
        if (const wz::TPreset *preset = FrameQuality->DefaultPreset())
            presetExt = preset->OO.FileExt;
    }
    const QString ext = createvideo::OutputExtension(activeExt, presetExt);
    // DefaultExt takes no leading dot, so ".mp4" is passed as "mp4"; an empty extension stays
    // empty.
    SaveDialog->DefaultExt = ext.mid(1);
    SaveDialog->FileName = FSource.ProposedName(ext);
    // Options are assigned whole in both branches, so nothing stays from an earlier opening. Only
    // the branch without the cutting tool asks before an existing file is overwritten.
    if (FSource.IsCuttingTool()) {
        SaveDialog->Title = CAPTION_CUT_SAVEDIALOG;
        SaveDialog->Options = {ofHideReadOnly, ofEnableSizing};
    } else {
        SaveDialog->Options = {ofHideReadOnly, ofEnableSizing, ofOverwritePrompt};
    }
    SaveDialog->Filter = createvideo::SaveFilter(ext, CAPTION_FILES);
    QString chosen = SaveDialog->FileName;
    // AskOutputFile, when set, replaces the dialog and is given the proposed name. Otherwise the
    // name is read back after Execute, since the user's choice is then in SaveDialog.
    const bool confirmed = AskOutputFile ? AskOutputFile(chosen) : SaveDialog->Execute();
    if (!AskOutputFile)
        chosen = SaveDialog->FileName;
    // An output that the export reads would be written over while it is read.
    if (confirmed) {
        // A conflict leaves page 1 active and EndFileName untouched, so the user can press Next
        // again and pick another name.
        if (const QString problem = OutputProblem(chosen); !problem.isEmpty()) {
            ShowMessageBoxStyled(problem, MB_ICONINFORMATION, QString(), nullptr);
            UpdateNavigation();
            return;
        }
        TimerVideo->SetEnabled(true);
        EndFileName = chosen;
        PageControlMain->SetActivePageIndex(2);
        SpeedButtonBack->SetVisible(false);
        // A tag other than 0 means the run is held, so the button offers Resume at once.
        ShowPauseState(SpeedButtonPause->Tag() != 0);
        SpeedButtonPause->SetVisible(true);
        // Steps left by the pause button's width plus 5 pixels: with Left 500 and Width 80 the
        // result is 415.
        SpeedButtonMinimize->SetLeft(SpeedButtonPause->Left() - SpeedButtonPause->Width() - 5);
        SpeedButtonMinimize->SetVisible(true);
    }
    // After a cancelled dialog this brings the buttons of page 1 back; after a confirmed one it
    // finds page 2 and starts the run before the handler returns.
    UpdateNavigation();
}

void TFormCreateVideo::SpeedButtonBackClick(TObject *)
{
    const bool cutting = FSource.IsCuttingTool();
    TTabSheet *active = PageControlMain->ActivePage();
    const int32_t index = PageControlMain->ActivePageIndex();
    // In the cutting tool Back closes the dialog where no earlier step is left. With SiteSelect
    // off and ModeIndex 1, for example, page 0 closes it while page 1 goes on below.
    if (cutting && (!SiteSelect || active == PageSitePresets) && (ModeIndex != 1 || index == 0)) {
        Close();
        return;
    }
    SpeedButtonNext->SetCaption(CAPTION_NEXT);
    auto toButtons = [this] {
        PageControlMain->SetActivePage(PageVideoButtons);
        ShowPresets = false;
        UseNextForPages();
    };
    if (!SiteSelect) {
        if (index == 0) {
            if (ButtonsVideoSelect)
                toButtons();
        } else if (index == 1) {
            // Page 1 returns to the presets on page 0 if there is no page of kind buttons or
            // PresetsSelect is set; otherwise page 0 is skipped.
            if (!ButtonsVideoSelect || PresetsSelect) {
                PageControlMain->SetActivePageIndex(0);
                UseNextForPresets();
            } else {
                toButtons();
            }
        } else if (active == PageVideoButtons) {
            ButtonAVIVideo->SetDown(false);
        }
        UpdateNavigation();
        return;
    }
    if (ButtonsVideoSelect && active == PageSitePresets) {
        PageControlMain->SetActivePage(PageVideoButtons);
        ButtonAVIVideo->SetDown(false);
    } else if (CategoryIndex == 1 && ModeIndex == 1) {
        if (active == PagePresets)
            PageControlMain->SetActivePage(PageSitePresets);
        else if (cutting && active == PageSitePresets) {
            Close();
            return;
        } else {
            PageControlMain->SetActivePage(PagePresets);
        }
    } else {
        PageControlMain->SetActivePage(PageSitePresets);
    }
    // The active page is read again here, after the switch above, so the button states fit the
    // page now shown.
    const bool listChosen =
        CategoryIndex == 1 && ModeIndex == 1 && PageControlMain->ActivePage() != PageSitePresets;
    SpeedButtonNext->SetEnabled(listChosen);
    SpeedButtonBack->SetEnabled(listChosen || cutting || ButtonsVideoSelect);
    PanelSiteYoutube->SetEnabled(false);
    PanelSiteYoutube->SetEnabled(true);
    // Without ButtonsVideoSelect there is no refresh, and the states set just above stand.
    if (ButtonsVideoSelect)
        UpdateNavigation();
}

// Not a pure refresh: with page 2 active it also starts the export, so set EndFileName and the
// page before calling it.
void TFormCreateVideo::UpdateNavigation()
{
    const bool cutting = FSource.IsCuttingTool();
    try {
        const int32_t index = PageControlMain->ActivePageIndex();
        TTabSheet *active = PageControlMain->ActivePage();
        const int32_t last = PageControlMain->PageCount() - 1;
        if (ButtonsVideoSelect) {
            SpeedButtonNext->SetVisible(index == 0 || index == 1 || index == 4);
            // Back is always hidden on PageVideoButtons, and on PageEndConvert only when both
            // ShowPresets and SiteSelect are off.
            const bool hide =
                (!ShowPresets && !SiteSelect && (active == PageVideoButtons || active == PageEndConvert)) ||
                active == PageVideoButtons;
            SpeedButtonBack->SetVisible(!hide);
        } else if (cutting) {
            SpeedButtonNext->SetVisible(true);
        }
        SpeedButtonNext->SetEnabled(index < last);
        // With five pages the last index is 4, so Back works on pages 1 to 3; the cutting tool
        // keeps it enabled on all of them.
        if (!ButtonsVideoSelect && !SiteSelect)
            SpeedButtonBack->SetEnabled((index > 0 && index < last) || cutting);
        else if (!ButtonsVideoSelect && active != PageSitePresets)
            SpeedButtonBack->SetEnabled(true);
        if (ButtonsVideoSelect) {
            // With a kind chosen before the dialog opened, its route's first page has no Back.
            TTabSheet *first = nullptr;
            switch (CreateVideoPreset) {
            case CRV_AVI:
            case CRV_HD:
                first = PageQuality;
                break;
            case CRV_INTERNET:
                first = PageSitePresets;
                break;
            case CRV_DEVICES:
            case CRV_OTHER:
                first = PagePresets;
                break;
            default:
                break;
            }
            if (first != nullptr && active == first)
                SpeedButtonBack->SetVisible(false);
            SpeedButtonBack->SetEnabled(active != PageVideoButtons);
        }

        PanelPreviewCreate->SetTop((PageProgress->Height() - PanelPreviewCreate->Height()) / 2);
        PanelPreviewCreate->SetLeft((PageProgress->Width() - PanelPreviewCreate->Width()) / 2);
        // Centred by the preview panel's size; both panels are built 640 by 480.
        PanelFinishConvert->SetTop((PageEndConvert->Height() - PanelPreviewCreate->Height()) / 2);
        PanelFinishConvert->SetLeft((PageEndConvert->Width() - PanelPreviewCreate->Width()) / 2);

        const QString closeCaption = FSource.CloseCaption();
        SpeedButtonExit->SetCaption(cutting && index <= 2 && !closeCaption.isEmpty() ? closeCaption
                                                                                     : CAPTION_CLOSE);
        switch (index) {
        case 0:
            SpeedButtonNext->SetCaption(CAPTION_NEXT);
            break;
        case 1:
            SpeedButtonNext->SetCaption(CAPTION_NEXT_CONVERT);
            break;
        case 2: {
            SpeedButtonNext->SetCaption(CAPTION_NEXT);
            SpeedButtonExit->SetCaption(CAPTION_STOP_DOWNLOAD);
            if (!cutting)
                SpeedButtonBack->SetVisible(false);
            SpeedButtonNext->SetVisible(false);
            // A second entry (a resize, a repaint) starts nothing.
            if (RenderForm || PicToVideo || FEnded)
                break;
            InitOldOutputOptions(VideoOO);
            // The preset replaces the whole option record, so the frame rate and VideoPreset
            // changes must follow it or they would be lost.
            if (FrameQuality && FrameQuality->DefaultPreset())
                VideoOO = FrameQuality->DefaultPreset()->OO;
            if (FrameQuality && FrameQuality->ComboBoxFPS)
                VideoOO.FrameRate = FrameQuality->ComboBoxFPS->Text();
            if ((FConvMode == 2 || FConvMode == 3 || FConvMode == 7) &&
                VideoOO.VideoPreset != QLatin1String("mobile.ffpreset"))
                VideoOO.VideoPreset = QStringLiteral("libx264-default.ffpreset");
            QString missing;
            // The cutting tool has no timeline to check, so null skips the search for missing
            // files.
            TTimeLineModel *timeline = cutting ? nullptr : TimeLine();
            if (timeline != nullptr && MissingSourceFiles(*timeline, missing) > 0) {
                ShowMessageBoxStyled(MissingFilesMessage(missing), MB_ICONINFORMATION, QString(), nullptr);
                // Leaves page 2 before closing, so a later UpdateNavigation does not enter the
                // start branch again.
                PageControlMain->SetActivePageIndex(1);
                Close();
                return;
            }
            StartConvert();
            break;
        }
        default:
            // Comes after the visibility rules above and overrides them, so Next is hidden from
            // page 3 on.
            SpeedButtonNext->SetVisible(false);
            break;
        }
        SpeedButtonNext->SetLayout(index == 0 ? blGlyphRight : blGlyphLeft);
        SpeedButtonNext->SetImageIndex(index == 0 ? 1 : 2);
    } catch (const std::exception &E) {
        // An exception, also one thrown out of StartConvert, is logged and goes no further; the
        // lines below still run.
        if (AppLog)
            AppLog->LogE(QStringLiteral("TFormCreateVideo.UpdateNavigation: ") + QString::fromUtf8(E.what()));
    }
    ButtonAVIVideo->SetEnabled(false);
    ButtonAVIVideo->SetEnabled(true);
    PanelSiteYoutube->SetEnabled(false);
    PanelSiteYoutube->SetEnabled(true);
}
