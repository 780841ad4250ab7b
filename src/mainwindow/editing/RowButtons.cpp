// The playback and link switches left of the timeline rows, the rows' add commands and the split
// test.
#include "src/mainwindow/editing/RowButtons.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "src/audio/ActionsMusic.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/mainwindow/media/MainFormMedia.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/tracking/TrackingAPI.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <utility>

namespace
{

// In pixels. RowPicture draws with fixed coordinates meant for this size, so a change here needs
// new shapes there.
constexpr int32_t RowButtonSize = 16;
// Right of the row icons, inside the rows' left panel.
constexpr int32_t RowButtonLeft = 64;

// Says whether the slide under the cursor can be cut there. Cursor is in milliseconds, slide
// starts are in microseconds. The list must not be empty, since slide 0 is read unconditionally;
// SplitAllowedAt checks that first.
bool SlideSplitAllowed(const TTimeLineModel &Model, int64_t Cursor)
{
    const TFrameList &frames = *Model.FrameList();
    int32_t at = 0;
    // Takes the last slide that starts at or before the cursor. With starts at 0, 4000000 and
    // 9000000, a cursor of 5000 picks slide 1, and rel is 1000. If no slide qualifies, slide 0
    // stays chosen.
    for (int32_t i = 0; i < frames.Count(); ++i) {
        const TVideoItem *item = frames.GetFrame(i)->DataPointer();
        if (item && item->time_offset_us <= Cursor * 1000)
            at = i;
    }
    const TVideoItem *item = frames.GetFrame(at)->DataPointer();
    if (!item)
        return false;
    const int64_t rel = (Cursor * 1000 - item->time_offset_us) / 1000;
    if (const auto *video = dynamic_cast<const TVideoItemFile *>(item)) {
        // 25 frames a second give 40 ms, and 16 give 62.5, which becomes 62. A rate with a zero in
        // it gives 0, so no frame is kept free at the ends.
        const TItemFrameRate &rate = video->FrameRate;
        // One frame in ms; halves go to even, as the cut itself rounds.
        const int64_t f = rate.num != 0 && rate.den != 0
                              ? int64_t(std::nearbyint(1000.0 / (double(rate.num) / rate.den)))
                              : 0;
        // A speed of zero or less counts as 1. The file's length is divided by the speed because
        // rel is time on the timeline: for a cut from 1000 to 11000 at 25 frames and speed 2, the
        // limit is (10000 - 80) / 2 = 4960, so rel may run from 41 to 4959.
        const float speed = item->UpdateVideo.SpeedVideo > 0 ? item->UpdateVideo.SpeedVideo : 1.0f;
        return rel > f && rel < int64_t(std::trunc(double(video->CutEnd - video->CutBegin - 2 * f) / speed));
    }
    // An item that is not a video file can be cut anywhere strictly inside its duration.
    return rel > 0 && rel < item->Duration;
}

// Checks the last selected track of the list. The cursor must lie strictly inside it, with its
// length scaled by the speed: a track at 2000 with a cut from 0 to 6000 at speed 1.5 lasts 4000,
// so 2001 to 5999 are allowed.
bool TrackSplitAllowed(const TTrackList &List, int64_t Cursor)
{
    const int32_t index = List.LastSelectIndex();
    const TMusicTrack *track = List.GetTrack(index);
    if (!track)
        return false;
    const int64_t offset = List.GetOffsetTimeTrack(index);
    const double speed = track->Speed() > 0 ? track->Speed() : 1.0;
    return offset < Cursor &&
           double(Cursor) < double(offset) + double(track->CutEnd - track->CutBegin) / speed;
}

// A switch picture: a play mark or two chain rings, dark when down (the rows' left panel is light).
void RowPicture(TPicture &Picture, bool Link, bool Down)
{
    QImage image(RowButtonSize, RowButtonSize, QImage::Format_ARGB32_Premultiplied);
    // The bitmap keeps no alpha: the picture lies on the rows' left panel colour.
    image.fill(QColor(0xFB, 0xFB, 0xFB));
    {
        // The inner scope ends the painter before the image is handed to the bitmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = Down ? QColor(0x3C, 0x3C, 0x3C) : QColor(0xB4, 0xB4, 0xB4);
        if (Link) {
            p.setPen(QPen(color, 1.6));
            p.setBrush(Qt::NoBrush);
            // The rings span 1.5 to 9.5 and 6.5 to 14.5, so they overlap by three pixels and look
            // linked.
            p.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
        } else {
            QPainterPath path;
            path.moveTo(4, 3);
            path.lineTo(13, 8);
            path.lineTo(4, 13);
            path.closeSubpath();
            p.fillPath(path, color);
        }
    }
    TBitmap bitmap;
    bitmap.AssignImage(image);
    Picture.SetGraphic(&bitmap);
}

// Picks the text from the button's present state, so it has to be called after SetDown. A null
// button is ignored.
void SetSwitchHint(TImageButton *Button, const QString &Down, const QString &Up)
{
    if (Button)
        Button->SetHint(Button->Down() ? Down : Up);
}

// The hints of the playback switches name what a click will do: a switch that is down, with the
// row playing, takes the text for turning it off.
void LayersOnHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_LAYERS_OFF"),
                                 QStringLiteral("Отключить воспроизведение слоев")),
                  ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_LAYERS_ON"),
                                 QStringLiteral("Включить воспроизведение слоев")));
}

void VideoLayersOnHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_VIDEO_LAYERS_OFF"),
                                 QStringLiteral("Отключить воспроизведение видеослоев")),
                  ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_VIDEO_LAYERS_ON"),
                                 QStringLiteral("Включить воспроизведение видеослоев")));
}

// Unlike the playback hints, the link hints tell the present state: the HINT_..._LINK_OFF key is
// used while the switch is down, and its text here says that the link is on.
void LayersLinkHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("HINT_LAYERS_LINK_OFF"),
                                 QStringLiteral("Прикрепление слоев к видео: включено")),
                  ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("HINT_LAYERS_LINK_ON"),
                                 QStringLiteral("Прикрепление слоев к видео: выключено")));
}

void VideoLayersLinkHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_VIDEO_LAYERS_LINK_OFF"),
                                 QStringLiteral("Прикрепление видеослоев к видео: включено")),
                  ReadLangString(QStringLiteral("VERSION160"), QStringLiteral("HINT_VIDEO_LAYERS_LINK_ON"),
                                 QStringLiteral("Прикрепление видеослоев к видео: выключено")));
}

void TrackLinkHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("HINT_TRACK_LINK_OFF"),
                                 QStringLiteral("Прикрепление треков к видео: включено")),
                  ReadLangString(QStringLiteral("VERSION100"), QStringLiteral("HINT_TRACK_LINK_ON"),
                                 QStringLiteral("Прикрепление треков к видео: выключено")));
}

void TrackOnHint(TImageButton *Button)
{
    SetSwitchHint(Button,
                  ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_TRACK_OFF"),
                                 QStringLiteral("Отключить воспроизведение дорожки")),
                  ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("HINT_TRACK_ON"),
                                 QStringLiteral("Включить воспроизведение дорожки")));
}

// Brings a button in line with a state held elsewhere, without opening an undo step. The state is
// set first because the hint is chosen from it.
void ShowDown(TImageButton *Button, bool Value, void (*Hint)(TImageButton *))
{
    if (!Button)
        return;
    Button->SetDown(Value);
    Hint(Button);
}

} // namespace

