// Storyboard items: defaults, rotation held as effects, pan-zoom, presets, the template folder and
// layer text, probing a video file, and every kind through a project file and a project stream.
#include "common/TestSupport.h"
#include "platform/ffmedia/MediaFixtures.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using testsupport::TempDir;

namespace
{

// Fixture of all the tests here. The temp manager and the item services are installed once for the
// suite, while Dir is new for each test, because gtest builds a fresh fixture object every time.
class VideoItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        // The callback answers a fixed 16:9, so no project or window has to exist for the items to
        // ask.
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }

    // Saves a picture of one opaque colour in the test's folder and returns its full path. QImage
    // takes the format from the name's suffix and makes no folders, so a folder named in Name must
    // exist already. EXPECT is used because the ASSERT macros need a function that returns void.
    QString Picture(const QString &Name, int W = 8, int H = 6, QRgb Colour = 0xFF336699)
    {
        QImage I(W, H, QImage::Format_ARGB32);
        I.fill(Colour);
        const QString Path = Dir.file(Name);
        EXPECT_TRUE(I.save(Path));
        return Path;
    }

    TempDir Dir;
};

// Reads a whole file for comparing contents; a file that cannot be opened gives an empty array.
QByteArray Bytes(const QString &File)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Compares side by side with a tolerance, which suits rectangles that were calculated. The
// round-trip checks pass 0 instead, as a stored rectangle must come back bit for bit.
bool SameRect(const TFloatRect &A, const TFloatRect &B, float Eps = 1e-5f)
{
    return std::abs(A.Left - B.Left) <= Eps && std::abs(A.Top - B.Top) <= Eps &&
           std::abs(A.Right - B.Right) <= Eps && std::abs(A.Bottom - B.Bottom) <= Eps;
}

// An effect stack text with the given system rotations enabled (right, left, 180).
QString Rotations(bool Right, bool Left, bool Half)
{
    TVideoEffectsManager M;
    M.VideoOverlayEffectPlayerFlag = false;
    // The three assignments below overwrite the enabled state of the turns this call sets. That
    // allows pairs which no single angle gives, such as right plus 180, which reads as 270.
    M.SetAngleRotate(90);
    M.GetSysEffect(0)->Enabled = Right;
    M.GetSysEffect(1)->Enabled = Left;
    M.GetSysEffect(2)->Enabled = Half;
    return M.SaveToString();
}

} // namespace

