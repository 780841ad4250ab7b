// A photo's curves window opened from the clip panel leaves the main window's preview as it was:
// the preview keeps the whole picture at its own size while the window is open, and after.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/curves/FormCurvesPhotoEx.h"
#include "src/clipeditors/panel/EnhanceSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::WaitFor;

namespace
{

// What the main preview shows of the framed picture: the share of its lit samples that are the
// red frame (the rest is the blue middle), and the view's size.
struct TClipEdShown {
    double Red = 0;
    int Lit = 0;
    int Width = 0, Height = 0;
};

TClipEdShown ClipEdShown(TMainForm &F)
{
    TClipEdShown s;
    QWidget *w = F.LayerView()->Widget();
    if (!w || w->width() == 0 || w->height() == 0)
        return s;
    s.Width = w->width();
    s.Height = w->height();
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3) {
            const QRgb c = shown.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (r + g + b < 90)
                continue;
            ++s.Lit;
            red += r > b + 60 && r > g + 60;
        }
    if (s.Lit > 0)
        s.Red = double(red) / s.Lit;
    return s;
}

std::string ClipEdDescribe(const TClipEdShown &S)
{
    return "red " + std::to_string(S.Red) + ", lit " + std::to_string(S.Lit) + ", view " +
           std::to_string(S.Width) + " x " + std::to_string(S.Height);
}

class ClipEditorsPreviewTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // A photo in a red frame with a blue middle half; the frame is three quarters of its area.
    void AddFramedPhoto(const char *Name, int Width, int Height)
    {
        const int W = Width, H = Height;
        QImage photo(W, H, QImage::Format_RGB32);
        photo.fill(QColor(0xE0, 0x40, 0x40));
        for (int y = H / 4; y < H * 3 / 4; ++y)
            for (int x = W / 4; x < W * 3 / 4; ++x)
                photo.setPixel(x, y, qRgb(0x40, 0x60, 0xE0));
        const QString path = Dir.file(QString::fromLatin1(Name));
        ASSERT_TRUE(photo.save(path));
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // A normal window: a maximized one fills the screen itself some time later.
        f.SetWindowState(wsNormal);
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        f.AddFilesQueue()->AddFiles({path}, false);
        ASSERT_TRUE(WaitFor([&] {
            return f.TimeLineControl()->Model()->FrameList()->Count() == 1 &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        }));
        // The whole photo, the same on two looks in a row.
        std::string last;
        ASSERT_TRUE(WaitFor([&] {
            const TClipEdShown now = ClipEdShown(f);
            const bool same = ClipEdDescribe(now) == last;
            last = ClipEdDescribe(now);
            return same && Whole(now);
        })) << last;
    }

    static bool Whole(const TClipEdShown &S) { return S.Lit > 100 && S.Red > 0.65 && S.Red < 0.85; }

    testsupport::TempDir Dir;
};

} // namespace

TEST_F(ClipEditorsPreviewTest, APhotosCurvesWindowLeavesTheMainPreviewAsItWas)
{
    const struct {
        const char *Name;
        int W, H;
    } cases[] = {{"wide.png", 640, 360}, {"upright.jpg", 360, 640}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        AddFramedPhoto(c.Name, c.W, c.H);
        TMainForm &f = *Form;
        const std::string before = ClipEdDescribe(ClipEdShown(f));
        const auto frame = [&f] {
            return std::to_string(f.Preview().Players()->FrameWidth()) + " x " +
                   std::to_string(f.Preview().Players()->FrameHeight());
        };
        const std::string frameBefore = frame();
        f.TimeLineControl()->Model()->SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::Improvement);
        ASSERT_TRUE(f.ClipOptions().Visible());
        auto &enhance = static_cast<TEnhanceSection &>(*f.ClipOptions().Panel()->Enhance);

        // Looked at while the window is open: once it shows the photo, a few more times.
        std::vector<std::string> during;
        int looks = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TFormCurvesPhotoEx *curves = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = dynamic_cast<TFormCurvesPhotoEx *>(TControl::FromWidget(w));
                    form && w->isVisible())
                    curves = form;
            if (!curves)
                return;
            const std::string now = ClipEdDescribe(ClipEdShown(f)) + ", frame " + frame();
            if (now != before + ", frame " + frameBefore)
                during.push_back(now);
            if (curves->FOpened && !curves->BitMapPhoto->Empty() && ++looks >= 10)
                curves->SetModalResult(mrCancel);
        });
        poll.start();
        enhance.ButtonCurvesClick();
        poll.stop();
        EXPECT_TRUE(during.empty()) << "before: " << before << ", frame " << frameBefore
                                    << "; while open: " << during.front();
        EXPECT_EQ(ClipEdDescribe(ClipEdShown(f)), before);
        EXPECT_EQ(frame(), frameBefore);
        Form.reset();
    }
}
