// Painting of the music and voice rows: bars, waveforms, envelopes, names, the drop marker and the
// drag picture.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/AppLog.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace
{
// Names are drawn on one line.
QString OneLine(QString Text)
{
    // Each break character becomes its own space, so a "\r\n" pair leaves two spaces.
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

} // namespace

// Runs the base layer's painting first, then adds the vertical link lines over it. The second clip
// starts at x = 91, which keeps the lines off the strip at the left. The caller's clip is put back
// at the end.
void TTimeLineLayerTracks::PaintLinks(TBitmap32 &Buffer)
{
    const TRect old = Buffer.ClipRect();
    Buffer.SetClipRect(TRect{0, 0, Buffer.Width(), Buffer.Height() - 11});
    TTimeLineLayer::Paint(Buffer);
    Buffer.SetClipRect(TRect{91, 0, Buffer.Width(), Buffer.Height() - 12});
    if (FLink) {
        TTimeLineEx *c = Control();
        const TFormTimeLineMoving *o = c ? c->MovingForm() : nullptr;
        const bool overlay = o && o->Visible();
        for (size_t i = 0; i < VisibleTracks.size(); ++i) {
            // While the moving form is visible, the pressed track gets no link line at its old
            // place.
            if (overlay && VisibleTracks[i].Index == FLastHitTestInfo.TrackIndex)
                continue;
            PaintLinkLine(int32_t(i), Buffer, VisibleTracks[i].Rect, false);
        }
    }
    Buffer.SetClipRect(old);
}

// Draws a thin vertical bar from the bottom edge of the slides layer down to 32 pixels below the
// top of Rect. Index selects the visible track whose full width decides offset and colour. Rect
// gives the position and may be cut at x = 91 when ClipLeft is set.
void TTimeLineLayerTracks::PaintLinkLine(int32_t Index, TBitmap32 &Buffer, const TRect &Rect, bool ClipLeft)
{
    if (!FLink || Index < 0 || Index >= int32_t(VisibleTracks.size()))
        return;
    TRect r = Rect;
    if (ClipLeft)
        r.Left = std::max(r.Left, 91);
    const int32_t w = VisibleTracks[size_t(Index)].Rect.Width();
    // The bar sits FLineLinkOffset in from the left, or centred when the track is too narrow for
    // that. With a link width of 4 and an offset of 20, a 100 pixel track gives min(48, 20) = 20,
    // a 20 pixel track gives 8, and a 2 pixel track gives 0.
    const int32_t o = std::clamp((w - FLineLinkWidth) / 2, 0, std::max(0, FLineLinkOffset));
    const int32_t x1 = r.Left + o;
    // The bar ends at the right edge of the track but keeps a width of at least one pixel.
    const int32_t x2 = std::max(std::min(x1 + FLineLinkWidth, r.Right), x1 + 1);
    const int32_t y1 = FParent->LayerSlides->Top() + FParent->LayerSlides->Height();
    const int32_t y2 = r.Top + 32;
    // On a track no wider than the bar, the mask leaves the colour alone and cuts the alpha bits,
    // so 0xFF becomes 0x90.
    const TColor32 color = w > FLineLinkWidth ? FLineLinkColor : (FLineLinkColor & 0x90FFFFFF);
    BlendFrame(Buffer, x1, y1, x2, y2, color);
}

// Draws the row from back to front: tracks, the selected interval, the cut arrows, then the hint
// for an empty row. The clip is set once here, and PaintTrack reads it and restores it after its
// own narrower clips, so the later steps rely on it.
void TTimeLineLayerTracks::Paint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c)
        return;
    Buffer.SetClipRect(TRect{91, 0, Buffer.Width(), Buffer.Height() - 12});
    const TFormTimeLineMoving *o = c->MovingForm();
    const bool overlay = o && o->Visible();
    for (size_t i = 0; i < VisibleTracks.size(); ++i) {
        const TTrackDrawInfo &e = VisibleTracks[i];
        // A selected track that is being dragged is shown by the moving form, so it is left out of
        // the row.
        if (overlay && e.Index == FLastHitTestInfo.TrackIndex && FTracks && FTracks->GetTrack(e.Index) &&
            FTracks->GetTrack(e.Index)->Select())
            continue;
        PaintTrack(int32_t(i), Buffer, e.Rect, true, 0, 0);
    }
    if (fSelectInterval.isSelect) {
        // Vertical inset that centres a box of the skin bitmap's height in the row. Without a
        // bitmap it stays at 1 pixel.
        int32_t v = 1;
        if (const TBitmap32 *b = FTrackDrawer.NormalDrawer.BitmapLeft)
            v = (FHeight - b->Height()) / 2;
        const double k = TimeLinePixelsPerSecond * FParent->Scale() / 1000.0;
        const int64_t a = RoundPx(double(fSelectInterval.TimeBgn) * k);
        // During recording the interval grows with the current time position instead of ending at
        // the stored TimeEnd.
        const int64_t e = fSelectInterval.isRecWorking ? FParent->TimePosition() : fSelectInterval.TimeEnd;
        const int64_t b = RoundPx(double(e) * k);
        const int32_t left = ClampPx(a - FParent->HPos() + TimeLineLeftPanel);
        // The width comes from the unscrolled positions, so scrolling does not change it. An empty
        // or reversed interval fails the next test and is not drawn.
        const int32_t right = ClampPx(int64_t(left) + (b - a));
        if (left < right)
            FTrackDrawer.Draw(TRect{left, FTop + v, right, FTop + FHeight - v}, Buffer, 2);
    }
    PaintCutArrows(Buffer);
    PaintEmptyHint(Buffer);
    Buffer.ResetClipRect();
}