// Pins the values a bare item starts with. The round-trip test depends on them: it fills a source
// with other values, so a field that is not carried over shows up as a default in the target.
TEST_F(VideoItemTest, NewItemDefaultsAndOwnTemplateFolders)
{
    TVideoItem Item;
    EXPECT_EQ(Item.ID(), -1);
    EXPECT_EQ(Item.Duration, 7000);
    EXPECT_EQ(Item.Transition.Index, 0);
    EXPECT_EQ(Item.Transition.Duration, 2000);
    EXPECT_EQ(Item.Volume, 128);
    EXPECT_EQ(Item.GainVolume, 1.0);
    EXPECT_EQ(Item.UpdateVideo.SpeedVideo, 1.0f);
    EXPECT_EQ(Item.UpdateVideo.SpeedItemIndex, 3);
    EXPECT_EQ(Item.BlurInfo.BlurRadius, 6.0);
    EXPECT_EQ(Item.BlurInfo.BlurScale, 1.0);
    EXPECT_EQ(Item.BlurInfo.BlurTransparent, 127);
    EXPECT_EQ(Item.BlurInfo.OutRatio, (TPoint{-1, -1}));
    EXPECT_EQ(Item.PositionInfo.Tp, 1);
    EXPECT_EQ(Item.CropInfo.W, -1);
    EXPECT_EQ(Item.CropInfo.H, -1);
    EXPECT_FALSE(Item.PanZoomInfo.Apply);
    EXPECT_EQ(Item.PanZoomInfo.TimeBgn, -1);
    EXPECT_EQ(Item.PanZoomInfo.Duration, -1);
    EXPECT_EQ(Item.PanZoomInfo.FilterMode, fmThreeLine);
    EXPECT_EQ(Item.Censors(), nullptr);
    EXPECT_EQ(Item.GetAngleRotate(), 0);

    // Kinds 1 to 3 have a censor list, the title card none.
    EXPECT_NE(TVideoItemFile().Censors(), nullptr);
    EXPECT_NE(TVideoItemPhoto().Censors(), nullptr);
    EXPECT_NE(TVideoItemSlide().Censors(), nullptr);
    EXPECT_EQ(TVideoItemTitles().Censors(), nullptr);

    // The blank document: the program's empty template is not at hand here.
    auto View = std::make_unique<TVyqProjectView>(nullptr);
    // The layer text of a new item must load as a document, here giving a page of 720 x 408.
    ASSERT_TRUE(LoadVyqTemplateFromString(View.get(), Item.LayersData));
    EXPECT_EQ(View->View()->Format()->Size().X, 720);
    EXPECT_EQ(View->View()->Format()->Size().Y, 408);

    // Folders are numbered from 0; numbers in use (also by earlier runs) are skipped.
    ASSERT_TRUE(Item.VyqTempDir().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(DirectoryExists(Item.VyqTempDir()));
    EXPECT_EQ(Item.ProjectVYQ, Item.VyqTempDir() + QStringLiteral("ClearTemplate.brtz"));
    TVideoItem Last;
    // The absolute path has no trailing slash. With the slash left on, QFileInfo would give an
    // empty file name and no number could be read from it.
    const QString Base = QDir(Last.VyqTempDir()).absolutePath();
    const QString Parent = QFileInfo(Base).path() + QLatin1Char('/');
    // If the last folder is template_5, then N is 5; 6 and 7 are occupied by hand and the next
    // item must take 8. Making the folders also fails if either number is already in use.
    const int N = QFileInfo(Base).fileName().mid(QStringLiteral("template_").size()).toInt();
    ASSERT_TRUE(QDir().mkdir(Parent + QStringLiteral("template_") + QString::number(N + 1)));
    ASSERT_TRUE(QDir().mkdir(Parent + QStringLiteral("template_") + QString::number(N + 2)));
    TVideoItem Next;
    EXPECT_EQ(Next.VyqTempDir(),
              Parent + QStringLiteral("template_") + QString::number(N + 3) + QLatin1Char('/'));
}

// The background worker draws from a picture copy of the item; dropping the copy leaves the item's
// folder, and the files unpacked there, in place.
TEST_F(VideoItemTest, PictureCopyLeavesTheItemsTemplateFolder)
{
    TVideoItemPhoto Item;
    // Puts a file into the folder, so that the checks below cover its contents and not just the
    // folder itself.
    ASSERT_TRUE(Item.SaveLayersToTemplateFile(Item.ProjectVYQ));
    // The copy is destroyed at once, while the item is still alive. If the copy removed the folder
    // as an item does, both checks below would fail.
    Item.NewPictureCopy().reset();
    EXPECT_TRUE(DirectoryExists(Item.VyqTempDir()));
    EXPECT_TRUE(QFileInfo::exists(Item.ProjectVYQ));
}

// Follows the folder of one item through its replacement and through the end of the item. Symbolic
// links to a file outside show that removal takes the links away and leaves their target alone.
TEST_F(VideoItemTest, TemplateFolderGoesWithTheItem)
{
    const QString Outside = Picture(QStringLiteral("outside.png"));
    // The paths are kept outside the block because the item that knows them is gone when the last
    // checks run.
    QString First, Second;
    {
        TVideoItemPhoto Item;
        First = Item.VyqTempDir();
        ASSERT_TRUE(Item.SaveLayersToTemplateFile(Item.ProjectVYQ));
        ASSERT_TRUE(QFile::link(Outside, First + QStringLiteral("link.png")));
        // A new folder replaces the item's earlier one.
        Item.InitTemplateFolder();
        Second = Item.VyqTempDir();
        EXPECT_NE(Second, First);
        EXPECT_FALSE(QFileInfo::exists(First));
        EXPECT_TRUE(DirectoryExists(Second));
        ASSERT_TRUE(QDir().mkpath(Second + QStringLiteral("sub")));
        // The second link lies one level deeper, so the rule about links is tested in sub-folders
        // too.
        ASSERT_TRUE(QFile::link(Outside, Second + QStringLiteral("sub/link.png")));
    }
    EXPECT_FALSE(QFileInfo::exists(Second));
    EXPECT_TRUE(FileExists(Outside));
}

// A folder carries the mark of the process that made it, so that a start after a crash or a kill
// removes the folders of processes that no longer run, and only those.
TEST_F(VideoItemTest, TemplateFoldersOfEndedProcessesGoAtStartUp)
{
    {
        TVideoItem Item;
        // The mark is a file whose name ends in the process number, so the owner can be told from
        // the folder listing alone.
        EXPECT_TRUE(
            QFileInfo::exists(Item.VyqTempDir() + QStringLiteral(".owner-") + QString::number(::getpid())));
        // This process is running, so a clean-up of the standard place must pass over its item's
        // folder.
        TVideoItem::RemoveStaleTemplateFolders();
        EXPECT_TRUE(DirectoryExists(Item.VyqTempDir()));
    }

    QFile PidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    // On Linux pid_max is one above the highest process number handed out, so no running process
    // can own this mark. The fallback 4194304 is the upper limit on 64-bit systems.
    const qint64 Ended = PidMax.open(QIODevice::ReadOnly) ? PidMax.readAll().trimmed().toLongLong() : 4194304;
    // The rows separate the rules. With a mark the owner decides: an ended one loses even a fresh
    // folder, a running one keeps a folder five days old. Without a mark age decides: a new folder
    // stays, one two days old goes. A folder not named template_ stays although its owner has
    // ended.
    const struct {
        const char *Name;
        qint64 Owner; // 0: no mark
        int AgeDays;
        bool Kept;
    } Rows[] = {
        {"template_0", Ended, 0, false},      {"template_1", ::getpid(), 5, true},
        {"template_2", ::getppid(), 0, true}, {"template_3", 0, 0, true},
        {"template_4", 0, 2, false},          {"other_5", Ended, 0, true},
    };
    TempDir Base;
    for (const auto &Row : Rows) {
        const QString Folder = Base.file(QLatin1String(Row.Name));
        ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("/pictures")));
        testsupport::WriteFileBytes(Folder + QStringLiteral("/Project.xml"), "<x/>");
        if (Row.Owner != 0)
            testsupport::WriteFileBytes(Folder + QStringLiteral("/.owner-") + QString::number(Row.Owner), "");
        // The times are set last, because making files inside a folder renews its modification
        // time. Both access and modification time go back by AgeDays times 86400 seconds.
        const struct timeval Times[2] = {{::time(nullptr) - Row.AgeDays * 86400, 0},
                                         {::time(nullptr) - Row.AgeDays * 86400, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(Folder).constData(), Times), 0);
    }
    // A link to a folder is never followed.
    TempDir Elsewhere;
    // Seen through the link, this folder has the mark of an ended process and would qualify for
    // removal. The link and the mark behind it must both outlast the clean-up.
    testsupport::WriteFileBytes(Elsewhere.file(QStringLiteral(".owner-") + QString::number(Ended)), "");
    ASSERT_TRUE(QFile::link(Elsewhere.path(), Base.file(QStringLiteral("template_6"))));

    TVideoItem::RemoveStaleTemplateFolders(Base.path());
    for (const auto &Row : Rows)
        EXPECT_EQ(QFileInfo::exists(Base.file(QLatin1String(Row.Name))), Row.Kept) << Row.Name;
    EXPECT_TRUE(QFileInfo(Base.file(QStringLiteral("template_6"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Elsewhere.file(QStringLiteral(".owner-") + QString::number(Ended))));
}

// Turns and flips are set either through the item or by handing it an effect stack text, and are
// read back through the item. No separate angle field is involved in the checks.
TEST_F(VideoItemTest, RotationAndFlipsLiveInTheEffectStack)
{
    struct Case {
        int32_t Set;
        int32_t Read;
    };
    // The angle comes back in one settled form: 270 as -90 and -180 as 180. A value that is no
    // quarter turn is not held, so 45 reads as 0.
    for (const Case &c :
         {Case{90, 90}, Case{180, 180}, Case{-180, 180}, Case{270, -90}, Case{-90, -90}, Case{45, 0}}) {
        TVideoItem Item;
        Item.SetAngleRotate(c.Set);
        EXPECT_EQ(Item.GetAngleRotate(), c.Read) << c.Set;
    }
    TVideoItem Item;
    Item.EffectsData = Rotations(false, true, false);
    EXPECT_EQ(Item.GetAngleRotate(), -90);
    // Right and 180 enabled together add up, 90 + 180 = 270. This sum is not folded into -90,
    // although setting 270 directly reads as -90.
    Item.EffectsData = Rotations(true, false, true);
    EXPECT_EQ(Item.GetAngleRotate(), 270);

    TVideoEffectsManager M;
    M.VideoOverlayEffectPlayerFlag = false;
    M.SetAngleRotate(0);
    M.FlipHEffect()->Enabled = true;
    Item.EffectsData = M.SaveToString();
    // Both flags start as the opposite of the expected answer, so the call has to write both of
    // them, including the false one.
    bool H = false, V = true;
    EXPECT_EQ(Item.GetAngleRotate(H, V), 0);
    EXPECT_TRUE(H);
    EXPECT_FALSE(V);

    // Image effects beside them (curves, a grey picture) leave the turn and the flips as they are.
    M.SetAngleRotate(90);
    // The horizontal flip is still enabled from the step above, so both flips are expected beside
    // the turn.
    M.FlipVEffect()->Enabled = true;
    M.AddImageEffect(new TCurvesEffect());
    M.AddImageEffect(M.CreateEffByType(eftGrayScaleEffect));
    Item.EffectsData = M.SaveToString();
    EXPECT_EQ(Item.GetAngleRotate(H, V), 90);
    EXPECT_TRUE(H);
    EXPECT_TRUE(V);
}

TEST_F(VideoItemTest, PanZoomRectangleFollowsTheClipTime)
{
    TVideoItemFile Item;
    // The rectangle starts with ones, so that a call answering false is also seen to clear it.
    TFloatRect R{1, 1, 1, 1};
    EXPECT_FALSE(Item.GetCurrentRectPanAndZoom(0, R));
    EXPECT_TRUE(SameRect(R, TFloatRect{}));

    // The motion runs over the cut part of the clip, from 1000 to 3000, as its own start and
    // length are left at -1.
    Item.CutBegin = 1000;
    Item.CutEnd = 3000;
    Item.PanZoomInfo.Apply = true;
    Item.PanZoomInfo.RectBgn = {0, 0, 1, 1};
    Item.PanZoomInfo.RectEnd = {0.2f, 0.4f, 0.6f, 0.8f};
    struct Case {
        int64_t Time;
        TFloatRect Expected;
    };
    // Time 2000 is halfway, so each side is the mean of the two rectangles: left (0 + 0.2) / 2 =
    // 0.1 and right (1 + 0.6) / 2 = 0.8. Times before the cut hold the first rectangle, times
    // after it the second.
    for (const Case &c :
         {Case{0, {0, 0, 1, 1}}, Case{1000, {0, 0, 1, 1}}, Case{2000, {0.1f, 0.2f, 0.8f, 0.9f}},
          Case{3000, {0.2f, 0.4f, 0.6f, 0.8f}}, Case{9000, {0.2f, 0.4f, 0.6f, 0.8f}}}) {
        ASSERT_TRUE(Item.GetCurrentRectPanAndZoom(c.Time, R));
        EXPECT_TRUE(SameRect(R, c.Expected)) << c.Time;
    }
    // Eased motion still starts and ends on the two rectangles.
    Item.PanZoomInfo.TpMotion = mtBounceInOut;
    ASSERT_TRUE(Item.GetCurrentRectPanAndZoom(3000, R));
    EXPECT_TRUE(SameRect(R, Item.PanZoomInfo.RectEnd));
    Item.PanZoomInfo.TpMotion = mtCubicIn;
    ASSERT_TRUE(Item.GetCurrentRectPanAndZoom(2000, R));
    // Cubic easing at the halfway point gives 0.5 cubed = 0.125 of the way, so the left side has
    // moved from 0 to 0.2 * 0.125 = 0.025.
    EXPECT_NEAR(R.Left, 0.2f * 0.125f, 1e-6);
}

// Writes a small preset file and checks that a clip turned by a quarter gets the same motion as an
// upright picture of the swapped size. Presets that are missing or unreadable follow at the end.
TEST_F(VideoItemTest, MotionPresetsTurnWithTheClip)
{
    const QString Preset = Dir.file(QStringLiteral("zoom.prz"));
    {
        // The block ends the writer's life before the preset is loaded below, so the loader opens
        // a finished file.
        TProjectFile F;
        F.SetFileName(Preset);
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("PanZoom"), nullptr);
        // The values run left, top, right, bottom, first for the starting rectangle R1 and then
        // for the ending one R2, in the same order as Keys.
        const double Values[8] = {0.1, 0.2, 0.5, 0.6, 0.3, 0.1, 0.9, 0.7};
        const char *Keys[8] = {"R1L", "R1T", "R1R", "R1B", "R2L", "R2T", "R2R", "R2B"};
        for (int i = 0; i < 8; ++i)
            F.WriteDouble(Root, QString::fromLatin1(Keys[i]), Values[i]);
        F.WriteInteger(Root, QStringLiteral("TpMotion"), mtCubicOut);
        F.FlushXML();
    }
    // The reference: an unturned clip whose picture is already as high as the turned one is wide.
    TVideoItem Plain;
    TPanZoomInfo Ref;
    Plain.LoadMotionPreset(Ref, Preset, {1080, 1920}, false);
    ASSERT_TRUE(Ref.Apply);
    EXPECT_EQ(Ref.TpMotion, mtCubicOut);
    EXPECT_EQ(Ref.PresetName, Preset);
    // The reference was loaded for an upright clip, so its rectangles are turned here by hand. The
    // turned clips below must arrive at the same numbers on their own.
    TurnNormalizedRect(Ref.RectBgn, -90);
    TurnNormalizedRect(Ref.RectEnd, -90);

    // -90 and 270 are the same turn: sizes swapped and rectangles turned.
    for (const QString &Effects : {Rotations(false, true, false), Rotations(true, false, true)}) {
        TVideoItem Item;
        Item.EffectsData = Effects;
        TPanZoomInfo Info;
        // The call gets the unturned size 1920 x 1080. To match the reference it has to work with
        // 1080 x 1920 and also turn the rectangles; leaving out either step gives other numbers.
        Item.LoadMotionPreset(Info, Preset, {1920, 1080}, false);
        ASSERT_TRUE(Info.Apply);
        EXPECT_TRUE(SameRect(Info.RectBgn, Ref.RectBgn)) << Item.GetAngleRotate();
        EXPECT_TRUE(SameRect(Info.RectEnd, Ref.RectEnd)) << Item.GetAngleRotate();
    }

    // A missing preset leaves the record alone but off; an unreadable one is not applied.
    TVideoItem Item;
    TPanZoomInfo Info;
    // The record is filled with values that are not defaults, so that a missing file can be seen
    // to clear Apply and nothing else.
    Info.Apply = true;
    Info.PresetIndex = 4;
    Info.RectBgn = {0.5f, 0.5f, 1, 1};
    Item.LoadMotionPreset(Info, Dir.file(QStringLiteral("none.prz")), {640, 480}, false);
    EXPECT_FALSE(Info.Apply);
    EXPECT_EQ(Info.PresetIndex, 4);
    EXPECT_TRUE(SameRect(Info.RectBgn, {0.5f, 0.5f, 1, 1}));
    QFile Junk(Dir.file(QStringLiteral("junk.prz")));
    ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
    Junk.write("not a preset at all, just some bytes");
    // Closing writes out the buffered bytes, so the loader below finds them on disk.
    Junk.close();
    Item.LoadMotionPreset(Info, Junk.fileName(), {640, 480}, false);
    EXPECT_FALSE(Info.Apply);
}

