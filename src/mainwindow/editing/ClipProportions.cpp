/*
 * Sets a video clip's aspect fields from a fixed ratio or from what its file reports.
 * ClipProportionCommand wraps ApplyClipProportion in one undo transaction, lets the host follow a
 * success and then reloads the player. The automatic choice gets its figures through a reader
 * function, so opening a decoder stays apart from the arithmetic. The height is derived from the
 * width.
 */
#include "src/mainwindow/editing/ClipProportions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItemFile.h"

#include <memory>
#include <tuple>

namespace
{

constexpr int32_t VideoFileKind = 1;

TVideoItemFile *VideoOf(TVideoItem *Item)
{
    if (!Item || Item->TypeItem != VideoFileKind)
        return nullptr;
    return dynamic_cast<TVideoItemFile *>(Item);
}

TPoint Fixed(TClipProportion P)
{
    switch (P) {
    case TClipProportion::R4x3:
        return {4, 3};
    case TClipProportion::R5x4:
        return {5, 4};
    default:
        return {16, 9};
    }
}

auto Fields(const TVideoItemFile &V)
{
    // These are the fields ApplyClipProportion writes. One left out here would not count as a
    // change when the undo step is committed.
    return std::tuple(V.DARUserInfo, V.DARInfo, V.PARInfo, V.VideoSize, V.Size);
}

} // namespace

TFileAspect ReadFileAspect(const QString &FileName)
{
    TFileAspect a;
    std::unique_ptr<TDecoderCustom> decoder = CreateDecoderForFile(FileName);
    if (!decoder || !DecoderLoadFile(FileName, decoder.get()))
        return a;
    a.Opened = true;
    const TVideoStreamInfo info = GetDecoderVideoStreamInfo(decoder.get(), nullptr);
    a.Size = {info.Width, info.Height};
    TPoint par;
    a.HasDAR = GetDecoderAspectRatios(decoder.get(), par, a.DAR);
    return a;
}

TProportionResult ApplyClipProportion(TVideoItem *Item, TClipProportion Proportion,
                                      const TFileAspectReader &Read)
{
    TVideoItemFile *v = VideoOf(Item);
    if (!v)
        return TProportionResult::NotAVideo;
    if (Proportion != TClipProportion::Auto) {
        const TPoint r = Fixed(Proportion);
        v->DARUserInfo = r;
        v->DARInfo = r;
        v->PARInfo = {100, 100};
        // The width stays and the height follows: 720 wide at 4:3 gives 540, at 16:9 it gives 405.
        v->VideoSize.Y = int32_t(Round(double(v->VideoSize.X) / r.X * r.Y));
    } else {
        v->DARUserInfo = {0, 0};
        // With an empty reader or a file that does not open, the ratio is worked out from the
        // clip's present VideoSize.
        const TFileAspect file = Read ? Read(v->VideoFile) : TFileAspect{};
        if (file.Opened) {
            v->VideoSize = file.Size;
            if (file.HasDAR) {
                v->DARInfo = file.DAR;
                if (file.DAR.X > 0 && file.DAR.Y > 0)
                    v->VideoSize.Y = int32_t(Round(double(v->VideoSize.X) * file.DAR.Y / file.DAR.X));
            }
        }
        // With both sides positive the reduced frame size replaces the file's own ratio. A 720x576
        // file marked 16:9 has become 720x405 by now; the divisor 45 gives 16:9 again, and 45:45
        // as the pixel aspect below.
        if (v->VideoSize.X > 0 && v->VideoSize.Y > 0) {
            const int32_t g = GreatestCommonDivisor(v->VideoSize.X, v->VideoSize.Y);
            v->DARInfo = {v->VideoSize.X / g, v->VideoSize.Y / g};
        }
        // A zero term leaves the pixel aspect undefined: the command ends here.
        if (v->DARInfo.X == 0 || v->DARInfo.Y == 0)
            return TProportionResult::Failed;
        v->PARInfo = {v->VideoSize.X / v->DARInfo.X, v->VideoSize.Y / v->DARInfo.Y};
    }
    v->Size = v->VideoSize;
    return TProportionResult::Done;
}

bool ClipProportionCommand(TVideoItem *Item, int32_t FrameIndex, TClipProportion Proportion,
                           THistoryVEManager *History, TClipProportionHost &Host,
                           const TFileAspectReader &Read)
{
    TVideoItemFile *v = VideoOf(Item);
    if (!v)
        return false;
    TProportionResult result = TProportionResult::Failed;
    try {
        TEditTransaction edit(History, thssrtStandard);
        const auto before = Fields(*v);
        result = ApplyClipProportion(v, Proportion, Read);
        if (result == TProportionResult::Done)
            Host.ProportionApplied(FrameIndex);
        // Judged by the fields and not by the result: a failed automatic choice may already have
        // cleared DARUserInfo, while choosing 4:3 a second time changes nothing.
        edit.Commit(Fields(*v) != before);
    } catch (...) {
        LogSwallowedException("ClipProportionCommand");
        result = TProportionResult::Failed;
    }
    Host.ReloadMainPlayer();
    return result == TProportionResult::Done;
}
