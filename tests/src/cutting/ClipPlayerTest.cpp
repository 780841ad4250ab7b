/*
 * Checks two things: the text builders for the player's filters, compared as plain strings, and a
 * live TMyFFPlayer running on generated clips. The live tests use the ClipPlayerTest fixture,
 * which provides the Application object. Pictures are recognised by a counter drawn into them, so
 * a seek can be checked by frame number. Opening, seeking and drawing finish later than the call
 * that starts them, which is why results are polled with WaitUntil instead of being read at once.
 */
#include "src/cutting/ClipPlayer.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipPlayerStreams.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/effects/SimpleEffects.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "tests/common/LocaleOverride.h"
#include "tests/common/MainThreadWait.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace mediafixtures;
using testsupport::WaitUntil;

namespace
{

// Gives -1 while there is no picture, so a polling condition simply stays false until one arrives.
// The row stride is Width * 4 because the bitmap's 32-bit pixels lie without gaps.
int Counter(const TBitmap32 &B)
{
    if (B.Empty())
        return -1;
    return ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(), B.Height());
}

// Closes every message box that opens and keeps its text.
class TBoxCatcher
{
public:
    // Must be alive before the call that may open a box: a modal box holds up its caller, and only
    // this timer then closes it.
    TBoxCatcher()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget *W : QApplication::topLevelWidgets())
                if (auto *F = dynamic_cast<TMessageForm *>(TControl::FromWidget(W)); F && W->isVisible()) {
                    // A box without a message label still adds an empty string, so it counts as a
                    // box that opened.
                    Texts << (F->Message ? F->Message->Caption() : QString());
                    F->SetModalResult(IDOK);
                }
        });
        FTimer.start();
    }
    QStringList Texts;

private:
    QTimer FTimer;
};

class ClipPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An Application that already exists is left alone; FApplication then stays empty and the
        // reset in TearDown does nothing.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

TEST(ClipFilterText, OpenTextByTurnCropScaleAndDeinterlacer)
{
    struct TCase {
        int32_t Angle;
        bool NoRotate, Deinterlaced, Crop, Scale, UseScaleAndCrop;
        const char *Ext;
        const char *Want;
    };
    const char *Hue = "hue=b=0.00:s=1.00:H=0.00";
    // A quarter turn swaps ow and oh, and NoRotate drops the rotate part altogether. The last two
    // rows switch options on that must leave no trace: an .MP3 gets no yadif, and UseScaleAndCrop
    // = false suppresses both scale and crop.
    const TCase Cases[] = {
        {0, false, false, false, false, true, ".MP4", "%1,rotate=0:ow=iw:oh=ih"},
        {90, false, false, false, false, true, ".MP4", "%1,rotate=PI/2:ow=ih:oh=iw"},
        {180, false, false, false, false, true, ".MP4", "%1,rotate=PI:ow=iw:oh=ih"},
        {270, false, false, false, false, true, ".MP4", "%1,rotate=-PI/2:ow=ih:oh=iw"},
        {90, true, false, false, false, true, ".MP4", "%1"},
        {0, true, true, true, true, true, ".MP4", "%1,scale=320:240, yadif,crop=100:50:10:20"},
        {0, true, true, false, false, true, ".MP3", "%1"},
        {0, true, false, true, true, false, ".MP4", "%1"},
    };
    for (const TCase &C : Cases) {
        TClipFilterSettings S;
        S.ColourPart = NeutralColourFilterText();
        S.AngleRotate = C.Angle;
        S.NoRotateApplyFilter = C.NoRotate;
        S.Deinterlaced = C.Deinterlaced;
        S.ExtFile = QString::fromLatin1(C.Ext);
        S.UseScaleAndCrop = C.UseScaleAndCrop;
        // The crop is held as X 10, Y 20, W 100, H 50, while the filter wants size before place,
        // hence crop=100:50:10:20.
        if (C.Crop)
            S.Crop = TCropInfo{true, {640, 480}, 0, 10, 20, 100, 50, 0};
        if (C.Scale)
            S.VideoSize = {320, 240};
        EXPECT_EQ(ClipOpenFilterText(S), QString::fromLatin1(C.Want).arg(QLatin1String(Hue)))
            << C.Angle << C.NoRotate << C.Ext;
    }
}

