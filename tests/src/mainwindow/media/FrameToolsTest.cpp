// The preview's frame tools: single-frame steps across clip ends and at the project start, a double
// click stepping twice, and the save-frame button with its names, formats, proportions and failures.
#include "tests/src/mainwindow/media/PreviewFixture.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/media/SaveFrame.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/sharedforms/FormFinalSave.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QTimer>

#include <unistd.h>

using previewtest::WaitUntil;
using testsupport::FindNamed;

namespace
{

// Which colour the first page's background shows in its middle: 'r', 'b' or '?'.
char PageColour(TMainForm &F)
{
    auto *page = dynamic_cast<TVyqPage *>(F.LayerView()->View()->Pages()->Items(0));
    // The lock covers the emptiness test, the size and the pixel read together, so that they all
    // describe the same frame.
    std::lock_guard lock(F.Preview().LayerLock());
    const TBitmap32 &b = *page->Bitmap();
    if (b.Empty())
        return '?';
    // One pixel is enough because the clips are a single colour. The channels are taken from a
    // 0xAARRGGBB value.
    const TColor32 c = b.ScanLine(b.Height() / 2)[b.Width() / 2];
    const int r = (c >> 16) & 0xFF, bl = c & 0xFF;
    // The limits are loose because video coding shifts colours a little, yet they leave a gap:
    // black, white or a mixture of both clips gives '?', which keeps a waiting caller waiting.
    return r > 150 && bl < 80 ? 'r' : (bl > 150 && r < 80 ? 'b' : '?');
}

// Closes each saved-frame window as it shows, counting them.
class TFinalSaveCloser
{
public:
    // The save click returns only after its final window has been closed, so the closing has to
    // come from a timer that fires while that window is up. An object of this class must therefore
    // exist before the click.
    TFinalSaveCloser()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // The form pointer may still be null when the timer fires. Requiring a zero modal
            // result counts each window once, even if another tick comes between setting the
            // result and the window's disappearance.
            if (FormFinalSave && FormFinalSave->Visible() && FormFinalSave->ModalResult() == 0) {
                ++Shown;
                Text = FormFinalSave->LabelMsg->Caption();
                FormFinalSave->SetModalResult(mrCancel);
            }
        });
        FTimer.start(10);
    }
    int Shown = 0;
    QString Text;

private:
    QTimer FTimer;
};

// Builds projects from clips of one plain colour each, so that the colour of the shown frame tells
// which clip the preview is really on, independently of the player's own index.
class FrameToolsTest : public previewtest::PreviewTest
{
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        Red = previewtest::ColourClip("red", 1);
        Blue = previewtest::ColourClip("blue", 1);
        // A skip raised in SetUp also keeps the test body from running, so no test meets an empty
        // clip path.
        if (Red.isEmpty() || Blue.isEmpty())
            GTEST_SKIP() << "no ffmpeg program for the fixtures";
    }

    bool Idle(TMainForm &F)
    {
        // A seek may be running or still waiting on the seek timer, so both are checked, together
        // with the timer's tag and an open clip. Testing only one of them could report rest in the
        // middle of a step.
        TPlayers *p = F.Preview().Players();
        return p->FilePlayIndex() >= 0 && !p->Seeking(true) && !p->SeekTimerEnabled() &&
               p->SeekTimerTag() == 0;
    }

    // A red and a blue clip of 1 s at 25 frames a second, loaded at the start; or Files, the first
    // one red, with the display proportions Aspect.
    TMainForm &Project(QStringList Files = {}, TPoint Aspect = {0, 0})
    {
        TMainForm &f = Make();
        int64_t start = 0;
        if (Files.isEmpty())
            Files = {Red, Blue};
        for (const QString &file : Files) {
            auto *item = new TVideoItemFile;
            EXPECT_TRUE(item->LoadFromFileVideo(file));
            item->DARUserInfo = Aspect;
            // Cuts are in milliseconds while time_offset_us is in microseconds: the first clip
            // covers 0 to 1000 ms at offset 0, the second the same cut at offset 1000000.
            item->CutBegin = 0;
            item->CutEnd = 1000;
            // Without a transition the clips do not overlap, so the boundary lies exactly at 1000
            // ms, which the step tests count on.
            item->Transition.Duration = 0;
            item->time_offset_us = start;
            start += 1000000;
            f.ProjectEditor()->AddItem(item, true);
        }
        // The items went straight into the editor, so the window is brought up to date by hand:
        // the duration first, then the progress bar, the loaded state and the player controls.
        f.ProjectEditor()->GetProjectDuration();
        f.UpdateProgressBar();
        f.AfterProjectLoaded();
        f.EnablePlayerConrtols(true);
        // Position zero must show red before a test goes on; a project whose first file has
        // another colour would fail here.
        EXPECT_TRUE(WaitUntil([&] { return Idle(f) && PageColour(f) == 'r'; }));
        return f;
    }

    // The preview paused at Ms, with its frame shown.
    void SeekTo(TMainForm &F, int32_t Ms)
    {
        // The preview's position takes milliseconds and the players' seek microseconds, so 960 is
        // passed on as 960000.
        F.Preview().SetPosition(Ms);
        F.FFPlayersSeek(int64_t(Ms) * 1000, true, true);
        EXPECT_TRUE(WaitUntil([&] { return Idle(F) && F.Preview().Position() == Ms; }))
            << F.Preview().Position();
    }

    QString Red, Blue;
    testsupport::TempDir Dir;
};

} // namespace

