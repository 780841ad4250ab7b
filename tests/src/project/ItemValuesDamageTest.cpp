// Values in an item that no save writes: lengths and cut points outside what the item can hold,
// speeds that are no number and key-point counts that disagree with the stored points refuse the
// project, naming the item; the values real projects hold load as before.
#include "src/effects/Censors.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"
#include "tests/src/project/DirectoryContainer.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

using testsupport::WriteDirectory;

// The item is joined on rather than filled in with arg(), so a percent sign in a path stays as it
// is.
QString ProjectText(const QString &Item)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Project><VersionInfo><MajNumber>26"
                          "</MajNumber><MinNumber>0</MinNumber></VersionInfo>") +
           Item + QStringLiteral("</Project>");
}

// Takes text, not a number, so that a row can store "NaN", an empty value or a decimal comma
// exactly as written.
QString Speed(const char *Value)
{
    return QStringLiteral("<SpeedEffect><SpeedVideo>%1</SpeedVideo></SpeedEffect>").arg(QLatin1String(Value));
}

// Gives each test its own directory with a picture and a clip file. The item builders put these
// paths into the stored text, and the refusals are expected to name the same paths.
class ItemValuesDamageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite, so that the item services are in place
        // when projects are loaded.
        TempManagerInitialization();
        InstallVideoItemServices();
    }

    void SetUp() override
    {
        Photo = docfixtures::SavePicture(Dir, QStringLiteral("a.png"), 40, 30);
        // The clip's media is not probed for these checks: the stored lengths are what is read.
        Clip = Dir.file(QStringLiteral("clip.mp4"));
        // Filler bytes are enough: the file exists under the stored name but holds no video that
        // could supply a length of its own.
        testsupport::WriteFileBytes(Clip, QByteArray(64, 'x'));
    }

    QString PhotoItem(const QString &Rest) const
    {
        // The type number decides which item is built on loading: 2 gives a photo, 1 in ClipItem
        // gives a clip.
        return QStringLiteral("<Item><TypeItem>2</TypeItem><FileName>") + Photo +
               QStringLiteral("</FileName>") + Rest + QStringLiteral("</Item>");
    }

    // A clip of 3 s cut from 0.5 s to 2.5 s, Rest after its keys (a repeated key reads the first).
    QString ClipItem(const QString &Lengths, const QString &Rest = QString()) const
    {
        return QStringLiteral("<Item><TypeItem>1</TypeItem><FileName>") + Clip +
               QStringLiteral("</FileName>") + Lengths + Rest + QStringLiteral("<isDVD>0</isDVD></Item>");
    }

    testsupport::TempDir Dir;
    QString Photo;
    QString Clip;
};

// A valid length for the photo rows, so that a refusal there can come only from the speed put
// after it.
const QString Lasts = QStringLiteral("<Duration>2000</Duration>");
// Cuts and Duration are in milliseconds, FileDuration in microseconds: 3000 and 3000000 both mean
// 3 s. A row that changes one of them has to keep the units apart.
const QString ClipLengths = QStringLiteral("<CutBegin>500</CutBegin><CutEnd>2500</CutEnd><Duration>3000</"
                                           "Duration><FileDuration>3000000</FileDuration>");

} // namespace

