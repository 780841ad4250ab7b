// The file-information commands: the shown size of a clip, a track's information, a file the
// decoder cannot read, missing files and nothing selected.
#include "src/mainwindow/media/MediaInfo.h"

#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"
#include "src/media/InputInfo.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// Records what the commands ask of the window, so the tests can check it without any dialog.
// Shown, the picture and the flags keep the last call only, while Messages collects every text.
class TInfoHost : public TMediaInfoHost
{
public:
    // Both names are empty until a test sets them, which stands for no track being selected.
    QString CurrentTrackFile(bool Music) const override { return Music ? MusicTrack : VoiceTrack; }
    void ShowMessage(const QString &Text, uint32_t Flags) override
    {
        Messages << Text;
        LastFlags = Flags;
    }
    void ShowInputInfo(const TInputInfo &Info) override { Shown = Info; }
    void ShowImageFileInfo(const QString &File) override { Picture = File; }

    QString MusicTrack, VoiceTrack;
    QStringList Messages;
    uint32_t LastFlags = 0;
    // Empty until information is shown, which tells "nothing was shown" apart from "shown, but
    // without streams".
    std::optional<TInputInfo> Shown;
    QString Picture;
};

// A fifth of a second with one video and one audio stream. The stored size is 720 x 576, but
// setdar marks it to be displayed at 16:9, so the stored and the shown height differ. The path is
// empty when the file could not be made.
QString Pal169()
{
    return mediafixtures::Make(QStringLiteral("info-pal169.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=720x576:r=25:d=0.2"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=0.2"),
                                QStringLiteral("-vf"), QStringLiteral("setdar=16/9"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                QStringLiteral("-shortest"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

} // namespace

TEST(MediaInfoTest, ShownHeightFollowsTheDisplayAspect)
{
    // The width stays and the height follows the aspect: 720 x 9 / 16 = 405 and 720 x 3 / 4 = 540.
    // With an aspect of 0:0 or 4:0 there is nothing to divide by, and the stored height is kept.
    const struct {
        int32_t W, H, Num, Den, Shown;
    } cases[] = {
        {720, 576, 16, 9, 405}, {1920, 1080, 0, 0, 1080}, {720, 576, 4, 0, 576}, {720, 480, 4, 3, 540}};
    for (const auto &c : cases) {
        TVideoStreamInfo s;
        s.Width = c.W;
        s.Height = c.H;
        s.DAR = {c.Num, c.Den};
        EXPECT_EQ(ShownStreamHeight(s), c.Shown) << c.W << "x" << c.H << " " << c.Num << ":" << c.Den;
    }
}

TEST(MediaInfoTest, AClipShowsItsStreamsAtItsShownSize)
{
    InstallVideoItemServices();
    const QString clip = Pal169();
    if (clip.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    TVideoItemFile item;
    ASSERT_TRUE(item.LoadFromFileVideo(clip));
    TInfoHost host;
    bool music = false;
    MenuItemInfoFileClick(host, &item, music);
    ASSERT_TRUE(host.Shown.has_value());
    EXPECT_EQ(host.Shown->FileName, clip);
    EXPECT_FALSE(host.Shown->FormatName.isEmpty());
    EXPECT_EQ(host.Shown->VideoStreams.size(), 1u);
    EXPECT_EQ(host.Shown->AudioStreams.size(), 1u);
    EXPECT_EQ(host.Shown->FileWidth, 720);
    // The 576 stored lines are reported as 405, by the same sum as in the table above.
    EXPECT_EQ(host.Shown->FileHeigth, 405);

    // The same file as a music track: streams, no size.
    host.Shown.reset();
    host.MusicTrack = clip;
    // Shown was reset before this call, so a value in it can only come from the music track.
    ItemInfoAudioFileClick(host, true);
    ASSERT_TRUE(host.Shown.has_value());
    EXPECT_EQ(host.Shown->AudioStreams.size(), 1u);
    EXPECT_EQ(host.Shown->FileWidth, 0);
    EXPECT_EQ(host.Shown->FileHeigth, 0);
}

TEST(MediaInfoTest, AnUnreadableFileShowsItsNameAndNoStreams)
{
    testsupport::TempDir dir;
    const QString bad = dir.file(QStringLiteral("broken.mp4"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video at all");
    // Closed before the command reads the file, so that the text is on disk.
    f.close();
    TVideoItemFile item;
    // The fields are filled in by hand, because loading a broken file could not be relied on to
    // set them.
    item.TypeItem = 1;
    item.VideoFile = bad;
    TInfoHost host;
    bool music = false;
    MenuItemInfoFileClick(host, &item, music);
    ASSERT_TRUE(host.Shown.has_value());
    EXPECT_EQ(host.Shown->FileName, bad);
    EXPECT_TRUE(host.Shown->VideoStreams.empty());
    EXPECT_TRUE(host.Shown->AudioStreams.empty());
    // The file exists, so the message about a missing file must not appear.
    EXPECT_TRUE(host.Messages.isEmpty());
}

TEST(MediaInfoTest, MissingFilesSayNotFoundAndNothingSelectedDoesNothing)
{
    TInfoHost host;
    bool music = false;
    // No item, and both track names are still empty, so there is nothing to report on.
    MenuItemInfoFileClick(host, nullptr, music);
    EXPECT_FALSE(host.Shown.has_value());
    EXPECT_TRUE(host.Messages.isEmpty());

    TVideoItemFile clip;
    clip.TypeItem = 1;
    clip.VideoFile = QStringLiteral("/nowhere/clip.mp4");
    MenuItemInfoFileClick(host, &clip, music);
    TVideoItemTitles title;
    title.TypeItem = 4;
    title.TitleFile = QStringLiteral("/nowhere/title.jpg");
    MenuItemInfoFileClick(host, &title, music);
    host.VoiceTrack = QStringLiteral("/nowhere/voice.wav");
    // Without an item the command turns to the selected track; music is false, so that is the
    // voice track.
    MenuItemInfoFileClick(host, nullptr, music);
    EXPECT_FALSE(music);
    // One message each for the clip, the title and the voice track.
    EXPECT_EQ(host.Messages.size(), 3);
    EXPECT_EQ(host.LastFlags, uint32_t(MB_ICONERROR));
    // Each names the file that is gone.
    const char *const gone[] = {"/nowhere/clip.mp4", "/nowhere/title.jpg", "/nowhere/voice.wav"};
    // The count above is checked without ending the test, so the loop is bounded by both lists and
    // a wrong count cannot lead to reading past either.
    for (int32_t i = 0; i < host.Messages.size() && i < 3; ++i) {
        EXPECT_TRUE(host.Messages[i].startsWith(MSG_ADD_FILE_NOT_FOUND)) << host.Messages[i].toStdString();
        EXPECT_TRUE(host.Messages[i].endsWith(QString::fromLatin1(gone[i])))
            << host.Messages[i].toStdString();
    }
    EXPECT_FALSE(host.Shown.has_value());

    // A title's information is that of its rendered picture.
    testsupport::TempDir dir;
    title.TitleFile = dir.file(QStringLiteral("title.jpg"));
    // Opening for writing creates an empty file, and the temporary object closes it at once. Being
    // there is enough, since only its name is passed on to the host.
    QFile(title.TitleFile).open(QIODevice::WriteOnly);
    MenuItemInfoFileClick(host, &title, music);
    EXPECT_EQ(host.Picture, title.TitleFile);
}
