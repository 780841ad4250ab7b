// The news check: when it fetches, what the popup shows and refuses, its regions and links, and the
// values it keeps for the next run.
#include "src/start/News.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Registry values removed before and after each test. A value the check stores but this list lacks
// would carry over from one test to the next.
const QString Values[] = {QStringLiteral("QorvNews2Check"), QStringLiteral("QorvNews2Runs"),
                          QStringLiteral("QorvNews2Last"), QStringLiteral("QorvNews2LastId")};

// Gives each test an Application and empty news values. FApp stays null when an Application
// already exists, so the fixture destroys just the one it made.
class NewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
        Clear();
    }
    void TearDown() override
    {
        // The check is stopped before the values are cleared, so that a check still in progress
        // cannot write them again afterwards.
        StopNewsCheck();
        Clear();
    }
    static void Clear()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            for (const QString &v : Values)
                reg.DeleteValue(v);
    }
    static bool Exists(const QString &Name)
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) && reg.ValueExists(Name);
    }
    // Returns -100 when the key or the value is missing. The tests expect 0, 2, 3 or 7, so a
    // missing value cannot pass for a stored one.
    static int32_t Integer(const QString &Name)
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) && reg.ValueExists(Name) ? reg.ReadInteger(Name) : -100;
    }

    std::unique_ptr<TApplication> FApp;
};

// Encodes text as the news file carries it: the byte-order mark FF FE, then the string's 16-bit
// units as they lie in memory. On a little-endian machine "A" becomes FF FE 41 00.
QByteArray Utf16(const QString &Text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    return bytes;
}

QImage Picture(int32_t W = 300, int32_t H = 200)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}

TNewsParams Params(const QString &Lines)
{
    return TNewsParams::FromUtf16(Utf16(Lines));
}

// The base item from which other cases are made by replacing parts such as "Active=1" or
// "NewsID=7". If the spelling here changes, those replacements find nothing and the cases silently
// test the unchanged item.
const QString OneRegion = QStringLiteral("Active=1\r\nNewsID=7\r\nTitle=Spring\r\nTestNameA=t1\r\n"
                                         "ButtonsCountA=1\r\nButtonA1_URL=https://example.org/a\r\n"
                                         "ButtonA1_Rect=(10,10,20,20)\r\n");

} // namespace

TEST(NewsText, RegionsAndLinks)
{
    const TRect whole = Rect(0, 0, 300, 200);
    struct TRectCase {
        const char *Text;
        TRect Result;
    };
    // A region needs an opening parenthesis and four integers; blanks are allowed and a fifth
    // number is ignored. Otherwise the fallback rectangle comes back, also for 99999999999, which
    // does not fit in 32 bits.
    const TRectCase rects[] = {
        {"(1,2,30,40)", Rect(1, 2, 30, 40)},
        {"( 1, 2 ,30,40,9)", Rect(1, 2, 30, 40)},
        {"1,2,30,40", whole},
        {"(1,2,30)", whole},
        {"(1,x,30,40)", whole},
        {"(99999999999,2,3,4)", whole},
        {"", whole},
    };
    for (const TRectCase &c : rects)
        EXPECT_EQ(ParseRectText(QString::fromLatin1(c.Text), whole), c.Result) << c.Text;

    struct TLinkCase {
        const char *Url, *Test, *Link;
    };
    // The tracking parameters are joined with "?" or, when the address already has a query, with
    // "&". utm_term is added when the test name is not empty. A file or javascript address, or
    // plain text, gives an empty link.
    const TLinkCase links[] = {
        {"https://example.org/a", "",
         "https://example.org/a?utm_source=soft2news&utm_medium=full&utm_campaign=Quorvel"},
        {"http://example.org/a?x=1", "t1",
         "http://example.org/a?x=1&utm_source=soft2news&utm_medium=full&utm_campaign=Quorvel&utm_term=t1"},
        {"file:///etc/passwd", "", ""},
        {"javascript:alert(1)", "", ""},
        {"--help", "", ""},
    };
    for (const TLinkCase &c : links)
        EXPECT_EQ(BuildButtonLink(QString::fromLatin1(c.Url), QString::fromLatin1(c.Test)),
                  QString::fromLatin1(c.Link))
            << c.Url;

    // Both the program name and the edition must match, without regard to letter case. An entry
    // that lacks the edition matches nothing.
    EXPECT_TRUE(IgnoreAppMatches(QStringLiteral("QUORVEL,Full")));
    EXPECT_FALSE(IgnoreAppMatches(QStringLiteral("Quorvel,trial")));
    EXPECT_FALSE(IgnoreAppMatches(QStringLiteral("Other,full")));
    EXPECT_FALSE(IgnoreAppMatches(QStringLiteral("Quorvel")));
    EXPECT_EQ(GetProgramCode(), QStringLiteral("Quorvel"));

    // UTF-16 with a byte-order mark; keys in any letter case; the first match wins.
    const TNewsParams p = Params(QStringLiteral("Title=Весна=2\r\ntitle=later\r\nbroken line\r\n"));
    // The line splits at its first "=", so the value keeps the second one. Both title lines count,
    // while the line without "=" is dropped, which gives a count of 2.
    EXPECT_EQ(p.Value(QStringLiteral("TITLE")), QString::fromUtf16(u"Весна=2"));
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(TNewsParams::FromUtf16(QByteArray()).Count(), 0);
    EXPECT_EQ(TNewsParams::FromUtf16(QByteArray("\xFF", 1)).Count(), 0);
}

