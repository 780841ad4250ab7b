#include "src/cutting/DlgCuttingVideo.h"

#include "../../platform/ffmedia/MediaFixtures.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/cutting/VolumePopup.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/cutting/ruler/TimePosbarBlock.h"
#include "src/cutting/ruler/TimePosbarLayers.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/TimeTexts.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/HeadlessRenderHost.h"
#include "tests/common/ControlShot.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace
{

// The counter clip's frame number from the bits in its top rows, in a picture Scale times its size.
int32_t CounterFrame(const QImage &Picture, double Scale)
{
    if (Picture.isNull())
        return -1;
    int32_t n = 0;
    for (int32_t bit = 0; bit < 8; ++bit) {
        const int32_t x = int32_t((bit * 32 + 16) * Scale);
        if (qGray(Picture.pixel(x, int32_t(std::max(0.0, 6 * Scale)))) > 128)
            n |= 1 << bit;
    }
    return n;
}

// Closes every message box that opens and keeps its text.
class TBoxCatcher
{
public:
    TBoxCatcher()
    {
        // The items probe their sources through the media engine.
        InstallVideoItemServices();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget *W : QApplication::topLevelWidgets())
                if (auto *F = dynamic_cast<TMessageForm *>(TControl::FromWidget(W)); F && W->isVisible()) {
                    Texts << (F->Message ? F->Message->Caption() : QString());
                    F->SetModalResult(Answer);
                }
        });
        FTimer.start();
    }
    ~TBoxCatcher() { EXPECT_TRUE(Expected || Texts.isEmpty()) << Texts.join(QLatin1Char('|')).toStdString(); }
    QStringList Texts;
    bool Expected = false;
    int32_t Answer = IDOK;

private:
    QTimer FTimer;
};

} // namespace

TEST(DlgCuttingVideo, OpeningASourceGivesOneFragmentOverTheWholeFileOnTheCuttingPage)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    EXPECT_EQ(form.ActivePage(), 0);
    form.ButtonNextClick(); // no file: the cutting page cannot be reached
    EXPECT_EQ(form.ActivePage(), 0);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    EXPECT_EQ(form.ActivePage(), 1);
    ASSERT_EQ(form.Fragments().Count(), 1);
    EXPECT_EQ(form.Fragments().Cuts()[0].CutBegin, 0);
    EXPECT_EQ(form.Fragments().Cuts()[0].CutEnd, 5000);
    EXPECT_EQ(form.Markers().End, 5000);
    EXPECT_EQ(form.FrameDuration(), 40000);
    EXPECT_FALSE(form.SourcePreview().isNull());
    // The fragment's markers have pictures, so the mouse can take them.
    const TMarkerDrawInfoArray &marks = form.TimePosbar->TimePosbarBlock()->LayerMarkers->VisibleMarkers;
    ASSERT_EQ(marks.size(), 2u);
    for (const TMarkerDrawInfo &m : marks)
        EXPECT_GT(m.Rect.Width(), 0) << "marker " << m.Index;
    form.ButtonNextClick();
    EXPECT_EQ(form.ActivePage(), 2);
    form.ButtonBackClick();
    EXPECT_EQ(form.ActivePage(), 1);
}

TEST(DlgCuttingVideo, ThumbnailsShowEachFragmentsFirstCounterFrame)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    form.CutBeginEdit->SetText(QStringLiteral("00:00:01.000"));
    form.CutBeginEditExit();
    form.CutEndEdit->SetText(QStringLiteral("00:00:02.000"));
    form.CutEndEditExit();
    form.AddFragment(); // the last selected ends before the file's end: from 2 s on
    ASSERT_EQ(form.Fragments().Count(), 2);
    EXPECT_EQ(form.Fragments().Cuts()[0].CutBegin, 1000);
    EXPECT_EQ(form.Fragments().Cuts()[1].CutBegin, 2000);
    TBitmap32 frame;
    ASSERT_TRUE(form.GetVideoBitmap(1000000, frame));
    EXPECT_EQ(CounterFrame(frame.Image(), 1.0), 25);
    // 640 x 480 fitted into 72 x 62.
    const double scale = 72.0 / 640.0;
    EXPECT_EQ(form.Fragments().Thumbnail(0).width(), 72);
    EXPECT_EQ(CounterFrame(form.Fragments().Thumbnail(0), scale), 25);
    EXPECT_EQ(CounterFrame(form.Fragments().Thumbnail(1), scale), 50);
}

