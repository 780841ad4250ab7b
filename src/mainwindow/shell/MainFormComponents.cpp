// The main window's form resource: its regions, controls, menu tree, dialogs and timers.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/control/TimeLineEx.h"

#include <cmath>

namespace
{

int32_t Scaled(int32_t Value)
{
    return int32_t(std::lround(Value * double(ScreenScale)));
}

template <class T> T *Make(TMainForm *Form, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    if (Parent)
        c->SetParent(Parent);
    return c;
}

TPanel *MakePanel(TMainForm *Form, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TPanel>(Form, Parent, Name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(Align);
    return p;
}

TSpeedButton *MakeButton(TMainForm *Form, TWinControl *Parent, const char *Name, const QString &Caption,
                         int32_t Width)
{
    auto *b = Make<TSpeedButton>(Form, Parent, Name);
    b->SetCaption(Caption);
    b->SetFlat(true);
    b->SetWidth(Scaled(Width));
    b->SetAlign(alLeft);
    return b;
}

TTimer *MakeTimer(TMainForm *Form, const char *Name, uint32_t Interval)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    return t;
}

TMenuItem *MakeItem(TMainForm *Form, TMenuItem *Parent, const char *Name, const QString &Caption,
                    TShortCut Keys = 0)
{
    auto *m = new TMenuItem(Form);
    m->SetName(QString::fromLatin1(Name));
    m->SetCaption(Caption);
    if (Keys)
        m->SetShortCut(Keys);
    if (Parent)
        Parent->Add(m);
    return m;
}

} // namespace

