/*
 * Draws the skin pictures into bitmaps that this object owns and hands them to the rows of a
 * time-line block. Change drops the earlier set, builds three looks for clips, volume bands,
 * transitions and the playhead, then fills the single pictures and resizes the block. The rows'
 * picture fields are plain pointers, so this object has to live as long as they are in use.
 */
#include "src/timeline/control/TimeLineBitmaps.h"

#include "platform/gr32/Bitmap32.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineRows.h"
#include "src/timeline/control/TimeLineSlides.h"

TTimeLineBitmaps::TTimeLineBitmaps() = default;
TTimeLineBitmaps::~TTimeLineBitmaps() = default;

// FPictures keeps ownership; the returned pointer stays valid while the vector grows, because only
// the owning pointers move. Border 0 leaves the frame out.
TBitmap32 *TTimeLineBitmaps::Add(int32_t W, int32_t H, unsigned Fill, unsigned Border)
{
    auto b = std::make_unique<TBitmap32>(W, H);
    b->Clear(Fill);
    b->SetDrawMode(dmBlend);
    if (Border)
        b->FrameRectS(0, 0, W, H, Border);
    FPictures.push_back(std::move(b));
    return FPictures.back().get();
}

void TTimeLineBitmaps::Change(TTimeLineBlock &Block)
{
    // Pictures from an earlier call die here, so the code below has to replace the rows' pointers
    // to them before the next drawing.
    FPictures.clear();
    // Clip pieces: 71 high, one look per state.
    const unsigned clipFill[3] = {0xFFDADFE6, 0xFFE4E9F0, 0xFFC5D7EA};
    const unsigned clipBorder[3] = {0xFF9AA4B0, 0xFF7F8A96, 0xFF367FA3};
    // The slots follow the order of the colour tables: normal, move, down.
    TStretchDrawer *clip[3] = {&Block.LayerSlides->FFrameDrawer.NormalDrawer,
                               &Block.LayerSlides->FFrameDrawer.MoveDrawer,
                               &Block.LayerSlides->FFrameDrawer.DownDrawer};
    TStretchDrawer *band[3] = {&Block.LayerSlides->FTrackDrawer.NormalDrawer,
                               &Block.LayerSlides->FTrackDrawer.MoveDrawer,
                               &Block.LayerSlides->FTrackDrawer.DownDrawer};
    TStretchDrawer *trans[3] = {&Block.LayerSlides->FTransitionDrawer.NormalDrawer,
                                &Block.LayerSlides->FTransitionDrawer.MoveDrawer,
                                &Block.LayerSlides->FTransitionDrawer.DownDrawer};
    TStretchDrawer *thumb[3] = {&Block.LayerThumb->FThumbDrawer.NormalDrawer,
                                &Block.LayerThumb->FThumbDrawer.MoveDrawer,
                                &Block.LayerThumb->FThumbDrawer.DownDrawer};
    for (int s = 0; s < 3; ++s) {
        TBitmap32 *l = Add(4, 71, clipFill[s], 0);
        l->VertLineS(0, 0, 70, clipBorder[s]);
        l->HorzLineS(0, 0, 3, clipBorder[s]);
        l->HorzLineS(0, 70, 3, clipBorder[s]);
        // One column with border pixels at top and bottom, so stretching it sideways keeps both
        // edge lines.
        TBitmap32 *c = Add(1, 71, clipFill[s], 0);
        c->SetPixel(0, 0, clipBorder[s]);
        c->SetPixel(0, 70, clipBorder[s]);
        TBitmap32 *r = Add(4, 71, clipFill[s], 0);
        r->VertLineS(3, 0, 70, clipBorder[s]);
        r->HorzLineS(0, 0, 3, clipBorder[s]);
        r->HorzLineS(0, 70, 3, clipBorder[s]);
        clip[s]->SetPieces(l, c, r);
        // Volume band: 27 high.
        TBitmap32 *bl = Add(2, 27, 0xFFF4F6F8, 0);
        TBitmap32 *bc = Add(1, 27, 0xFFF4F6F8, 0);
        TBitmap32 *br = Add(2, 27, 0xFFF4F6F8, 0);
        bc->SetPixel(0, 26, clipBorder[s]);
        band[s]->SetPieces(bl, bc, br);
        // Transition mark: 46 x 46.
        TBitmap32 *t = Add(46, 46, s == 2 ? 0xFFFFFFFF : 0xFFF7F7F7, clipBorder[s]);
        trans[s]->SetPieces(t, nullptr, nullptr);
        // Playhead: 21 wide, a head over the ruler and a line below.
        TBitmap32 *h = Add(21, 40, 0, 0);
        const unsigned head = s == 2 ? 0xFF2A6F90 : s == 1 ? 0xFF4A9AC0 : 0xFF367FA3;
        h->FillRectS(3, 0, 18, 14, head);
        // The head narrows by a pixel per side and row: row 14 spans 4 to 16, row 19 spans 9 to
        // 11, around the line at column 10.
        for (int y = 14; y < 20; ++y)
            h->HorzLineS(3 + (y - 13), y, 17 - (y - 13), head);
        h->VertLineS(10, 20, 39, head);
        thumb[s]->SetPieces(h, nullptr, nullptr);
    }
    Block.LayerSlides->FSeparatorBitmap = Add(3, 71, 0xFF367FA3, 0);
    Block.LayerSlides->FSeparatorMoveBitmap = Add(4, 80, 0xFFE0533D, 0);
    Block.LayerSlides->FSoundMarkerBitmap = Add(7, 7, 0xFFFFFFFF, 0xFF373F5D);
    Block.LayerSlides->FMultiForMovingPreview = Add(120, 98, 0xFFDADFE6, 0xFF367FA3);
    // The drag picture's left edge fades from clear to full over 24 columns.
    TBitmap32 *mask = Add(24, 98, 0xFFFFFFFF, 0);
    for (int32_t x = 0; x < 24; ++x) {
        // Column 0 gives 0, column 11 gives 121 and column 23 gives 255.
        const unsigned v = unsigned(x * 255 / 23);
        mask->VertLineS(x, 0, 97, 0xFF000000u | (v << 16) | (v << 8) | v);
    }
    mask->SetDrawMode(dmOpaque);
    Block.LayerSlides->FMaskForMovingPreview = mask;
    // Comes last, when the rows already have the new pictures.
    Block.Resize();
}
