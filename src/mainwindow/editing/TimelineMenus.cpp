// The timeline's context menus: made from rows as the menu bar is, and set for the selection as
// each opens. Items whose windows are still to come stay disabled.
#include "src/mainwindow/editing/TimelineMenus.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/shell/MenuBarPart.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "src/audio/ActionsMusic.h"
#include "src/audio/MusicRowMenu.h"
#include "src/audiotools/FadersForm.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/ClipMenuRows.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/ClipProportions.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/editing/TransitionCommands.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/MediaInfoAdapter.h"
#include "src/mainwindow/media/MusicLibraryAdapter.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/LayerClipboard.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

namespace
{

// The paste items are tested for this format first. The clip menu stops there; the layer and music
// menus also read the content to learn its kind.
constexpr uint32_t LayersClipboardFormat = 768;
// Counts the leading top-level items of PopupMenuTimeLine that belong to a transition: durations,
// two copy entries, a line, two delete entries, a line. These are positions 0 to 6, and
// PopupMenuTimeLineEdit is 7. PopupMenuTimeLinePopup splits the menu by this number, so adding,
// removing or moving a top-level row in that part of Rows means changing it too.
constexpr int32_t TransitionEntries = 7;

// CreateTimelineMenus makes these popups before it reads Rows, because a row finds its parent by
// one of these names or by the name of an earlier row.
const char *const Menus[] = {"PopupMenuTimeLine",
                             "PopupMenuTimeLineMusic",
                             "PopupMenuTimeLineLayer",
                             "PopupMenuTimeLineVideoLayer",
                             "PopupMenuTimeLineSlideTrack",
                             "PopupMenuPanZoom",
                             "PopupMenuCrop",
                             "PopupMenuFrameRotate"};

// Gives a method of the form the shape of the click column. The lambda captures nothing; the form
// arrives as an argument when the item is clicked.
#define QV_CLICK(Method) [](TMainForm &F, TObject *Sender) { F.Method(Sender); }
// The selected clip's properties panel at a category.
#define CLIP_OPTIONS(Category) [](TMainForm &F, TObject *) { OpenClipOptions(F, TOptionsCategory::Category); }

// The voice row's "add audio file": a file from the disk as a voice track.
void AddVoiceAudioFile(TMainForm &F)
{
    // The host lives on the stack for the length of the command. Without a files queue nothing is
    // added.
    TMainFormImportHost Host(F);
    if (F.AddFilesQueue())
        AddMusicCommand(*F.AddFilesQueue(), Host, false);
}

// The two rows' volume and fades, for their tracks and those added later, as one undo step.
void ShowRowFaders(TMainForm &F)
{
    TTimeLineModel &m = *F.TimeLineModel();
    // The form hands its change over as Write, and this wrapper runs it between the opening of the
    // transaction and its commit, which makes the whole change one undo step. If the form never
    // calls the wrapper, no transaction is opened; if Write throws, Commit is not reached.
    ShowFormFaders(&F, *m.TrackList(), *m.RecordsTrackList(), [&F](const std::function<void()> &Write) {
        TEditTransaction edit(F.History(), hssrtOnlyTracks);
        Write();
        // The volume maps are refilled after Write, since they have to follow the new volumes, and
        // before the step is committed.
        if (F.ActionsMusic())
            F.ActionsMusic()->FillVolumeMapAll();
        F.ProjectEditor()->FModified = true;
        edit.Commit(true);
    });
    // Runs after the form returns, whether or not it wrote anything.
    F.TimeLineControl()->Invalidate();
    F.UndoRedoTestEnable();
}

// The proportion is a template argument, so each entry gets a function of its own with the
// signature of the click column and needs no captured value.
template <TClipProportion P> void DarClick(TMainForm &F, TObject *)
{
    ClipProportionClick(F, P);
}

constexpr const char *Sep = "";
// Such rows are built invisible, and PopupMenuTimeLinePopup reads the flag again each time the
// clip menu opens.
constexpr uint16_t H = cfHidden;

// clang-format off
const TCommand Rows[] = {
    // Name, parent, caption, key, tag, flags, click
    {"MI_EffectsDurations", "PopupMenuTimeLine", u"Установить длительность", 0, 0, 0, nullptr, nullptr},
    {"MI_EffectsDur1", "MI_EffectsDurations", u"1 сек.", 0, 1000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsDur2", "MI_EffectsDurations", u"2 сек.", 0, 2000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsDur3", "MI_EffectsDurations", u"3 сек.", 0, 3000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {Sep, "MI_EffectsDurations", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_EffectsDur4", "MI_EffectsDurations", u"4 сек.", 0, 4000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsDur5", "MI_EffectsDurations", u"5 сек.", 0, 5000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsDur7", "MI_EffectsDurations", u"7 сек.", 0, 7000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsDur10", "MI_EffectsDurations", u"10 сек.", 0, 10000, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {Sep, "MI_EffectsDurations", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_EffectsDurEnter", "MI_EffectsDurations", u"Задать вручную", 0, 0, 0, QV_CLICK(MI_EffectsDur1Click), nullptr},
    {"MI_EffectsCopy", "PopupMenuTimeLine", u"Установить переход для всех", 0, 0, 0, QV_CLICK(MI_EffectsCopyClick), nullptr},
    {"MI_EffectsLengthCopy", "PopupMenuTimeLine", u"Копировать длительность в другие переходы", 0, 0, 0, QV_CLICK(MI_EffectsLengthCopyClick), nullptr},
    {Sep, "PopupMenuTimeLine", u"-", 0, 0, 0, nullptr, nullptr},
    {"MI_EffectsDelete", "PopupMenuTimeLine", u"Удалить переход", 0, 0, 0, QV_CLICK(MI_EffectsDeleteClick), nullptr},
    {"MI_DeleteAllEffects", "PopupMenuTimeLine", u"Удалить все переходы", 0, 0, 0, QV_CLICK(MI_DeleteAllEffectsClick), nullptr},
    {Sep, "PopupMenuTimeLine", u"-", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuTimeLineEdit", "PopupMenuTimeLine", u"Редактировать", 0, 0, 0, CLIP_OPTIONS(General), nullptr},
    {"PopupMenuTimeLineStretchInFrame", "PopupMenuTimeLine", u"Растянуть на весь кадр", 0, 0, 0, QV_CLICK(ItemStretchInFrameClick), nullptr},
    {"PopupMenuTimeLineFitInFrame", "PopupMenuTimeLine", u"Вписать в кадр", 0, 0, 0, QV_CLICK(ItemFitInFrameClick), nullptr},
    {"PopupMenuTimeLineRotateRight", "PopupMenuTimeLine", u"Повернуть на 90 градусов", 0, 0, 0, QV_CLICK(MenuItemEditRotateRightClick), nullptr},
    {"PopupMenuTimeLineDivide", "PopupMenuTimeLine", u"Разделить", 0, 0, 0, QV_CLICK(SpeedButtonToolsDivideClick), nullptr},
    {"PopupMenuTimeTools", "PopupMenuTimeLine", u"Инструменты", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuTimeCut", "PopupMenuTimeTools", u"Обрезать", 0, 0, 0, QV_CLICK(SpeedButtonToolsCutClick), nullptr},
    {"PopupMenuTimeSpeed", "PopupMenuTimeTools", u"Скорость", 0, 0, 0, QV_CLICK(MenuItemSpeedClick), nullptr},
    {"PopupMenuTimeBrightness", "PopupMenuTimeTools", u"Яркость и контраст", 0, 0, 0, CLIP_OPTIONS(Quality), nullptr},
    {"PopupMenuTimeImprovement", "PopupMenuTimeTools", u"Улучшения", 0, 0, 0, CLIP_OPTIONS(Improvement), nullptr},
    {"PopupMenuTimeStab", "PopupMenuTimeTools", u"Стабилизация изображения", 0, 0, 0, QV_CLICK(PopupMenuTimeStabClick), nullptr},
    {"PopupMenuSharpness", "PopupMenuTimeTools", u"Резкость", 0, 0, 0, CLIP_OPTIONS(Improvement), nullptr},
    {"PopupMenuNoiseRemoval", "PopupMenuTimeTools", u"Удаление шума", 0, 0, 0, CLIP_OPTIONS(Improvement), nullptr},
    {"PopupMenuFlip", "PopupMenuTimeTools", u"Отразить", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuHFlip", "PopupMenuFlip", u"По горизонтали", 0, 0, cfAutoCheck, QV_CLICK(PopupMenuHFlipClick), nullptr},
    {"PopupMenuVFlip", "PopupMenuFlip", u"По вертикали", 0, 0, cfAutoCheck, QV_CLICK(PopupMenuVFlipClick), nullptr},
    {Sep, "PopupMenuTimeLine", u"-", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuTimeLineUnplugAudio", "PopupMenuTimeLine", u"Отделить звук", 0, 0, 0, QV_CLICK(PopupMenuTimeLineUnplugAudioClick), nullptr},
    {"PopupMenuTimeLineRecoverAudio", "PopupMenuTimeLine", u"Вернуть звук", 0, 0, 0, QV_CLICK(PopupMenuTimeLineRecoverAudioClick), nullptr},
    {"PopupMenuTimeLineSound", "PopupMenuTimeLine", u"Выключить звук", 0, 0, 0, [](TMainForm &F, TObject *) { ToggleClipSound(F); }, nullptr},
    {"PopupMenuTimeLineVolume", "PopupMenuTimeLine", u"Громкость", 0, 0, 0, CLIP_OPTIONS(General), nullptr},
    {"PopupMenuRemovingPauses", "PopupMenuTimeLine", u"Удалить паузы", 0, 0, 0, [](TMainForm &F, TObject *) { PopupMenuRemovingPausesClick(F); }, nullptr},
    {"MI_AddSoundMarker", "PopupMenuTimeLine", u"Добавить точку громкости", 0, 0, 0, QV_CLICK(MI_AddSoundMarkerClick), nullptr},
    {Sep, "PopupMenuTimeLine", u"-", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuTimeLineMoveBegin", "PopupMenuTimeLine", u"Переместить в начало", 0, 0, 0, QV_CLICK(MenuItemEditMoveBeginClick), nullptr},
    {"PopupMenuTimeLineMoveEnd", "PopupMenuTimeLine", u"Переместить в конец", 0, 0, 0, QV_CLICK(MenuItemEditMoveEndClick), nullptr},
    {Sep, "PopupMenuTimeLine", u"-", 0, 0, 0, nullptr, nullptr},
    {"PopupMenuTimeLineCut", "PopupMenuTimeLine", u"Вырезать", 0, 0, 0, QV_CLICK(PopupMenuTimeLineCutClick), nullptr},
    {"PopupMenuTimeLineCopyClpbrd", "PopupMenuTimeLine", u"Копировать", 0, 0, 0, QV_CLICK(PopupMenuTimeLineCopyClpbrdClick), nullptr},
    {"PopupMenuTimeLinePaste", "PopupMenuTimeLine", u"Вставить", 0, 0, 0, QV_CLICK(PopupMenuTimeLinePasteClick), nullptr},
    {"PopupMenuTimeLineDouble", "PopupMenuTimeLine", u"Дублировать", 0, 0, 0, QV_CLICK(MenuItemEditDoubleClick), nullptr},
    {"PopupMenuTimeLineClearEffect", "PopupMenuTimeLine", u"Удалить эффекты", 0, 0, 0, [](TMainForm &F, TObject *) { F.EffectsPage().ClearEffectsOfClip(F.TimeLineModel()->FrameIndex()); }, nullptr},
    {"PopupMenuTimeLineDelete", "PopupMenuTimeLine", u"Удалить", 0, 0, 0, QV_CLICK(PopupMenuTimeLineDeleteClick), nullptr},
    {"PopupMenuTimeLineN4", "PopupMenuTimeLine", u"-", 0, 0, H, nullptr, nullptr},
    {"PopupMenuTimeLineDARItems", "PopupMenuTimeLine", u"Пропорции", 0, 0, H, nullptr, nullptr},
    {"PopupMenuTimeLineDARAuto", "PopupMenuTimeLineDARItems", u"Автоматически", 0, 0, 0, DarClick<TClipProportion::Auto>, nullptr},
    {"PopupMenuTimeLineDAR4_3", "PopupMenuTimeLineDARItems", u"4:3", 0, 0, 0, DarClick<TClipProportion::R4x3>, nullptr},
    {"PopupMenuTimeLineDAR5_4", "PopupMenuTimeLineDARItems", u"5:4", 0, 0, 0, DarClick<TClipProportion::R5x4>, nullptr},
    {"PopupMenuTimeLineDAR16_9", "PopupMenuTimeLineDARItems", u"16:9", 0, 0, 0, DarClick<TClipProportion::R16x9>, nullptr},
    {"PopupMenuTimeLineLanguage", "PopupMenuTimeLine", u"Язык видео: ", 0, 0, H, [](TMainForm &F, TObject *) { ClipAudioLanguageClick(F); }, nullptr},
    {"PopupMenuTimeLineN2", "PopupMenuTimeLine", u"-", 0, 0, H, nullptr, nullptr},
    {"PopupMenuTimeLineFileInfo", "PopupMenuTimeLine", u"Информация о файле", 0, 0, 0, [](TMainForm &F, TObject *) { MediaInfoFileClick(F); }, nullptr},
    {"PopupMenuTimeLineSetGroupToReplace", "PopupMenuTimeLine", u"Группа для замены", 0, 0, H, nullptr, nullptr},
    {"PopupMenuTimeLineSetAutoCrop", "PopupMenuTimeLine", u"Автокадрирование", 0, 0, H, nullptr, nullptr},

    {"ItemAddMusic", "PopupMenuTimeLineMusic", u"Добавить музыку", 0, 0, 0, [](TMainForm &F, TObject *) { F.AddTrackToMenuRow(); }, nullptr},
    {"ItemAddAudioFile", "PopupMenuTimeLineMusic", u"Добавить аудиофайл", 0, 0, H, [](TMainForm &F, TObject *) { AddVoiceAudioFile(F); }, nullptr},
    {"ItemMusicCollection", "PopupMenuTimeLineMusic", u"Музыка из коллекции программы", 0, 0, 0, [](TMainForm &F, TObject *) { MusicCollectionClick(F); }, nullptr},
    {"MI_TimeLineMusicFaders", "PopupMenuTimeLineMusic", u"Громкость и эффекты", 0, 0, 0, [](TMainForm &F, TObject *) { ShowRowFaders(F); }, nullptr},
    {"ItemTrackSound", "PopupMenuTimeLineMusic", u"Выключить звук у трека", 0, 0, 0, QV_CLICK(ItemTrackSoundClick), nullptr},
    {"PMItemCutAudio", "PopupMenuTimeLineMusic", u"Разрезать", 0, 0, 0, QV_CLICK(SpeedButtonToolsCutClick), nullptr},
    {"PMItemTimeLineSNBL", "PopupMenuTimeLineMusic", u"Разделить", 0, 0, H, nullptr, nullptr},
    {Sep, "PopupMenuTimeLineMusic", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemAddSoundMarker", "PopupMenuTimeLineMusic", u"Добавить точку громкости", 0, 0, 0, QV_CLICK(ItemAddSoundMarkerClick), nullptr},
    {"ItemDelSoundMarker", "PopupMenuTimeLineMusic", u"Удалить точку громкости", 0, 0, 0, QV_CLICK(ItemDelSoundMarkerClick), nullptr},
    {"ItemResetSoundMarker", "PopupMenuTimeLineMusic", u"Сбросить точки громкости", 0, 0, 0, QV_CLICK(ItemResetSoundMarkerClick), nullptr},
    {Sep, "PopupMenuTimeLineMusic", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemCutAudio", "PopupMenuTimeLineMusic", u"Вырезать", 0, 0, 0, QV_CLICK(MenuItemEditCutClick), nullptr},
    {"ItemCopyClpbrdAudio", "PopupMenuTimeLineMusic", u"Копировать", 0, 0, 0, QV_CLICK(ItemCopyClpbrdAudioClick), nullptr},
    {"ItemPasteAudio", "PopupMenuTimeLineMusic", u"Вставить", 0, 0, 0, QV_CLICK(ItemPasteAudioClick), nullptr},
    {"ItemCopyAudio", "PopupMenuTimeLineMusic", u"Дублировать", 0, 0, 0, QV_CLICK(MenuItemEditDoubleClick), nullptr},
    {"ItemDeleteAudio", "PopupMenuTimeLineMusic", u"Удалить", 0, 0, 0, QV_CLICK(ItemDeleteAudioClick), nullptr},
    {"ItemClearAudio", "PopupMenuTimeLineMusic", u"Удалить все", 0, 0, 0, QV_CLICK(ItemClearAudioClick), nullptr},
    {Sep, "PopupMenuTimeLineMusic", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemInfoAudioFile", "PopupMenuTimeLineMusic", u"Информация о файле", 0, 0, 0, [](TMainForm &F, TObject *) { MediaInfoAudioFileClick(F); }, nullptr},
    {"ItemAudioSetGroupToReplace", "PopupMenuTimeLineMusic", u"Группа для замены", 0, 0, H, nullptr, nullptr},

    {"ItemCopyLayer", "PopupMenuTimeLineLayer", u"Дублировать", 0, 0, 0, QV_CLICK(ItemCopyLayerClick), nullptr},
    {"ItemAnimLayer", "PopupMenuTimeLineLayer", u"Анимация", 0, 0, 0, [](TMainForm &F, TObject *) { OpenLayerAnimation(F); }, nullptr},
    {Sep, "PopupMenuTimeLineLayer", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemCutLayer", "PopupMenuTimeLineLayer", u"Вырезать", 0, 0, 0, QV_CLICK(MenuItemEditCutClick), nullptr},
    {"ItemCopyClpbrdLayer", "PopupMenuTimeLineLayer", u"Копировать", 0, 0, 0, QV_CLICK(MenuItemEditCopyClpbrdClick), nullptr},
    {"ItemPasteLayer", "PopupMenuTimeLineLayer", u"Вставить", 0, 0, 0, QV_CLICK(ItemPasteLayerClick), nullptr},
    {"ItemDeleteLayer", "PopupMenuTimeLineLayer", u"Удалить", 0, 0, 0, [](TMainForm &F, TObject *) { DeleteSelectedLayersClick(F); }, nullptr},
    {"ItemLayerSetGroupToReplace", "PopupMenuTimeLineLayer", u"Группа для замены", 0, 0, H, nullptr, nullptr},
    {"ItemLayerSetAutoCrop", "PopupMenuTimeLineLayer", u"Автокадрирование", 0, 0, H, nullptr, nullptr},

    {"ItemVideoLayerEdit", "PopupMenuTimeLineVideoLayer", u"Редактировать", 0, 0, 0, [](TMainForm &F, TObject *) { EditVideoLayer(F); }, nullptr},
    {"ItemVideoLayerCut", "PopupMenuTimeLineVideoLayer", u"Обрезать", 0, 0, 0, QV_CLICK(SpeedButtonToolsCutClick), nullptr},
    {"ItemVideoLayerDivide", "PopupMenuTimeLineVideoLayer", u"Разделить", 0, 0, 0, QV_CLICK(SpeedButtonToolsDivideClick), nullptr},
    {"ItemAnimVideoLayer", "PopupMenuTimeLineVideoLayer", u"Анимация", 0, 0, 0, [](TMainForm &F, TObject *) { OpenLayerAnimation(F); }, nullptr},
    {"ItemVideoLayerRotateRight", "PopupMenuTimeLineVideoLayer", u"Повернуть на 90 градусов", 0, 0, 0, [](TMainForm &F, TObject *) { RotateActiveLayer(F, 90); }, nullptr},
    {Sep, "PopupMenuTimeLineVideoLayer", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemVideoLayerUnplugAudio", "PopupMenuTimeLineVideoLayer", u"Отделить звук", 0, 0, 0, QV_CLICK(ItemVideoLayerUnplugAudioClick), nullptr},
    {"ItemVideoLayerRecoverAudio", "PopupMenuTimeLineVideoLayer", u"Вернуть звук", 0, 0, 0, QV_CLICK(ItemVideoLayerRecoverAudioClick), nullptr},
    {"ItemVideoLayerMute", "PopupMenuTimeLineVideoLayer", u"Выключить звук", 0, 0, 0, [](TMainForm &F, TObject *) { F.SpeedButtonClipartMuteClick(&F); }, nullptr},
    {"ItemVideoLayerChangeVolume", "PopupMenuTimeLineVideoLayer", u"Громкость", 0, 0, 0, [](TMainForm &F, TObject *) { VideoLayerVolumeClick(F); }, nullptr},
    {"ItemVideoLayerAddPoint", "PopupMenuTimeLineVideoLayer", u"Добавить точку громкости", 0, 0, 0, QV_CLICK(MI_AddSoundMarkerClick), nullptr},
    {Sep, "PopupMenuTimeLineVideoLayer", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemCutVideoLayer", "PopupMenuTimeLineVideoLayer", u"Вырезать", 0, 0, 0, QV_CLICK(MenuItemEditCutClick), nullptr},
    {"ItemCopyClpbrdVideoLayer", "PopupMenuTimeLineVideoLayer", u"Копировать", 0, 0, 0, QV_CLICK(MenuItemEditCopyClpbrdClick), nullptr},
    {"ItemPasteVideoLayer", "PopupMenuTimeLineVideoLayer", u"Вставить", 0, 0, 0, QV_CLICK(ItemPasteVideoLayerClick), nullptr},
    {"ItemCopyVideoLayer", "PopupMenuTimeLineVideoLayer", u"Дублировать", 0, 0, 0, QV_CLICK(ItemCopyLayerClick), nullptr},
    {"ItemDeleteVideoLayer", "PopupMenuTimeLineVideoLayer", u"Удалить", 0, 0, 0, [](TMainForm &F, TObject *) { DeleteSelectedLayersClick(F); }, nullptr},
    {Sep, "PopupMenuTimeLineVideoLayer", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemVideoLayerInfo", "PopupMenuTimeLineVideoLayer", u"Информация о файле", 0, 0, 0, [](TMainForm &F, TObject *) { MediaInfoVideoLayerClick(F); }, nullptr},
    {"ItemVideoLayerSetGroupToReplace", "PopupMenuTimeLineVideoLayer", u"Группа для замены", 0, 0, H, nullptr, nullptr},
    {"ItemVideoLayerSetAutoCrop", "PopupMenuTimeLineVideoLayer", u"Автокадрирование", 0, 0, H, nullptr, nullptr},

    {"ItemSlideTrackUnplugAudio", "PopupMenuTimeLineSlideTrack", u"Отделить звук", 0, 0, 0, QV_CLICK(ItemSlideTrackUnplugAudioClick), nullptr},
    {"ItemSlideTrackRecoverAudio", "PopupMenuTimeLineSlideTrack", u"Вернуть звук", 0, 0, H, QV_CLICK(ItemSlideTrackRecoverAudioClick), nullptr},
    {"ItemSlideTrackSound", "PopupMenuTimeLineSlideTrack", u"Выключить звук", 0, 0, 0, [](TMainForm &F, TObject *) { SlideTrackSoundClick(F); }, nullptr},
    {"ItemSlideTrackVolume", "PopupMenuTimeLineSlideTrack", u"Громкость", 0, 0, 0, CLIP_OPTIONS(General), nullptr},
    {"ItemSlideTimeLineSNBL", "PopupMenuTimeLineSlideTrack", u"Разделить", 0, 0, H, nullptr, nullptr},
    {Sep, "PopupMenuTimeLineSlideTrack", u"-", 0, 0, 0, nullptr, nullptr},
    {"ItemSlideTrackAddSoundMarker", "PopupMenuTimeLineSlideTrack", u"Добавить точку громкости", 0, 0, 0, QV_CLICK(MI_AddSoundMarkerClick), nullptr},
    {"ItemSlideTrackDelSoundMarker", "PopupMenuTimeLineSlideTrack", u"Удалить точку громкости", 0, 0, 0, QV_CLICK(ItemSlideTrackDelSoundMarkerClick), nullptr},
    {"ItemSlideTrackResetSoundMarker", "PopupMenuTimeLineSlideTrack", u"Сбросить точки громкости", 0, 0, 0, QV_CLICK(ItemSlideTrackResetSoundMarkerClick), nullptr},

    {"MI_PanZoomSetup", "PopupMenuPanZoom", u"Настроить эффект движения", 0, 0, 0, QV_CLICK(MI_PanZoomSetupClick), nullptr},
    {"MI_PanZoomOff", "PopupMenuPanZoom", u"Отключить эффект движения", 0, 0, 0, QV_CLICK(MI_PanZoomOffClick), nullptr},

    {"ItemStretchInFrame", "PopupMenuCrop", u"Убрать чёрные полосы", 0, 0, 0, QV_CLICK(ItemStretchInFrameClick), nullptr},
    {"ItemFitInFrame", "PopupMenuCrop", u"Уместить в кадре", 0, 0, 0, QV_CLICK(ItemFitInFrameClick), nullptr},
    {"ItemCrop", "PopupMenuCrop", u"Кадрировать", 0, 0, 0, QV_CLICK(ItemCropClick), nullptr},

    {"MI_RotateRight", "PopupMenuFrameRotate", u"Повернуть на 90 градусов по часовой", 0, 0, 0, QV_CLICK(MenuItemEditRotateRightClick), nullptr},
    {"MI_RotateLeft", "PopupMenuFrameRotate", u"Повернуть на 90 градусов против часовой", 0, 0, 0, QV_CLICK(MenuItemEditRotateLeftClick), nullptr},
    {"MI_RotateReset", "PopupMenuFrameRotate", u"Отменить поворот", 0, 0, 0, QV_CLICK(MI_RotateResetClick), nullptr},
};
// clang-format on

#undef QV_CLICK

// A caption of a single dash is the VCL's mark for a separator line. A null caption does not count
// as one.
bool IsLine(const TCommand &C)
{
    return C.Caption && std::u16string_view(C.Caption) == u"-";
}

// Searches the form's components by name on each call, so no item pointers are kept between
// openings. The result is null for an unknown name or for a component that is not a menu item.
TMenuItem *Item(TMainForm &F, const char *Name)
{
    return dynamic_cast<TMenuItem *>(F.FindComponent(QString::fromLatin1(Name)));
}

// A name that finds nothing is passed over without an error, so a name misspelt here or in
// MenuShow leaves its item in the old state with no sign of it.
void MenuEnable(TMainForm &F, const char *Name, bool Value)
{
    if (TMenuItem *item = Item(F, Name))
        item->SetEnabled(Value);
}

void MenuShow(TMainForm &F, const char *Name, bool Value)
{
    if (TMenuItem *item = Item(F, Name))
        item->SetVisible(Value);
}

// Reads back what an earlier MenuEnable has set; a missing item counts as disabled. The popup
// handlers use this to make one item follow another, which works only if the leading item has been
// set first.
bool MenuEnabled(TMainForm &F, const char *Name)
{
    TMenuItem *item = Item(F, Name);
    return item && item->Enabled();
}

bool MenuVisible(TMainForm &F, const char *Name)
{
    TMenuItem *item = Item(F, Name);
    return item && item->Visible();
}

// Items of windows still to come stay disabled whatever the selection.
void KeepLaterItemsOff(TMenuItem *Parent)
{
    // Goes down the whole tree. An item with children is entered and keeps its own enabled state,
    // while a leaf is switched off when it carries the "not available" hint. That hint is the mark
    // set by CreateTimelineMenus, so giving such an item another hint would let the popup handlers
    // enable it.
    for (int32_t i = 0; i < Parent->Count(); ++i) {
        TMenuItem *item = Parent->Items(i);
        if (item->Count() > 0)
            KeepLaterItemsOff(item);
        else if (item->Hint() == MenuItemNotAvailableHint())
            item->SetEnabled(false);
    }
}

// The kind of layer row the clipboard's layers paste onto: 0 text and pictures, 1 video, -1 none.
int32_t ClipboardLayerKind(bool HasClips)
{
    // Layers are not pasted into a project without clips, so the clipboard is not even opened.
    if (!HasClips)
        return -1;
    try {
        TProjectStream stream;
        // The order matters: the stream must load before its root is asked for, and the root must
        // exist before its name is read. Another root, such as the CutMusic one of the music menu,
        // gives -1.
        if (!stream.LoadFromClipboard() || !stream.GetRoot() ||
            stream.GetRoot()->Name() != QStringLiteral("CutLayer"))
            return -1;
        // The first element of a known class decides and the rest are not looked at. A video layer
        // followed by a text layer gives 1. Elements of other classes are skipped.
        for (TElementDocXML *item : stream.GetRoot()->ElementsByName(QStringLiteral("LayerItem"))) {
            const QString kind = stream.ReadString(item, QStringLiteral("ClassName"), QString());
            if (kind == QStringLiteral("TLayerTrack"))
                return 0;
            if (kind == QStringLiteral("TVideoLayerTrack"))
                return 1;
        }
    } catch (const std::exception &E) {
        // A clipboard that fails to read is logged and falls through to -1, which leaves the paste
        // item disabled instead of stopping the menu.
        if (AppLog)
            AppLog->LogW(QStringLiteral("Layer paste test: ") + QString::fromUtf8(E.what()));
    }
    return -1;
}

// The paste item of a layer row: Tag 0 when the clipboard holds the row's own kind.
void SetLayerPaste(TMainForm &F, const char *Name, int32_t OwnKind)
{
    TTimeLineModel &m = *F.TimeLineControl()->Model();
    const int32_t kind = ClipboardLayerKind(m.FrameList()->Count() > 0);
    if (TMenuItem *paste = Item(F, Name)) {
        // Both kinds of layer can enable the item, and Tag tells the click which case it is. On
        // the video row, OwnKind 1, a clipboard of kind 1 gives Tag 0 and one of kind 0 gives Tag
        // 1. With kind -1 the old Tag stays, which does not matter because the item is disabled
        // just below.
        if (kind >= 0)
            paste->SetTag(kind == OwnKind ? 0 : 1);
        paste->SetEnabled(kind >= 0 && Clipboard()->HasFormat(LayersClipboardFormat) &&
                          !F.StartPanel()->Visible());
    }
}

} // namespace

std::span<const char *const> TimelineMenuNames()
{
    return Menus;
}

// A view of the static table, not a copy. The order of the rows is the order of the items in the
// menus, and a parent's row comes before those of its children.
std::span<const TCommand> TimelineMenuCommands()
{
    return Rows;
}

// Builds the timeline's popups from Menus and Rows in passes that depend on one another: the empty
// popups, then the items under them, then the hints of the sub-menus, then the opening handlers,
// and at last the hand-over to the timeline. It has to run once per form, since the components are
// found by name, and TimeLine must exist by then.
void TMainForm::CreateTimelineMenus()
{
    for (const char *name : Menus) {
        // The form is the owner, of the popups and of the items below, and frees them with itself.
        auto *popup = new TPopupMenu(this);
        popup->SetName(QString::fromLatin1(name));
    }
    for (const TCommand &c : Rows) {
        auto *item = new TMenuItem(this);
        // Component names must be unique under one owner, so a row with an empty name, as the
        // repeated lines need, leaves its item unnamed. Such an item cannot be found through Item
        // later.
        if (c.Name && *c.Name)
            item->SetName(QString::fromLatin1(c.Name));
        item->SetCaption(QString::fromUtf16(c.Caption));
        item->SetTag(c.Tag);
        item->SetVisible(!(c.Flags & cfHidden));
        item->SetAutoCheck(c.Flags & cfAutoCheck);
        // The parent is either a popup or another item, and it is found only if it has been made
        // already. A row placed before its parent, or with a misspelt parent, would yield an item
        // that hangs in no menu.
        TComponent *parent = FindComponent(QString::fromLatin1(c.Parent));
        if (auto *menu = dynamic_cast<TPopupMenu *>(parent))
            menu->Items()->Add(item);
        else if (auto *owner = dynamic_cast<TMenuItem *>(parent))
            owner->Add(item);
        // An entry whose command is not available yet gets the hint in place of its handler, even
        // when its row names one. KeepLaterItemsOff later knows the item by that hint.
        if (!IsLine(c) && c.Name && IsNotAvailableYet(c.Name)) {
            item->SetHint(MenuItemNotAvailableHint());
        } else if (c.OnClick) {
            const TCommandHandler run = c.OnClick;
            // The clicked item is passed on as Sender. The duration entries share one handler, and
            // the item with its Tag is what tells 1000 for one second from 10000 for ten.
            item->OnClick = [this, run](TObject *Sender) { run(*this, Sender); };
        }
    }
    // The clip menu's pause removal wears the "new" badge while the shipped list names it.
    if (TMenuItem *item = Item(*this, "PopupMenuRemovingPauses"))
        item->OnDrawItem = [this](TObject *Sender, TCanvas *Canvas, const TRect &Rect, bool) {
            RemovePausesDrawItem(*this, Sender, Canvas, Rect);
        };
    // Sub-menus hold items; a sub-menu of later items only is a later item itself.
    for (const TCommand &c : Rows)
        if (TMenuItem *item = c.Name && *c.Name ? Item(*this, c.Name) : nullptr; item && item->Count() > 0) {
            // Starts as true and falls at the first entry that is neither a line nor marked, so
            // lines alone do not make a sub-menu count as ready.
            bool later = true;
            for (int32_t i = 0; i < item->Count(); ++i)
                later = later &&
                        (item->Items(i)->IsLine() || item->Items(i)->Hint() == MenuItemNotAvailableHint());
            // An owner with at least one working entry has its hint cleared, even if the first
            // pass had put the mark on it.
            item->SetHint(later ? MenuItemNotAvailableHint() : QString());
        }
    // Gives null for an unknown name, and bind uses the pointer at once, so the names bound below
    // must be in Menus.
    const auto popup = [this](const char *Name) {
        return dynamic_cast<TPopupMenu *>(FindComponent(QString::fromLatin1(Name)));
    };
    // Wraps an opening handler with the two things the menus share: an exception is logged under
    // the menu's name and does not escape, and the unavailable entries are switched off
    // afterwards. Handler may be null for a menu that has nothing to set.
    const auto bind = [this](TPopupMenu *Menu, void (TMainForm::*Handler)(TObject *)) {
        Menu->OnPopup = [this, Menu, Handler](TObject *Sender) {
            try {
                if (Handler)
                    (this->*Handler)(Sender);
            } catch (const std::exception &E) {
                if (AppLog)
                    AppLog->LogW(Menu->Name() + QStringLiteral(": ") + QString::fromUtf8(E.what()));
            }
            // Must follow the handler, which enables items by the selection and knows nothing of
            // the marks. It stands outside the try block, so it also runs after a handler that
            // failed halfway.
            KeepLaterItemsOff(Menu->Items());
        };
        // Done once at building time too, so the state is right before the first opening.
        KeepLaterItemsOff(Menu->Items());
    };
    bind(popup("PopupMenuTimeLine"), &TMainForm::PopupMenuTimeLinePopup);
    bind(popup("PopupMenuTimeLineMusic"), &TMainForm::PopupMenuTimeLineMusicPopup);
    bind(popup("PopupMenuTimeLineLayer"), &TMainForm::PopupMenuTimeLineLayerPopup);
    bind(popup("PopupMenuTimeLineVideoLayer"), &TMainForm::PopupMenuTimeLineVideoLayerPopup);
    // Nothing in this menu or the next follows the selection: the items keep the state they were
    // built with, apart from the unavailable ones.
    bind(popup("PopupMenuTimeLineSlideTrack"), nullptr);
    bind(popup("PopupMenuPanZoom"), nullptr);
    bind(popup("PopupMenuCrop"), &TMainForm::PopupMenuCropPopup);
    bind(popup("PopupMenuFrameRotate"), &TMainForm::PopupMenuFrameRotatePopup);
    // The clip menu is the control's general one; the fields below give the menus for its music,
    // layer, video layer and slide track rows. The pan-zoom and rotation menus are not handed
    // over: the icon commands find them by name and open them themselves.
    TimeLine->SetPopupMenu(popup("PopupMenuTimeLine"));
    TimeLine->PopupTracksMenu = popup("PopupMenuTimeLineMusic");
    TimeLine->PopupLayersMenu = popup("PopupMenuTimeLineLayer");
    TimeLine->PopupVideoLayersMenu = popup("PopupMenuTimeLineVideoLayer");
    TimeLine->PopupSlideTrackMenu = popup("PopupMenuTimeLineSlideTrack");
}

// The slide index of the transition the menu is meant for, or -1 when it is a clip's menu.
int32_t TMainForm::TimelineTransitionTarget() const
{
    // The last hit test wins over the selection: a hit on the transition of slide 3 gives 3 even
    // while the effect of slide 1 is selected.
    const THitTestInfoSlide &hit = TimeLine->TimeLineBlock()->LayerSlides->FLastHitTestInfo;
    if (hit.IsTransition && hit.TransitionSlideIndex >= 0)
        return hit.TransitionSlideIndex;
    TFrameList *list = TimeLine->Model()->FrameList();
    // Without a hit, the first slide whose effect is selected is taken, counted from the start of
    // the timeline.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->GetFrame(i)->SelectEffect())
            return i;
    return -1;
}

// One popup serves as two menus. On a transition its first seven items show and Tag holds the
// slide index; on a clip the others show and Tag is -1. The items keep their state between
// openings, so both paths set the visibility of the whole top level before anything finer.
void TMainForm::PopupMenuTimeLinePopup(TObject *Sender)
{
    auto *menu = dynamic_cast<TPopupMenu *>(static_cast<TComponent *>(Sender));
    if (!menu)
        return;
    FEditingHost->StopPreviews(false);
    // Cleared first, so that an index from an earlier opening on a transition does not stay behind
    // when the menu opens on a clip.
    menu->SetTag(-1);
    TMenuItem *root = menu->Items();
    const int32_t transition = TimelineTransitionTarget();
    if (transition >= 0) {
        menu->SetTag(transition);
        for (int32_t i = 0; i < root->Count(); ++i)
            root->Items(i)->SetVisible(i < TransitionEntries);
        TMenuItem *durations = Item(*this, "MI_EffectsDurations");
        // The sub-menu pointer is tested in the loop condition, so a missing sub-menu just skips
        // the loop.
        for (int32_t i = 0; durations && i < durations->Count(); ++i) {
            TMenuItem *d = durations->Items(i);
            // A positive Tag marks the fixed lengths, in milliseconds. The line and the manual
            // entry have Tag 0 and are left alone, so a length can be typed in even when none of
            // the fixed ones fits.
            if (d->Tag() > 0)
                d->SetEnabled(TransitionDurationFits(*Editor, transition, int32_t(d->Tag())));
        }
        // The clip entries are hidden now, so their enabled state can stay as it was; it is worked
        // out anew when the menu next opens on a clip.
        return;
    }
    // The clip menu: its rows as built, the transition entries away.
    for (int32_t i = 0; i < root->Count(); ++i) {
        // The row is looked up by name to get its flags back. An unnamed line finds no row and
        // therefore shows.
        const TCommand *row = nullptr;
        for (const TCommand &c : Rows)
            if (c.Name && *c.Name && root->Items(i)->Name() == QLatin1String(c.Name))
                row = &c;
        // Puts the visibility back to that of a freshly built menu. The rules further down hide
        // single items and rely on this having run before them.
        root->Items(i)->SetVisible(i >= TransitionEntries && !(row && (row->Flags & cfHidden)));
    }
    const TTimeLineModel &m = *TimeLine->Model();
    const int32_t f = m.FrameIndex();
    const int32_t s = m.IsSelect();
    const int32_t n = m.FrameList()->Count();
    // The index is checked against both ends, because the current frame can be -1 and the list can
    // be empty.
    TVideoItem *item = f >= 0 && f < n ? m.FrameList()->GetFrame(f)->DataPointer() : nullptr;
    // Type 0 stands for no item. A test for type 1 or 2 that succeeds therefore also proves that
    // item is not null, and several lines below dereference it on that ground alone.
    const int32_t t = item ? item->TypeItem : 0;
    // Having a current frame and having a selection are separate conditions, and most clip
    // commands need both.
    const bool valid = f != -1 && s > 0;
    const bool tracks = m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0;
    for (const char *name :
         {"PopupMenuTimeLineEdit", "PopupMenuTimeLineCut", "PopupMenuTimeLineCopyClpbrd",
          "PopupMenuTimeTools", "PopupMenuTimeCut", "PopupMenuTimeBrightness", "PopupMenuTimeImprovement"})
        MenuEnable(*this, name, valid);
    MenuEnable(*this, "PopupMenuTimeLinePaste", Clipboard()->HasFormat(LayersClipboardFormat));
    // There must be a slide in front: the first one, at index 0, leaves the entry disabled.
    MenuEnable(*this, "PopupMenuTimeLineMoveBegin", f >= 1 && s > 0);
    // There must be a slide behind: with five slides the last has index 4, and 4 < 4 fails.
    MenuEnable(*this, "PopupMenuTimeLineMoveEnd", f != -1 && f < n - 1 && s > 0);
    // Deletion goes by the selection alone and does not ask for a current frame.
    MenuEnable(*this, "PopupMenuTimeLineDelete", n > 0 && s > 0);
    MenuEnable(*this, "PopupMenuTimeLineDouble",
               valid || m.IsLayersSelect() > 0 || m.IsVideoLayersSelect() > 0 || tracks);
    // A clip of type 4 has no file information to show, but a selected track enables the entry
    // whatever the clip is.
    MenuEnable(*this, "PopupMenuTimeLineFileInfo", (s > 0 && f >= 0 && t != 4) || tracks);
    MenuEnable(*this, "PopupMenuTimeLineDivide", ButtonDivideTestEnable());
    const bool picture = t == 1 || t == 2;
    MenuEnable(*this, "PopupMenuSharpness", f >= 0 && picture);
    MenuEnable(*this, "PopupMenuNoiseRemoval", f >= 0 && picture);
    MenuEnable(*this, "PopupMenuTimeLineRotateRight", valid && picture);
    MenuEnable(*this, "PopupMenuFlip", valid && picture);
    bool hFlip = false, vFlip = false;
    // The flips are read only when the sub-menu has just been enabled, which means type 1 or 2 and
    // so a real item. This has to stay below the line that sets PopupMenuFlip. Otherwise both
    // flags stay false and the check marks are cleared.
    if (MenuEnabled(*this, "PopupMenuFlip"))
        item->GetFlips(hFlip, vFlip);
    if (TMenuItem *h = Item(*this, "PopupMenuHFlip"))
        h->SetChecked(hFlip);
    if (TMenuItem *v = Item(*this, "PopupMenuVFlip"))
        v->SetChecked(vFlip);
    // Speed and stabilisation take type 1 alone, while rotation, flipping, sharpness and noise
    // removal also take type 2.
    MenuEnable(*this, "PopupMenuTimeSpeed", valid && t == 1);
    MenuEnable(*this, "PopupMenuTimeStab", valid && t == 1);
    if (TMenuItem *stab = Item(*this, "PopupMenuTimeStab"))
        stab->SetChecked(valid && t == 1 && item->UpdateVideo.VideoStabFilter == 1);
    // The proportions and the DVD language never show; their state follows the clip all the same.
    MenuEnable(*this, "PopupMenuTimeLineDARItems", f != -1 && t == 1);
    MenuShow(*this, "PopupMenuTimeLineDARItems", false);
    MenuShow(*this, "PopupMenuTimeLineLanguage", false);
    MenuShow(*this, "PopupMenuTimeLineN4", false);
    MenuShow(*this, "PopupMenuTimeLineN2", false);
    // Null unless the item is of type 1 and really is a TVideoItemFile, so the audio rules below
    // test this pointer and not just the type.
    const auto *video = t == 1 ? dynamic_cast<TVideoItemFile *>(item) : nullptr;
    if (video) {
        const TPoint dar = video->DARUserInfo;
        const std::pair<const char *, TPoint> dars[] = {{"PopupMenuTimeLineDARAuto", {0, 0}},
                                                        {"PopupMenuTimeLineDAR4_3", {4, 3}},
                                                        {"PopupMenuTimeLineDAR5_4", {5, 4}},
                                                        {"PopupMenuTimeLineDAR16_9", {16, 9}}};
        for (const auto &[name, r] : dars)
            if (TMenuItem *d = Item(*this, name))
                d->SetChecked(dar == r);
    }
    // One audio stream leaves nothing to choose from, so two are needed.
    MenuEnable(*this, "PopupMenuTimeLineLanguage", valid && video && video->AudioStreamCount() >= 2);
    const bool audio = valid && video && video->AudioStreamCount() >= 1;
    MenuEnable(*this, "PopupMenuTimeLineUnplugAudio", audio);
    MenuEnable(*this, "PopupMenuTimeLineRecoverAudio", audio);
    // Unplug and recover take each other's place. A clip without audio counts as not unplugged, so
    // it shows the unplug entry, disabled.
    const bool unplugged = audio && item->AudioUnplugged;
    MenuShow(*this, "PopupMenuTimeLineUnplugAudio", !unplugged);
    MenuShow(*this, "PopupMenuTimeLineRecoverAudio", unplugged);
    // The clip has sound of its own when the unplug entry is both enabled and visible, so the
    // lines above must have run. A video whose audio is unplugged has the entry enabled but
    // hidden, which gives false and switches off the four sound commands.
    const bool sound = MenuEnabled(*this, "PopupMenuTimeLineUnplugAudio") &&
                       MenuVisible(*this, "PopupMenuTimeLineUnplugAudio");
    for (const char *name : {"PopupMenuTimeLineSound", "PopupMenuTimeLineVolume", "PopupMenuRemovingPauses",
                             "MI_AddSoundMarker"})
        MenuEnable(*this, name, sound);
    if (TMenuItem *mute = Item(*this, "PopupMenuTimeLineSound")) {
        // A true value of sound implies a video item, so Mute can be read without another test.
        const bool on = sound && item->Mute;
        mute->SetImageIndex(on ? 7 : 8);
        // The caption names what the click will do: a muted clip offers to turn the sound on.
        // Without sound the entry shows the "off" text, disabled.
        mute->SetCaption(on ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
    }
    // The clip's own stack, not the effects page's copy, which may belong to another target.
    TVideoEffectsManager clipStack;
    // Without an item the stack stays empty, and the entry below is disabled.
    if (item)
        LoadClipEffects(*ProjectEditor(), f, clipStack);
    MenuEnable(*this, "PopupMenuTimeLineClearEffect", item && clipStack.ImageEffectsCount() > 0);
    // Clips of type 4 and clips with an active pan-zoom effect get neither of the two frame
    // entries. The flag also keeps the counting loop from running.
    const bool noFrame = f < 0 || t == 4 || !item || item->PanZoomInfo.Apply;
    int32_t fitted = 0, selected = 0;
    for (int32_t i = 0; !noFrame && i < n; ++i)
        if (TFrame *frame = m.FrameList()->GetFrame(i); frame->Select() && frame->DataPointer()) {
            ++selected;
            // Counts the selected slides with Tp 0. Selected frames without an item are left out
            // of both numbers.
            fitted += frame->DataPointer()->PositionInfo.Tp == 0 ? 1 : 0;
        }
    // A strict majority is needed. With two of three slides at Tp 0, 2 > 1 holds and FitInFrame is
    // offered; with two of four, 2 > 2 fails and StretchInFrame is.
    const bool fit = fitted > selected - fitted;
    MenuShow(*this, "PopupMenuTimeLineStretchInFrame", !noFrame && !fit);
    MenuShow(*this, "PopupMenuTimeLineFitInFrame", !noFrame && fit);
}

// One menu serves the music row and the voice row. The handler gathers the state of the timeline
// and the clipboard into a plain input, MusicRowMenuStates decides from it, and the result is
// written onto the items by name. The sound entry and PMItemTimeLineSNBL are set here afterwards.
void TMainForm::PopupMenuTimeLineMusicPopup(TObject *)
{
    FEditingHost->StopPreviews(false);
    TTimeLineModel &m = *TimeLine->Model();
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // The row that opened the menu is known by comparing pointers; a sender other than the voice
    // row counts as the music row.
    const bool records = TimeLine->SenderMusicMenu == block.LayerRecords.get();
    TTimeLineLayerTracks &row = records ? *block.LayerRecords : *block.LayerMusic;
    TTrackList *list = records ? m.RecordsTrackList() : m.TrackList();
    const bool selected = m.IsTrackListSelect(list) > 0;

    TMusicRowMenuInput in;
    in.ForMusic = !records;
    in.SenderIsTimeLine = true;
    in.TimeLineMode = m.Mode() == tlmTimeLine;
    in.HasSlides = m.FrameList()->Count() > 0;
    // The list is asked for its last selected index only when something in it is selected; -1
    // means no selection.
    in.SelectedIndex = selected ? list->LastSelectIndex() : -1;
    in.RowTrackCount = list->Count();
    in.MenuX = TimeLine->SenderPopupMenuLastMousePos.X;
    int64_t time = 0;
    // The call fills in the track under the mouse. The time is a second output that is not used
    // further here.
    row.GetTrackFromPos(TimeLine->SenderPopupMenuLastMousePos, in.TrackUnderPoint, time);
    in.MarkerIndex = row.FLastSoundMarkerIndex;
    in.MarkerTrack = row.FLastSoundMarkerTrack;
    in.AnyTrackSelected = m.IsTracksSelect() > 0 || m.IsRecordsSelect() > 0;
    in.ClipboardOffersProject = Clipboard()->HasFormat(LayersClipboardFormat);
    // The panel pointer may be null, which counts as not visible.
    in.StartPanelVisible = sPanelStart && sPanelStart->Visible();
    // The clipboard is opened only when the format is offered and the start panel is away, so an
    // ordinary opening of the menu does not pay for reading a project.
    if (in.ClipboardOffersProject && !in.StartPanelVisible) {
        // A clipboard that cannot be read only means nothing to paste.
        try {
            TProjectStream stream;
            in.ClipboardHoldsMusic = stream.LoadFromClipboard() && stream.GetRoot() &&
                                     stream.GetRoot()->Name() == QStringLiteral("CutMusic");
        } catch (const std::exception &e) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("Music menu clipboard: ") + QString::fromUtf8(e.what()));
        }
    }
    for (const TMenuItemState &state : MusicRowMenuStates(in)) {
        TMenuItem *item = Item(*this, state.Name);
        // A state whose name has no item in the menu is skipped, and the remaining ones are still
        // applied.
        if (!item)
            continue;
        item->SetVisible(state.Visible);
        item->SetEnabled(state.Enabled && !IsNotAvailableYet(state.Name));
        // An empty caption and a negative tag both mean that the item keeps what it has, so a tag
        // of 0 is written like any other.
        if (!state.Caption.isEmpty())
            item->SetCaption(state.Caption);
        if (state.Tag >= 0)
            item->SetTag(state.Tag);
    }
    // Follows the delete entry just set in the loop, so it cannot be moved above it.
    MenuEnable(*this, "PMItemTimeLineSNBL", MenuEnabled(*this, "ItemDeleteAudio"));
    TMenuItem *sound = Item(*this, "ItemTrackSound");
    if (!sound)
        return;
    // Starts from disabled with the "off" caption, so that without a selected track nothing is
    // left over from the last opening. This also overrides what the loop may have set for the
    // entry.
    sound->SetEnabled(false);
    sound->SetCaption(CAPTION_TRACK_SOUND_OFF);
    // With several tracks selected, the last selected one decides the caption.
    TMusicTrack *track = selected ? list->GetTrack(list->LastSelectIndex()) : nullptr;
    if (track) {
        sound->SetEnabled(true);
        sound->SetCaption(track->Mute ? CAPTION_TRACK_SOUND_ON : CAPTION_TRACK_SOUND_OFF);
    }
}

// Deleting, duplicating and animating accept a selected layer of either kind, so a selected video
// layer is enough for them. Cutting and copying to the clipboard need a layer from this row's own
// kind.
void TMainForm::PopupMenuTimeLineLayerPopup(TObject *)
{
    FEditingHost->StopPreviews(false);
    const TTimeLineModel &m = *TimeLine->Model();
    const bool any = m.IsLayersSelect() > 0 || m.IsVideoLayersSelect() > 0;
    for (const char *name : {"ItemDeleteLayer", "ItemCopyLayer", "ItemAnimLayer"})
        MenuEnable(*this, name, any);
    MenuEnable(*this, "ItemCutLayer", m.IsLayersSelect() > 0);
    MenuEnable(*this, "ItemCopyClpbrdLayer", m.IsLayersSelect() > 0);
    // Kind 0 is text and pictures, this row's own.
    SetLayerPaste(*this, "ItemPasteLayer", 0);
    MenuShow(*this, "ItemLayerSetGroupToReplace", false);
    MenuShow(*this, "ItemLayerSetAutoCrop", false);
}

// Only raises a flag on the form; the entries keep the state they were built with.
void TMainForm::PopupMenuCropPopup(TObject *)
{
    FPopupMenuCropPopup = true;
}

void TMainForm::PopupMenuFrameRotatePopup(TObject *)
{
    const TTimeLineModel &m = *TimeLine->Model();
    const TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    // A missing frame or item gives type 0, which fails the test for types 1 and 2 below.
    const int32_t t = frame && frame->DataPointer() ? frame->DataPointer()->TypeItem : 0;
    const bool on = m.FrameIndex() >= 0 && m.IsSelect() > 0 && (t == 1 || t == 2);
    for (const char *name : {"MenuItemEditRotateLeft", "MenuItemEditRotateRight"})
        if (TMenuItem *item = MenuBar().Item(name))
            item->SetEnabled(on && !IsNotAvailableYet(name));
}

// The commands on the layer itself follow the selection of video layers, and the sound commands
// follow the audio of the first selected one. The two groups are separate: a layer without audio
// can still be cut, rotated or deleted.
void TMainForm::PopupMenuTimeLineVideoLayerPopup(TObject *)
{
    FEditingHost->StopPreviews(false);
    const TTimeLineModel &m = *TimeLine->Model();
    const bool any = m.IsVideoLayersSelect() > 0;
    for (const char *name : {"ItemDeleteVideoLayer", "ItemVideoLayerEdit", "ItemVideoLayerCut",
                             "ItemVideoLayerRotateRight", "ItemCopyVideoLayer", "ItemAnimVideoLayer",
                             "ItemVideoLayerInfo", "ItemCutVideoLayer", "ItemCopyClpbrdVideoLayer"})
        MenuEnable(*this, name, any);
    // Kind 1 is video, so a clipboard of text or picture layers still enables the entry, but with
    // Tag 1.
    SetLayerPaste(*this, "ItemPasteVideoLayer", 1);
    // The selected video layer's sound.
    TVideoLayerTrack *track = m.FirstSelectVideoLayer();
    const bool audio = track && track->AudioStreamCount >= 1;
    for (const char *name : {"ItemVideoLayerMute", "ItemVideoLayerUnplugAudio", "ItemVideoLayerRecoverAudio",
                             "ItemVideoLayerChangeVolume", "ItemVideoLayerAddPoint"})
        MenuEnable(*this, name, audio);
    // As in the clip menu, a layer without audio shows the unplug entry, disabled, and not the
    // recover entry.
    const bool unplugged = audio && track->AudioUnplugged;
    MenuShow(*this, "ItemVideoLayerUnplugAudio", !unplugged);
    MenuShow(*this, "ItemVideoLayerRecoverAudio", unplugged);
    // Sound that has been taken off the layer can no longer be muted or given a volume there. The
    // loop above has just enabled these entries because the layer has audio, so this must come
    // after it; the recover entry stays enabled.
    if (unplugged)
        for (const char *name :
             {"ItemVideoLayerMute", "ItemVideoLayerAddPoint", "ItemVideoLayerChangeVolume"})
            MenuEnable(*this, name, false);
    if (TMenuItem *mute = Item(*this, "ItemVideoLayerMute")) {
        // The track is read only when audio is true, which already proves it is not null.
        const bool on = audio && track->Mute;
        mute->SetImageIndex(on ? 7 : 8);
        mute->SetCaption(on ? CAPTION_PLAYER_SOUND_ON : CAPTION_PLAYER_SOUND_OFF);
    }
    MenuShow(*this, "ItemVideoLayerSetGroupToReplace", false);
    MenuShow(*this, "ItemVideoLayerSetAutoCrop", false);
    // Dividing has a test of its own on the form, the same one the clip menu uses, and does not
    // depend on the selection count taken above.
    MenuEnable(*this, "ItemVideoLayerDivide", ButtonDivideTestEnable());
}

// Tells the rows apart by the same pointer comparison as the music popup, made anew at the click,
// so the track goes to the row whose menu was opened.
void TMainForm::AddTrackToMenuRow()
{
    TTimeLineModel &m = *TimeLine->Model();
    const bool records = TimeLine->SenderMusicMenu == TimeLine->TimeLineBlock()->LayerRecords.get();
    TimeLineAddTrackClick(this, records ? m.RecordsTrackList() : m.TrackList());
}
