// The timeline's events in the window: each drag is one undo step (the before event opens the
// bracket, the matching change event closes it), the rest of the window follows the selection of
// each row, and the mouse pauses playback over the editing area and shows the row icons' balloons.
#include "src/mainwindow/editing/TimelineEvents.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/RowMoves.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>

namespace
{

// Keeps quiet when there is no log yet, so handlers can call it from their catch blocks without a
// check.
void LogWarning(const char *Text)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Text));
}

// Pairs a row with the key of its icon's hint. Row may be null, and the search then passes over
// it.
struct TRowKey {
    const TTimeLineLayer *Row;
    const char *Key;
};

// The keys are spelled out one by one, each with its section and a default text. A key that isn't
// listed gives an empty string, and an empty title makes the balloon go away, so a new hint needs
// its own branch here.
QString HintText(const QString &Key)
{
    if (Key == QLatin1String("HINT_SLIDES_CAPTION"))
        return ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_SLIDES_CAPTION"),
                              QStringLiteral("Основная дорожка видео"));
    if (Key == QLatin1String("HINT_LAYERS_CAPTION"))
        return ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_LAYERS_CAPTION"),
                              QStringLiteral("Текст, фото и картинки поверх видео"));
    if (Key == QLatin1String("HINT_VIDEO_LAYERS_CAPTION"))
        return ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_VIDEO_LAYERS_CAPTION"),
                              QStringLiteral("Наложение видео на видео"));
    if (Key == QLatin1String("HINT_MUSICS_CAPTION"))
        return ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_MUSICS_CAPTION"),
                              QStringLiteral("Основная звуковая дорожка"));
    if (Key == QLatin1String("HINT_RECORDS_CAPTION"))
        return ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_RECORDS_CAPTION"),
                              QStringLiteral("Запись микрофона или другие звуки"));
    if (Key == QLatin1String("HINT_DELETE_SELECTED_VIDEOS"))
        return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_DELETE_SELECTED_VIDEOS"),
                              QStringLiteral("Удалить выделенные клипы из проекта"));
    if (Key == QLatin1String("HINT_DELETE_SELECTED_TRANSITION"))
        return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_DELETE_SELECTED_TRANSITION"),
                              QStringLiteral("Удалить выделенный переход"));
    if (Key == QLatin1String("HINT_DELETE_SELECTED_TRANSITIONS"))
        return ReadLangString(QStringLiteral("VERSION935"),
                              QStringLiteral("HINT_DELETE_SELECTED_TRANSITIONS"),
                              QStringLiteral("Удалить выделенные переходы"));
    if (Key == QLatin1String("HINT_DELETE_SELECTED_LAYER"))
        return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_DELETE_SELECTED_LAYER"),
                              QStringLiteral("Удалить выделенные титры из проекта"));
    if (Key == QLatin1String("HINT_DELETE_SELECTED_AUDIO"))
        return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_DELETE_SELECTED_AUDIO"),
                              QStringLiteral("Удалить выделенные аудиофайлы из проекта"));
    if (Key == QLatin1String("CAPTION_TITLE_HINT"))
        return ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_TITLE_HINT"),
                              QStringLiteral("Титры"));
    return QString();
}

// Hands the undo brackets a small copy of the row's last hit test, which keeps them independent of
// the controls. It reads the stored result and makes no new test, so it tells what the pointer was
// last found on.
TSlideHit SlideHitOf(const TTimeLineBlock &B)
{
    const THitTestInfoSlide &h = B.LayerSlides->FLastHitTestInfo;
    return TSlideHit{h.SlideIndex, h.IsSlide, h.IsSoundMarker, h.IsSoundLine};
}

TLayerHit LayerHitOf(const TTimeLineLayerLayers &Row)
{
    const THitTestInfoLayer &h = Row.LastHitTestInfo();
    return TLayerHit{h.LayerIndex, h.IsLeftCut, h.IsRigthCut};
}

// Used for the music and the voice row alike, since both are of this type.
TTrackHit TrackHitOf(const TTimeLineLayerTracks &Row)
{
    const THitTestInfoTrack &h = Row.LastHitTestInfo();
    TTrackHit r;
    r.TrackIndex = h.TrackIndex;
    r.IsTrack = h.IsTrack;
    r.IsLeftCut = h.IsLeftCut;
    r.IsRigthCut = h.IsRigthCut;
    r.IsSoundMarker = h.IsSoundMarker;
    r.IsSoundLine = h.IsSoundLine;
    return r;
}

} // namespace