// At 25 frames a second a frame lasts 40 ms, so the last frame of a 1 s clip starts at 960 and the
// second clip's frames run from 1000 to 1960.
TEST_F(FrameToolsTest, StepsCrossClipEndsBothWays)
{
    TMainForm &f = Project();
    SeekTo(f, 960);
    ASSERT_EQ(f.Preview().Players()->FilePlayIndex(), 0);

    // 960 + 40 = 1000 is already the first frame of the blue clip, so this step has to change the
    // clip as well as the position.
    f.ButtonNextStepClick(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Idle(f) && PageColour(f) == 'b'; }));
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 1);
    EXPECT_EQ(f.Preview().Position(), 1000);

    // Back from the first frame of the second clip: one frame before the boundary, in the first.
    f.ButtonBackStepClick(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Idle(f) && PageColour(f) == 'r'; }));
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 0);
    EXPECT_EQ(f.Preview().Position(), 960);

    // The last frame of the project: a next step stays.
    SeekTo(f, 1960);
    // 1960 + 40 would be 2000, the project's end, where no frame begins. The wait below only lets
    // a possible seek settle before the position is compared.
    f.ButtonNextStepClick(nullptr);
    WaitUntil([&] { return Idle(f); });
    EXPECT_EQ(f.Preview().Players()->FilePlayIndex(), 1);
    EXPECT_EQ(f.Preview().Position(), 1960);
}

TEST_F(FrameToolsTest, AtPositionZeroBackDoesNothingAndNextMovesOneFrame)
{
    TMainForm &f = Project();
    ASSERT_EQ(f.Preview().Position(), 0);
    f.ButtonBackStepClick(nullptr);
    EXPECT_EQ(f.Preview().Position(), 0);
    // Checked at once, without waiting: at zero the back step must not even schedule a seek.
    EXPECT_FALSE(f.Preview().Players()->SeekTimerEnabled());

    f.ButtonNextStepClick(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Idle(f) && f.Preview().Position() == 40; })) << f.Preview().Position();
    // A back step inside the first frames lands on the project start.
    f.ButtonBackStepClick(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Idle(f) && f.Preview().Position() == 0; })) << f.Preview().Position();
}

// The second press of a double click reaches a Qt widget as MouseButtonDblClick, not as another
// MouseButtonPress, so a button that handled only presses would step once for two clicks.
TEST_F(FrameToolsTest, ADoubleClickStepsTwice)
{
    TMainForm &f = Project();
    SeekTo(f, 200);
    QWidget *w = FindNamed<TSpeedButton>(f, "ButtonNextStep")->Widget();
    const QPointF at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // For a release the set of buttons still held is empty, while the button that caused the
        // event remains the left one.
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The events follow each other without a wait, so the second step has to count even if the
    // first seek is unfinished: 200 + 2 * 40 = 280.
    EXPECT_TRUE(WaitUntil([&] { return Idle(f) && f.Preview().Position() == 280; }))
        << f.Preview().Position();
}