TEST_F(NewsTest, ThePopupShowsOnlyANewActiveItemForThisProgram)
{
    struct TCase {
        const char *Name;
        QString Lines;
        int32_t LastId;
        bool Shown;
    };
    // Each variant changes one thing in the base item. The last one shows that the IgnoreApp
    // entries are read from 1 upwards until a number is missing: without IgnoreApp1, IgnoreApp2 is
    // not reached.
    const TCase cases[] = {
        {"new item", OneRegion, -1, true},
        {"already shown", OneRegion, 7, false},
        {"inactive", QString(OneRegion).replace(QStringLiteral("Active=1"), QStringLiteral("Active=0")), -1,
         false},
        {"id not a number",
         QString(OneRegion).replace(QStringLiteral("NewsID=7"), QStringLiteral("NewsID=x")), -1, false},
        {"no regions",
         QString(OneRegion).replace(QStringLiteral("ButtonsCountA=1"), QStringLiteral("ButtonsCountA=z")), -1,
         false},
        {"ignored here", OneRegion + QStringLiteral("IgnoreApp1=Quorvel,FULL\r\n"), -1, false},
        {"ignored elsewhere", OneRegion + QStringLiteral("IgnoreApp1=Other,full\r\n"), -1, true},
        {"ignored after a gap", OneRegion + QStringLiteral("IgnoreApp2=Quorvel,full\r\n"), -1, true},
    };
    for (const TCase &c : cases) {
        // Every case gets its own form, because a successful FillNews changes FLastShowNewsId and
        // would make the next case with NewsID 7 look already shown.
        TFormNews2 form(nullptr);
        form.FLastShowNewsId = c.LastId;
        const TNewsParams p = Params(c.Lines);
        EXPECT_EQ(form.FillNews(&p, Picture(), false), c.Shown) << c.Name;
        if (c.Shown) {
            EXPECT_EQ(form.FLastShowNewsId, 7) << c.Name;
        }
    }
    TFormNews2 form(nullptr);
    const TNewsParams p = Params(OneRegion);
    EXPECT_FALSE(form.FillNews(&p, QImage(), false));
    EXPECT_FALSE(form.FillNews(nullptr, Picture(), false));
}