// Finds the row whose icon lies under the point and returns its hint key, or an empty string.
// Across, only the icon's width counts; down, the whole height of the row does.
QString RowIconHintKey(const TTimeLineBlock &Block, int32_t X, int32_t Y)
{
    const TRowKey Rows[] = {
        {Block.LayerSlides.get(), "HINT_SLIDES_CAPTION"},
        {Block.LayerLayers.get(), "HINT_LAYERS_CAPTION"},
        {Block.LayerVideoLayers.get(), "HINT_VIDEO_LAYERS_CAPTION"},
        {Block.LayerMusic.get(), "HINT_MUSICS_CAPTION"},
        {Block.LayerRecords.get(), "HINT_RECORDS_CAPTION"},
    };
    // Without a ruler the rows are limited by the top of the block alone.
    const int32_t RulerBottom = Block.LayerTime ? Block.LayerTime->Bottom() : 0;
    for (const TRowKey &r : Rows) {
        if (!r.Row || !r.Row->FIcon || r.Row->FIcon->Empty())
            continue;
        // The icon is centred in its column: in a column of 60, an icon 20 wide starts at 20 and
        // answers for X from 20 to 40, both ends included.
        const int32_t Left = (TimeLineIconColumn - r.Row->FIcon->Width()) / 2;
        // The part of a row that lies above the ruler's lower edge is left out, so a row scrolled
        // under the ruler doesn't answer through it.
        if (X >= Left && X <= Left + r.Row->FIcon->Width() && Y >= std::max(r.Row->Top(), RulerBottom) &&
            Y <= r.Row->Top() + r.Row->Height())
            return QString::fromLatin1(r.Key);
    }
    return QString();
}

QString RowIconHintText(const QString &Key)
{
    return Key.isEmpty() ? QString() : HintText(Key);
}