TEST(ClipFilterText, ColourTextUsesPointsUnderACommaLocale)
{
    // German writes 1,1 for 1.1, and a comma separates filters in this text, so a localised number
    // would cut the eq filter in two.
    testsupport::LocaleOverride Comma(QLocale::German, QLocale::Germany);
    TBCSHValues V;
    V.Contrast = 10;
    EXPECT_EQ(ColourFilterText(V), QStringLiteral("eq=1.1:0:1, hue=b=0.00:s=1.00:H=0.00"));
    // 25 becomes b=2.50, -50 becomes s=0.50 (1 - 50/100) and 100 becomes H=3.14. With a contrast
    // of 0 the eq part is left out, but the blank before hue stays; the neutral text has no such
    // blank.
    V = TBCSHValues{25, 0, -50, 100};
    EXPECT_EQ(ColourFilterText(V), QStringLiteral(" hue=b=2.50:s=0.50:H=3.14"));
    EXPECT_EQ(NeutralColourFilterText(), QStringLiteral("hue=b=0.00:s=1.00:H=0.00"));
}

TEST(ClipFilterText, SubtitleNamesAreEscaped)
{
    // Backslashes turn into forward slashes. A colon gets two backslashes in front; brackets,
    // commas and semicolons get one, since they have a meaning of their own in filter syntax.
    const std::pair<const char *, const char *> Cases[] = {
        {"C:\\Films\\a.ass", "C\\\\:/Films/a.ass"},
        {"/tmp/x[1],y;z.srt", "/tmp/x\\[1\\]\\,y\\;z.srt"},
        {"plain.ass", "plain.ass"},
    };
    for (const auto &[In, Want] : Cases)
        EXPECT_EQ(EscapeSubtitleFileName(QString::fromLatin1(In)), QString::fromLatin1(Want)) << In;

    TClipRebuildSettings S;
    S.NoRotateApplyFilter = true;
    S.Deshake = true;
    S.SubtitleExtFile = QStringLiteral("/s/a:b.srt");
    S.ExtSubtitleIndex = 2;
    EXPECT_EQ(ClipRebuildFilterText(S), QStringLiteral(" deshake, subtitles=/s/a\\\\:b.srt:si=2"));
    // With the external file gone the extracted one is used, always as stream 0 although the index
    // is still 2. An index of -1 then switches subtitles off even though a name is set.
    S.SubtitleExtFile.clear();
    S.ExtractedSubtitle = QStringLiteral("/t/Subtitle1.ass");
    EXPECT_EQ(ClipRebuildFilterText(S), QStringLiteral(" deshake, subtitles=/t/Subtitle1.ass:si=0"));
    S.ExtSubtitleIndex = -1;
    EXPECT_EQ(ClipRebuildFilterText(S), QStringLiteral(" deshake"));
}

