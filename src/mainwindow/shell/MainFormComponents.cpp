// The main window's form resource: its regions, controls, menu tree, dialogs and timers.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBar.h"
#include "src/timeline/control/TimeLineBitmaps.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QFont>
#include <algorithm>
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

    PanelForm = MakePanel(this, this, "PanelForm", alClient);

    // Timeline at the bottom, the status bar under it.
    PanelTimeLine = MakePanel(this, PanelForm, "PanelTimeLine", alBottom);
    PanelTimeLine->SetHeight(Scaled(282));
    PanelStatusBar = MakePanel(this, PanelTimeLine, "PanelStatusBar", alBottom);
    PanelStatusBar->SetHeight(Scaled(22));
    // The status texts side by side from the left, 12 pixels apart.
    LabelPrjDuration = Make<TLabel>(this, PanelStatusBar, "LabelPrjDuration");
    LabelPrjClipCount = Make<TLabel>(this, PanelStatusBar, "LabelPrjClipCount");
    LabelFPS = Make<TLabel>(this, PanelStatusBar, "LabelFPS");
    int32_t statusLeft = 0;
    for (TLabel *l : {LabelPrjDuration, LabelPrjClipCount, LabelFPS}) {
        l->SetLeft(statusLeft++);
        l->SetAlign(alLeft);
        l->SetAutoSize(true);
        l->SetLayout(tlCenter);
        l->SetAlignWithMargins(true);
        l->Margins().SetBounds(Scaled(12), 0, 0, 0);
    }
    TimeLine = Make<TTimeLineEx>(this, PanelTimeLine, "TimeLine");
    TimeLine->SetAlign(alClient);
    FTimeLineSkin = std::make_unique<TTimeLineSkinPreset>();
    FTimeLineSkin->ApplyTo(*TimeLine);

    SplitterTimeLine = Make<TSplitter>(this, PanelForm, "SplitterTimeLine");
    SplitterTimeLine->SetAlign(alBottom);
    SplitterTimeLine->SetHeight(3);

    PanelMain = MakePanel(this, PanelForm, "PanelMain", alClient);

    // The clip tool strip under the work area: undo and redo.
    PanelToolsButton = MakePanel(this, PanelMain, "PanelToolsButton", alBottom);
    PanelToolsButton->SetHeight(Scaled(38));
    SpeedButtonUndo = MakeButton(this, PanelToolsButton, "SpeedButtonUndo", QStringLiteral("Undo"), 80);
    SpeedButtonRedo = MakeButton(this, PanelToolsButton, "SpeedButtonRedo", QStringLiteral("Redo"), 80);
    ButtonModeStoryboard =
        MakeButton(this, PanelToolsButton, "ButtonModeStoryboard", QString::fromUtf16(u"Раскадровка"), 120);
    ButtonModeTimeLine =
        MakeButton(this, PanelToolsButton, "ButtonModeTimeLine", QString::fromUtf16(u"Монтажный стол"), 120);
    int32_t modeGroup = 5;
    for (TSpeedButton *b : {ButtonModeStoryboard, ButtonModeTimeLine}) {
        b->SetAlign(alNone);
        b->SetFlat(false);
        // Each in a group of its own, so that it can show itself down.
        b->SetGroupIndex(modeGroup++);
        b->SetAllowAllUp(true);
        b->SetBounds(Scaled(170), Scaled(5), Scaled(130), Scaled(28));
    }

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
    // The player bar (the preview's) holds the ratio button.
    ButtonPrjRatio = MakeButton(this, nullptr, "ButtonPrjRatio", QStringLiteral("16:9"), 50);
    Preview().CreateBar(PanelPlayer, ButtonPrjRatio);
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
    TimerResize = MakeTimer(this, "TimerResize", 100);
    TimerAddNewFiles = MakeTimer(this, "TimerAddNewFiles", 10);
    Preview().CreatePlayerComponents();
    CreateSmallWindowComponents();
    CreateTitleBarComponents();
    CreateVideoComponents();
    FLayerOptions->CreateLayerTrackComponents();
    FLayerOptions->CreateTextPresetsComponents();
    FLayerOptions->CreateTextCategoryComponents();
    FLayerOptions->CreateLayerOptionComponents();
    FLayerOptions->CreateTextStyleTabComponents();
    // The section buttons and the layer selection switch the side pages: no tab strip shows.
    for (int32_t i = 0; i < PageControl->PageCount(); ++i)
        PageControl->Pages(i)->SetTabVisible(false);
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
    ExtendMenuTree();
}