// The first kind of selection found decides alone, in the order slides, music, voice, video
// layers: with a slide selected, a music track under the cursor is not looked at. Other selections
// give false, as does a film without slides. Cursor is in milliseconds.
bool SplitAllowedAt(const TTimeLineModel &Model, int64_t Cursor)
{
    if (Model.FrameList()->Count() == 0)
        return false;
    if (Model.IsSelect() > 0)
        return SlideSplitAllowed(Model, Cursor);
    if (Model.IsTracksSelect() > 0)
        return TrackSplitAllowed(*Model.TrackList(), Cursor);
    if (Model.IsRecordsSelect() > 0)
        return TrackSplitAllowed(*Model.RecordsTrackList(), Cursor);
    if (Model.IsVideoLayersSelect() > 0) {
        const TlayersList &list = *Model.VideoLayersList();
        const TLayerTrack *layer = list.GetLayer(list.LastSelectIndex());
        // A layer's cut points are compared with the cursor directly, with no offset or speed.
        // Both parts keep at least 100: from 1000 to 3000 the cursor may stand at 1100 to 2900,
        // both included, and a layer shorter than 200 cannot be split.
        return layer && layer->Select() && Cursor >= layer->CutBegin + 100 && Cursor <= layer->CutEnd - 100;
    }
    return false;
}

// Builds the eight row switches from one table, wires the timeline's events and places the
// buttons. The timeline and the editor must exist by now, as both are used unchecked.
void TMainForm::CreateRowButtons()
{
    struct {
        const char *Name;
        // A reference to the form's member, so that storing into Field in the loop below fills the
        // member itself.
        TImageButton *&Field;
        bool Link;
        void (TMainForm::*Click)(TObject *);
    } const buttons[] = {
        {"ButtonLayersOn", ButtonLayersOn, false, &TMainForm::ButtonLayersOnClick},
        {"ButtonLayersLink", ButtonLayersLink, true, &TMainForm::ButtonLayersLinkClick},
        {"ButtonVideoLayersOn", ButtonVideoLayersOn, false, &TMainForm::ButtonVideoLayersOnClick},
        {"ButtonVideoLayersLink", ButtonVideoLayersLink, true, &TMainForm::ButtonVideoLayersLinkClick},
        {"ButtonMusicOn", ButtonMusicOn, false, &TMainForm::ButtonMusicOnClick},
        {"ButtonMusicLink", ButtonMusicLink, true, &TMainForm::ButtonMusicLinkClick},
        {"ButtonRecordsOn", ButtonRecordsOn, false, nullptr},
        {"ButtonRecordsLink", ButtonRecordsLink, true, nullptr},
    };
    for (const auto &b : buttons) {
        auto *button = new TImageButton(this);
        button->SetName(QString::fromLatin1(b.Name));
        button->SetParent(TimeLine);
        // The top is provisional; TimeLineVertScrollBarOnChange moves the button to its row.
        button->SetBounds(RowButtonLeft, 0, RowButtonSize, RowButtonSize);
        // The second set is the look while the switch is down; a press shows the other state.
        RowPicture(button->NormalImage(), b.Link, false);
        RowPicture(button->MoveImage(), b.Link, false);
        RowPicture(button->DownImage(), b.Link, true);
        RowPicture(button->NormalImage2(), b.Link, true);
        RowPicture(button->MoveImage2(), b.Link, true);
        RowPicture(button->DownImage2(), b.Link, false);
        button->SetShowText(false);
        button->SetShowHint(true);
        button->SetCursor(crHandPoint);
        // Starts down: the playback switches stay so, while the link switches take the document's
        // values at the end of this method.
        button->SetDown(true);
        if (b.Click) {
            // Copied out because the table is a local and is gone by the time a button is clicked.
            const auto click = b.Click;
            button->OnClick = [this, click](TObject *Sender) { (this->*click)(Sender); };
            // A quick second press arrives as a double click; with the same handler it switches
            // back instead of being lost.
            button->OnDblClick = button->OnClick;
        }
        b.Field = button;
    }
    // The voice pair records its step as the others do, so that a failure cannot leave the history
    // locked for every later edit.
    ButtonRecordsOn->OnClick = [this](TObject *) {
        TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
        ButtonRecordsOn->SetDown(!ButtonRecordsOn->Down());
        TrackOnHint(ButtonRecordsOn);
        FRowsOn.Records = ButtonRecordsOn->Down();
        if (FActionsMusic)
            FActionsMusic->SetRecordsMute(!ButtonRecordsOn->Down());
        edit.Commit();
    };
    ButtonRecordsLink->OnClick = [this](TObject *) {
        TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
        ButtonRecordsLink->SetDown(!ButtonRecordsLink->Down());
        TrackLinkHint(ButtonRecordsLink);
        Editor->Links.Records = ButtonRecordsLink->Down();
        TimeLine->TimeLineBlock()->LayerRecords->SetLink(Editor->Links.Records);
        TimeLine->InvalidateComponent(false);
        edit.Commit();
    };
    // The loop above skipped this pair, whose table entries have no method, so the double click is
    // set once both handlers exist.
    for (TImageButton *b : {ButtonRecordsOn, ButtonRecordsLink})
        b->OnDblClick = b->OnClick;
    LayersOnHint(ButtonLayersOn);
    VideoLayersOnHint(ButtonVideoLayersOn);
    LayersLinkHint(ButtonLayersLink);
    VideoLayersLinkHint(ButtonVideoLayersLink);
    TrackLinkHint(ButtonMusicLink);
    TrackLinkHint(ButtonRecordsLink);
    TrackOnHint(ButtonMusicOn);
    TrackOnHint(ButtonRecordsOn);

    TimeLine->FVertScrollBarOnChangeEvent = [this](TObject *Sender) {
        TimeLineVertScrollBarOnChange(Sender);
    };
    TimeLine->OnAddLayerClick = [this](TObject *Sender, TlayersList *Layers) {
        TimeLineAddLayerClick(Sender, Layers);
    };
    TimeLine->OnAddVideoLayerClick = [this](TObject *Sender, TlayersList *Layers) {
        TimeLineAddVideoLayerClick(Sender, Layers);
    };
    TimeLine->OnAddTrackClick = [this](TObject *Sender, TTrackList *Tracks) {
        TimeLineAddTrackClick(Sender, Tracks);
    };
    // The first placement. It touches all eight buttons, so it has to come after the loop that
    // creates them.
    TimeLineVertScrollBarOnChange(TimeLine);
    // The buttons show the document's links from the start; the rows take them with the first
    // project opened or step undone: resizing the timeline block while the window is still being
    // built left a project opened at start without its first picture in the preview.
    const TRowLinks &links = Editor->Links;
    ShowDown(ButtonLayersLink, links.Layers, LayersLinkHint);
    ShowDown(ButtonVideoLayersLink, links.VideoLayers, VideoLayersLinkHint);
    ShowDown(ButtonMusicLink, links.Musics, TrackLinkHint);
    ShowDown(ButtonRecordsLink, links.Records, TrackLinkHint);
}

