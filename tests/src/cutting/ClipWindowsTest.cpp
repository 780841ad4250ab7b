/*
 * Checks the media player window and the photo dialog, together with the functions that name and
 * save snapshots and work out photo durations and previews. The window tests call the forms'
 * handlers directly and then read the controls, polling wherever the player needs time. Anything
 * that must happen inside a modal call is put on a timer beforehand, because the call returns only
 * when its window is done.
 */
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/Player.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace mediafixtures;
using testsupport::WaitUntil;

namespace
{

class ClipWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
    }
    // The forms are locals of the test bodies, so they are already destroyed when the application
    // goes.
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<TApplication> FApplication;
};

// A file that can't be opened gives an empty array, so the comparison fails in the ordinary way.
QByteArray Head(const QString &File, int N)
{
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? F.read(N) : QByteArray();
}

} // namespace

TEST(PlayerSnapshot, ProposedNameFromTheLanguageText)
{
    // The first %s takes the position and the second the file's name without its folder. The new
    // extension replaces an old one: clip.mp4 gives clip.jpg, but a name without an extension
    // stays bare.
    EXPECT_EQ(SnapshotFileName(QStringLiteral("Кадр %s из %s"), 12500, QStringLiteral("/films/clip.mp4"),
                               QStringLiteral("jpg")),
              QStringLiteral("Кадр 12500 из clip.jpg"));
    EXPECT_EQ(SnapshotFileName(QStringLiteral("Кадр %s из %s"), 0, QStringLiteral("/films/noext"),
                               QStringLiteral("jpg")),
              QStringLiteral("Кадр 0 из noext"));

    testsupport::ProgramFolderScope Folder;
    // CAPTION_FRAME_OF is a global that loading a language overwrites, so it is put back at the
    // end for the tests that follow.
    const QString Saved = CAPTION_FRAME_OF;
    LoadLanguageFile(LANG_ENGLISH);
    FillStringTable();
    EXPECT_EQ(
        SnapshotFileName(CAPTION_FRAME_OF, 12500, QStringLiteral("/films/clip.mp4"), QStringLiteral("jpg")),
        QStringLiteral("Frame 12500 of clip.jpg"));
    LoadLanguageFile(LANG_CUSTOM);
    CAPTION_FRAME_OF = Saved;
}

TEST(PlayerSnapshot, BmpInAnyCaseElseJpegAndErrorsAreTold)
{
    QTemporaryDir Dir;
    TBitmap32 Frame;
    Frame.SetSize(30, 20); // 30 * 3 bytes: rows need padding
    Frame.Clear(Color32(10, 200, 30));
    const QString Bmp = Dir.path() + QStringLiteral("/a.BMP"), Jpg = Dir.path() + QStringLiteral("/a.jpg");
    EXPECT_TRUE(SaveSnapshot(Frame, Bmp).isEmpty());
    // BMP files begin with the letters BM and JPEG files with the bytes FF D8, so the format is
    // judged by content and not by name.
    EXPECT_EQ(Head(Bmp, 2), QByteArray("BM"));
    EXPECT_TRUE(SaveSnapshot(Frame, Jpg).isEmpty());
    EXPECT_EQ(Head(Jpg, 2), QByteArray("\xFF\xD8"));
    // The returned string is the error text, and empty means success. A missing folder and an
    // empty bitmap must both give a text.
    EXPECT_FALSE(SaveSnapshot(Frame, Dir.path() + QStringLiteral("/no/such/folder/a.jpg")).isEmpty());
    EXPECT_FALSE(SaveSnapshot(TBitmap32(), Jpg).isEmpty());
}

