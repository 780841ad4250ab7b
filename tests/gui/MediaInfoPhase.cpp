// A file's information through the real window: a sounding clip is added and selected, Video › File
// information lists its video and audio streams at its size, then a tone added on the music row is
// selected and the row's own menu lists its audio stream alone. Checked in text and in pixels.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QImage>

#include <algorithm>

namespace
{

const QColor KMediaInfoClipColour(0x30, 0x60, 0xB0);
const QString KMediaInfoClip = QStringLiteral("info-clip.mp4");
const QString KTone = QStringLiteral("info-tone.mp3");
const QString KMediaInfoProject = QStringLiteral("info.zerazo");
constexpr int KSeconds = 4;

using gui::Main;

// The first music track's box on the timeline (timeline coordinates; empty when not drawn).
QRect FirstMusicBox(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineModel()->TrackList()->Count() == 0)
            return QRect();
        const auto &shown = f->TimeLineControl()->TimeLineBlock()->LayerMusic->VisibleTracks;
        if (shown.empty())
            return QRect();
        return QRect(QPoint(shown.front().Rect.Left, shown.front().Rect.Top),
                     QPoint(shown.front().Rect.Right - 1, shown.front().Rect.Bottom - 1));
    });
}

// Pixels of the information text on the screen shot: dark on the memo's white.
int TextPixels(const QImage &Screen, const QRect &Memo)
{
    const QImage memo = Screen.copy(Memo);
    int dark = 0;
    for (int y = 0; y < memo.height(); ++y)
        for (int x = 0; x < memo.width(); ++x)
            if (QColor(memo.pixel(x, y)).lightness() < 160)
                ++dark;
    return dark;
}

// Waits for the information window, checks its text holds Wanted and lacks Unwanted, that text is
// drawn, and closes it.
void ExpectInfo(gui::TGuiDriver &D, const QStringList &Wanted, const QStringList &Unwanted,
                const QString &Shot)
{
    D.WaitShown(QStringLiteral("InfoMemo"));
    D.WaitFor(QStringLiteral("the information to name ") + Wanted.join(QStringLiteral(", ")), [&] {
        const QString text = D.ControlText(QStringLiteral("InfoMemo"));
        for (const QString &w : Wanted)
            if (!text.contains(w))
                return false;
        return true;
    });
    const QString text = D.ControlText(QStringLiteral("InfoMemo"));
    for (const QString &w : Wanted)
        D.Expect(text.contains(w), QStringLiteral("the information lacks \"%1\": %2").arg(w, text));
    for (const QString &u : Unwanted)
        D.Expect(!text.contains(u), QStringLiteral("the information shows \"%1\": %2").arg(u, text));
    // The memo fills the window above its Close button (409 x 320 from 8, 48; the button at 317, 379).
    const QRect close = D.ControlRect(QStringLiteral("InfoForm.CancelButton"));
    const QRect memo(close.left() - 309, close.top() - 331, 409, 320);
    D.WaitFor(QStringLiteral("the information's text drawn"),
              [&] { return TextPixels(D.Grab(memo), QRect(QPoint(), memo.size())) > 300; });
    const int dark = TextPixels(D.Shot(Shot), memo);
    D.Expect(dark > 300, QStringLiteral("the information window draws only %1 text pixels in %2,%3 %4x%5")
                             .arg(dark)
                             .arg(memo.x())
                             .arg(memo.y())
                             .arg(memo.width())
                             .arg(memo.height()));
    D.Click(QStringLiteral("InfoForm.CancelButton"));
    D.WaitGone(QStringLiteral("InfoMemo"));
}

} // namespace

GUI_PHASE(MediaInfo)
{
    D.Run(QStringLiteral("a sounding clip is added"),
          [&] { gui::AddFileThroughButton(D, C.File(KMediaInfoClip), 1); });

    D.Run(QStringLiteral("Video › File information lists the clip's streams"), [&] {
        D.Display().Click(gui::ExpectedSlideRowBox(D, 0).center());
        D.WaitForMain(QStringLiteral("the clip to be selected"),
                      [] { return Main() && Main()->TimeLineModel()->IsSelect() > 0; });
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemInfoFile")});
        ExpectInfo(D,
                   {KMediaInfoClip, QStringLiteral("Video stream"), QStringLiteral("Audio stream"),
                    QStringLiteral("320x180"), QStringLiteral("Sample rate:")},
                   {}, QStringLiteral("clip-info"));
    });

    D.Run(QStringLiteral("the music row's menu adds a tone"), [&] {
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KTone));
        D.WaitFor(QStringLiteral("the tone on the music row"), [&] { return !FirstMusicBox(D).isEmpty(); });
    });

    D.Run(QStringLiteral("the tone's row menu lists its audio stream alone"), [&] {
        const QRect box = FirstMusicBox(D);
        const QPoint on = D.ControlRect(QStringLiteral("TimeLine")).topLeft() +
                          QPoint(box.center().x(), box.top() + box.height() / 3);
        D.Display().Click(on);
        D.WaitForMain(QStringLiteral("the tone to be selected"),
                      [] { return Main() && Main()->TimeLineModel()->IsTracksSelect() > 0; });
        D.ContextMenu(on, {QStringLiteral("ItemInfoAudioFile")});
        ExpectInfo(D, {KTone, QStringLiteral("Audio stream"), QStringLiteral("mp3")},
                   {QStringLiteral("Video stream")}, QStringLiteral("tone-info"));
    });

    gui::SaveAndExitStep(D, C.File(KMediaInfoProject));
}

TEST(GuiStory, TheFileInformationWindowListsAClipsAndAToneStreams)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("media-info"));
    ASSERT_TRUE(gui::MakeSoundingClip(run.File(KMediaInfoClip), KMediaInfoClipColour, KSeconds));
    ASSERT_TRUE(gui::MakeTone(run.File(KTone), KSeconds));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("MediaInfo")));
}