// Gives hours, minutes, seconds and milliseconds, cutting off what is below a millisecond.
// 3725004999 becomes 3725004 milliseconds and reads 01:02:05.004. Negative times show as zero, and
// from 100 hours on the first field simply grows wider.
QString FormatMicrosecondsTime(int64_t Us)
{
    if (Us < 0)
        Us = 0;
    const int64_t Ms = Us / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(Ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(Ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(Ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(Ms % 1000, 3, 10, QLatin1Char('0'));
}

// Builds two lines, the clip's name and its length, for the balloon. TypeItem decides which class
// the item is cast to, without a run-time check, so the two must agree.
QString SlideHintTitle(const TVideoItem &Item, const QString &TitlesText)
{
    QString Name;
    int64_t LengthUs = 0;
    switch (Item.TypeItem) {
    case 1: {
        const auto &Video = static_cast<const TVideoItemFile &>(Item);
        Name = QFileInfo(Video.VideoFile).fileName();
        // A speed of zero or less counts as normal speed, which also keeps the division below from
        // dividing by zero.
        const double Speed = Item.UpdateVideo.SpeedVideo > 0 ? Item.UpdateVideo.SpeedVideo : 1.0;
        // The length is that of the cut as played: a cut from 1000 to 7000 at double speed is 3000
        // milliseconds, or 3000000 microseconds.
        LengthUs = int64_t(std::trunc(double(Video.CutEnd - Video.CutBegin) / Speed * 1000.0));
        break;
    }
    case 2:
        Name = QFileInfo(static_cast<const TVideoItemPhoto &>(Item).PhotoFile).fileName();
        // Widened to 64 bits before the multiplication, because in 32 bits the product would
        // overflow beyond about 35 minutes.
        LengthUs = int64_t(Item.Duration) * 1000;
        break;
    case 4:
        Name = TitlesText;
        LengthUs = int64_t(Item.Duration) * 1000;
        break;
    default:
        // Other kinds of clip get no title, and with it no balloon.
        return QString();
    }
    const QString Pad = QStringLiteral("  ");
    return Pad + Name + Pad + QStringLiteral("\r\n") + Pad + FormatMicrosecondsTime(LengthUs) + Pad;
}

// Selected transitions take precedence in the hint: one gives the singular text, more give the
// plural, and none gives the text for clips.
QString FrameDeleteHintKey(int32_t TransitionsSelected)
{
    if (TransitionsSelected == 1)
        return QStringLiteral("HINT_DELETE_SELECTED_TRANSITION");
    if (TransitionsSelected > 1)
        return QStringLiteral("HINT_DELETE_SELECTED_TRANSITIONS");
    return QStringLiteral("HINT_DELETE_SELECTED_VIDEOS");
}

// The deletion stands here, where TTimelineBrackets is a complete type, so the owning pointer in
// the window can do with a mere declaration.
void TMainForm::TTimelineBracketsDeleter::operator()(TTimelineBrackets *P) const
{
    delete P;
}

// Binds the timeline's events to the window. The handlers are assigned, not added, so a second
// call replaces them, and the timers are created once only. The handlers hold plain pointers to
// the window and the block, which therefore have to outlive the binding.
void TMainForm::WireTimelineEvents()
{
    // The two timers are made together, so testing the first is enough. The window is their owner.
    if (!TimerTimelineShowHint) {
        // Their ticks belong to the balloon's own handlers; they start disabled.
        TimerTimelineShowHint = new TTimer(this);
        TimerTimelineShowHint->SetName(QStringLiteral("TimerTimelineShowHint"));
        TimerTimelineShowHint->SetInterval(100);
        TimerTimelineShowHint->SetEnabled(false);
        TimerTimelineHideHint = new TTimer(this);
        TimerTimelineHideHint->SetName(QStringLiteral("TimerTimelineHideHint"));
        TimerTimelineHideHint->SetInterval(400);
        TimerTimelineHideHint->SetEnabled(false);
    }
    // Works as a single shot by switching itself off first. The title is looked at only now, so a
    // title cleared during the wait means that no balloon appears.
    TimerTimelineShowHint->SetOnTimer([this](TObject *) {
        TimerTimelineShowHint->SetEnabled(false);
        TCustomHint &balloon = TimeLine->BallonHint();
        if (balloon.Title().isEmpty())
            return;
        // Below the pointer's picture, the balloon's tip at the middle of its title.
        TPoint at = Mouse->CursorPos();
        // The hand pointer is given more room, 32 pixels instead of 24.
        at.Y += Cursor() == crHandPoint ? 32 : 24;
        QFont font = TimeLine->Widget()->font();
        font.setBold(true);
        // The title is measured in bold, as the wider text decides where the tip goes.
        const QRect text = QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft, balloon.Title());
        // For a title 100 pixels wide the balloon moves 54 - 5 = 49 pixels to the right.
        at.X += (text.width() + 8) / 2 - 5;
        at.Y += text.height() + 5;
        balloon.ShowHint(at);
    });
    TimerTimelineHideHint->SetOnTimer([this](TObject *) {
        TimerTimelineHideHint->SetEnabled(false);
        if (TimeLine->BallonHint().Showing())
            TimeLine->BallonHint().HideHint();
    });
    // The brackets need the history, the project and the host. If one is missing the pointer stays
    // null, which is why the drag handlers below test it each time; the drags then run without
    // undo brackets.
    if (HistoryManager && Editor && FEditingHost)
        FTimelineBrackets.reset(new TTimelineBrackets(*HistoryManager, *Editor, *FEditingHost));

    TTimeLineEx *T = TimeLine;
    TTimeLineBlock *B = T->TimeLineBlock();
    // The drags' undo brackets.
    T->OnBeginChangeFrame = [this](TObject *, int32_t Index) {
        // Set even without brackets, because TimeLineMouseUp reads it to decide whether the
        // preview has to update its position.
        FBgnChangeFrame = true;
        if (FTimelineBrackets)
            FTimelineBrackets->TimeLineBeginChangeFrame(Index);
    };
    T->OnEndChangeFrame = [this](TObject *, int32_t Index) {
        if (FTimelineBrackets)
            FTimelineBrackets->TimeLineEndChangeFrame(Index);
    };
    T->OnBeforeChangeFrameTrack = [this, B](TObject *) {
        if (FTimelineBrackets)
            FTimelineBrackets->TimeLineBeforeChangeFrameTrack(SlideHitOf(*B));
    };
    T->OnChangeSlideTrack = [this, B](TObject *) {
        if (FTimelineBrackets)
            FTimelineBrackets->TimeLineChangeSlideTrack(SlideHitOf(*B));
    };
    T->OnBeforeChangeLayers = [this, B](TObject *) {
        if (!FTimelineBrackets)
            return;
        TTimeLineModel &m = *TimeLine->Model();
        // The event doesn't tell which row is about to change, so the selection and the hit test
        // of both rows are passed.
        FTimelineBrackets->TimeLineBeforeChangeLayers(
            m.LayersList()->LastSelectIndex(), LayerHitOf(*B->LayerLayers),
            m.VideoLayersList()->LastSelectIndex(), LayerHitOf(*B->LayerVideoLayers));
    };
    T->OnChangeLayers = [this, B](TObject *Sender) {
        if (!FTimelineBrackets)
            return;
        // The sender is the row the layer was dragged on.
        const bool Video = Sender == static_cast<TObject *>(B->LayerVideoLayers.get());
        FTimelineBrackets->TimeLineChangeLayers(Video,
                                                LayerHitOf(Video ? *B->LayerVideoLayers : *B->LayerLayers));
        // Comes after the bracket has been told of the change, so the view follows the layer's
        // final place. With nothing selected in the row no track is found and the view stays.
        TlayersList *row = Video ? TimeLine->Model()->VideoLayersList() : TimeLine->Model()->LayersList();
        if (const TLayerTrack *track = row->GetLayer(row->LastSelectIndex()))
            KeepLayerInView(*this, Video, *track);
    };
    T->OnBeforeChangeTracks = [this, B](TObject *) {
        if (!FTimelineBrackets)
            return;
        TTimeLineModel &m = *TimeLine->Model();
        // As with the layers, both sound rows are described, music first and voice second.
        FTimelineBrackets->TimeLineBeforeChangeTracks(
            TrackHitOf(*B->LayerMusic), m.TrackList()->LastSelectIndex(), TrackHitOf(*B->LayerRecords),
            m.RecordsTrackList()->LastSelectIndex());
    };
    T->OnChangeTracks = [this, B](TObject *) {
        if (!FTimelineBrackets)
            return;
        TTimeLineModel &m = *TimeLine->Model();
        FTimelineBrackets->TimeLineChangeTracks(TrackHitOf(*B->LayerMusic), m.TrackList()->LastSelectIndex(),
                                                TrackHitOf(*B->LayerRecords),
                                                m.RecordsTrackList()->LastSelectIndex());
    };
    TTimeLineModel *m = T->Model();
    // Called before the track leaves the list, while the brackets can still read it.
    m->OnBeforeDelLayer = [this](TObject *, TLayerTrack *Layer) {
        if (FTimelineBrackets)
            FTimelineBrackets->TimeLineBeforeDelLayer(Layer);
    };

    // Selection of each row.
    AttachSelectionEvents();
    // The layer lists are bound with the layer pages (TLayerOptionsPanel::WireLayerTrackEvents).
    for (TTrackList *List : {m->TrackList(), m->RecordsTrackList()}) {
        // Both sound lists share the handlers, which look at the model's selection rather than at
        // the sender.
        List->OnSelect = [this](TObject *Sender) { TimeLineSelectTrack(Sender); };
        List->OnUnSelect = [this](TObject *Sender) { TimeLineUnSelectTrack(Sender); };
    }

    // Mouse and hover.
    T->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
        TimeLineMouseDown(Sender, Button, Shift, X, Y);
    };
    T->OnMouseMove = [this](TObject *Sender, TShiftState Shift, int32_t X, int32_t Y) {
        TimeLineMouseMove(Sender, Shift, X, Y);
    };
    T->OnMouseEnter = [this](TObject *Sender) { TimeLineMouseEnter(Sender); };
    T->OnMouseLeave = [this](TObject *Sender) { TimeLineMouseLeave(Sender); };
    T->OnSlideMouseEnter = [this](TObject *Sender, int32_t Index) { TimeLineSlideMouseEnter(Sender, Index); };
    T->OnSlideMouseLeave = [this](TObject *Sender, int32_t Index) { TimeLineSlideMouseLeave(Sender, Index); };
    WireTimelineReorder();
    // Which drags between the slide row and the overlay rows may drop.
    T->FAbilityDragDropToTrackLayers = [this](TObject *, bool &Ability) {
        // The timeline asks through the reference while a drag is under way. The rule itself lies
        // with the code that carries out the moves.
        Ability = MayDropSlidesOnLayers(*TimeLine->Model());
    };
    T->FAbilityDragDropToTrackVideoLayers = [this](TObject *, bool &Ability) {
        Ability = MayDropSlidesOnVideoLayers(*TimeLine->Model());
    };
    T->OnMoveSlideToLayers = [this](TObject *Sender, int64_t TimeUp) {
        TimeLineMoveSlideToLayers(Sender, TimeUp);
    };
    T->OnMoveSlideToVideoLayers = [this](TObject *Sender, int64_t TimeUp) {
        TimeLineMoveSlideToVideoLayers(Sender, TimeUp);
    };
    T->OnMoveLayerToLayerSlides = [this](TObject *Sender, int64_t TimeUp) {
        TimeLineMoveLayerToLayerSlides(Sender, TimeUp);
    };
    T->FAbilityDragDropToLayerSlides = [this](TObject *, bool &Ability) {
        Ability = MayDropLayersOnSlides(*TimeLine->Model());
    };
}

// From here until AttachSelectionEvents, changes of the clip selection don't run
// TimeLineSelectFrame, which would load clips and close panels. Layers and sound tracks keep their
// handlers. The two calls belong in pairs, or the window stops following the clips.
void TMainForm::DetachSelectionEvents()
{
    TFrameList *Frames = TimeLine->Model()->FrameList();
    Frames->OnSelect = nullptr;
    Frames->OnUnSelect = nullptr;
}

void TMainForm::AttachSelectionEvents()
{
    TFrameList *Frames = TimeLine->Model()->FrameList();
    Frames->OnSelect = [this](TObject *Sender) { TimeLineSelectFrame(Sender); };
    Frames->OnUnSelect = [this](TObject *Sender) { TimeLineUnSelectFrame(Sender); };
}

void TMainFormAddMediaHost::DetachSelectionEvents()
{
    FForm.DetachSelectionEvents();
}

void TMainFormAddMediaHost::AttachSelectionEvents()
{
    FForm.AttachSelectionEvents();
}

void TMainFormAddMediaHost::HistoryHideHint()
{
    // A hint waiting to be offered is dropped; one already shown stays.
    if (THistoryVEManager *H = FForm.History(); H && H->ShowHintState() == 1)
        H->SetShowHintState(0);
}

// ---- Selection ----

namespace
{

// The delete tool button's hint, when the tool strip has the button.
void SetDeleteHint(TMainForm &Form, const QString &Key)
{
    // The button is looked up by name on each call, and without it nothing happens.
    if (auto *Button = dynamic_cast<TControl *>(Form.FindComponent(QStringLiteral("SpeedButtonToolsDel"))))
        Button->SetHint(HintText(Key));
}

// The preview canvas drops its active layers without its change handler running, and the layer
// pages follow once.
void UnselectCanvasQuietly(TMainForm &Form)
{
    TVyqView *View = Form.LayerView()->View();
    // With no active layer there is nothing to drop, and the layer pages are spared a refresh.
    if (View->GetActiveLayerCount() == 0)
        return;
    {
        // The guard lives only in this block, so the canvas has its change handler back before the
        // pages are refreshed.
        const TQuietCanvasSelection Quiet(*View);
        View->UnSelectLayer(false);
    }
    Form.LayerOptions().UpdateLayerOptionsPanels();
}

// A layer or a track selected: the clip panel, which edits a clip only, goes with its container.
void CloseClipPanelForOtherKind(TMainForm &Form)
{
    if (Form.ClipOptions().Visible())
        Form.LayerOptions().ButtonOptionsCloseClick(nullptr);
}

} // namespace

// Brings the effects page in line with the current clip. An empty storyboard is left at once,
// while a missing current clip, index -1, still goes through the refresh and is logged at the end.
void SelectTimeLineFrame(TMainForm &F)
{
    const TTimeLineModel &m = *F.TimeLineModel();
    if (m.FrameList()->Count() == 0)
        return;
    const int32_t frame = m.FrameIndex();
    try {
        // The effects page shows the thumbnails of the clip now current, and its working copy
        // holds that clip's effects.
        TEffectsPage &effects = F.EffectsPage();
        // The thumbnails are redrawn only when the effects page is in front and no options cover
        // it. The working copy is loaded in either case.
        const TTabSheet *page = F.SidePages() ? F.SidePages()->ActivePage() : nullptr;
        if (page && page->Name() == QLatin1String("PageEffects") &&
            !F.LayerOptions().OptionsContainerVisible())
            effects.ListBoxPresetCategoryesListClick(nullptr);
        effects.LoadManagerEffect();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("SelectTimeLineFrame: ") + QString::fromUtf8(E.what()));
    }
    if (frame == -1 && AppLog)
        AppLog->LogI(QStringLiteral("SelectTimeLineFrame {FIndex=-1 -> Exit}"));
}

