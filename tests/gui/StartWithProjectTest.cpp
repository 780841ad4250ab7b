// A start with a saved project: four clips, a photo and a caption in a project of ratio Automatic,
// made through the window, then opened from the command line. The preview's page must show the
// whole picture at once, after seeks and after the window's size changes; Escape closes the program
// settings and the save-video wizard as their Cancel does.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QColor>
#include <QWidget>

namespace
{

struct TClip {
    const char *File;
    QColor Colour;
};
// Plain colours with a small moving test picture in the middle, 16:9 as Automatic takes it.
const TClip KClips[] = {{"red.mp4", QColor(0xE6, 0x3C, 0x1E)},
                        {"green.mp4", QColor(0x28, 0xBE, 0x3C)},
                        {"blue.mp4", QColor(0x46, 0x46, 0xE6)},
                        {"yellow.mp4", QColor(0xE6, 0xC8, 0x28)}};
const TClip KPhoto{"photo.png", QColor(0x3C, 0xC8, 0xDC)};
constexpr int KClipSeconds = 3;
const QString KCaption = QStringLiteral("Caption on the first clip");
const QString KStartWithProjectProject = QStringLiteral("start.zerazo");

// ---- the preview ----

// How the preview shows a clip of Colour: the share of the page in that colour, its upper and lower
// halves apart (a page drawn too tall or too low leaves one of them dark), and the page's shape.
struct TPageLook {
    QRect Page;
    double Top = 0;
    double Bottom = 0;
};

TPageLook LookAtPage(gui::TGuiDriver &D, const QColor &Colour)
{
    TPageLook look;
    look.Page = D.ControlRect(QStringLiteral("VyqProjectView"));
    const QImage shot = D.Grab(look.Page);
    const QRect all = shot.rect();
    look.Top = gui::ShareNear(shot, QRect(0, 0, all.width(), all.height() / 2), Colour, 40);
    look.Bottom = gui::ShareNear(shot, QRect(0, all.height() / 2, all.width(), all.height() / 2), Colour, 40);
    return look;
}

// The clip's colour fills both halves of the page (the test picture and the caption take a part of
// it), and the page is 16:9.
void ExpectPageShows(gui::TGuiDriver &D, const TClip &Clip, const QString &Shot)
{
    TPageLook look;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        look = LookAtPage(D, Clip.Colour);
        if ((look.Top > 0.6 && look.Bottom > 0.6) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    D.Shot(Shot);
    D.Expect(look.Top > 0.6 && look.Bottom > 0.6,
             QStringLiteral("the preview shows %1 on %2 % of its upper half and %3 % of its lower half")
                 .arg(QString::fromLatin1(Clip.File))
                 .arg(int(look.Top * 100))
                 .arg(int(look.Bottom * 100)));
    const double shape = double(look.Page.width()) * 9 / (double(look.Page.height()) * 16);
    D.Expect(std::abs(shape - 1) < 0.03, QStringLiteral("the preview's page is %1x%2, not 16:9")
                                             .arg(look.Page.width())
                                             .arg(look.Page.height()));
}

// The caption's letters (light pixels, the clips have none) sit inside the page, clear of its edges.
void ExpectCaptionInside(gui::TGuiDriver &D)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    const QImage shot = D.Grab(page);
    const QRect letters = gui::ColourBox(shot, shot.rect(), QColor(255, 255, 255), 30, 40);
    D.Expect(!letters.isEmpty(), QStringLiteral("no caption letters on the preview"));
    const QRect inner = shot.rect().adjusted(2, 2, -2, -2);
    D.Expect(inner.contains(letters),
             QStringLiteral("the caption's letters (%1,%2 %3x%4) reach the page's edge (%5x%6)")
                 .arg(letters.x())
                 .arg(letters.y())
                 .arg(letters.width())
                 .arg(letters.height())
                 .arg(page.width())
                 .arg(page.height()));
}

// Seeks with a click on the timeline's ruler above the middle of the picture of Colour (in the clip
// row, right of the row headers).
void SeekTo(gui::TGuiDriver &D, const QColor &Colour)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const QRect clipRow(91, line.height() / 2, line.width() - 91, line.height() / 2);
    // The clips' pictures are drawn as their thumbnails arrive, later on a busy machine.
    QRect item;
    D.WaitFor(QStringLiteral("a picture of colour %1 on the timeline").arg(Colour.name()), [&] {
        item = gui::ColourBox(D.Grab(line), clipRow, Colour, 10, 200);
        return !item.isEmpty();
    });
    const QString before = D.ControlText(QStringLiteral("LabelTime"));
    D.Display().Click(QPoint(line.left() + item.center().x(), line.top() + 8));
    D.WaitFor(QStringLiteral("the time label to follow the click"),
              [&] { return D.ControlText(QStringLiteral("LabelTime")) != before; });
}

// The program's main form, as the window's thread finds it.
TForm *ShownMainForm()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *form = dynamic_cast<TForm *>(TControl::FromWidget(w));
        if (form && form->Name() == QLatin1String("MainForm"))
            return form;
    }
    return nullptr;
}

