// The preview's layer menu: layers restacked on the page, and the selected layer tracks cut, copied
// and pasted through the clipboard.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/RestingTransparency.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/LayerClipboard.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace
{

// The clipboard format of a project stream.
constexpr uint32_t LayersClipboardFormat = 768;

// The window's timeline as the clipboard's paste sees it.
class TWindowClipboardTimeline : public TClipboardTimeline
{
public:
    // Only a reference is kept, so the timeline control has to outlive this adapter. The paste
    // command makes it as a local for one call. The lists are asked from the model at each access,
    // so nothing here goes stale when the model changes.
    explicit TWindowClipboardTimeline(TTimeLineEx &TimeLine) : FTimeLine(TimeLine) {}
    TlayersList *LayersList() override { return FTimeLine.Model()->LayersList(); }
    TlayersList *VideoLayersList() override { return FTimeLine.Model()->VideoLayersList(); }
    TTrackList *TrackList() override { return FTimeLine.Model()->TrackList(); }
    TTrackList *RecordsTrackList() override { return FTimeLine.Model()->RecordsTrackList(); }
    int64_t TimePosition() const override { return FTimeLine.TimeLineBlock()->TimePosition(); }

private:
    TTimeLineEx &FTimeLine;
};

// Returns null for a missing view, a missing or empty page collection, and a first item that is no
// TVyqPage, so callers have a single pointer to test. The menu's restacking works on this one
// page.
TVyqPage *FirstPage(TVyqView *View)
{
    if (View == nullptr || View->Pages() == nullptr || View->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
}

// The selected tracks of a list, in its order.
std::vector<TLayerTrack *> SelectedTracks(TlayersList *List)
{
    // The result follows the order of the list and not the order in which tracks were selected. A
    // null list gives an empty result, and null entries are skipped.
    std::vector<TLayerTrack *> selected;
    for (int32_t i = 0; List != nullptr && i < List->Count(); ++i)
        if (TLayerTrack *track = List->GetLayer(i); track != nullptr && track->Select())
            selected.push_back(track);
    return selected;
}

} // namespace

// Builds the menu from a table. The items are found again by name when the menu opens, so a name
// changed here must change in PopupMenuVYQPopup too. The form owns the items, which is what lets
// FindComponent reach them there.
void TLayerOptionsPanel::CreateLayerMenu()
{
    PopupMenuVYQ = new TPopupMenu(&FForm);
    PopupMenuVYQ->SetName(QStringLiteral("PopupMenuVYQ"));
    struct TRow {
        const char *Name;
        const char16_t *Caption;
        void (TLayerOptionsPanel::*Click)(TObject *);
    };
    // The order of the rows is the order on the menu. A caption of "-" makes a separator, and such
    // a row has a null handler.
    const TRow rows[] = {
        {"PopupMenuVYQLayerEdit", u"Редактировать", &TLayerOptionsPanel::PopupMenuVYQLayerEditClick},
        {"PopupMenuVYQSeparator1", u"-", nullptr},
        {"PopupMenuVYQLevelUp", u"Переместить на уровень выше",
         &TLayerOptionsPanel::PopupMenuVYQLevelUpClick},
        {"PopupMenuVYQLevelDown", u"Переместить на уровень ниже",
         &TLayerOptionsPanel::PopupMenuVYQLevelDownClick},
        {"PopupMenuVYQSeparator2", u"-", nullptr},
        {"PopupMenuVYQLevelForeground", u"Переместить слой на передний план",
         &TLayerOptionsPanel::PopupMenuVYQLevelForegroundClick},
        {"PopupMenuVYQLevelBackground", u"Переместить слой на задний план",
         &TLayerOptionsPanel::PopupMenuVYQLevelBackgroundClick},
        {"PopupMenuVYQSeparator3", u"-", nullptr},
        {"PopupMenuVYQItemCutLayer", u"Вырезать", &TLayerOptionsPanel::PopupMenuVYQItemCutLayerClick},
        {"PopupMenuVYQItemCopyLayer", u"Копировать", &TLayerOptionsPanel::PopupMenuVYQItemCopyLayerClick},
        {"PopupMenuVYQItemPasteLayer", u"Вставить", &TLayerOptionsPanel::PopupMenuVYQItemPasteLayerClick},
        {"PopupMenuVYQSeparator4", u"-", nullptr},
        {"PopupMenuVYQButtonDelete", u"Удалить элемент", &TLayerOptionsPanel::ButtonDeleteTextClick},
    };
    for (const TRow &r : rows) {
        auto *item = new TMenuItem(&FForm);
        item->SetName(QString::fromLatin1(r.Name));
        item->SetCaption(QString::fromUtf16(r.Caption));
        // The member pointer is copied into the lambda because the table is a local of this method
        // and is gone when the item is clicked. A separator gets no handler at all.
        if (r.Click != nullptr)
            item->OnClick = [this, click = r.Click](TObject *Sender) { (this->*click)(Sender); };
        PopupMenuVYQ->Items()->Add(item);
    }
    PopupMenuVYQ->OnPopup = [this](TObject *Sender) { PopupMenuVYQPopup(Sender); };
}

void TLayerOptionsPanel::WireLayerMenu()
{
    // A right click on the preview opens the layer menu where it was made.
    TVyqProjectView *view = FForm.LayerView();
    // The handler found here is copied before the property is overwritten and then called from the
    // new one. The order of wiring therefore matters: a handler assigned later would replace the
    // menu, and a second call of this method would open it twice for one click.
    TMouseEvent previous = view->OnMouseUp;
    view->OnMouseUp = [this, previous, view](TObject *Sender, TMouseButton Button, TShiftState Shift,
                                             int32_t X, int32_t Y) {
        // The earlier handler runs first and for every button, so a change of selection it makes
        // is already in place when the menu's states are worked out.
        if (previous)
            previous(Sender, Button, Shift, X, Y);
        if (Button != mbRight)
            return;
        // Kept in the view's client coordinates and not the screen's, because the paste command
        // later divides it by the view scale to get page units.
        FVYQCursorPos = TPoint{X, Y};
        const TPoint screen = view->ClientToScreen(FVYQCursorPos);
        PopupMenuVYQ->Popup(screen.X, screen.Y);
    };
}

// Works out every state anew at each opening from three things: the kind of the active layer, its
// place in the first page's stack, and what the clipboard holds.
void TLayerOptionsPanel::PopupMenuVYQPopup(TObject *)
{
    TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
    TVyqPage *page = FirstPage(FForm.LayerView()->View());
    const auto item = [this](const char *Name) {
        return dynamic_cast<TMenuItem *>(FForm.FindComponent(QString::fromLatin1(Name)));
    };
    const bool text = dynamic_cast<TVyqLayerText *>(active) != nullptr;
    // Editing is offered for text layers. The separator below the entry goes with it, so the menu
    // does not begin with a line for other layers.
    item("PopupMenuVYQLayerEdit")->SetVisible(text);
    item("PopupMenuVYQSeparator1")->SetVisible(text);
    bool hasLayers = false;
    // The format is tested first, so ClipboardHasLayers is asked only when a project stream is on
    // offer. If either call throws, hasLayers stays false, paste is disabled and the menu still
    // opens.
    try {
        hasLayers = Clipboard()->HasFormat(LayersClipboardFormat) && ClipboardHasLayers();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PopupMenuVYQPopup: ") + QString::fromUtf8(E.what()));
    }
    item("PopupMenuVYQItemPasteLayer")->SetEnabled(hasLayers);
    const bool layer = active != nullptr && page != nullptr;
    const int32_t index = layer ? page->Layers()->IndexOf(active) : -1;
    const int32_t last = layer ? page->Layers()->Count() - 1 : -1;
    // Index 0 is the back of the stack and the last index its front. With three layers and the
    // active one at index 0, last is 2: both upward moves are enabled and both downward ones are
    // not. A single layer has 0 for both numbers and cannot move at all.
    item("PopupMenuVYQLevelBackground")->SetEnabled(layer && index > 0);
    item("PopupMenuVYQLevelDown")->SetEnabled(layer && index > 0);
    item("PopupMenuVYQLevelForeground")->SetEnabled(layer && index < last);
    item("PopupMenuVYQLevelUp")->SetEnabled(layer && index < last);
    item("PopupMenuVYQLayerEdit")->SetEnabled(layer);
    for (const char *name :
         {"PopupMenuVYQItemCutLayer", "PopupMenuVYQItemCopyLayer", "PopupMenuVYQButtonDelete"})
        item(name)->SetEnabled(layer);
}

void TLayerOptionsPanel::PopupMenuVYQLayerEditClick(TObject *)
{
    // OpenLayerOptions would take a picture layer as well; this test keeps the entry to text
    // layers.
    if (dynamic_cast<TVyqLayerText *>(FForm.LayerView()->GetActiveLayer()) != nullptr)
        OpenLayerOptions();
}

// The shared body of the four restacking commands. To gets the current index and the number of
// layers and returns the wanted index. The move, the saved template and the history step stay
// together here, so a new command needs no more than its own formula.
void TLayerOptionsPanel::MoveActiveLayer(const std::function<int32_t(int32_t Index, int32_t Count)> &To)
{
    TVyqView *view = FForm.LayerView()->View();
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        {
            // The bracket ends with this inner block, so the view's update is finished before the
            // template is saved and the transaction committed.
            const TVyqUpdateBracket update(*view);
            TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
            TVyqPage *page = FirstPage(view);
            if (active != nullptr && page != nullptr) {
                const int32_t index = page->Layers()->IndexOf(active);
                const int32_t count = page->Layers()->Count();
                // A negative index means that the layer is not on the first page, and then nothing
                // moves. Otherwise count is at least 1, as std::clamp needs for its range. With
                // four layers a wanted index of 7 becomes 3.
                if (index >= 0)
                    page->Layers()->Move(active, std::clamp(To(index, count), 0, count - 1));
            }
        }
        FForm.SaveTemplate();
        edit.Commit();
    }
    TextChange(true, false);
}