// Makes the window follow a newly selected clip: first the delete hint, then the canvas and the
// preview, then the effect editors, tool buttons and panels. The preview and the effects have a
// try block each, so a failure in one doesn't keep the steps after it from running.
void TMainForm::TimeLineSelectFrame(TObject *)
{
    TTimeLineModel &m = *TimeLine->Model();
    if (m.FrameIndex() < 0)
        return;
    SetDeleteHint(*this, FrameDeleteHintKey(m.IsTransitionSelect()));
    try {
        // A clip selected next to a selected layer: the canvas lets its layers go.
        if (LayerView()->View()->GetActiveLayerCount() > 0 &&
            (m.LayersList()->LastSelectIndex() < 0 || m.VideoLayersList()->LastSelectIndex() < 0))
            LayerView()->View()->UnSelectLayer(false);
        // Tag is 1 while the preview is being set up. It is reset after the catch, so a standard
        // exception doesn't leave it standing.
        TimeLine->SetTag(1);
        Preview().SetPositionUpdatePending(true);
        Preview().SetViewTimerEnabled(true);
        // On the storyboard the clip is loaded into the preview; on the time scale the cursor does it.
        if (m.Mode() == tlmStoryBoard && Preview().Players()) {
            TPlayers &Players = *Preview().Players();
            // Held to the end of this block, so code that takes the same lock can't come between
            // the stopped seek timer and the newly requested load.
            std::lock_guard Section(Players.CS_TimerView());
            Players.TimerSeekDisable();
            Preview().EnablePlayerConrtols(false);
            if (Players.Playing() || Preview().PlayersTag() == 1) {
                // A preview that was playing, or was paused by the mouse press and so has a tag of
                // 1, loads the clip at once. Otherwise the load timer is restarted, and of several
                // clips selected in quick succession only the last is loaded.
                Preview().TimerLoadVideoTimer(this);
            } else {
                Preview().SetLoadVideoTimerEnabled(false);
                Preview().SetLoadVideoTimerEnabled(true);
            }
            TimeLine->InvalidateComponent(false);
        }
    } catch (const std::exception &) {
        LogWarning("TimeLineSelectFrame exception");
    }
    TimeLine->SetTag(0);
    // The effect editors work on the clip now selected.
    try {
        EffectsPage().FollowSelectedClip();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimeLineSelectFrame effects: ") + QString::fromUtf8(E.what()));
    }
    FEditingHost->SpeedButtonsToolsTestEnable();
    // The selection left the tracks: their dialog goes.
    CloseFormAudioOptions();
    // An open clip panel shows the clip now selected.
    if (FClipOptions)
        FClipOptions->FollowSelection();
}