TEST_F(NewsTest, OneRegionIsTheWholePictureAndItsClickOpensTheLinkAndCloses)
{
    TFormNews2 form(nullptr);
    const TNewsParams p = Params(OneRegion);
    ASSERT_TRUE(form.FillNews(&p, Picture(300, 200), false));
    ASSERT_EQ(form.ButtonRects.size(), 1u);
    // The item asks for (10,10,20,20), but a single region is widened to the picture's full 300 by
    // 200.
    EXPECT_EQ(form.ButtonRects[0], Rect(0, 0, 300, 200));
    EXPECT_EQ(form.Image32->Width(), 300);
    EXPECT_EQ(form.Image32->Height(), 200);
    EXPECT_EQ(form.LabelTitle->Caption(), QStringLiteral("Spring"));
    QStringList opened;
    // The replaced OpenLink records the address, so the click starts no browser.
    form.OpenLink = [&opened](const QString &Link) { opened << Link; };
    form.Show();
    // This point lies outside the rectangle written in the item, so the link opens only if the
    // widened region is used.
    form.Image32MouseDown(250, 150);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("&utm_term=t1")));
    EXPECT_FALSE(form.Visible());

    // Several regions: only a click inside one opens, and the popup stays.
    const TNewsParams many =
        Params(QStringLiteral("Active=1\r\nNewsID=9\r\nAB=1\r\nButtonsCountB=3\r\n"
                              "ButtonB1_URL=https://example.org/1\r\nButtonB1_Rect=(0,0,10,10)\r\n"
                              "ButtonB3_URL=https://example.org/3\r\nButtonB3_Rect=(50,50,60,60)\r\n"
                              "ButtonsCountA=200000\r\n"));
    TFormNews2 second(nullptr);
    // Passing true selects the B keys. ButtonB2 has no address and is skipped, so three announced
    // buttons leave two entries, with ButtonB3 at index 1.
    ASSERT_TRUE(second.FillNews(&many, Picture(), true));
    EXPECT_EQ(second.ButtonURLs, (QStringList{QStringLiteral("https://example.org/1"),
                                              QStringLiteral("https://example.org/3")}));
    EXPECT_EQ(second.ButtonIndexAt(55, 55), 1);
    // The right and bottom edges are exclusive: (60,60) is the far corner of (50,50,60,60) and
    // hits nothing.
    EXPECT_EQ(second.ButtonIndexAt(60, 60), -1);
    TFormNews2 variantA(nullptr);
    EXPECT_FALSE(variantA.FillNews(&many, Picture(), false)); // A's huge count finds no link
}

TEST_F(NewsTest, ThePopupKeepsTheShownIdAndTheCheckBox)
{
    {
        // The form is destroyed at the end of this block, before the registry is read, so both
        // values must have been stored by then.
        TFormNews2 form(nullptr);
        const TNewsParams p = Params(OneRegion);
        ASSERT_TRUE(form.FillNews(&p, Picture(), false));
        form.LabelShowNewsClick(nullptr);
        EXPECT_FALSE(form.CheckBoxShowNews->Checked());
    }
    EXPECT_EQ(Integer(QStringLiteral("QorvNews2LastId")), 7);
    EXPECT_EQ(Integer(QStringLiteral("QorvNews2Check")), 0);
    TFormNews2 next(nullptr);
    EXPECT_EQ(next.FLastShowNewsId, 7);
    // Switched off, the check does not even count the call.
    EXPECT_FALSE(StartNewsCheck({}, {QStringLiteral("http://127.0.0.1:1/news2/news2.dat"), {}, {}}));
    // An ordinary first call leaves 2 in this value. Its absence shows that the call returned
    // before counting.
    EXPECT_FALSE(Exists(QStringLiteral("QorvNews2Runs")));
}

TEST_F(NewsTest, WithoutANewsServerNothingIsFetchedOrWritten)
{
    // Two calls are made because, with addresses given, the second is the one that fetches.
    // Without addresses not even the run counter may appear.
    EXPECT_FALSE(StartNewsCheck({}, TNewsAddresses{}));
    EXPECT_FALSE(StartNewsCheck({}, TNewsAddresses{}));
    for (const QString &v : Values)
        EXPECT_FALSE(Exists(v)) << v.toStdString();
}

