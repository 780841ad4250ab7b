// The title editor as a user reaches it: a double click on a title clip on the timeline opens it; the
// page is coloured green on the background tab, a text shown from 1 s to 3 s and a red rectangle are
// added, the rectangle is coloured blue on the shape tab, the page is saved as a template and then
// applied to the clip, which the preview then shows with the blue rectangle; opened again, the editor
// shows the title on its green page; the saved project holds both layers.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/VideoItem.h"
#include "src/templateeditor/FormTemplateWizard.h"
#include "src/templateeditor/FrameTitleTemplate.h"
#include "src/templateeditor/TemplateFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTabBar>
#include <QWidget>

namespace
{

// Three pure primaries: two of them always differ by 255 in two channels, so a pixel that passes
// for one colour can't also pass for another when the steps tell page, old rectangle and new
// rectangle apart.
const QColor KTemplateEditorRed(0xFF, 0x00, 0x00);
const QColor KTemplateEditorBlue(0x00, 0x00, 0xFF);
const QColor KTemplateEditorGreen(0x00, 0xFF, 0x00);
// Typed into the save box and then used again to build the name of the expected file, so it has to
// hold characters that a file name allows.
const QString KTemplateEditorTemplate = QStringLiteral("My title");
// The phase saves under this name and the test body reads the same file afterwards, so both take
// it from here.
const QString KTemplateEditorProject = QStringLiteral("titled.zerazo");

// The centre of a tab of the editor's page control, on the screen.
QPoint EditorTab(gui::TGuiDriver &D, int Index)
{
    // Collects one entry for every tab bar looked at. The lambda fills it by reference, and it
    // ends up in the failure text, where it tells a hidden bar from one with too few tabs.
    QString seen;
    const QPoint at = D.OnMain([&seen, Index] {
        // Without an open editor the pointer stays null and the result is a null point, which the
        // check after the call turns into a failure of the step instead of a crash.
        auto *pages =
            FormTEMPLATEWizard != nullptr
                ? dynamic_cast<TControl *>(FormTEMPLATEWizard->FrameTitleTemplate->PageControlEditor)
                : nullptr;
        if (pages == nullptr)
            return QPoint();
        // findChildren goes down through nested widgets too, so the bars of inner page controls
        // can turn up here. The first visible bar with enough tabs is taken; index 3, for example,
        // needs a bar of at least four tabs.
        for (QTabBar *bar : pages->Widget()->findChildren<QTabBar *>()) {
            seen += QStringLiteral(" bar %1 visible %2").arg(bar->count()).arg(bar->isVisible());
            if (bar->isVisible() && Index < bar->count())
                return bar->mapToGlobal(bar->tabRect(Index).center());
        }
        return QPoint();
    });
    // A null QPoint is (0, 0), so the screen's top left corner stands for "not found". The check
    // comes before the return so that no caller clicks there.
    D.Expect(!at.isNull(), QStringLiteral("tab %1 of the editor is not shown:").arg(Index) + seen);
    return at;
}

double ShareOf(gui::TGuiDriver &D, const QString &Control, const QColor &Colour)
{
    // Grabs the control anew on every call, so a wait that calls this in its condition sees the
    // current picture. The share is a fraction of the whole control, whatever surrounds the page
    // included: 0.5 means half of its pixels.
    const QImage shot = D.Grab(D.ControlRect(Control));
    return gui::ShareNear(shot, shot.rect(), Colour, 40);
}

// The stored layer text of the first item on the timeline, read from the project's model and not
// from the editor. No frame or no item gives an empty string, so a wait that searches the text
// just goes on waiting.
QString TitleLayers(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        const TTimeLineModel &m = *MainForm->TimeLineControl()->Model();
        const TFrame *frame = m.FrameList()->Count() > 0 ? m.FrameList()->GetFrame(0) : nullptr;
        const TVideoItem *item = frame ? frame->DataPointer() : nullptr;
        return item ? item->LayersData : QString();
    });
}