TEST(DlgCuttingVideo, SixteenByNineOnA720x576SourceGives722x406)
{
    const QString clip = mediafixtures::Make(
        QStringLiteral("pal.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=720x576:r=25:d=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(clip));
    EXPECT_EQ(form.OutputSize(), (TPoint{720, 576}));
    form.SetDisplayAspect({16, 9});
    EXPECT_EQ(form.Video().Size, (TPoint{720, 405}));
    EXPECT_EQ(form.OutputSize(), (TPoint{722, 406}));
}

TEST(DlgCuttingVideo, TypingAndButtonsWithoutASourceChangeNothing)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    form.CutBeginEdit->SetText(QStringLiteral("00:00:03.000"));
    form.CutBeginEditExit();
    form.CutEndEdit->SetText(QStringLiteral("00:00:01.000"));
    form.CutEndEditExit();
    form.NudgeMarker(true, true);
    form.ButtonPlayClick();
    form.ButtonNextStepClick();
    EXPECT_EQ(form.Fragments().Count(), 0);
    EXPECT_EQ(form.Markers().Begin, 0);
    EXPECT_EQ(form.Markers().End, 0);
}

TEST(DlgCuttingVideo, ARefusedFileKeepsTheFirstPageAndTheFragments)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    form.AddFragment();
    form.SetActivePage(0);
    boxes.Expected = true;
    EXPECT_FALSE(form.OpenSourceVideo(mediafixtures::TextFileNamedMp4()));
    EXPECT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(form.ActivePage(), 0);
    EXPECT_EQ(form.Fragments().Count(), 2);
    EXPECT_TRUE(form.HasSource());
}

TEST(DlgCuttingVideo, AClickOnTheSelectedRowsDeleteIconRemovesIt)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    form.SetBounds(0, 0, 1200, 668);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    form.CutEndEdit->SetText(QStringLiteral("00:00:02.000"));
    form.CutEndEditExit();
    form.AddFragment();
    ASSERT_EQ(form.Fragments().Count(), 2);
    form.Show();
    QApplication::processEvents();
    boxes.Expected = true;
    boxes.Answer = IDYES;
    TListBox *list = form.ListBoxCutting;
    QWidget *w = list->Widget();
    const TRect row = list->ItemRect(1);
    const QPointF at(row.Right - 5 - 8, row.Top + 16);
    const auto send = [w](QEvent::Type Type, QPointF Local) {
        QMouseEvent e(
            Type, Local, w->mapToGlobal(Local), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseMove, at);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    ASSERT_EQ(form.Fragments().Count(), 1);
    EXPECT_EQ(boxes.Texts.size(), 1); // the deletion was asked about
    EXPECT_EQ(list->ItemIndex(), 0);
    // One fragment: the same place only selects the row.
    send(QEvent::MouseMove, at);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(form.Fragments().Count(), 1);
    form.Hide();
}

namespace
{

// A main window that can save: the export reads nothing of a project here.
struct TSavingHost : TClipWindowsHost {
    TSavingHost() : Render(nullptr, nullptr) {}
    bool DeinterlacingWanted() const override { return false; }
    QString ProgramTempFolder() const override { return QString(); }
    void RunEdit(TClipEditKind, const std::function<void()> &Edit) override { Edit(); }
    TExportSource *ExportSource() override { return &Render; }
    THeadlessRenderHost Render;
};

class TDragged : public IDataObject
{
public:
    explicit TDragged(QStringList Names) : FNames(std::move(Names)) {}
    QStringList Files() const override { return FNames; }

private:
    QStringList FNames;
};

} // namespace

TEST(DlgCuttingVideo, TheSavePageOffersBothWaysOnlyWithAWindowToSaveThrough)
{
    TBoxCatcher boxes;
    TSavingHost host;
    const struct {
        TClipWindowsHost *Host;
        bool Offered;
    } rows[] = {{nullptr, false}, {&host, true}};
    for (const auto &row : rows) {
        TFormCuttingVideo form(nullptr, row.Host);
        ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
        form.ButtonNextClick();
        ASSERT_EQ(form.ActivePage(), 2);
        EXPECT_EQ(form.ButtonSourceFormat->Enabled(), row.Offered);
        EXPECT_EQ(form.ButtonOtherFormats->Enabled(), row.Offered);
    }
}