void TMainForm::CreateComponents()
{
    SetName(QStringLiteral("MainForm"));
    SetCaption(QStringLiteral("Quorvel"));
    SetColor(clBtnFace);
    SetClientWidth(Scaled(1112));
    SetClientHeight(Scaled(828));
    SetPosition(poScreenCenter);

    CreateMenu();
    SetMenu(MainMenu);

    PanelForm = MakePanel(this, this, "PanelForm", alClient);

    // Timeline at the bottom, the status bar under it.
    PanelTimeLine = MakePanel(this, PanelForm, "PanelTimeLine", alBottom);
    PanelTimeLine->SetHeight(Scaled(282));
    PanelStatusBar = MakePanel(this, PanelTimeLine, "PanelStatusBar", alBottom);
    PanelStatusBar->SetHeight(Scaled(22));
    LabelPrjDuration = Make<TLabel>(this, PanelStatusBar, "LabelPrjDuration");
    LabelPrjDuration->SetAlign(alLeft);
    LabelPrjDuration->SetAutoSize(true);
    LabelPrjClipCount = Make<TLabel>(this, PanelStatusBar, "LabelPrjClipCount");
    LabelPrjClipCount->SetAlign(alLeft);
    LabelPrjClipCount->SetAutoSize(true);
    LabelFPS = Make<TLabel>(this, PanelStatusBar, "LabelFPS");
    LabelFPS->SetAlign(alClient);
    TimeLine = Make<TTimeLineEx>(this, PanelTimeLine, "TimeLine");
    TimeLine->SetAlign(alClient);

    SplitterTimeLine = Make<TSplitter>(this, PanelForm, "SplitterTimeLine");
    SplitterTimeLine->SetAlign(alBottom);
    SplitterTimeLine->SetHeight(3);

    PanelMain = MakePanel(this, PanelForm, "PanelMain", alClient);

    // The clip tool strip under the work area: undo and redo.
    PanelToolsButton = MakePanel(this, PanelMain, "PanelToolsButton", alBottom);
    PanelToolsButton->SetHeight(Scaled(38));
    SpeedButtonUndo = MakeButton(this, PanelToolsButton, "SpeedButtonUndo", QStringLiteral("Undo"), 80);
    SpeedButtonRedo = MakeButton(this, PanelToolsButton, "SpeedButtonRedo", QStringLiteral("Redo"), 80);

    // Side pages on the left.
    PanelWork = MakePanel(this, PanelMain, "PanelWork", alLeft);
    PanelWork->SetWidth(Scaled(660));
    PageControl = Make<TPageControl>(this, PanelWork, "PageControl");
    PageControl->SetAlign(alClient);
    PageFiles = Make<TTabSheet>(this, nullptr, "PageFiles");
    PageFiles->SetPageControl(PageControl);
    ButtonAddFiles = Make<TSpeedButton>(this, PageFiles, "ButtonAddFiles");
    ButtonAddFiles->SetCaption(QString::fromUtf16(u"Добавить видео и фото"));
    ButtonAddFiles->SetBounds(Scaled(20), Scaled(20), Scaled(220), Scaled(40));

    SplitterPlayer = Make<TSplitter>(this, PanelMain, "SplitterPlayer");
    SplitterPlayer->SetAlign(alLeft);
    SplitterPlayer->SetWidth(4);

    // The preview player: the layer view over the frames, the player bar below.
    PanelPlayer = MakePanel(this, PanelMain, "PanelPlayer", alClient);
    PanelPlayerControls = MakePanel(this, PanelPlayer, "PanelPlayerControls", alBottom);
    PanelPlayerControls->SetHeight(Scaled(34));
    ButtonBackStep = MakeButton(this, PanelPlayerControls, "ButtonBackStep", QStringLiteral("<|"), 34);
    ButtonPlay = MakeButton(this, PanelPlayerControls, "ButtonPlay", QStringLiteral("Play"), 50);
    ButtonPlay->SetGroupIndex(1);
    ButtonPlay->SetAllowAllUp(true);
    ButtonNextStep = MakeButton(this, PanelPlayerControls, "ButtonNextStep", QStringLiteral("|>"), 34);
    LabelTime = Make<TLabel>(this, PanelPlayerControls, "LabelTime");
    LabelTime->SetAlign(alRight);
    LabelTime->SetWidth(Scaled(150));
    ButtonPlayFullScreen =
        MakeButton(this, PanelPlayerControls, "ButtonPlayFullScreen", QStringLiteral("[ ]"), 34);
    ButtonPlayFullScreen->SetAlign(alRight);
    ButtonPrjRatio = MakeButton(this, PanelPlayerControls, "ButtonPrjRatio", QStringLiteral("16:9"), 50);
    ButtonPrjRatio->SetAlign(alRight);
    ButtonMute = MakeButton(this, PanelPlayerControls, "ButtonMute", QStringLiteral("Mute"), 50);
    ButtonMute->SetAlign(alRight);
    ButtonMute->SetGroupIndex(2);
    ButtonMute->SetAllowAllUp(true);
    ProgressBar = Make<TTrackBar>(this, PanelPlayerControls, "ProgressBar");
    ProgressBar->SetAlign(alClient);
    ProgressBar->SetTickStyle(tsNone);
    PanelVYQ = MakePanel(this, PanelPlayer, "PanelVYQ", alClient);
    PanelVYQ->SetColor(clBlack);
    VyqProjectView = Make<TVyqProjectView>(this, PanelVYQ, "VyqProjectView");
    VyqProjectView->SetAlign(alClient);

    // Host of the start window, hidden until the first show places it.
    sPanelStart = MakePanel(this, this, "sPanelStart", alNone);
    sPanelStart->SetVisible(false);
    sPanelStart->SetWidth(Scaled(209));
    sPanelStart->SetHeight(Scaled(115));

    OpenPrjDialog = new TOpenDialog(this);
    OpenPrjDialog->SetName(QStringLiteral("OpenPrjDialog"));
    SavePrjDialog = new TSaveDialog(this);
    SavePrjDialog->SetName(QStringLiteral("SavePrjDialog"));

    TimerStart = MakeTimer(this, "TimerStart", 200);
    TimerLoadBkp = MakeTimer(this, "TimerLoadBkp", 100);
    TimerPrjBakup = MakeTimer(this, "TimerPrjBakup", 20000);
    TimerView = MakeTimer(this, "TimerView", 100);
    TimerPosition = MakeTimer(this, "TimerPosition", 100);
    TimerLoadVideo = MakeTimer(this, "TimerLoadVideo", 100);
    TimerResize = MakeTimer(this, "TimerResize", 100);
    TimerAddNewFiles = MakeTimer(this, "TimerAddNewFiles", 10);
    CreatePlayerComponents();
}