void TMainForm::TimeLineUnSelectFrame(TObject *)
{
    FEditingHost->SpeedButtonsToolsTestEnable();
}

// Follows a layer selected in either overlay row. Clips and sound tracks are deselected and their
// panels closed before the layer pages take the track, so that only one kind stays selected.
void TMainForm::TimeLineSelectLayer(TObject *Sender)
{
    TTimeLineModel &m = *TimeLine->Model();
    // The remembered cut belongs to the layer selected before, so it is forgotten before any of
    // the early returns; -1 stands for no value.
    if (FTimelineBrackets) {
        FTimelineBrackets->fLayerCutBeginOld = -1;
        FTimelineBrackets->fLayerCutEndOld = -1;
    }
    auto *Track = dynamic_cast<TLayerTrack *>(Sender);
    // A project being opened selects its saved track midway through the load: deselecting the
    // clips there leaves the reopened track without its graphics layer.
    if (!Track || LoadingClip())
        return;
    // Declared outside the try block so that the catch can log how far the lookup got.
    int32_t Index = -1;
    try {
        // The track's class tells which row it belongs to, and with it the list and the hint.
        const bool Video = dynamic_cast<TVideoLayerTrack *>(Track) != nullptr;
        TlayersList *List = Video ? m.VideoLayersList() : m.LayersList();
        Index = List->IndexOf(Track);
        // A track that isn't in its list gets no further handling.
        if (Index < 0)
            return;
        SetDeleteHint(*this, Video ? QStringLiteral("HINT_DELETE_SELECTED_VIDEOS")
                                   : QStringLiteral("HINT_DELETE_SELECTED_LAYER"));
        // A layer selected alone: no clip or sound stays selected beside it.
        if (m.IsSelect() > 0)
            m.DeselectAll(-1);
        // Runs whether or not DeselectAll did, since that call depends on IsSelect.
        m.DeselectTracks();
        CloseFormAudioOptions();
        CloseClipPanelForOtherKind(*this);
        FLayerOptions->TimeLineSelectLayer(Track);
    } catch (const std::exception &) {
        if (AppLog)
            AppLog->LogI(QStringLiteral("TMainForm.TimeLineSelectLayer except: FIndex= %1").arg(Index));
    }
    FEditingHost->SpeedButtonsToolsTestEnable();
}

