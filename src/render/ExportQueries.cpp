/*
 * Answers an export's questions about sound mixing, frame rate and picture size from the objects
 * handed in, keeping nothing between calls. The clip mixing answer depends on the EndFile names
 * that the trimming pass fills in, so it can change once that pass has run. ProjectFrameRateText
 * walks the timeline and leaves the judging of a rate to ClipFrameRateText, whose empty text sends
 * it on to the next clip.
 */
#include "src/render/ExportQueries.h"

#include "platform/ffmedia/FFDecoder.h"
#include "src/foundation/AppLog.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportJob.h"
#include "src/render/Video.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <cmath>
#include <utility>

bool IsProjectMusicMixing(TExportSource &Host)
{
    if (Host.IsFormCuttingVideoOpen())
        return false;
    TProjectVideoEditor *editor = Host.Editor();
    if (editor == nullptr || !editor->AudioList || editor->AudioList->AudioFiles.empty())
        return false;
    return editor->MixMusic();
}

bool GetAudioReplaceMixing(const TExportJob &Form)
{
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("GetAudioReplaceMixing bgn"));
    bool result = false;
    for (const auto &video : Form.VideoList) {
        // The flag starts afresh for each clip, and the inner break ends the search of that clip
        // alone. A tmReplaceMixing clip without attached pieces also gives true.
        bool hasEndFile = false;
        for (const render::TAudioFile &file : video->Audio->AudioFiles)
            if (!file.EndFile.isEmpty()) {
                if (AppLog != nullptr)
                    AppLog->LogI(QStringLiteral("break, EndFile= ") + file.EndFile);
                hasEndFile = true;
                break;
            }
        if (video->Audio->Mode == render::tmReplaceMixing && !hasEndFile) {
            if (AppLog != nullptr)
                AppLog->LogI(QStringLiteral("result = true"));
            result = true;
            break;
        }
    }
    if (AppLog != nullptr)
        AppLog->LogI(QStringLiteral("GetAudioReplaceMixing end"));
    return result;
}

int32_t GetCreateVideoMusicVolume()
{
    return 128;
}

QString ClipFrameRateText(const TVideoItemFile &Clip)
{
    // Also keeps a zero denominator out of the division below.
    if (Clip.FrameRate.num <= 0 || Clip.FrameRate.den <= 0)
        return QString();
    const double rate = double(Clip.FrameRate.num) / double(Clip.FrameRate.den);
    // A rate no film has (a stream's time base read as its rate) tells nothing.
    if (rate < 1 || rate > 240)
        return QString();
    // The NTSC rates by the names the encoder options know exactly.
    const std::pair<int32_t, const char *> ntsc[] = {{24000, "23.976"}, {30000, "29.97"}, {60000, "59.94"}};
    // 30000/1001 is 29.97003 and gives "29.97"; a rate of 30/1 lies 0.03 away, outside the
    // tolerance, and goes on to the whole-number test.
    for (const auto &[num, text] : ntsc)
        if (std::abs(rate - num / 1001.0) < 0.002)
            return QLatin1String(text);
    if (std::abs(rate - std::round(rate)) < 0.002)
        return QString::number(std::lround(rate));
    // Up to six significant digits: 25/2 becomes "12.5".
    return QString::number(rate, 'g', 6);
}

QString ProjectFrameRateText(const TTimeLineModel *TimeLine)
{
    const TFrameList *slides = TimeLine != nullptr ? TimeLine->FrameList() : nullptr;
    for (int32_t i = 0; slides != nullptr && i < slides->Count(); ++i) {
        const auto *clip = dynamic_cast<const TVideoItemFile *>(slides->GetFrame(i)->DataPointer());
        if (clip == nullptr || clip->TypeItem != 1)
            continue;
        const QString rate = ClipFrameRateText(*clip);
        if (!rate.isEmpty())
            return rate;
    }
    return QStringLiteral("25");
}

TPoint ToolSourceFrameSize(TFFDecoder &Probe, const TVideoItemFile &Source)
{
    // The fallback size: Size counts only when both its sides are positive, otherwise VideoSize
    // stands in. A decoder that reports a usable stream overrides either.
    TPoint size = Source.Size.X > 0 && Source.Size.Y > 0 ? Source.Size : Source.VideoSize;
    if (Probe.LoadFile(Source.VideoFile)) {
        TVideoStreamInfo info;
        if (Probe.GetFirstVideoStreamInfo(info) && info.Width > 0 && info.Height > 0)
            size = {info.Width, info.Height};
        Probe.CloseFile();
    }
    // An odd side loses one pixel: 1921 x 1081 becomes 1920 x 1080.
    return {size.X - size.X % 2, size.Y - size.Y % 2};
}