TEST(ClipFilterText, EquallyAspectRatio)
{
    struct TCase {
        double AR;
        int32_t W, H, Precision;
        bool Want;
    };
    // 1920/1080 is 1.778, so 1.5 differs at four places but passes at zero, and a negative
    // precision gives the same result as zero. 1.3334 and 4/3 part only at the fourth decimal, so
    // three places call them equal. A height of 0 gives false.
    const TCase Cases[] = {
        {16.0 / 9, 1920, 1080, 4, true}, {1.5, 1920, 1080, 4, false},   {1.5, 1920, 1080, 0, true},
        {1.5, 1920, 1080, -3, true},     {4.0 / 3, 720, 576, 4, false}, {1.3334, 4, 3, 3, true},
        {1.0, 100, 0, 4, false},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(EquallyAspectRatio(C.AR, C.W, C.H, C.Precision), C.Want) << C.AR << " " << C.Precision;
}

TEST_F(ClipPlayerTest, TimeStaysWithinTheClipAndPicturesAreHandedOver)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TMyFFPlayer P;
    EXPECT_EQ(P.Time(), 0);
    EXPECT_FALSE(P.Opening());
    ASSERT_TRUE(P.OpenFile(File, false));
    EXPECT_TRUE(P.Opening());
    EXPECT_EQ(P.FrameSize(), (TPoint{640, 480}));
    const int64_t D = P.Duration();
    // Times are in microseconds: a clip of about 5 s, with 0.1 s of tolerance, and 40000 for a
    // frame at 25 a second.
    EXPECT_NEAR(double(D), 5e6, 1e5);
    EXPECT_EQ(P.FrameDuration(), 40000);

    // Without a video panel the pictures of the hook are handed over.
    P.FFMpegPlayer()->SetVideoHook(true);
    P.Seek(2000000, true);
    TBitmap32 B;
    // 2000000 / 40000 = 50. An earlier picture may still be handed over just after the seek, so
    // the wait is for the number and not just for any picture.
    ASSERT_TRUE(WaitUntil([&] { return P.CopyCurrentBitmap(B) && Counter(B) == 50; }));
    ASSERT_NE(P.CurrentFrame(), nullptr);
    EXPECT_EQ(Counter(*P.CurrentFrame()), 50);
    // Before the start, the start itself, the last frame (124 * 40000) and far past the end.
    for (int64_t T : {int64_t(-1000000), int64_t(0), int64_t(4960000), int64_t(9000000)}) {
        P.Seek(T, true);
        const int64_t Now = P.Time();
        EXPECT_GE(Now, 0) << T;
        EXPECT_LE(Now, D) << T;
    }
    P.Seek(4000000, true);
    P.PlayPause();
    EXPECT_TRUE(WaitUntil([&] { return P.Playing(); }));
    // Twenty samples 50 ms apart cover about the last second of the clip. The condition that is
    // always false makes WaitUntil use up its whole timeout.
    for (int I = 0; I < 20; ++I) {
        WaitUntil([] { return false; }, 50);
        const int64_t Now = P.Time();
        EXPECT_GE(Now, 0);
        EXPECT_LE(Now, D);
    }
}

TEST_F(ClipPlayerTest, PlayAtTheEndRestartsFromTheStart)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 400, 300);
    auto *Panel = new TPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetBounds(0, 0, 320, 240);
    Form.Show();
    // Declared before the player, like the form, so both outlive it: locals are destroyed in
    // reverse order, and the state callback writes into this vector.
    std::vector<TPlayState> States;
    TMyFFPlayer P;
    P.SetVideoPanel(Panel);
    P.SetOnState([&](TObject *, TPlayState S) { States.push_back(S); });
    ASSERT_TRUE(P.OpenFile(File, false));
    P.SetMute(true);
    P.Seek(4800000, true);
    P.PlayPause();
    ASSERT_TRUE(WaitUntil([&] { return std::find(States.begin(), States.end(), psEnd) != States.end(); }));
    EXPECT_FALSE(P.Playing());

    P.PlayPause();
    EXPECT_TRUE(P.Mute()) << "the restart keeps the mute state";
    ASSERT_TRUE(WaitUntil([&] { return P.Playing(); })) << "playback resumes after the seek";
    // The bound is loose because playback runs on while the wait above polls.
    EXPECT_LT(P.Time(), 1500000);
    // The surface in the panel shows the counter from the start again.
    auto *Surface = dynamic_cast<TClipVideoSurface *>(Panel->Controls(0));
    ASSERT_NE(Surface, nullptr);
    // The run began at frame 120 (4800000 / 40000), so a counter below 40 can't be a picture left
    // over from the end.
    ASSERT_TRUE(WaitUntil([&] {
        const QImage I = Surface->Picture();
        return !I.isNull() && ReadCounter(I.constBits(), int(I.bytesPerLine()), I.width(), I.height()) < 40;
    }));
    P.Pause();
}

