/*
 * Makes a set of small media files once per process and drives the queue for adding files without
 * a window. SetUp installs the item services, saves and resets the global ProgramOptions and
 * fetches the shared files; TearDown puts the options back. A test hands files to the queue,
 * RunQueue ticks it until the host's timer flag goes off, and ClipFiles then reads the result from
 * the timeline as file names.
 */
#include "tests/src/mainwindow/media/MediaFixture.h"

#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace mediatest
{

namespace
{

// One ffmpeg input. Two of these lists joined together give a command with two inputs, as for the
// picture and sound of Clip.
QStringList Lavfi(const QString &Source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source};
}

// The generated picture is RGB, so the pixel format is set to yuv420p, which decoders commonly
// support. The ultrafast preset keeps the encoding short.
QStringList H264()
{
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"),  QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
}

bool MakeFiles(TMediaFiles &F, const QString &Dir)
{
    F.Folder = Dir;
    F.Clip = Dir + QStringLiteral("/clip.mp4");
    F.Clip2 = Dir + QStringLiteral("/clip2.mp4");
    F.Turned = Dir + QStringLiteral("/turned.mp4");
    F.Short = Dir + QStringLiteral("/short.mp4");
    F.Tiny = Dir + QStringLiteral("/tiny.mkv");
    F.Mp3 = Dir + QStringLiteral("/tone.mp3");
    F.Truncated = Dir + QStringLiteral("/truncated.mp4");
    F.Jpeg = Dir + QStringLiteral("/photo.jpg");
    F.Png = Dir + QStringLiteral("/wide.png");
    F.TextAsVideo = Dir + QStringLiteral("/notes.mp4");
    // The chain stops at the first failure. Clip has to come first, because Clip2 is copied from
    // it and Turned is made from its streams.
    bool Ok =
        testsupport::RunFfmpeg(
            Lavfi(QStringLiteral("testsrc=s=320x180:r=25:d=2")) + Lavfi(QStringLiteral("sine=f=440:d=2")) +
                H264() +
                QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
            F.Clip) &&
        QFile::copy(F.Clip, F.Clip2) &&
        testsupport::RunFfmpeg({QStringLiteral("-i"), F.Clip, QStringLiteral("-c"), QStringLiteral("copy"),
                                QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")},
                               F.Turned) &&
        testsupport::RunFfmpeg(Lavfi(QStringLiteral("testsrc=s=320x180:r=25")) + H264() +
                                   QStringList{QStringLiteral("-frames:v"), QStringLiteral("2")},
                               F.Short) &&
        testsupport::RunFfmpeg(Lavfi(QStringLiteral("testsrc=s=320x180:r=100")) +
                                   QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"),
                                               QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                               F.Tiny) &&
        testsupport::RunFfmpeg(Lavfi(QStringLiteral("sine=f=660:d=1")) +
                                   QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")},
                               F.Mp3);
    if (!Ok)
        return false;
    const QByteArray Whole = testsupport::ReadFileBytes(F.Clip);
    // ffmpeg writes the index of an MP4 at the end by default, so the first third of the file
    // lacks it.
    testsupport::WriteFileBytes(F.Truncated, Whole.left(Whole.size() / 3));
    testsupport::WriteFileBytes(F.TextAsVideo, QByteArray("not a video at all\n"));
    QImage Photo(400, 300, QImage::Format_RGB32);
    Photo.fill(0xFF3070A0);
    QImage Wide(1920, 1080, QImage::Format_RGB32);
    Wide.fill(0xFF70A030);
    return Photo.save(F.Jpeg, "JPEG") && Wide.save(F.Png, "PNG");
}

} // namespace

const TMediaFiles *MediaFiles()
{
    static testsupport::TempDir *Dir = new testsupport::TempDir; // kept for the run
    static TMediaFiles Files;
    // Runs MakeFiles on the first call only. A failure is remembered as well: later calls return
    // null at once and do not run ffmpeg again.
    static const bool Made = MakeFiles(Files, Dir->path());
    return Made ? &Files : nullptr;
}

THostStub::THostStub() : Player(std::make_unique<TBassPlayer>(nullptr))
{
    Player->Init(nullptr);
}

THostStub::~THostStub()
{
    // Must come before the members are destroyed, as Player is still needed here.
    Player->FreeBass();
}

MediaTest::MediaTest()
{
    // TimeLine is declared before Editor in the class, so it outlives the editor that points at
    // it.
    Editor.StoryBoard = &TimeLine;
    Editor.SlidePicturesAfterLoad = false;
}

void MediaTest::SetUp()
{
    InstallVideoItemServices();
    SavedOptions = ProgramOptions;
    ProgramOptions = TProgramOptions{};
    Files = MediaFiles();
    // A failure here skips the test body, but TearDown still runs and restores the options.
    ASSERT_NE(Files, nullptr) << "the media fixtures could not be made";
}

void MediaTest::TearDown()
{
    ProgramOptions = SavedOptions;
}

void MediaTest::RunQueue(int32_t Limit)
{
    // The queue switches the flag off through the host when it is done. If the flag is off from
    // the start, no tick is made; if it is still on after Limit ticks, the test fails instead of
    // hanging.
    for (int32_t i = 0; i < Limit && Host.TimerEnabled; ++i)
        Queue.TimerAddNewFilesTimer();
    EXPECT_FALSE(Host.TimerEnabled) << "the queue did not run empty";
}

QStringList MediaTest::ClipFiles() const
{
    // An item that is neither a video nor a photo gives an empty string, so the index in the list
    // stays the index of the frame.
    QStringList Names;
    for (int32_t i = 0; i < TimeLine.FrameList()->Count(); ++i) {
        const TVideoItem *Item = TimeLine.FrameList()->GetFrame(i)->DataPointer();
        if (const auto *V = dynamic_cast<const TVideoItemFile *>(Item))
            Names << QFileInfo(V->VideoFile).fileName();
        else if (const auto *P = dynamic_cast<const TVideoItemPhoto *>(Item))
            Names << QFileInfo(P->PhotoFile).fileName();
        else
            Names << QString();
    }
    return Names;
}

} // namespace mediatest
