/*
 * Works out how a disc title is decoded: the source size, the filter text and the point to seek
 * to. The three functions keep no state and do not call one another.
 */
#include "src/render/DiscClipRules.h"

#include "src/render/Video.h"
#include "src/render/VideoPassRules.h"

namespace render
{

TPoint DiscClipSourceSize(const TVideo &Video, int32_t W, int32_t H)
{
    const int32_t tp = Video.PositionInfo.Tp;
    // With Tp 1 the aspect counts only while cropping is applied.
    const bool againstCanvas = tp == 0 || tp == 2 || (tp == 1 && Video.CropInfo.FApply);
    // A title is never turned: only the aspect applies.
    return againstCanvas ? ClipShownSize(W, H, 0, Video.DARInfo) : TPoint{W, H};
}

QString DiscClipFilterText(const TVideo &Video, bool Deinterlace)
{
    // Built from back to front, each step put before the text so far: deinterlacing at double
    // speed without colour gives "yadif, setpts=0.5*PTS".
    QString t;
    if (Video.isVideo) {
        const TUpdateVideo &u = Video.UpdateVideo;
        const int32_t extra = u.AutoContrastAndSatur ? 20 : 0;
        t = QStringLiteral("nativeeq=%1:%2,nativehue=%3:%4")
                .arg(u.Brightness)
                .arg(u.Contrast + extra)
                .arg(u.Hue)
                .arg(u.Saturation + extra);
    }
    if (Video.FSpeedVideo != 1.0f)
        t = QStringLiteral("setpts=") + QString::number(1.0 / double(Video.FSpeedVideo), 'g', 15) +
            QStringLiteral("*PTS") + (t.isEmpty() ? QString() : QStringLiteral(", ") + t);
    // The library's own switch for this is not read here: the filter does the same.
    if (Deinterlace)
        t = QStringLiteral("yadif") + (t.isEmpty() ? QString() : QStringLiteral(", ") + t);
    return t;
}

TDiscSeek DiscClipSeek(int64_t Start)
{
    if (Start <= 0)
        return {};
    // Too near the beginning for the full lead: 400000 gives {-1, 400000}, while 3000000 gives
    // {2000000, 1000000} below.
    if (Start <= DiscSeekLeadUs)
        return {-1, Start};
    return {Start - DiscSeekLeadUs, DiscSeekLeadUs};
}

} // namespace render
