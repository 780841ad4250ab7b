// The postcard wizard from the File menu: a template that asks for videos takes one on its files
// page, another template picked by its thumbnail while its demo plays asks about the surplus video
// (No keeps it, Yes lets it go), the photos it asks for added through the file dialog, its music
// page, a greeting typed over the live preview, and the finished postcard on the storyboard and in
// the saved project.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/postcard/TextLayerFrame.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineRows.h"
#include "src/timeline/control/TimeLineSlides.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QWidget>

#include <vector>

namespace
{

using gui::Main;

const char *const KPhotoRed = "card-red.png";
const char *const KPhotoGreen = "card-green.png";
const char *const KProject = "postcard.zerazo";
const char *const KTemplate = "friendship";
// Two videos and a photo.
const char *const KVideoTemplate = "holiday";
const char *const KClipBlue = "card-blue.mp4";
const QColor KBlue(0x10, 0x40, 0xE0);
// The template browser's selection frame.
const QColor KSelection(65, 155, 208);
const QColor KRed(0xE0, 0x10, 0x10);
const QColor KGreen(0x10, 0xC0, 0x10);

// The wizard while it is shown; null otherwise. Main thread only.
TFormWizardPostcard *Wizard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TFormWizardPostcard *>(TControl::FromWidget(w)); f && w->isVisible())
            return f;
    return nullptr;
}

QPoint ScreenPoint(const TControl &Control, int32_t X, int32_t Y)
{
    const TPoint p = Control.ClientToScreen({X, Y});
    return {p.X, p.Y};
}

// A point inside the thumbnail of the template Name, on the screen; null when it is not listed.
QPoint TemplatePoint(gui::TGuiDriver &D, const char *Name)
{
    return D.OnMain([Name] {
        TFormWizardPostcard *w = Wizard();
        if (!w)
            return QPoint();
        for (size_t i = 0; i < w->Templates().size(); ++i)
            if (w->Templates()[i].Name == QLatin1String(Name)) {
                TImageEnMView &b = *w->BrowserTemplates;
                b.ScrollToImage(int32_t(i));
                return ScreenPoint(b, b.ImageX(int32_t(i)) + 60, b.ImageY(int32_t(i)) + 50);
            }
        return QPoint();
    });
}

// The cell of the template Name with a margin for its selection frame, on the screen.
QRect TemplateCell(gui::TGuiDriver &D, const char *Name)
{
    return D.OnMain([Name] {
        TFormWizardPostcard *w = Wizard();
        if (!w)
            return QRect();
        for (size_t i = 0; i < w->Templates().size(); ++i)
            if (w->Templates()[i].Name == QLatin1String(Name)) {
                const TImageEnMView &b = *w->BrowserTemplates;
                return QRect(ScreenPoint(b, b.ImageX(int32_t(i)) - 6, b.ImageY(int32_t(i)) - 6),
                             QSize(b.ThumbWidth() + 12, b.ThumbHeight() + 12));
            }
        return QRect();
    });
}

int32_t WizardStep(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Wizard() ? Wizard()->Step() : -1; });
}

int32_t WizardFiles(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Wizard() ? int32_t(Wizard()->FileItems.size()) : -1; });
}

bool NextEnabled(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Wizard() && Wizard()->ButtonNext->Enabled(); });
}

// The first text's edit box on the editor page, on the screen; empty without one.
QRect FirstTextEdit(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFormWizardPostcard *w = Wizard();
        if (!w)
            return QRect();
        for (int32_t i = 0; i < w->ListTextLayers->ControlCount(); ++i) {
            auto *frame = dynamic_cast<postcard::TFrameEditTextLayer *>(w->ListTextLayers->Controls(i));
            if (!frame || !frame->Visible())
                continue;
            TWinControl *edit = frame->Memo->Visible() ? static_cast<TWinControl *>(frame->Memo)
                                                       : static_cast<TWinControl *>(frame->Edit);
            return QRect(ScreenPoint(*edit, 0, 0), QSize(edit->Width(), edit->Height()));
        }
        return QRect();
    });
}

// Every text of a saved project's elements, depth first.
QStringList SavedTexts(const QString &Project)
{
    TProjectFile file;
    file.SetFileName(Project);
    file.OpenFile(true);
    QStringList texts;
    std::vector<const TElementDocXML *> open;
    if (const TElementDocXML *root = file.GetRoot())
        open.push_back(root);
    while (!open.empty()) {
        const TElementDocXML *e = open.back();
        open.pop_back();
        if (!e->Text().isEmpty())
            texts << e->Text();
        for (const auto &child : e->Elements())
            open.push_back(child.get());
    }
    return texts;
}

int32_t Slides(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Main()->TimeLineModel()->FrameList()->Count(); });
}

} // namespace