// Flips the switch, stores the new state in FRowsOn and updates the layers shown at the preview's
// position, all within one transaction.
void TMainForm::ButtonLayersOnClick(TObject *)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    ButtonLayersOn->SetDown(!ButtonLayersOn->Down());
    LayersOnHint(ButtonLayersOn);
    FRowsOn.Layers = ButtonLayersOn->Down();
    // Sent on the first press only, whichever way it switches. The flag is set even without a
    // TrackingAPI, so a later press does not send the event either.
    if (!fOptDisableEndFlag) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("OptDisable"), QString(), QString());
        fOptDisableEndFlag = true;
    }
    // Local copies of the preview's range; whatever the call below does to them is not written
    // back here.
    int64_t prev = Preview().LayerQuietFrom(), next = Preview().LayerQuietTo();
    VyqUpdateVisibleLayer(Preview().Position(), prev, next, true);
    edit.Commit();
}

void TMainForm::ButtonVideoLayersOnClick(TObject *)
{
    // Video layers use the same kind of history step as layers, while the music and voice switches
    // use hssrtOnlyTracks.
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    ButtonVideoLayersOn->SetDown(!ButtonVideoLayersOn->Down());
    LayersOnHint(ButtonVideoLayersOn);
    FRowsOn.VideoLayers = ButtonVideoLayersOn->Down();
    int64_t prev = Preview().LayerQuietFrom(), next = Preview().LayerQuietTo();
    VyqUpdateVisibleLayer(Preview().Position(), prev, next, true);
    edit.Commit();
}