// The fragments as begin-end pairs, in list order.
std::vector<std::pair<int64_t, int64_t>> CutPairs(const std::vector<TCutRec> &Cuts)
{
    std::vector<std::pair<int64_t, int64_t>> pairs;
    for (const TCutRec &cut : Cuts)
        pairs.emplace_back(cut.CutBegin, cut.CutEnd);
    return pairs;
}

// The fragments saved last from a file come back once when it is opened; the file the tool has open,
// opened again, keeps the fragments the user has now, each once; a save keeps what it wrote.
TEST(DlgCuttingVideo, OpeningAFileAgainShowsEachOfItsFragmentsOnce)
{
    TBoxCatcher boxes;
    TSavingHost host;
    const QString file = mediafixtures::CounterClip();
    ASSERT_FALSE(file.isEmpty());
    host.KeptCutsFile = QFileInfo(file).absoluteFilePath();
    host.KeptCuts = {{480, 1480}, {2000, 3000}, {3200, 4000}};
    const auto saved = CutPairs(host.KeptCuts);
    TFormCuttingVideo form(nullptr, &host);
    ASSERT_TRUE(form.OpenSourceVideo(file));
    EXPECT_EQ(CutPairs(form.Fragments().Cuts()), saved);
    ASSERT_TRUE(form.OpenSourceVideo(file));
    EXPECT_EQ(CutPairs(form.Fragments().Cuts()), saved);

    // The user moves the first fragment's end: opening the file again keeps the move.
    form.CutEndEdit->SetText(QStringLiteral("00:00:01.200"));
    form.CutEndEditExit();
    const std::vector<std::pair<int64_t, int64_t>> moved = {{480, 1200}, {2000, 3000}, {3200, 4000}};
    ASSERT_EQ(CutPairs(form.Fragments().Cuts()), moved);
    ASSERT_TRUE(form.OpenSourceVideo(file));
    EXPECT_EQ(CutPairs(form.Fragments().Cuts()), moved);
    EXPECT_EQ(form.ListBoxCutting->Count(), 3);
}

// The first fragment covers the whole file, also where the pictures start late and the sound runs on;
// on the ruler only the stretch between the two markers shows as marked.
TEST(DlgCuttingVideo, TheFirstFragmentReachesTheEndOfTheFile)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::LateVariableRateClip()));
    ASSERT_EQ(form.Fragments().Count(), 1);
    EXPECT_GE(form.Fragments().Cuts()[0].CutEnd, 2400);
    EXPECT_EQ(form.Markers().End, form.Fragments().Cuts()[0].CutEnd);
    form.CutEndEdit->SetText(QStringLiteral("00:00:01.000"));
    form.CutEndEditExit();
    const TMarkers &markers = form.TimePosbar->TimePosbarBlock()->LayerMarkers->Markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0].Visible);
    EXPECT_FALSE(markers[1].Visible); // nothing marked after the end marker
}

// The frame number the cutting tool's player shows of a counter clip; -1 without a picture.
int32_t CuttingShownFrame(TFormCuttingVideo &Form)
{
    TBitmap32 frame;
    int64_t pts = 0;
    if (!Form.Player() || !Form.Player()->CopyCurrentFrame(frame, pts) || frame.Width() < 640)
        return -1;
    int32_t n = 0;
    for (int32_t bit = 0; bit < 8; ++bit)
        if ((frame.Pixel(bit * 32 + 16, frame.Height() * 8 / 480) & 0xFF) > 128)
            n |= 1 << bit;
    return n;
}

// Waits (events delivered) until the player shows Frame, for a while at most; answers the frame shown.
int32_t CuttingWaitForFrame(TFormCuttingVideo &Form, int32_t Frame)
{
    QElapsedTimer t;
    t.start();
    int32_t shown = CuttingShownFrame(Form);
    while (shown != Frame && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        shown = CuttingShownFrame(Form);
    }
    return shown;
}

