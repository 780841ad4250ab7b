/*
 * Builds the test media on the first call of Media and hands out the same pointer, or null, from
 * then on. Several files are derived from earlier ones, so the steps depend on their order. Any
 * failed save or ffmpeg run makes the whole set unavailable.
 */
#include "tests/src/mediapanels/BinTestMedia.h"

#include "tests/common/TestSupport.h"

#include <QImage>
#include <QStringList>

namespace bintest
{

namespace
{

QStringList Lavfi(const QString &Source)
{
    return {"-f", "lavfi", "-i", Source};
}

bool MakeMedia(TBinMedia &M, const QString &Dir)
{
    M.Folder = Dir;
    M.Turned = Dir + "/turned.mp4";
    M.Anamorphic = Dir + "/pal.mp4";
    M.Mp3 = Dir + "/tone.mp3";
    M.Mp3Cover = Dir + "/cover.mp3";
    M.Jpeg = Dir + "/photo.jpg";
    M.Truncated = Dir + "/truncated.mp4";
    M.TextAsVideo = Dir + "/notes.mp4";
    const QString Plain = Dir + "/plain.mp4";
    const QStringList H264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    QImage Photo(400, 300, QImage::Format_RGB32);
    Photo.fill(0xFF3070A0);
    if (!Photo.save(M.Jpeg, "JPEG"))
        return false;
    // The chain stops at the first failure and its order matters: Plain must exist before it is
    // turned, and Mp3 before it gets its cover.
    const bool Ok =
        testsupport::RunFfmpeg(Lavfi("testsrc=s=320x180:r=25:d=2") + H264, Plain) &&
        testsupport::RunFfmpeg({"-i", Plain, "-c", "copy", "-metadata:s:v:0", "rotate=90"}, M.Turned) &&
        testsupport::RunFfmpeg(
            Lavfi("testsrc=s=720x576:r=25:d=1") + H264 + QStringList{"-vf", "setsar=16/15"}, M.Anamorphic) &&
        testsupport::RunFfmpeg(Lavfi("sine=f=660:d=1") + QStringList{"-c:a", "libmp3lame"}, M.Mp3) &&
        testsupport::RunFfmpeg({"-i", M.Mp3, "-i", M.Jpeg, "-map", "0", "-map", "1", "-c", "copy",
                                "-id3v2_version", "3", "-disposition:v", "attached_pic"},
                               M.Mp3Cover);
    if (!Ok)
        return false;
    const QByteArray Whole = testsupport::ReadFileBytes(Plain);
    testsupport::WriteFileBytes(M.Truncated, Whole.left(Whole.size() / 3));
    testsupport::WriteFileBytes(M.TextAsVideo, "not a video at all\n");
    return true;
}

} // namespace

const TBinMedia *Media()
{
    static testsupport::TempDir *Dir = new testsupport::TempDir; // kept for the run
    static TBinMedia M;
    // Runs once, after Dir and M are initialised above. A failure is remembered too: later calls
    // return null without trying again.
    static const bool Made = MakeMedia(M, Dir->path());
    return Made ? &M : nullptr;
}

} // namespace bintest