TEST_F(ClipPlayerTest, FailedOpensAreRetriedSilentlyOnceThenTold)
{
    const QString Bad = TextFileNamedMp4();
    ASSERT_FALSE(Bad.isEmpty());
    TBoxCatcher Boxes;
    TMyFFPlayer P;
    // Neither a missing file nor an empty name counts as the first failure: the bad file below is
    // still refused silently after them.
    EXPECT_FALSE(P.OpenFile(QStringLiteral("/no/such/clip.mp4"), false));
    EXPECT_FALSE(P.OpenFile(QString(), false));
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << "a missing file gives no message";

    EXPECT_FALSE(P.OpenFile(Bad, false));
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << "the first failure is silent";
    EXPECT_TRUE(P.FileName().isEmpty());

    EXPECT_FALSE(P.OpenFile(Bad, false));
    ASSERT_TRUE(WaitUntil([&] { return !Boxes.Texts.isEmpty(); }));
    EXPECT_TRUE(Boxes.Texts.front().startsWith(MSG_FILE_NOT_OPEN + QStringLiteral("\r\n(")))
        << Boxes.Texts.front().toStdString();

    // A good file after that opens, and a later failure is silent again.
    const QString Good = CounterClip();
    // A successful open starts the count afresh, so the bad file gets its silent first failure
    // again.
    ASSERT_TRUE(P.OpenFile(Good, false));
    Boxes.Texts.clear();
    EXPECT_FALSE(P.OpenFile(Bad, false));
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(ClipPlayerTest, AnExtractedSubtitleStreamIsDrawnOnThePicture)
{
    const QString File = CounterWithSubtitles();
    ASSERT_FALSE(File.isEmpty());
    TMyFFPlayer P;
    ASSERT_TRUE(P.OpenFile(File, false));
    P.FFMpegPlayer()->SetVideoHook(true);
    // 1500000 / 40000 = 37.5, which lies in frame 37. This picture without subtitles is the
    // reference for the comparison at the end.
    P.Seek(1500000, true);
    TBitmap32 Plain;
    ASSERT_TRUE(WaitUntil([&] { return P.CopyCurrentBitmap(Plain) && Counter(Plain) == 37; }));

    P.SetExtSubtitleIndex(1);
    EXPECT_TRUE(P.PreparingSubtitle());
    ASSERT_TRUE(WaitUntil([&] { return !P.PreparingSubtitle(); }, 20000));
    // The filter names the extracted .ass file, in which the wanted stream is number 0 even though
    // it was index 1 in the clip.
    const QString Filters = P.ComponentPlayer()->VideoFilters();
    const qsizetype At = Filters.indexOf(QLatin1String(" subtitles="));
    ASSERT_GE(At, 0) << Filters.toStdString();
    EXPECT_TRUE(Filters.endsWith(QLatin1String(".ass:si=0"))) << Filters.toStdString();

    // The line on show from 1 s to 2.5 s is drawn into the lower part of the frame.
    P.FFMpegPlayer()->SetVideoHook(true);
    P.Seek(0, true);
    P.Seek(1500000, true);
    TBitmap32 Shown;
    // Both pictures must be frame 37 and equally wide, or the counter and moving content would
    // count as differences.
    ASSERT_TRUE(WaitUntil([&] {
        if (!P.CopyCurrentBitmap(Shown) || Counter(Shown) != 37 || Shown.Width() != Plain.Width())
            return false;
        // Counts differing pixels in the lowest third, rows 320 to 479 of a 480-row picture. More
        // than 200 are asked for, so a few stray pixels don't pass for a line of text.
        int Changed = 0;
        for (int32_t Y = Shown.Height() * 2 / 3; Y < Shown.Height(); ++Y)
            for (int32_t X = 0; X < Shown.Width(); ++X)
                Changed += Shown.Pixel(X, Y) != Plain.Pixel(X, Y);
        return Changed > 200;
    }));
}