// At 30 frames a second a frame lasts 33333.3 us: typed whole seconds stay whole, a selected fragment
// shows its first frame, and each step shows the next or the previous picture.
TEST(DlgCuttingVideo, AtThirtyFramesASecondTimesStayWholeAndStepsMoveThePicture)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::Counter30Clip()));
    EXPECT_EQ(form.FrameRate().Num, 30);
    EXPECT_EQ(form.FrameRate().Den, 1);
    form.CutBeginEdit->SetText(QStringLiteral("00:00:01.000"));
    form.CutBeginEditExit(true);
    form.CutEndEdit->SetText(QStringLiteral("00:00:01.500"));
    form.CutEndEditExit();
    EXPECT_EQ(form.Markers().Begin, 1000);
    EXPECT_EQ(form.Markers().End, 1500);
    EXPECT_EQ(form.CutBeginEdit->Text(), QStringLiteral("00:00:01.000"));
    form.AddFragment();
    form.ListBoxCutting->SetItemIndex(0);
    form.SelectFragment();
    EXPECT_EQ(CuttingWaitForFrame(form, 30), 30);
    for (const int32_t expected : {31, 32}) {
        form.ButtonNextStepClick();
        EXPECT_EQ(CuttingWaitForFrame(form, expected), expected);
    }
    form.ButtonBackStepClick();
    EXPECT_EQ(CuttingWaitForFrame(form, 31), 31);
}

// Marked fragments go only when the user says so: a deleted row and closing without a save ask first,
// and a source opened again after a save shows the fragments it was saved with.
TEST(DlgCuttingVideo, MarkedFragmentsAreLostOnlyWhenTheUserAgrees)
{
    TBoxCatcher boxes;
    boxes.Expected = true;
    TSavingHost host;
    const QString clip = mediafixtures::CounterClip();
    struct TCase {
        const char *What;
        bool Mark;
        int32_t Answer;
        bool Closes;
        int Questions;
    } cases[] = {
        {"untouched closes at once", false, IDNO, true, 0},
        {"marked, no stays", true, IDNO, false, 1},
        {"marked, yes closes", true, IDYES, true, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TFormCuttingVideo form(nullptr, &host);
        ASSERT_TRUE(form.OpenSourceVideo(clip));
        if (c.Mark) {
            form.CutEndEdit->SetText(QStringLiteral("00:00:02.000"));
            form.CutEndEditExit();
        }
        boxes.Texts.clear();
        boxes.Answer = c.Answer;
        form.SetModalResult(mrCancel);
        EXPECT_EQ(form.CloseQuery(), c.Closes);
        EXPECT_EQ(boxes.Texts.size(), c.Questions);
    }

    TFormCuttingVideo form(nullptr, &host);
    ASSERT_TRUE(form.OpenSourceVideo(clip));
    form.CutEndEdit->SetText(QStringLiteral("00:00:02.000"));
    form.CutEndEditExit();
    form.AddFragment();
    ASSERT_EQ(form.Fragments().Count(), 2);
    // No keeps the row.
    boxes.Texts.clear();
    boxes.Answer = IDNO;
    form.DeleteSelectedFragment();
    EXPECT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(form.Fragments().Count(), 2);
    const std::vector<TCutRec> marked = form.Fragments().Cuts();
    // A save closes without a question and keeps the fragments for the next opening of the file.
    boxes.Texts.clear();
    form.SavingEnded(mrOk);
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_TRUE(boxes.Texts.isEmpty());
    TFormCuttingVideo again(nullptr, &host);
    ASSERT_TRUE(again.OpenSourceVideo(clip));
    ASSERT_EQ(again.Fragments().Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again.Fragments().Cuts()[size_t(i)].CutBegin, marked[size_t(i)].CutBegin);
        EXPECT_EQ(again.Fragments().Cuts()[size_t(i)].CutEnd, marked[size_t(i)].CutEnd);
    }
    EXPECT_EQ(again.Markers().Begin, marked[0].CutBegin);
    EXPECT_EQ(again.Markers().End, marked[0].CutEnd);
    // Another file starts with one fragment over the whole of it.
    TFormCuttingVideo other(nullptr, &host);
    ASSERT_TRUE(other.OpenSourceVideo(mediafixtures::ToneClip()));
    EXPECT_EQ(other.Fragments().Count(), 1);
}

