/*
 * Small stateless helpers that decide whether a clip needs a filter pass, pick the text a message
 * shows for a clip or layer, match codec names against a fixed list, and write caught exceptions
 * to the log.
 */
#include "src/render/FrmMainShared.h"

#include "src/foundation/AppLog.h"
#include "src/project/VideoItem.h"

#include <QFileInfo>

bool frmmain::GpuFilterWanted(const TUpdateVideo &U)
{
    const TSharpnessFilter &s = U.SharpnessFilter;
    const TNoiseReductionFilter &n = U.NoiseReductionFilter;
    // A chosen type counts only with a radius above zero: a filter left selected at radius 0 asks
    // for no pass.
    return (s.FilterType != sftNone && s.Radius > 0) || (n.FilterType != nftNone && n.Radius > 0);
}

QString frmmain::ClipMessageName(const QString &FileName, int32_t Tag)
{
    const QString name = QFileInfo(FileName).fileName();
    // An unnamed clip with Tag 2 reads "No. 3".
    return name.isEmpty() ? QStringLiteral("No. %1").arg(Tag + 1) : name;
}

QString frmmain::LayerMessageName(const QString &Title, const QString &FileName)
{
    return Title.isEmpty() ? QFileInfo(FileName).fileName() : Title;
}

bool frmmain::IsHardwareCodec(const QString &Codec)
{
    static const char *const Names[] = {"h264_nvenc", "hevc_nvenc", "h264_amf",  "hevc_amf",
                                        "h264_qsv",   "hevc_qsv",   "mjpeg_qsv", "mpeg2_qsv"};
    // The match is exact and case-sensitive, so a new hardware codec needs its own entry here.
    for (const char *name : Names)
        if (Codec == QLatin1String(name))
            return true;
    return false;
}

void frmmain::LogSwallowed(const QString &Routine, const std::exception &E)
{
    if (AppLog != nullptr)
        AppLog->LogE(Routine + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}
