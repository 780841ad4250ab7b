// The wizards' file list: edits of the array, crop bounds, conversion into storyboard items and
// the thumbnails of real files.
#include "src/project/WizardFileItems.h"

#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/CropBounds.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"

#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// Builds a list with one default item per name. The index that AddWizardFileItem returns is
// computed before the element is taken, so the reference is formed after the array has grown.
TWizardFileItems Named(std::initializer_list<const char *> Names)
{
    TWizardFileItems items;
    for (const char *n : Names)
        items[size_t(AddWizardFileItem(items))].FileName = QString::fromLatin1(n);
    return items;
}

// Joins the names into one string, so a whole ordering can be compared at once: one-letter names
// moved from 0 to 2 read "bca". An item with an empty name adds nothing to it.
QString Order(const TWizardFileItems &Items)
{
    QString s;
    for (const TWizardFileItem &i : Items)
        s += i.FileName;
    return s;
}

// Input arguments for ffmpeg's virtual lavfi device. It generates the picture from a filter
// description, so the tests need no media files on disk.
QStringList Lavfi(const QString &Source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), Source};
}

// FFV1 is lossless and bgr0 stores plain colour channels, so the brightness checks are not
// disturbed by compression loss.
QStringList Ffv1()
{
    return {QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-pix_fmt"),
            QStringLiteral("bgr0")};
}

// The brightness of the picture's centre.
int CentreGrey(const TBitmap32 &B)
{
    // Takes bits 8 to 15, the green channel of an ARGB pixel. For grey pictures all three channels
    // are equal, so 0xFF7F7F7F gives 127.
    const TColor32 c = B.ScanLine(B.Height() / 2)[B.Width() / 2];
    return int((c >> 8) & 0xFF);
}

} // namespace

TEST(WizardFileItems, ArrayEditsKeepOrderAndRefuseBadIndices)
{
    TWizardFileItem fresh;
    fresh.RotateAngle = 90;
    fresh.CropInfo.FApply = true;
    fresh.Duration = 5;
    // This drops only the angle and the crop and has to leave the duration of 5 in place. Init
    // further down is the full reset, which also puts the volume at 100.
    fresh.ClearCropAndRotate();
    EXPECT_EQ(fresh.RotateAngle, 0);
    EXPECT_FALSE(fresh.CropInfo.FApply);
    EXPECT_EQ(fresh.CropInfo.W, 0);
    EXPECT_EQ(fresh.Duration, 5);
    fresh.Init();
    EXPECT_EQ(fresh.Duration, 0);
    EXPECT_EQ(fresh.Volume, 100);

    struct Case {
        const char *Op;
        int32_t A, B;
        bool Result;
        int32_t Index;
        const char *After;
    };
    // The target of a move counts after the item is taken out: "a" from 0 to 2 gives "bca", and 99
    // is cut to the end. A source index outside 0 to 2 is refused and changes nothing. An insert
    // refuses nothing: 3 and -5 both append at index 3. Index matters only for inserts, so the
    // other rows hold -1.
    const Case cases[] = {
        {"move", 0, 2, true, -1, "bca"},    {"move", 0, 99, true, -1, "bca"},
        {"move", 2, 0, true, -1, "cab"},    {"move", -1, 0, false, -1, "abc"},
        {"move", 3, 0, false, -1, "abc"},   {"delete", -1, 0, false, -1, "abc"},
        {"delete", 3, 0, false, -1, "abc"}, {"delete", 1, 0, true, -1, "ac"},
        {"insert", 3, 0, true, 3, "abc"},   {"insert", 0, 0, true, 0, "abc"},
        {"insert", -5, 0, true, 3, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Op) + " " + std::to_string(c.A) + " " + std::to_string(c.B));
        TWizardFileItems items = Named({"a", "b", "c"});
        const QString op = QString::fromLatin1(c.Op);
        if (op == QStringLiteral("move")) {
            EXPECT_EQ(MoveWizardFileItem(items, c.A, c.B), c.Result);
        } else if (op == QStringLiteral("delete")) {
            EXPECT_EQ(DeleteWizardFileItem(items, c.A), c.Result);
        } else {
            const int32_t at = InsertWizardFileItem(items, c.A);
            EXPECT_EQ(at, c.Index);
            EXPECT_TRUE(items[size_t(at)].FileName.isEmpty());
            EXPECT_EQ(items.size(), 4u);
            // The new nameless item is taken out at the returned index, which leaves the three old
            // items for the order check below.
            items.erase(items.begin() + at);
        }
        EXPECT_EQ(Order(items), QString::fromLatin1(c.After));
    }
    // Index 0 of an empty list equals its size, so this is an append that must not read an
    // element.
    TWizardFileItems empty;
    EXPECT_EQ(InsertWizardFileItem(empty, 0), 0);
    EXPECT_EQ(empty.size(), 1u);
}