// The marks of a file whose sound starts 23 ms before its first picture come back as they were set
// when the file is opened again after a save.
TEST(DlgCuttingVideo, MarksComeBackAsSetWhereTheSoundStartsFirst)
{
    TBoxCatcher boxes;
    TSavingHost host;
    const QString clip =
        mediafixtures::SoundFirstCounter(QStringLiteral("sound-first.ts"), QStringLiteral("mpegts"));
    ASSERT_FALSE(clip.isEmpty());
    {
        TFormCuttingVideo form(nullptr, &host);
        ASSERT_TRUE(form.OpenSourceVideo(clip));
        form.CutBeginEdit->SetText(QStringLiteral("00:00:02.000"));
        form.CutBeginEditExit(true);
        form.CutEndEdit->SetText(QStringLiteral("00:00:04.000"));
        form.CutEndEditExit();
        form.SavingEnded(mrOk);
        EXPECT_TRUE(form.CloseQuery());
    }
    TFormCuttingVideo again(nullptr, &host);
    ASSERT_TRUE(again.OpenSourceVideo(clip));
    EXPECT_EQ(CutPairs(again.Fragments().Cuts()), (std::vector<std::pair<int64_t, int64_t>>{{2000, 4000}}));
    EXPECT_EQ(again.CutBeginEdit->Text().toStdString(), "00:00:02.000");
    EXPECT_EQ(again.CutEndEdit->Text().toStdString(), "00:00:04.000");
}

TEST(DlgCuttingVideo, OnlyASingleVideoDraggedOverTheFirstPageIsTaken)
{
    TBoxCatcher boxes;
    testsupport::TempDir dir;
    const QString clip = mediafixtures::CounterClip();
    const QString song = dir.file(QStringLiteral("song.mp3"));
    testsupport::WriteFileBytes(song, QByteArray("x"));
    TFormCuttingVideo form(nullptr, nullptr);
    const struct {
        const char *What;
        QStringList Names;
        HRESULT Answer;
    } rows[] = {
        {"one video", {clip}, DRAGDROP_S_OK},
        {"two videos", {clip, clip}, DRAGDROP_S_FALSE},
        {"a folder", {dir.path()}, DRAGDROP_S_FALSE},
        {"a sound", {song}, DRAGDROP_S_FALSE},
        {"a file that is gone", {dir.file(QStringLiteral("gone.mp4"))}, DRAGDROP_S_FALSE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        TDragged data(row.Names);
        uint32_t effect = DROPEFFECT_NONE;
        EXPECT_EQ(form.DragEnter(&data, 0, TPoint{}, effect), row.Answer);
        EXPECT_EQ(form.IsDragOnlyVideos, row.Answer == DRAGDROP_S_OK);
        form.DragLeave();
        EXPECT_EQ(form.sPanelVideo->Color(), TColor(0x808080));
    }
    // While the open dialog is up nothing is taken.
    form.sBitBtnAddVideo->SetTag(1);
    TDragged one({clip});
    uint32_t effect = DROPEFFECT_NONE;
    EXPECT_EQ(form.DragEnter(&one, 0, TPoint{}, effect), DRAGDROP_S_FALSE);
    form.sBitBtnAddVideo->SetTag(0);
    // The drop opens the first existing file and moves on to the cutting page.
    TDragged dropped({dir.file(QStringLiteral("gone.mp4")), clip});
    EXPECT_EQ(form.Drop(&dropped, 0, TPoint{}, effect), DRAGDROP_S_OK);
    EXPECT_EQ(form.ActivePage(), 1);
    EXPECT_EQ(form.Video().VideoFile, clip);
}

// The sound popup opens by the mute button inside the window and covers neither the ruler nor the
// fragment list, whatever size the window has.
TEST(DlgCuttingVideo, TheSoundPopupCoversNeitherTheRulerNorTheFragments)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    const auto screenRect = [](const TControl &C) {
        const TPoint p = C.ClientToScreen(TPoint{0, 0});
        return Bounds(p.X, p.Y, C.Width(), C.Height());
    };
    const TPoint sizes[] = {{form.Width(), form.Height()}, {form.Width() + 300, form.Height() + 200}};
    for (const TPoint size : sizes) {
        SCOPED_TRACE(size.X);
        form.SetBounds(40, 30, size.X, size.Y);
        form.Show();
        QApplication::processEvents();
        form.ButtonMuteClick();
        ASSERT_TRUE(IsVolumeCuttingPopupActive());
        const TFormVolumeCuttingVideo &popup = *VolumeCuttingPopup();
        const TRect r = Bounds(popup.Left(), popup.Top(), popup.Width(), popup.Height());
        TRect common;
        EXPECT_FALSE(IntersectRect(common, r, screenRect(*form.TimePosbar)));
        EXPECT_FALSE(IntersectRect(common, r, screenRect(*form.ListBoxCutting)));
        const TRect window = screenRect(form);
        EXPECT_TRUE(window.Contains(r.TopLeft()) && r.Right <= window.Right && r.Bottom <= window.Bottom);
        IntersectRect(common, r, screenRect(*form.ButtonMute));
        EXPECT_TRUE(common.IsEmpty()) << "beside the button, not over it";
        form.ButtonMuteClick(); // a second click closes it
        EXPECT_FALSE(IsVolumeCuttingPopupActive());
    }
    FreeVolumeCuttingPopup();
}