TEST_F(ClipWindowsTest, MediaPlayerEndsWithTheOverlayAndRepeatsFromTheStart)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TPlayerFrm Form(nullptr);
    // The name has to be set before Show, which opens the file.
    Form.NameFile = File;
    Form.Show();
    TFFPlayer *P = Form.FFPlayer();
    // The bar counts milliseconds, so the clip of about 5 s gives a maximum above 4000.
    ASSERT_TRUE(WaitUntil([&] { return Form.Duration() > 0 && Form.ProgressBar->Max() > 4000; }));
    EXPECT_TRUE(Form.PlayButton->Down());

    // A drag while playing pauses, and playback resumes after it.
    Form.ProgressBarMouseDown();
    EXPECT_TRUE(P->Paused());
    Form.ProgressBarChangePosEnd(2000);
    EXPECT_FALSE(P->Paused());
    EXPECT_TRUE(Form.PlayButton->Down());
    // A snapshot while paused proposes the frame's name at the bar's position.
    Form.PlayButtonClick(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return P->Paused(); }));
    Form.ProgressBar->SetPosition(2000);
    QString Proposed;
    // Answering false turns the save down after the proposed name has been noted.
    Form.AskSnapshotName = [&](QString &Name) {
        Proposed = Name;
        return false;
    };
    Form.CameraButtonClick(nullptr);
    EXPECT_EQ(Proposed, SnapshotFileName(CAPTION_FRAME_OF, 2000, File, QStringLiteral("jpg")));

    // A drag while paused leaves the player paused.
    Form.ProgressBarMouseDown();
    // Only about 0.3 s is left from here, so the end comes soon after playback resumes.
    Form.ProgressBarChangePosEnd(4700);
    EXPECT_TRUE(P->Paused());
    Form.PlayButtonClick(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Form.sPanel2->Visible(); }, 8000)) << "the end shows the overlay";
    EXPECT_FALSE(Form.ProgressBar->Enabled());
    EXPECT_FALSE(Form.PlayButton->Down());

    Form.RefreshClick(nullptr);
    EXPECT_FALSE(Form.sPanel2->Visible());
    EXPECT_TRUE(Form.ProgressBar->Enabled());
    // A time of 0 or more shows that the player has a current picture again; only then is it
    // compared with the 2 s limit.
    ASSERT_TRUE(WaitUntil([&] { return !P->Paused() && P->CurrentPTS() >= 0; }));
    EXPECT_LT(P->CurrentPTS(), 2000000) << "\"Повторить\" plays from the start";
    TBitmap32 B;
    int64_t Pts = -1;
    ASSERT_TRUE(P->CopyCurrentFrame(B, Pts));
    // 50 frames of 40 ms are the same 2 s, read this time from the picture itself, so a correct
    // clock over an old picture would not pass.
    EXPECT_LT(ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(), B.Height()),
              50);
    Form.Close();
}

TEST_F(ClipWindowsTest, MediaPlayerKeepsItsWindowWhenTheFileDoesNotOpen)
{
    TPlayerFrm Form(nullptr);
    Form.NameFile = QStringLiteral("/no/such/film.mp4");
    QTimer Closer;
    Closer.setInterval(5);
    QObject::connect(&Closer, &QTimer::timeout, [] {
        // Dismisses every visible form except the player window, so a message about the failed
        // open can't hold up Show. The timer has to run before Show for that.
        for (QWidget *W : QApplication::topLevelWidgets())
            if (auto *F = dynamic_cast<TForm *>(TControl::FromWidget(W));
                F && W->isVisible() && F->Name() != QLatin1String("PlayerFrm"))
                F->SetModalResult(mrOk);
    });
    Closer.start();
    Form.Show();
    EXPECT_FALSE(Form.ProgressBar->Enabled());
    EXPECT_FALSE(Form.PlayButton->Enabled());
    EXPECT_TRUE(Form.Visible());
}