// Takes the layer document through its forms: plain text, the packed template file, and the
// encoded bytes kept in projects. For each form it also tries input that must be refused or
// repaired.
TEST_F(VideoItemTest, LayerDocumentTextAndTemplateFiles)
{
    auto View = std::make_unique<TVyqProjectView>(nullptr);
    QString Text;
    // An empty text is accepted and gives the blank document, which then supplies a valid Text for
    // the checks below.
    ASSERT_TRUE(LoadVyqTemplateFromString(View.get(), QString()));
    ASSERT_TRUE(SaveVyqTemplateToString(View.get(), Text));
    ASSERT_TRUE(Text.contains(QStringLiteral("<?xml version")));
    // Bytes before the header are ignored; text that is no document fails.
    EXPECT_TRUE(LoadVyqTemplateFromString(View.get(), QStringLiteral("garbage") + Text));
    EXPECT_FALSE(LoadVyqTemplateFromString(View.get(), QStringLiteral("<?xml version=\"1.0\"?><broken")));

    TVideoItem Item;
    QString Key;
    // A failed load returns a message key and also puts it into the first argument. A load that
    // works returns an empty string, as the packed file further down shows.
    EXPECT_EQ(Item.LoadLayersFromTemplateFile(Key, Dir.file(QStringLiteral("missing.brtz"))),
              QStringLiteral("MSG_INF_FILE_NOT_FOUND"));
    EXPECT_EQ(Key, QStringLiteral("MSG_INF_FILE_NOT_FOUND"));
    // After the failed load the item still holds a layer text that loads, with the blank page's
    // width of 720.
    ASSERT_TRUE(LoadVyqTemplateFromString(View.get(), Item.LayersData));
    EXPECT_EQ(View->View()->Format()->Size().X, 720);

    // Packed and read back by another item.
    const QString Packed = Dir.file(QStringLiteral("layers.brtz"));
    ASSERT_TRUE(Item.SaveLayersToTemplateFile(Packed));
    // A second item reads the file, so the text must come from the file and not from what the
    // first item still holds.
    TVideoItem Other;
    EXPECT_EQ(Other.LoadLayersFromTemplateFile(Key, Packed), QString());
    EXPECT_FALSE(Other.LayersData.isEmpty());
    QFile Damaged(Dir.file(QStringLiteral("damaged.brtz")));
    ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly));
    // Twenty bytes hold the container's 12-byte header and a little of what follows, so the file
    // exists and starts correctly but is cut short. It must be reported as unreadable, not as
    // missing.
    Damaged.write(Bytes(Packed).left(20));
    Damaged.close();
    EXPECT_EQ(Other.LoadLayersFromTemplateFile(Key, Damaged.fileName()),
              QStringLiteral("MSG_ERR_FILE_NOT_READ_2"));

    // Stored as UTF-8 behind a marker; old text in the Windows code page still reads.
    const QString Wide = QStringLiteral("Тitle \u20AC \u4E2D");
    // The sample mixes a Cyrillic letter, the euro sign and a Chinese character. No single Windows
    // code page holds all three, so only the UTF-8 form can bring them back.
    EXPECT_EQ(DecodeLayersText(EncodeLayersText(Wide)), Wide);
    // A text that itself begins with U+FEFF must keep that character, so the decoder may not strip
    // it along with its own marker.
    EXPECT_EQ(DecodeLayersText(EncodeLayersText(QChar(0xFEFF) + Wide)), QChar(0xFEFF) + Wide);
    // Without the marker the bytes are read in the code page, where E9 is an accented e and 80 the
    // euro sign. The length 6 is given explicitly: four bytes for the word, a space and the last
    // byte.
    EXPECT_EQ(DecodeLayersText(QByteArray("caf\xE9 \x80", 6)), QStringLiteral("caf\u00E9 \u20AC"));
}

