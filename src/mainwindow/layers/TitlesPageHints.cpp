// The titles page's first-use overlays: once per run, a moment after the page shows titles or
// texts, the overlay explains dragging one onto the timeline.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/WindowPlacement.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/layers/TitlesHintPlaces.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <algorithm>
#include <cmath>

namespace
{
// The second column when three fit, else the first.
int32_t MarkedColumnLeft(const THintThumbGrid &G)
{
    const int32_t columns = G.ThumbWidth > 0 ? (G.ViewWidth - G.ScrollBarWidth - 4) / G.ThumbWidth : 0;
    return columns >= 3 ? 2 * G.HorzBorder + G.ThumbWidth : G.HorzBorder;
}

// The thumbnail size + 4, centred on the cell at (Left, Top) of the browser's grid, which scrolls.
TRect ThumbMarker(const THintThumbGrid &G, int32_t Left, int32_t Top)
{
    const int32_t top = Top - G.ViewY;
    return TRect{Left - 2, top - 2, Left + G.ThumbWidth + 2, top + G.ThumbHeight + 2};
}

THintThumbGrid GridOf(const TImageEnMView *View)
{
    THintThumbGrid g;
    g.ViewWidth = View->Width();
    g.ScrollBarWidth = SystemVScrollWidth();
    g.ThumbWidth = View->ThumbWidth();
    g.ThumbHeight = View->ThumbHeight();
    g.HorzBorder = View->HorizBorder();
    g.VertBorder = View->VertBorder();
    g.ViewY = View->ViewY();
    return g;
}

TShape *MakeMarker(TMainForm &Form, const char *Name)
{
    auto *s = new TShape(&Form);
    s->SetName(QString::fromLatin1(Name));
    s->SetVisible(false);
    return s;
}

// The marker over the browser's thumbnail, in the browser parent's coordinates.
void PlaceMarker(TShape *Marker, TImageEnMView *View, const TRect &InView)
{
    if (Marker->Parent() != View->Parent())
        Marker->SetParent(View->Parent());
    Marker->SetBounds(View->Left() + InView.Left, View->Top() + InView.Top, InView.Right - InView.Left,
                      InView.Bottom - InView.Top);
}

TTimer *MakeTimer(TMainForm &Form, const char *Name, TNotifyEvent OnTimer)
{
    auto *t = new TTimer(&Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(100);
    t->SetOnTimer(std::move(OnTimer));
    return t;
}
} // namespace

TRect TitlesHintMarker(const THintThumbGrid &G)
{
    return ThumbMarker(G, MarkedColumnLeft(G), G.VertBorder);
}

TRect TextTitlesHintMarker(const THintThumbGrid &G)
{
    return ThumbMarker(G, MarkedColumnLeft(G), 2 * G.VertBorder + G.ThumbHeight);
}

TTitlesHintSpots TitlesHintSpots(const TPoint &SlidesOrigin, int32_t SlidesHeight, int32_t FirstSlideWidth,
                                 int32_t WindowWidth, const TPoint &LayersOrigin, int32_t LayersTop,
                                 int32_t LayersHeight, int32_t RulerHeight)
{
    TTitlesHintSpots s;
    const int32_t clipsWidth =
        FirstSlideWidth < 0 ? 285 : std::max(std::min(FirstSlideWidth, WindowWidth / 2), 30);
    s.Clips =
        TRect{SlidesOrigin.X, SlidesOrigin.Y, SlidesOrigin.X + clipsWidth, SlidesOrigin.Y + SlidesHeight};
    const int32_t left = std::max(s.Clips.Right + 220, 595);
    int32_t bottom = LayersOrigin.Y + LayersHeight;
    // A row scrolled under the ruler shows only its lower part.
    if (LayersTop < RulerHeight)
        bottom -= RulerHeight + std::max(0, -LayersTop);
    s.Layers = TRect{left, LayersOrigin.Y, left + 150, bottom};
    return s;
}

void TLayerOptionsPanel::CreateTitlesHintTimers()
{
    TimerTitlesHint = MakeTimer(FForm, "TimerTitlesHint", [this](TObject *S) { TimerTitlesHintTimer(S); });
    TimerTextTitlesHint =
        MakeTimer(FForm, "TimerTextTitlesHint", [this](TObject *S) { TimerTextTitlesHintTimer(S); });
    ImageTitlesHint = MakeMarker(FForm, "ImageTitlesHint");
    ImageTextTitlesHint = MakeMarker(FForm, "ImageTextTitlesHint");
}

void TLayerOptionsPanel::ArmTitlesPageHint()
{
    if (TimerTitlesHint == nullptr || FForm.SidePages()->ActivePage() != PageTitles)
        return;
    if (TitlesPageType() == 2 && TimerTitlesHint->Tag() == 0) {
        TimerTitlesHint->SetEnabled(false);
        TimerTitlesHint->SetEnabled(true);
    } else {
        ArmTextTitlesHint();
    }
}

void TLayerOptionsPanel::ArmTextTitlesHint()
{
    if (TimerTextTitlesHint == nullptr || FForm.SidePages()->ActivePage() != PageTitles ||
        TitlesPageType() != 1 || TimerTextTitlesHint->Tag() != 0)
        return;
    const TTimeLineModel &model = *FForm.TimeLineControl()->Model();
    if (model.FrameList()->Count() == 0 || model.LayersList()->Count() > 0)
        return;
    TimerTextTitlesHint->SetEnabled(false);
    TimerTextTitlesHint->SetEnabled(true);
}

void TLayerOptionsPanel::TimerTitlesHintTimer(TObject *)
{
    TimerTitlesHint->SetEnabled(false);
    TimerTitlesHint->SetTag(1);
    TTimeLineEx *timeline = FForm.TimeLineControl();
    if (timeline->Model()->VideoLayersList()->Count() > 0)
        return;
    // The marker and the spots where the window shows them, now and after it changed its size.
    const auto places = [this, timeline] {
        PlaceMarker(ImageTitlesHint, FImageEnTitles, TitlesHintMarker(GridOf(FImageEnTitles)));
        TTimeLineBlock *block = timeline->TimeLineBlock();
        const auto toWindow = [&](int32_t X, int32_t Y) {
            return FForm.ScreenToClient(timeline->ClientToScreen(TPoint{X, Y}));
        };
        const TSlideDrawInfo *first = timeline->Model()->FrameList()->Count() > 0
                                          ? block->LayerSlides->GetFirstVisibleSlides()
                                          : nullptr;
        const int32_t firstWidth = first != nullptr ? first->Rect.Right - first->Rect.Left : -1;
        const int32_t ruler = block->LayerTime->Height();
        const int32_t layersTop = block->LayerLayers->Top();
        return TitlesHintSpots(toWindow(91, block->LayerSlides->Top()), block->LayerSlides->Height(),
                               firstWidth, FForm.Width(), toWindow(0, std::max(layersTop, ruler)), layersTop,
                               block->LayerLayers->Height(), ruler);
    };
    const TTitlesHintSpots spots = places();
    THintOverlayRequest request;
    request.Relocate = [places](std::vector<THintOverlay::TTarget> &Targets) {
        const TTitlesHintSpots s = places();
        if (Targets.size() == 3) {
            Targets[1].Rect = s.Clips;
            Targets[2].Rect = s.Layers;
        }
    };
    ShowTitlesHint(&FForm, ImageTitlesHint, spots.Clips, spots.Layers, request);
}

void TLayerOptionsPanel::TimerTextTitlesHintTimer(TObject *)
{
    TimerTextTitlesHint->SetEnabled(false);
    TimerTextTitlesHint->SetTag(1);
    TTimeLineEx *timeline = FForm.TimeLineControl();
    const auto places = [this, timeline] {
        PlaceMarker(ImageTextTitlesHint, BrowserAddText, TextTitlesHintMarker(GridOf(BrowserAddText)));
        TTimeLineBlock *block = timeline->TimeLineBlock();
        const int32_t y =
            FForm.ScreenToClient(timeline->ClientToScreen(TPoint{0, block->LayerLayers->Top()})).Y;
        return TRect{190, y, 390, y + block->LayerLayers->Height()};
    };
    THintOverlayRequest request;
    request.Relocate = [places](std::vector<THintOverlay::TTarget> &Targets) {
        const TRect layers = places();
        if (Targets.size() == 2)
            Targets[1].Rect = layers;
    };
    ShowTextTitlesHint(&FForm, ImageTextTitlesHint, places(), request);
}