TEST(PhotoDuration, MinimumFollowsShortPhotosAndTheMaximumCaps)
{
    struct TCase {
        int64_t DurationMs;
        double Min, Value;
    };
    // A photo shorter than half a second lowers the minimum to its own length, so 300 ms gives
    // 0.3. Zero and negative durations fall back to 0.5 for both the minimum and the value.
    const TCase Cases[] = {
        {300, 0.3, 0.3}, {0, 0.5, 0.5}, {5000, 0.5, 5.0}, {500, 0.5, 0.5}, {-20, 0.5, 0.5}};
    for (const TCase &C : Cases) {
        const TPhotoDurationEdit E = PhotoDurationEditFor(C.DurationMs);
        EXPECT_DOUBLE_EQ(E.MinValue, C.Min) << C.DurationMs;
        EXPECT_DOUBLE_EQ(E.Value, C.Value) << C.DurationMs;
        EXPECT_DOUBLE_EQ(E.MaxValue, 10800.0);
    }
    // Seconds go in and milliseconds come out; 20000 s is capped at 10800 s, which is 10800000 ms.
    EXPECT_EQ(PhotoDurationResult(0.3, 10800), 300);
    EXPECT_EQ(PhotoDurationResult(20000, 10800), 10800000);
}

TEST_F(ClipWindowsTest, PhotoDialogAppliesTheMinimumAndCancelKeepsTheDuration)
{
    QTemporaryDir Dir;
    const QString Photo = Dir.path() + QStringLiteral("/p.png");
    QImage(40, 30, QImage::Format_RGB32).save(Photo);
    TCropInfo Crop;
    bool ApplyAll = false;
    {
        TFormCutPhoto Form(nullptr);
        int64_t Duration = 300;
        // Queued now, run by the modal loop inside ShowModalEx. The duration of 300 ms sets the
        // minimum to 0.3 s, so the 0.1 typed here comes back as 300.
        QTimer::singleShot(0, [&] {
            Form.EditDuration->SetValue(0.1);
            Form.CheckBoxApplyAll->SetChecked(true);
            Form.ButtonSaveClick(nullptr);
        });
        EXPECT_EQ(Form.ShowModalEx(QStringLiteral("Photo"), Photo, Crop, 90, Duration, ApplyAll), mrOk);
        EXPECT_EQ(Duration, 300) << "a value below the minimum is raised to it";
        EXPECT_TRUE(ApplyAll);
        EXPECT_EQ(Form.Caption(), QStringLiteral("Photo"));
    }
    {
        TFormCutPhoto Form(nullptr);
        int64_t Duration = 4000;
        // The first dialog left this true; it is reset so that the check after cancelling means
        // something.
        ApplyAll = false;
        QTimer::singleShot(0, [&] {
            Form.EditDuration->SetValue(9);
            Form.ButtonCloseClick(nullptr);
        });
        EXPECT_EQ(Form.ShowModalEx(QStringLiteral("Photo"), Photo, Crop, 0, Duration, ApplyAll), mrCancel);
        EXPECT_EQ(Duration, 4000);
        EXPECT_FALSE(ApplyAll);
    }
}

TEST(PhotoDuration, PreviewCutsTheCropScaledToTheLoadedPictureThenTurns)
{
    TBitmap32 B;
    B.SetSize(100, 50);
    B.Clear(Color32(0, 0, 255));
    // The right half red, at the picture's stored size of 200 x 100.
    for (int Y = 0; Y < 50; ++Y)
        for (int X = 50; X < 100; ++X)
            B.Bits()[Y * 100 + X] = Color32(255, 0, 0);
    // The crop is given in the stored size of 200 x 100 while the bitmap is 100 x 50, so it is
    // halved to X 50, Y 0, 50 x 50: exactly the red half. Without the scaling the cut would start
    // at the bitmap's right edge.
    TCropInfo Crop{true, {200, 100}, 0, 100, 0, 100, 100, 0};
    PreparePhotoPreview(B, Crop, 90, clBlack);
    EXPECT_EQ(B.Width(), 50);
    EXPECT_EQ(B.Height(), 50);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(B.Bits()[0] & 0xFFFFFF, Color32(255, 0, 0) & 0xFFFFFF);
}
