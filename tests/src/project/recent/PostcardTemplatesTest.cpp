// What the postcard wizard reads of a template: placeholder counts, video placeholder lengths and
// the music tracks alone.
#include "src/project/PostcardTemplates.h"

#include "platform/rtl/Streams.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace
{
using TBuild = std::function<void(TProjectFile &, TElementDocXML *Root)>;

// Creates a template with an empty "Project" root and lets Build fill it before it is flushed and
// closed. Build's writing order is the order of the elements, which the music test depends on.
void WriteTemplate(const QString &Path, const TBuild &Build)
{
    TProjectFile f;
    f.SetFileName(Path);
    f.OpenFile(false);
    TElementDocXML *root = f.AddElementXML(QStringLiteral("Project"), nullptr);
    Build(f, root);
    f.FlushXML();
    f.CloseFile();
}

// One video layer entry: the placeholder it fills, counted from 1, and its cut, whose length is
// End - Begin.
struct TCut {
    int64_t Number;
    int64_t Begin;
    int64_t End;
};

// Count is stored as given and not taken from Layers, so a test can claim fewer or far more layers
// than the text holds. The entries are named "Item_0", "Item_1" and so on.
QString VideoLayersText(int64_t Count, const std::vector<TCut> &Layers)
{
    TDataXML x;
    TElementDocXML *root = x.AddElementXML(QStringLiteral("TimeLineVideoLayers"), nullptr);
    x.WriteInteger(root, QStringLiteral("LayersCount"), Count);
    for (size_t i = 0; i < Layers.size(); ++i) {
        TElementDocXML *e = x.AddElementXML(QStringLiteral("Item_%1").arg(i), root);
        x.WriteInteger(e, QStringLiteral("NumberToReplace"), Layers[i].Number);
        x.WriteInteger(e, QStringLiteral("CutBegin"), Layers[i].Begin);
        x.WriteInteger(e, QStringLiteral("CutEnd"), Layers[i].End);
    }
    return x.SimploXML()->AsString(false);
}

void AddLayers(TProjectFile &F, TElementDocXML *Root, const QString &Text)
{
    TElementDocXML *layers = F.AddElementXML(QStringLiteral("Layers"), Root);
    TMemoryStream s;
    // The text is stored as UTF-16 without a terminator, hence two bytes for each QChar.
    s.Write(Text.utf16(), Text.size() * 2);
    // Writing leaves the position at the end, so the stream is rewound before it is handed over.
    s.Seek(0, soBeginning);
    F.WriteStream(layers, QStringLiteral("StreamVideoLayersDataInfo"), &s);
}

// Adds a clip item. A FileDuration of 0, or a negative Begin or End, leaves that key out of the
// file altogether, while a Begin of 0 is written.
void AddVideo(TProjectFile &F, TElementDocXML *Root, int64_t Number, int64_t FileDuration, int64_t Begin,
              int64_t End)
{
    TElementDocXML *e = F.AddElementXML(QStringLiteral("Item"), Root);
    F.WriteInteger(e, QStringLiteral("TypeItem"), 1);
    F.WriteInteger(e, QStringLiteral("NumberToReplace"), Number);
    if (FileDuration != 0)
        F.WriteInteger(e, QStringLiteral("FileDuration"), FileDuration);
    if (Begin >= 0)
        F.WriteInteger(e, QStringLiteral("CutBegin"), Begin);
    if (End >= 0)
        F.WriteInteger(e, QStringLiteral("CutEnd"), End);
}

class PostcardTemplates : public ::testing::Test
{
protected:
    QString Template() const { return Dir.file(QStringLiteral("Wedding.vpt")); }
    testsupport::TempDir Dir;
};

// Placeholder 1 occurs as an item of 6000 - 1000 = 5000 and as a layer of 7000, and the longer one
// counts. Placeholder 2 stays at 0 in spite of its cut of 4000, because its file length is
// missing.
TEST_F(PostcardTemplates, LongestCutPerVideoPlaceholder)
{
    WriteTemplate(Template(), [](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ReplaceVideoCount"), 2);
        AddVideo(f, root, 1, 10000, 1000, 6000);
        AddLayers(f, root, VideoLayersText(1, {{1, 0, 7000}}));
        AddVideo(f, root, 0, 10000, 0, 9000); // a fixed clip
        AddVideo(f, root, 2, 0, 0, 4000);     // no file length: not counted
        AddVideo(f, root, 3, 8000, -1, -1);   // beyond the count, whole file
    });
    // The old entry must not survive the call.
    TArrInt64 durations{99};
    EXPECT_EQ(LoadVideoDurationForReplace(Template(), durations), 2);
    // The function returns the stored count of 2, yet the list has grown to three entries to hold
    // placeholder 3, which has no cut and so counts with its whole 8000.
    EXPECT_EQ(durations, (TArrInt64{7000, 0, 8000}));
}

TEST_F(PostcardTemplates, LayerEntriesBelowTheirCountOnly)
{
    TArrInt64 durations(2, 0);
    // "Item_0" gives placeholder 2 the length 1500 - 500 = 1000 and "Item_1" gives placeholder 1
    // the length 3000. Reading "Item_2" as well would have raised that to 9000.
    ReadReplaceLayerDurations(VideoLayersText(2, {{2, 500, 1500}, {1, 0, 3000}, {1, 0, 9000}}), durations);
    EXPECT_EQ(durations, (TArrInt64{3000, 1000})); // "Item_2" lies beyond "LayersCount"
    // Empty or unreadable text leaves the lengths gathered so far as they are.
    ReadReplaceLayerDurations(QString(), durations);
    ReadReplaceLayerDurations(QStringLiteral("not xml"), durations);
    EXPECT_EQ(durations, (TArrInt64{3000, 1000}));
}

// Numbers read from a file decide the size of the list, so absurd ones must not lead to huge
// allocations or loops. Each count is judged by itself: the video and image counts become 0 while
// the audio count of 3 is kept.
TEST_F(PostcardTemplates, DamagedCountsAndNumbersAreNotUsed)
{
    WriteTemplate(Template(), [](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ReplaceVideoCount"), 2000000000);
        f.WriteInteger(root, QStringLiteral("ReplaceImageCount"), -4);
        f.WriteInteger(root, QStringLiteral("ReplaceAudioCount"), 3);
    });
    TArrInt64 durations{5};
    EXPECT_EQ(LoadVideoDurationForReplace(Template(), durations), 0);
    EXPECT_TRUE(durations.empty());
    int32_t v = -1, i = -1, a = -1;
    EXPECT_TRUE(LoadFileCountForReplace(Template(), v, i, a));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(a, 3);

    const QString other = Dir.file(QStringLiteral("Huge.vpt"));
    WriteTemplate(other, [](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ReplaceVideoCount"), 1);
        // 4000000000 does not fit into 32 bits, and the layer text claims a billion entries but
        // holds one, for placeholder 5000000. Neither number may stretch the list, which keeps its
        // single entry at 0.
        AddVideo(f, root, 4000000000LL, 10000, 0, 5000);
        AddLayers(f, root, VideoLayersText(1000000000, {{5000000, 0, 100}}));
    });
    EXPECT_EQ(LoadVideoDurationForReplace(other, durations), 1);
    EXPECT_EQ(durations, TArrInt64{0});
}

TEST_F(PostcardTemplates, CountsOfATemplateWithoutThem)
{
    WriteTemplate(Template(), [](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ProjectDuration"), 5000);
    });
    // Starting from -1 shows that the call really sets all three: left alone, they would add up to
    // -3.
    int32_t v = -1, i = -1, a = -1;
    EXPECT_TRUE(LoadFileCountForReplace(Template(), v, i, a));
    EXPECT_EQ(v + i + a, 0);
    v = i = a = -1;
    // A missing file is no failure either: the result is true with all counts 0.
    EXPECT_TRUE(LoadFileCountForReplace(Dir.file(QStringLiteral("missing.vpt")), v, i, a));
    EXPECT_EQ(v + i + a, 0);
}

// Writes each call into one log, so a test can compare the calls, their order and their texts in a
// single step.
class TFakeTracksHost : public TTemplateTracksHost
{
public:
    void BeginTracksLoad() override { Log.append(QStringLiteral("begin")); }
    void SetPrjFileName(const QString &FileName) override { Log.append(QStringLiteral("name ") + FileName); }
    void LoadMusicTracks(const QString &Text, const QStringList &Paths) override
    {
        Log.append(QStringLiteral("music ") + Text);
        LastPaths = Paths;
    }
    void EndTracksLoad() override { Log.append(QStringLiteral("end")); }
    QStringList Log;
    QStringList LastPaths;
};

TEST_F(PostcardTemplates, MusicAloneFromTheFirstMusicElement)
{
    // The markup and the bare ampersand must come back from storage unchanged.
    const QString tracks = QStringLiteral("<MusicList><Track>a & b</Track></MusicList>");
    WriteTemplate(Template(), [&](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ProjectDuration"), 42000);
        // "MusicsData" stands directly under the root and ahead of the one inside "Musics", so
        // this text is the one handed over and "<Second/>" is ignored.
        f.WriteString(root, QStringLiteral("MusicsData"), tracks);
        TElementDocXML *m = f.AddElementXML(QStringLiteral("Musics"), root);
        f.WriteString(m, QStringLiteral("MusicsData"), QStringLiteral("<Second/>"));
    });
    TFakeTracksHost host;
    int64_t duration = -1;
    const QString postcards = QStringLiteral("/data/Templates/POSTCARD/");
    EXPECT_TRUE(LoadTraksTemplate(Template(), postcards, duration, host));
    EXPECT_EQ(duration, 42000);
    // The host gets the template's name before the music, and both calls lie between begin and
    // end.
    EXPECT_EQ(host.Log, (QStringList{QStringLiteral("begin"), QStringLiteral("name ") + Template(),
                                     QStringLiteral("music ") + tracks, QStringLiteral("end")}));
    const QString folder = Dir.path() + QLatin1Char('/');
    // The template's own folder and its two subfolders come before the shared postcard folders,
    // and each path ends with a slash.
    EXPECT_EQ(host.LastPaths,
              (QStringList{folder, folder + QStringLiteral("Backgrounds/"), folder + QStringLiteral("Audio/"),
                           postcards, postcards + QStringLiteral("Backgrounds/"),
                           postcards + QStringLiteral("Audio/")}));
}

TEST_F(PostcardTemplates, TemplateWithoutMusicOrUnreadable)
{
    WriteTemplate(Template(), [](TProjectFile &f, TElementDocXML *root) {
        f.WriteInteger(root, QStringLiteral("ProjectDuration"), 9000);
        TElementDocXML *m = f.AddElementXML(QStringLiteral("Musics"), root);
        f.WriteString(m, QStringLiteral("MusicsData"), QString());
    });
    TFakeTracksHost host;
    int64_t duration = -1;
    EXPECT_TRUE(LoadTraksTemplate(Template(), QStringLiteral("/pc/"), duration, host));
    EXPECT_EQ(duration, 9000);
    // Begin, name and end: for empty music data LoadMusicTracks is not called.
    EXPECT_EQ(host.Log.size(), 3);
    EXPECT_EQ(host.Log.last(), QStringLiteral("end"));

    host.Log.clear();
    duration = -1;
    EXPECT_TRUE(
        LoadTraksTemplate(Dir.file(QStringLiteral("gone.vpt")), QStringLiteral("/pc/"), duration, host));
    // With no file to read, the caller's duration stays untouched, but the host still gets its
    // closing call.
    EXPECT_EQ(duration, -1);
    EXPECT_EQ(host.Log.last(), QStringLiteral("end"));
}

// Creates a one-byte file along with its folders. ASSERT_TRUE needs a function returning void, and
// a failure leaves only this helper, not the calling test.
void Touch(const QString &Path)
{
    QDir().mkpath(Path.left(Path.lastIndexOf(QLatin1Char('/'))));
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST_F(PostcardTemplates, MediaFilesOfTemplateItems)
{
    const QString background = Dir.file(QStringLiteral("Backgrounds/roses.mp4"));
    Touch(background);
    // The list includes the "Backgrounds" folder beside the template, which is where the file was
    // just created.
    const QStringList paths = TemplateSearchFolders(Template(), Dir.file(QStringLiteral("pc/")));
    struct TCase {
        QString Stored;
        int64_t Number;
        QString FileName;
        // The two flags differ for a missing file: a placeholder (Number above 0) is kept without
        // a report, since the user's file will replace it, whereas a fixed item is reported and
        // dropped.
        bool ReportMissing;
        bool Keep;
    };
    // The second case needs the name split off at backslashes, also on systems where these are no
    // path separators. The disc source in the last case is reported and dropped like a missing
    // file.
    const TCase cases[] = {
        {background, 0, background, false, true},
        {QStringLiteral("D:\\Shipped\\roses.mp4"), 0, background, false, true},               // found by name
        {QStringLiteral("/gone/slot.mp4"), 2, QStringLiteral("/gone/slot.mp4"), false, true}, // placeholder
        {QStringLiteral("/gone/fixed.mp4"), 0, QStringLiteral("/gone/fixed.mp4"), true, false},
        {QStringLiteral("opendvd:E:\\VIDEO_TS"), 0, QStringLiteral("opendvd:E:\\VIDEO_TS"), true, false},
    };
    for (const TCase &c : cases) {
        const TTemplateMediaFile r = ResolveTemplateMediaFile(c.Stored, c.Number, paths);
        EXPECT_EQ(r.FileName, c.FileName) << c.Stored.toStdString();
        EXPECT_EQ(r.ReportMissing, c.ReportMissing) << c.Stored.toStdString();
        EXPECT_EQ(r.Keep, c.Keep) << c.Stored.toStdString();
    }
    EXPECT_EQ(TemplateMissingFileMessage(QStringLiteral("/gone/fixed.mp4")),
              QStringLiteral("File /gone/fixed.mp4 not found."));
}

// The extension counts in either case of letters, but it has to be one: a file merely named "vpt"
// does not match.
TEST(PostcardTemplateNames, VideoPostcardsByExtension)
{
    EXPECT_TRUE(IsVideoPostCard(QStringLiteral("/t/Birthday.VPT")));
    EXPECT_FALSE(IsVideoPostCard(QStringLiteral("/t/Birthday.zerazo")));
    EXPECT_FALSE(IsVideoPostCard(QStringLiteral("/t/vpt")));
}
} // namespace