void TMainForm::ButtonMusicOnClick(TObject *)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    ButtonMusicOn->SetDown(!ButtonMusicOn->Down());
    TrackOnHint(ButtonMusicOn);
    FRowsOn.Music = ButtonMusicOn->Down();
    // Mute is the opposite of down. Without FActionsMusic the button and FRowsOn still change.
    if (FActionsMusic)
        FActionsMusic->SetMusicMute(!ButtonMusicOn->Down());
    edit.Commit();
}

// The link state lives in three places: the button, the document's Links and the timeline row. The
// button flips first and the other two are set from it, so they stay equal; the other link
// switches work the same way.
void TMainForm::ButtonLayersLinkClick(TObject *)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    ButtonLayersLink->SetDown(!ButtonLayersLink->Down());
    LayersLinkHint(ButtonLayersLink);
    Editor->Links.Layers = ButtonLayersLink->Down();
    TimeLine->TimeLineBlock()->LayerLayers->SetLink(Editor->Links.Layers);
    TimeLine->InvalidateComponent(false);
    edit.Commit();
}

void TMainForm::ButtonVideoLayersLinkClick(TObject *)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyLayers);
    ButtonVideoLayersLink->SetDown(!ButtonVideoLayersLink->Down());
    VideoLayersLinkHint(ButtonVideoLayersLink);
    Editor->Links.VideoLayers = ButtonVideoLayersLink->Down();
    TimeLine->TimeLineBlock()->LayerVideoLayers->SetLink(Editor->Links.VideoLayers);
    TimeLine->InvalidateComponent(false);
    edit.Commit();
}

void TMainForm::ButtonMusicLinkClick(TObject *)
{
    TEditTransaction edit(HistoryManager.get(), hssrtOnlyTracks);
    ButtonMusicLink->SetDown(!ButtonMusicLink->Down());
    TrackLinkHint(ButtonMusicLink);
    Editor->Links.Musics = ButtonMusicLink->Down();
    TimeLine->TimeLineBlock()->LayerMusic->SetLink(Editor->Links.Musics);
    TimeLine->InvalidateComponent(false);
    edit.Commit();
}

// The reverse of the click handlers: the buttons follow the mute state. FRowsOn is not written
// here.
void TMainForm::ButtonsSoundInvalidate()
{
    if (!FActionsMusic)
        return;
    ShowDown(ButtonMusicOn, !FActionsMusic->MusicMute(), TrackOnHint);
    ShowDown(ButtonRecordsOn, !FActionsMusic->RecordsMute(), TrackOnHint);
}

// Only the button and its hint change; FRowsOn is left as it is.
void TMainForm::ButtonLayersInvalidate(bool Value)
{
    ShowDown(ButtonLayersOn, Value, LayersOnHint);
}

void TMainForm::ButtonVideoLayersInvalidate(bool Value)
{
    ShowDown(ButtonVideoLayersOn, Value, VideoLayersOnHint);
}

// To be called after Links was replaced as a whole, as ResetTimeLineButtons does. It copies the
// document's links to the buttons and then to the rows.
void TMainForm::ButtonsLinkInvalidate()
{
    if (!Editor || !TimeLine)
        return;
    const TRowLinks &links = Editor->Links;
    ShowDown(ButtonLayersLink, links.Layers, LayersLinkHint);
    ShowDown(ButtonVideoLayersLink, links.VideoLayers, VideoLayersLinkHint);
    ShowDown(ButtonMusicLink, links.Musics, TrackLinkHint);
    ShowDown(ButtonRecordsLink, links.Records, TrackLinkHint);
    if (ButtonLayersOn)
        LayersOnHint(ButtonLayersOn);
    if (ButtonVideoLayersOn)
        LayersOnHint(ButtonVideoLayersOn);
    TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    block.LayerLayers->SetLink(links.Layers);
    block.LayerVideoLayers->SetLink(links.VideoLayers);
    block.LayerMusic->SetLink(links.Musics);
    block.LayerRecords->SetLink(links.Records);
}