// The name is built from the given word, the file name without its folder and last extension, and
// the time. 83457 ms is 1 min 23 s and 457 ms, hence 00-01-23.457; "a.b.mp4" loses only ".mp4".
TEST(FrameNameTest, ProposedNames)
{
    const struct {
        int64_t Ms;
        const char *File;
        const char *Name;
    } cases[] = {
        {0, "/clips/holiday.mp4", "Frame holiday (00-00-00.000)"},
        {83457, "/clips/holiday.mp4", "Frame holiday (00-01-23.457)"},
        {83457, "/clips/a.b.mp4", "Frame a.b (00-01-23.457)"},
        {0, "a.b.mp4", "Frame a.b (00-00-00.000)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProposedFrameName(QStringLiteral("Frame"), QString::fromUtf8(c.File), c.Ms),
                  QString::fromUtf8(c.Name));
}

TEST(FrameNameTest, BadTargetsRaiseAndLeaveNoFile)
{
    testsupport::TempDir dir;
    TBitmap32 b;
    b.SetSize(64, 48);
    b.Clear(0xFF336699);
    // A disk that is full: the device that refuses every byte, named as a picture.
    const QString full = dir.file(QStringLiteral("full.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), full));
    // Opening this target succeeds and only the writing fails, so errors that come after the file
    // was opened have to be raised too.
    EXPECT_THROW(WriteFramePicture(b, full), Exception);
    EXPECT_THROW(WriteFramePicture(b, dir.file(QStringLiteral("frame.xyz"))), Exception);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("frame.xyz"))));
    // Root may write in spaces marked read-only, so the check would fail for that user. The
    // permissions are given back afterwards so that the temporary directory can be cleaned up.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
        EXPECT_THROW(WriteFramePicture(b, dir.file(QStringLiteral("ro.jpg"))), Exception);
        chmod(dir.path().toLocal8Bit().constData(), 0755);
    }
}

TEST_F(FrameToolsTest, AWideClipWithATextSavesWidenedWithTheText)
{
    TMainForm &f = Project();
    f.ButtonAddTextClick(nullptr);
    auto *page = dynamic_cast<TVyqPage *>(f.LayerView()->View()->Pages()->Items(0));
    ASSERT_NE(page, nullptr);
    const auto frame = [](TBitmap32 &b) {
        b.SetSize(720, 576);
        b.Clear(0xFF000000);
    };
    TBitmap32 plain;
    frame(plain);
    // The height stays and the width follows the display proportion: 576 * 16 / 9 = 1024.
    FrameAsSeen(plain, 0, {16, 9}, false, nullptr);
    EXPECT_EQ(plain.Width(), 1024);
    EXPECT_EQ(plain.Height(), 576);
    TBitmap32 seen;
    frame(seen);
    {
        // The text page belongs to the live preview, so its lock is held while the page is drawn
        // into the frame.
        std::lock_guard lock(f.Preview().LayerLock());
        FrameAsSeen(seen, 0, {16, 9}, false, page);
    }
    // These must stop the test on failure, because the loop below reads rows of exactly this size.
    ASSERT_EQ(seen.Width(), 1024);
    ASSERT_EQ(seen.Height(), 576);
    // Both pictures start from the same black frame and differ only in the page argument, so each
    // differing pixel comes from the text layer. The mask leaves alpha out of the comparison.
    int64_t differ = 0;
    for (int32_t y = 0; y < 576; ++y)
        for (int32_t x = 0; x < 1024; ++x)
            differ += (seen.ScanLine(y)[x] & 0xFFFFFF) != (plain.ScanLine(y)[x] & 0xFFFFFF);
    EXPECT_GT(differ, 200) << "the text layer is drawn over the frame";
    // A 1:1 clip keeps its size.
    TBitmap32 square;
    frame(square);
    // A 1:1 proportion is not taken as a square picture: the width stays 720 and does not become
    // 576.
    FrameAsSeen(square, 0, {1, 1}, false, nullptr);
    EXPECT_EQ(square.Width(), 720);
}

