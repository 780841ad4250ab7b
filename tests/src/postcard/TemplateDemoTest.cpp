// The template browser's pointer: a template's muted demo plays over its thumbnail with its time
// badge and loops at its end; a press on the download badge fetches the template's content.
#include "src/postcard/WizardPostcardForm.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProductInfo.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/TemplateCatalogue.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/src/postcard/TemplatePackageTestPacker.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using namespace wizardtest;

// The position is in microseconds and the duration in milliseconds. Both are cut to whole seconds,
// so 5'999'999 µs still reads 00:05 and 30'999 ms reads 00:30. A negative position shows as zero.
TEST(TemplateDemo, TimeBadgeText)
{
    struct Case {
        int64_t PtsUs, DurationMs;
        const char *Text;
    } cases[] = {
        {5'000'000, 30'000, "00:05 / 00:30"},
        {5'999'999, 30'999, "00:05 / 00:30"},
        {-40, 0, "00:00 / 00:00"},
        {61'000'000, 125'000, "01:01 / 02:05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(postcard::TemplateDemoTimeText(c.PtsUs, c.DurationMs), QLatin1String(c.Text)) << c.Text;
}

TEST(TemplateDemo, DownloadBadgeArea)
{
    // A 29-pixel badge in the corner of a picture ending at (256, 145).
    struct Case {
        // The hits run from 226 to 252 across and from 115 to 141 down. The misses lie one pixel
        // outside on each side, at 225 and 253 and at 114 and 142, so a shift of a single pixel in
        // either direction fails here.
        int32_t X, Y;
        bool Hit;
    } cases[] = {
        {226, 115, true},  {252, 141, true},  {240, 130, true},  {225, 130, false},
        {253, 130, false}, {240, 114, false}, {240, 142, false}, {10, 10, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(postcard::DownloadBadgeHit(256, 145, 29, 29, c.X, c.Y), c.Hit) << c.X << "," << c.Y;
}

TEST(TemplateDemo, PlaysOverTheThumbnailAndLoops)
{
    TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    const int32_t index = IndexOf(form, "friendship");
    ASSERT_GE(index, 0);
    const int64_t duration = form.Templates()[size_t(index)].Info.Duration;
    // The demo must be clearly longer than the limits used below, or a position near its end could
    // not be told from one near its start.
    ASSERT_GT(duration, 5000);
    // A point 20 pixels inside the thumbnail's corner is surely on the picture.
    const int32_t x = form.BrowserTemplates->ImageX(index) + 20;
    const int32_t y = form.BrowserTemplates->ImageY(index) + 20;

    form.BrowserTemplatesMouseMove(x, y);
    // Moving onto a template only records its index in the tag and starts the timer. The demo
    // appears when the timer fires, which is why its visibility is waited for and not checked at
    // once.
    EXPECT_EQ(form.TemplateDemo->Tag(), index);
    EXPECT_TRUE(form.TimerTemplateDemo->Enabled());
    ASSERT_TRUE(WaitFor([&] { return form.TemplateDemo->Visible(); }));
    EXPECT_TRUE(form.TimerPreview->Enabled());
    // Painted from the player: the demo's own picture with the light grey frame around it.
    ASSERT_TRUE(WaitFor([&] {
        // A picture alone could be the still first frame. A position past 0.2 s shows that the
        // demo is really running.
        const QImage &p = form.TemplateDemo->Picture();
        return !p.isNull() && form.FFPlayer->CurrentPTS() > 200'000;
    }));
    const QImage painted = form.TemplateDemo->Picture();
    EXPECT_EQ(painted.size(), QSize(256, 144));
    // Row 70 is about half way down, so the two samples fall on the left and right edges of the
    // frame, away from its corners.
    EXPECT_EQ(QColor(painted.pixel(0, 70)), QColor(224, 224, 224));
    EXPECT_EQ(QColor(painted.pixel(255, 70)), QColor(224, 224, 224));

    // Near its end the demo starts again from its first picture.
    form.FFPlayer->Seek((duration - 300) * 1000, {}, true);
    // The end has to be seen before the restart is waited for. The position before the seek may
    // itself be below 2 s, so without this step the next wait could succeed without any loop.
    ASSERT_TRUE(WaitFor([&] { return form.FFPlayer->CurrentPTS() > (duration - 400) * 1000; }));
    ASSERT_TRUE(WaitFor([&] {
        // The position is read once so that both limits apply to the same value, and a negative
        // one is not taken for the start.
        const int64_t pts = form.FFPlayer->CurrentPTS();
        return pts >= 0 && pts < 2'000'000;
    }));
    EXPECT_TRUE(form.TemplateDemo->Visible());

    // An empty spot stops it; coming back replays the same file from its start.
    form.BrowserTemplatesMouseMove(form.BrowserTemplates->Width() - 2, form.BrowserTemplates->Height() - 2);
    EXPECT_FALSE(form.TemplateDemo->Visible());
    EXPECT_FALSE(form.TimerPreview->Enabled());
    // Leaving the thumbnail pauses the player.
    EXPECT_TRUE(form.FFPlayer->Paused());
    form.BrowserTemplatesMouseMove(x, y);
    // The timer's handler is called directly, so the demo must be showing as soon as it returns,
    // with no waiting.
    form.TimerTemplateDemoTimer();
    EXPECT_TRUE(form.TemplateDemo->Visible());
    EXPECT_LT(form.FFPlayer->CurrentPTS(), 1'000'000);
    EXPECT_FALSE(form.FFPlayer->Paused());
}

// The second move puts 1 in the tag before any timer has run. A late request for template 0 no
// longer matches the tag and must be dropped before the player opens a file, as the missing play
// state shows.
TEST(TemplateDemo, PointerMovedOnBeforeTheTimerPlaysNothing)
{
    TempDir dir;
    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, Shipped());
    ASSERT_GE(form.Templates().size(), 2u);
    form.BrowserTemplatesMouseMove(form.BrowserTemplates->ImageX(0) + 20,
                                   form.BrowserTemplates->ImageY(0) + 20);
    form.BrowserTemplatesMouseMove(form.BrowserTemplates->ImageX(1) + 20,
                                   form.BrowserTemplates->ImageY(1) + 20);
    EXPECT_EQ(form.TemplateDemo->Tag(), 1);
    form.PlayTemplateDemo(0);
    EXPECT_FALSE(form.TemplateDemo->Visible());
    EXPECT_FALSE(form.FFPlayer->HasPlayState());
}

TEST(TemplateDemo, DownloadBadgePressFetchesTheContent)
{
    TempDir dir;
    // Both templates get a project, thumbnail, demo and ".Info" file, but only "birthday" gets its
    // ".vptex" content. That leaves "wedding" as the one template with a download badge.
    const QString program = dir.file(QStringLiteral("Templates/POSTCARD/STANDART/"));
    QDir().mkpath(program);
    for (const char *name : {"birthday", "wedding"})
        for (const char *ext : {".vpt", ".jpg", ".mp4", ".Info"})
            QFile::copy(Shipped() + QLatin1String(name) + QLatin1String(ext),
                        program + QLatin1String(name) + QLatin1String(ext));
    QFile::copy(Shipped() + QStringLiteral("birthday.vptex"), program + QStringLiteral("birthday.vptex"));
    using namespace packtest;
    const QByteArray package = Package({File(QStringLiteral("wedding.vptex"), "1")});
    // The counter is atomic because the server may call its handler on another thread than the
    // test's.
    std::atomic<int> requests{0};
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        ++requests;
        nettest::THttpReply reply;
        // A request for any other address gets a web page, which is no package, so a wrongly built
        // address would leave the content uninstalled and fail the checks below.
        reply.Body = R.Target == "/Quorvel/vdpostcard/wedding_1.dat" ? package : QByteArray("<html></html>");
        return reply;
    });
    // The address is a global that the form's download reads, so it is kept here and put back at
    // the end for the tests that follow.
    const QString saved = PostcardFilesUrl;
    PostcardFilesUrl = server.Url(QStringLiteral("/Quorvel/vdpostcard/"));

    TWizardHost host(dir.file(QStringLiteral("user/")));
    TFormWizardPostcard form(nullptr, host, program);
    ASSERT_EQ(form.Templates().size(), 2u);
    ASSERT_EQ(form.Templates()[1].Name, QStringLiteral("wedding"));
    ASSERT_TRUE(form.Templates()[1].Required.NeedDownloadContent);
    // These are the right and bottom ends of the second picture, the same corner (256, 145) that
    // the badge's hit test counts from. A press 10 pixels inside it falls on the badge, one 60
    // pixels to the left does not.
    const int32_t right = form.BrowserTemplates->ImageX(1) + 256;
    const int32_t bottom = form.BrowserTemplates->ImageY(1) + 145;

    // A press beside the badge only selects; a right-button press on it does nothing more.
    form.BrowserTemplatesMouseDown(mbLeft, {}, right - 60, bottom - 10);
    EXPECT_EQ(form.BrowserTemplates->SelectedImage(), 1);
    form.BrowserTemplatesMouseDown(mbRight, {}, right - 10, bottom - 10);
    // An installed template has no badge to press.
    form.BrowserTemplatesMouseDown(mbLeft, {}, form.BrowserTemplates->ImageX(0) + 246,
                                   form.BrowserTemplates->ImageY(0) + 135);
    EXPECT_EQ(form.BrowserTemplates->SelectedImage(), 0);
    // None of the three presses so far may have asked the server for anything.
    EXPECT_EQ(requests.load(), 0);

    // The press returns only when the download is over, so the request, the file and the flag can
    // be checked straight away.
    form.BrowserTemplatesMouseDown(mbLeft, {}, right - 10, bottom - 10);
    EXPECT_EQ(requests.load(), 1);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("user/wedding.vptex"))));
    // The form's own entry is updated after the download, so the badge's condition goes away
    // without the form being made anew.
    EXPECT_FALSE(form.Templates()[1].Required.NeedDownloadContent);
    EXPECT_EQ(form.BrowserTemplates->SelectedImage(), 1);
    PostcardFilesUrl = saved;
}

} // namespace