namespace
{

enum TMenuRowFlag : uint8_t {
    mfHidden = 1,
    // The item's window is not built yet: disabled with the hint.
    mfLater = 2,
    mfAutoCheck = 4,
    mfRadio = 8,
    mfChecked = 16,
    mfDisabled = 32,
};

// One row of the menu tree: Level 0 is a top-level item, 1 its entry, 2 an entry of the last level-1
// item. A row without a field is a separator.
struct TMenuRow {
    int Level;
    TMenuItem *TMainForm::*Field;
    const char *Name;
    const char16_t *Caption;
    TShortCut Keys;
    int32_t Tag;
    uint8_t Flags;
};

using F = TMainForm;
constexpr TMenuItem *TMainForm::*Sep = nullptr;

// The whole menu tree in order. Program options and deinterlacing sit at the top of the settings
// menu; the screen recorder shows; the speech and social-network items stay hidden.
const TMenuRow MenuRows[] = {
    {0, &F::MainMenuFile, "MainMenuFile", u"Файл", 0, 0, 0},
    {1, &F::MI_NewProject, "MI_NewProject", u"Новый проект", ShortCut('N', scCtrl), 0, 0},
    {1, &F::ItemNewWizardProject, "ItemNewWizardProject", u"Быстрое создание видео", 0, 0,
     mfHidden | mfLater},
    {1, &F::ItemNewWizardPostcard, "ItemNewWizardPostcard", u"Создать видеооткрытку", 0, 0, mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemFileOpenProject, "MenuItemFileOpenProject", u"Открыть проект", ShortCut('O', scCtrl), 0,
     0},
    {1, &F::MenuItemFileOpenRecentFiles, "MenuItemFileOpenRecentFiles", u"Недавние проекты", 0, 0, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemFileSaveProject, "MenuItemFileSaveProject", u"Сохранить проект", ShortCut('S', scCtrl), 0,
     0},
    {1, &F::MenuItemFileSaveProjectAs, "MenuItemFileSaveProjectAs", u"Сохранить проект как...", 0, 0, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemExportProject, "MenuItemExportProject", u"Экспорт проекта", 0, 0, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemFileCreateAvi, "MenuItemFileCreateAvi", u"Сохранить как AVI-видеофайл", 0, 0, 0},
    {1, &F::MenuItemFileCreateDVD, "MenuItemFileCreateDVD", u"Сохранить на DVD диск", 0, 1, 0},
    {1, &F::MenuItemFileCreateHD, "MenuItemFileCreateHD", u"Сохранить HD-видео", 0, 2, 0},
    {1, &F::MenuItemFileCreateDevice, "MenuItemFileCreateDevice", u"Сохранить видео для устройств", 0, 3, 0},
    {1, &F::MenuItemFileCreateInternet, "MenuItemFileCreateInternet",
     u"Сохранить видео для публикации в Интернет", 0, 4, 0},
    {1, &F::MenuItemFileCreateFormats, "MenuItemFileCreateFormats", u"Сохранить видео в других форматах", 0,
     5, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemExit, "MenuItemFileExit", u"Выход", 0, 0, 0},

    {0, &F::MainMenuEdit, "MainMenuEdit", u"Правка", 0, 0, 0},
    {1, &F::MenuItemUndo, "MenuItemUndo", u"Отменить", ShortCut('Z', scCtrl), 0, mfDisabled},
    {1, &F::MenuItemRedo, "MenuItemRedo", u"Повторить", ShortCut('R', scCtrl), 0, mfDisabled},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemEditRotateRight, "MenuItemEditRotateRight", u"Повернуть на 90 градусов по часовой", 0, 0,
     mfLater},
    {1, &F::MenuItemEditRotateLeft, "MenuItemEditRotateLeft", u"Повернуть на 90 градусов против часовой", 0,
     0, mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemEditCut, "MenuItemEditCut", u"Вырезать", 0, 0, mfLater},
    {1, &F::MenuItemEditCopyClpbrd, "MenuItemEditCopyClpbrd", u"Копировать", ShortCut('C', scCtrl), 0,
     mfLater},
    {1, &F::MenuItemEditPaste, "MenuItemEditPaste", u"Вставить", ShortCut('V', scCtrl), 0, mfLater},
    {1, &F::MenuItemEditDelete, "MenuItemEditDelete", u"Удалить", 0, 0, 0},
    {1, &F::MenuItemEditDouble, "MenuItemEditDouble", u"Дублировать", 0, 0, mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemEditMoveBegin, "MenuItemEditMoveBegin", u"Переместить в начало", 0, 0, 0},
    {1, &F::MenuItemEditMoveEnd, "MenuItemEditMoveEnd", u"Переместить в конец", 0, 0, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemEditSelectAll, "MenuItemEditSelectAll", u"Выделить все фрагменты", 0, 0, mfLater},
    {1, &F::MenuItemEditDeSelect, "MenuItemEditDeSelect", u"Снять выделение", 0, 0, mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemEditClear, "MenuItemEditClear", u"Очистить список видео", 0, 0, mfLater},