void TLayerOptionsPanel::PopupMenuVYQLevelUpClick(TObject *)
{
    // The front layer stays where it is: index 3 of 4 gives min(4, 3), which is 3.
    MoveActiveLayer([](int32_t Index, int32_t Count) { return std::min(Index + 1, Count - 1); });
}

void TLayerOptionsPanel::PopupMenuVYQLevelDownClick(TObject *)
{
    // The back layer stays at 0, since max(-1, 0) is 0.
    MoveActiveLayer([](int32_t Index, int32_t) { return std::max(Index - 1, 0); });
}

void TLayerOptionsPanel::PopupMenuVYQLevelForegroundClick(TObject *)
{
    MoveActiveLayer([](int32_t, int32_t Count) { return Count - 1; });
}

void TLayerOptionsPanel::PopupMenuVYQLevelBackgroundClick(TObject *)
{
    MoveActiveLayer([](int32_t, int32_t) { return 0; });
}

// Returns true only after the stream has been handed to the clipboard, which the cut command
// relies on before it deletes. Layer tracks are written before video layer tracks, each group in
// the order of its list.
bool TLayerOptionsPanel::CopySelectedLayerTracks()
{
    // Playback is stopped before the selection is looked at, so it stops even when there turns out
    // to be nothing to copy.
    if (FForm.Preview().PlayDown())
        FForm.Preview().TogglePlay();
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    const std::vector<TLayerTrack *> layers = SelectedTracks(model->LayersList());
    const std::vector<TLayerTrack *> videos = SelectedTracks(model->VideoLayersList());
    // Leaving here, before the guard below exists, keeps VYQUpdated from running without a
    // PrepareVYQUpdate.
    if (layers.empty() && videos.empty())
        return false;
    // Declared outside the try block, so VYQUpdated runs after the stream is gone, on success as
    // on failure.
    struct TDone {
        TMainForm &Form;
        ~TDone() { Form.VYQUpdated(); }
    } done{FForm};
    // A failed copy leaves the clipboard as it was and reports so: a cut then deletes nothing.
    try {
        TProjectStream stream;
        stream.Clear();
        FForm.PrepareVYQUpdate();
        // The root's name marks the clipboard content as layers: the paste command refuses a
        // stream whose root is called anything else. Copy and cut write the same name.
        TElementDocXML *root = stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
        {
            // What goes out is the layers at rest, as a save writes them.
            const TRestingTransparency resting(*model, FForm.Preview().LayerLock());
            for (const std::vector<TLayerTrack *> *list : {&layers, &videos})
                for (TLayerTrack *track : *list)
                    CopyLayerTrackToStream(track, root, stream, false);
        }
        // The resting state ended with the block above. The XML is flushed before the stream is
        // copied, so that the elements just added are part of what goes out.
        stream.FlushXML();
        stream.CopyToClipboard();
        return true;
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PopupMenuVYQItemCopyLayerClick: ") + QString::fromUtf8(E.what()));
    }
    return false;
}

