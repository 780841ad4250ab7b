// Video and photo clips made from queued files: sizes, rotation, acceptance and usage-event values.
#include "src/mainwindow/media/AddVideoPhoto.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace mediatest;

namespace
{

// Calls the two functions that turn a queued file into a clip, without running the queue, and
// checks the result record, the project's size and ratio, and the new item. Video and Photo build
// a fresh context for each call around the fixture's First and Mode, so both carry over between
// calls and a test can set or read them. The last two tests need no fixture: they check the plain
// functions that sort a video's shape and length into the classes named in usage events.
class AddVideoPhotoTest : public MediaTest
{
protected:
    TAddClipResult Video(const QString &File)
    {
        TAddMediaContext Context{Editor, Host, First, Mode};
        // The current count as index places the clip at the end.
        return AddVideoFromQueue(Context, File, false, Editor.GetCount());
    }
    TAddClipResult Photo(const QString &File)
    {
        TAddMediaContext Context{Editor, Host, First, Mode};
        return AddPhotoFromQueue(Context, File, false, Editor.GetCount());
    }

    // Index of the first clip added, -1 while there is none. The functions write it through the
    // context, and a refused file leaves it alone.
    int32_t First = -1;
    // Names where the files came from. While it is empty no usage events are sent.
    QString Mode;
};

TEST_F(AddVideoPhotoTest, FirstVideoSetsTheProjectSizeAndAutomaticRatio)
{
    struct TCase {
        const char *Name;
        QString File;
        TPoint Ratio;
        bool Auto;
        TPoint Size;
        TPoint RatioAfter;
        bool Turned;
    };
    // With the automatic ratio on and none set, the ratio becomes the frame size itself, such as
    // 320 x 180. A fixed 4:3 keeps the width and works out the height, 320 * 3 / 4 = 240. With the
    // automatic ratio off, 0 x 0 stays as it was.
    const TCase Cases[] = {
        {"plain", Files->Clip, {0, 0}, true, {320, 180}, {320, 180}, false},
        {"turned", Files->Turned, {0, 0}, true, {180, 320}, {180, 320}, true},
        {"fixed 4:3", Files->Clip, {4, 3}, true, {320, 240}, {4, 3}, false},
        {"no ratio, not automatic", Files->Clip, {0, 0}, false, {320, 180}, {0, 0}, false},
        {"80 ms", Files->Short, {0, 0}, true, {320, 180}, {320, 180}, false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from an empty project, because it is the first clip that sets the size.
        Editor.Clear();
        Editor.SetRatio(C.Ratio);
        Editor.SetAutoRatio(C.Auto);
        Host.Messages.clear();
        First = -1;
        const TAddClipResult R = Video(C.File);
        ASSERT_TRUE(R.Added) << Host.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(R.Video);
        EXPECT_EQ(R.Index, 0);
        EXPECT_EQ(First, 0);
        EXPECT_EQ(Editor.VideoWidth, C.Size.X);
        EXPECT_EQ(Editor.VideoHeigth, C.Size.Y);
        EXPECT_EQ(Editor.Ratio(), C.RatioAfter);
        EXPECT_TRUE(Host.Messages.isEmpty());
        ASSERT_EQ(TimeLine.FrameList()->Count(), 1);
        const auto *Item =
            dynamic_cast<const TVideoItemFile *>(TimeLine.FrameList()->GetFrame(0)->DataPointer());
        ASSERT_NE(Item, nullptr);
        // The file's quarter turn becomes the clip's own rotation.
        EXPECT_EQ(Item->MetaInfo.AngleRotate != 0, C.Turned);
        // Compared modulo 360, since the same turn can be written two ways: -90 and 270 differ by
        // 360 and still match.
        EXPECT_EQ((Item->GetAngleRotate() - Item->MetaInfo.AngleRotate) % 360, 0);
        // The turn is kept in the effects data, so an upright clip has none.
        EXPECT_EQ(Item->EffectsData.isEmpty(), !C.Turned);
    }
}

TEST_F(AddVideoPhotoTest, FilesThatAreNoUsableVideoAreRefusedWithTheirMessage)
{
    // The message names the file without its folder.
    const QString NoVideo =
        QString(MSG_ERR_ADD_AUDIO).replace(QStringLiteral("%s"), QStringLiteral("tone.mp3"));
    struct TCase {
        const char *Name;
        QString File;
        QString Message;
    };
    const TCase Cases[] = {
        {"audio only", Files->Mp3, NoVideo},
        {"under 20 ms", Files->Tiny, MSG_ERR_ADD_VIDEO},
        {"truncated", Files->Truncated, MSG_ERR_ADD_VIDEO},
        {"text named .mp4", Files->TextAsVideo, MSG_ERR_ADD_VIDEO},
        {"missing", Files->Folder + QStringLiteral("/gone.mp4"), MSG_ERR_ADD_VIDEO},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        Host.Messages.clear();
        const TAddClipResult R = Video(C.File);
        EXPECT_FALSE(R.Added);
        EXPECT_EQ(R.Index, -1);
        EXPECT_EQ(Host.Messages, QStringList{C.Message});
        EXPECT_EQ(TimeLine.FrameList()->Count(), 0);
        EXPECT_EQ(Editor.GetCount(), 0);
    }
    // Checked after all the cases, so not one refusal may have touched it.
    EXPECT_EQ(First, -1);
}

TEST_F(AddVideoPhotoTest, FirstPhotoSetsAFrame720Wide)
{
    const QString Tall = Files->Folder + QStringLiteral("/tall.png");
    // The picture is made once and found again if the folder already holds it, which spares
    // encoding the large one below each time.
    if (!QFileInfo::exists(Tall)) {
        QImage Picture(300, 400, QImage::Format_RGB32);
        Picture.fill(0xFF202020);
        ASSERT_TRUE(Picture.save(Tall, "PNG"));
    }
    // Larger than the pictures the program reads whole: it is read within 7680 x 4320.
    const QString Huge = Files->Folder + QStringLiteral("/huge.png");
    if (!QFileInfo::exists(Huge)) {
        QImage Picture(9000, 4500, QImage::Format_RGB32);
        Picture.fill(0xFF808080);
        ASSERT_TRUE(Picture.save(Huge, "PNG"));
    }
    struct TCase {
        const char *Name;
        QString File;
        TPoint Ratio;
        TPoint PhotoSize;
        int32_t Height;
    };
    // The frame is 720 wide and its height follows the picture, or the project's ratio if one is
    // set: 720 * 3 / 4 = 540, 720 * 4 / 3 = 960, and 720 * 9 / 16 = 405, raised to 406. The
    // largest picture is scaled by 7680 / 9000, which turns 4500 into 3840, and its 2:1 shape
    // gives 360.
    const TCase Cases[] = {
        {"4:3 jpeg", Files->Jpeg, {0, 0}, {400, 300}, 540},
        {"3:4 png", Tall, {0, 0}, {300, 400}, 960},
        {"16:9 png, 405 raised to even", Files->Png, {0, 0}, {1920, 1080}, 406},
        {"16:9 png in a 4:3 project", Files->Png, {4, 3}, {1920, 1080}, 540},
        {"9000 x 4500 png", Huge, {0, 0}, {7680, 3840}, 360},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        Editor.Clear();
        Editor.SetRatio(C.Ratio);
        const TAddClipResult R = Photo(C.File);
        ASSERT_TRUE(R.Added);
        EXPECT_FALSE(R.Video);
        EXPECT_EQ(Editor.VideoWidth, 720);
        EXPECT_EQ(Editor.VideoHeigth, C.Height);
        // A photo never sets the automatic ratio.
        EXPECT_EQ(Editor.Ratio(), C.Ratio);
        const auto *Item =
            dynamic_cast<const TVideoItemPhoto *>(TimeLine.FrameList()->GetFrame(0)->DataPointer());
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->PhotoSize, C.PhotoSize);
        // The original size is the size as read, so for the reduced picture it is 7680 x 3840 and
        // not the file's 9000 x 4500.
        EXPECT_EQ(Item->OrigSize, C.PhotoSize);
    }
}

TEST_F(AddVideoPhotoTest, UnreadablePicturesAreRefused)
{
    const QString Text = Files->Folder + QStringLiteral("/text.png");
    testsupport::WriteFileBytes(Text, QByteArray("no picture"));
    // One file exists but holds no picture, the other is missing; both must give the same message.
    for (const QString &File : {Text, Files->Folder + QStringLiteral("/gone.jpg")}) {
        SCOPED_TRACE(File.toStdString());
        Host.Messages.clear();
        EXPECT_FALSE(Photo(File).Added);
        EXPECT_EQ(Host.Messages, QStringList{MSG_ERR_ADD_PHOTO});
    }
    EXPECT_EQ(TimeLine.FrameList()->Count(), 0);
}

TEST_F(AddVideoPhotoTest, UsageEventsNameTheSourceShapeAndLength)
{
    Video(Files->Clip);
    Photo(Files->Jpeg);
    EXPECT_TRUE(Host.Events.isEmpty()) << "no source, no events";
    Mode = QStringLiteral("DragAndDrop");
    Video(Files->Clip);
    Photo(Files->Jpeg);
    // An overlay clip of the footage library is reported by its name whatever the source.
    const QString Footage = Files->Folder + QStringLiteral("/rain.plvcvdt");
    // QFile::copy does not overwrite and returns false if the target exists, so the copy is made
    // only when it is needed.
    if (!QFileInfo::exists(Footage)) {
        ASSERT_TRUE(QFile::copy(Files->Clip, Footage));
    }
    Video(Footage);
    // The footage event carries the file's base name. The clip's event joins the source, the shape
    // class and the length class.
    EXPECT_EQ(Host.Events, (QStringList{QStringLiteral("AddMainVideo|DragAndDrop|16:9|До 30 с"),
                                        QStringLiteral("AddMainPhoto"), QStringLiteral("AddFootage|rain")}));
}

TEST(VideoEventValues, RatioClasses)
{
    struct TCase {
        TPoint Size;
        TPoint DAR;
        int32_t Angle;
        const char *Class;
    };
    // The classes allow some tolerance: 1920 x 1030 is 1.86 and still counts as 16:9 (1.78), while
    // 1000 x 700 is 1.43, too far from 4:3 (1.33). A display ratio, when given, outweighs the
    // pixel size, so 720 x 576 can be either 16:9 or 4:3. Turns of 90 and -270 degrees are the
    // same and swap the sides.
    const TCase Cases[] = {
        {{1920, 1080}, {0, 0}, 0, "16:9"},    {{1920, 1030}, {0, 0}, 0, "16:9"},
        {{1440, 1080}, {0, 0}, 0, "4:3"},     {{1000, 700}, {0, 0}, 0, "Другие"},
        {{1080, 1080}, {0, 0}, 0, "1:1"},     {{1920, 1080}, {0, 0}, 90, "9:16"},
        {{1920, 1080}, {0, 0}, -270, "9:16"}, {{720, 576}, {16, 9}, 0, "16:9"},
        {{720, 576}, {4, 3}, 0, "4:3"},       {{1080, 1440}, {0, 0}, 0, "3:4"},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(VideoRatioClass(C.Size, C.DAR, C.Angle), QString::fromUtf8(C.Class))
            << C.Size.X << "x" << C.Size.Y << " turned " << C.Angle;
}

TEST(VideoEventValues, DurationBuckets)
{
    struct TCase {
        int64_t Ms;
        const char *Bucket;
    };
    // Milliseconds are dropped before comparing and the upper limits are inclusive: 30900 counts
    // as 30 s and stays in the first class, 31000 is 31 s and goes to the next. The other pairs
    // test limits in the same way, such as 60999 against 61000.
    const TCase Cases[] = {
        {0, "До 30 с"},        {30000, "До 30 с"},         {30900, "До 30 с"},      {31000, "До 1 мин."},
        {60999, "До 1 мин."},  {61000, "1-5 мин."},        {300999, "1-5 мин."},    {301000, "5-15 мин."},
        {900999, "5-15 мин."}, {1800999, "15-30 мин."},    {1801000, "30-60 мин."}, {3601000, "1-2 часа"},
        {7200999, "1-2 часа"}, {7201000, "более 2 часов"},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(VideoDurationBucket(C.Ms), QString::fromUtf8(C.Bucket)) << C.Ms;
}

} // namespace