// Paints one visible track, either in place or into the drag picture. Rect is the target area in
// Buffer, while e.Rect and the sound markers stay in row coordinates, and Dx and Dy move those
// points into Buffer. Drawing order is skin, waveform, plain icons, volume line with markers,
// hovered icon, name, and a veil for inactive tracks. It also changes data: it refills
// e.VolumeLinePoints and may set the track's speed.
void TTimeLineLayerTracks::PaintTrack(int32_t Index, TBitmap32 &Buffer, const TRect &Rect, bool ClipLeft,
                                      int32_t Dx, int32_t Dy)
{
    if (Index < 0 || Index >= int32_t(VisibleTracks.size()))
        return;
    TTrackDrawInfo &e = VisibleTracks[size_t(Index)];
    TMusicTrack *t = FTracks ? FTracks->GetTrack(e.Index) : nullptr;
    TTimeLineEx *c = Control();
    if (!t || !c)
        return;
    const bool inTrim = FCutIndex != -1 && FCutIndex == e.Index && FCutRect.Width() > 0;
    // Cleared before anything else, so no points from an earlier paint remain when the volume line
    // is not drawn this time.
    e.VolumeLinePoints.clear();
    const TArraySoundMarkerInfo markers = e.SoundMarkers;
    THitTestInfoTrack hover;
    // Hover is looked up only with no button down and no move in progress. Otherwise hover keeps
    // its defaults.
    if (Mouse && FParent->MovingMode == mmNone && !FParent->FMouseDown) {
        const TPoint m = c->ScreenToClient(Mouse->CursorPos());
        hover = HitTestInfoAtPos(m.X, m.Y, Index);
    }
    // Drawing state used for the skin and all colours below: 0 normal, 1 under the mouse, 2
    // selected. Selection wins over hover.
    int32_t s = 0;
    if (t->Select())
        s = 2;
    else if (hover.IsTrack || hover.IsLeftCut || hover.IsRigthCut || hover.IsSoundMarker)
        s = 1;
    TRect skin = Rect;
    if (ClipLeft)
        skin.Left = std::max(skin.Left, 91);
    FTrackDrawer.Draw(skin, Buffer, s);

    TColor32 wave = s == 1 ? FColorTrackWaveMove : s == 2 ? FColorTrackWaveDown : FColorTrackWaveNormal;
    if (FTracksMute || t->Mute)
        wave = FColorTrackWaveMute;
    const TRect saved = Buffer.ClipRect();
    const bool clips = c->FrameList()->Count() > 0;
    if (const TWavePaintData *w = t->WavePaintData(); w && !w->IsEmpty()) {
        // The speed is a divisor in the wave scale below, so zero is replaced by 1, and the change
        // is stored in the track.
        if (t->Speed() == 0.0f)
            t->SetSpeed(1.0f);
        // In the row, the wave is kept right of x = 91 and one pixel inside the side edges. In the
        // drag picture it is limited to a band 38 pixels high at the bottom of Rect.
        TRect clip = ClipLeft ? TRect{std::max(e.Rect.Left + 1, 91), e.Rect.Top + 2, e.Rect.Right - 1,
                                      e.Rect.Bottom - 1}
                              : TRect{Rect.Left + 1, Rect.Bottom - 39, Rect.Right - 1, Rect.Bottom - 1};
        // When frames exist, the wave stops at the end of the main volume map. Its duration is
        // turned into pixels, then shifted by the left panel and the scroll position.
        if (FVolumeControlMain && clips)
            clip.Right = std::min<int64_t>(
                clip.Right, int64_t(RoundPx(double(FVolumeControlMain->MaxDuration()) / 1000.0 *
                                            TimeLinePixelsPerSecond * FParent->Scale())) +
                                TimeLineLeftPanel - FParent->HPos());
        Buffer.SetClipRect(clip);
        TRect dst = Rect;
        dst.Top += 2;
        // A faster track is drawn shorter: at scale 1, speed 2 gives a factor of 2.0 * 1 / 2 = 1,
        // and speed 0.5 gives 4.
        w->PaintWaveData(&Buffer, t, wave, dst, 2, false, clips ? FVolumeControlMain : nullptr,
                         e.TrackTimeBegin, 2.0 * FParent->Scale() / double(t->Speed()), t->GainVolume);
        Buffer.SetClipRect(saved);
    }
    const TBitmap32 *mutePic = c->FIcons[8].get();
    const TBitmap32 *speedPic = c->FIcons[5].get();
    const bool showMute = t->Mute && mutePic && !mutePic->Empty();
    const bool showSpeed = double(t->Speed()) != 1.0 && speedPic && !speedPic->Empty();
    // Taking the larger left edge keeps icons and volume line inside the clip that the caller had
    // set, since this rectangle replaces that clip.
    const TRect iconClip{std::max(saved.Left, Rect.Left + 2), Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
    // Icons in 16 x 16 cells; Hovered draws only the one under the mouse, highlighted.
    auto icons = [&](bool Hovered) {
        if (!showMute && !showSpeed)
            return;
        Buffer.SetClipRect(iconClip);
        int32_t x = Rect.Left + 4;
        for (const auto &[show, pic, kind] :
             {std::tuple{showMute, mutePic, btnMute}, std::tuple{showSpeed, speedPic, btnSpeed}}) {
            if (!show)
                continue;
            const int32_t y = Rect.Top + (Rect.Height() - pic->Height()) / 2;
            const bool hit = hover.IsBtnEffect == kind;
            if (hit == Hovered) {
                TBitmap32 cell;
                cell.SetSize(16, 16);
                if (Hovered) {
                    // Opaque red serves as a key colour. The icon is blended over it, and pixels
                    // that are still pure red afterwards become fully transparent. The count of
                    // 256 is the 16 x 16 cell.
                    cell.Clear(0xFFFF0000);
                    cell.SetDrawMode(dmBlend);
                    TBitmap32 src;
                    src.Assign(*pic);
                    src.SetDrawMode(dmBlend);
                    cell.Draw(cell.BoundsRect(), src.BoundsRect(), src);
                    TColor32 *p = cell.Bits();
                    for (int32_t k = 0; k < 256; ++k)
                        if ((p[k] & 0x00FFFFFF) == 0x00FF0000)
                            p[k] = 0;
                    DarkenChannels(cell, 1 | 2, 20);
                    cell.SetDrawMode(dmBlend);
                    Buffer.Draw(x, y, cell);
                } else {
                    // The plain icon is blended over a copy of the track's own pixels, and the
                    // finished cell is then put back in the same place.
                    cell.Draw(TRect{0, 0, 16, 16}, TRect{x, y, x + 16, y + 16}, Buffer);
                    TBitmap32 src;
                    src.Assign(*pic);
                    src.SetDrawMode(dmBlend);
                    cell.Draw(cell.BoundsRect(), src.BoundsRect(), src);
                    Buffer.Draw(x, y, cell);
                }
            }
            // The step is taken even when this pass skips the icon, so both passes agree on
            // positions. With both icons shown they start at Left + 4 and Left + 22; a lone speed
            // icon starts at Left + 4.
            x += 18;
        }
        Buffer.SetClipRect(saved);
    };
    icons(false);

    if ((!c->FDrawVolumePointOnlySelectTrack || t->Select()) && !markers.empty()) {
        Buffer.SetClipRect(iconClip);
        const TColor32 line = s == 1   ? FColorSoundLineMove
                              : s == 2 ? FColorSoundLineDown
                                       : FColorSoundLineNormal;
        // The line runs flat from the left edge to the first marker and from the last marker to
        // the right edge. For a track from x = 100 to 300 with markers (150, 20) and (220, 35),
        // the stored points are (100, 20), (150, 20), (220, 35) and (300, 35).
        TPoint prev{e.Rect.Left, markers.front().P.Y};
        e.VolumeLinePoints.reserve(markers.size() + 2);
        e.VolumeLinePoints.push_back(prev);
        auto seg = [&](const TPoint &b) {
            Buffer.LineAS(prev.X + Dx, prev.Y + Dy, b.X + Dx, b.Y + Dy, line, true);
            // Points are stored without Dx and Dy, so they stay in row coordinates even when the
            // drag picture is painted.
            e.VolumeLinePoints.push_back(b);
            prev = b;
        };
        for (const TSoundMarkerInfo &m : markers)
            seg(m.P);
        seg(TPoint{e.Rect.Right, markers.back().P.Y});
        Buffer.SetClipRect(saved);
        if (FSoundMarkerBitmap && !FSoundMarkerBitmap->Empty()) {
            // A marker may hang a little over the track's edge. With a 12 pixel bitmap q is 4, so
            // a marker up to 2 pixels left of Rect.Left is still drawn, which is why the narrow
            // clip was lifted first.
            const int32_t q = FSoundMarkerBitmap->Width() / 3;
            for (const TSoundMarkerInfo &m : markers) {
                const int32_t x = m.P.X;
                if (x + q + Dx >= 0 && x - q + Dx <= Buffer.Width() && Rect.Left + 2 <= x + q + Dx &&
                    x - q + Dx <= Rect.Right - 2)
                    Buffer.Draw(x - FSoundMarkerBitmap->Width() / 2 + Dx,
                                m.P.Y - FSoundMarkerBitmap->Height() / 2 + Dy, *FSoundMarkerBitmap);
            }
        }
    }
    // The hovered icon comes after the volume line, so the line does not cross it.
    icons(true);

    if (Rect.Width() <= 23)
        return;
    Buffer.Font().Size = 9;
    const TColor32 outline = s == 1   ? FColorBorderTextMove
                             : s == 2 ? FColorBorderTextDown
                                      : FColorBorderTextNormal;
    const TColor32 color = s == 2 ? Color32(47, 68, 73) : Color32(47, 47, 47);
    const QString full = OneLine(!t->Title.isEmpty() ? t->Title : QFileInfo(t->FileName).fileName());
    const int32_t th = FTexts.Height(Buffer);
    auto place = [&](const TRect &B, QString &text, int32_t &tw) {
        text = full;
        tw = FTexts.Width(Buffer, text);
        const int32_t W = B.Width();
        // The name needs 32 spare pixels. In a 100 pixel box, a 60 pixel name stays whole and
        // starts at Left + 20, while an 80 pixel name is shortened to fit 68.
        if (W - 80 < tw && W < tw + 32) {
            text = ShortenTextToFit(FTexts, Buffer, text, W - 32);
            tw = FTexts.Width(Buffer, text);
        }
        return TPoint{B.Left + (W - tw) / 2, B.Top + (B.Height() - th) / 2};
    };
    QString text;
    int32_t tw = 0;
    // During a trim the name is first centred in FCutRect rather than in the track's rectangle.
    TPoint at = place(inTrim ? FCutRect : Rect, text, tw);
    if (inTrim) {
        const bool inside =
            at.X >= Rect.Left && at.Y >= Rect.Top && at.X + tw < Rect.Right && at.Y + th < Rect.Bottom;
        const bool room = at.X - Rect.Left >= 32 && Rect.Right - (at.X + tw) >= 32;
        // The position from FCutRect is kept. Otherwise the name is pinned 32 pixels from the edge
        // being cut if it fits with 32 pixels on both sides, and failing that it is fitted and
        // centred anew in Rect.
        if (inside && (room || FCutRect.Width() <= Rect.Width())) {
        } else if (tw + 64 <= Rect.Width() && FLastHitTestInfo.IsLeftCut) {
            at.X = Rect.Left + 32;
        } else if (tw + 64 <= Rect.Width() && FLastHitTestInfo.IsRigthCut) {
            at.X = Rect.Right - 32 - tw;
        } else {
            at = place(Rect, text, tw);
        }
    }
    FTexts.Draw(Buffer, at.X, at.Y, text, color, outline);
    if (t->Inactive()) {
        // The veil goes over everything drawn so far, name included, as white at about 38 percent
        // opacity.
        Buffer.SetClipRect(saved);
        BlendFill(Buffer, Rect, 0x60FFFFFF);
    }
}

// Draws arrows at the track edge that can be trimmed. The inner arrow is shown whenever an edge is
// hit. The outer one needs both trimmed material to bring back and free room beside the track.
void TTimeLineLayerTracks::PaintCutArrows(TBitmap32 &Buffer)
{
    try {
        const TMovingMode mm = FParent->MovingMode;
        TTimeLineEx *c = Control();
        if (mm == mmEffect || mm == mmTrack || mm == mmNewLayer || !c || !FTracks)
            return;
        THitTestInfoTrack h;
        if (FParent->FMouseDown) {
            // With the button down, the stored hit keeps the arrows on the pressed edge even if
            // the mouse has moved off it.
            h = FLastHitTestInfo;
        } else if (Mouse) {
            const TPoint m = c->ScreenToClient(Mouse->CursorPos());
            h = HitTestInfoAtPos(m.X, m.Y);
        }
        if (h.TrackIndex < 0 || h.VisibleIndex < 0 || h.VisibleIndex >= int32_t(VisibleTracks.size()) ||
            !(h.IsLeftCut || h.IsRigthCut))
            return;
        const TMusicTrack *t = FTracks->GetTrack(h.TrackIndex);
        if (!t)
            return;
        const TRect R = VisibleTracks[size_t(h.VisibleIndex)].Rect;
        auto draw = [&](const TBitmap32 *b, int32_t x) {
            if (b && !b->Empty())
                Buffer.Draw(x, R.Top + (R.Height() - b->Height()) / 2 + 1, *b);
        };
        if (h.IsLeftCut) {
            draw(FArrowLeft, R.Left + 4);
            if (t->CutBegin > 0 && t->GetSilenceDuration(false) > 0 && FArrowRight)
                draw(FArrowRight, R.Left - FArrowRight->Width() - 2);
        } else {
            if (FArrowRight)
                draw(FArrowRight, R.Right - FArrowRight->Width() - 4);
            const TMusicTrack *next = FTracks->GetTrack(h.TrackIndex + 1);
            // Room on the right is read from the silence of the following track. With no following
            // track, the room counts as free.
            if (t->CutEnd < t->Duration && (!next || next->GetSilenceDuration(false) > 0))
                draw(FArrowLeft, R.Right + 2);
        }
    } catch (const std::exception &e) {
        // The error is logged and goes no further, so Paint still reaches the hint and the clip
        // reset.
        if (AppLog)
            AppLog->LogW(
                QStringLiteral("TTimeLineLayerTracks.PaintCutArrows: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TTimeLineLayerTracks::PaintEmptyHint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c || !FTracks)
        return;
    QString text = IsMusicRow() ? c->FHintMusic : c->FHintForRecords;
    // The hint is for a row without tracks in a timeline that already has frames.
    if (text.isEmpty() || FTracks->Count() > 0 || c->FrameList()->Count() == 0)
        return;
    text = OneLine(text);
    Buffer.Font().Size = 9;
    int32_t tw = FTexts.Width(Buffer, text);
    const TRect box{TimeLineLeftPanel, FTop, Buffer.Width(), FTop + FHeight};
    if (box.Width() < tw) {
        text = ShortenTextToFit(FTexts, Buffer, text, box.Width() - 8);
        tw = FTexts.Width(Buffer, text);
    }
    const TColor32 grey = Color32(130, 130, 130);
    const int32_t th = FTexts.Height(Buffer);
    FTexts.Draw(Buffer, box.Left + (box.Width() - tw) / 2, FTop + (FHeight - th) / 2, text, grey, 0);
}

// Draws the drop marker for a dragged track. Its x is chosen in this order: the magnetic position,
// the edge of the track found under the drag, the nearer edge of a neighbouring track, and last
// the free drag position.
void TTimeLineLayerTracks::PaintMoving(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    const TBitmap32 *center = FSeparatorMoveDrawer.NormalDrawer.BitmapCenter;
    if (!c || FParent->MovingMode != mmTrack || !center || center->Empty() || DisablePaintSeparator)
        return;
    const int32_t my = FParent->MovingPos.Y;
    if (my < FTop || my > FTop + FHeight)
        return;
    const TTrackMovingInfo q = GetIndexTrackForMovingPos(false);
    const TFormTimeLineMoving *o = c->MovingForm();
    const bool shown = o && o->Visible();
    const TPoint oc = o ? c->ScreenToClient(TPoint{o->Left(), o->Top()}) : TPoint{};
    // Default vertical span: 40 pixels from the top of the moving form. The branches below replace
    // it when they follow a track's edge or when the form is not shown.
    int32_t x, top = oc.Y, bottom = oc.Y + 40;
    const int32_t pressed = FLastHitTestInfo.VisibleIndex;
    if (FParent->UseMagneticTracks && FParent->FMagneticState == 1) {
        x = ClampPx(FParent->FMagneticPosOld);
    } else if (q.Index >= 0) {
        top = q.Rect.Top;
        bottom = q.Rect.Bottom;
        x = q.FromRigth ? q.Rect.Right : q.Rect.Left;
    } else if (q.NearIndex >= 0 && q.NearIndex != pressed && FParent->MovingPos.X >= q.Rect.Left &&
               FParent->MovingPos.X <= q.Rect.Right) {
        // The nearer edge wins. For a track from 200 to 300, x = 240 gives 200 and x = 260 gives
        // 300; the exact middle goes left.
        x = FParent->MovingPos.X <= q.Rect.Left + q.Rect.Width() / 2 ? q.Rect.Left : q.Rect.Right;
    } else {
        x = shown ? oc.X : FParent->MovingPos.X;
        if (!shown) {
            top = FTop;
            bottom = FTop + FHeight;
        }
        // With the timeline scrolled to its start, a drag over the left panel means the first
        // position. When scrolled further, such an x is dropped by the check below.
        if (FParent->HPos() <= 0 && x <= TimeLineLeftPanel)
            x = TimeLineLeftPanel;
    }
    if (x < TimeLineLeftPanel)
        return;
    const int32_t h = std::max(1, bottom - top);
    Buffer.ResetClipRect();
    if (!BitmapCenterTmp) {
        BitmapCenterTmp = std::make_unique<TBitmap32>();
        BitmapCenterTmp->Assign(*center);
        BitmapCenterTmp->SetDrawMode(dmBlend);
    }
    // The stretched copy is kept between paints and rebuilt when the height changes. It is made
    // from the original bitmap each time, so repeated stretching does not add up.
    if (BitmapCenterTmp->Height() != h) {
        StretchBorderBitmap(center, BitmapCenterTmp.get(), h, 6, 6);
        BitmapCenterTmp->SetDrawMode(dmBlend);
    }
    // With links on and the form shown, the marker is centred on the upper 32 pixels, the same
    // depth that link lines reach. A 40 pixel marker then starts 4 pixels above top.
    const int32_t k = FLink && shown ? 32 : h;
    Buffer.Draw(x - BitmapCenterTmp->Width() / 2, top + (k - BitmapCenterTmp->Height()) / 2,
                *BitmapCenterTmp);
}

// Prepares the picture that the moving form shows, using PaintTrack on the pressed track. The
// picture is no wider than the control, so a long track shows the part around the grab point, with
// its cut sides faded by a mask.
void TTimeLineLayerTracks::RenderMovingPicture()
{
    TTimeLineEx *c = Control();
    const int32_t vi = FLastHitTestInfo.VisibleIndex;
    if (!c || vi < 0 || vi >= int32_t(VisibleTracks.size()))
        return;
    const TRect R = VisibleTracks[size_t(vi)].Rect;
    const TPoint g = FLastHitTestInfo.DxDy;
    const int32_t w = R.Width(), hb = R.Height();
    const int32_t pw = std::max(1, std::min(w, c->Width()));
    // d is the track's left edge inside the picture, zero or negative. With a 1000 pixel track and
    // a 400 pixel picture, a grab at 700 gives d = -500 and puts the mouse at 200. A grab at 950
    // would give -750 and leave a gap on the right, so d becomes -600 and the mouse is at 350.
    int32_t d = std::min(0, pw / 2 - g.X);
    if (w < pw - d)
        d = pw - w;
    FParent->MovingPoint = TPoint{g.X + d, g.Y};
    TBitmap32 &pic = c->NeedMovingForm().Picture();
    pic.SetSize(pw, std::max(1, hb));
    pic.Clear(0);
    // The offsets undo the track's place in the row and add d, so markers and volume line land on
    // the shifted skin.
    PaintTrack(vi, pic, TRect{d, 0, d + w, hb}, false, -R.Left + d, -R.Top);
    const TBitmap32 *mask = FParent->LayerSlides->FMaskForMovingPreview;
    // The mask is needed only where the track goes on beyond the picture: on the left when d is
    // negative, on the right when the rest is wider than the picture.
    if (mask && !mask->Empty() && (d < 0 || pw - d < w)) {
        TBitmap32 m;
        m.SetSize(pw, pic.Height());
        m.Clear(0xFFFFFFFF);
        if (d < 0)
            m.Draw(0, 0, *mask);
        if (pw - d < w) {
            // The same mask image serves the right side after a half turn.
            TBitmap32 turned;
            turned.Assign(*mask);
            turned.Rotate180();
            m.Draw(m.Width() - turned.Width(), 0, turned);
        }
        TColor32 *p = pic.Bits();
        const TColor32 *q = m.Bits();
        const size_t n = size_t(pic.Width()) * size_t(pic.Height());
        for (size_t i = 0; i < n; ++i) {
            // The mask's brightness becomes the pixel's alpha. The weights add up to 256, so white
            // gives exactly 255 and black gives 0. Colour bits are kept, and the previous alpha is
            // replaced.
            const uint32_t v =
                (61 * ((q[i] >> 16) & 0xFF) + 174 * ((q[i] >> 8) & 0xFF) + 21 * (q[i] & 0xFF)) / 256;
            p[i] = (p[i] & 0x00FFFFFF) | (v << 24);
        }
    }
}