    {0, &F::MainMenuProject, "MainMenuProject", u"Проект", 0, 0, 0},
    {1, &F::MenuItemProjectAddVideo, "MenuItemProjectAddVideo", u"Добавить видео и фото", 0, 0, 0},
    {1, &F::MenuItemProjectAddVideoLayer, "MenuItemProjectAddVideoLayer", u"Наложить видео поверх видео", 0,
     0, mfLater},
    {1, &F::MenuItemProjectAddTitle, "MenuItemProjectAddTitle", u"Добавить текст", 0, 3, mfLater},
    {1, &F::MenuItemProjectAddFootage, "MenuItemProjectAddFootage", u"Добавить видеофон", 0, 1, mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemProjectSelectEffect, "MenuItemProjectSelectEffect", u"Выбрать переходы между видео", 0, 4,
     mfLater},
    {1, &F::MenuItemProjectMusic, "MenuItemProjectMusic", u"Музыка проекта", 0, 5, mfHidden | mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemProjectRatio, "MenuItemProjectRatio", u"Пропорции проекта", 0, 0, 0},
    {2, &F::MenuItemProjectRatioAuto, "MenuItemProjectRatioAuto", u"Автоматически", 0, 0, 0},
    {2, &F::MenuItemProjectRatio16x9, "MenuItemProjectRatio16x9", u"16:9   YouTube", 0, 0, mfChecked},
    {2, &F::MenuItemProjectRatio4x3, "MenuItemProjectRatio4x3", u"4:3   Старые ТВ", 0, 0, 0},
    {2, Sep, "", u"-", 0, 0, 0},
    {2, &F::MenuItemProjectRatio1x1, "MenuItemProjectRatio1x1", u"1:1   Квадрат", 0, 0, 0},
    {2, &F::MenuItemProjectRatio9x16, "MenuItemProjectRatio9x16", u"9:16   Мобильные", 0, 0, 0},
    {2, &F::MenuItemProjectRatioXxY, "MenuItemProjectRatioXxY", u"X:Y   Другой", 0, 0, mfLater},

