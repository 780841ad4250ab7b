#pragma once
// The first-use overlays: a dark translucent layer drawn inside the main window over its whole
// client area, with nearly clear holes over the places it explains (a catalogue thumbnail, a list,
// a spot on the timeline), each ringed in amber, pointed at by an arrow and described in white.
// Each kind opens at most once per user: its settings value is written as it opens. Modal; any key
// or click ends it, and every key but Escape goes on to the window.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TControl;
class TImageEnMView;
class TsLabel;
class TImageButton;

enum class THintOverlayKind : uint8_t { Transition, Cutting, Effects, Titles, TextTitles };

class THintOverlay : public TForm
{
public:
    // One pointed place in the overlay's coordinates; Timeline places get the stronger tint.
    struct TTarget {
        TRect Rect;
        bool Timeline = false;
        // An image view gives the effects' first place its arrow beside the bottom-right corner.
        bool ImageView = false;
    };

    THintOverlay(TComponent *AOwner, THintOverlayKind Kind);

    THintOverlayKind Kind() const { return FKind; }
    std::vector<TTarget> Targets;
    // Puts the places where the window now shows them, after the window changed its size; none
    // keeps them where they were.
    std::function<void(std::vector<TTarget> &)> Relocate;
    // The drawn picture, the window's size.
    const QImage &Picture() const { return FPicture; }
    // Draws the picture from Targets at the window's size.
    void PaintImage32();
    // The modal result of a click at a point of the window: 1 inside a place that answers
    // clicks, else 2 (7 for the cutting hint).
    int32_t ClickResult(const TPoint &P) const;
    // The label of the given name (its text is the translated line).
    TsLabel *Label(const QString &Name) const;
    TImageButton *ButtonClose = nullptr;

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    THintOverlayKind FKind;
    QImage FPicture;
    void PaintTarget(size_t Index);
    // Two (or three) lines of labels drawn as one white block at (X, Y), X kept inside the right
    // edge; returns the block's height.
    int32_t PaintText(const QStringList &Labels, int32_t X, int32_t Y, bool MeasureOnly = false);
};

// What a show routine needs besides its places: Prepare runs once the overlay is sure to open
// (after its settings value was found missing) and may move the places, as the timeline scrolls.
struct THintOverlayRequest {
    std::function<void(std::vector<THintOverlay::TTarget> &)> Prepare;
    // The cutting hint: the kind (TypeItem) of the first clip, choosing the photo or title texts.
    int32_t FirstClipKind = 0;
    // The overlay's Relocate.
    std::function<void(std::vector<THintOverlay::TTarget> &)> Relocate;
};

bool IsTransitionHintVisible();
bool IsCuttingHintVisible();
bool IsEffectsHintVisible();
bool IsTitlesHintVisible();
bool IsTextTitlesHintVisible();
// Whether any of the five is up.
bool IsAnyHintOverlayVisible();

// Each shows its overlay once and gives the modal result: 1 after a click inside a place, 2 after a
// key, a click elsewhere or when nothing was shown (the cutting hint: 7 for a click elsewhere). A
// null control gives an empty place. The square is in the timeline's client co-ordinates, the row
// rectangles in the main window's.
// A caller's Relocate runs first after a resize; the places of the given controls are then taken
// again from where the controls now are.
int32_t ShowTransitionHint(TCustomForm *MainWindow, TControl *Control,
                           const THintOverlayRequest &Request = {});
int32_t ShowCuttingHint(TCustomForm *MainWindow, TControl *TimeLine, const TRect &Square,
                        const THintOverlayRequest &Request = {});
int32_t ShowEffectsHint(TCustomForm *MainWindow, TControl *List, TControl *Image,
                        const THintOverlayRequest &Request = {});
int32_t ShowTitlesHint(TCustomForm *MainWindow, TControl *Image, const TRect &ClipsRow,
                       const TRect &LayersRow, const THintOverlayRequest &Request = {});
int32_t ShowTextTitlesHint(TCustomForm *MainWindow, TControl *Image, const TRect &LayersRow,
                           const THintOverlayRequest &Request = {});
// A marker's bounds over the thumbnail in column Col and row Row of a browser, in the browser's
// co-ordinates: the thumbnail size + 4, centred on the thumbnail where the browser now draws it.
TRect ThumbnailHintPlace(const TImageEnMView &View, int32_t Col, int32_t Row);
// The overlay of a kind while it is open, else null.
THintOverlay *OpenHintOverlay(THintOverlayKind Kind);
// The settings value that marks a kind as seen.
QString HintOverlayValueName(THintOverlayKind Kind);
