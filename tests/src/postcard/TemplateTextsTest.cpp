// The template's greetings: the side file of texts, the order of the text layers, kept texts and
// the track titles.
#include "src/postcard/TemplateTexts.h"

#include "common/TestSupport.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace postcard;
using testsupport::TempDir;

namespace
{

// Text layers on tracks of the text and picture row.
struct TTexts {
    // Track() makes the layers of each track on Page. TimeLine holds the tracks, and View comes
    // before Page because the page is created inside it.
    TTimeLineModel TimeLine;
    TVyqPtr<TVyqView> View = VyqMake<TVyqView>();
    TVyqPage *Page = VyqCreate<TVyqPage>(View.get());

    // Adds a track 3000 ms long with one text layer for each of Texts. Track 1 numbers its layers
    // from 11 and track 2 from 21, so an eleventh text on one track would take an id of the next.
    TLayerTrack &Track(int64_t Start, std::initializer_list<const char *> Texts)
    {
        auto *track = new TLayerTrack(TimeLine.LayersList());
        track->CutBegin = Start;
        track->CutEnd = Start + 3000;
        // The count is read before AddLayer below raises it, so the first track gets 1.
        track->SetID(TimeLine.LayersList()->Count() + 1);
        int64_t id = track->ID() * 10;
        for (const char *t : Texts) {
            auto *layer = VyqCreate<TVyqLayerText>(Page->Layers());
            layer->SetPosition({0, 0, 200, 50});
            SetTextOfLayer(*layer, QString::fromUtf8(t));
            track->AddVyqLayer(++id, layer);
        }
        TimeLine.LayersList()->AddLayer(track, false);
        return *track;
    }
    static TVyqLayerText *Layer(TLayerTrack &Track, int64_t I)
    {
        return dynamic_cast<TVyqLayerText *>(Track.GetVyqLayerFromIndex(I));
    }
};

// Body goes out as raw bytes, which is why the Russian text below is spelled as UTF-8 escapes. The
// path comes back for callers that need it.
QString WriteIni(const TempDir &Dir, const QString &Name, const QByteArray &Body)
{
    const QString path = Dir.file(Name);
    testsupport::WriteFileBytes(path, Body);
    return path;
}

// Reads the texts from the layers themselves and not from the entries' Text field, so a list that
// was filled but never written to its layers would show.
QStringList Texts(const TTextLayerEntries &E)
{
    QStringList out;
    for (const TTextLayerEntry &e : E)
        out << TextOfLayer(e.Layer);
    return out;
}

} // namespace

TEST(TemplateTexts, OnlyTheFilesExtensionBecomesIni)
{
    EXPECT_EQ(TemplateTextsFile(QStringLiteral("/t/STANDART/birthday.vpt")),
              QStringLiteral("/t/STANDART/birthday.ini"));
    // Replacing each ".vpt" in the path would also rename the folder here and give
    // /t/my.ini/birthday.ini.
    EXPECT_EQ(TemplateTextsFile(QStringLiteral("/t/my.vpt/birthday.vpt")),
              QStringLiteral("/t/my.vpt/birthday.ini"));
    EXPECT_EQ(TemplateTextsFile(QStringLiteral("/t/a.vpt.b/x.vpt")), QStringLiteral("/t/a.vpt.b/x.ini"));
    // With no extension to replace, .ini is appended.
    EXPECT_EQ(TemplateTextsFile(QStringLiteral("/t/plain")), QStringLiteral("/t/plain.ini"));
}

