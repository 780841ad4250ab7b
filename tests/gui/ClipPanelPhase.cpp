// A clip's properties panel through the real window: a clip with sound and a photo are added, the
// edit button opens the clip's panel, a typed volume of 200 % (undone and redone) moves the bar and
// reaches the clip, and the saved project carries it. The video's Speed category and the photo's
// General category are drawn with their controls; a click on the other clip on the timeline shows
// that clip's sections; a brightness typed for the photo and applied is one Undo.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Forms.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <cstdlib>

namespace
{

const QColor KClipPanelClipColour(0x30, 0x50, 0xA0);
const QString KClipPanelClip = QStringLiteral("sounding.mp4");
const QString KPhoto = QStringLiteral("still.png");
// The test fills the photo with this colour and the phase looks for it in the preview's middle, so
// both have to use the one constant.
const QColor KPhotoColour(0xC0, 0x80, 0x30);
const QString KClipPanelProject = QStringLiteral("clip-panel.zerazo");
constexpr int KSeconds = 4;

using gui::Main;

// The first clip's sound gain, read on the window's thread; negative without a clip.
double FirstClipGain(gui::TGuiDriver &D)
{
    // The callers compare the result with 1.0 and 2.0 by ==, which works because both are exact in
    // a double. The -1 for a missing clip can equal neither, so a wait simply goes on.
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f || f->TimeLineModel()->FrameList()->Count() == 0)
            return -1.0;
        return f->TimeLineModel()->FrameList()->GetFrame(0)->DataPointer()->GainVolume;
    });
}

// How many colours a grab holds: a blank or unpainted area has one or two.
int Colours(const QImage &Image)
{
    // Whole pixel values are collected in a set, so its size is the number of different colours.
    // An empty grab gives 0 and fails each threshold used below.
    QSet<QRgb> seen;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            seen.insert(Image.pixel(x, y));
    return int(seen.size());
}

// A category panel and one of its controls are shown and painted.
void ExpectDrawn(gui::TGuiDriver &D, const QString &Panel, const QString &Control)
{
    // The order matters: shown, then laid out, then painted. Grabbing earlier would measure an
    // area the control has not reached yet.
    D.WaitShown(Control);
    // The category's panel lays its controls out once it shows.
    QRect panel, control;
    // Both rectangles are read afresh on each try and keep the values of the last one, so the
    // grabs below use the layout that passed the test.
    D.WaitFor(QStringLiteral("%1 laid out inside %2").arg(Control, Panel), [&] {
        panel = D.ControlRect(Panel);
        control = D.ControlRect(Control);
        return panel.contains(control);
    });
    D.WaitFor(QStringLiteral("%1 drawn").arg(Panel), [&] { return Colours(D.Grab(panel)) > 8; });
    // A flat fill with a plain frame has two colours, so a control needs at least a third to count
    // as painted. The panel, which holds the control and its surroundings, needs more than eight.
    D.WaitFor(QStringLiteral("%1 drawn").arg(Control), [&] { return Colours(D.Grab(control)) > 2; });
}

// The mean of a grab's channels, 0 to 255.
double Lightness(const QImage &Image)
{
    // The sum runs over three channels of each pixel, hence the division by 3 x width x height.
    // The photo's colour (192, 128, 48) gives 368 / 3, about 122.7. A null grab returns 0 instead
    // of dividing by zero.
    double sum = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            sum += qRed(p) + qGreen(p) + qBlue(p);
        }
    return Image.isNull() ? 0 : sum / (3.0 * Image.width() * Image.height());
}

// The saved project's first clip's gain; negative when not found.
double SavedClipGain(const QString &Name)
{
    // Reads the file itself, without the window, so it checks what was written and not what the
    // program still holds in memory. The loop returns at the first Item, so later clips are not
    // looked at; -1 is also the fallback handed to ReadDouble.
    TProjectFile file;
    file.SetFileName(Name);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (!root)
        return -1;
    for (const auto &child : root->Elements())
        if (child->Name() == u"Item")
            return file.ReadDouble(child.get(), QStringLiteral("GainVolume"), -1);
    return -1;
}

} // namespace

