// The main window's construction in its six phases, and its destruction.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/BassPlayer.h"
#include "src/audiotools/MusicTrimDialog.h"
#include "src/export/HardwareProbe.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/ViewMarkers.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionPreview.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/editing/UndoCommands.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/LayerPreviews.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SoundPreview.h"
#include "src/mainwindow/shell/EventWaitThread.h"
#include "src/mainwindow/shell/ExceptionLog.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/Refresher.h"
#include "src/project/LayerCensorsBinding.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/RecentProjects.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/sharedforms/FormDrag.h"
#include "src/sharedforms/FormHintHistory.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersTemplate.h"
#include "src/titles/NewTextStyles.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

// Builds the main window and takes it apart again. The constructor makes the window's parts and
// their controls, sets the form's events, runs the creation phases and then wires the remaining
// controls. The last phase sets the completion flags, so an error in an earlier one leaves them
// false; the constructor logs it and goes on with the wiring. TearDown stops timers and background
// work first, then frees the players, the project, the history and the hosts, so that nothing
// still running reaches a freed object.
bool MainFormCreated = false;
TMainForm *MainForm = nullptr;

namespace
{

// Runs one step whose failure must not stop the construction; the failure is logged.
template <class F> void Tolerant(const char *Routine, F &&Step)
{
    // Anything thrown that does not derive from std::exception still passes on to the caller.
    try {
        Step();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("[FormCreate] %1: %2")
                             .arg(QLatin1String(Routine), QString::fromUtf8(E.what())));
    }
}

} // namespace