void TMainForm::CreateMenu()
{
    MainMenu = new TMainMenu(this);
    MainMenu->SetName(QStringLiteral("MainMenu"));
    TMenuItem *root = MainMenu->Items();
    MainMenuFile = MakeItem(this, root, "MainMenuFile", QString::fromUtf16(u"Файл"));
    MI_NewProject = MakeItem(this, MainMenuFile, "MI_NewProject", QString::fromUtf16(u"Новый проект"),
                             ShortCut('N', scCtrl));
    MenuItemFileOpenProject = MakeItem(this, MainMenuFile, "MenuItemFileOpenProject",
                                       QString::fromUtf16(u"Открыть проект..."), ShortCut('O', scCtrl));
    MenuItemFileOpenRecentFiles =
        MakeItem(this, MainMenuFile, "MenuItemFileOpenRecentFiles", QString::fromUtf16(u"Недавние проекты"));
    MenuItemFileSaveProject = MakeItem(this, MainMenuFile, "MenuItemFileSaveProject",
                                       QString::fromUtf16(u"Сохранить проект"), ShortCut('S', scCtrl));
    MenuItemFileSaveProjectAs = MakeItem(this, MainMenuFile, "MenuItemFileSaveProjectAs",
                                         QString::fromUtf16(u"Сохранить проект как..."));
    MenuItemExit = MakeItem(this, MainMenuFile, "MenuItemExit", QString::fromUtf16(u"Выход"));
    MainMenuEdit = MakeItem(this, root, "MainMenuEdit", QString::fromUtf16(u"Правка"));
    MenuItemUndo =
        MakeItem(this, MainMenuEdit, "MenuItemUndo", QString::fromUtf16(u"Отменить"), ShortCut('Z', scCtrl));
    MenuItemRedo =
        MakeItem(this, MainMenuEdit, "MenuItemRedo", QString::fromUtf16(u"Повторить"), ShortCut('R', scCtrl));
}

void TMainForm::CreatePlayerComponents()
{
    TimerStartPlay = MakeTimer(this, "TimerStartPlay", 50);
    TimerPlay = MakeTimer(this, "TimerPlay", 50);
    TimerBassPlayerReinit = MakeTimer(this, "TimerBassPlayerReinit", 40);
    TimerPosition->SetInterval(20);
    TimerVyqUpdateVisibleLayer = MakeTimer(this, "TimerVyqUpdateVisibleLayer", 10);
    TimerVyqProjectViewRealign = MakeTimer(this, "TimerVyqProjectViewRealign", 100);
    // The view is sized and centred in its panel by the project's proportions.
    VyqProjectView->SetAlign(alNone);
    PanelPlayer->Constraints().SetMinWidth(Scaled(330));
    PanelWork->Constraints().SetMinWidth(Scaled(550));
    PanelWaitPlay = MakePanel(this, PanelVYQ, "PanelWaitPlay", alNone);
    PanelWaitPlay->SetShowCaption(true);
    PanelWaitPlay->SetCaption(QString::fromUtf16(u"Пожалуйста, ждите. Идет подготовка к воспроизведению."));
    PanelWaitPlay->SetWidth(Scaled(360));
    PanelWaitPlay->SetHeight(Scaled(40));
    PanelWaitPlay->SetVisible(false);
}