GUI_PHASE(ClipPanel)
{
    // The order of adding fixes the indices used in all later steps: the video is frame 0, the
    // photo frame 1.
    D.Run(QStringLiteral("a clip with sound and a photo are added"), [&] {
        gui::AddFileThroughButton(D, C.File(KClipPanelClip), 1);
        gui::AddFileThroughButton(D, C.File(KPhoto), 2);
    });

    D.Run(QStringLiteral("the edit button opens the clip's panel"), [&] {
        D.OnMain([] {
            if (TMainForm *f = Main())
                f->TimeLineModel()->SelectFrame(0, false, false);
            return 0;
        });
        // The button has to be enabled by the selection made above before a click on it can do
        // anything.
        gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.WaitShown(QStringLiteral("EditAudioVolumePrc"));
        // Only the start of the text is compared, so whatever follows the number in the box does
        // not matter. This is the baseline for the volume steps.
        D.Expect(D.ControlText(QStringLiteral("EditAudioVolumePrc")).startsWith(QStringLiteral("100")),
                 QStringLiteral("the volume reads %1, not 100 %")
                     .arg(D.ControlText(QStringLiteral("EditAudioVolumePrc"))));
        D.Shot(QStringLiteral("panel-open"));
    });

    D.Run(QStringLiteral("a typed volume of 200 % moves the bar and reaches the clip"), [&] {
        // The box takes per cent and the clip stores a factor, so 200 has to arrive as 2.0. The
        // condition looks at the clip, since the text alone would change by mere typing.
        gui::TypeVolume(D, 200, QStringLiteral("the clip's gain to become 2"),
                        [&] { return FirstClipGain(D) == 2.0; });
        D.Shot(QStringLiteral("volume-200"));
    });

    D.Run(QStringLiteral("Undo takes the volume back to 100 %, Redo to 200 % again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the clip's gain to become 1"), [&] { return FirstClipGain(D) == 1.0; });
        // The clip and the panel are checked apart: the model can be right while the open panel
        // still shows the old number.
        D.WaitFor(QStringLiteral("the panel to read 100 %"), [&] {
            return D.ControlText(QStringLiteral("EditAudioVolumePrc")).startsWith(QStringLiteral("100"));
        });
        // Redo leaves the gain at 2, and later steps rely on it: the panel has to read 200 again,
        // the photo's Undo must not touch it, and the saved file has to hold 2.0.
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the clip's gain to become 2 again"),
                  [&] { return FirstClipGain(D) == 2.0; });
        D.Shot(QStringLiteral("volume-redone"));
    });

    D.Run(QStringLiteral("the video's Speed category shows its list, bar and marks"), [&] {
        D.Click(QStringLiteral("ButtonCtgSpeed"));
        ExpectDrawn(D, QStringLiteral("PanelSpeed"), QStringLiteral("SpeedBar"));
        ExpectDrawn(D, QStringLiteral("PanelSpeed"), QStringLiteral("SpeedBox"));
        D.Shot(QStringLiteral("video-speed"));
    });

    D.Run(QStringLiteral("a click on the photo shows the photo's sections, one on the video the video's"),
          [&] {
              // The panel stays open while the clip is changed by a click on the timeline, so its
              // sections have to follow the selection by themselves.
              D.Display().Click(gui::SlideRowBox(D, 1).center());
              D.WaitForMain(QStringLiteral("the photo selected"),
                            [] { return Main() && Main()->TimeLineModel()->FrameIndex() == 1; });
              // The Speed button belongs to the video's sections. Waiting until it is gone keeps
              // the checks below from looking at the sections of the clip selected before.
              D.WaitGone(QStringLiteral("ButtonCtgSpeed"));
              D.Click(QStringLiteral("ButtonCtgGeneral"));
              D.WaitShown(QStringLiteral("DecimalSpinEditLength"));
              // These are checked once and not polled, because the waits above have already seen
              // the panel change over to the photo.
              for (const char *name : {"ButtonCut", "EditAudioVolumePrc"})
                  D.Expect(!D.IsShown(QString::fromLatin1(name)),
                           QStringLiteral("the photo's panel shows %1").arg(name));
              D.Shot(QStringLiteral("photo-clicked"));
              D.Display().Click(gui::SlideRowBox(D, 0).center());
              D.WaitForMain(QStringLiteral("the video selected"),
                            [] { return Main() && Main()->TimeLineModel()->FrameIndex() == 0; });
              D.WaitShown(QStringLiteral("ButtonCut"));
              D.WaitShown(QStringLiteral("EditAudioVolumePrc"));
              D.WaitShown(QStringLiteral("ButtonCtgSpeed"));
              // The length box is the photo's, and the wait for the video's three controls comes
              // first, so a leftover of the photo's panel shows up here.
              D.Expect(!D.IsShown(QStringLiteral("DecimalSpinEditLength")),
                       QStringLiteral("the video's panel shows a length"));
              // A panel that came back with its starting value would read 100, so 200 shows that
              // it was filled from the clip.
              D.Expect(D.ControlText(QStringLiteral("EditAudioVolumePrc")).startsWith(QStringLiteral("200")),
                       QStringLiteral("the video's volume reads %1, not 200 %")
                           .arg(D.ControlText(QStringLiteral("EditAudioVolumePrc"))));
          });

    D.Run(QStringLiteral("a photo's General category shows its length and flips"), [&] {
        D.OnMain([] {
            if (TMainForm *f = Main())
                f->TimeLineModel()->SelectFrame(1, false, false);
            return 0;
        });
        gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.Click(QStringLiteral("ButtonCtgGeneral"));
        ExpectDrawn(D, QStringLiteral("PanelGeneral"), QStringLiteral("DecimalSpinEditLength"));
        ExpectDrawn(D, QStringLiteral("PanelGeneral"), QStringLiteral("CheckBoxHFlip"));
        D.Shot(QStringLiteral("photo-general"));
    });

    D.Run(QStringLiteral("a photo's Improvements category shows both filter rows whole"), [&] {
        D.Click(QStringLiteral("ButtonCtgImprovement"));
        // The drawing is awaited first, so that the loop below judges the finished layout. A
        // control can be shown and still be clipped by its panel, which is why the loop asks for
        // IsFullyShown.
        ExpectDrawn(D, QStringLiteral("PanelImprovement"), QStringLiteral("NoiseBox"));
        D.Shot(QStringLiteral("photo-improvements"));
        for (const char *name : {"SharpnessBox", "SharpnessLevelEdit", "LabelSharpnessLevelCaption",
                                 "NoiseBox", "NoiseLevelEdit", "LabelNoiseLevelCaption"})
            D.Expect(D.IsFullyShown(QString::fromLatin1(name)), QStringLiteral("%1 is cut off").arg(name));
    });

    D.Run(QStringLiteral("a brightness of 20 typed for the photo and applied is one Undo"), [&] {
        // Brightness and effect stack are two fields of the clip that one edit changes together,
        // so they are read together. The -1 differs from both 0 and 20, so a missing photo passes
        // none of the checks.
        struct TState {
            int32_t Brightness = -1;
            QString Effects;
        };
        const auto photo = [&D] {
            return D.OnMain([] {
                TState s;
                TMainForm *f = Main();
                // The photo is frame 1, so at least two frames have to exist before GetFrame(1) is
                // called.
                if (!f || f->TimeLineModel()->FrameList()->Count() < 2)
                    return s;
                const TVideoItem *item = f->TimeLineModel()->FrameList()->GetFrame(1)->DataPointer();
                s.Brightness = item->UpdateVideo.Brightness;
                s.Effects = item->EffectsData;
                return s;
            });
        };
        const TState before = photo();
        D.Expect(before.Brightness == 0,
                 QStringLiteral("the photo starts at brightness %1").arg(before.Brightness));
        // The photo under the cursor: the preview's middle shows its colour.
        D.Display().Click(gui::SlideRowBox(D, 1).center());
        const QRect preview = D.ControlRect(QStringLiteral("VyqProjectView"));
        // The grab is 5 x 5 pixels and starts two left of and two above the centre, so its pixel
        // (2, 2) is the centre of the preview.
        const auto middle = [&] {
            return QColor(D.Grab(QRect(preview.center() - QPoint(2, 2), QSize(5, 5))).pixel(2, 2));
        };
        // The differences of the three channels are added up and have to stay below 24. (200, 130,
        // 50) against the photo's (192, 128, 48) gives 8 + 2 + 2 = 12 and counts as near.
        const auto near = [](const QColor &A, const QColor &B) {
            return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) +
                       std::abs(A.blue() - B.blue()) <
                   24;
        };
        D.WaitFor(QStringLiteral("the preview to show the photo"),
                  [&] { return near(middle(), KPhotoColour); });
        // Measured only after the photo is seen in the preview; taken earlier, the video's frame
        // could become the baseline for both comparisons below.
        const double dark = Lightness(D.Grab(preview));
        D.Click(QStringLiteral("ButtonCtgQuality"));
        D.Click(QStringLiteral("EditBrightnessMain"));
        // Selecting the old text first lets the typed 20 replace it; otherwise the digits would
        // join what is there. Tab then takes the focus out of the box before the panel is closed.
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("20"));
        D.Keys(QStringLiteral("Tab"));
        D.Click(QStringLiteral("ButtonOptionsClose"));
        D.WaitGone(QStringLiteral("FormOptions"));
        D.WaitFor(QStringLiteral("the photo's brightness and its effect stack stored"), [&] {
            const TState s = photo();
            return s.Brightness == 20 && s.Effects != before.Effects;
        });
        // Compared over the whole preview on the scale of 0 to 255, so the rise has to exceed 5 on
        // average, more than the 2 allowed as noise after the Undo.
        D.WaitFor(QStringLiteral("the preview to get lighter"),
                  [&] { return Lightness(D.Grab(preview)) > dark + 5; });
        D.Shot(QStringLiteral("photo-brighter"));
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // Undo is pressed once and both fields have to be back in the same reading. Were they
        // stored as two undo steps, one of them would still be changed.
        D.WaitFor(QStringLiteral("one Undo to take back the brightness and the effect stack"), [&] {
            const TState s = photo();
            return s.Brightness == 0 && s.Effects == before.Effects;
        });
        // The volume is the older edit in the undo history, so a gain other than 2 would mean that
        // the Undo went back too far.
        D.Expect(FirstClipGain(D) == 2.0, QStringLiteral("the Undo took the video's volume back too"));
        // The near test lets a small shift of all channels pass, so the lightness, within 2 of the
        // earlier value, is checked as well.
        D.WaitFor(QStringLiteral("the preview to show the photo as before"),
                  [&] { return near(middle(), KPhotoColour) && Lightness(D.Grab(preview)) < dark + 2; });
    });

    // This has to come last: the test reads the gain from the file written here.
    gui::SaveAndExitStep(D, C.File(KClipPanelProject));
}

TEST(GuiStory, AClipsVolumeIsSetInItsPanelAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("clip-panel"));
    ASSERT_TRUE(
        gui::MakeSoundingClip(run.File(KClipPanelClip), KClipPanelClipColour, KSeconds, QSize(320, 240)));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(KPhotoColour);
    ASSERT_TRUE(photo.save(run.File(KPhoto)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ClipPanel")));
    // Read after the phase has ended, so the file is complete.
    EXPECT_DOUBLE_EQ(SavedClipGain(run.File(KClipPanelProject)), 2.0);
}