namespace
{

// Sets every stored base field away from its default.
void Fill(TVideoItem &I, const QString &Audio)
{
    // A value equal to the default would let a lost field pass unnoticed, so a new stored field
    // needs a different value here and a comparison in ExpectSameBase.
    I.SetID(41);
    I.Duration = 5500;
    I.Volume = 90;
    I.GainVolume = 1.5;
    I.Mute = true;
    I.AudioUnplugged = true;
    I.SetBackgroundColor(0x123456);
    I.SetUseBackgroundColor(true);
    I.BlurInfo = {true, 9.5, 1.25, true, 99, {1920, 1080}};
    I.OrigSize = {640, 360};
    I.PositionInfo = {2, 10, 20, 300, 200};
    I.CropInfo = {true, {640, 360}, 90, 4, 5, 320, 180, 2};
    I.PanZoomInfo.Apply = true;
    I.PanZoomInfo.PresetName = QStringLiteral("Presets/PanZoom/in.prz");
    I.PanZoomInfo.PresetIndex = 3;
    I.PanZoomInfo.TpMotion = mtSineInOut;
    // Numbers such as 0.1 have no exact binary form. Since they are compared with no tolerance,
    // saving and loading must not round them any further.
    I.PanZoomInfo.RectBgn = {0.1f, 0.2f, 0.7f, 0.8f};
    I.PanZoomInfo.RectEnd = {0.25f, 0.125f, 0.75f, 0.625f};
    I.PanZoomInfo.TimeBgn = 100;
    I.PanZoomInfo.Duration = 2500;
    I.PanZoomInfo.FilterMode = fmBiLine;
    I.Transition = {7, 1500};
    // ExpectSameBase expects exactly this angle, so the two must change together. The turn is
    // stored in the effect text, which is compared as well.
    I.SetAngleRotate(90);
    I.EffectsQtData = QStringLiteral("qt:1;2;3");
    I.UpdateVideo.Brightness = 5;
    I.UpdateVideo.Contrast = -6;
    I.UpdateVideo.Saturation = 7;
    I.UpdateVideo.Hue = -8;
    I.UpdateVideo.AutoLevels = true;
    I.UpdateVideo.AutoContrastAndSatur = true;
    I.UpdateVideo.VideoStabFilter = 2;
    I.UpdateVideo.SpeedVideo = 1.75f;
    I.UpdateVideo.SpeedItemIndex = 5;
    I.UpdateVideo.SharpnessFilter = {sftMasking, 1.5f, 3, 4, 0.05f, 0.75f};
    I.UpdateVideo.NoiseReductionFilter = {nftBilateral, 5, 6, 40, 7};
    I.AudioList->EndFile = QStringLiteral("end.wav");
    // The first name must be that of an existing file, because the reader marks an entry as
    // missing when its file cannot be found and the comparison expects no such mark.
    I.AudioList->AudioFiles.push_back({Audio, QStringLiteral("tail.wav"), 250, 4000, QString(), false});
    // A preview of 4 x 3 pixels in one colour is enough to show that a snapshot carries the size
    // and the pixels, while a file carries no preview.
    I.EditPreviewMini()->SetSize(4, 3);
    I.EditPreviewMini()->Clear(0xFF102030);
    // The title card has no censor list, so this part is skipped for it.
    if (TCensors *C = I.Censors()) {
        C->AngleRotate = 90;
        C->HFlip = true;
        C->SrcSize = {640, 360};
        TCensorArea *A = C->GetCensorArea(C->AddCensorship());
        A->FCensorMode = tcmColor;
        A->FCensorShape = tcsEllipse;
        A->Pixelization = 12;
        A->BlurRadius = 30;
        A->Intensity = 200;
        A->Color = 0x00FF00;
        A->Visible = false;
        // A new area already has one key point. It is dropped here so that exactly the three
        // points made below remain, the number ExpectSameBase asks for.
        A->ClearAll();
        // The points get the times 0, 1000 and 2000, the middle one is hidden, and their
        // rectangles differ, so points that are swapped or merged are noticed.
        for (int k = 0; k < 3; ++k) {
            const int32_t p = A->AddKeyPoint();
            A->FCensorKeyPoints[size_t(p)].Time = 1000 * k;
            A->FCensorKeyPoints[size_t(p)].Visible = k != 1;
            A->FCensorKeyPoints[size_t(p)].Rect = {0.1f * float(k), 0.2f, 0.5f, 0.25f * float(k + 1)};
        }
    }
}

// Compares the fields common to all kinds after a round trip: A is the item that was saved, B the
// one read back. Stream tells which form was used, as some fields travel in only one of them. An
// ASSERT that fails leaves this helper only, not the calling test.
void ExpectSameBase(const TVideoItem &A, const TVideoItem &B, bool Stream)
{
    EXPECT_EQ(A.ID(), B.ID());
    EXPECT_EQ(A.TypeItem, B.TypeItem);
    EXPECT_EQ(A.Duration, B.Duration);
    EXPECT_EQ(A.Volume, B.Volume);
    EXPECT_EQ(A.GainVolume, B.GainVolume);
    EXPECT_EQ(A.Mute, B.Mute);
    EXPECT_EQ(A.AudioUnplugged, B.AudioUnplugged);
    EXPECT_EQ(A.BackgroundColor(), B.BackgroundColor());
    EXPECT_EQ(A.UseBackgroundColor(), B.UseBackgroundColor());
    EXPECT_EQ(A.BlurInfo.UseBackgroundBlur, B.BlurInfo.UseBackgroundBlur);
    EXPECT_EQ(A.BlurInfo.BlurRadius, B.BlurInfo.BlurRadius);
    EXPECT_EQ(A.BlurInfo.BlurScale, B.BlurInfo.BlurScale);
    EXPECT_EQ(A.BlurInfo.BlurFlip, B.BlurInfo.BlurFlip);
    EXPECT_EQ(A.BlurInfo.BlurTransparent, B.BlurInfo.BlurTransparent);
    EXPECT_EQ(A.BlurInfo.OutRatio, B.BlurInfo.OutRatio);
    // The frame size travels in snapshots only, the crop angle in files only.
    EXPECT_EQ(B.OrigSize, Stream ? A.OrigSize : (TPoint{0, 0}));
    // Fill gives the crop an angle of 90, so a snapshot is expected to lose it and read as 0.
    EXPECT_EQ(B.CropInfo.AngleRotate, Stream ? 0 : A.CropInfo.AngleRotate);
    EXPECT_EQ(A.PositionInfo.Tp, B.PositionInfo.Tp);
    EXPECT_EQ(A.PositionInfo.X, B.PositionInfo.X);
    EXPECT_EQ(A.PositionInfo.Y, B.PositionInfo.Y);
    EXPECT_EQ(A.PositionInfo.Width, B.PositionInfo.Width);
    EXPECT_EQ(A.PositionInfo.Height, B.PositionInfo.Height);
    EXPECT_EQ(A.CropInfo.FApply, B.CropInfo.FApply);
    EXPECT_EQ(A.CropInfo.SrcSize, B.CropInfo.SrcSize);
    EXPECT_EQ(A.CropInfo.X, B.CropInfo.X);
    EXPECT_EQ(A.CropInfo.Y, B.CropInfo.Y);
    EXPECT_EQ(A.CropInfo.W, B.CropInfo.W);
    EXPECT_EQ(A.CropInfo.H, B.CropInfo.H);
    EXPECT_EQ(A.CropInfo.ProportionsIndex, B.CropInfo.ProportionsIndex);
    const TPanZoomInfo &P = A.PanZoomInfo, &Q = B.PanZoomInfo;
    EXPECT_EQ(P.Apply, Q.Apply);
    EXPECT_EQ(P.PresetName, Q.PresetName);
    EXPECT_EQ(P.PresetIndex, Q.PresetIndex);
    EXPECT_EQ(P.TpMotion, Q.TpMotion);
    EXPECT_TRUE(SameRect(P.RectBgn, Q.RectBgn, 0));
    EXPECT_TRUE(SameRect(P.RectEnd, Q.RectEnd, 0));
    EXPECT_EQ(P.TimeBgn, Q.TimeBgn);
    EXPECT_EQ(P.Duration, Q.Duration);
    EXPECT_EQ(P.FilterMode, Q.FilterMode);
    EXPECT_EQ(A.Transition.Index, B.Transition.Index);
    EXPECT_EQ(A.Transition.Duration, B.Transition.Duration);
    EXPECT_EQ(A.EffectsData, B.EffectsData);
    // Checked against the number from Fill and not against A, so the case where both items lost
    // the turn would still fail.
    EXPECT_EQ(B.GetAngleRotate(), 90);
    EXPECT_EQ(A.EffectsQtData, B.EffectsQtData);
    // A title read from a snapshot rebuilds its picture and takes the rebuilt document's text.
    if (Stream && A.TypeItem == 4)
        EXPECT_TRUE(B.LayersData.contains(QStringLiteral("<?xml")));
    else
        EXPECT_EQ(A.LayersData, B.LayersData);
    const TUpdateVideo &U = A.UpdateVideo, &V = B.UpdateVideo;
    EXPECT_EQ(U.Brightness, V.Brightness);
    EXPECT_EQ(U.Contrast, V.Contrast);
    EXPECT_EQ(U.Saturation, V.Saturation);
    EXPECT_EQ(U.Hue, V.Hue);
    EXPECT_EQ(U.AutoLevels, V.AutoLevels);
    EXPECT_EQ(U.AutoContrastAndSatur, V.AutoContrastAndSatur);
    EXPECT_EQ(U.VideoStabFilter, V.VideoStabFilter);
    EXPECT_EQ(U.SpeedVideo, V.SpeedVideo);
    EXPECT_EQ(U.SpeedItemIndex, V.SpeedItemIndex);
    EXPECT_EQ(U.SharpnessFilter.FilterType, V.SharpnessFilter.FilterType);
    EXPECT_EQ(U.SharpnessFilter.alpha, V.SharpnessFilter.alpha);
    EXPECT_EQ(U.SharpnessFilter.TypeCoreConvolution, V.SharpnessFilter.TypeCoreConvolution);
    EXPECT_EQ(U.SharpnessFilter.Radius, V.SharpnessFilter.Radius);
    EXPECT_EQ(U.SharpnessFilter.Threshold, V.SharpnessFilter.Threshold);
    EXPECT_EQ(U.SharpnessFilter.Strength, V.SharpnessFilter.Strength);
    EXPECT_EQ(U.NoiseReductionFilter.FilterType, V.NoiseReductionFilter.FilterType);
    EXPECT_EQ(U.NoiseReductionFilter.Radius, V.NoiseReductionFilter.Radius);
    EXPECT_EQ(U.NoiseReductionFilter.SpatialSigma, V.NoiseReductionFilter.SpatialSigma);
    EXPECT_EQ(U.NoiseReductionFilter.ColorSigma, V.NoiseReductionFilter.ColorSigma);
    EXPECT_EQ(U.NoiseReductionFilter.MaxWindowSize, V.NoiseReductionFilter.MaxWindowSize);
    EXPECT_EQ(A.AudioList->EndFile, B.AudioList->EndFile);
    // The loop indexes both lists, so different lengths must end the comparison here.
    ASSERT_EQ(A.AudioList->AudioFiles.size(), B.AudioList->AudioFiles.size());
    for (size_t i = 0; i < A.AudioList->AudioFiles.size(); ++i) {
        const TAudioFile &F = A.AudioList->AudioFiles[i], &G = B.AudioList->AudioFiles[i];
        EXPECT_EQ(F.FileName, G.FileName);
        EXPECT_EQ(F.EndFile, G.EndFile);
        EXPECT_EQ(F.TimeStart, G.TimeStart);
        EXPECT_EQ(F.TimeLength, G.TimeLength);
        EXPECT_FALSE(G.Missing);
    }
    if (Stream) {
        ASSERT_EQ(B.PreviewMini()->Width(), 4);
        ASSERT_EQ(B.PreviewMini()->Height(), 3);
        // The last pixel of the 4 x 3 picture; a wrong row length or a cut-off picture would show
        // here first.
        EXPECT_EQ(B.PreviewMini()->Pixel(3, 2), 0xFF102030u);
    } else {
        EXPECT_TRUE(B.PreviewMini()->Empty());
    }
    // Either both items have a censor list or neither has, which makes the dereferences after the
    // early return valid.
    ASSERT_EQ(A.Censors() != nullptr, B.Censors() != nullptr);
    if (!A.Censors())
        return;
    const TCensors &C = *A.Censors(), &D = *B.Censors();
    EXPECT_EQ(C.AngleRotate, D.AngleRotate);
    EXPECT_EQ(C.HFlip, D.HFlip);
    EXPECT_EQ(C.VFlip, D.VFlip);
    EXPECT_EQ(C.SrcSize, D.SrcSize);
    ASSERT_EQ(C.Count(), D.Count());
    for (int32_t i = 0; i < C.Count(); ++i) {
        const TCensorArea &X = *C.FCensorAreas[size_t(i)], &Y = *D.FCensorAreas[size_t(i)];
        EXPECT_EQ(X.Visible, Y.Visible);
        EXPECT_EQ(X.Pixelization, Y.Pixelization);
        EXPECT_EQ(X.BlurRadius, Y.BlurRadius);
        EXPECT_EQ(X.Intensity, Y.Intensity);
        EXPECT_EQ(X.Color, Y.Color);
        EXPECT_EQ(X.FCensorMode, Y.FCensorMode);
        EXPECT_EQ(X.FCensorShape, Y.FCensorShape);
        // Both areas are checked for the three points from Fill before the loop below reads
        // exactly that many.
        ASSERT_EQ(X.Count(), 3);
        ASSERT_EQ(Y.Count(), 3);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(X.FCensorKeyPoints[k].Time, Y.FCensorKeyPoints[k].Time);
            EXPECT_EQ(X.FCensorKeyPoints[k].Visible, Y.FCensorKeyPoints[k].Visible);
            EXPECT_TRUE(SameRect(X.FCensorKeyPoints[k].Rect, Y.FCensorKeyPoints[k].Rect, 0));
        }
    }
}

