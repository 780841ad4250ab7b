// The main window's command table: the menu tree in order, the tool buttons that share its
// commands, and the list of commands whose windows are still to come.
#include "src/mainwindow/shell/CommandTable.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/editing/ProjectWizardAdapter.h"
#include "src/mainwindow/editing/ToolButtons.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MediaInfoAdapter.h"
#include "src/mainwindow/media/MusicLibraryAdapter.h"
#include "src/mainwindow/media/ScreenCastAdapter.h"
#include "src/mainwindow/media/WebcamAdapter.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <array>

namespace
{

// Clipboard format of the program's own clip, layer and track copies.
constexpr uint32_t ProjectClipboardFormat = 768;

// A snapshot of the timeline's selection, filled by Sel() and read by the enabling rules below.
// The defaults describe a timeline with nothing in it: no clips, no current index, no item. It
// holds plain values except for Item, so it goes stale as soon as the selection changes and is
// meant to live for one rule call.
struct TSelectionState {
    int32_t Clips = 0;
    // The index of the current clip. The rules test it with >= 0, so the first clip, index 0,
    // counts and -1 does not. Being current is separate from being selected, which ClipSelected
    // tells.
    int32_t Current = -1;
    bool ClipSelected = false;
    bool LayerSelected = false;
    bool VideoLayerSelected = false;
    // Tracks and records are folded into one flag, so a rule cannot tell from it which of the two
    // is selected.
    bool TrackSelected = false;
    // Borrowed from the frame of the current clip and null when there is no such frame. The
    // snapshot does not own it.
    TVideoItem *Item = nullptr;
    // Gives 0 when there is no item, so tests such as Kind() == 1 simply fail then. A test of the
    // form Kind() != 4 would pass instead, which is why the rule of MenuItemInfoFile checks Item
    // before it.
    int32_t Kind() const { return Item ? Item->TypeItem : 0; }
    // A clip command applies to the clip when X holds and one is selected, or to a selected
    // layer or track.
    bool S(bool X) const
    {
        // X limits the clip part only. With a clip selected and nothing else, S(false) is false;
        // add a selected track and S(false) is true, because a layer or track does not depend on
        // X.
        return (X && ClipSelected) || LayerSelected || VideoLayerSelected || TrackSelected;
    }
};

// Reads the timeline model afresh at each call and caches nothing, so a rule that runs as a menu
// opens sees the selection of that moment. Rules that combine several facts take one snapshot and
// test that, which keeps the facts consistent with each other.
TSelectionState Sel(TMainForm &F)
{
    const TTimeLineModel &model = *F.TimeLineModel();
    TSelectionState s;
    s.Clips = model.FrameList()->Count();
    s.Current = model.FrameIndex();
    s.ClipSelected = model.IsSelect() > 0;
    s.LayerSelected = model.IsLayersSelect() > 0;
    s.VideoLayerSelected = model.IsVideoLayersSelect() > 0;
    s.TrackSelected = model.IsTracksSelect() > 0 || model.IsRecordsSelect() > 0;
    // Without a frame at the current index Item stays null, and Kind() then answers 0.
    if (TFrame *f = model.FrameList()->GetFrame(s.Current))
        s.Item = f->DataPointer();
    return s;
}

// A project counts as open when the start panel is hidden. The clips are not looked at, so an
// empty project passes too; commands that need material use HasClips or CurrentClip instead.
bool ProjectOpen(TMainForm &F)
{
    return !F.StartPanel()->Visible();
}

// Project > Add text: the titles page is where the text is chosen; the start screen would cover it.
void MenuItemProjectAddTitleClick(TMainForm &F, TObject *Sender)
{
    CloseStartScreen(F);
    F.ButtonTitlesClick(Sender);
}

// Asks for at least one clip on the timeline, whatever is current or selected. It guards the
// commands that work on the project as a whole, such as saving a video or exporting, and those
// that need a clip to lie over.
bool HasClips(TMainForm &F)
{
    return F.TimeLineModel()->FrameList()->Count() > 0;
}

// The rule of cut, copy and duplicate. A clip must be both selected and backed by a current index;
// a selected layer, video layer or track is enough alone, even with Current at -1.
bool ClipCommand(TMainForm &F)
{
    const TSelectionState s = Sel(F);
    return s.S(s.Current >= 0);
}

// Needs a current clip but not a selected one, unlike ClipCommand.
bool CurrentClip(TMainForm &F)
{
    const TSelectionState s = Sel(F);
    // Both halves count: an index of 0 with no clips on the timeline gives false, and so does -1
    // with three clips.
    return s.Current >= 0 && s.Clips > 0;
}

// The rule for turning counter-clockwise, and the base of the clockwise one below.
bool Rotatable(TMainForm &F)
{
    const TSelectionState s = Sel(F);
    // The brackets matter: the current index, the selection and the kind restrict the clip part
    // only. A selected clip of kind 4 fails by itself, but passes when a video layer is selected
    // as well.
    return (s.Current >= 0 && s.ClipSelected && (s.Kind() == 1 || s.Kind() == 2)) || s.VideoLayerSelected;
}

// Clockwise also turns the active picture layer of selected text and picture layers.
bool RotatableRight(TMainForm &F)
{
    // This snapshot serves the layer test only; Rotatable takes its own. Both read the model
    // within the same call, so they agree.
    const TSelectionState s = Sel(F);
    // The view is tested before it is asked for its active layer. The cast gives null for a layer
    // of another class and also when there is no active layer, so in both cases the command stays
    // off unless Rotatable allows it.
    return Rotatable(F) || (s.LayerSelected && F.LayerView() &&
                            dynamic_cast<TVyqLayerPicture *>(F.LayerView()->GetActiveLayer()));
}

// Lets the recent files submenu open only when it has something to show. The table has no rows
// below that item, so its children are added elsewhere, and Count() checks that they are really
// there.
bool RecentProjects(TMainForm &F)
{
    // Looked up by component name, the same string as in the item's row of the table: a rename has
    // to change both, or the item is not found and stays disabled.
    TMenuItem *recent = F.MenuBar().Item("MenuItemFileOpenRecentFiles");
    // The order protects the pointers: the editor is checked before it is asked for recent
    // projects, and the item before its children are counted.
    return F.ProjectEditor() && F.ProjectEditor()->FoundRecentProjects() && recent && recent->Count() > 0;
}

// Follows the clipboard rather than the selection. While the start panel shows, the first test
// already fails and the clipboard is not queried. Only the program's own format enables the item,
// so text or pictures copied in other programs do not.
bool PasteEnabled(TMainForm &F)
{
    return ProjectOpen(F) && Clipboard()->HasFormat(ProjectClipboardFormat);
}

// A row stores its handler as a plain function pointer, which cannot carry a value along. The
// preset is therefore a template argument, and CreateVideoClick<CRV_DVD> and
// CreateVideoClick<CRV_HD> are two separate functions of the same signature.
template <TCreateVideoPreset P> void CreateVideoClick(TMainForm &F, TObject *)
{
    F.CreateVideo(P);
}

// One handler for each fixed ratio, made by the template argument as in CreateVideoClick. The free
// X:Y ratio has no constant to pass and uses MI_RatioXxYClick.
template <TRatioChoice C> void RatioClick(TMainForm &F, TObject *)
{
    // Without the ratio part the click does nothing, and the menus are left as they are.
    if (!F.Ratio())
        return;
    // The choice is made first, so that the menu update after it can work from the new ratio.
    F.Ratio()->ChoiceClick(C);
    F.UpdateRatioMenus();
}

// The language constant is part of the function's type, so each item of the language menu has its
// own handler and the handler need not read the sender or its tag.
template <int32_t L> void LanguageClick(TMainForm &F, TObject *)
{
    F.SwitchLanguage(L);
}

// Turns one bool field of TToolButtonsState into an enabling rule. The field is named by a member
// pointer as template argument, so a button with a new rule needs a field there and
// ToolRule<&TToolButtonsState::Field> in its row, but no function here.
template <bool TToolButtonsState::*Button> bool ToolRule(TMainForm &F)
{
    // The call binds tighter than the member access, so the state is fetched first and the chosen
    // field is then read from it.
    return F.ToolButtonsState().*Button;
}

// Wraps a method of the main form that takes the sender. The lambda captures nothing, which is
// what lets it convert to the plain pointer TCommandHandler. Methods with other arguments, and
// those of the form's parts, are written out as lambdas in their rows. The macro is undefined
// after the table so that it does not leak further.
#define QV_CLICK(Method) [](TMainForm &F, TObject *Sender) { F.Method(Sender); }

// Builds a ShortCut value from a letter and the Ctrl flag. The letter is given in upper case
// because key codes of letters equal their upper-case characters: Ctrl('N') is 78 combined with
// scCtrl. Rows with 0 have no key.
constexpr uint16_t Ctrl(char Key)
{
    // The or is computed in a wider integer type, so the result is cast back to the 16 bits that
    // TCommand::ShortCut holds.
    return uint16_t(uint16_t(Key) | scCtrl);
}

// Every separator row carries this one name, so a separator is known by its place in the order and
// its parent, not by a name of its own.
constexpr const char *Sep = "";

// The whole menu tree in order. Program options and deinterlacing head the settings menu; the
// screen recorder shows; the speech and social-network items stay hidden.
// clang-format off
const TCommand Commands[] = {
    // Name, parent, caption, key, tag, flags, click, enabled rule (applied as the menu opens)[, button]
    {"MainMenuFile", nullptr, u"Файл", 0, 0, 0, nullptr, nullptr},
    {"MI_NewProject", "MainMenuFile", u"Новый проект", Ctrl('N'), 0, 0, QV_CLICK(MI_NewProjectClick), nullptr},
    {"ItemNewWizardProject", "MainMenuFile", u"Быстрое создание видео", 0, 0, cfHidden, [](TMainForm &F, TObject *) { OpenProjectWizard(F); }, nullptr},
    {"ItemNewWizardPostcard", "MainMenuFile", u"Создать видеооткрытку", 0, 0, 0, QV_CLICK(ItemNewWizardPostcardClick), nullptr},
    {Sep, "MainMenuFile", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemFileOpenProject", "MainMenuFile", u"Открыть проект", Ctrl('O'), 0, 0, QV_CLICK(MenuItemFileOpenProjectClick), nullptr},
    {"MenuItemFileOpenRecentFiles", "MainMenuFile", u"Недавние проекты", 0, 0, 0, nullptr, RecentProjects},
    {Sep, "MainMenuFile", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemFileSaveProject", "MainMenuFile", u"Сохранить проект", Ctrl('S'), 0, 0, QV_CLICK(MenuItemFileSaveProjectClick), ProjectOpen},
    {"MenuItemFileSaveProjectAs", "MainMenuFile", u"Сохранить проект как...", 0, 0, 0, QV_CLICK(MenuItemFileSaveProjectAsClick), ProjectOpen},
    {Sep, "MainMenuFile", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemExportProject", "MainMenuFile", u"Экспорт проекта", 0, 0, 0, QV_CLICK(MenuItemExportProjectClick), HasClips},
    {Sep, "MainMenuFile", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemFileCreateAvi", "MainMenuFile", u"Сохранить как AVI-видеофайл", 0, 0, 0, CreateVideoClick<CRV_AVI>, HasClips},
    {"MenuItemFileCreateDVD", "MainMenuFile", u"Сохранить на DVD диск", 0, 1, 0, CreateVideoClick<CRV_DVD>, HasClips},
    {"MenuItemFileCreateHD", "MainMenuFile", u"Сохранить HD-видео", 0, 2, 0, CreateVideoClick<CRV_HD>, HasClips},
    {"MenuItemFileCreateDevice", "MainMenuFile", u"Сохранить видео для устройств", 0, 3, 0, CreateVideoClick<CRV_DEVICES>, HasClips},
    {"MenuItemFileCreateInternet", "MainMenuFile", u"Сохранить видео для публикации в Интернет", 0, 4, 0, QV_CLICK(MenuItemFileCreateInternetClick), HasClips},
    {"MenuItemFileCreateFormats", "MainMenuFile", u"Сохранить видео в других форматах", 0, 5, 0, CreateVideoClick<CRV_OTHER>, HasClips},
    {Sep, "MainMenuFile", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemFileExit", "MainMenuFile", u"Выход", 0, 0, 0, QV_CLICK(MenuItemFileExitClick), nullptr},

    {"MainMenuEdit", nullptr, u"Правка", 0, 0, 0, nullptr, nullptr},
    {"MenuItemUndo", "MainMenuEdit", u"Отменить", Ctrl('Z'), 0, cfDisabled | cfOwnState, [](TMainForm &F, TObject *) { F.SpeedButtonUndoClick(); }, [](TMainForm &F) { return F.CanUndo(); }, "SpeedButtonUndo"},
    {"MenuItemRedo", "MainMenuEdit", u"Повторить", Ctrl('R'), 0, cfDisabled | cfOwnState, [](TMainForm &F, TObject *) { F.SpeedButtonRedoClick(); }, [](TMainForm &F) { return F.CanRedo(); }, "SpeedButtonRedo"},
    {Sep, "MainMenuEdit", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemEditRotateRight", "MainMenuEdit", u"Повернуть на 90 градусов по часовой", 0, 0, 0, QV_CLICK(MenuItemEditRotateRightClick), RotatableRight},
    {"MenuItemEditRotateLeft", "MainMenuEdit", u"Повернуть на 90 градусов против часовой", 0, 0, 0, QV_CLICK(MenuItemEditRotateLeftClick), Rotatable},
    {Sep, "MainMenuEdit", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemEditCut", "MainMenuEdit", u"Вырезать", 0, 0, 0, QV_CLICK(MenuItemEditCutClick), ClipCommand},
    {"MenuItemEditCopyClpbrd", "MainMenuEdit", u"Копировать", Ctrl('C'), 0, 0, QV_CLICK(MenuItemEditCopyClpbrdClick), ClipCommand},
    {"MenuItemEditPaste", "MainMenuEdit", u"Вставить", Ctrl('V'), 0, 0, QV_CLICK(MenuItemEditPasteClick), PasteEnabled},
    {"MenuItemEditDelete", "MainMenuEdit", u"Удалить", 0, 0, 0, QV_CLICK(TimeLineDeleteDown), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.S(s.Clips > 0); }},
    {"MenuItemEditDouble", "MainMenuEdit", u"Дублировать", 0, 0, 0, QV_CLICK(MenuItemEditDoubleClick), ClipCommand},
    {Sep, "MainMenuEdit", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemEditMoveBegin", "MainMenuEdit", u"Переместить в начало", 0, 0, 0, QV_CLICK(MenuItemEditMoveBeginClick), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.Current >= 1 && s.ClipSelected; }},
    {"MenuItemEditMoveEnd", "MainMenuEdit", u"Переместить в конец", 0, 0, 0, QV_CLICK(MenuItemEditMoveEndClick), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.Current >= 0 && s.Current < s.Clips - 1 && s.ClipSelected; }},
    {Sep, "MainMenuEdit", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemEditSelectAll", "MainMenuEdit", u"Выделить все фрагменты", 0, 0, 0, QV_CLICK(MenuItemEditSelectAllClick), HasClips},
    {"MenuItemEditDeSelect", "MainMenuEdit", u"Снять выделение", 0, 0, 0, QV_CLICK(MenuItemEditDeSelectClick), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.Clips > 0 && s.ClipSelected; }},
    {Sep, "MainMenuEdit", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemEditClear", "MainMenuEdit", u"Очистить список видео", 0, 0, 0, QV_CLICK(MenuItemEditClearClick), HasClips},

    {"MainMenuProject", nullptr, u"Проект", 0, 0, 0, nullptr, nullptr},
    {"MenuItemProjectAddVideo", "MainMenuProject", u"Добавить видео и фото", 0, 0, 0, [](TMainForm &F, TObject *) { F.AddVideoAndPhotoClick(int32_t(TAddClipSource::ProjectMenu)); }, ProjectOpen},
    {"MenuItemProjectAddVideoLayer", "MainMenuProject", u"Наложить видео поверх видео", 0, 0, 0, QV_CLICK(SpeedButtonAddVideoLayerClick), HasClips},
    {"MenuItemProjectAddTitle", "MainMenuProject", u"Добавить текст", 0, 3, 0, MenuItemProjectAddTitleClick, ProjectOpen},
    {"MenuItemProjectAddFootage", "MainMenuProject", u"Добавить видеофон", 0, 1, 0, [](TMainForm &F, TObject *) { F.ProjectAddFootageClick(); }, ProjectOpen},
    {Sep, "MainMenuProject", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemProjectSelectEffect", "MainMenuProject", u"Выбрать переходы между видео", 0, 4, 0, [](TMainForm &F, TObject *S) { F.TransitionsPage().ButtonTransitionsClick(S); }, CurrentClip},
    {"MenuItemProjectMusic", "MainMenuProject", u"Музыка проекта", 0, 5, cfHidden, [](TMainForm &F, TObject *) { MusicCollectionClick(F); }, CurrentClip},
    {Sep, "MainMenuProject", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemProjectRatio", "MainMenuProject", u"Пропорции проекта", 0, 0, 0, nullptr, ProjectOpen},
    {"MenuItemProjectRatioAuto", "MenuItemProjectRatio", u"Автоматически", 0, 0, 0, RatioClick<rcAuto>, nullptr},
    {"MenuItemProjectRatio16x9", "MenuItemProjectRatio", u"16:9   YouTube", 0, 0, cfChecked, RatioClick<rc16x9>, nullptr},
    {"MenuItemProjectRatio4x3", "MenuItemProjectRatio", u"4:3   Старые ТВ", 0, 0, 0, RatioClick<rc4x3>, nullptr},
    {Sep, "MenuItemProjectRatio", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemProjectRatio1x1", "MenuItemProjectRatio", u"1:1   Квадрат", 0, 0, 0, RatioClick<rc1x1>, nullptr},
    {"MenuItemProjectRatio9x16", "MenuItemProjectRatio", u"9:16   Мобильные", 0, 0, 0, RatioClick<rc9x16>, nullptr},
    {"MenuItemProjectRatioXxY", "MenuItemProjectRatio", u"X:Y   Другой", 0, 0, 0, MI_RatioXxYClick, nullptr},

    {"MainMenuVideo", nullptr, u"Видео", 0, 0, 0, nullptr, nullptr},
    {"MenuItemVideoCut", "MainMenuVideo", u"Обрезать видео", 0, 0, cfHidden, nullptr, CurrentClip},
    {"MenuItemVideoEffect", "MainMenuVideo", u"Наложить эффекты", 0, 1, 0, [](TMainForm &F, TObject *S) { F.EffectsPage().ButtonEffectsClick(S); }, CurrentClip},
    {"MenuItemVideoZUZ", "MainMenuVideo", u"Добавить надпись", 0, 2, 0, QV_CLICK(MenuItemVideoVYQClick), CurrentClip},
    {"MenuItemVideoUpdate", "MainMenuVideo", u"Улучшить картинку", 0, 3, 0, QV_CLICK(MenuItemVideoUpdateClick), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.ClipSelected || s.VideoLayerSelected; }},
    {"MenuItemVideoAddVideoLayer", "MainMenuVideo", u"Эффект “Картинка в картинке”", 0, 0, 0, QV_CLICK(SpeedButtonAddVideoLayerClick), HasClips},
    {"MenuItemCensor", "MainMenuVideo", u"Цензура", 0, 0, 0, [](TMainForm &F, TObject *Sender) { CensorshipClick(F, Sender); }, [](TMainForm &F) { const TSelectionState s = Sel(F); return s.Current >= 0 && s.ClipSelected && (s.Kind() == 1 || s.Kind() == 2); }},
    {Sep, "MainMenuVideo", u"-", 0, 0, 0, nullptr, nullptr},
    // A clip's speed and volume are on the clip panel: for a clip these two are not available yet.
    {"MenuItemSpeed", "MainMenuVideo", u"Изменить скорость видео", 0, 0, 0, [](TMainForm &F, TObject *Sender) { F.MenuItemSpeedClick(Sender); }, [](TMainForm &F) { const TSelectionState s = Sel(F); return s.VideoLayerSelected || s.ClipSelected; }},
    {"MenuItemVolume", "MainMenuVideo", u"Поменять громкость", 0, 0, 0, QV_CLICK(MI_TimeLineMusicFadersClick), [](TMainForm &F) { const TSelectionState s = Sel(F); return s.VideoLayerSelected || s.TrackSelected || s.ClipSelected; }},
    {Sep, "MainMenuVideo", u"-", 0, 0, cfHidden, nullptr, nullptr},
    {"MenuItemVideoAudioCollection", "MainMenuVideo", u"Добавить музыку из коллекции программы", 0, 4, 0, [](TMainForm &F, TObject *) { MusicCollectionClick(F); }, HasClips},
    {"MenuItemFilePreview", "MainMenuVideo", u"Предпросмотр файлов при добавлении в проект", 0, 0, cfHidden | cfAutoCheck, nullptr, nullptr},
    {Sep, "MainMenuVideo", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemInfoFile", "MainMenuVideo", u"Информация о файле", 0, 0, 0, [](TMainForm &F, TObject *) { MediaInfoFileClick(F); }, [](TMainForm &F) { const TSelectionState s = Sel(F); return (s.ClipSelected && s.Item && s.Kind() != 4) || s.TrackSelected; }},

    {"MI_Tools", nullptr, u"Инструменты", 0, 0, 0, nullptr, nullptr},
    {"MI_VideoCard", "MI_Tools", u"Создание видеооткрытки", 0, 0, 0, nullptr, nullptr},
    {"MI_VideoCardNew", "MI_VideoCard", u"Новые видеооткрытки", 0, 0, 0, QV_CLICK(ItemNewWizardPostcardClick), nullptr},
    {"MI_Cutting", "MI_Tools", u"Нарезка видео", 0, 0, 0, [](TMainForm &F, TObject *) { MI_CuttingClick(F); }, nullptr},
    {"MI_RemovingPauses", "MI_Tools", u"Удаление пауз", 0, 0, 0, [](TMainForm &F, TObject *) { RemovePausesClick(F); }, nullptr},
    {Sep, "MI_Tools", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_CaptureWeb", "MI_Tools", u"Запись видео с веб-камеры", 0, 0, 0, [](TMainForm &F, TObject *) { MI_CaptureWebClick(F); }, nullptr},
    {"MI_ScreenCam", "MI_Tools", u"Захват видео с экрана", 0, 0, 0, [](TMainForm &F, TObject *) { MI_ScreenCamClick(F); }, nullptr},
    {"MI_TextToSpeech", "MI_Tools", u"Озвучка с помощью нейросети", 0, 0, cfHidden, nullptr, nullptr},

    {"MI_Settings", nullptr, u"Настройки", 0, 0, 0, nullptr, nullptr},
    {"MenuItemProgramOptions", "MI_Settings", u"Настройки программы", 0, 0, 0, QV_CLICK(MenuItemProgramOptionsClick), nullptr},
    {"MenuItemDeinterlacing", "MI_Settings", u"Убирать полосы при воспроизведении (деинтерлейсинг)", 0, 0, cfAutoCheck, QV_CLICK(MenuItemDeinterlacingClick), nullptr},
    {Sep, "MI_Settings", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_Language", "MI_Settings", u"Язык", 0, 0, 0, nullptr, nullptr},
    {"MI_English", "MI_Language", u"Английский", 0, 0, cfRadio | cfAutoCheck | cfChecked, LanguageClick<LANG_ENGLISH>, nullptr},
    {"MI_French", "MI_Language", u"Французский", 0, 0, cfRadio | cfAutoCheck, LanguageClick<LANG_FRENCH>, nullptr},
    {"MI_Italian", "MI_Language", u"Итальянский", 0, 0, cfRadio | cfAutoCheck, LanguageClick<LANG_ITALIAN>, nullptr},
    {"MI_German", "MI_Language", u"Немецкий", 0, 0, cfRadio | cfAutoCheck, LanguageClick<LANG_GERMAN>, nullptr},

    {"MainMenuHelp", nullptr, u"Справка", 0, 0, 0, nullptr, nullptr},
    {"MenuItemHelpOnline", "MainMenuHelp", u"Онлайн учебник", 0, 2, 0, QV_CLICK(MenuItemHelpClick), nullptr},
    {Sep, "MainMenuHelp", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemHelpSite", "MainMenuHelp", u"Сайт программы", 0, 1, 0, QV_CLICK(MenuItemHelpClick), nullptr},
    {"MenuItemHelpSupport", "MainMenuHelp", u"Техническая поддержка", 0, 3, 0, QV_CLICK(MenuItemHelpClick), nullptr},
    {"MenuItemHelpUpdate", "MainMenuHelp", u"Проверить обновления", 0, 0, 0, QV_CLICK(MenuItemHelpUpdateClick), nullptr},
    {Sep, "MainMenuHelp", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_YouTube", "MainMenuHelp", u"Видеоуроки на Rutube", 0, 0, 0, QV_CLICK(MI_YouTubeClick), nullptr},
    {"MI_SocialNetwork", "MainMenuHelp", u"Мы в социальных сетях", 0, 0, cfHidden, nullptr, nullptr},
    {"MI_Rutube", "MI_SocialNetwork", u"Rutube", 0, 0, 0, nullptr, nullptr},
    {"MI_Dzen", "MI_SocialNetwork", u"Дзен", 0, 0, 0, nullptr, nullptr},
    {"MI_VK", "MI_SocialNetwork", u"ВКонтакте", 0, 0, 0, nullptr, nullptr},
    {"MI_Odnokl", "MI_SocialNetwork", u"Одноклассники", 0, 0, cfHidden, nullptr, nullptr},
    {Sep, "MainMenuHelp", u"-", 0, 0, 0, nullptr, nullptr},
    {"MenuItemHelpAbout", "MainMenuHelp", u"О программе...", 0, 0, 0, QV_CLICK(MenuItemHelpAboutClick), nullptr},

    // Tool buttons of commands that have no menu item.
    {"ButtonConvert", nullptr, u"СОХРАНИТЬ ВИДЕО", 0, 0, cfToolButton, QV_CLICK(ButtonConvertClick), nullptr},
    {"ButtonImportFiles", nullptr, u"ФАЙЛЫ", 0, 0, cfToolButton, QV_CLICK(ButtonImportFilesClick), nullptr},
    {"ButtonTitles", nullptr, u"ТИТРЫ", 0, 0, cfToolButton, QV_CLICK(ButtonTitlesClick), nullptr},
    {"ButtonLayers", nullptr, u"СЛОИ", 0, 0, cfToolButton, QV_CLICK(ButtonLayersClick), nullptr},
    {"ButtonTransitions", nullptr, u"ПЕРЕХОДЫ", 0, 0, cfToolButton, [](TMainForm &F, TObject *S) { F.TransitionsPage().ButtonTransitionsClick(S); }, nullptr},
    {"ButtonEffects", nullptr, u"ЭФФЕКТЫ", 0, 0, cfToolButton, [](TMainForm &F, TObject *S) { F.EffectsPage().ButtonEffectsClick(S); }, nullptr},
    {"ButtonTools", nullptr, u"ИНСТРУМЕНТЫ", 0, 0, cfToolButton, [](TMainForm &F, TObject *S) { F.ToolsPage().ButtonToolsClick(S); }, nullptr},
    // The clip tool strip beside Undo and Redo; each button follows the selection.
    {"SpeedButtonToolsDivide", nullptr, u"Разделить", 0, 0, cfToolButton, QV_CLICK(SpeedButtonToolsDivideClick), [](TMainForm &F) { return F.ButtonDivideTestEnable(); }},
    {"SpeedButtonToolsCut", nullptr, u"Обрезать", 0, 0, cfToolButton, QV_CLICK(SpeedButtonToolsCutClick), ToolRule<&TToolButtonsState::Cut>},
    {"SpeedButtonToolsDel", nullptr, u"Удалить", 0, 0, cfToolButton, QV_CLICK(TimeLineDeleteDown), ToolRule<&TToolButtonsState::Del>},
    {"SpeedButtonToolsRotate", nullptr, u"Повернуть", 0, 0, cfToolButton, [](TMainForm &F, TObject *) { F.MenuItemEditRotateRightClick(&F); }, ToolRule<&TToolButtonsState::Rotate>},
    {"SpeedButtonToolsPanZoom", nullptr, u"Панорама", 0, 0, cfToolButton, [](TMainForm &F, TObject *Sender) { PanZoomEntry(F, Sender); }, ToolRule<&TToolButtonsState::PanZoom>},
    {"SpeedButtonToolsCrop", nullptr, u"Кадрировать", 0, 0, cfToolButton, [](TMainForm &F, TObject *Sender) { F.ItemCropClick(Sender); }, ToolRule<&TToolButtonsState::Crop>},
    {"SpeedButtonSpeed", nullptr, u"Скорость", 0, 0, cfToolButton, [](TMainForm &F, TObject *Sender) { F.SpeedButtonSpeedClick(Sender); }, ToolRule<&TToolButtonsState::Speed>},
    {"SpeedButtonQuality", nullptr, u"Качество", 0, 0, cfToolButton, [](TMainForm &F, TObject *) { F.MenuItemVideoUpdateClick(&F); }, ToolRule<&TToolButtonsState::Quality>},
    {"SpeedButtonAddVideoLayer", nullptr, u"Видео поверх", 0, 0, cfToolButton, QV_CLICK(SpeedButtonAddVideoLayerClick), ToolRule<&TToolButtonsState::AddVideoLayer>},
    {"SpeedButtonCensorship", nullptr, u"Цензура", 0, 0, cfToolButton, [](TMainForm &F, TObject *Sender) { CensorshipClick(F, Sender); }, ToolRule<&TToolButtonsState::Censorship>},
    {"SpeedButtonToolsStretchInFrame", nullptr, u"Растянуть", 0, 0, cfToolButton, [](TMainForm &F, TObject *Sender) { F.SpeedButtonToolsStretchInFrameClick(Sender); }, ToolRule<&TToolButtonsState::StretchInFrame>},
    {"SpeedButtonOptions", nullptr, u"Свойства", 0, 0, cfToolButton, [](TMainForm &F, TObject *) { OpenOptionsOfSelection(F, false); }, ToolRule<&TToolButtonsState::Options>},
};

// What is still missing: these commands show "Not available yet" and stay disabled.
constexpr std::array<const char *, 0> NotAvailableYet{};

// Commands that work for layers and tracks whose part for a clip comes with the clip panel.
constexpr std::array<const char *, 0> NotAvailableYetForClips{};
// clang-format on

#undef QV_CLICK

} // namespace

// A view of the static table, not a copy: it stays valid for the whole run and its rows cannot be
// changed through it. Each parent's row stands before those of its children, so the tree can be
// built in a single pass; new rows have to keep that order.
std::span<const TCommand> MainWindowCommands()
{
    return Commands;
}

// Searches the rows in order and returns the first match. Both names of a shared command lead to
// the same row: MenuItemUndo matches by Name and SpeedButtonUndo by Button. The result points into
// the static table, so the caller must not free it and may keep it.
const TCommand *FindCommand(std::string_view Name)
{
    // An empty name is turned away before the search and never yields a row.
    if (Name.empty())
        return nullptr;
    // The pointers are tested before the comparison, because comparing a string_view with a null
    // char pointer is undefined. Button is null in every row that does not give one.
    for (const TCommand &c : Commands)
        if ((c.Name && Name == c.Name) || (c.Button && Name == c.Button))
            return &c;
    return nullptr;
}

// The list has no entries at present, so the span is empty. The number of entries is part of the
// array's type: adding a name means raising that number as well.
std::span<const char *const> CommandsNotAvailableYet()
{
    return NotAvailableYet;
}

// True only for an exact, case-sensitive match with an entry of the list. With the list empty the
// answer is false for every name.
bool IsNotAvailableYet(std::string_view Name)
{
    // Name is a string_view, so this compares the characters and not the addresses of the two
    // strings.
    return std::any_of(std::begin(NotAvailableYet), std::end(NotAvailableYet),
                       [Name](const char *N) { return Name == N; });
}

// Separate from the list above: a command named here is still available for layers and tracks, and
// IsNotAvailableYetForClips decides by the selection. This list is empty at present too.
std::span<const char *const> CommandsNotAvailableYetForClips()
{
    return NotAvailableYetForClips;
}

// Works in two steps: first whether the name is listed at all, then whether the present selection
// consists of clips alone. The timeline is read only for listed names, so for others the call
// costs no more than the search.
bool IsNotAvailableYetForClips(TMainForm &Form, std::string_view Name)
{
    // Over an empty list none_of is true, so at present the function returns here for every name.
    if (std::none_of(std::begin(NotAvailableYetForClips), std::end(NotAvailableYetForClips),
                     [Name](const char *N) { return Name == N; }))
        return false;
    const TSelectionState s = Sel(Form);
    // Another selected object keeps the command available: a clip alone gives true, a clip
    // together with a track gives false. No selection at all gives false too, and the command's
    // own rule then decides.
    return s.ClipSelected && !s.LayerSelected && !s.VideoLayerSelected && !s.TrackSelected;
}

// Joins the parts with dots: MenuItemUndo becomes MainForm.MenuItemUndo.Caption. The component
// name is therefore also the key of the translation, and renaming a row in the table loses its
// translated caption unless the language files follow.
QString CommandLanguageKey(const char *ComponentName)
{
    return QStringLiteral("MainForm.") + QString::fromLatin1(ComponentName) + QStringLiteral(".Caption");
}

// A fixed text in the code, not looked up in the language file, so it reads the same in every
// language.
QString MenuItemNotAvailableHint()
{
    return QStringLiteral("Not available yet");
}