// Each row spoils one value of an otherwise loadable item, or leaves out the lengths beside it, so
// the expected refusal points at that value.
TEST_F(ItemValuesDamageTest, LengthsAndSpeedsTheItemCannotHoldRefuseTheProjectNamingIt)
{
    // The placeholder takes the item's file path: Clip for the clip rows, Photo for the photo
    // rows.
    const QString length = QStringLiteral(
        "The project is damaged: the item \"%1\" has a length or a cut outside what it can hold.");
    const QString speed =
        QStringLiteral("The project is damaged: the item \"%1\" has a speed outside 0.25x to 10x.");
    const struct {
        // Shown by SCOPED_TRACE when a row fails; the loop shares its check lines, so without it
        // the failing row could not be told.
        const char *Fault;
        QString Item;
        QString Refusal;
    } rows[] = {
        {"cut begin 2^63 - 1",
         ClipItem(QStringLiteral("<CutBegin>9223372036854775807</CutBegin><CutEnd>2500</CutEnd>"
                                 "<Duration>3000</Duration><FileDuration>3000000</FileDuration>")),
         length.arg(Clip)},
        {"cut begin 2^63 - 1, no file length",
         ClipItem(QStringLiteral("<CutBegin>9223372036854775807</CutBegin><CutEnd>2500</CutEnd>")),
         length.arg(Clip)},
        {"cut begin past the clip",
         ClipItem(QStringLiteral("<CutBegin>60000</CutBegin><CutEnd>2500</CutEnd><Duration>3000</Duration>"
                                 "<FileDuration>3000000</FileDuration>")),
         length.arg(Clip)},
        {"cut begin -1",
         ClipItem(QStringLiteral("<CutBegin>-1</CutBegin><CutEnd>2500</CutEnd><Duration>3000</Duration>"
                                 "<FileDuration>3000000</FileDuration>")),
         length.arg(Clip)},
        {"cut end -2^31",
         ClipItem(
             QStringLiteral("<CutBegin>500</CutBegin><CutEnd>-2147483648</CutEnd><Duration>3000</Duration>"
                            "<FileDuration>3000000</FileDuration>")),
         length.arg(Clip)},
        {"clip duration -2^31",
         ClipItem(
             QStringLiteral("<CutBegin>500</CutBegin><CutEnd>2500</CutEnd><Duration>-2147483648</Duration>"
                            "<FileDuration>3000000</FileDuration>")),
         length.arg(Clip)},
        {"photo duration -2^31", PhotoItem(QStringLiteral("<Duration>-2147483648</Duration>")),
         length.arg(Photo)},
        {"speed NaN", PhotoItem(Lasts + Speed("NaN")), speed.arg(Photo)},
        {"speed +inf", PhotoItem(Lasts + Speed("+inf")), speed.arg(Photo)},
        {"speed -inf", PhotoItem(Lasts + Speed("-inf")), speed.arg(Photo)},
        {"speed empty", PhotoItem(Lasts + Speed("")), speed.arg(Photo)},
        {"speed abc", PhotoItem(Lasts + Speed("abc")), speed.arg(Photo)},
        {"speed 1e400", PhotoItem(Lasts + Speed("1e400")), speed.arg(Photo)},
        {"clip speed abc", ClipItem(ClipLengths, Speed("abc")), speed.arg(Clip)},
    };
    // The speed rows cover different ways to be no usable number: spelled-out NaN and infinities,
    // empty text, letters, and 1e400, which is past the largest double of about 1.8e308.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Fault);
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        // The same file name is written again for each row, so a row sees nothing of the one
        // before it.
        WriteDirectory(file, ProjectText(row.Item));
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        EXPECT_FALSE(got.Loaded);
        // The whole text is compared, so a project refused for another reason, or naming another
        // item, fails the row too.
        EXPECT_EQ(got.Refusal, row.Refusal);
    }
}