namespace
{

// Serves the main loop until the picture area shows the player's picture (it is drawn from the
// player's thread), for a while at most.
void WaitForSurface(TFormCuttingVideo &Form)
{
    QElapsedTimer t;
    t.start();
    while (Form.Panel1->PicturePTS() != Form.Player()->CurrentPTS() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// Each step shows the neighbouring picture, on the window's picture area, with that picture's time
// beside it and on the ruler; also where pictures come at changing intervals and one stays on show
// for two frames' time.
TEST(DlgCuttingVideo, FrameStepsShowTheNextPictureWithItsOwnTime)
{
    struct TCase {
        const char *What;
        QString Clip;
        int64_t Rate;
        std::vector<int32_t> Next, Back; // the counter frames each step shows
    } cases[] = {
        {"25 frames a second", mediafixtures::CounterClip(), 25, {1, 2, 3}, {2, 1, 0}},
        {"frame 5 left out", mediafixtures::Counter30GapsClip(), 30, {1, 2, 3, 4, 6, 7}, {6, 4, 3}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TBoxCatcher boxes;
        TFormCuttingVideo form(nullptr, nullptr);
        ASSERT_TRUE(form.OpenSourceVideo(c.Clip));
        const auto check = [&](int32_t Want) {
            SCOPED_TRACE(Want);
            WaitForSurface(form);
            EXPECT_EQ(CounterFrame(form.Panel1->Picture(), 1.0), Want);
            // Frame N starts at N / Rate seconds, in whole microseconds rounded up.
            const int64_t start = (Want * 1000000 + c.Rate - 1) / c.Rate;
            EXPECT_EQ(form.LabelCurTime->Caption(), UsToTimeStr(start, false, true));
            EXPECT_EQ(form.TimePosbar->TimePosbarBlock()->TimePosition(), start / 1000);
        };
        for (const int32_t n : c.Next) {
            form.ButtonNextStepClick();
            check(n);
        }
        for (const int32_t n : c.Back) {
            form.ButtonBackStepClick();
            check(n);
        }
    }
}

// Where the sound starts before the pictures, the time beside each picture a step shows is one a
// fragment begun there starts with that picture.
TEST(DlgCuttingVideo, TheTimeBesideAPictureStartsAFragmentWithIt)
{
    struct TCase {
        const char *What, *Name, *Format, *Audio;
    } cases[] = {{"Matroska with Opus sound", "cut-counter.mkv", "matroska", "libopus"},
                 {"MPEG-TS, the pictures 21 ms after the sound", "cut-counter.ts", "mpegts", "aac"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TBoxCatcher boxes;
        const QString clip = mediafixtures::CutCounterWithSound(
            QLatin1String(c.Name), QLatin1String(c.Format), QLatin1String(c.Audio));
        ASSERT_FALSE(clip.isEmpty());
        // The pictures' times from the start of the file, as a save cuts by them.
        std::vector<int64_t> times;
        TFFDecoder probe;
        probe.PicturesWanted = false;
        ASSERT_TRUE(probe.LoadFile(clip));
        while (times.size() < 30 && probe.Decode(-1))
            times.push_back(probe.FrameInfo().PTS);
        TFormCuttingVideo form(nullptr, nullptr);
        ASSERT_TRUE(form.OpenSourceVideo(clip));
        const auto check = [&](int32_t Want) {
            SCOPED_TRACE(Want);
            WaitForSurface(form);
            EXPECT_EQ(CuttingShownFrame(form), Want);
            // A fragment begun here (the ruler's time, which the label shows to the millisecond).
            const int64_t cutMs = form.TimePosbar->TimePosbarBlock()->TimePosition();
            EXPECT_LE(std::abs(TimeStrToMs(form.LabelCurTime->Caption()) - cutMs), 1);
            const auto first = std::lower_bound(times.begin(), times.end(), cutMs * 1000);
            EXPECT_EQ(int32_t(first - times.begin()), Want) << cutMs;
        };
        for (const int32_t n : {1, 2, 3, 4}) {
            form.ButtonNextStepClick();
            check(n);
        }
        for (const int32_t n : {3, 2, 1}) {
            form.ButtonBackStepClick();
            check(n);
        }
    }
}

// Where the sound starts first, the playhead dropped at a frame's time shows that frame's picture.
TEST(DlgCuttingVideo, APlayheadDroppedAtAFramesTimeShowsItsPictureWhereTheSoundStartsFirst)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(
        mediafixtures::SoundFirstCounter(QStringLiteral("sound-first.ts"), QStringLiteral("mpegts"))));
    form.TimePosbar->TimePosbarBlock()->SetTimePosition(2000);
    form.TimePosbar->OnEndChangeTime(form.TimePosbar);
    EXPECT_EQ(CuttingWaitForFrame(form, 60), 60);
    EXPECT_EQ(form.LabelCurTime->Caption().toStdString(), "00:02.000");
}

// A step back to a picture decoded a moment ago shows it at once; the time of the picture it
// replaces, still on its way to the main loop, does not come after and take the step's place.
TEST(DlgCuttingVideo, AStepKeepsItsTimeWhenTheReplacedPicturesTimeArrivesLate)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    form.ButtonNextStepClick();
    WaitForSurface(form);
    ASSERT_EQ(form.TimePosbar->TimePosbarBlock()->TimePosition(), 40);
    // A seek that does not wait, as the window's deferred one; the main loop is not served until
    // the next picture waits for the clock, so the time of picture 2 is still queued by then.
    form.Player()->Seek(80000, {sfBackward}, false);
    ASSERT_TRUE(form.Player()->WaitForPictureWaiting(10000));
    ASSERT_EQ(form.Player()->CurrentPTS(), 80000);
    ASSERT_EQ(form.Player()->PicturesWaiting(), 1);
    form.ButtonBackStepClick();
    CheckSynchronize(0);
    WaitForSurface(form);
    EXPECT_EQ(CounterFrame(form.Panel1->Picture(), 1.0), 1);
    EXPECT_EQ(form.LabelCurTime->Caption(), UsToTimeStr(40000, false, true));
    EXPECT_EQ(form.TimePosbar->TimePosbarBlock()->TimePosition(), 40);
}

// A clip whose stream says 30 frames a second while its pictures average fewer: typed whole times
// stay whole, and the fragment's row shows them.
TEST(DlgCuttingVideo, TypedTimesStayWholeWherePicturesComeAtChangingIntervals)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::Counter30GapsClip()));
    EXPECT_EQ(form.FrameRate().Num, 30);
    EXPECT_EQ(form.FrameRate().Den, 1);
    form.CutBeginEdit->SetText(QStringLiteral("00:00:03.000"));
    form.CutBeginEditExit(true);
    form.CutEndEdit->SetText(QStringLiteral("00:00:06.000"));
    form.CutEndEditExit();
    EXPECT_EQ(form.CutBeginEdit->Text(), QStringLiteral("00:00:03.000"));
    EXPECT_EQ(form.CutEndEdit->Text(), QStringLiteral("00:00:06.000"));
    EXPECT_EQ(form.Fragments().Cuts()[0].CutBegin, 3000);
    EXPECT_EQ(form.Fragments().Cuts()[0].CutEnd, 6000);
}

// While the clip plays its play button shows the pause sign, and the play sign again once paused.
TEST(DlgCuttingVideo, ThePlayButtonShowsPauseWhilePlaying)
{
    TBoxCatcher boxes;
    TFormCuttingVideo form(nullptr, nullptr);
    ASSERT_TRUE(form.OpenSourceVideo(mediafixtures::CounterClip()));
    form.Show();
    QApplication::processEvents();
    const QImage stopped = testsupport::GrabView(form.ButtonPlay);
    form.ButtonPlayClick();
    ASSERT_TRUE(form.ButtonPlay->Down());
    const QImage playing = testsupport::GrabView(form.ButtonPlay);
    form.ButtonPlayClick();
    EXPECT_NE(playing, stopped);
    EXPECT_EQ(testsupport::GrabView(form.ButtonPlay), stopped);
    form.Hide();
}