// The layer is already deselected here, so the pages only have to follow what is left.
void TMainForm::TimeLineUnSelectLayer(TObject *)
{
    FLayerOptions->UpdateLayerOptionsPanels();
}

// The canvas lets its layers go quietly, since its change handler would otherwise take part in a
// selection that now belongs to the sound. The audio options come last, when the clip panel has
// been closed.
void TMainForm::TimeLineSelectTrack(TObject *)
{
    SetDeleteHint(*this, QStringLiteral("HINT_DELETE_SELECTED_AUDIO"));
    FEditingHost->SpeedButtonsToolsTestEnable();
    UnselectCanvasQuietly(*this);
    CloseClipPanelForOtherKind(*this);
    AudioOptionsFollowSelection();
}

void TMainForm::TimeLineUnSelectTrack(TObject *)
{
    FEditingHost->SpeedButtonsToolsTestEnable();
    AudioOptionsFollowSelection();
}

// Tells whether the layer belongs to the track selected last in the picture and text row. Layers
// are matched by ID, not by address, and a layer of the video row isn't looked for.
bool TMainForm::IsActiveComplexLayer(const TVyqLayer *VyqLayer) const
{
    const TTimeLineModel &m = *TimeLine->Model();
    if (!VyqLayer || m.IsLayersSelect() == 0)
        return false;
    const TLayerTrack *Track = m.LayersList()->GetLayer(m.LayersList()->LastSelectIndex());
    if (!Track)
        return false;
    for (int64_t i = 0; i < Track->VyqCount(); ++i)
        if (Track->GetVyqIDFromIndex(i) == VyqLayer->ID())
            return true;
    return false;
}