TEST(TemplateTexts, TheLanguagesSectionGivesTheTextsInKeyOrder)
{
    TempDir dir;
    // The folder's name ends in .vpt too, so the reading below depends on the same extension rule
    // as the test above.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cards.vpt")));
    const QString vpt = dir.file(QStringLiteral("cards.vpt/birthday.vpt"));
    // The body holds the special cases: "||" stands for a line break, a line with a blank key is
    // skipped, an empty value still counts as a text, and the blanks around a value are dropped.
    // The section names are in small letters while the language is asked for as "English".
    WriteIni(dir, QStringLiteral("cards.vpt/birthday.ini"),
             "[english]\nLine1=Happy||birthday\n   =skipped\nLine2=\nLine3=  spaced < & >  \n"
             "[russian]\nLine1=\xd0\xa1 \xd0\xb4\xd0\xbd\xd1\x91\xd0\xbc\n");
    struct Case {
        const char *Language;
        QStringList Texts;
    };
    // An empty string in the list is a text that is there but blank, as Line2 is. German has no
    // section and gives a list with no entries at all.
    const Case cases[] = {
        {"English", {QStringLiteral("Happy\r\nbirthday"), QString(), QStringLiteral("spaced < & >")}},
        {"Russian", {QString::fromUtf8("\xd0\xa1 \xd0\xb4\xd0\xbd\xd1\x91\xd0\xbc")}},
        {"German", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Language);
        EXPECT_EQ(ReadTemplateTexts(vpt, QString::fromLatin1(c.Language)), c.Texts);
    }
    EXPECT_TRUE(ReadTemplateTexts(dir.file(QStringLiteral("none.vpt")), QStringLiteral("English")).isEmpty());
}

