// The window's texts in the chosen language: the switch from the settings menu, the translation of
// the window's components and the texts that code sets.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/LanguageFileProblem.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/FormStart.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{

// Sections of the language file that hold the window's texts, a later one over an earlier one.
const char *const VersionSections[] = {"VERSION935", "VERSION100", "VERSION125", "VERSION127", "VERSION140",
                                       "VERSION150", "VERSION160", "VERSION170", "VERSION180", "VERSION185",
                                       "VERSION190", "VERSION200", "VERSION210", "VERSION211", "VERSION225",
                                       "VERSION230", "VERSION240", "VERSION250", "VERSION260"};

} // namespace

void TMainForm::SwitchLanguage(int32_t Index)
{
    if (LanguageIndex == Index)
        return;
    SetLanguage(Index, true);
    InitLangResource();
    // The chosen file could not be read: the window shows English instead.
    if (const QString lang = UnreadableLanguageFileMessage(); !lang.isEmpty())
        ShowMessageBoxStyled(lang, MB_OK | MB_ICONWARNING, QString(), nullptr);
}

void TMainForm::ApplyLanguage()
{
    TranslateForm(this, QString());
    for (const char *section : VersionSections)
        TranslateForm(this, QString::fromLatin1(section));
    if (Editor && Editor->PrjFileName().isEmpty()) {
        const QString name = TProjectBackups::GenPrjCurrentName();
        SetCaption(name + QStringLiteral(" - ") + ProgramName);
    }
}

void TMainForm::InitLangResource()
{
    TUpdateLock lock(Handle());
    ApplyLanguage();
    // The project dialogs' filters are set by code, so they take the new language here.
    OpenPrjDialog->Filter = PROJECT_FILTER_CAPTION + QStringLiteral("|*.zuvor;*.zerazo;*.ZUVOR;*.ZERAZO");
    SavePrjDialog->Filter = PROJECT_FILTER_CAPTION + QStringLiteral("|*.zerazo");
    // The ratio button's caption follows the project.
    UpdateStatusBar();
    RefreshMenuBarCaptions();
    FLayerOptions->ListCtgTextsInit();
    FLayerOptions->ListCtgPicturesInit(false);
    FLayerOptions->PanelCtgPicturesCalcWidth();
    FLayerOptions->ListCtgTitlesInit();
    FLayerOptions->PanelCtgTitlesCalcWidth();
    FEffectsPage->InitLangResource();
    LocalizeEditPresetForms(FEffectsPage->EditPreset());
    FTransitionsPage->InitLangResource();
    if (FClipOptions)
        FClipOptions->InitLangResource();
    TranslateFilesPanel(*this);
    AlignWidthPanelsCtg(*this);
    TimeLine->FHintAddFrame = TimeLineHintAddFrame;
    TimeLine->FHintCutLayer = TimeLineHintCutLayer;
    TimeLine->FHintCutMusic = TimeLineHintCutMusic;
    TimeLine->FHintEffectDuration = TimeLineHintEffectDuration;
    TimeLine->FHintTimeLineAdd = TimeLineHintTimeLineAdd;
    TimeLine->FSecText = TimeLineSecText;
    TimeLine->FMilliSecText = QLatin1Char(' ') + CAPTION_MSEC_;
    TimeLine->Invalidate();
    if (FFormCutMusic)
        FFormCutMusic->Translate();
    // The tools list draws its rows with the captions of the language it read.
    if (TFrameTools *tools = FToolsPage->FFrameTools) {
        tools->LoadToolNames();
        tools->ListTools->Invalidate();
    }
    // The start screen is a window of its own over the editor.
    if (TFormStart *start = StartWindow(*this))
        start->InitLangResource();
}
