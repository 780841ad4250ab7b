// Message boxes over the modal tool and wizard windows (remove pauses, cutting, the postcard wizard,
// censorship, the save-video wizard), under a window manager: each box stays over the window on top
// (the tool or the wizard, never the editor under it), answers its button, and after each one the
// window on top takes a click and the program (and the window manager) are idle.
// A box left over a window that another modal window blocks has the focus the window manager hands
// to it relayed back and forth, and the editor takes no click again.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "WaitSteps.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/censor/FormCensorship.h"
#include "src/censor/FormCensorshipParts.h"
#include "src/cutting/DlgCuttingVideo.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/postcard/WizardPostcardForm.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

// A named namespace: the stories are compiled in batches, where file-local names would meet.
namespace boxphase
{

using gui::Main;

constexpr int KBoxesEach = 10;
// The windows of a second and a half an idle check gives a settling program.
constexpr int KIdleWindows = 3;
const QString KToneClip = QStringLiteral("tone-no-pause.mp4");
const char *const KTemplate = "friendship";
const QStringList KPhotos = {QStringLiteral("box-1.png"), QStringLiteral("box-2.png"),
                             QStringLiteral("box-3.png"), QStringLiteral("box-4.png"),
                             QStringLiteral("box-5.png")};

// The message box shown now; null when none. Main thread only.
TMessageForm *ShownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TMessageForm *>(TControl::FromWidget(w)); f && w->isVisible())
            return f;
    return nullptr;
}

template <class TFormKind> TFormKind *ShownForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<TFormKind *>(TControl::FromWidget(w));
            f && f->Widget() == w && w->isVisible())
            return f;
    return nullptr;
}

// Counts the button releases that reach a widget of Window, as the window's thread hands them out:
// a window that is blocked, or a thread that loops, gets none.
class TReleaseCounter : public QObject
{
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonRelease)
            if (auto *w = qobject_cast<QWidget *>(Watched); w && Window && w->window() == Window)
                ++Count;
        return false;
    }
    QPointer<QWidget> Window;
    std::atomic<int> Count{0};
};

double Seconds(const timeval &T)
{
    return double(T.tv_sec) + double(T.tv_usec) / 1e6;
}

double OwnCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// The CPU seconds process Pid has used, from its /proc stat line; -1 when it cannot be read.
double ProcessCpuSeconds(const QByteArray &Pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(Pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the 3rd field, utime the 14th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

class TBoxChecks
{
public:
    // The counter goes with the application object.
    explicit TBoxChecks(gui::TGuiDriver &D) : FD(D)
    {
        FCounter = D.OnMain([] {
            auto *c = new TReleaseCounter;
            c->setParent(qApp);
            qApp->installEventFilter(c);
            return c;
        });
    }
    TBoxChecks(const TBoxChecks &) = delete;
    TBoxChecks &operator=(const TBoxChecks &) = delete;

    // Waits for a box over the window Over (a form Name), with Text in its message, and expects it to
    // stay over that window; Shot (unless empty) is taken of it.
    void ExpectBoxOver(const QString &Over, const QString &Text, const QString &Shot)
    {
        FD.WaitForMain(
            QStringLiteral("a message box"), [] { return ShownBox() != nullptr; }, 60000);
        struct TSeen {
            QString Message;
            QString Over;
        };
        const TSeen seen = FD.OnMain([] {
            TMessageForm *box = ShownBox();
            TSeen s;
            if (!box)
                return s;
            s.Message = box->Message->Caption();
            const QWindow *parent =
                box->Widget()->windowHandle() ? box->Widget()->windowHandle()->transientParent() : nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (parent && w->windowHandle() == parent)
                    if (TControl *c = TControl::FromWidget(w))
                        s.Over = c->Name();
            return s;
        });
        FD.Expect(seen.Message.contains(Text), QStringLiteral("the box says \"%1\"").arg(seen.Message));
        FD.Expect(seen.Over == Over,
                  QStringLiteral("the box stays over \"%1\", not over %2").arg(seen.Over, Over));
        if (!Shot.isEmpty()) {
            FD.Settle(300);
            FD.Shot(Shot);
        }
    }

    // Clicks the shown box's button Name (its result's name: OK, Yes …) and waits for the box to go
    // (unless the answer ends the program).
    void Answer(const QString &Button, bool EndsProgram = false)
    {
        const QRect r = FD.OnMain([Button] {
            TMessageForm *box = ShownBox();
            auto *b = box ? dynamic_cast<TControl *>(box->FindComponent(Button)) : nullptr;
            if (!b)
                return QRect();
            QWidget *w = b->Widget();
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        });
        FD.Expect(!r.isEmpty(), QStringLiteral("the box has no button %1").arg(Button));
        FD.Display().Click(r.center());
        if (!EndsProgram)
            FD.WaitForMain(QStringLiteral("the box to go"), [] { return ShownBox() == nullptr; });
    }

    // A click on Control reaches its window within 2 s (the time a hung window is given), and the
    // program and the window manager then sit idle.
    void ExpectAnswering(const QString &Control)
    {
        const QRect r = FD.ControlRect(Control);
        const int before = FD.OnMain([this, at = r.center()] {
            QWidget *w = QApplication::widgetAt(at);
            FCounter->Window = w ? w->window() : nullptr;
            return FCounter->Count.load();
        });
        FD.Display().Click(r.center());
        FD.WaitFor(
            QStringLiteral("the click on %1 to reach its window").arg(Control),
            [&] { return FCounter->Count.load() > before; }, 2000);
        ExpectIdle();
    }

    // The program and the window manager each use under a tenth of a core over a second and a half.
    // What a click or a box set going may still be finishing when the window answers: a process that
    // spins stays above the bound in every such window, one that settles drops under it, so each is
    // given a few.
    void ExpectIdle()
    {
        const QByteArray wm = qgetenv("QV_GUI_WM_PID");
        double ownShare = 1, managerShare = wm.isEmpty() ? 0 : 1;
        for (int i = 0; i < KIdleWindows && (ownShare >= 0.1 || managerShare >= 0.1); ++i) {
            const auto started = std::chrono::steady_clock::now();
            const double own = OwnCpuSeconds();
            const double manager = wm.isEmpty() ? -1 : ProcessCpuSeconds(wm);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (ownShare >= 0.1)
                ownShare = (OwnCpuSeconds() - own) / wall;
            // A manager whose use cannot be read is not checked.
            if (manager < 0)
                managerShare = 0;
            else if (managerShare >= 0.1)
                managerShare = (ProcessCpuSeconds(wm) - manager) / wall;
        }
        FD.Expect(ownShare < 0.1,
                  QStringLiteral("the program uses %1 % of a core while idle").arg(ownShare * 100));
        FD.Expect(managerShare < 0.1,
                  QStringLiteral("the window manager uses %1 % of a core").arg(managerShare * 100));
    }

private:
    gui::TGuiDriver &FD;
    TReleaseCounter *FCounter = nullptr;
};

TFormWizardPostcard *Wizard()
{
    return ShownForm<TFormWizardPostcard>();
}

int32_t WizardFiles(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Wizard() ? int32_t(Wizard()->FileItems.size()) : -1; });
}

} // namespace boxphase

