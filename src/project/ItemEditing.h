#pragma once
// What the storyboard's editing does to one item and its slide: the slide's lengths, cut, names,
// volume points and transition taken from the item, the pictures of a new slide, the improvement
// rule of the slide's icon, the time an inserted item adds, and the text layers of an item. The
// document calls these around its item and slide lists.
#include "src/project/ItemPreviews.h"
#include "src/project/VideoItemServices.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TFrame;
class TVideoItem;
class TVyqProjectView;

// Whether any of the item's own picture improvements is in effect.
bool IsItemImproved(const TVideoItem &Item);

// Fills a new slide from its item and links it to the item (transition into the next item
// included). AddVolumePoints: a clip with sound gets envelope points at both cut ends. ShowMute:
// the slide takes the clip's mute icon (adding; inserting leaves it).
void FillSlideFromItem(TFrame &Slide, TVideoItem &Item, bool AddVolumePoints, bool ShowMute);

// The new slide's thumbnail and the item's mini preview. PreviewItem (may be null or empty)
// stays the caller's; when adding (Letterbox) it is resized in place and letterboxed in black into
// the storyboard picture size. Without a usable one the item is asked at the storyboard size: a
// clip at its cut start when adding (ClipAtCutBegin), otherwise at no position.
void MakeSlidePictures(TFrame &Slide, TVideoItem &Item, TBitmap32 *PreviewItem, bool Letterbox,
                       bool ClipAtCutBegin, const TStoryBoardSizes &Sizes);

// The selected slide's picture after its item's settings changed: a still item with a layer view
// shows the view's current picture letterboxed on transparent, anything else the item's own
// preview; both at Size (the storyboard picture size). Sets the item's PaintVYQ. Null when no
// picture can be made.
std::unique_ptr<TBitmap32> UpdatedItemPicture(TVideoItem &Item, TVyqProjectView *PaintVYQ, TPoint Size);

// The slide takes Picture (UpdatedItemPicture's) brought down to no more than Thumbnail.
void KeepSlidePicture(TFrame &Slide, const TBitmap32 &Picture, TPoint Thumbnail);

// A crop stored without its source size takes the item's original size; a clip's height follows
// its display aspect.
void TakeCropSourceSize(TVideoItem &Item);

// The state icons of an item's slide after an edit: effect, rotation, improvement, cut, speed and
// pan-zoom. Icons is null when the caller has no effect stack at hand.
void SetSlideIcons(TFrame &Slide, const TVideoItem &Item, const TItemEffectIcons *Icons);

// The item's speed as a divisor: 1 for a speed that is not positive.
double ItemSpeed(const TVideoItem &Item);
// How far the rows linked to the storyboard move after an inserted item, in ms: its played length
// less its transition, rounded half to even.
int64_t InsertedItemShift(const TVideoItem &Item);
// How far the following items' source start moves, in microseconds (the played start moves by
// this divided by ItemSpeed).
int64_t InsertedItemOffset(const TVideoItem &Item);

// Text layers with text over all pages of the item's layer document; 0 for none or one that does
// not load.
int32_t GetCountTextLayers(const TVideoItem &Item);