// A double click on the first slide opens the title editor; back once its page is shown.
void OpenTitleEditorFromItsSlide(gui::TGuiDriver &D)
{
    // The slide's box is in screen coordinates, while the double click takes a position as
    // fractions of the control. The control's corner is taken off first and the rest divided by
    // its size: a slide centre 100 pixels into a timeline 1000 pixels wide becomes 0.1.
    const QRect box = gui::ExpectedSlideRowBox(D, 0);
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const QPoint at = box.center() - line.topLeft();
    D.DoubleClick(QStringLiteral("TimeLine"), double(at.x()) / line.width(), double(at.y()) / line.height());
    // The window comes first and its page view second, because the steps that follow measure
    // colours in that view.
    D.WaitWindow(QStringLiteral("FormTEMPLATEWizard"));
    D.WaitShown(QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"));
}

} // namespace

// The steps build on each other and can't be reordered: the editor opened in the second step stays
// open until Apply closes it, and the colours, layers and template checked later are those made
// earlier.
GUI_PHASE(TemplateEditor)
{
    D.Run(QStringLiteral("a title clip is on the timeline"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Settle(500);
        // A blank title template, queued as a double click in the titles browser queues one.
        const QString blank = C.File(QStringLiteral("blank-title.brtz"));
        // The view that builds the blank page lives inside this call alone and is gone once the
        // file is written. SaveTemplateFile hands back a text, and an empty one counts as success,
        // hence the isEmpty.
        const bool made = D.OnMain([&] {
            TVyqProjectView view(nullptr);
            // 720 by 405 is a 16:9 page. The size is set before the page is emptied and saved, so
            // the file carries it.
            view.View()->Format()->SetSize({720, 405});
            view.View()->Empty();
            const QString folder = C.File(QStringLiteral("blank-doc"));
            QDir().mkpath(folder);
            return SaveTemplateFile(view.View(), blank, folder, false, {}).isEmpty();
        });
        D.Expect(made, QStringLiteral("the blank title template was not written"));
        // The record goes into the queue before the timer is switched on, so the timer finds it
        // there when it fires. Nothing reads the returned true.
        D.OnMain([&] {
            MainForm->AddFilesQueue()->NewFiles.push_back(TNewFileRec{nfkTitle, 0, blank});
            MainForm->AddFilesTimer()->SetEnabled(true);
            return true;
        });
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
        // The counter in the status and the box on the slide row are waited for separately,
        // because the next step needs the box itself: it aims its double click there.
        D.WaitFor(QStringLiteral("the title on the slide row"),
                  [&] { return !gui::SlideRowBox(D, 0).isEmpty(); });
    });

    D.Run(QStringLiteral("a double click on the title opens its editor"), [&] {
        OpenTitleEditorFromItsSlide(D);
        D.Shot(QStringLiteral("editor-open"));
    });

    D.Run(QStringLiteral("the page is coloured green on the background tab"), [&] {
        // EditorTab gives a screen point, so the click goes to the display and not through a
        // control's name. Tab 0 is the background tab.
        D.Display().Click(EditorTab(D, 0), 1);
        D.WaitShown(QStringLiteral("FormTEMPLATEWizard.ShapeBgSolid"));
        gui::ChooseColour(D, QStringLiteral("FormTEMPLATEWizard.ShapeBgSolid"), KTemplateEditorGreen);
        // The page fills most of the view, so more than half of it has to turn green. A small
        // swatch or a frame in that colour would not be enough.
        D.WaitFor(QStringLiteral("a green page in the editor"), [&] {
            return ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorGreen) >
                   0.5;
        });
        D.Shot(QStringLiteral("page-green"));
    });

    D.Run(QStringLiteral("a text shown from 1 s to 3 s and a red rectangle are added"), [&] {
        D.Display().Click(EditorTab(D, 1), 1);
        D.WaitShown(QStringLiteral("FormTEMPLATEWizard.ButtonAddText"));
        D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonAddText"));
        // The form is looked up again on each try and may be null. One active layer means that the
        // new text is the selected one, so the text box and the span field below act on it.
        D.WaitFor(QStringLiteral("the new text the page's one active layer"), [&] {
            return D.OnMain([] {
                TFrameTitleTemplate *f =
                    FormTEMPLATEWizard ? FormTEMPLATEWizard->FrameTitleTemplate : nullptr;
                return f && f->ProjectViewMenu->View()->GetActiveLayerCount() == 1;
            });
        });
        D.Shot(QStringLiteral("text-added"));
        D.Click(QStringLiteral("FormTEMPLATEWizard.MemoText"));
        // Keys go to whichever control has the focus, so typing waits until the text box has it.
        D.WaitFor(QStringLiteral("the text box to have the keys"),
                  [&] { return D.HasFocus(QStringLiteral("FormTEMPLATEWizard.MemoText")); });
        // Selects what the box already holds, so the typed word replaces it and is not added to
        // it.
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("Hello"));
        D.WaitFor(QStringLiteral("the text box to read Hello"), [&] {
            return D.ControlText(QStringLiteral("FormTEMPLATEWizard.MemoText")) == QStringLiteral("Hello");
        });
        D.Shot(QStringLiteral("text-typed"));
        // The span field takes digits only, its separators stay in place.
        D.Click(QStringLiteral("FormTEMPLATEWizard.CutEdit"), 0.02, 0.5);
        D.Keys(QStringLiteral("Home"));
        // Eighteen digits, nine for each end of the span: 000001000 fills 00:00:01.000 and
        // 000003000 fills 00:00:03.000. The caret has to stand at the very start, which is what
        // the Home key before it is for.
        D.Type(QStringLiteral("000001000000003000"));
        D.Keys(QStringLiteral("Tab"));
        D.WaitFor(QStringLiteral("the span to read 00:00:01.000 - 00:00:03.000"), [&] {
            return D.ControlText(QStringLiteral("FormTEMPLATEWizard.CutEdit")) ==
                   QStringLiteral("00:00:01.000 - 00:00:03.000");
        });
        // Tab 3 holds the shapes. Its button opens a menu, and the rectangle is picked from that
        // open menu.
        D.Display().Click(EditorTab(D, 3), 1);
        D.WaitShown(QStringLiteral("FormTEMPLATEWizard.ButtonAddShape"));
        D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonAddShape"));
        D.ClickShownMenuItem(QStringLiteral("PMS_AddRectangle"));
        // The page is green by now, so red on more than 2 % of the view can be put down to the new
        // rectangle.
        D.WaitFor(QStringLiteral("a red rectangle on the editor's page"), [&] {
            return ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorRed) >
                   0.02;
        });
        D.Shot(QStringLiteral("editor-layers"));
    });

    D.Run(QStringLiteral("the rectangle is coloured blue on the shape tab"), [&] {
        // Nothing is clicked between adding the rectangle and this step, so the colour goes to the
        // layer that was just added.
        gui::ChooseColour(D, QStringLiteral("FormTEMPLATEWizard.ShapeShapeSolid"), KTemplateEditorBlue);
        // Both halves are needed: blue above 2 % shows the new colour, and red below 0.2 % shows
        // that it replaced the old one. In a view of 200000 pixels that is more than 4000 blue and
        // fewer than 400 red ones.
        D.WaitFor(QStringLiteral("a blue rectangle on the editor's page"), [&] {
            return ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorBlue) >
                       0.02 &&
                   ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorRed) <
                       0.002;
        });
        D.Shot(QStringLiteral("shape-blue"));
    });

    D.Run(QStringLiteral("the page is saved as a template under a typed name"), [&] {
        D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonSaveTemplate"));
        D.WaitWindow(QStringLiteral("EditForm"));
        D.Click(QStringLiteral("EditForm.TextEdit"));
        D.WaitFor(QStringLiteral("the name box to have the keys"),
                  [&] { return D.HasFocus(QStringLiteral("EditForm.TextEdit")); });
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KTemplateEditorTemplate);
        // OK is pressed only after the box reads the full name; pressed earlier, it could save
        // under a name cut short.
        D.WaitFor(QStringLiteral("the name box to read ") + KTemplateEditorTemplate, [&] {
            return D.ControlText(QStringLiteral("EditForm.TextEdit")) == KTemplateEditorTemplate;
        });
        D.Click(QStringLiteral("EditForm.OKButton"));
        D.WaitFor(QStringLiteral("the input box to close"),
                  [&] { return !D.WindowShown(QStringLiteral("EditForm")); });
        // The folder is joined without a separator of its own, so AppDataFolder has to end in one.
        const QString found = D.OnMain([] { return AppDataFolder; }) + QStringLiteral("Templates/TITLE/") +
                              KTemplateEditorTemplate + QStringLiteral(".brtz");
        // A QFileInfo keeps what it has read, so a new one is made on each try. A missing file has
        // size 0, so this waits for the file to exist and to have content.
        D.WaitFor(QStringLiteral("the template file ") + found, [&] { return QFileInfo(found).size() > 0; });
    });

    D.Run(QStringLiteral("apply closes the editor and the preview shows the rectangle"), [&] {
        D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonApply"));
        D.WaitFor(QStringLiteral("the editor to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormTEMPLATEWizard")); });
        // The project's data is checked before the picture: the typed word and the rectangle's
        // class name both have to stand in the clip's layer text.
        D.WaitFor(QStringLiteral("the title's layers in the project"), [&] {
            const QString layers = TitleLayers(D);
            return layers.contains(QStringLiteral("Hello")) &&
                   layers.contains(QStringLiteral("TVyqLayerShapeRect"));
        });
        D.WaitFor(QStringLiteral("the blue rectangle on the preview"),
                  [&] { return ShareOf(D, QStringLiteral("VyqProjectView"), KTemplateEditorBlue) > 0.01; });
        D.Shot(QStringLiteral("applied"));
    });

    D.Run(QStringLiteral("opened again, the editor shows the title on its green page"), [&] {
        OpenTitleEditorFromItsSlide(D);
        // Both colours together show that the page's background and the shape came back from the
        // clip, since the editor was closed in between.
        D.WaitFor(QStringLiteral("the green page and the blue rectangle in the editor"), [&] {
            return ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorGreen) >
                       0.5 &&
                   ShareOf(D, QStringLiteral("FormTEMPLATEWizard.ProjectViewMenu"), KTemplateEditorBlue) >
                       0.02;
        });
        D.Shot(QStringLiteral("reopened"));
        // Left through Cancel, so the project saved next holds what Apply stored. The wait makes
        // sure the editor is gone before the main window is used again.
        D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonCancel"));
        D.WaitFor(QStringLiteral("the editor to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormTEMPLATEWizard")); });
    });

    gui::SaveAndExitStep(D, C.File(KTemplateEditorProject));
}

TEST(GuiStory, ATitleIsEditedFromTheTimelineSavedAsATemplateAndApplied)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("template-editor"));
    // A failed phase ends the test here, as there may be no project file to read after it.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TemplateEditor")));
    QFile project(run.File(KTemplateEditorProject));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly)) << "no saved project";
    const QByteArray saved = project.readAll();
    // A plain byte search in the saved file, which works because the layer class names and the
    // typed word stand in it as readable text.
    EXPECT_TRUE(saved.contains("TVyqLayerShapeRect")) << "the rectangle is not in the saved project";
    EXPECT_TRUE(saved.contains("TVyqLayerText") && saved.contains("Hello"))
        << "the text is not in the saved project";
}