// ---- Mouse and balloon ----

QString TMainForm::TimeLineRowIconHint(int32_t X, int32_t Y) const
{
    return RowIconHintText(RowIconHintKey(*TimeLine->TimeLineBlock(), X, Y));
}

namespace
{

// The balloon takes Title (restarting the show timer) or, with none, goes.
void ShowBalloonTitle(TCustomHint &Balloon, TTimer *ShowTimer, const QString &Title, bool Restart)
{
    // An empty title hides the balloon and stops a pending show. An unchanged title without
    // Restart touches nothing, so a balloon already open stays open while the pointer moves within
    // one icon.
    if (Title.isEmpty()) {
        if (Balloon.Showing())
            Balloon.HideHint();
        Balloon.SetTitle(QString());
        ShowTimer->SetEnabled(false);
    } else if (Restart || Title != Balloon.Title()) {
        Balloon.SetTitle(Title);
        // Off and on again, so that the full wait counts from this title.
        ShowTimer->SetEnabled(false);
        ShowTimer->SetEnabled(true);
    }
}

} // namespace

// A press left of the editing area only concerns the row icons. Elsewhere it may start a drag, so
// playback is paused and the current clip's trim limits are set before the drag needs them.
void TMainForm::TimeLineMouseDown(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    try {
        if (X < TimeLineEditArea) {
            if (Application)
                Application->CancelHint();
            const QString Title = TimeLineRowIconHint(X, Y);
            TCustomHint &Balloon = TimeLine->BallonHint();
            // A click on the icon brings back a balloon that has closed, even though its title is
            // the same.
            ShowBalloonTitle(Balloon, TimerTimelineShowHint, Title, !Balloon.Showing());
            // Leaves before the mouse-down flag is set, so a press on an icon doesn't pause
            // playback.
            return;
        }
        // An edit may begin: playback pauses until the release.
        FTimeLineMouseDown = true;
        TimeLine->SetHint(QString());
        if (TPlayers *Players = Preview().Players();
            Players && (Players->Playing() || Preview().PlayDown())) {
            // The tag is set before the pause, because afterwards Playing no longer tells that the
            // preview had been running. TimeLineSelectFrame reads it to load a clip without delay.
            Preview().SetPlayersTag(1);
            if (Players->Playing())
                Preview().ButtonPlayClick(this);
        }
        TTimeLineModel &m = *TimeLine->Model();
        if (TFrame *Slide = m.FrameList()->GetFrame(m.FrameIndex())) {
            if (TVideoItem *Item = Slide->DataPointer()) {
                // TypeItem 1 is a video file, whose limits are its present cut in the source. The
                // other kinds have no source cut and start at 0.
                if (Item->TypeItem == 1) {
                    const auto *Video = static_cast<const TVideoItemFile *>(Item);
                    Slide->SetCutLeft(int32_t(Video->CutBegin));
                    Slide->SetCutRight(int32_t(Video->CutEnd));
                } else {
                    // A still picture's trim handles may stretch it by up to ten minutes.
                    Slide->SetCutLeft(0);
                    Slide->SetCutRight(Item->Duration);
                    // For a picture of 5000 milliseconds this gives 5000 - 600000 = -595000. The
                    // negative value is intended as an allowance, and TimeLineMouseUp sets it back
                    // to 0.
                    Slide->SetMinDuration(Slide->CutRight() - 600000);
                }
            }
        }
    } catch (const std::exception &) {
        LogWarning("TimeLineMouseDown exception");
    }
}