GUI_PHASE(BoxesOverToolsVariant)
{
    D.Run(QStringLiteral("the stored export window is the save-video wizard"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, false);
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(BoxesOverTools)
{
    using namespace boxphase;
    gui::PassStartScreen(D);
    TBoxChecks checks(D);

    D.Run(QStringLiteral("the editor answers before any tool opens"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        checks.ExpectIdle();
    });

    D.Run(QStringLiteral("Tools › Remove pauses: \"no pauses were found\" ten times over the tool"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_RemovingPauses")});
        D.WaitWindow(QStringLiteral("FormRemovingPauses"));
        D.WaitShown(QStringLiteral("sBitBtnAddVideo"));
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(KToneClip));
        D.WaitShown(QStringLiteral("AudioWavePosbar"), 20000);
        for (int i = 0; i < KBoxesEach; ++i) {
            D.Step(QStringLiteral("remove pauses box %1").arg(i + 1));
            D.Click(QStringLiteral("FormRemovingPauses.ButtonFindPauses"));
            checks.ExpectBoxOver(QStringLiteral("FormRemovingPauses"), QStringLiteral("pause"),
                                 i == 0 ? QStringLiteral("pauses-box-over-tool") : QString());
            checks.Answer(QStringLiteral("OK"));
            checks.ExpectAnswering(QStringLiteral("FormRemovingPauses.LabelCurTime"));
        }
        D.Click(QStringLiteral("FormRemovingPauses.ButtonClose"));
        D.WaitForMain(
            QStringLiteral("the tool to close"),
            [] { return Main()->EditingHost().RemovingPauses == nullptr; }, 20000);
        checks.ExpectAnswering(QStringLiteral("TimeLine"));
    });

    D.Run(QStringLiteral("Tools › Cutting: the close question, answered No, ten times over the tool"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
        D.WaitWindow(QStringLiteral("FormCuttingVideo"));
        D.WaitShown(QStringLiteral("sBitBtnAddVideo"));
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(KToneClip));
        D.WaitShown(QStringLiteral("TimePosbar"), 20000);
        // A second fragment: closing now would lose it, and the tool asks.
        D.Click(QStringLiteral("ButtonAddCutting"));
        D.WaitForMain(QStringLiteral("two fragments"), [] {
            auto *t = ShownForm<TFormCuttingVideo>();
            return t && t->Fragments().Count() == 2;
        });
        for (int i = 0; i < KBoxesEach; ++i) {
            D.Step(QStringLiteral("cutting box %1").arg(i + 1));
            D.Click(QStringLiteral("FormCuttingVideo.ButtonClose"));
            checks.ExpectBoxOver(QStringLiteral("FormCuttingVideo"), QString(),
                                 i == 0 ? QStringLiteral("cutting-box-over-tool") : QString());
            checks.Answer(QStringLiteral("No"));
            checks.ExpectAnswering(QStringLiteral("FormCuttingVideo.LabelFragments"));
        }
        D.Click(QStringLiteral("FormCuttingVideo.ButtonClose"));
        checks.ExpectBoxOver(QStringLiteral("FormCuttingVideo"), QString(), QString());
        checks.Answer(QStringLiteral("Yes"));
        D.WaitForMain(
            QStringLiteral("the tool to close"), [] { return ShownForm<TFormCuttingVideo>() == nullptr; },
            20000);
        checks.ExpectAnswering(QStringLiteral("TimeLine"));
    });

    D.Run(
        QStringLiteral("the postcard wizard: \"no place for these files\" and the clear question ten times"),
        [&] {
            D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("ItemNewWizardPostcard")});
            D.WaitShown(QStringLiteral("FormWizardPostcard.BrowserTemplates"), 30000);
            const QPoint at = D.OnMain([] {
                TFormWizardPostcard *w = Wizard();
                if (!w)
                    return QPoint();
                for (size_t i = 0; i < w->Templates().size(); ++i)
                    if (w->Templates()[i].Name == QLatin1String(KTemplate)) {
                        TImageEnMView *b = w->BrowserTemplates;
                        b->ScrollToImage(int32_t(i));
                        const TPoint p =
                            b->ClientToScreen({b->ImageX(int32_t(i)) + 60, b->ImageY(int32_t(i)) + 50});
                        return QPoint(p.X, p.Y);
                    }
                return QPoint();
            });
            D.Expect(!at.isNull(), QStringLiteral("the template is not listed"));
            D.Display().Click(at);
            D.Settle(300);
            D.Click(QStringLiteral("FormWizardPostcard.ButtonNext"));
            D.WaitFor(QStringLiteral("the files page"),
                      [&] { return D.OnMain([] { return Wizard() && Wizard()->Step() == 1; }); });
            for (int i = 0; i < KBoxesEach; ++i) {
                D.Step(QStringLiteral("postcard boxes %1").arg(i + 1));
                D.WaitShown(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
                D.Click(QStringLiteral("FormWizardPostcard.ButtonAddFiles"));
                gui::ChooseFiles(D, C.Work, KPhotos);
                checks.ExpectBoxOver(QStringLiteral("FormWizardPostcard"), QStringLiteral("box-"),
                                     i == 0 ? QStringLiteral("postcard-box-over-wizard") : QString());
                checks.Answer(QStringLiteral("OK"));
                D.Expect(WizardFiles(D) > 0, QStringLiteral("no file was taken"));
                checks.ExpectAnswering(QStringLiteral("FormWizardPostcard.BrowserFiles"));
                D.Click(QStringLiteral("FormWizardPostcard.ButtonClearFiles"));
                checks.ExpectBoxOver(QStringLiteral("FormWizardPostcard"), QString(), QString());
                checks.Answer(QStringLiteral("Yes"));
                D.WaitFor(QStringLiteral("the files cleared"), [&] { return WizardFiles(D) == 0; });
                checks.ExpectAnswering(QStringLiteral("FormWizardPostcard.BrowserFiles"));
            }
            D.Click(QStringLiteral("FormWizardPostcard.ButtonClose"));
            D.WaitForMain(
                QStringLiteral("the wizard to close"), [] { return Wizard() == nullptr; }, 20000);
            checks.ExpectAnswering(QStringLiteral("TimeLine"));
        });

    D.Run(QStringLiteral("Video › Censorship: the full-list box ten times and the apply question"), [&] {
        gui::AddFileThroughButton(D, C.File(KToneClip), 1);
        D.Display().Click(gui::SlideRowBox(D, 0).center());
        gui::WaitClipCurrent(D, 0);
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemCensor")});
        D.WaitWindow(QStringLiteral("FormCensorship"));
        const auto areas = [&] {
            return D.OnMain([] { return FormCensorship ? FormCensorship->ListCensorAreas->Count() : -1; });
        };
        // The list takes so many areas; the one more is refused with a box.
        for (int32_t n = 1; n <= censorparts::AreaColorCount; ++n) {
            D.Click(QStringLiteral("FormCensorship.ButtonAddArea"));
            D.WaitFor(QStringLiteral("area %1 listed").arg(n), [&] { return areas() == n; });
        }
        for (int i = 0; i < KBoxesEach; ++i) {
            D.Step(QStringLiteral("censor box %1").arg(i + 1));
            D.Click(QStringLiteral("FormCensorship.ButtonAddArea"));
            checks.ExpectBoxOver(QStringLiteral("FormCensorship"), QString(),
                                 i == 0 ? QStringLiteral("censor-box-over-tool") : QString());
            checks.Answer(QStringLiteral("OK"));
            checks.ExpectAnswering(QStringLiteral("FormCensorship.LabelAreaParams"));
        }
        D.Click(QStringLiteral("FormCensorship.ButtonClose"));
        checks.ExpectBoxOver(QStringLiteral("FormCensorship"), QString(), QString());
        checks.Answer(QStringLiteral("No"));
        D.WaitFor(QStringLiteral("the editor to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCensorship")); });
        checks.ExpectAnswering(QStringLiteral("TimeLine"));
    });

    D.Run(QStringLiteral("the save-video wizard: the new-folder question ten times over the wizard"), [&] {
        D.Click(QStringLiteral("ButtonConvert"));
        D.WaitWindow(QStringLiteral("FormVideoWizard"), 30000);
        D.WaitShown(QStringLiteral("FormVideoWizard.EditFileName"));
        D.Settle(500);
        for (int i = 0; i < KBoxesEach; ++i) {
            D.Step(QStringLiteral("save-video box %1").arg(i + 1));
            // A folder that is not there yet: the wizard asks whether to make it.
            D.Click(QStringLiteral("FormVideoWizard.EditPath"));
            D.Keys(QStringLiteral("Ctrl+A"));
            D.Type(C.File(QStringLiteral("no-such-folder")));
            D.Click(QStringLiteral("FormVideoWizard.ButtonSave"));
            checks.ExpectBoxOver(QStringLiteral("FormVideoWizard"), QString(),
                                 i == 0 ? QStringLiteral("save-video-box-over-wizard") : QString());
            checks.Answer(QStringLiteral("No"));
            checks.ExpectAnswering(QStringLiteral("FormVideoWizard.EditFileName"));
        }
        D.Click(QStringLiteral("FormVideoWizard.ButtonCloseBottom1"));
        D.WaitFor(QStringLiteral("the wizard to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormVideoWizard")); });
        checks.ExpectAnswering(QStringLiteral("TimeLine"));
    });

    D.Run(QStringLiteral("File › Exit asks about the changed project over the editor; No ends the program"),
          [&] {
              D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
              checks.ExpectBoxOver(QStringLiteral("MainForm"), QString(), QString());
              checks.Answer(QStringLiteral("No"), true);
              D.WaitProgramEnd(20000);
          });
}

TEST(GuiStory, BoxesOverToolWindowsLeaveTheEditorAnswering)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    using namespace boxphase;
    gui::TGuiRun run(QStringLiteral("boxes"));
    ASSERT_TRUE(gui::MakeSoundingClip(run.File(KToneClip), QColor(0x30, 0x90, 0x30), 4));
    for (int i = 0; i < KPhotos.size(); ++i) {
        QImage photo(640, 360, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 60, 200, 220));
        ASSERT_TRUE(photo.save(run.File(KPhotos[i])));
    }
    ASSERT_TRUE(run.RunPhase(QStringLiteral("BoxesOverToolsVariant")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("BoxesOverTools"), {}, 600000));
}
