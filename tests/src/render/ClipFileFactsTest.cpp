// The facts an export reads of its clips' files: taken side by side, each file once, and a file
// that does not open known as such rather than failing the others.
#include "src/render/ClipFileFacts.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// One second at 25 frames of W x H, with a sound stream when Sound is set.
QString MakeClip(const testsupport::TempDir &Dir, const QString &Name, int W, int H, bool Sound)
{
    const QString path = Dir.file(Name);
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=s=%1x%2:r=25:d=1").arg(W).arg(H)};
    if (Sound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=d=1") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    args << QStringLiteral("-c:v") << QStringLiteral("ffv1");
    return testsupport::RunFfmpeg(args, path) ? path : QString();
}

} // namespace

TEST(ClipFileFacts, EachFileReadOnceAndAMissingOneKnownAsUnopened)
{
    testsupport::TempDir dir;
    const QString both = MakeClip(dir, QStringLiteral("both.mkv"), 320, 240, true);
    const QString picture = MakeClip(dir, QStringLiteral("picture.mkv"), 160, 90, false);
    const QString later = MakeClip(dir, QStringLiteral("later.mkv"), 64, 48, false);
    ASSERT_FALSE(both.isEmpty() || picture.isEmpty() || later.isEmpty());
    const QString missing = dir.file(QStringLiteral("missing.mkv"));

    TClipFiles files;
    files.ProbeAll({both, missing, picture, both});
    // What was read stays known: the files are not opened again.
    ASSERT_TRUE(QFile::remove(both));
    ASSERT_TRUE(QFile::remove(picture));

    const struct {
        QString File;
        bool Opened;
        int Video, Audio, FirstAudio, Width, Height;
    } rows[] = {{both, true, 1, 1, 1, 320, 240},
                {picture, true, 1, 0, -1, 160, 90},
                {missing, false, 0, 0, -1, -1, -1},
                {later, true, 1, 0, -1, 64, 48}};
    for (const auto &r : rows) {
        const TClipFileFacts &f = files.Find(r.File);
        SCOPED_TRACE(r.File.toStdString());
        EXPECT_EQ(f.Opened, r.Opened);
        EXPECT_EQ(f.VideoStreams, r.Video);
        EXPECT_EQ(f.AudioStreams, r.Audio);
        EXPECT_EQ(f.FirstAudioStreamIndex, r.FirstAudio);
        EXPECT_EQ(f.VideoRead, r.Video > 0);
        EXPECT_EQ(f.AudioRead, r.Audio > 0);
        EXPECT_EQ(f.Video.Width, r.Width);
        EXPECT_EQ(f.Video.Height, r.Height);
    }

    // A new export reads its files afresh.
    files.Clear();
    EXPECT_FALSE(files.Find(both).Opened);
}