void TMainForm::TimeLineMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    // Each move restarts a pending show, so the balloon appears only when the pointer has rested
    // for the timer's 100 milliseconds.
    if (TimerTimelineShowHint->Enabled()) {
        TimerTimelineShowHint->SetEnabled(false);
        TimerTimelineShowHint->SetEnabled(true);
    }
    // During a press the title is left alone, so no new balloon comes up in the middle of a drag.
    if (FTimeLineMouseDown)
        return;
    ShowBalloonTitle(TimeLine->BallonHint(), TimerTimelineShowHint, TimeLineRowIconHint(X, Y), false);
}

void TMainForm::TimeLineMouseEnter(TObject *)
{
    TimeLine->SetHint(QString());
}

// Also takes back the application's own hint, which could otherwise stay after the pointer has
// left.
void TMainForm::TimeLineMouseLeave(TObject *)
{
    TimeLine->SetHint(QString());
    if (Application)
        Application->CancelHint();
}

// Gives the balloon the name and length of the clip entered. An index without a clip, or a clip
// without an item, leads to an empty title and hides it.
void TMainForm::TimeLineSlideMouseEnter(TObject *, int32_t FrameIndex)
{
    const TTimeLineModel &m = *TimeLine->Model();
    const TFrame *Slide = m.FrameList()->GetFrame(FrameIndex);
    const TVideoItem *Item = Slide ? Slide->DataPointer() : nullptr;
    const QString Title =
        Item ? SlideHintTitle(*Item, HintText(QStringLiteral("CAPTION_TITLE_HINT"))) : QString();
    // Restart is true so that entering a clip begins a new wait even when its title equals the
    // last one, as with two copies of a clip.
    ShowBalloonTitle(TimeLine->BallonHint(), TimerTimelineShowHint, Title, true);
    // The show timer runs only when there was a title. The hide still pending from the clip just
    // left is then cancelled, as it would close the new balloon.
    if (TimerTimelineShowHint->Enabled())
        TimerTimelineHideHint->SetEnabled(false);
}

// Clearing the title at once makes a pending show come to nothing. The balloon itself goes 400
// milliseconds later, which leaves time to enter the next clip without it closing in between.
void TMainForm::TimeLineSlideMouseLeave(TObject *, int32_t)
{
    TimeLine->BallonHint().SetTitle(QString());
    TimerTimelineHideHint->SetEnabled(false);
    TimerTimelineHideHint->SetEnabled(true);
}