TEST(WizardFileItems, CropBoundKeepsTheLastColumnAndRow)
{
    struct Case {
        int32_t X, Y, W, H;
        int32_t EX, EY, EW, EH;
    };
    // A size that fits is kept and the position gives way: 1900 + 100 passes 1920, so X becomes
    // 1920 - 100 = 1820, and Y becomes 1080 - 100 = 980. A negative position becomes 0 with the
    // size unchanged. Only a size larger than the picture is cut.
    const Case cases[] = {
        {5, 5, 0, 0, 0, 0, 1920, 1080},              // no size: the whole picture
        {10, 0, 1920, 1080, 0, 0, 1920, 1080},       // full width starts at 0, never -1
        {1820, 980, 100, 100, 1820, 980, 100, 100},  // touching the far edges stays there
        {1900, 1000, 100, 100, 1820, 980, 100, 100}, // beyond them comes back in
        {-4, -2, 100, 100, 0, 0, 100, 100},
        {0, 0, 5000, 5000, 0, 0, 1920, 1080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " " << c.W << "x" << c.H);
        TCropInfo crop;
        crop.X = c.X;
        crop.Y = c.Y;
        crop.W = c.W;
        crop.H = c.H;
        // The point carries the picture's width and height, not a position. The crop is corrected
        // in place.
        BoundCropRect(crop, TPoint{1920, 1080});
        EXPECT_EQ(crop.X, c.EX);
        EXPECT_EQ(crop.Y, c.EY);
        EXPECT_EQ(crop.W, c.EW);
        EXPECT_EQ(crop.H, c.EH);
    }
}

TEST(WizardFileItems, ConversionsCarryTimesRotationAndCrop)
{
    // The program's probes, as the start-up installs them.
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.mp4"));
    const QString photo = dir.file(QStringLiteral("photo.png"));
    const QString textAsVideo = dir.file(QStringLiteral("notes.mp4"));
    // Three seconds leave room for the cut from 0.5 s to 2 s used below.
    ASSERT_TRUE(testsupport::RunFfmpeg(Lavfi(QStringLiteral("testsrc=s=320x180:r=25:d=3")) +
                                           QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(photo));
    // The name ends like a video, so a refusal can come only from the content.
    testsupport::WriteFileBytes(textAsVideo, "not a video");

    TVideoEffectsManager effects;
    TWizardFileItem video;
    video.IsVideoFile = true;
    video.FileName = clip;
    // The wizard keeps a start and a length, the storyboard item a start and an end: 500 + 1500
    // gives a CutEnd of 2000.
    video.CutBegin = 500;
    video.Duration = 1500;
    video.IsVideoMute = true;
    video.CropInfo.FApply = true;
    // 300 + 20 is exactly the clip's width of 320. The crop touches the last column and must come
    // through without being shifted.
    video.CropInfo.X = 300;
    video.CropInfo.W = 20;
    video.CropInfo.H = 180;
    auto item = CreateVideoItemFromWizardItem(video, effects);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->CutBegin, 500);
    EXPECT_EQ(item->CutEnd, 2000);
    EXPECT_TRUE(item->Mute);
    EXPECT_TRUE(item->CropInfo.FApply);
    EXPECT_EQ(item->CropInfo.X, 300);
    EXPECT_EQ(item->CropInfo.W, 20);
    // Without a rotation the item keeps the effects text of a newly made one, so no effect stack
    // may be written for angle 0.
    const QString ownEffects = TVideoItemFile().EffectsData;
    EXPECT_EQ(item->EffectsData, ownEffects);

    video.RotateAngle = 90;
    item = CreateVideoItemFromWizardItem(video, effects);
    ASSERT_NE(item, nullptr);
    // A second manager reads the text back, so the angle is proven to be in the item's data and
    // not just left in the manager passed to the conversion.
    TVideoEffectsManager read;
    read.LoadFromString(item->EffectsData, true, false);
    EXPECT_EQ(read.GetAngleRotate(), 90);

    TWizardFileItem still;
    still.FileName = photo;
    still.Duration = 7000;
    still.RotateAngle = 0;
    auto p = CreatePhotoItemFromWizardItem(still, effects);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PhotoSize, (TPoint{400, 300}));
    EXPECT_EQ(p->OrigSize, (TPoint{400, 300}));
    EXPECT_EQ(p->Duration, 7000);
    // No crop was asked for, so the zero size widens to the whole photo, 400 pixels across.
    EXPECT_EQ(p->CropInfo.W, 400);

    // Wrong kinds and unreadable files give nothing.
    EXPECT_EQ(CreatePhotoItemFromWizardItem(video, effects), nullptr);
    EXPECT_EQ(CreateVideoItemFromWizardItem(still, effects), nullptr);
    // A copy of an item that has just converted, with only the name changed, so the null result is
    // due to the file.
    TWizardFileItem missing = still;
    missing.FileName = dir.file(QStringLiteral("gone.png"));
    EXPECT_EQ(CreatePhotoItemFromWizardItem(missing, effects), nullptr);
    TWizardFileItem text = video;
    text.FileName = textAsVideo;
    EXPECT_EQ(CreateVideoItemFromWizardItem(text, effects), nullptr);
}