// Besides answering, this calls UndoRedoTestEnable, so it is more than a query.
bool TMainForm::ButtonDivideTestEnable()
{
    UndoRedoTestEnable();
    return SplitAllowedAt(*TimeLine->Model(), TimeLine->TimeLineBlock()->TimePosition());
}

void TMainForm::TimeLineVertScrollBarOnChange(TObject *)
{
    // Testing one button is enough: CreateRowButtons makes them all before it first calls this.
    if (!TimeLine || !ButtonLayersOn)
        return;
    const TTimeLineBlock &block = *TimeLine->TimeLineBlock();
    // A row with a visible link switch shows the pair around its middle, else the playback switch
    // alone in the middle.
    const auto place = [](const TTimeLineLayer &Row, TImageButton *On, TImageButton *Link) {
        // For a row at 100 with a height of 40 and buttons of 16, the middle is 120: the pair
        // stands at 102 and 122, and a lone playback switch at 112.
        const int32_t middle = Row.Top() + Row.Height() / 2;
        if (Link->Visible()) {
            On->SetTop(middle - On->Height() - 2);
            Link->SetTop(middle + 2);
        } else {
            On->SetTop(Row.Top() + (Row.Height() - On->Height()) / 2);
        }
    };
    place(*block.LayerLayers, ButtonLayersOn, ButtonLayersLink);
    place(*block.LayerVideoLayers, ButtonVideoLayersOn, ButtonVideoLayersLink);
    place(*block.LayerMusic, ButtonMusicOn, ButtonMusicLink);
    place(*block.LayerRecords, ButtonRecordsOn, ButtonRecordsLink);
    if (FEditingHost)
        FitTimeLineToRows(*this);
}

