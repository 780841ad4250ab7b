// The template catalogue on disk: listing in name order whatever the letter case, display and music
// names with their language fall-backs, installed content in either folder, and the files shuffle
// keeping thumbnails and file items together.
#include "src/postcard/TemplateCatalogue.h"
#include "src/postcard/FilesShuffle.h"
#include "src/postcard/TemplateDownload.h"

#include "platform/views/ImageEnMView.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <deque>

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The listing goes by extension alone, in any letter case, and returns each name in lower case
// without it, so "Wedding.VPT" comes back as "wedding". "x.vptex" begins with the wanted extension
// but does not end there, so it must stay out, and "birthday.jpg" must not add a second
// "birthday".
TEST(TemplateCatalogue, ListsTemplatesInNameOrder)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("STANDART/"));
    for (const char *name :
         {"Wedding.VPT", "birthday.vpt", "Anniversary.vpt", "notes.txt", "birthday.jpg", "x.vptex"})
        WriteFileBytes(folder + QString::fromLatin1(name), "x");
    EXPECT_EQ(
        postcard::ListTemplateNames(folder),
        (QStringList{QStringLiteral("anniversary"), QStringLiteral("birthday"), QStringLiteral("wedding")}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(postcard::ListTemplateNames(dir.file(QStringLiteral("none/"))).isEmpty());

    // Listed names are lower case while the disk may hold any spelling, so the lookup ignores case
    // and returns the name as the disk has it. On a file system that tells cases apart, the listed
    // name alone would not open the file.
    EXPECT_EQ(postcard::FindTemplateFile(folder, QStringLiteral("wedding"), QStringLiteral(".vpt")),
              folder + QStringLiteral("Wedding.VPT"));
    // With no match the result is still a path, put together from the arguments as given. A
    // non-empty answer therefore does not prove that the file exists.
    EXPECT_EQ(postcard::FindTemplateFile(folder, QStringLiteral("wedding"), QStringLiteral(".mp4")),
              folder + QStringLiteral("wedding.mp4"));

    // The panel depends on the number of templates: 15 is the last count without it, 16 the first
    // with it.
    EXPECT_FALSE(postcard::ShowsTemplatesLoadingPanel(15));
    EXPECT_TRUE(postcard::ShowsTemplatesLoadingPanel(16));
}

// A template counts as installed when its ".vptex" file is in the program's folder or in the
// user's. "Shipped.VPTEX" is found under the name "shipped", so this lookup ignores case as well.
TEST(TemplateCatalogue, ContentInstalledInEitherFolder)
{
    TempDir dir;
    const QString program = dir.file(QStringLiteral("program/"));
    const QString user = dir.file(QStringLiteral("user/"));
    WriteFileBytes(program + QStringLiteral("Shipped.VPTEX"), "1");
    WriteFileBytes(user + QStringLiteral("fetched.vptex"), "1");
    const struct {
        const char *Name;
        bool Installed;
    } cases[] = {{"shipped", true}, {"fetched", true}, {"missing", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(postcard::TemplateContentInstalled(program, user, QString::fromLatin1(c.Name)), c.Installed)
            << c.Name;
        // The requirements carry the opposite of the installed flag. These names have no ".vpt"
        // project beside them, so the flag has to be set even when there is nothing to count files
        // from.
        EXPECT_EQ(postcard::ReadTemplateRequirements(program, user, QString::fromLatin1(c.Name))
                      .NeedDownloadContent,
                  !c.Installed)
            << c.Name;
    }
    // A project that cannot be read keeps the counts at 0.
    WriteFileBytes(program + QStringLiteral("broken.vpt"), "not a project");
    const postcard::TRequiredNumberFiles broken =
        postcard::ReadTemplateRequirements(program, user, QStringLiteral("broken"));
    EXPECT_EQ(broken.VideoCount + broken.PhotoCount + broken.AudioCount, 0);
}

// A display name is sought in the section of the chosen language, then in the English one, and at
// last the template's own name is shown. French has no section here and so gets "Happy Birthday".
TEST(TemplateCatalogue, DisplayNamesWithTheirFallBacks)
{
    TempDir dir;
    const QString names = dir.file(QStringLiteral("PostcardNames.dat"));
    // The blanks around "Happy Birthday" must be trimmed. "wedding=" has an empty value, which
    // counts as no name, and the line without a key must do no harm to the others. The text is
    // written as UTF-8 for the sake of the Russian names.
    WriteFileBytes(names, QStringLiteral("[english]\nbirthday = Happy Birthday \nwedding=\n  =Nameless\n"
                                         "[russian]\nbirthday=С днём рождения\n")
                              .toUtf8());
    const struct {
        const char *Language;
        const char *Birthday, *Wedding;
    } cases[] = {
        {"English", "Happy Birthday", "wedding"},
        {"Russian", "С днём рождения", "wedding"},
        {"French", "Happy Birthday", "wedding"},
    };
    for (const auto &c : cases) {
        postcard::TTemplateNames list;
        // The language comes in as "English" while the section is headed "[english]", so sections
        // are matched without regard to case.
        list.Load(names, QString::fromLatin1(c.Language));
        EXPECT_EQ(list.DisplayName(QStringLiteral("birthday")), QString::fromUtf8(c.Birthday)) << c.Language;
        EXPECT_EQ(list.DisplayName(QStringLiteral("BIRTHDAY")), QString::fromUtf8(c.Birthday)) << c.Language;
        // The Russian section lacks "wedding" and the English value is empty, so all three
        // languages end at the template's own name.
        EXPECT_EQ(list.DisplayName(QStringLiteral("wedding")), QString::fromLatin1(c.Wedding)) << c.Language;
    }

    // A section without keys: the file's lines are the pairs.
    WriteFileBytes(names, "birthday=Birthday card\nwedding=Wedding card\n");
    postcard::TTemplateNames plain;
    plain.Load(names, QStringLiteral("English"));
    EXPECT_EQ(plain.DisplayName(QStringLiteral("wedding")), QStringLiteral("Wedding card"));

    postcard::TTemplateNames none;
    // A missing file leaves the list without pairs, and each lookup then returns the name it was
    // asked for.
    none.Load(dir.file(QStringLiteral("missing.dat")), QStringLiteral("English"));
    EXPECT_TRUE(none.Pairs().isEmpty());
    EXPECT_EQ(none.DisplayName(QStringLiteral("birthday")), QStringLiteral("birthday"));
}

// Titles are numbered from 0 by the caller but from 1 in the file: index 1 of "birthday" reads the
// key "birthday(2)". The first title may stand under the plain name, as for "birthday", or under
// "(1)", as for "wedding".
TEST(TemplateCatalogue, MusicTitlesAndVolumes)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("PostacdMusicNames.dat"));
    WriteFileBytes(
        file, QStringLiteral("[english]\nbirthday = Party Tune \nbirthday(2)=Slow Waltz\nwedding(1)=March\n"
                             "Birthday(3)=Wrong case\n[russian]\nbirthday=Праздник\n")
                  .toUtf8());
    // Two rules differ from the display names. Keys are case-sensitive, so "Birthday(3)" does not
    // answer for index 2. The fall-back to English is for a missing section, not a missing key:
    // Russian has a section without a second title, so index 1 stays empty there, while French,
    // with no section, gets "Slow Waltz".
    const struct {
        const char *Language, *Name;
        int32_t Index;
        const char *Title;
    } cases[] = {
        {"English", "birthday", 0, "Party Tune"}, {"English", "birthday", 1, "Slow Waltz"},
        {"English", "birthday", 2, ""},           {"English", "wedding", 0, "March"},
        {"French", "birthday", 1, "Slow Waltz"},  {"Russian", "birthday", 0, "Праздник"},
        {"Russian", "birthday", 1, ""},           {"English", "none", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postcard::GetTemplateMusicTitle(file, QString::fromLatin1(c.Language),
                                                  QString::fromLatin1(c.Name), c.Index),
                  QString::fromUtf8(c.Title))
            << c.Language << " " << c.Name << " " << c.Index;
    EXPECT_TRUE(postcard::GetTemplateMusicTitle(dir.file(QStringLiteral("none.dat")),
                                                QStringLiteral("English"), QStringLiteral("birthday"), 0)
                    .isEmpty());

    // Durations are in milliseconds and are cut to whole seconds, not rounded: 3725400 is 1 h 2
    // min 5.4 s and shows 5 seconds, and 30999 still shows 30.
    EXPECT_EQ(postcard::FormatTemplateDuration(3725400), QStringLiteral("01:02:05"));
    EXPECT_EQ(postcard::FormatTemplateDuration(30999), QStringLiteral("00:00:30"));
    // The second volume is scaled by the first as a percentage, with exact halves going to the
    // even number: 75% of 50 is 37.5 and gives 38, while 25% of 50 is 12.5 and gives 12.
    EXPECT_EQ(postcard::TemplateTrackVolume(100, 50), 50);
    EXPECT_EQ(postcard::TemplateTrackVolume(75, 50), 38);
    EXPECT_EQ(postcard::TemplateTrackVolume(25, 50), 12);
}

// The templates the build ships: listed in order, every placeholder kind counted, installed, named in
// both languages, with their music titles, previews, demos and music on disk.
TEST(TemplateCatalogue, ShippedTemplatesAreComplete)
{
    const QString base = testsupport::BinDir() + QStringLiteral("/Templates/POSTCARD/");
    const QString folder = base + QStringLiteral("STANDART/");
    const QStringList names = postcard::ListTemplateNames(folder);
    // The rest of the test relies on this order, for instance entry 2 being "holiday", so a
    // mismatch ends the test here.
    ASSERT_EQ(names, (QStringList{QStringLiteral("birthday"), QStringLiteral("friendship"),
                                  QStringLiteral("holiday"), QStringLiteral("wedding")}));
    const struct {
        const char *Name;
        int32_t Videos, Photos;
    } counts[] = {{"birthday", 1, 3}, {"friendship", 0, 2}, {"holiday", 2, 1}, {"wedding", 0, 4}};
    for (const auto &c : counts) {
        const QString name = QString::fromLatin1(c.Name);
        // The user's folder is passed empty, so the content can only be found among the shipped
        // files. A false download flag below therefore shows that the ".vptex" file ships too.
        const postcard::TRequiredNumberFiles r = postcard::ReadTemplateRequirements(folder, QString(), name);
        EXPECT_EQ(r.VideoCount, c.Videos) << c.Name;
        EXPECT_EQ(r.PhotoCount, c.Photos) << c.Name;
        EXPECT_EQ(r.AudioCount, 0) << c.Name;
        EXPECT_FALSE(r.NeedDownloadContent) << c.Name;
        // Loading the thumbnail checks that it can be decoded, not merely that it is there. For
        // the demo and the music the size does a similar job, because a missing file reports size
        // 0.
        EXPECT_FALSE(QImage(folder + name + QStringLiteral(".jpg")).isNull()) << c.Name;
        EXPECT_GT(QFileInfo(folder + name + QStringLiteral(".mp4")).size(), 1000) << c.Name;
        EXPECT_GT(QFileInfo(folder + QStringLiteral("Audio/") + name + QStringLiteral(".mp3")).size(), 1000)
            << c.Name;
        EXPECT_FALSE(
            postcard::TemplatePackageName(postcard::FindTemplateFile(folder, name, QStringLiteral(".Info")))
                .isEmpty())
            << c.Name;
    }
    // The browser's listing: demo lengths probed, in order.
    int32_t steps = 0;
    // The callback must run once for each template and be given the total each time, since a
    // progress bar needs that total from its first step.
    const std::vector<postcard::TTemplateEntry> entries =
        postcard::LoadTemplateCatalogue(folder, QString(), [&](int32_t, int32_t Count) {
            EXPECT_EQ(Count, 4);
            ++steps;
        });
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(entries[0].Name, QStringLiteral("birthday"));
    // The length in milliseconds is probed from the demo file itself, so a tolerance of 100 ms is
    // allowed.
    EXPECT_NEAR(entries[0].Info.Duration, 12960, 100);
    EXPECT_EQ(entries[2].Required.VideoCount, 2);
    // A demo that is missing, or that is no video, has length 0 and raises nothing, so one bad
    // file cannot break the whole listing.
    EXPECT_EQ(postcard::TemplateDemoDuration(folder + QStringLiteral("birthday.jpg.none")), 0);
    // This file goes into the build's own folder and not a temporary one, so it has to be removed
    // by hand below.
    const QString junk = testsupport::BinDir() + QStringLiteral("/postcard-junk-demo.mp4");
    WriteFileBytes(junk, "not a video");
    EXPECT_EQ(postcard::TemplateDemoDuration(junk), 0);
    QFile::remove(junk);

    postcard::TTemplateNames english, russian;
    english.Load(base + QStringLiteral("PostcardNames.dat"), QStringLiteral("English"));
    russian.Load(base + QStringLiteral("PostcardNames.dat"), QStringLiteral("Russian"));
    EXPECT_EQ(english.DisplayName(QStringLiteral("birthday")), QStringLiteral("Happy Birthday"));
    EXPECT_EQ(russian.DisplayName(QStringLiteral("birthday")), QString::fromUtf8("С днём рождения"));
    const QString music = base + QStringLiteral("PostacdMusicNames.dat");
    EXPECT_EQ(
        postcard::GetTemplateMusicTitle(music, QStringLiteral("English"), QStringLiteral("birthday"), 1),
        QStringLiteral("Candles"));
    EXPECT_EQ(postcard::GetTemplateMusicTitle(music, QStringLiteral("Russian"), QStringLiteral("wedding"), 0),
              QStringLiteral("Waltz"));
}

// Draws from a fixed list.
postcard::TShuffleRandom Draws(std::deque<int32_t> Values)
{
    // The list sits behind a shared pointer so that copies of the function draw from the same
    // list, and so that the lambda can remove values without being mutable.
    return [values = std::make_shared<std::deque<int32_t>>(std::move(Values))](int32_t Bound) {
        if (values->empty())
            return 0;
        const int32_t v = values->front();
        values->pop_front();
        // A draw has to stay below the bound, so a listed value that is too large is lowered to
        // the last valid position. Once the list is used up, every draw is 0.
        return std::min(v, Bound - 1);
    };
}

// The shuffle goes through positions 0, 1, 2 and so on, moving the entry now at each one to a
// drawn position. With draws 2, 3, 0, 1 the list 0123 becomes 1203, 1032, 3102 and finally 3210.
TEST(FilesShuffle, BrowserAndFileItemsStayTogether)
{
    const struct {
        const char *Case;
        int32_t Count;
        std::deque<int32_t> Draws;
        std::vector<int32_t> Order; // the original positions, in their new order
    } cases[] = {
        {"none", 0, {}, {}},
        {"one", 1, {0}, {0}},
        {"moves one after another", 4, {2, 3, 0, 1}, {3, 2, 1, 0}},
        {"nothing drawn away", 3, {0, 1, 2}, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        TImageEnMView browser(nullptr);
        TWizardFileItems items;
        // Each file carries its number three times: as the picture's red level, as the caption and
        // as the file name. If the browser and the items were moved differently, or a caption left
        // its picture, one of the checks below would show it.
        for (int32_t i = 0; i < c.Count; ++i) {
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(QColor(i * 40, 0, 0));
            browser.AppendImage(picture);
            browser.SetImageBottomText(i, QString::number(i));
            items.emplace_back().FileName = QString::number(i);
        }
        postcard::ShuffleFiles(browser, items, Draws(c.Draws));
        // The counts are asserted first because the loop below indexes both lists by the expected
        // count.
        ASSERT_EQ(browser.ImageCount(), c.Count) << c.Case;
        ASSERT_EQ(int32_t(items.size()), c.Count) << c.Case;
        for (int32_t i = 0; i < c.Count; ++i) {
            EXPECT_EQ(browser.ImageBottomText(i), QString::number(c.Order[size_t(i)])) << c.Case;
            EXPECT_EQ(items[size_t(i)].FileName, QString::number(c.Order[size_t(i)])) << c.Case;
            EXPECT_EQ(browser.GetImage(i).pixelColor(4, 4).red(), c.Order[size_t(i)] * 40) << c.Case;
        }
    }

    // A move that fails ends the shuffle; the moves made stay.
    std::vector<int32_t> list{0, 1, 2, 3};
    int32_t moves = 0;
    // The first draw moves entry 0 to position 3, which makes 1230. The second move throws before
    // it touches the list, so exactly two calls are made, the exception does not reach the caller,
    // and the result of the first move remains.
    postcard::ShuffleEntries(
        4, [&] { return int32_t(list.size()); }, Draws({3, 0, 0, 0}),
        [&](int32_t From, int32_t To) {
            if (++moves == 2)
                throw std::runtime_error("broken");
            const int32_t v = list[size_t(From)];
            list.erase(list.begin() + From);
            list.insert(list.begin() + To, v);
        });
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3, 0}));

    // The real draw stays within its bound.
    for (int32_t i = 0; i < 50; ++i) {
        const int32_t d = postcard::ShuffleRandom(5);
        EXPECT_TRUE(d >= 0 && d < 5);
    }
    // With a bound of 1 the only valid draw is 0.
    EXPECT_EQ(postcard::ShuffleRandom(1), 0);
}

} // namespace