TMainForm::TMainForm(TComponent *AOwner, const QStringList &AParams)
    : TForm(AOwner), Params(AParams), FPreview(std::make_unique<TPreviewPart>(*this))
{
    // Set before the rest of the body, so code that goes through the global finds this window
    // while it is being built. Only the preview part is made earlier, in the initializer list.
    MainForm = this;
    // The parts must exist before CreateComponents, which has them build their own controls.
    FLayerOptions = std::make_unique<TLayerOptionsPanel>(*this);
    FTransitionsPage = std::make_unique<TTransitionsPage>(*this);
    FEffectsPage = std::make_unique<TEffectsPage>(*this);
    FEffectsPage->SetLayerEffectsRefresh(FPreview.get());
    FToolsPage = std::make_unique<TToolsPage>(*this);
    CreateComponents();
    // Before the creation handler, which translates the window's controls.
    CreateLayerSpeedPage();
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnActivate = [this](TObject *Sender) { FormActivate(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    TimerStart->SetOnTimer([this](TObject *Sender) { TimerStartTimer(Sender); });
    TimerLoadBkp->SetOnTimer([this](TObject *Sender) { TimerLoadBkpTimer(Sender); });
    // This timer has no member of its own, so it is found by name here and in TearDown. A changed
    // name in CreateComponents would leave it without a handler.
    if (auto *install = dynamic_cast<TTimer *>(FindComponent(QStringLiteral("TimerInstallFootages"))))
        install->SetOnTimer([this, install](TObject *) {
            // Switched off before the copying, so the step is not repeated by the next tick, even
            // if the copying throws.
            install->SetEnabled(false);
            InstallShippedFootages(AppDataPath);
        });
    TimerPrjBakup->SetOnTimer([this](TObject *Sender) { TimerPrjBakupTimer(Sender); });
    TimerResize->SetOnTimer([this](TObject *) {
        TimerResize->SetEnabled(false);
        CalcVYQViewScale();
    });
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    WireShellEvents();
    // An exception that left the constructor would keep the destructor from running for the
    // half-built window. Caught here, it lets the object be completed, and the wiring below runs
    // even when a phase was cut short.
    try {
        FormCreate(this);
    } catch (const Exception &E) {
        // Reported as the window framework reports an error of a creation handler; the start-up
        // sees the completion flag still false and builds a new window.
        if (AppLog)
            AppLog->LogE(E);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("[FormCreate] ") + QString::fromUtf8(E.what()));
    }
    Preview().WirePlayerEvents();
    WireTimelineCommands();
    CreateRowButtons();
    WireSmallWindows();
    WireCreateVideoEvents();
    FLayerOptions->WireLayerTrackEvents();
    FLayerOptions->WireTextCategories();
    FLayerOptions->WireTextPresetsBrowser();
    FLayerOptions->WireLayerOptionEvents();
    FLayerOptions->WireTextStyleTab();
    FLayerOptions->WireLayerAnimations();
    FLayerOptions->WireTextLayerProperties();
    FLayerOptions->WireClipartQuality();
    FLayerOptions->WireClipartAudio();
    FLayerOptions->WireClipartFilters();
    FLayerOptions->WireVideoLayerSound();
    FLayerOptions->WirePicturesPage();
    FLayerOptions->WireTitlesPage();
    FLayerOptions->PanelCtgPicturesCalcWidth();
    FLayerOptions->PanelCtgTitlesCalcWidth();
    AlignWidthPanelsCtg(*this);
    FLayerOptions->CreatePageHintPanels();
    WireTimelineDoubleClicks();
    CreateSoundPreviewPanel(*this);
    CreateFilesPanel(*this);
}

TMainForm::~TMainForm()
{
    // The files panel is made last and goes first, while the form's members are all still there.
    DestroyFilesPanel(*this);
    FormDestroy(this);
    FreeFormHintHistory();
    // A window built later may have taken over the global already; it is then left as it is.
    if (MainForm == this)
        MainForm = nullptr;
}

TTimeLineModel *TMainForm::TimeLineModel() const
{
    return TimeLine->Model();
}

// Each phase builds on those before it: phase 4 hands out the hosts made in phase 3, and phase 6
// loads the settings once the editor, players, history and media have been created. An exception
// skips all the phases that are left.
void TMainForm::FormCreate(TObject *)
{
    CreatePhase1();
    CreatePhase2();
    CreatePhase3();
    CreatePhase4();
    CreatePhase5();
    CreatePhase6();
}

// The timeline texts and dialog filters set here are copies in the current language.
// InitLangResource assigns the same ones after a switch, so a new text of this kind belongs in
// both places.
void TMainForm::CreatePhase1()
{
    if (AppLog)
        AppLog->LogI(QStringLiteral("[FormCreate] Start"));
    ProbeHardwareEncoders();
    // Timeline texts from the string table.
    TimeLine->FHintAddFrame = TimeLineHintAddFrame;
    TimeLine->FHintCutLayer = TimeLineHintCutLayer;
    TimeLine->FHintCutMusic = TimeLineHintCutMusic;
    TimeLine->FHintEffectDuration = TimeLineHintEffectDuration;
    TimeLine->FHintTimeLineAdd = TimeLineHintTimeLineAdd;
    TimeLine->FSecText = TimeLineSecText;
    TimeLine->FMilliSecText = QLatin1Char(' ') + CAPTION_MSEC_;
    // The project dialogs' filters.
    OpenPrjDialog->Filter = PROJECT_FILTER_CAPTION + QStringLiteral("|*.zuvor;*.zerazo;*.ZUVOR;*.ZERAZO");
    OpenPrjDialog->DefaultExt = QStringLiteral("zerazo");
    SavePrjDialog->Filter = PROJECT_FILTER_CAPTION + QStringLiteral("|*.zerazo");
    // New files get the current extension; a typed ".zuvor" stays.
    SavePrjDialog->DefaultExt = QStringLiteral("zerazo");
}

void TMainForm::CreatePhase2()
{
    // ExeName is written only when it is missing, CurrentVersion at every start. A settings key
    // that cannot be opened skips the step quietly, while an exception is logged.
    Tolerant("CurrentVersion", [] {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return;
        if (!reg.ValueExists(QStringLiteral("ExeName")))
            reg.WriteString(QStringLiteral("ExeName"), QStringLiteral("quorvel"));
        reg.WriteString(QStringLiteral("CurrentVersion"), ProgramVersion);
    });
    FBkpFile.clear();
    FStart = true;
    Preview().ResetCurFrame();

    if (AppLog) {
        const auto screens = QGuiApplication::screens();
        AppLog->LogI(QStringLiteral("Monitors"));
        AppLog->LogI(QStringLiteral("Count = %1").arg(screens.size()));
        AppLog->LogI(QStringLiteral("_______________________________"));
        for (int i = 0; i < screens.size(); ++i) {
            // Qt gives geometry in device-independent pixels, so with scaling at 150% a screen
            // 1920 pixels wide is logged with a width of 1280.
            const QRect g = screens[i]->geometry();
            AppLog->LogI(QStringLiteral("[%1]").arg(i));
            AppLog->LogI(QStringLiteral("Left=%1").arg(g.left()));
            AppLog->LogI(QStringLiteral("Top=%1").arg(g.top()));
            AppLog->LogI(QStringLiteral("Width=%1").arg(g.width()));
            AppLog->LogI(QStringLiteral("Height=%1").arg(g.height()));
        }
        AppLog->LogI(QStringLiteral("_______________________________"));
    }

    FLockResizeTimeLine = true;
    VyqProjectView->SetColor(clBlack);
    Preview().CreateBuffers();
}

void TMainForm::CreatePhase3()
{
    // Numbers always read and write with a point, whatever the system's locale.
    QLocale::setDefault(QLocale::c());
    Tolerant("RegisterProjectFileTypes", [] { RegisterProjectFileTypes(); });
    Logger = std::make_unique<TExceptionLog>();
    // The music actions and the preview refresher of phase 4 are built on these hosts, so TearDown
    // frees the hosts after both.
    FHosts = std::make_unique<TMainFormHosts>(*this);
    FClipOptions = std::make_unique<TClipOptions>(*this);
    Editor = std::make_unique<TProjectVideoEditor>(this);
    CreateRatio();
    // The editor and the timeline control work on one and the same model, so there is no second
    // list of frames to keep in step.
    Editor->StoryBoard = TimeLine->Model();
    FLayerCensors = std::make_unique<TEffectsLayerCensors>();
    // The editor gets a plain pointer. The form owns the object and frees it only after the editor
    // is gone.
    Editor->LayerCensors = FLayerCensors.get();
    // The frame and the sizes come through functions, so the handler can read them anew after the
    // project changes. The video size is taken from ProjectRatio when there is one, otherwise from
    // the editor.
    FItemRefresh = std::make_shared<TItemRefreshHandler>(
        [this](int32_t Index) { return TimeLine->Model()->FrameList()->GetFrame(Index); },
        [this] {
            TItemRefreshSizes Sizes;
            Sizes.ProjectRatio = Editor->Ratio();
            Sizes.VideoFrame = ProjectRatio ? TPoint{ProjectRatio->VideoWidth, ProjectRatio->VideoHeigth}
                                            : TPoint{Editor->VideoWidth, Editor->VideoHeigth};
            Sizes.StoryBoardRatio = Editor->StoryBoardRatio;
            return Sizes;
        });
    FItemRefresh->KeepSizes();
    // The callback holds a shared pointer of its own, so the handler lives as long as the editor
    // may call it, even if FItemRefresh is released.
    Editor->OnAfterUpdateItem = [Handler = FItemRefresh](int32_t Index, TVideoItemFile *Video,
                                                         TBitmap32 *Preview) {
        (*Handler)(Index, Video, Preview);
    };
    // The items read the project's picture ratio from the open project.
    InstallVideoItemServices([this] {
        const TPoint r = Editor ? Editor->StoryBoardRatio : TPoint{16, 9};
        // A side of zero or less gives 16:9 like a missing editor does, which also rules out a
        // division by zero. The sides become double before dividing: 4:3 gives about 1.33, where
        // whole numbers would give 1.
        return r.X > 0 && r.Y > 0 ? double(r.X) / double(r.Y) : 16.0 / 9.0;
    });
    Editor->SetLayersData(QString());
    PrepareUserFolders(AppDataPath, ProgramTemp);
    // The shared mode handler is called with the timeline button as its sender, as if that button
    // had been pressed.
    ButtonModeStoryboardClick(ButtonModeTimeLine);
    ApplyViewMarkers(*VyqProjectView->View(),
                     IncludeTrailingPathDelimiter(ProgramFolder) + QStringLiteral("Data"));
    // The form is its owner and frees it with the other components, so TearDown has no step for
    // it.
    FFormCutMusic = new TFormCutMusic(this);
}

void TMainForm::CreatePhase4()
{
    Preview().CreatePlayers();

    UpdateStatusBar();
    UpdateProgressBar();
    Preview().ResetPlayerControls();
    SetCaption(QStringLiteral("Quorvel"));
    TimeLine->TimeLineBlock()->SetScale(12.0);
    if (TimeLine->Editor())
        TimeLine->Editor()->SetIncrement(100);

    const QString bass = ProgramFolder + QStringLiteral("Bass/bass.dll");
    const QString bassFx = ProgramFolder + QStringLiteral("Bass/bass_fx.dll");
    Preview().CreateBassPlayer();
    // The sound preview answers the player's end from here on.
    CreateSoundPreviewPanel(*this);
    FActionsMusic = std::make_unique<TActionsMusic>(&FHosts->Music, bass, bassFx);

    PreviewRefresher = std::make_unique<TItemPreviewRefresher>(FHosts->Refresher);
    // It runs from here on, so the editor and the hosts have to exist by now, and TearDown shuts
    // it down before freeing them.
    PreviewRefresher->Start();

    // Page 0 is PageFiles, the first page that CreateComponents adds.
    PageControl->SetActivePageIndex(0);
}

void TMainForm::CreatePhase5()
{
    // The catalogues of titles, transitions, pictures and effects come with their pages; the user's
    // effect presets are seeded now so that they are there when the effects page comes.
    Tolerant("SeedUserPresetFiles", [] { SeedUserPresetFiles(); });
}

// The flags are set before the history, media and settings, so code run by those steps already
// sees a created window. Settings that fail to load are logged and do not stop the construction.
void TMainForm::CreatePhase6()
{
    MainFormCreated = true;
    FCreated = true;
    CreateHistory();
    CreateMedia();
    Tolerant("LoadSettings", [this] { LoadSettings(); });
    UndoRedoTestEnable();
    if (AppLog)
        AppLog->LogI(QStringLiteral("[FormCreate] End"));
}

void TMainForm::FormDestroy(TObject *)
{
    TearDown();
}

// This also runs for a window whose creation was cut short, so members made by the phases are
// tested before they are called; reset on an empty pointer does nothing. Parts made in the
// constructor itself, such as FLayerOptions, exist in either case.
void TMainForm::TearDown()
{
    StopVisibleLayerThread();
    // The clip panel's timers stop with it, before the players and the project it edits.
    if (FClipOptions)
        FClipOptions->Shutdown();
    // Every timer off first: none may fire into half-freed members.
    for (TTimer *t : {TimerStart, TimerLoadBkp, TimerPrjBakup, TimerResize, TimerAddNewFiles,
                      dynamic_cast<TTimer *>(FindComponent(QStringLiteral("TimerInstallFootages")))})
        if (t)
            t->SetEnabled(false);
    // The preview part keeps timers of its own, which the list above does not cover.
    Preview().StopTimers();
    // The transition preview's clip player and the thumbnail thread end before what they use.
    if (FTransitionsPage)
        FTransitionsPage->Preview().Close();
    if (FEffectsPage)
        FEffectsPage->CurPrewUpdaterBreak();
    EventWaitThread.reset();
    Mailslot.reset();
    if (PreviewRefresher) {
        // FormClose has normally shut it down already, but a window given up during start-up comes
        // here without being closed. Shutdown therefore has to allow repeated calls.
        PreviewRefresher->Shutdown();
        PreviewRefresher.reset();
    }
    Preview().DestroyPlayers();
    FActionsMusic.reset();
    ProjectRatio.reset();
    FRatioHost.reset();
    // The players, the music actions and the ratio objects are gone by now. reset empties the
    // pointer before it deletes the editor, so the ratio function from phase 3 answers 16:9 if it
    // is called meanwhile.
    Editor.reset();
    Preview().FreeBuffers();
    DestroyMedia();
    // A pending undo step closes while its history is still there.
    FLayerOptions->CloseTextureEdit();
    // The commands, brackets and reordering are released before the history manager, and the
    // editing host and the general hosts follow after it.
    FUndoCommands.reset();
    FTimelineBrackets.reset();
    FSlideReorder.reset();
    HistoryManager.reset();
    FEditingHost.reset();
    FHosts.reset();
    Logger.reset();
    // Phase 3 installs the item services only after making FLayerCensors, so a window that never
    // got that far leaves the installed services alone. Otherwise they are installed anew without
    // the ratio function, which holds a pointer to this window.
    if (FLayerCensors) {
        InstallVideoItemServices();
        FLayerCensors.reset();
    }
}