// Opens a window through the menus, presses Escape in it, and expects it gone.
void EscapeCloses(gui::TGuiDriver &D, const QStringList &Menu, const QString &Window)
{
    D.ClickMenu(Menu);
    D.WaitWindow(Window);
    // Escape goes to the window that has the keys.
    D.WaitForMain(Window + QStringLiteral(" to take the keys"), [&] {
        const TControl *active = TControl::FromWidget(QApplication::activeWindow());
        return active && active->Name() == Window;
    });
    D.Shot(Window);
    D.Keys(QStringLiteral("Escape"));
    D.WaitFor(
        Window + QStringLiteral(" to close on Escape"), [&] { return !D.WindowShown(Window); }, 5000);
}

} // namespace

// ---- the project, made as a user makes it ----

GUI_PHASE(MakeProject)
{
    D.Run(QStringLiteral("four clips and a photo are added"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        // The next start saves through the wizard, whatever the clock chose at this one.
        gui::StoreExportDialogVariant(D, false);
        D.ClickMenu({QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectAddVideo")});
        QStringList names;
        for (const TClip &c : KClips)
            names << QString::fromLatin1(c.File);
        names << QString::fromLatin1(KPhoto.File);
        gui::ChooseFiles(D, C.Work, names);
        D.WaitFor(QStringLiteral("the status to count five clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('5'));
        });
    });

    D.Run(QStringLiteral("a caption is added at the start"), [&] {
        gui::AddTextThroughTitlesPage(D);
        // Its box on the timeline, selected, opens the text panel on a double click.
        QRect box;
        D.WaitFor(QStringLiteral("a caption box on the timeline"), [&] {
            const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
            box = gui::ColourBox(D.Grab(line), QRect(QPoint(), line.size()), QColor(217, 204, 235), 8, 200);
            box.translate(line.topLeft());
            return !box.isEmpty();
        });
        D.Display().DoubleClick(box.center());
        D.WaitShown(QStringLiteral("MemoText"));
        D.Click(QStringLiteral("MemoText"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KCaption);
        D.Keys(QStringLiteral("Tab"));
        D.Settle(300);
        D.Shot(QStringLiteral("caption-typed"));
    });

    gui::SaveAndExitStep(D, C.File(KStartWithProjectProject));
}

// ---- the start with it ----

GUI_PHASE(StartWithProject)
{
    D.Run(QStringLiteral("the window opens the project given"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        D.WaitFor(QStringLiteral("the status to count five clips"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('5'));
        });
    });

    D.Run(QStringLiteral("the first clip fills the preview's page, the caption inside"), [&] {
        ExpectPageShows(D, KClips[0], QStringLiteral("started"));
        ExpectCaptionInside(D);
    });

    D.Run(QStringLiteral("after seeks the page shows the whole picture"), [&] {
        // The photo closes the film; the first clip shows alone before its transition.
        SeekTo(D, KPhoto.Colour);
        ExpectPageShows(D, KPhoto, QStringLiteral("seek-photo"));
        SeekTo(D, KClips[0].Colour);
        ExpectPageShows(D, KClips[0], QStringLiteral("seek-first"));
    });

    D.Run(QStringLiteral("after the window grows and shrinks again the page shows the whole picture"), [&] {
        QRect before;
        // The page takes the panel's new size once the window has laid itself out.
        const QSize page = D.ControlRect(QStringLiteral("VyqProjectView")).size();
        const auto pageSized = [&](bool Same) {
            return (D.ControlRect(QStringLiteral("VyqProjectView")).size() == page) == Same;
        };
        D.OnMain([&] {
            if (TForm *form = ShownMainForm()) {
                before = QRect(form->Left(), form->Top(), form->Width(), form->Height());
                form->SetBounds(before.x(), before.y(), before.width() + 200, before.height() + 120);
            }
        });
        D.Expect(before.isValid(), QStringLiteral("no main form"));
        D.WaitFor(QStringLiteral("the page to grow with the window"), [&] { return pageSized(false); });
        ExpectPageShows(D, KClips[0], QStringLiteral("grown"));
        D.OnMain([&] {
            if (TForm *form = ShownMainForm())
                form->SetBounds(before.x(), before.y(), before.width(), before.height());
        });
        D.WaitFor(QStringLiteral("the page back at its size"), [&] { return pageSized(true); });
        ExpectPageShows(D, KClips[0], QStringLiteral("restored"));
        ExpectCaptionInside(D);
    });

    D.Run(QStringLiteral("Escape closes the program settings"), [&] {
        EscapeCloses(D, {QStringLiteral("MenuBarLabel5"), QStringLiteral("MenuItemProgramOptions")},
                     QStringLiteral("FormProgramOptions"));
    });

    D.Run(QStringLiteral("Escape closes the save-video wizard"), [&] {
        EscapeCloses(D, {QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileCreateHD")},
                     QStringLiteral("FormVideoWizard"));
    });

    D.Run(QStringLiteral("Exit closes the unchanged project"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, StartWithProjectShowsWholePicture)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("start-with-project"));
    for (const TClip &c : KClips) {
        const QString out = run.File(QString::fromLatin1(c.File));
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=%1:s=320x180:r=25:d=%2").arg(c.Colour.name()).arg(KClipSeconds),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=64x36:r=25:d=%1").arg(KClipSeconds), QStringLiteral("-filter_complex"),
             QStringLiteral("[0][1]overlay=128:72"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p")},
            out));
    }
    const QString photo = run.File(QString::fromLatin1(KPhoto.File));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=%1:s=320x180").arg(KPhoto.Colour.name()),
                                        QStringLiteral("-frames:v"), QStringLiteral("1")},
                                       photo));

    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("MakeProject"), QStringLiteral("StartWithProject"),
                                  KStartWithProjectProject));
}
