// The animation demos: a pointer resting on an icon of the text or picture page's animation
// browsers plays, over that icon, a short looping picture of what the animation does.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/GifDemo.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <QFileInfo>
#include <QWidget>

namespace
{
// The demo pictures' size, the icons'.
constexpr int32_t kDemoWidth = 71;
constexpr int32_t kDemoHeight = 59;

// Index is the icon's place in its browser: icon 3 of TextIn gives Data/AnimLayer/TextIn/3.gif.
// ProgramFolder is joined as it stands, so it has to end with a separator.
QString DemoFile(const char *Folder, int32_t Index)
{
    return ProgramFolder + QStringLiteral("Data/AnimLayer/%1/%2.gif").arg(QLatin1String(Folder)).arg(Index);
}
} // namespace

// Builds the one timer and the four hidden pictures that the browsers' mouse handlers work with.
// The four browsers have to exist by now, as each is used without a test.
void TLayerOptionsPanel::WireAnimationDemos()
{
    TimerGifAnim = new TTimer(&FForm);
    TimerGifAnim->SetName(QStringLiteral("TimerGifAnim"));
    TimerGifAnim->SetEnabled(false);
    // The wait before a demo starts. Each new icon under the pointer restarts it, so crossing a
    // row of icons plays nothing until the pointer rests for 100 ms.
    TimerGifAnim->SetInterval(100);
    TimerGifAnim->SetOnTimer([this](TObject *Sender) { TimerGifAnimTimer(Sender); });
    const auto make = [this](TImageEnMView *Browser, const char *Name) {
        auto *image = new TImage32(&FForm);
        image->SetName(QString::fromLatin1(Name));
        image->SetVisible(false);
        // A sibling of the browser, so the bounds set later from the browser's Left and Top are in
        // the same coordinates.
        image->SetParent(Browser->Parent());
        image->SetBounds(0, 0, kDemoWidth, kDemoHeight);
        image->SetBitmapAlign(baCenter);
        // The browser under it keeps the clicks and the hover.
        image->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
        Browser->OnMouseMove = [this, Browser](TObject *, TShiftState, int32_t X, int32_t Y) {
            AnimationBrowserMouseMove(Browser, X, Y);
        };
        // A press chooses the icon: its demo ends.
        Browser->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            StopGifAnimDemos();
        };
        Browser->OnMouseLeave = [this, Browser](TObject *) { AnimationBrowserMouseLeave(Browser); };
        return image;
    };
    GifTextDemoIn = make(BrowserTextAnimationIn, "GifTextDemoIn");
    GifTextDemoOut = make(BrowserTextAnimationOut, "GifTextDemoOut");
    GifClipartDemoIn = make(BrowserClipartAnimationIn, "GifClipartDemoIn");
    GifClipartDemoOut = make(BrowserClipartAnimationOut, "GifClipartDemoOut");
}

TImage32 *TLayerOptionsPanel::DemoImage(const TObject *Browser) const
{
    // Tested first, so that a null argument cannot match a browser field that is itself null.
    if (Browser == nullptr)
        return nullptr;
    if (Browser == BrowserTextAnimationIn)
        return GifTextDemoIn;
    if (Browser == BrowserTextAnimationOut)
        return GifTextDemoOut;
    if (Browser == BrowserClipartAnimationIn)
        return GifClipartDemoIn;
    if (Browser == BrowserClipartAnimationOut)
        return GifClipartDemoOut;
    return nullptr;
}

// Places the picture for the icon under the pointer and leaves the playing to the timer. Two tags
// carry the state, each one higher than its value so that 0 means none: the picture's tag holds
// the icon, the timer's the browser.
void TLayerOptionsPanel::AnimationBrowserMouseMove(TImageEnMView *Browser, int32_t X, int32_t Y)
{
    TImage32 *image = DemoImage(Browser);
    if (image == nullptr)
        return;
    const int32_t index = Browser->ImageAtPos(X, Y);
    // Icon 0 and a negative index have no demo; moving there also ends the one that is running.
    if (index <= 0) {
        StopGifAnimDemos();
        return;
    }
    // Still on the same icon: going on would hide the demo and restart the wait at every move of
    // the mouse.
    if (index + 1 == image->Tag())
        return;
    image->SetVisible(false);
    Browser->Invalidate();
    if (image->Parent() != Browser->Parent())
        image->SetParent(Browser->Parent());
    // Over the icon, centred in its cell.
    image->SetBounds(Browser->Left() + Browser->ImageX(index) + (Browser->ThumbWidth() - kDemoWidth) / 2,
                     Browser->Top() + Browser->ImageY(index) + (Browser->ThumbHeight() - kDemoHeight) / 2,
                     kDemoWidth, kDemoHeight);
    image->SetTag(index + 1);
    TimerGifAnim->SetEnabled(false);
    // TimerGifAnimTimer switches on this number, so the browsers' own tags have to be 0 to 3 in
    // the order text in, text out, picture in, picture out.
    TimerGifAnim->SetTag(Browser->Tag() + 1);
    TimerGifAnim->SetEnabled(true);
}