// Writes Source through a project file (Stream false) or a project stream and reads it into Target.
void RoundTrip(TVideoItem &Source, TVideoItem &Target, bool Stream, const QString &Folder)
{
    // The snapshot form stays in memory. Saving puts an "Item" element below the given root, and
    // the reading side looks that element up by name.
    if (Stream) {
        TProjectStream S;
        TElementDocXML *Root = S.AddElementXML(QStringLiteral("Cut"), nullptr);
        Source.SaveToStream(Root, &S);
        S.FlushXML();
        // Through the clipboard, so that the reader sees only the bytes.
        S.CopyToClipboard();
        TProjectStream R;
        ASSERT_TRUE(R.LoadFromClipboard());
        TElementDocXML *Item = R.GetElementXML(QStringLiteral("Item"), R.GetRoot());
        ASSERT_NE(Item, nullptr);
        Target.LoadFromStream(Item, &R);
        return;
    }
    const QString Name = Folder + QStringLiteral("/project.zerazo");
    {
        // The writer is destroyed before the reader opens the same name, so the reader works on
        // the finished file and not on the writer's state.
        TProjectFile F;
        F.SetFileName(Name);
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("Project"), nullptr);
        Source.SaveToFile(Root, &F);
        F.FlushXML();
    }
    TProjectFile F;
    F.SetFileName(Name);
    F.OpenFile(true);
    ASSERT_NE(F.GetRoot(), nullptr);
    TElementDocXML *Item = F.GetElementXML(QStringLiteral("Item"), F.GetRoot());
    ASSERT_NE(Item, nullptr);
    // The cast picks the overload that takes folders to search, here none, and not the one that
    // takes the name of a replacement file.
    Target.LoadFromFile(Item, &F, PStringArray(nullptr));
}

} // namespace

TEST_F(VideoItemTest, EveryKindRoundTripsThroughFileAndStream)
{
    // A picture serves as the sound file: the round trip only needs the file to exist, so that its
    // entry is not marked as missing.
    const QString Audio = Picture(QStringLiteral("music.png"));
    // One row per kind: how to make an empty item, what to set on the source, and what to compare
    // afterwards. The last argument of Check is true for a stream, as in ExpectSameBase.
    struct Kind {
        const char *Name;
        std::function<std::unique_ptr<TVideoItem>()> Make;
        // Sets the kind's own fields on a source item.
        std::function<void(TVideoItem &)> Set;
        std::function<void(const TVideoItem &, const TVideoItem &, bool)> Check;
    };
    const std::vector<Kind> Kinds = {
        {"video", [] { return std::make_unique<TVideoItemFile>(); },
         [&](TVideoItem &I) {
             auto &V = static_cast<TVideoItemFile &>(I);
             // No file of this name is made. Saving and loading a clip keeps its name all the
             // same.
             V.VideoFile = Dir.file(QStringLiteral("clip.mp4"));
             V.Duration = 3000;
             // The file's length is in microseconds, while Duration is in milliseconds: 3000 ms
             // are 3000000 here.
             V.SetFileDuration(3000000);
             V.CutBegin = 500;
             V.CutEnd = 2500;
             V.VideoSize = {1920, 1080};
             V.DARUserInfo = {4, 3};
             V.DVDFolder = QStringLiteral("VIDEO_TS");
             V.DVDDisc = QStringLiteral("disc");
             V.AudioStreamIndex = 1;
             V.MetaInfo.AngleRotate = 180;
             V.FrameRate = {30000, 1001};
         },
         [](const TVideoItem &A, const TVideoItem &B, bool) {
             auto &V = static_cast<const TVideoItemFile &>(A);
             auto &W = static_cast<const TVideoItemFile &>(B);
             EXPECT_EQ(V.VideoFile, W.VideoFile);
             EXPECT_EQ(V.FileDuration(), W.FileDuration());
             EXPECT_EQ(V.CutBegin, W.CutBegin);
             EXPECT_EQ(V.CutEnd, W.CutEnd);
             EXPECT_EQ(V.VideoSize, W.VideoSize);
             EXPECT_EQ(V.DARUserInfo, W.DARUserInfo);
             EXPECT_EQ(V.isDVD, W.isDVD);
             EXPECT_EQ(V.DVDFolder, W.DVDFolder);
             EXPECT_EQ(V.DVDDisc, W.DVDDisc);
             EXPECT_EQ(V.AudioStreamIndex, W.AudioStreamIndex);
             EXPECT_EQ(V.MetaInfo.AngleRotate, W.MetaInfo.AngleRotate);
             EXPECT_EQ(V.FrameRate.num, W.FrameRate.num);
             EXPECT_EQ(V.FrameRate.den, W.FrameRate.den);
             // The rate 30000/1001 is about 29.97 frames a second, so a frame lasts about 33.37
             // ms. The expected value is worked out from the fraction to show that the rate was
             // not rounded.
             EXPECT_DOUBLE_EQ(W.FrameDuration(), 1000.0 / (30000.0 / 1001.0));
             // The cut runs from 500 to 2500, which leaves 2000.
             EXPECT_EQ(W.CutDuration(), 2000);
         }},
        {"photo", [] { return std::make_unique<TVideoItemPhoto>(); },
         [&](TVideoItem &I) {
             auto &P = static_cast<TVideoItemPhoto &>(I);
             P.PhotoFile = Picture(QStringLiteral("photo.png"));
             P.PhotoSize = {8, 6};
         },
         [](const TVideoItem &A, const TVideoItem &B, bool) {
             auto &P = static_cast<const TVideoItemPhoto &>(A);
             auto &Q = static_cast<const TVideoItemPhoto &>(B);
             EXPECT_EQ(P.PhotoFile, Q.PhotoFile);
             EXPECT_EQ(P.PhotoSize, Q.PhotoSize);
         }},
        {"slide", [] { return std::make_unique<TVideoItemSlide>(); },
         [&](TVideoItem &I) {
             auto &S = static_cast<TVideoItemSlide &>(I);
             S.SlideFile = Picture(QStringLiteral("slide.png"), 8, 6, 0xFFAA0000);
             // The two pictures have different colours and sizes, so their contents reveal it if
             // the reader mixes them up.
             S.PathImage = Picture(QStringLiteral("back.png"), 4, 4, 0xFF00AA00);
             S.SlideSize = {8, 6};
         },
         [](const TVideoItem &A, const TVideoItem &B, bool) {
             auto &S = static_cast<const TVideoItemSlide &>(A);
             auto &T = static_cast<const TVideoItemSlide &>(B);
             // Embedded pictures come back as extracted copies.
             EXPECT_EQ(Bytes(S.SlideFile), Bytes(T.SlideFile));
             EXPECT_EQ(Bytes(S.PathImage), Bytes(T.PathImage));
             // The stored name is the bare file name. The next check finds the picture under that
             // name in the reader's own template folder.
             EXPECT_EQ(T.NameImage, QStringLiteral("back.png"));
             EXPECT_EQ(Bytes(T.VyqTempDir() + T.NameImage), Bytes(S.PathImage));
             EXPECT_EQ(S.SlideSize, T.SlideSize);
         }},
        {"title", [] { return std::make_unique<TVideoItemTitles>(); },
         [&](TVideoItem &I) {
             auto &T = static_cast<TVideoItemTitles &>(I);
             T.TitleFile = Picture(QStringLiteral("title.png"), 8, 6, 0xFF0000AA);
             // A title's background picture lives in its template folder.
             T.PathImage = T.VyqTempDir() + QStringLiteral("tback.png");
             // QFile::copy does not overwrite. This works in both passes because each pass makes a
             // new source item with a template folder of its own.
             ASSERT_TRUE(QFile::copy(Picture(QStringLiteral("tback.png"), 4, 4, 0xFF808080), T.PathImage));
             T.TitleTemplateFile = Dir.file(QStringLiteral("work/title.brtz"));
             T.TitleSize = {8, 6};
         },
         [](const TVideoItem &A, const TVideoItem &B, bool Stream) {
             auto &T = static_cast<const TVideoItemTitles &>(A);
             auto &U = static_cast<const TVideoItemTitles &>(B);
             // The stream names the picture; the reader rebuilds it in its own folder.
             EXPECT_EQ(QFileInfo(U.TitleFile).fileName(),
                       Stream ? QStringLiteral("title.png") : QFileInfo(U.TitleFile).fileName());
             EXPECT_TRUE(FileExists(U.TitleFile));
             if (Stream) {
                 EXPECT_EQ(U.TitleFile, U.VyqTempDir() + QStringLiteral("title.png"));
                 // A snapshot carries the background's path unchanged, so it still names the file
                 // in the source's folder. The source is alive during the check, which keeps that
                 // file in place.
                 EXPECT_EQ(U.PathImage, T.PathImage);
             } else {
                 // Read from a project file, the title's pictures may lie at other paths, so their
                 // contents are compared and not their names.
                 EXPECT_EQ(Bytes(T.TitleFile), Bytes(U.TitleFile));
                 EXPECT_EQ(Bytes(T.PathImage), Bytes(U.PathImage));
             }
             EXPECT_EQ(U.NameImage, QStringLiteral("tback.png"));
             EXPECT_EQ(Bytes(U.VyqTempDir() + U.NameImage), Bytes(T.PathImage));
             EXPECT_EQ(T.TitleSize, U.TitleSize);
         }},
    };
    for (const Kind &K : Kinds)
        for (const bool Stream : {false, true}) {
            // Names the kind and the form in each failure message, since the same checks run for
            // all eight combinations.
            SCOPED_TRACE(std::string(K.Name) + (Stream ? " stream" : " file"));
            auto Source = K.Make();
            Fill(*Source, Audio);
            // Runs after Fill because a kind may replace a common value: the video changes the
            // length from 5500 to 3000.
            K.Set(*Source);
            auto Target = K.Make();
            RoundTrip(*Source, *Target, Stream, Dir.path());
            ExpectSameBase(*Source, *Target, Stream);
            K.Check(*Source, *Target, Stream);
            // Both items are alive here, so each must have a template folder of its own.
            EXPECT_NE(Source->VyqTempDir(), Target->VyqTempDir());
        }
}