    {0, &F::MainMenuVideo, "MainMenuVideo", u"Видео", 0, 0, 0},
    {1, &F::MenuItemVideoCut, "MenuItemVideoCut", u"Обрезать видео", 0, 0, mfHidden | mfLater},
    {1, &F::MenuItemVideoEffect, "MenuItemVideoEffect", u"Наложить эффекты", 0, 1, mfLater},
    {1, &F::MenuItemVideoZUZ, "MenuItemVideoZUZ", u"Добавить надпись", 0, 2, mfLater},
    {1, &F::MenuItemVideoUpdate, "MenuItemVideoUpdate", u"Улучшить картинку", 0, 3, mfLater},
    {1, &F::MenuItemVideoAddVideoLayer, "MenuItemVideoAddVideoLayer", u"Эффект “Картинка в картинке”", 0, 0,
     mfLater},
    {1, &F::MenuItemCensor, "MenuItemCensor", u"Цензура", 0, 0, mfHidden | mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemSpeed, "MenuItemSpeed", u"Изменить скорость видео", 0, 0, mfLater},
    {1, &F::MenuItemVolume, "MenuItemVolume", u"Поменять громкость", 0, 0, mfLater},
    {1, Sep, "", u"-", 0, 0, mfHidden},
    {1, &F::MenuItemVideoAudioCollection, "MenuItemVideoAudioCollection",
     u"Добавить музыку из коллекции программы", 0, 4, mfLater},
    {1, &F::MenuItemFilePreview, "MenuItemFilePreview", u"Предпросмотр файлов при добавлении в проект", 0, 0,
     mfHidden | mfAutoCheck | mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemInfoFile, "MenuItemInfoFile", u"Информация о файле", 0, 0, mfLater},

    {0, &F::MI_Tools, "MI_Tools", u"Инструменты", 0, 0, 0},
    {1, &F::MI_VideoCard, "MI_VideoCard", u"Создание видеооткрытки", 0, 0, 0},
    {2, &F::MI_VideoCardNew, "MI_VideoCardNew", u"Новые видеооткрытки", 0, 0, mfLater},
    {1, &F::MI_Cutting, "MI_Cutting", u"Нарезка видео", 0, 0, mfLater},
    {1, &F::MI_RemovingPauses, "MI_RemovingPauses", u"Удаление пауз", 0, 0, mfHidden | mfLater},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MI_CaptureWeb, "MI_CaptureWeb", u"Запись видео с веб-камеры", 0, 0, mfLater},
    {1, &F::MI_ScreenCam, "MI_ScreenCam", u"Захват видео с экрана", 0, 0, mfLater},
    {1, &F::MI_TextToSpeech, "MI_TextToSpeech", u"Озвучка с помощью нейросети", 0, 0, mfHidden | mfLater},

    {0, &F::MI_Settings, "MI_Settings", u"Настройки", 0, 0, 0},
    {1, &F::MenuItemProgramOptions, "MenuItemProgramOptions", u"Настройки программы", 0, 0, 0},
    {1, &F::MenuItemDeinterlacing, "MenuItemDeinterlacing",
     u"Убирать полосы при воспроизведении (деинтерлейсинг)", 0, 0, mfAutoCheck},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MI_Language, "MI_Language", u"Язык", 0, 0, 0},
    {2, &F::MI_English, "MI_English", u"Английский", 0, 0, mfRadio | mfChecked},
    {2, &F::MI_French, "MI_French", u"Французский", 0, 0, mfRadio},
    {2, &F::MI_Italian, "MI_Italian", u"Итальянский", 0, 0, mfRadio},
    {2, &F::MI_German, "MI_German", u"Немецкий", 0, 0, mfRadio},

    {0, &F::MainMenuHelp, "MainMenuHelp", u"Справка", 0, 0, 0},
    {1, &F::MenuItemHelpOnline, "MenuItemHelpOnline", u"Онлайн учебник", 0, 2, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemHelpSite, "MenuItemHelpSite", u"Сайт программы", 0, 1, 0},
    {1, &F::MenuItemHelpSupport, "MenuItemHelpSupport", u"Техническая поддержка", 0, 3, 0},
    {1, &F::MenuItemHelpUpdate, "MenuItemHelpUpdate", u"Проверить обновления", 0, 0, 0},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MI_YouTube, "MI_YouTube", u"Видеоуроки на Rutube", 0, 0, 0},
    {1, &F::MI_SocialNetwork, "MI_SocialNetwork", u"Мы в социальных сетях", 0, 0, mfHidden},
    {2, &F::MI_Rutube, "MI_Rutube", u"Rutube", 0, 0, 0},
    {2, &F::MI_Dzen, "MI_Dzen", u"Дзен", 0, 0, 0},
    {2, &F::MI_VK, "MI_VK", u"ВКонтакте", 0, 0, 0},
    {2, &F::MI_Odnokl, "MI_Odnokl", u"Одноклассники", 0, 0, mfHidden},
    {1, Sep, "", u"-", 0, 0, 0},
    {1, &F::MenuItemHelpAbout, "MenuItemHelpAbout", u"О программе...", 0, 0, 0},
};

} // namespace