TEST(TemplateTexts, LayersAreListedByStartAndTakeTheTemplatesTexts)
{
    TempDir dir;
    const QString vpt = dir.file(QStringLiteral("birthday.vpt"));
    WriteIni(dir, QStringLiteral("birthday.ini"), "[english]\nLine1=Happy||birthday\nLine2=\n");
    TTexts t;
    // The tracks are added in the order 5000, 0, 2000, so the expected list can come only from
    // sorting by start.
    TLayerTrack &late = t.Track(5000, {"late"});
    TLayerTrack &first = t.Track(0, {"first"});
    TLayerTrack &middle = t.Track(2000, {"middle"});

    ASSERT_EQ(t.TimeLine.LayersList()->Count(), 3);
    const TTextLayerEntries list = PrepareTextLayerList(t.TimeLine, vpt, {}, QStringLiteral("English"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Track, &first);
    EXPECT_EQ(list[1].Track, &middle);
    EXPECT_EQ(list[2].Track, &late);
    // The file has two texts for three layers. They go to the first two in time, the empty one
    // wiping "middle", and the third layer keeps its own.
    EXPECT_EQ(Texts(list),
              (QStringList{QStringLiteral("Happy\r\nbirthday"), QString(), QStringLiteral("late")}));
    EXPECT_EQ(list[0].Text, QStringLiteral("Happy\r\nbirthday"));
    // The carriage return and the line feed each become a blank.
    EXPECT_EQ(first.Title, QStringLiteral("Happy  birthday"));
    EXPECT_EQ(middle.Title, QString());
    EXPECT_EQ(late.Title, QStringLiteral("late")) << "layers past the texts get their title all the same";
}

TEST(TemplateTexts, EntriesOfOneTrackStartAtTheirOwnCut)
{
    TTexts t;
    TLayerTrack &complex = t.Track(1000, {"second", "first"});
    // Moves "second" to 1000 + 500 = 1500, while "first" stays at 1000. The list must follow these
    // times and not the order of the layers within the track.
    complex.GetVyqRecFromIndex(0)->LayerCutBegin = 500;
    t.Track(2000, {"third"});
    EXPECT_EQ(Texts(CollectTextLayers(t.TimeLine)),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

TEST(TemplateTexts, KeptTextsWinAndRememberTheTemplatesText)
{
    TTexts t;
    TLayerTrack &a = t.Track(0, {"Template one"});
    t.Track(1000, {"Two\r\nlines"});
    // One kept record for two layers: the first takes it over, and the second must come through as
    // it was.
    TTextLayerRec kept;
    kept.Text = QStringLiteral("Mine\r\nnow");
    kept.Position = {10, 20, 110, 70};
    kept.Angle = 15;
    // The empty template path brings in no texts from a side file, so whatever changes comes from
    // the kept record.
    const TTextLayerEntries list =
        PrepareTextLayerList(t.TimeLine, QString(), {kept}, QStringLiteral("English"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(TextOfLayer(list[0].Layer), kept.Text);
    EXPECT_EQ(list[0].TemplateText, QStringLiteral("Template one"));
    EXPECT_EQ(list[0].Layer->Position(), kept.Position);
    EXPECT_FLOAT_EQ(list[0].Layer->Angle(), 15);
    // Only an entry overwritten by a kept text remembers what the template said. This one still
    // shows the template's text in its layer.
    EXPECT_TRUE(list[1].TemplateText.isEmpty());
    EXPECT_EQ(TextOfLayer(list[1].Layer), QStringLiteral("Two\r\nlines"));
    EXPECT_EQ(t.Layer(a, 0), list[0].Layer);
    // The timeline's label of the track reads what the user typed, as before going back.
    EXPECT_EQ(a.Title, QStringLiteral("Mine  now"));

    // The template's text decides the editor; without one the layer's own text does.
    EXPECT_FALSE(UsesMultiLineEditor(list[0].TemplateText, TextOfLayer(list[0].Layer)));
    // TemplateText is empty here, so the layer's own "Two\r\nlines" decides, and its break asks
    // for the multi-line editor. The entry before it has the one-line "Template one" and gets the
    // single-line editor, although the kept text has a break.
    EXPECT_TRUE(UsesMultiLineEditor(list[1].TemplateText, TextOfLayer(list[1].Layer)));
    EXPECT_TRUE(UsesMultiLineEditor(QStringLiteral("a\r\nb"), QStringLiteral("one")));

    const TTextLayerRecs again = KeepTexts(list);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].Text, kept.Text);
    EXPECT_EQ(again[0].Position, kept.Position);
}

TEST(TemplateTexts, TrackTitlesJoinTheTextsOnOneLineEach)
{
    TTexts t;
    TLayerTrack &two = t.Track(0, {"Happy", "  New\r\nYear  ", ""});
    UpdateTrackTitleFromTexts(two);
    // Each text is trimmed, its line feed and carriage return become a blank each, and " \r"
    // stands between two texts. The empty third text adds neither a part nor a separator.
    EXPECT_EQ(two.Title, QStringLiteral("Happy \rNew  Year"));
}

// A greeting replaced by a longer one, as another language's is, gets smaller letters rather than
// a box reaching past the page's sides; a text that fits keeps its letters.
TEST(TemplateTexts, ALongGreetingStaysWithinThePagesWidth)
{
    TTexts t;
    auto *layer = VyqCreate<TVyqLayerText>(t.Page->Layers());
    // Set before the text, so that the width measured below belongs to letters of height 40.
    layer->Text()->SetHeight(40);
    SetTextOfLayer(*layer, QStringLiteral("Happy Birthday!"));
    const float page = layer->Page()->ClientWidth();
    const float fits = layer->Location().Right - layer->Location().Left;
    // Also guards the loop below: with a width of 0 its estimate would stay 0 and it would never
    // end.
    ASSERT_GT(fits, 10);
    ASSERT_LT(fits, page * 0.92f);
    EXPECT_EQ(layer->Text()->Height(), 40);
    // As wide as the page and more at that size.
    QString longer = QStringLiteral("Alles Gute zum Geburtstag!");
    // "Happy Birthday!" has 15 characters, so fits / 15 is the mean width of one. At 10 per
    // character and a page of 600, the text grows until it has at least 72 characters.
    while (longer.size() * fits / 15 < page * 1.2f)
        longer += QStringLiteral(" Alles Gute!");
    SetTextOfLayer(*layer, longer);
    EXPECT_LE(layer->Location().Right - layer->Location().Left, page * 0.92f + 1);
    EXPECT_LT(layer->Text()->Height(), 40);
}