TEST_F(FrameToolsTest, TheButtonSavesBitmapsAndPicturesAndCancelPlaysOn)
{
    TMainForm &f = Project();
    // The upper-case extension checks that the format is chosen without regard to case.
    const struct {
        const char *Name;
        const char *Format;
    } cases[] = {{"shot.BMP", "bmp"}, {"shot.png", "png"}, {"shot.jpg", "jpeg"}};
    for (const auto &c : cases) {
        // The answers and the closer must be in place before the click, which runs the dialogs
        // itself. Making them anew in each round starts their counts from zero.
        testsupport::TModalAnswers answers;
        TFinalSaveCloser closer;
        const QString file = Dir.file(QString::fromLatin1(c.Name));
        answers.File(file);
        f.ButtonFrameSaveClick(nullptr);
        EXPECT_EQ(closer.Shown, 1) << c.Name;
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << c.Name;
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray(c.Format)) << c.Name;
        const QImage saved = reader.read();
        ASSERT_FALSE(saved.isNull()) << c.Name;
        const QRgb middle = saved.pixel(saved.width() / 2, saved.height() / 2);
        EXPECT_GT(qRed(middle), 150) << c.Name << " " << std::hex << middle << " " << saved.width() << "x"
                                     << saved.height();
        EXPECT_LT(qBlue(middle), 80) << c.Name;
    }
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "ButtonFrameSave")->Enabled());

    // An unknown extension: the warning, never the success window.
    {
        testsupport::TModalAnswers answers;
        TFinalSaveCloser closer;
        answers.File(Dir.file(QStringLiteral("shot.xyz")));
        answers.Box(1);
        f.ButtonFrameSaveClick(nullptr);
        EXPECT_EQ(closer.Shown, 0);
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        EXPECT_TRUE(answers.BoxTexts[0].contains(QStringLiteral("EFCreateError")))
            << answers.BoxTexts[0].toStdString();
    }

    // Cancelled while playing: playback goes on.
    f.ButtonPlayClick(nullptr);
    // Playback has to be running before the dialog opens, otherwise the check after the cancel
    // would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    {
        testsupport::TModalAnswers answers;
        answers.File(QString());
        f.ButtonFrameSaveClick(nullptr);
        // Shows that the dialog really appeared, so that playback did not go on merely because the
        // click was ignored.
        EXPECT_EQ(answers.FileDialogs, 1);
    }
    EXPECT_TRUE(WaitUntil([&] { return f.Preview().Players()->Playing(); }));
    f.ButtonPlayClick(nullptr);
}

TEST_F(FrameToolsTest, TheButtonSavesAtTheClipsOwnSize)
{
    const QString wide = previewtest::ColourClip("red", 1, "720x576");
    ASSERT_FALSE(wide.isEmpty());
    // Only the 16:9 case changes the size, from 720x576 to 1024x576. With {0, 0} and {1, 1} the
    // clip's 320x180 is kept, with or without a text.
    const struct {
        QString File;
        TPoint Aspect;
        bool Text;
        int Width, Height;
    } cases[] = {
        {wide, {16, 9}, true, 1024, 576}, {Red, {0, 0}, false, 320, 180}, {Red, {1, 1}, true, 320, 180}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString() + " " + std::to_string(c.Aspect.X) + ":" +
                     std::to_string(c.Aspect.Y));
        TMainForm &f = Project({c.File}, c.Aspect);
        if (c.Text)
            f.ButtonAddTextClick(nullptr);
        testsupport::TModalAnswers answers;
        TFinalSaveCloser closer;
        const QString file = Dir.file(QStringLiteral("own-size.png"));
        // All rounds use the same file name, so the old picture is removed first; a save that
        // wrote nothing could otherwise pass on the previous round's result.
        QFile::remove(file);
        answers.File(file);
        f.ButtonFrameSaveClick(nullptr);
        EXPECT_EQ(closer.Shown, 1);
        const QImage saved(file);
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.width(), c.Width);
        EXPECT_EQ(saved.height(), c.Height);
        int64_t notRed = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                const QRgb p = saved.pixel(x, y);
                // A pixel counts as soon as one channel is off. Without a text the sum must be
                // zero over the whole picture, so a black border or a blended edge would show up
                // as well.
                notRed += qRed(p) < 150 || qBlue(p) > 80 || qGreen(p) > 80;
            }
        if (c.Text)
            EXPECT_GT(notRed, 200) << "the text layer is drawn over the frame";
        else
            EXPECT_EQ(notRed, 0);
    }
}

TEST_F(FrameToolsTest, APhotoIsSavedAtItsOwnSize)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(Qt::red));
    const QString photoFile = Dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture.save(photoFile));
    TMainForm &f = Make();
    auto *photo = new TVideoItemPhoto;
    photo->PhotoFile = photoFile;
    photo->Duration = 2000;
    photo->Transition.Duration = 0;
    f.ProjectEditor()->AddItem(photo, true);
    // The same steps in the same order as in Project, which cannot be used here because it only
    // makes video items.
    f.ProjectEditor()->GetProjectDuration();
    f.UpdateProgressBar();
    f.AfterProjectLoaded();
    f.EnablePlayerConrtols(true);
    ASSERT_TRUE(WaitUntil([&] { return Idle(f) && PageColour(f) == 'r'; }));
    testsupport::TModalAnswers answers;
    TFinalSaveCloser closer;
    const QString file = Dir.file(QStringLiteral("photo-frame.png"));
    answers.File(file);
    f.ButtonFrameSaveClick(nullptr);
    EXPECT_EQ(closer.Shown, 1);
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(400, 300));
    EXPECT_GT(qRed(saved.pixel(200, 150)), 150);
}