// Makes the timeline panel higher when a new row level needs room and gives that height back when
// the level goes. What it remembers between calls is kept in the editing host: the need last met,
// the height before the growth, the height it set itself and the window height at which growth was
// cut short.
void FitTimeLineToRows(TMainForm &F)
{
    TTimeLineEx &timeline = *F.TimeLineControl();
    TMainFormEditingHost &host = F.EditingHost();
    auto *panel = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("PanelTimeLine")));
    auto *form = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("PanelForm")));
    auto *splitter = dynamic_cast<TControl *>(F.FindComponent(QStringLiteral("SplitterTimeLine")));
    // FittingTimeLine is up while this function sets the height, so a layout that leads back here
    // in the meantime does nothing.
    if (host.FittingTimeLine || !panel || !form || !splitter || timeline.Mode() != tlmTimeLine ||
        !panel->Visible())
        return;
    const TTimeLineBlock &block = *timeline.TimeLineBlock();
    // What the rows need at their least, as the block lays them out.
    const int32_t fixed = block.LayerSlides->Height() + block.LayerTime->Height() + 59;
    // GetMaxLevel counts from 0, hence the + 1. Two music levels and one of each other kind need
    // 80 + 35 + 74 = 189 besides the fixed part, 40 more than single levels do.
    const int32_t rows = (block.LayerMusic->GetMaxLevel() + 1) * 40 +
                         (block.LayerLayers->GetMaxLevel() + 1) * 35 +
                         (block.LayerVideoLayers->GetMaxLevel() + 1) * 74 + fixed;
    // Only a row level that came grows the panel (the first time, one past a single level of
    // each): a height the user chose stays until then.
    const int32_t before = host.TimeLineRowsHeight > 0 ? host.TimeLineRowsHeight : 40 + 35 + 74 + fixed;
    if (rows <= before) {
        // The lower need is remembered, so that a level that comes back counts as growth again.
        host.TimeLineRowsHeight = rows;
        // Levels that went give back the height they took, down to the height before they came,
        // while the panel still has the height they gave it.
        if (host.TimeLineHeightBeforeGrowth > 0 && panel->Height() == host.TimeLineGrownHeight) {
            // If some of the new levels remain, the panel shrinks just to what they need. With 300
            // before the growth, 380 now and a need of 340, it becomes 340; the clamp keeps the
            // result between the two heights.
            const int32_t height = rows <= host.TimeLineRowsBeforeGrowth
                                       ? host.TimeLineHeightBeforeGrowth
                                       : std::clamp(rows + panel->Height() - timeline.Height(),
                                                    host.TimeLineHeightBeforeGrowth, panel->Height());
            if (height < panel->Height()) {
                const TFlagRaise fitting(host.FittingTimeLine);
                panel->SetHeight(height);
                // Read after SetHeight, since the panel's top may have moved with its height.
                splitter->SetTop(panel->Top() - splitter->Height() - splitter->Margins().Bottom());
                host.TimeLineGrownHeight = height;
            }
            // Back at the old height the growth is forgotten. Zero means that none is being
            // tracked, and a zero TimeLineFitClient lets a window of any height grow the panel
            // anew.
            if (height <= host.TimeLineHeightBeforeGrowth) {
                host.TimeLineHeightBeforeGrowth = 0;
                host.TimeLineFitClient = 0;
            }
        }
        return;
    }
    // The work area and the preview keep their 410 pixels above the timeline. Where that leaves
    // too little (a window still low, as when a project opens before the first show), a later
    // layout grows the panel further.
    const int32_t wanted = rows + panel->Height() - timeline.Height();
    const int32_t client = form->ClientHeight();
    // A client height of 900 leaves 490 for the panel: 330 fits whole, while 520 is cut to 490.
    const bool whole = wanted <= client - 410;
    // Grown as far as this window allows already: a height the user chose since stays.
    if (!whole && client <= host.TimeLineFitClient)
        return;
    host.TimeLineFitClient = whole ? 0 : client;
    // Recorded only when the full need fitted. After a partial growth the old value stays, so a
    // higher window still sees rows above before and tries again.
    if (whole)
        host.TimeLineRowsHeight = rows;
    const int32_t height = std::min(wanted, client - 410);
    // Growth never lowers the panel. This also covers a window under 410 pixels, where the height
    // would come out negative.
    if (height <= panel->Height())
        return;
    // The height it had before the levels came, unless it grew for earlier ones and kept that.
    if (host.TimeLineHeightBeforeGrowth == 0 || panel->Height() != host.TimeLineGrownHeight) {
        host.TimeLineHeightBeforeGrowth = panel->Height();
        host.TimeLineRowsBeforeGrowth = before;
    }
    const TFlagRaise fitting(host.FittingTimeLine);
    panel->SetHeight(height);
    splitter->SetTop(panel->Top() - splitter->Height() - splitter->Margins().Bottom());
    // Read back rather than taken from height, because the later test for a height changed by the
    // user compares with what the panel really has.
    host.TimeLineGrownHeight = panel->Height();
}

void TMainForm::TimeLineAddLayerClick(TObject *, TlayersList *)
{
    // The titles page opens through its category button.
    if (TimeLine->Model()->FrameList()->Count() > 0 && ButtonTitles && ButtonTitles->OnClick)
        ButtonTitles->OnClick(ButtonTitles);
}

// Does nothing until the film has a slide.
void TMainForm::TimeLineAddVideoLayerClick(TObject *Sender, TlayersList *)
{
    if (TimeLine->Model()->FrameList()->Count() > 0)
        SpeedButtonAddVideoLayerClick(Sender);
}

// The list is told apart by its address: the timeline's music list or its voice list. For voice,
// the recorder opens only if the files panel could not show its voice page.
void TMainForm::TimeLineAddTrackClick(TObject *, TTrackList *Tracks)
{
    if (Tracks == TimeLine->Model()->TrackList() && AddQueue && FImportHost)
        AddMusicCommand(*AddQueue, *FImportHost, true);
    else if (Tracks == TimeLine->Model()->RecordsTrackList() && !OpenFilesPanelVoicePage(*this))
        AddRecordAudio(this, FHosts->Voice);
}

// Links must be replaced before the last call, which reads them from the editor to set the buttons
// and the rows.
void ResetTimeLineButtons(TMainForm &F)
{
    F.ProjectEditor()->Links = TRowLinks{};
    F.SetRowsOn(TRowsOn{});
    F.ButtonsLinkInvalidate();
}