TEST_F(VideoItemTest, OlderVideoLayoutsAndMissingKeys)
{
    // Keys is a small list of whole numbers in the form "name=value;name=value". Only these are
    // written into the item's element, so everything else counts as missing to the reader.
    struct Case {
        const char *Keys;
        int64_t FileDuration;
    };
    // Without "FileDuration" the length comes from "Duration" in milliseconds.
    for (const Case &c :
         {Case{"Duration=5000", 5000000}, Case{"", -1}, Case{"Duration=5000;FileDuration=7", 7}}) {
        // In the first case 5000 ms become 5000000 microseconds. With neither key the length stays
        // -1, and a stored "FileDuration" of 7 is taken as it is, ahead of "Duration".
        TProjectStream S;
        TElementDocXML *Item = S.AddElementXML(QStringLiteral("Item"), nullptr);
        for (const QString &KV : QString::fromLatin1(c.Keys).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            S.WriteInteger(Item, KV.section(QLatin1Char('='), 0, 0),
                           KV.section(QLatin1Char('='), 1).toLongLong());
        TVideoItemFile V;
        V.LoadFromStream(Item, &S);
        EXPECT_EQ(V.FileDuration(), c.FileDuration) << c.Keys;
        // Missing sub-elements: no placement element reads as "fill", pan-zoom off, blur radius 15.
        EXPECT_EQ(V.PositionInfo.Tp, 0);
        EXPECT_FALSE(V.PanZoomInfo.Apply);
        // A new item starts with a radius of 6, so 15 shows that the stream reader itself fills in
        // the missing key. The same goes for the placement, which is 1 on a new item and 0 here.
        EXPECT_EQ(V.BlurInfo.BlurRadius, 15.0);
        EXPECT_EQ(V.DARUserInfo, (TPoint{0, 0}));
    }

    // A stored "<" in the effect text comes back as "#"; the file reader keeps the blur radius.
    const QString Name = Dir.file(QStringLiteral("old.zerazo"));
    {
        TProjectFile F;
        F.SetFileName(Name);
        F.OpenFile(false);
        TElementDocXML *Root = F.AddElementXML(QStringLiteral("Project"), nullptr);
        TVideoItemPhoto P;
        P.EffectsData = QStringLiteral("a<b");
        P.SaveToFile(Root, &F);
        F.FlushXML();
    }
    TProjectFile F;
    F.SetFileName(Name);
    F.OpenFile(true);
    TElementDocXML *Item = F.GetElementXML(QStringLiteral("Item"), F.GetRoot());
    ASSERT_NE(Item, nullptr);
    // Renaming the element in the loaded tree makes the key missing for the reader, with no need
    // for a specially written file.
    F.GetElementXML(QStringLiteral("BlurRadius"), Item)->FName = QStringLiteral("Other");
    TVideoItemPhoto Q;
    // The value 4.5 is neither the default 6 nor the 15 of the stream reader, so finding it
    // afterwards proves that the file reader left the field alone.
    Q.BlurInfo.BlurRadius = 4.5;
    Q.LoadFromFile(Item, &F, PStringArray(nullptr));
    EXPECT_EQ(Q.EffectsData, QStringLiteral("a#b"));
    EXPECT_EQ(Q.BlurInfo.BlurRadius, 4.5);
}

// Saves three censor areas, damages the saved tree in place and reads it again. Areas that are
// still there must survive a gap in the numbering and a false point count.
TEST_F(VideoItemTest, CensorAreasReadFromDamagedOrGappedData)
{
    TVideoItemPhoto Source;
    for (int a = 0; a < 3; ++a) {
        TCensorArea *A = Source.Censors()->GetCensorArea(Source.Censors()->AddCensorship());
        // The areas get the pixelization 10, 11 and 12 and an added point at 77, 154 and 231, so
        // each can be recognised after its neighbour is gone.
        A->Pixelization = uint8_t(10 + a);
        A->AddKeyPoint();
        A->FCensorKeyPoints.back().Time = 77 * (a + 1);
    }
    TProjectStream S;
    Source.SaveToStream(S.AddElementXML(QStringLiteral("Cut"), nullptr), &S);
    // Saving leaves the item's element in NewElement, which gives the test access to the saved
    // tree.
    TElementDocXML *C = S.GetElementXML(QStringLiteral("CensorsData"), Source.NewElement);
    ASSERT_NE(C, nullptr);
    // Area 1 gone; area 2 claims far more points than its bytes hold.
    C->FElements.erase(std::find_if(C->FElements.begin(), C->FElements.end(), [](const auto &E) {
        return E->FName == QStringLiteral("CensorsAreaData_1");
    }));
    S.GetElementXML(QStringLiteral("PointCount"), S.GetElementXML(QStringLiteral("CensorsAreaData_2"), C))
        ->FText = QStringLiteral("2000000000");
    TVideoItemPhoto Target;
    Target.LoadFromStream(Source.NewElement, &S);
    // The gap does not end the reading: the areas stored as 0 and 2 arrive as 0 and 1, the second
    // still with its pixelization of 12.
    ASSERT_EQ(Target.Censors()->Count(), 2);
    EXPECT_EQ(Target.Censors()->GetCensorArea(0)->Pixelization, 10);
    EXPECT_EQ(Target.Censors()->GetCensorArea(1)->Pixelization, 12);
    // The stored bytes hold two points, the one an area starts with and the one added above, so
    // two are read whatever the count claims.
    ASSERT_EQ(Target.Censors()->GetCensorArea(1)->Count(), 2);
    EXPECT_EQ(Target.Censors()->GetCensorArea(1)->FCensorKeyPoints[1].Time, 231);
}

TEST_F(VideoItemTest, MissingAudioKeepsItsEntryAndPathsAreSearched)
{
    // Neither this file nor its folder is made, so the sound cannot be found at its stored path or
    // in the search folders below.
    const QString Gone = Dir.file(QStringLiteral("gone/voice.mp3"));
    QDir().mkpath(Dir.file(QStringLiteral("found")));
    const QString Moved = Picture(QStringLiteral("found/photo.png"));
    TVideoItemPhoto Source;
    // This path does not exist either, but a photo with the same file name lies in the folder
    // "found".
    Source.PhotoFile = Dir.file(QStringLiteral("old/photo.png"));
    Source.AudioList->AudioFiles.push_back({Gone, QString(), 0, 1000, QString(), false});
    TProjectFile Out;
    const QString Name = Dir.file(QStringLiteral("p.zerazo"));
    Out.SetFileName(Name);
    Out.OpenFile(false);
    Source.SaveToFile(Out.AddElementXML(QStringLiteral("Project"), nullptr), &Out);
    Out.FlushXML();

    TProjectFile In;
    In.SetFileName(Name);
    In.OpenFile(true);
    // An empty entry and a folder that does not exist come before the right one, so the search has
    // to pass over both.
    const TStringArray Paths{QString(), Dir.file(QStringLiteral("none")) + QLatin1Char('/'),
                             Dir.file(QStringLiteral("found")) + QLatin1Char('/')};
    TVideoItemPhoto Target;
    Target.LoadFromFile(In.GetElementXML(QStringLiteral("Item"), In.GetRoot()), &In, &Paths);
    EXPECT_EQ(Target.PhotoFile, Moved);
    ASSERT_EQ(Target.AudioList->AudioFiles.size(), 1u);
    EXPECT_EQ(Target.AudioList->AudioFiles[0].FileName, Gone);
    // The entry is kept with its name and length and only marked, so the project does not lose a
    // sound whose file is away.
    EXPECT_TRUE(Target.AudioList->AudioFiles[0].Missing);
    EXPECT_EQ(Target.AudioList->AudioFiles[0].TimeLength, 1000);

    // A replacement the user named stands for the photo only; the attached audio keeps its name.
    TVideoItemPhoto Replaced;
    // This overload takes a file name in place of the search folders. The sound entry must not be
    // pointed at the photo.
    Replaced.LoadFromFile(In.GetElementXML(QStringLiteral("Item"), In.GetRoot()), &In, Moved);
    EXPECT_EQ(Replaced.PhotoFile, Moved);
    ASSERT_EQ(Replaced.AudioList->AudioFiles.size(), 1u);
    EXPECT_EQ(Replaced.AudioList->AudioFiles[0].FileName, Gone);
}

TEST_F(VideoItemTest, PicturesNamedInAProjectStayInsideTheTemplateFolder)
{
    // A slide whose stored name tries to leave the folder is copied under its bare name.
    TVideoItemSlide Slide;
    Slide.SlideFile = Picture(QStringLiteral("s.png"));
    Slide.PathImage = Picture(QStringLiteral("b.png"));
    TProjectStream S;
    Slide.SaveToStream(S.AddElementXML(QStringLiteral("Cut"), nullptr), &S);
    // The name is changed after saving, as the item itself would store only a bare one.
    S.GetElementXML(QStringLiteral("NameImage"), Slide.NewElement)->FText =
        QStringLiteral("../../escaped.png");
    TVideoItemSlide Read;
    Read.LoadFromStream(Slide.NewElement, &S);
    EXPECT_EQ(Read.NameImage, QStringLiteral("escaped.png"));
    EXPECT_TRUE(FileExists(Read.VyqTempDir() + QStringLiteral("escaped.png")));
    // Resolving the two steps upward gives the place a literal reading of the name would have
    // written to, and nothing may be there.
    EXPECT_FALSE(FileExists(QDir::cleanPath(Read.VyqTempDir() + QStringLiteral("../../escaped.png"))));

    // A title snapshot naming a file elsewhere does not get it copied, unless it is the user's own.
    const QString Secret = Picture(QStringLiteral("secret.png"));
    TVideoItemTitles Title;
    Title.LayersData.clear();
    Title.TitleFile = Picture(QStringLiteral("t.png"));
    // This picture lies outside the title's template folder, so the snapshot holds a path that a
    // reader must not simply follow.
    Title.PathImage = Secret;
    TProjectStream T;
    Title.SaveToStream(T.AddElementXML(QStringLiteral("Cut"), nullptr), &T);
    TVideoItemTitles Foreign;
    Foreign.LoadFromStream(Title.NewElement, &T);
    EXPECT_FALSE(FileExists(Foreign.VyqTempDir() + QStringLiteral("secret.png")));
    TVideoItemTitles Own;
    // This item names the same path before it loads the snapshot, which makes the picture its own
    // and allows the copy. The previous item had no such path.
    Own.PathImage = Secret;
    Own.LoadFromStream(Title.NewElement, &T);
    EXPECT_TRUE(FileExists(Own.VyqTempDir() + QStringLiteral("secret.png")));
}

TEST_F(VideoItemTest, ProbesAnHdClipWithSound)
{
    // Makes three seconds of a 1920 x 1080 test pattern at 25 frames a second together with a 440
    // Hz tone, as H.264 and AAC in an MP4 file. The numbers expected below follow from these
    // arguments.
    const QString Clip = mediafixtures::Make(
        QStringLiteral("hd_sound_3s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=1920x1080:r=25:d=3"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:d=3"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(Clip.isEmpty());
    TVideoItemFile Item;
    ASSERT_TRUE(Item.LoadFromFileVideo(Clip));
    EXPECT_EQ(Item.VideoFile, Clip);
    EXPECT_EQ(Item.VideoSize, (TPoint{1920, 1080}));
    EXPECT_EQ(Item.OrigSize, (TPoint{1920, 1080}));
    // The size is reduced to its smallest ratio: 1920 and 1080 divided by 120 give 16 and 9.
    EXPECT_EQ(Item.DARInfo, (TPoint{16, 9}));
    EXPECT_EQ(Item.OrigDARInfo, (TPoint{16, 9}));
    EXPECT_EQ(Item.AudioStreamCount(), 1);
    EXPECT_EQ(Item.VideoStreamCount(), 1);
    // Sound is coded in blocks that need not end exactly at three seconds, so the length may
    // differ by up to 50 ms.
    EXPECT_NEAR(double(Item.Duration), 3000.0, 50.0);
    EXPECT_EQ(Item.FileDuration() / 1000, Item.Duration);
    EXPECT_EQ(Item.CutBegin, 0);
    EXPECT_EQ(Item.CutEnd, Item.Duration);
    // The rate may come as an unreduced fraction, so the quotient is compared. The max keeps a
    // denominator of zero from dividing.
    EXPECT_EQ(Item.FrameRate.num / std::max(Item.FrameRate.den, 1), 25);
    EXPECT_DOUBLE_EQ(Item.FrameDuration(), 40.0);
    EXPECT_FALSE(Item.isFootage());
    // The same name again is not probed.
    Item.CutEnd = 1234;
    EXPECT_FALSE(Item.LoadFromFileVideo(Clip));
    EXPECT_EQ(Item.CutEnd, 1234);
    EXPECT_FALSE(TVideoItemFile().LoadFromFileVideo(Dir.file(QStringLiteral("none.mp4"))));

    TBitmap32 Frame;
    Item.GetPreview(&Frame, QString());
    EXPECT_EQ(Frame.Width(), 1920);
    EXPECT_EQ(Frame.Height(), 1080);
    auto Small = Item.GetPreview(TPoint{160, 90}, FirstFramePosition, false);
    ASSERT_NE(Small, nullptr);
    EXPECT_EQ(Small->Width(), 160);
    EXPECT_EQ(Small->Height(), 90);

    // A user aspect shows the frame at that shape.
    TVideoItemFile Wide;
    // The user's aspect is set before probing, because the probe works out the shown size from it.
    Wide.DARUserInfo = {4, 3};
    ASSERT_TRUE(Wide.LoadFromFileVideo(Clip));
    // The width stays and the height follows the 4:3 shape: 1920 * 3 / 4 = 1440. The file's own
    // 16:9 remains available in OrigDARInfo.
    EXPECT_EQ(Wide.VideoSize, (TPoint{1920, 1440}));
    EXPECT_EQ(Wide.PARInfo, (TPoint{100, 100}));
    EXPECT_EQ(Wide.OrigDARInfo, (TPoint{16, 9}));
}

TEST_F(VideoItemTest, PhotoPicturesAreLimitedAndPreviewsComposed)
{
    TVideoItemPhoto Photo;
    // Wider than the limit: 9000 is brought down to 3840, and 1001 * 3840 / 9000 is about 427.1,
    // for which a height of 428 is expected.
    Photo.PhotoFile = Picture(QStringLiteral("pano.png"), 9000, 1001);
    TBitmap32 Bmp;
    Photo.GetPreview(&Bmp, QString());
    EXPECT_EQ(Bmp.Width(), 3840);
    EXPECT_EQ(Bmp.Height(), 428);
    EXPECT_EQ(Photo.PhotoSize, (TPoint{3840, 428}));
    // The limited picture is the photo, opaque, not drawn blending onto an empty one.
    EXPECT_EQ(Bmp.Pixel(1920, 214), 0xFF336699u);

    Photo.PhotoFile = Picture(QStringLiteral("p.png"), 100, 80, 0xFFFF0000);
    // A size that does not fit the file; making the preview must replace it with the real 100 x
    // 80, which is below the limit and not scaled.
    Photo.PhotoSize = {50, 40};
    Photo.GetPreview(&Bmp, QString());
    EXPECT_EQ(Photo.PhotoSize, (TPoint{100, 80}));

    // Mirrored by the stack's flip even though the stack skips its flips itself.
    QImage Half(100, 80, QImage::Format_ARGB32);
    // The picture is blue and then gets a red left half, so a mirrored copy differs clearly from
    // the original.
    Half.fill(0xFF0000FF);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 50; ++x)
            Half.setPixel(x, y, 0xFFFF0000);
    ASSERT_TRUE(Half.save(Dir.file(QStringLiteral("half.png"))));
    Photo.PhotoFile = Dir.file(QStringLiteral("half.png"));
    TVideoEffectsManager M;
    M.VideoOverlayEffectPlayerFlag = false;
    M.SetAngleRotate(0);
    M.FlipHEffect()->Enabled = true;
    Photo.EffectsData = M.SaveToString();
    auto Shown = Photo.GetPreview(TPoint{100, 80}, 0, false);
    ASSERT_NE(Shown, nullptr);
    // After mirroring, blue lies at the left and red at the right. The mask leaves the alpha byte
    // out of the comparison.
    EXPECT_EQ(Shown->Pixel(10, 40) & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(Shown->Pixel(90, 40) & 0x00FFFFFF, 0xFF0000u);

    // The title card shows its layers alone.
    TVideoItemTitles Title;
    auto Card = Title.GetPreview(TPoint{64, 36}, 0, false);
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->Width(), 64);
    // A layer text that cannot be read gives no picture at all, not an empty card or an exception.
    Title.LayersData = QStringLiteral("<?xml version=\"1.0\"?><broken");
    EXPECT_EQ(Title.GetPreview(TPoint{64, 36}, 0, false), nullptr);
}

// Storyboard pictures are made on worker threads: an item's layers are drawn there as on the main
// thread, with no control made for them.
TEST_F(VideoItemTest, APreviewWithLayersIsComposedOnAWorkerThreadAsOnTheMainOne)
{
    TVideoItemTitles Title;
    {
        // The document is needed only to produce the layer text. It is gone before either preview
        // is made, so both start from the text alone.
        TVyqProjectView Doc(nullptr);
        ASSERT_TRUE(LoadVyqTemplateFromString(&Doc, QString()));
        auto *Page = dynamic_cast<TVyqPage *>(Doc.View()->Pages()->Items(0));
        ASSERT_NE(Page, nullptr);
        Page->Fill()->SetSolid(0xFFFF0000);
        Page->Fill()->SetEnable(true);
        // The text layer makes the worker thread lay out a font as well, not just fill a page.
        VyqCreate<TVyqLayerText>(Page->Layers())->Text()->SetText(QStringLiteral("Hello"));
        ASSERT_TRUE(SaveVyqTemplateToString(&Doc, Title.LayersData));
    }
    const auto OnMain = Title.GetPreview(TPoint{64, 36}, 0, false);
    ASSERT_NE(OnMain, nullptr);
    // The red of the page at the centre shows that the document was drawn, so the comparison below
    // is not between two empty pictures.
    EXPECT_EQ(OnMain->Pixel(32, 18) & 0x00FFFFFF, 0xFF0000u);

    std::unique_ptr<TBitmap32> OnWorker;
    QString Error;
    // Exceptions are caught inside the thread, because one that leaves a thread function ends the
    // whole process. The message is kept for the failure text below.
    std::thread Worker([&] {
        try {
            OnWorker = Title.GetPreview(TPoint{64, 36}, 0, false);
        } catch (const std::exception &E) {
            Error = QString::fromUtf8(E.what());
        }
    });
    // The join comes before either result is read, so the two threads never use them at the same
    // time and no lock is needed.
    Worker.join();
    ASSERT_NE(OnWorker, nullptr) << qPrintable(Error);
    ASSERT_EQ(OnWorker->Width(), OnMain->Width());
    ASSERT_EQ(OnWorker->Height(), OnMain->Height());
    // ASSERT stops at the first pixel that differs; otherwise up to 64 * 36 = 2304 failures could
    // be printed.
    for (int y = 0; y < OnMain->Height(); ++y)
        for (int x = 0; x < OnMain->Width(); ++x)
            ASSERT_EQ(OnWorker->Pixel(x, y), OnMain->Pixel(x, y)) << x << "," << y;
}

TEST_F(VideoItemTest, ProbeFallbacksForLengthAndAspect)
{
    // The decoder's answers stand in for files that are awkward to make.
    struct Case {
        const char *Name;
        TVideoProbe Probe;
        TPoint DARUser;
        int64_t Duration;
        TPoint VideoSize, DAR, PAR;
    };
    // Builds the answer of a decoder for a clip of 25 frames a second, with lengths in
    // microseconds. A sound length of 0 means a clip without sound. Both video lengths get the
    // same value, so a 0 there leaves the sound as the only source of a length.
    auto Probe = [](int32_t W, int32_t H, int64_t VideoUs, int64_t AudioUs, bool HasDAR, TPoint DAR) {
        TVideoProbe P;
        P.AudioStreamCount = AudioUs > 0 ? 1 : 0;
        P.VideoStreamCount = 1;
        P.Width = W;
        P.Height = H;
        P.FrameRateNum = 25;
        P.FrameRateDen = 1;
        P.HasFirstVideo = true;
        P.FirstVideoDurationScaled = VideoUs;
        P.InfoDurationScaled = VideoUs;
        P.HasFirstAudio = AudioUs > 0;
        P.FirstAudioDurationScaled = AudioUs;
        P.FirstAudioStartTimeScaled = 40000;
        P.HasDAR = HasDAR;
        P.DAR = DAR;
        return P;
    };
    // With no stated aspect, 1920 x 1080 gives 16:9 and the factors 1920 / 16 = 120 and 1080 / 9 =
    // 120. With no video length, the sound's 2500000 microseconds become 2500 ms. With a user
    // aspect of 16:9, the height is 720 * 9 / 16 = 405 whatever the file states.
    const Case Cases[] = {
        {"no display aspect",
         Probe(1920, 1080, 2000000, 0, false, {}),
         {0, 0},
         2000,
         {1920, 1080},
         {16, 9},
         {120, 120}},
        {"audio length only",
         Probe(640, 480, 0, 2500000, true, {4, 3}),
         {0, 0},
         2500,
         {640, 480},
         {4, 3},
         {1, 1}},
        {"user aspect",
         Probe(720, 576, 1000000, 0, true, {5, 4}),
         {16, 9},
         1000,
         {720, 405},
         {16, 9},
         {100, 100}},
    };
    TVideoItemServices &S = VideoItemServices();
    // The real probe is kept, since the service table is shared and the loop below replaces its
    // entry.
    const auto Real = S.ProbeVideo;
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.Name);
        S.ProbeVideo = [&c](const QString &, bool, TVideoProbe &P) {
            P = c.Probe;
            return true;
        };
        TVideoItemFile Item;
        Item.DARUserInfo = c.DARUser;
        ASSERT_TRUE(Item.LoadFromFileVideo(QStringLiteral("/clips/a.mp4")));
        EXPECT_EQ(Item.Duration, c.Duration);
        EXPECT_EQ(Item.CutEnd, c.Duration);
        EXPECT_EQ(Item.VideoSize, c.VideoSize);
        EXPECT_EQ(Item.DARInfo, c.DAR);
        EXPECT_EQ(Item.PARInfo, c.PAR);
        // The sound is reported to start at 40000 microseconds, which is 40 ms. Without a sound
        // stream the delay is 0, although the probe still carries that start time.
        EXPECT_EQ(Item.AudioDelayRelativeToVideo(), c.Probe.AudioStreamCount > 0 ? 40 : 0);
        // The clip's file is kept by name when it is not there.
        EXPECT_TRUE(Item.FileMissing());
    }
    // Later tests in this process use the same table and need the real probe back.
    S.ProbeVideo = Real;
}
