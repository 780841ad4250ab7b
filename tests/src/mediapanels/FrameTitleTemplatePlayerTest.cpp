// The title preview player: the newest request loads and is announced, a loaded template is
// announced again without loading, a broken one keeps the still picture, and the preview keeps 16:9.
#include "src/mediapanels/FrameTitleTemplatePlayer.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/views/Image32.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{

using testsupport::TempDir;

struct TStillHost : TTitlePlayerHost {
    TControl *Still = nullptr;
    int PlayButtonShown = 0;
    TControl *StillPicture() override { return Still; }
    void ShowPlayButton() override { ++PlayButtonShown; }
};

// Serves the window's queue and the loader's calls until Done holds or Ms pass.
bool PumpUntil(const std::function<bool()> &Done, int Ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        CheckSynchronize(10);
        if (Done())
            return true;
    }
    return false;
}

class TitlePlayerTest : public ::testing::Test
{
protected:
    TitlePlayerTest()
    {
        Panel.SetBounds(0, 0, 640, 360);
        Still->SetParent(&Panel);
        Still->SetBounds(10, 10, 320, 180);
        Still->SetVisible(true);
        Host.Still = Still;
        Frame = new TFrameTitleTemplatePlayer(&Panel, Host);
        Frame->SetParent(&Panel);
    }
    // Back to the still picture, as before a new request.
    void ShowStill()
    {
        Frame->SetVisible(false);
        Still->SetVisible(true);
    }
    bool Announced(int Ms = 10000)
    {
        return PumpUntil([&] { return Frame->Visible() && !Still->Visible(); }, Ms);
    }

    TempDir Work;
    TPanel Panel{nullptr};
    TImage32 *Still = new TImage32(&Panel);
    TStillHost Host;
    TFrameTitleTemplatePlayer *Frame = nullptr;
};

TEST_F(TitlePlayerTest, ARequestedTemplateLoadsAndPlaysInPlaceOfTheStillPicture)
{
    const QString a = Work.file(QStringLiteral("a.brtz"));
    testsupport::WriteTitle(a, {QStringLiteral("Sunrise")}, {1280, 720},
                            QStringLiteral("<UserData TotalDuration=\"3000\"/>"));
    Frame->ThreadPlayTemplate(a);
    ASSERT_TRUE(Announced());
    EXPECT_EQ(Frame->FileName(), a);
    EXPECT_TRUE(Frame->IsPlayng());
    EXPECT_FALSE(Frame->Title().LayersData.isEmpty());

    // Already loaded and not stopped: announced again without loading (the file is gone by now).
    ShowStill();
    QFile::remove(a);
    Frame->ThreadPlayTemplate(a);
    EXPECT_TRUE(Announced());
    EXPECT_EQ(Frame->FileName(), a);

    // Stopped once, it loads again: now that fails, and the still picture stays.
    Frame->PlayerStop();
    ShowStill();
    Frame->ThreadPlayTemplate(a);
    EXPECT_FALSE(Announced(1500));
    EXPECT_TRUE(Still->Visible());
}

TEST_F(TitlePlayerTest, OnlyTheNewestRequestIsLoaded)
{
    const QString a = Work.file(QStringLiteral("a.brtz"));
    const QString b = Work.file(QStringLiteral("b.brtz"));
    testsupport::WriteTitle(a, {QStringLiteral("First")});
    testsupport::WriteTitle(b, {QStringLiteral("Second")});
    // Both asked before the window serves the loader: the second replaces the first.
    Frame->ThreadPlayTemplate(a);
    Frame->ThreadPlayTemplate(b);
    ASSERT_TRUE(Announced());
    EXPECT_EQ(Frame->FileName(), b);
}

TEST_F(TitlePlayerTest, ABrokenTemplateKeepsTheShownOneAndLoadsWhenAskedAgain)
{
    const QString good = Work.file(QStringLiteral("good.brtz"));
    const QString broken = Work.file(QStringLiteral("broken.brtz"));
    testsupport::WriteTitle(good, {QStringLiteral("Kept")});
    testsupport::WriteFileBytes(broken, "not a packed template");
    Frame->ThreadPlayTemplate(good);
    ASSERT_TRUE(Announced());
    const QString shown = Frame->Title().LayersData;

    ShowStill();
    Frame->ThreadPlayTemplate(broken);
    EXPECT_FALSE(Announced(1500));
    EXPECT_TRUE(Still->Visible());
    EXPECT_EQ(Frame->FileName(), good);
    EXPECT_EQ(Frame->Title().TitleFile, good);
    EXPECT_EQ(Frame->Title().LayersData, shown);

    // Mended and asked again, it loads: the failure did not count as loaded.
    QFile::remove(broken);
    testsupport::WriteTitle(broken, {QStringLiteral("Mended")});
    Frame->ThreadPlayTemplate(broken);
    ASSERT_TRUE(Announced());
    EXPECT_EQ(Frame->FileName(), broken);
}

TEST_F(TitlePlayerTest, ThePreviewKeepsSixteenByNine)
{
    struct TCase {
        int W, H;
        QRect Expected;
    };
    for (const TCase &c : {TCase{400, 400, QRect(0, 87, 400, 225)}, TCase{800, 360, QRect(80, 0, 640, 360)},
                           TCase{640, 360, QRect(0, 0, 640, 360)}}) {
        SCOPED_TRACE(c.W);
        Frame->SetAlign(alNone);
        Frame->SetBounds(0, 0, c.W, c.H);
        Frame->PreviewRealign();
        const QRect got(Frame->ImagePreview->Left(), Frame->ImagePreview->Top(), Frame->ImagePreview->Width(),
                        Frame->ImagePreview->Height());
        EXPECT_EQ(got, c.Expected);
    }
}

} // namespace