// The counterpart of the refusals: both ends of the speed range, 0.25 and 10, are accepted, a
// comma works as the decimal sign, and a photo may have no speed at all. A file length of -1
// leaves the stored cuts 500 and 2500 untouched.
TEST_F(ItemValuesDamageTest, TheLengthsAndSpeedsRealProjectsHoldLoad)
{
    const struct {
        const char *Case;
        QString Item;
        // Expected cuts in milliseconds; -1 marks a photo row, which has no cuts to compare.
        int64_t CutBegin, CutEnd;
    } rows[] = {
        {"cut inside the clip", ClipItem(ClipLengths), 500, 2500},
        {"cut to the clip's end",
         ClipItem(QStringLiteral("<CutBegin>0</CutBegin><CutEnd>3000</CutEnd><Duration>3000</Duration>"
                                 "<FileDuration>3000000</FileDuration>")),
         0, 3000},
        // As before, a cut end past the end reads as "to the end".
        {"cut end past the clip",
         ClipItem(QStringLiteral("<CutBegin>500</CutBegin><CutEnd>60000</CutEnd><Duration>3000</Duration>"
                                 "<FileDuration>3000000</FileDuration>")),
         500, 3000},
        {"no file length",
         ClipItem(
             QStringLiteral("<CutBegin>500</CutBegin><CutEnd>2500</CutEnd><FileDuration>-1</FileDuration>")),
         500, 2500},
        {"clip at 0.25x", ClipItem(ClipLengths, Speed("0.25")), 500, 2500},
        {"clip at 1,5x", ClipItem(ClipLengths, Speed("1,5")), 500, 2500},
        {"photo at 10x", PhotoItem(Lasts + Speed("10")), -1, -1},
        {"photo without a speed", PhotoItem(Lasts), -1, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        WriteDirectory(file, ProjectText(row.Item));
        docfixtures::TDoc d;
        // A fatal check, because the lines below reach into the loaded item.
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_EQ(d.Doc.Count(), 1);
        // Has to come before the cast: static_cast does not check the type, and a photo is no
        // TVideoItemFile.
        if (row.CutBegin < 0)
            continue;
        const auto *clip = static_cast<const TVideoItemFile *>(d.Doc.Item(0));
        EXPECT_EQ(clip->CutBegin, row.CutBegin);
        EXPECT_EQ(clip->CutEnd, row.CutEnd);
    }
}

TEST_F(ItemValuesDamageTest, AKeyPointCountThatDisagreesWithTheStoredPointsRefusesTheProject)
{
    // A photo hidden by one area of nine key points; the count is changed in its stored form.
    const QString file = Dir.file(QStringLiteral("film.zerazo"));
    // Builds and saves the photo afresh, then changes the stored count in the element tree before
    // the tree is flushed. The nine stored points stay as saved, so count and data disagree. A
    // null Count leaves the file as the save made it.
    const auto write = [&](const char *Count) {
        TVideoItemPhoto photo;
        photo.PhotoFile = Photo;
        photo.Duration = 2000;
        TCensorArea *area = photo.Censors()->GetCensorArea(photo.Censors()->AddCensorship());
        // Tops the area up to nine, however many points a new area starts with.
        while (area->Count() < 9) {
            area->AddKeyPoint();
            // Count() already includes the point just added, so a second point gets time 200 and
            // the ninth gets 900, which keeps the times rising.
            area->FCensorKeyPoints.back().Time = 100 * area->Count();
        }
        TProjectFile out;
        out.SetFileName(file);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        photo.SaveToFile(root, &out);
        // Walks down by element name from the item just saved. If the names did not match, the
        // file would stay whole and the refusal checks below would fail.
        for (const auto &c : photo.NewElement->Elements())
            if (c->Name() == QLatin1String("CensorsData"))
                for (const auto &a : c->Elements())
                    if (a->Name() == QLatin1String("CensorsAreaData_0"))
                        for (const auto &e : a->Elements())
                            if (Count && e->Name() == QLatin1String("PointCount")) {
                                // Confirms that the element found is the real count before it is
                                // overwritten.
                                EXPECT_EQ(e->FText, QStringLiteral("9"));
                                e->FText = QLatin1String(Count);
                            }
        out.FlushXML();
    };
    // The unchanged file is the control: it loads with nine points, so the refusals further down
    // come from the count alone.
    write(nullptr);
    {
        docfixtures::TDoc d;
        ASSERT_TRUE(d.Doc.LoadProject(file));
        ASSERT_EQ(d.Doc.Count(), 1);
        ASSERT_EQ(d.Doc.Item(0)->Censors()->Count(), 1);
        EXPECT_EQ(d.Doc.Item(0)->Censors()->GetCensorArea(0)->Count(), 9);
    }
    const QString refusal =
        QStringLiteral("The project is damaged: the censor areas of the item \"%1\" cannot be read.")
            .arg(Photo);
    // 8 and 10 miss the nine stored points by one on either side, 2 and 0 by more. Too few is
    // refused like too many, not read as a shorter list.
    for (const char *count : {"2", "0", "8", "10"}) {
        SCOPED_TRACE(count);
        write(count);
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        EXPECT_FALSE(got.Loaded);
        EXPECT_EQ(got.Refusal, refusal);
    }
}

// A music or voice row whose stored section is not one a save writes refuses the project: loaded
// on, the row would come up empty and the next save would write it so.
TEST_F(ItemValuesDamageTest, DamagedMusicAndVoiceSectionsRefuseTheProject)
{
    const QString music = QStringLiteral("The project is damaged: its music tracks cannot be read.");
    const QString voice = QStringLiteral("The project is damaged: its voice-over tracks cannot be read.");
    // The track list is XML stored as escaped text inside the project's XML. Parsing the project
    // turns &lt;TrackCount&gt; into a plain tag within a string, and that string is parsed in a
    // second step.
    const QString track = QStringLiteral("&lt;TracksDataInfo&gt;&lt;TrackCount&gt;1&lt;/TrackCount&gt;"
                                         "&lt;Item_0&gt;&lt;ID&gt;1&lt;/ID&gt;&lt;FileName&gt;") +
                          Dir.file(QStringLiteral("song.wav")) +
                          QStringLiteral("&lt;/FileName&gt;&lt;/Item_0&gt;&lt;/TracksDataInfo&gt;");
    QString brokenTag = track;
    // Drops the closing bracket of the inner tag only. The project's own XML stays well formed, so
    // it is the second parse that must notice.
    brokenTag.replace(QStringLiteral("&lt;/Item_0&gt;"), QStringLiteral("&lt;/Item_0"));
    // A good photo goes before each section, so the item gives no reason to refuse.
    const QString section = PhotoItem(Lasts);
    // An empty section standing directly in the project is refused, but the same empty section
    // inside the older Musics group counts as a row left out and loads.
    const struct {
        const char *Fault;
        QString Rows;
        QString Refusal; // empty: loads
    } rows[] = {
        {"a whole section", QStringLiteral("<MusicsData>") + track + QStringLiteral("</MusicsData>"),
         QString()},
        {"an older row left out", QStringLiteral("<Musics><MusicsData></MusicsData></Musics>"), QString()},
        {"nan", QStringLiteral("<MusicsData>nan</MusicsData>"), music},
        {"abc", QStringLiteral("<MusicsData>abc</MusicsData>"), music},
        {"0", QStringLiteral("<MusicsData>0</MusicsData>"), music},
        {"empty", QStringLiteral("<MusicsData></MusicsData>"), music},
        {"a closing tag broken", QStringLiteral("<MusicsData>") + brokenTag + QStringLiteral("</MusicsData>"),
         music},
        {"a track count that is no number",
         QStringLiteral("<MusicsData>&lt;TracksDataInfo&gt;&lt;TrackCount&gt;x&lt;/TrackCount&gt;"
                        "&lt;/TracksDataInfo&gt;</MusicsData>"),
         music},
        {"voice abc", QStringLiteral("<RecordsData>abc</RecordsData>"), voice},
        {"older voice form abc", QStringLiteral("<Records><RecordsData>abc</RecordsData></Records>"), voice},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Fault);
        const QString file = Dir.file(QStringLiteral("film.zerazo"));
        WriteDirectory(file, ProjectText(section + row.Rows));
        const docfixtures::TLoadOutcome got = docfixtures::LoadFresh(file);
        // One field gives both expectations: an empty Refusal means the project loads and reports
        // no text.
        EXPECT_EQ(got.Loaded, row.Refusal.isEmpty());
        EXPECT_EQ(got.Refusal, row.Refusal);
    }
}