void TLayerOptionsPanel::PopupMenuVYQItemCopyLayerClick(TObject *)
{
    CopySelectedLayerTracks();
}

void TLayerOptionsPanel::PopupMenuVYQItemCutLayerClick(TObject *Sender)
{
    // Deletion goes through the same handler as the menu's delete entry, and only after a
    // successful copy, so a failure cannot lose the layers.
    if (CopySelectedLayerTracks())
        ButtonDeleteTextClick(Sender);
}

void TLayerOptionsPanel::PopupMenuVYQItemPasteLayerClick(TObject *)
{
    TProjectStream stream;
    try {
        // The root is tested for null before its name is read. A clipboard without layers ends the
        // command here, before a transaction is opened.
        if (!stream.LoadFromClipboard() || stream.GetRoot() == nullptr ||
            stream.GetRoot()->Name() != QStringLiteral("CutLayer"))
            return;
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("PopupMenuVYQItemPasteLayerClick: ") + QString::fromUtf8(E.what()));
        return;
    }
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    if (model->FrameList()->Count() == 0)
        return;
    // The number of pasted tracks steers everything below: the move to the click point, the
    // saving, the commit and the repaint.
    int32_t pasted = 0;
    {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        TLayerTrack *track = nullptr;
        {
            FForm.PrepareVYQUpdate();
            // This guard closes the first update pair at the end of its block, so the pair opened
            // further down for saving does not nest inside it.
            struct TDone {
                TMainForm &Form;
                ~TDone() { Form.VYQUpdated(); }
            } done{FForm};
            TWindowClipboardTimeline timeline(*FForm.TimeLineControl());
            pasted = PasteLayerTracksFromStream(stream, FForm.LayerView(), timeline);
            // Whatever layer is active after the paste is taken as the pasted one and is the
            // reference for the move.
            TVyqLayer *active = FForm.LayerView()->GetActiveLayer();
            auto *placed = dynamic_cast<TVyqGraphic2 *>(active);
            if (pasted > 0 && placed != nullptr) {
                track = FForm.TimeLineControl()->TimeLineBlock()->FindLayerTrack(active);
                const TFloatPoint scale = FForm.LayerView()->ViewScale();
                // The offset leads from this corner to the click. At a scale of 1.5 a click at X
                // 300 is 200 in page units; with the layer's left edge at 50, dx is 150. A scale
                // of 0 counts the click as 0 and avoids the division.
                const TFloatRect at = placed->Position();
                // The right-click point in page units; a title moves all its layers alike.
                const float dx = (scale.X != 0 ? float(FVYQCursorPos.X) / scale.X : 0) - at.Left;
                const float dy = (scale.Y != 0 ? float(FVYQCursorPos.Y) / scale.Y : 0) - at.Top;
                // For a track of a single layer the count stays 0, the list stays empty, and only
                // the active layer is moved.
                const int64_t count = track != nullptr && track->IsComplex() ? track->VyqCount() : 0;
                std::vector<TVyqGraphic2 *> moved;
                for (int64_t i = 0; i < count; ++i)
                    if (auto *g = dynamic_cast<TVyqGraphic2 *>(track->GetVyqLayerFromIndex(i)))
                        moved.push_back(g);
                if (moved.empty())
                    moved.push_back(placed);
                for (TVyqGraphic2 *g : moved) {
                    const TFloatRect p = g->Position();
                    // The same offset goes on opposite edges, so sizes do not change and the
                    // layers of a title keep their distances from one another.
                    g->SetPosition({p.Left + dx, p.Top + dy, p.Right + dx, p.Bottom + dy});
                }
            }
        }
        if (pasted > 0) {
            FForm.PrepareVYQUpdate();
            SettingsPanelToText(false);
            FForm.SaveTemplate();
            FForm.VYQUpdated();
            if (track != nullptr && track->IsComplex())
                UpdateLayerOptionsPanels();
            FForm.ProjectEditor()->SetModified(true);
        }
        // The transaction is told whether anything was pasted, so an empty paste is not passed on
        // as a change.
        edit.Commit(pasted > 0);
    }
    if (pasted > 0)
        FForm.TimeLineControl()->ForceRepaint();
}
