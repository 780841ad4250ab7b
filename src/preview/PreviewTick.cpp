// Steps of the compositor tick that every preview window shares.
#include "src/preview/PreviewTick.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/VideoItem.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool OnPreviewMainThread()
{
    return GetCurrentThreadId() == MainThreadID;
}

void HandToMainThread(const std::shared_ptr<bool> &Alive, std::function<void()> Call)
{
    if (OnPreviewMainThread()) {
        Call();
        return;
    }
    std::weak_ptr<bool> alive = Alive;
    try {
        TThread::Queue(nullptr, [alive, Call = std::move(Call)] {
            if (alive.lock())
                Call();
        });
    } catch (const std::exception &E) {
        // The main loop has ended: nobody is left to show anything.
        if (AppLog)
            AppLog->LogW(QStringLiteral("HandToMainThread: ") + QString::fromUtf8(E.what()));
    }
}

// The item's volume at player time PosUs, scaled by its slide's envelope.
int32_t VolumeAt(const TContextItem &Item, int64_t PosUs)
{
    int32_t v = Item.Volume;
    if (Item.GainVolume <= 1.0 && Item.Envelope)
        v = int32_t(std::nearbyint(v * Item.Envelope->GetVolume(PosUs / 1000) / 100.0));
    return v;
}

// Drops the passed frames of a ring: at most Limit steps (-1 none); Exact also moves onto a slot
// whose time equals P. Stops on the writer's slot, moving onto it when OntoWrite.
void CatchUp(TPlayerContext &C, int64_t P, int32_t Limit, bool Exact, bool OntoWrite)
{
    for (int32_t n = 0; Limit < 0 || n < Limit; ++n) {
        const int32_t play = C.IdxFramePlay;
        const int32_t j = (play + 1) % RingSize;
        const int64_t pts = C.FFrames[size_t(j)].PTS;
        if (j == C.IdxFrameWrite) {
            if (OntoWrite && pts != NoPTS)
                C.IdxFramePlay = j;
            return;
        }
        if (pts != NoPTS && pts < P) {
            TFrameRec &cur = C.FFrames[size_t(play)];
            TSlotLock lock(cur, QStringLiteral("TimerViewTimer"));
            cur.processed = false;
            cur.PTS = NoPTS;
            C.IdxFramePlay = j;
            continue;
        }
        if (Exact && pts == P)
            C.IdxFramePlay = j;
        return;
    }
}

// The slot's display picture, composed once; false when the slot holds no picture yet.
bool Composed(TPlayerContext &C, TFrameRec &Slot, const char *Holder)
{
    TSlotLock lock(Slot, QString::fromLatin1(Holder));
    if (Slot.BmpOrig->Empty())
        return false;
    if (!Slot.processed) {
        C.FrameApplyEffects(Slot);
        Slot.processed = true;
    }
    return !Slot.BmpEff->Empty();
}

void CopyToBitmap(const TBitmap32 &Source, TBitmap &Target)
{
    Target.SetPixelFormat(pf32bit);
    Target.SetSize(Source.Width(), Source.Height());
    const size_t row = size_t(Source.Width()) * 4;
    for (int32_t y = 0; y < Source.Height(); ++y)
        std::memcpy(Target.ScanLine(y), Source.ScanLine(y), row);
}

void CopyFromBitmap(const TBitmap &Source, TBitmap32 &Target)
{
    Target.SetSize(Source.Width(), Source.Height());
    const size_t row = size_t(Source.Width()) * 4;
    for (int32_t y = 0; y < Source.Height(); ++y)
        std::memcpy(Target.ScanLine(y), Source.ScanLine(y), row);
}

// Outlines the bars beside or above and below a picture whose proportions differ from the frame's.
void MarkBlackBars(TBitmap32 &Background, const TVideoItem &Item, int32_t Rotation, int32_t FrameW,
                   int32_t FrameH)
{
    TPoint size = Item.CropInfo.FApply ? TPoint{Item.CropInfo.W, Item.CropInfo.H} : ItemPictureSize(Item);
    if (Rotation != 0 && Rotation != 180 && Rotation != -180)
        std::swap(size.X, size.Y);
    if (size.X <= 0 || size.Y <= 0 || Background.Empty())
        return;
    const double q = double(size.X) / double(size.Y);
    int32_t h = FrameH;
    int32_t w = int32_t(std::nearbyint(h * q));
    if (w > FrameW) {
        w = FrameW;
        h = int32_t(std::nearbyint(w / q));
    }
    TBitmap32 bar;
    if (w < FrameW)
        bar.SetSize(int32_t(std::nearbyint((FrameW - w) / 2.0)), Background.Height());
    else if (h < FrameH)
        bar.SetSize(Background.Width(), int32_t(std::nearbyint((FrameH - h) / 2.0)));
    if (bar.Width() < 1 || bar.Height() < 1)
        return;
    bar.Clear(0x67FFCD1A);
    const TColor32 edge = 0xFFFFCD1A;
    bar.FillRectS(0, 0, bar.Width(), std::min(3, bar.Height()), edge);
    bar.FillRectS(0, std::max(0, bar.Height() - 3), bar.Width(), bar.Height(), edge);
    bar.FillRectS(0, 0, std::min(3, bar.Width()), bar.Height(), edge);
    bar.FillRectS(std::max(0, bar.Width() - 3), 0, bar.Width(), bar.Height(), edge);
    bar.SetDrawMode(dmBlend);
    Background.Draw(0, 0, bar);
    Background.Draw(Background.Width() - bar.Width(), Background.Height() - bar.Height(), bar);
}
