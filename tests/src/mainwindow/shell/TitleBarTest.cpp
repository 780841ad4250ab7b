// The title bar and the text panel as a user sees them: drawn icons in place of letters, a chosen
// tab that can be read, the project's name in the title, and the Help menu's web addresses.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProductInfo.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

double Luminance(QColor C)
{
    auto channel = [](int V) {
        const double c = V / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(C.red()) + 0.7152 * channel(C.green()) + 0.0722 * channel(C.blue());
}

double Contrast(QColor A, QColor B)
{
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage Shot(const TControl &C)
{
    return C.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that stand out from the picture's corner (its face) by a contrast of 3 or more.
int32_t Marked(const QImage &Shot)
{
    const QColor face = Shot.pixelColor(1, 1);
    int32_t n = 0;
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x)
            n += Contrast(Shot.pixelColor(x, y), face) >= 3.0;
    return n;
}

class TitleBarTest : public MainWindowTest
{
protected:
    // Settle: the shown window's first events handled (the offscreen screen then refuses to
    // maximize a window whose minimum size exceeds it).
    TMainForm &MakeShown(bool Settle = true)
    {
        TMainForm &f = Make();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        f.Show();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        f.SetLockResizeTimeLine(false);
        f.SetBounds(40, 30, 1200, 800);
        if (Settle)
            QApplication::processEvents();
        return f;
    }
    // The text layer's options shown, with every folded section opened once and closed again.
    void ShowTextOptions(TMainForm &F)
    {
        F.LoadEmptyTemplate();
        F.SetShowDlgAfterAddTextLayer(false);
        F.ButtonAddTextClick(nullptr);
        F.LayerOptions().OpenLayerOptions();
        QApplication::processEvents();
    }
    testsupport::TempDir Dir;
};

} // namespace

TEST_F(TitleBarTest, SmallButtonsShowDrawnIconsAndNoLetters)
{
    TMainForm &f = MakeShown();
    ShowTextOptions(f);
    for (const char *name :
         {"ButtonMinimize", "ButtonMaximize", "ButtonClose", "ButtonFontStyle1", "ButtonFontStyle2",
          "ButtonFontAlign1", "ButtonFontAlign2", "ButtonFontAlign3"}) {
        SCOPED_TRACE(name);
        auto *b = FindNamed<TSpeedButton>(f, name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->Caption().isEmpty());
        EXPECT_TRUE(b->Showing());
        EXPECT_GT(Marked(Shot(*b)), 12);
    }
    for (const char *name :
         {"ButtonMinimizeTitleTextBg", "ButtonMinimizeTitleTextShadow", "ButtonMinimizeTitleTextConture"}) {
        SCOPED_TRACE(name);
        auto *b = FindNamed<TImageButton>(f, name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->Text().isEmpty());
        EXPECT_GT(Marked(Shot(*b)), 12);
    }
    // Bold, italic, then left, centre and right alignment, in that order on the row.
    int32_t before = -1;
    for (const char *name : {"ButtonFontStyle1", "ButtonFontStyle2", "ButtonFontAlign1", "ButtonFontAlign2",
                             "ButtonFontAlign3"}) {
        EXPECT_GT(FindNamed<TSpeedButton>(f, name)->Left(), before) << name;
        before = FindNamed<TSpeedButton>(f, name)->Left();
    }
    // The three alignments are three different pictures, and a fold button turns when it opens.
    const QImage left = Shot(*FindNamed<TSpeedButton>(f, "ButtonFontAlign1"));
    EXPECT_NE(left, Shot(*FindNamed<TSpeedButton>(f, "ButtonFontAlign2")));
    EXPECT_NE(left, Shot(*FindNamed<TSpeedButton>(f, "ButtonFontAlign3")));
    auto *fold = FindNamed<TImageButton>(f, "ButtonMinimizeTitleTextShadow");
    const QImage closed = Shot(*fold);
    f.ButtonMinimizeTitleTextShadowClick(fold);
    QApplication::processEvents();
    EXPECT_NE(Shot(*fold), closed);
}

TEST_F(TitleBarTest, TheChosenTabsCaptionStandsOutFromItsFace)
{
    TMainForm &f = MakeShown();
    ShowTextOptions(f);
    for (const char *name : {"ImageButtonTextOption", "ImageButtonTextStyle"}) {
        SCOPED_TRACE(name);
        auto *tab = FindNamed<TImageButton>(f, name);
        ASSERT_NE(tab, nullptr);
        f.LayerOptions().ImageButtonTextOptionClick(tab);
        QApplication::processEvents();
        ASSERT_TRUE(tab->Down());
        const QImage shot = Shot(*tab);
        const QColor face = shot.pixelColor(2, 2);
        double best = 1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                best = std::max(best, Contrast(shot.pixelColor(x, y), face));
        EXPECT_GE(best, 4.5);
    }
}

TEST_F(TitleBarTest, TheTitleBarShowsTheOpenProjectsName)
{
    const QString path = Dir.file(QStringLiteral("Summer by the lake.zerazo"));
    {
        TMainForm &writer = Make();
        QImage img(64, 36, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        ASSERT_TRUE(img.save(Dir.file(QStringLiteral("photo.png"))));
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Dir.file(QStringLiteral("photo.png"));
        photo->Duration = 3000;
        writer.ProjectEditor()->AddItem(photo, true);
        writer.ProjectEditor()->SaveProject(path, false, false);
        Form.reset();
    }
    TMainForm &f = MakeShown();
    auto *title = FindNamed<TLabel>(f, "LabelTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(path));
    QApplication::processEvents();
    EXPECT_TRUE(title->Showing());
    EXPECT_TRUE(title->Caption().startsWith(QStringLiteral("Summer by the lake")))
        << title->Caption().toStdString();
    // The whole name fits on the bar, clear of the menu's labels.
    const QFontMetrics metrics(title->Widget()->font());
    EXPECT_GE(title->Width(), metrics.horizontalAdvance(title->Caption()));
    const int32_t menuRight = f.MenuBar().Label(f.MenuBar().Count() - 1)->Left() +
                              f.MenuBar().Label(f.MenuBar().Count() - 1)->Width();
    EXPECT_GE(title->Left() + (title->Width() - metrics.horizontalAdvance(title->Caption())) / 2, menuRight);
}

TEST_F(TitleBarTest, MaximizeShowsTheRestorePictureUntilRestored)
{
    TMainForm &f = MakeShown(false);
    auto *button = FindNamed<TSpeedButton>(f, "ButtonMaximize");
    const QImage normal = Shot(*button);
    f.ButtonMaximizeClick(button);
    ASSERT_EQ(f.WindowState(), wsMaximized);
    EXPECT_NE(Shot(*button), normal);
    f.ButtonMaximizeClick(button);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.Width(), 1200);
    // A late check of the maximized state finds nothing to do after a restore.
    f.FillWorkAreaWhenMaximized();
    EXPECT_EQ(f.Width(), 1200);
    EXPECT_EQ(Shot(*button), normal);
}

TEST_F(TitleBarTest, HelpProgramWebsiteOpensTheAddressOrSaysItCannot)
{
    SetIdentityAndAddresses();
    ASSERT_FALSE(SiteRootUrl.isEmpty());
    TMainForm &f = MakeShown();
    TMenuItem *site = f.MenuBar().Item("MenuItemHelpSite");
    ASSERT_NE(site, nullptr);
    const QByteArray path = qgetenv("PATH");
    struct TRestorePath {
        QByteArray Path;
        ~TRestorePath() { qputenv("PATH", Path); }
    } restore{path};

    // A desktop opener on the path gets the site's address.
    const QString bin = Dir.file(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString opened = Dir.file(QStringLiteral("opened.txt"));
    QFile script(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written aside and moved in, so the test never reads a file still being written.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(opened)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    {
        TModalAnswers answers;
        f.MenuItemHelpClick(site);
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(opened) && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QFile got(opened);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly)) << answers.BoxTexts.join(u'|').toStdString();
        EXPECT_EQ(QString::fromUtf8(got.readAll()), SiteRootUrl);
        EXPECT_TRUE(answers.BoxTexts.isEmpty());
    }

    // No opener at all: the user is told, with the address to open by hand.
    qputenv("PATH", Dir.file(QStringLiteral("empty")).toLocal8Bit());
    TModalAnswers answers;
    answers.Box(1);
    f.MenuItemHelpClick(site);
    ASSERT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_TRUE(answers.BoxTexts[0].contains(SiteRootUrl)) << answers.BoxTexts[0].toStdString();
}