GUI_PHASE(Postcard)
{
    gui::PassStartScreen(D);

    D.Run(QStringLiteral("File › the postcard item opens the wizard on its templates"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("ItemNewWizardPostcard")});
        D.WaitShown(QStringLiteral("FormWizardPostcard.BrowserTemplates"), 30000);
        D.WaitFor(QStringLiteral("the shipped templates"), [&] {
            return D.OnMain([] { return Wizard() ? Wizard()->BrowserTemplates->ImageCount() : 0; }) == 4;
        });
        D.Settle(500);
        D.Shot(QStringLiteral("postcard-templates"));
    });

    D.Run(QStringLiteral("a template that asks for videos takes one on its files page"), [&] {
        const QPoint at = TemplatePoint(D, KVideoTemplate);
        D.Expect(!at.isNull(), QStringLiteral("the video template is not listed"));
        D.Display().Click(at);
        D.Settle(300);
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.WaitFor(QStringLiteral("the files page"), [&] { return WizardStep(D) == 1; });
        D.WaitShown(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work, {QString::fromLatin1(KClipBlue)});
        D.WaitFor(
            QStringLiteral("the video in the wizard"), [&] { return WizardFiles(D) == 1; }, 30000);
        D.Settle(800);
        D.Shot(QStringLiteral("postcard-video"));
        const QImage files = D.Grab(D.ControlRect(QStringLiteral("FormWizardPostcard.BrowserFiles")));
        D.Expect(gui::ShareNear(files, files.rect(), KBlue, 50) > 0.01,
                 QStringLiteral("the video's thumbnail is not shown"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonBack"));
        D.WaitFor(QStringLiteral("the templates page"), [&] { return WizardStep(D) == 0; });
        D.WaitShown(QStringLiteral("FormWizardPostcard.BrowserTemplates"));
    });

    D.Run(QStringLiteral("the template's demo plays under the pointer and a click picks it"), [&] {
        const QPoint at = TemplatePoint(D, KTemplate);
        D.Expect(!at.isNull(), QStringLiteral("the template is not listed"));
        D.Display().MoveTo(at);
        D.Settle(1500);
        const QRect area(at - QPoint(50, 40), QSize(240, 130));
        const QImage first = D.Grab(area);
        QThread::msleep(1200);
        const QImage later = D.Grab(area);
        D.Shot(QStringLiteral("postcard-demo"));
        D.Expect(gui::DifferentPixels(first, later) > 200, QStringLiteral("the demo does not move"));
        D.Display().Click(at);
        D.Settle(300);
        D.Expect(
            D.ControlText(QStringLiteral("FormWizardPostcard.LabelHintTemplate")).contains(QLatin1Char('2')),
            QStringLiteral("the hint does not ask for the template's two photos"));
    });

    D.Run(QStringLiteral("the surplus video is asked about: No keeps it and its template"), [&] {
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.ClickButton(QStringLiteral("No"));
        D.Settle(500);
        D.Shot(QStringLiteral("postcard-surplus-no"));
        D.Expect(WizardStep(D) == 0, QStringLiteral("No left the templates page"));
        D.Expect(WizardFiles(D) == 1, QStringLiteral("No did not keep the video"));
        // The selection frame is back on the video template's thumbnail.
        const auto frame = [&](const char *Name) {
            const QRect cell = TemplateCell(D, Name);
            return gui::ShareNear(D.Grab(cell), QRect(QPoint(), cell.size()), KSelection, 20);
        };
        const double onVideoTemplate = frame(KVideoTemplate);
        D.Expect(onVideoTemplate > 0.02 && onVideoTemplate > frame(KTemplate) + 0.01,
                 QStringLiteral("the video template is not selected again"));
    });

    D.Run(QStringLiteral("picked again, Yes lets the video go and the files page opens empty"), [&] {
        D.Display().Click(TemplatePoint(D, KTemplate));
        D.Settle(300);
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.ClickButton(QStringLiteral("Yes"));
        D.WaitFor(QStringLiteral("the files page"), [&] { return WizardStep(D) == 1; });
        D.Expect(WizardFiles(D) == 0, QStringLiteral("the surplus video stayed"));
    });

    D.Run(QStringLiteral("the two photos come in through the file dialog and show as thumbnails"), [&] {
        D.WaitShown(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work, {QString::fromLatin1(KPhotoRed), QString::fromLatin1(KPhotoGreen)});
        D.WaitFor(
            QStringLiteral("two files in the wizard"), [&] { return WizardFiles(D) == 2; }, 30000);
        D.Settle(800);
        D.Shot(QStringLiteral("postcard-files"));
        const QImage files = D.Grab(D.ControlRect(QStringLiteral("FormWizardPostcard.BrowserFiles")));
        D.Expect(gui::ShareNear(files, files.rect(), KRed, 50) > 0.01,
                 QStringLiteral("the red photo's thumbnail is not shown"));
        D.Expect(gui::ShareNear(files, files.rect(), KGreen, 50) > 0.01,
                 QStringLiteral("the green photo's thumbnail is not shown"));
    });

    D.Run(QStringLiteral("the browser's popup deletes a photo and Ctrl+O brings it back"), [&] {
        // The second thumbnail: 150-pixel cells in a row from the browser's top left.
        const QRect browser = D.ControlRect(QStringLiteral("FormWizardPostcard.BrowserFiles"));
        D.ContextMenu(browser.topLeft() + QPoint(225, 75), {QStringLiteral("ItemDelFiles")});
        D.WaitFor(QStringLiteral("one file left"), [&] { return WizardFiles(D) == 1; });
        D.Settle(300);
        D.Shot(QStringLiteral("postcard-files-deleted"));
        D.Keys(QStringLiteral("Ctrl+O"));
        gui::ChooseFiles(D, C.Work, {QString::fromLatin1(KPhotoGreen)});
        D.WaitFor(
            QStringLiteral("two files again"), [&] { return WizardFiles(D) == 2; }, 30000);
        D.Settle(500);
        const QImage files = D.Grab(browser);
        D.Expect(gui::ShareNear(files, files.rect(), KGreen, 50) > 0.01,
                 QStringLiteral("the green photo's thumbnail is not back"));
    });

    D.Run(QStringLiteral("the music page shows the template's music"), [&] {
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.WaitFor(
            QStringLiteral("the music page"), [&] { return WizardStep(D) == 2; }, 30000);
        D.WaitShown(QStringLiteral("FormWizardPostcard.ListBoxMusic"));
        D.Settle(300);
        D.Shot(QStringLiteral("postcard-music"));
        D.Expect(D.OnMain([] { return Wizard()->ListBoxMusic->Count(); }) == 1,
                 QStringLiteral("the template's track is not listed"));
    });

    D.Run(QStringLiteral("the music volume is set in the faders dialog"), [&] {
        D.Click(QStringLiteral("FormWizardPostcard.ButtonMusicFaders"));
        D.WaitShown(QStringLiteral("FormFaders.TrackBarVolumeMusic"));
        D.Settle(300);
        D.Shot(QStringLiteral("postcard-music-faders"));
        // Home takes the slider to its lowest volume.
        D.Click(QStringLiteral("FormFaders.TrackBarVolumeMusic"));
        D.Keys(QStringLiteral("Home"));
        D.Settle(200);
        D.Click(QStringLiteral("FormFaders.ButtonSave"));
        D.WaitGone(QStringLiteral("FormFaders.TrackBarVolumeMusic"));
        D.Expect(D.OnMain([] { return int(Wizard()->TempTrackList->Volume()); }) == 5,
                 QStringLiteral("the music volume did not follow the slider"));
    });

    D.Run(QStringLiteral("the editor page shows the filled template"), [&] {
        D.Expect(NextEnabled(D), QStringLiteral("the editor page is not offered"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.WaitFor(
            QStringLiteral("the editor page"), [&] { return WizardStep(D) == 3; }, 60000);
        D.WaitShown(QStringLiteral("FormWizardPostcard.VyqProjectView"), 30000);
        D.Settle(1500);
        D.Shot(QStringLiteral("postcard-editor"));
        const QImage view = D.Grab(D.ControlRect(QStringLiteral("FormWizardPostcard.VyqProjectView")));
        D.Expect(gui::ShareNotDark(view, view.rect()) > 0.5, QStringLiteral("the preview is dark"));
    });

    D.Run(QStringLiteral("a greeting typed on the editor page shows in the preview"), [&] {
        const QRect view = D.ControlRect(QStringLiteral("FormWizardPostcard.VyqProjectView"));
        const QImage before = D.Grab(view);
        const QRect edit = FirstTextEdit(D);
        D.Expect(!edit.isEmpty(), QStringLiteral("no text to edit"));
        D.Display().Click(edit.center());
        D.Settle(200);
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("WWW MMM WWW"));
        D.Settle(1500);
        const QImage after = D.Grab(view);
        D.Shot(QStringLiteral("postcard-greeting"));
        D.Expect(gui::DifferentPixels(before, after) > 300, QStringLiteral("the greeting does not show"));
    });

    D.Run(QStringLiteral("the preview's sound button mutes and unmutes"), [&] {
        const QRect button = D.ControlRect(QStringLiteral("FormWizardPostcard.ButtonPlayerMute"));
        const QImage on = D.Grab(button);
        D.Click(QStringLiteral("FormWizardPostcard.ButtonPlayerMute"));
        D.Settle(300);
        D.Shot(QStringLiteral("postcard-muted"));
        D.Expect(D.OnMain([] { return Wizard()->ButtonPlayerMute->Tag() == 1; }),
                 QStringLiteral("the click did not mute the preview"));
        D.Expect(gui::DifferentPixels(on, D.Grab(button)) > 10,
                 QStringLiteral("the button does not look muted"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonPlayerMute"));
        D.Settle(300);
        D.Expect(D.OnMain([] { return Wizard()->ButtonPlayerMute->Tag() == 0; }),
                 QStringLiteral("the second click did not give the sound back"));
    });

    D.Run(QStringLiteral("a slide picked on the wizard's timeline shows in the preview"), [&] {
        const QRect view = D.ControlRect(QStringLiteral("FormWizardPostcard.VyqProjectView"));
        const QImage before = D.Grab(view);
        // The middle of the third slide on the timeline's slide row.
        const QPoint at = D.OnMain([] {
            TFormWizardPostcard *w = Wizard();
            if (!w || w->TimeLine()->FrameList()->Count() < 3)
                return QPoint();
            const TVideoItem *item = w->TimeLine()->FrameList()->GetFrame(2)->DataPointer();
            const TTimeLineBlock &block = *w->TimeLineControl->TimeLineBlock();
            const int64_t ms = item->time_offset_us / 1000 + item->Duration / 2;
            const int32_t x = TimeLineLeftPanel + block.TimeToPx(ms) - block.HPos();
            const int32_t y = block.LayerSlides->Top() + block.LayerSlides->Height() / 2;
            return ScreenPoint(*w->TimeLineControl, x, y);
        });
        D.Expect(!at.isNull(), QStringLiteral("the timeline has no third slide"));
        D.Display().Click(at);
        D.WaitFor(
            QStringLiteral("the third slide in the preview"),
            [&] { return D.OnMain([] { return Wizard()->EditorParts().Players->FilePlayIndex(); }) == 2; },
            10000);
        D.Settle(1500);
        D.Shot(QStringLiteral("postcard-timeline-pick"));
        D.Expect(gui::DifferentPixels(before, D.Grab(view)) > 300,
                 QStringLiteral("the picked slide does not show"));
    });

    D.Run(QStringLiteral("the finished postcard opens on the storyboard"), [&] {
        D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
        D.WaitShown(QStringLiteral("FormWizardPostcard.ButtonEditPostcard"));
        D.Settle(300);
        D.Shot(QStringLiteral("postcard-finish"));
        const QRect picture = D.ControlRect(QStringLiteral("FormWizardPostcard.ImageFinish"));
        D.Expect(gui::ShareNear(D.Grab(picture), QRect(QPoint(), picture.size()), QColor(0x3D, 0xB3, 0x5A),
                                40) > 0.05,
                 QStringLiteral("the finish picture does not show"));
        D.Expect(!D.ControlRect(QStringLiteral("FormWizardPostcard.LabelHintFinish")).isEmpty(),
                 QStringLiteral("the finish hint does not show"));
        D.Click(QStringLiteral("FormWizardPostcard.ButtonEditPostcard"));
        D.WaitGone(QStringLiteral("FormWizardPostcard.ButtonEditPostcard"), 30000);
        D.WaitFor(
            QStringLiteral("the postcard's slides"), [&] { return Slides(D) >= 3; }, 30000);
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        D.Settle(1500);
        D.Shot(QStringLiteral("postcard-storyboard"));
        // The slides of both photos: small boxes of their colours on the slide row.
        const QImage board = D.Grab(D.ControlRect(QStringLiteral("TimeLine")));
        const double pixels = double(board.width()) * board.height();
        D.Expect(gui::ShareNear(board, board.rect(), KRed, 60) * pixels > 60,
                 QStringLiteral("the storyboard does not show the red photo"));
        D.Expect(gui::ShareNear(board, board.rect(), KGreen, 60) * pixels > 60,
                 QStringLiteral("the storyboard does not show the green photo"));
    });

    gui::SaveAndExitStep(D, C.File(QString::fromLatin1(KProject)));
}

TEST(GuiStory, APostcardIsMadeWithTheWizard)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("postcard"));
    for (const auto &[name, colour] : {std::pair{KPhotoRed, KRed}, std::pair{KPhotoGreen, KGreen}}) {
        QImage photo(640, 360, QImage::Format_RGB32);
        photo.fill(colour);
        ASSERT_TRUE(photo.save(run.File(QString::fromLatin1(name))));
    }
    ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(KClipBlue)), KBlue, 3));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("Postcard")));
    // The saved postcard's slides show the user's photos.
    const QStringList texts = SavedTexts(run.File(QString::fromLatin1(KProject)));
    for (const char *photo : {KPhotoRed, KPhotoGreen})
        EXPECT_TRUE(texts.contains(run.File(QString::fromLatin1(photo)))) << photo;
}