TEST_F(NewsTest, TheFirstCallNeverFetchesTheSecondDoesAndTheNewsShows)
{
    QByteArray png;
    {
        // The block closes the buffer before the server hands out the bytes.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Picture(320, 180).save(&buffer, "PNG");
    }
    nettest::TLocalHttpServer server([&png](const nettest::THttpRequest &R) {
        nettest::THttpReply reply;
        if (R.Target == "/news2/news2.dat")
            reply.Body = Utf16(OneRegion);
        else if (R.Target == "/news2/news2_a.png")
            reply.Body = png;
        else
            reply.Status = 404;
        return reply;
    });
    const TNewsAddresses addresses{server.Url(QStringLiteral("/news2/news2.dat")),
                                   server.Url(QStringLiteral("/news2/news2_a.png")),
                                   server.Url(QStringLiteral("/news2/news2_b.png"))};
    bool active = false;
    TNewsGate gate;
    // The gate reads the flag through a reference, so the test can activate the main window while
    // the check is waiting.
    gate.MainActive = [&active] { return active; };
    gate.OverlayShown = [] { return false; };

    EXPECT_FALSE(StartNewsCheck(gate, addresses));
    // The counter holds the number of the coming call: 2 after the first and 3 after the second.
    EXPECT_EQ(Integer(QStringLiteral("QorvNews2Runs")), 2);
    EXPECT_FALSE(Exists(QStringLiteral("QorvNews2Last")));
    EXPECT_TRUE(server.Requests().empty());

    QString title;
    // The answer closes the popup, so that showing it cannot block the test. The title is copied
    // here because the form may be gone when it is compared.
    testsupport::TFormAnswer<TFormNews2> answer([&title](TFormNews2 &F) {
        title = F.LabelTitle->Caption();
        F.ButtonClose->Click();
    });
    ASSERT_TRUE(StartNewsCheck(gate, addresses));
    EXPECT_EQ(Integer(QStringLiteral("QorvNews2Runs")), 3);
    EXPECT_TRUE(Exists(QStringLiteral("QorvNews2Last")));
    // The two requests are the news text and the picture of variant A; the other picture would get
    // a 404.
    ASSERT_TRUE(server.WaitForRequests(2, 10000));
    // Nothing shows while the main window is not active.
    QElapsedTimer clock;
    clock.start();
    // The messages have to be processed here, otherwise a count of 0 would only show that nothing
    // had a chance to run.
    while (clock.elapsed() < 400)
        Application->ProcessMessages();
    EXPECT_EQ(answer.Shown, 0);
    EXPECT_TRUE(NewsCheckRunning());
    active = true;
    clock.restart();
    while (answer.Shown == 0 && clock.elapsed() < 10000)
        Application->ProcessMessages();
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(title, QStringLiteral("Spring"));
    EXPECT_EQ(Integer(QStringLiteral("QorvNews2LastId")), 7);

    // Within two days of that fetch the next call waits.
    StopNewsCheck();
    // The earlier check has been stopped, so this refusal comes from the stored QorvNews2Last and
    // not from a check still in progress.
    EXPECT_FALSE(StartNewsCheck(gate, addresses));
}

TEST_F(NewsTest, AnOverlayOnScreenPostponesTheNews)
{
    nettest::TLocalHttpServer server([](const nettest::THttpRequest &R) {
        nettest::THttpReply reply;
        if (R.Target == "/news2/news2.dat") {
            reply.Body = Utf16(OneRegion);
        } else {
            QBuffer buffer(&reply.Body);
            buffer.open(QIODevice::WriteOnly);
            Picture().save(&buffer, "PNG");
        }
        return reply;
    });
    const TNewsAddresses addresses{server.Url(QStringLiteral("/news2/news2.dat")),
                                   server.Url(QStringLiteral("/a.png")),
                                   server.Url(QStringLiteral("/b.png"))};
    {
        // A counter of 5 takes the test past the first call, which does not fetch. The block
        // releases the key before the check uses it.
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("QorvNews2Runs"), 5);
    }
    TNewsGate gate;
    gate.MainActive = [] { return true; };
    gate.OverlayShown = [] { return true; };
    // Should the popup show after all, it is closed at once and the count below fails instead of
    // the test hanging.
    testsupport::TFormAnswer<TFormNews2> answer([](TFormNews2 &F) { F.Close(); });
    ASSERT_TRUE(StartNewsCheck(gate, addresses));
    QElapsedTimer clock;
    clock.start();
    while (NewsCheckRunning() && clock.elapsed() < 10000)
        Application->ProcessMessages();
    EXPECT_FALSE(NewsCheckRunning());
    EXPECT_EQ(answer.Shown, 0);
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    // Dates differ in days, so the stored time lies two days back, give or take 0.01 day or about
    // 14 minutes. Since calls within two days of a fetch wait, this lets a coming start try again.
    EXPECT_NEAR(Now() - reg.ReadDateTime(QStringLiteral("QorvNews2Last")), 2.0, 0.01);
    // Without a stored id the postponed item still counts as new.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("QorvNews2LastId")));
}