void TMainForm::ExtendMenuTree()
{
    TMenuItem *parents[3] = {MainMenu->Items(), nullptr, nullptr};
    for (const TMenuRow &row : MenuRows) {
        TMenuItem *item = row.Field ? this->*row.Field : nullptr;
        if (item) {
            // Made by the form resource above: taken out and put back in the tree's order.
            if (item->Parent())
                item->Parent()->Remove(item);
            item->SetName(QString::fromLatin1(row.Name));
            item->SetCaption(QString::fromUtf16(row.Caption));
        } else {
            item = MakeItem(this, nullptr, row.Name, QString::fromUtf16(row.Caption), row.Keys);
            if (row.Field)
                this->*row.Field = item;
        }
        item->SetTag(row.Tag);
        item->SetVisible(!(row.Flags & mfHidden));
        item->SetAutoCheck(row.Flags & mfAutoCheck);
        item->SetRadioItem(row.Flags & mfRadio);
        if (row.Flags & mfRadio)
            item->SetGroupIndex(1);
        if (row.Flags & mfLater)
            item->SetHint(MenuItemNotAvailableHint());
        parents[row.Level]->Add(item);
        if (row.Flags & mfChecked)
            item->SetChecked(true);
        if (row.Flags & (mfLater | mfDisabled))
            item->SetEnabled(false);
        if (row.Level < 2)
            parents[row.Level + 1] = item;
    }
}

void TMainForm::CreateTitleBarComponents()
{
    // A frameless window with a title bar of its own; the frame line is placed by the layout.
    SetBorderStyle(bsNone);
    Constraints().SetMinWidth(900);
    Constraints().SetMinHeight(720);
    PanelPlayer->Constraints().SetMinWidth(Scaled(330));
    PanelWork->Constraints().SetMinWidth(Scaled(550));
    PanelForm->SetAlignWithMargins(true);
    PanelForm->Margins().SetBounds(3, 0, 3, 3);

    PanelMainTop = MakePanel(this, this, "PanelMainTop", alTop);
    PanelMainTop->SetHeight(Scaled(28));
    PanelMainTop->SetAlignWithMargins(true);
    PanelMainTop->Margins().SetBounds(3, 3, 2, 0);
    ButtonClose = MakeButton(this, PanelMainTop, "ButtonClose", QStringLiteral("X"), 26);
    ButtonClose->SetAlign(alRight);
    ButtonMaximize = MakeButton(this, PanelMainTop, "ButtonMaximize", QStringLiteral("[]"), 26);
    ButtonMaximize->SetAlign(alRight);
    ButtonMaximize->SetGroupIndex(3);
    ButtonMaximize->SetAllowAllUp(true);
    ButtonMinimize = MakeButton(this, PanelMainTop, "ButtonMinimize", QStringLiteral("_"), 26);
    ButtonMinimize->SetAlign(alRight);
    PanelMainMenu = MakePanel(this, PanelMainTop, "PanelMainMenu", alClient);

    BevelForm = Make<TBevel>(this, this, "BevelForm");
    BevelForm->SetShape(bsFrame);
    BevelForm->SendToBack();

    TimerReleaseMenuHooks = MakeTimer(this, "TimerReleaseMenuHooks", 20);
}

void TMainForm::CreateVideoComponents()
{
    // At the right of the tool strip above the timeline, in the lower part of the window.
    ButtonConvert =
        MakeButton(this, PanelToolsButton, "ButtonConvert", QString::fromUtf16(u"СОХРАНИТЬ ВИДЕО"), 180);
    ButtonConvert->SetAlign(alRight);
}