TEST(WizardFileItems, ThumbnailShowsTheMiddleOfTheUsedPart)
{
    TempDir dir;
    // Black, then white from 1 s to 2 s, then black again.
    const QString counter = dir.file(QStringLiteral("counter.mkv"));
    // between() includes both its ends, so 1.99 keeps the frame at exactly 2 s black. At 25 frames
    // per second the last white frame is at 1.96 s. Chroma fixed at 128 makes the picture pure
    // grey, as CentreGrey needs.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        Lavfi(QStringLiteral("color=black:s=160x90:r=25:d=3")) +
            QStringList{QStringLiteral("-vf"),
                        QStringLiteral("geq=lum='if(between(T,1,1.99),255,0)':cb=128:cr=128")} +
            Ffv1(),
        counter));
    const QString anamorphic = dir.file(QStringLiteral("pal.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        Lavfi(QStringLiteral("testsrc=s=720x576:r=25:d=1")) +
            QStringList{QStringLiteral("-vf"), QStringLiteral("setsar=16/15")} + Ffv1(),
        anamorphic));
    const QString turned = dir.file(QStringLiteral("turned.mp4"));
    ASSERT_TRUE(testsupport::RunFfmpeg(Lavfi(QStringLiteral("testsrc=s=160x90:r=25:d=1")) +
                                           QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       dir.file(QStringLiteral("plain.mp4"))));
    // Stream copy leaves the coded frames at 160x90, and only the metadata says that they are to
    // be shown turned.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-i"), dir.file(QStringLiteral("plain.mp4")),
                                        QStringLiteral("-c"), QStringLiteral("copy"),
                                        QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")},
                                       turned));

    // The whole file: its middle (1.5 s) is white; the last second's middle is black.
    TWizardFileItem whole;
    whole.FileName = counter;
    auto b = MakeWizardItemThumbnail(whole, 114, 114, false);
    // The item came in with no duration, so the thumbnail call also fills in the used and the
    // maximum length, in milliseconds.
    EXPECT_EQ(whole.Duration, 3000);
    EXPECT_EQ(whole.MaxDuration, 3000);
    EXPECT_EQ(b->Width(), 114);
    // 160x90 fitted into 114x114: 114 * 90 / 160 = 64.1, so 64 rows.
    EXPECT_EQ(b->Height(), 64);
    EXPECT_GT(CentreGrey(*b), 200);
    // The copy already has its lengths filled in. Its used part runs from 2000 to 3000, and the
    // middle at 2500 ms is black.
    TWizardFileItem tail = whole;
    tail.CutBegin = 2000;
    tail.Duration = 1000;
    EXPECT_LT(CentreGrey(*MakeWizardItemThumbnail(tail, 114, 114, false)), 50);

    // Anamorphic PAL shows at 4:3 before the fit.
    TWizardFileItem pal;
    pal.FileName = anamorphic;
    b = MakeWizardItemThumbnail(pal, 720, 720, false);
    EXPECT_EQ(b->Width(), 720);
    // A pixel aspect of 16:15 widens 720 to 768, and 768x576 is 4:3. At 720 wide that gives 540
    // rows, where the raw frame would give 576.
    EXPECT_EQ(b->Height(), 540);

    // The stream's rotation: read only when asked, quarter turns become the chosen turn.
    TWizardFileItem t;
    t.FileName = turned;
    b = MakeWizardItemThumbnail(t, 114, 114, false);
    EXPECT_EQ(t.RotateAngle, 0);
    EXPECT_EQ(b->Width(), 114);
    b = MakeWizardItemThumbnail(t, 114, 114, true);
    ASSERT_NE(t.MetaInfo.AngleRotate, 0);
    // The stream may report a negative turn: -90 becomes 270, which is the range the item stores.
    EXPECT_EQ(t.RotateAngle, (t.MetaInfo.AngleRotate + 360) % 360);
    EXPECT_EQ(b->Height(), 114);
    // After a quarter turn the picture is 90x160, so the height now fills the box and the width
    // comes out as 64.
    EXPECT_EQ(b->Width(), 64);

    // Nothing to decode: grey at the asked size.
    for (const QString &name : {dir.file(QStringLiteral("gone.mp4")), QString()}) {
        TWizardFileItem gone;
        gone.FileName = name;
        b = MakeWizardItemThumbnail(gone, 114, 80, true);
        EXPECT_EQ(b->Width(), 114);
        EXPECT_EQ(b->Height(), 80);
        // Row 40 and column 57 are the centre of 114x80. The placeholder is opaque mid grey and
        // fills the asked size without any fitting.
        EXPECT_EQ(b->ScanLine(40)[57], 0xFF7F7F7Fu);
    }
}