void TLayerOptionsPanel::AnimationBrowserMouseLeave(TImageEnMView *)
{
    // A tag other than 0 is a start still pending, and the leave lets it stand. Once the timer has
    // fired the tag is 0 and the leave ends the demo.
    if (TimerGifAnim->Tag() != 0)
        return;
    StopGifAnimDemos();
}

void TLayerOptionsPanel::TimerGifAnimTimer(TObject *)
{
    // One shot: the timer goes off and its tag is cleared before the demo starts, so from here on
    // the leave handler sees nothing pending.
    TimerGifAnim->SetEnabled(false);
    const intptr_t pending = TimerGifAnim->Tag();
    TimerGifAnim->SetTag(0);
    switch (pending) {
    case 1:
        // Taking 1 off gives the icon back: tag 5 is icon 4. A picture whose tag was cleared gives
        // -1, which the Show methods ignore.
        ShowTextInDemo(int32_t(GifTextDemoIn->Tag()) - 1);
        break;
    case 2:
        ShowTextOutDemo(int32_t(GifTextDemoOut->Tag()) - 1);
        break;
    case 3:
        ShowClipartInDemo(int32_t(GifClipartDemoIn->Tag()) - 1);
        break;
    case 4:
        ShowClipartOutDemo(int32_t(GifClipartDemoOut->Tag()) - 1);
        break;
    default:
        break;
    }
}

void TLayerOptionsPanel::ShowTextInDemo(int32_t Index)
{
    if (Index <= 0)
        return;
    // An icon may bring its own demo beside it.
    QString file;
    if (Index < BrowserTextAnimationIn->ImageCount()) {
        file = BrowserTextAnimationIn->ImageFileName(Index);
        file.replace(QStringLiteral(".png"), QStringLiteral(".gif"));
    }
    // An icon file Wave.png looks for Wave.gif in its own folder; when that is no file, the
    // numbered demo of the TextIn folder plays instead.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        file = DemoFile("TextIn", Index);
    ShowAnimDemo(GifTextDemoIn, file);
}

void TLayerOptionsPanel::ShowTextOutDemo(int32_t Index)
{
    if (Index > 0)
        ShowAnimDemo(GifTextDemoOut, DemoFile("TextOut", Index));
}

void TLayerOptionsPanel::ShowClipartInDemo(int32_t Index)
{
    if (Index > 0)
        ShowAnimDemo(GifClipartDemoIn, DemoFile("ClipartIn", Index));
}

void TLayerOptionsPanel::ShowClipartOutDemo(int32_t Index)
{
    if (Index > 0)
        ShowAnimDemo(GifClipartDemoOut, DemoFile("ClipartOut", Index));
}

// One player, made at first use, serves all four pictures. When it cannot play the file, the stop
// also clears the picture's tag, so the next mouse move over the same icon tries again.
void TLayerOptionsPanel::ShowAnimDemo(TImage32 *Image, const QString &File)
{
    if (!AnimDemo)
        AnimDemo = std::make_unique<TGifDemo>();
    if (!AnimDemo->Play(*Image, File))
        StopGifAnimDemos();
}

const TGifReader *TLayerOptionsPanel::DemoGif() const
{
    return AnimDemo ? AnimDemo->Reader() : nullptr;
}

// Ends a start that is still waiting as well as a demo already playing, whichever browser it
// belongs to.
void TLayerOptionsPanel::StopGifAnimDemos()
{
    // The timer stands for the whole set: the loop below uses the pictures without a test, so they
    // must exist whenever the timer does.
    if (TimerGifAnim == nullptr)
        return;
    TimerGifAnim->SetEnabled(false);
    TimerGifAnim->SetTag(0);
    if (AnimDemo)
        AnimDemo->Stop();
    for (TImage32 *image : {GifTextDemoIn, GifTextDemoOut, GifClipartDemoIn, GifClipartDemoOut}) {
        image->SetVisible(false);
        image->SetTag(0);
    }
}
