#include "platform/vcl/Dialogs.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace
{
// The visible dialog of type D, found among the top-level windows: the active modal widget may be
// another window (a modal form left by an earlier test in the same process).
template <typename D> D *ShownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<D *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Acts on the modal dialog of type D while Execute runs it: taken at its show event and run from
// the first pass of its own loop, never on a poll. One left open is rejected so that the test
// cannot hang; one never shown fails the test.
template <typename D> class TWhenShown : public QObject
{
public:
    explicit TWhenShown(std::function<void(D *)> Act) : FAct(std::move(Act))
    {
        qApp->installEventFilter(this);
    }
    ~TWhenShown() override
    {
        qApp->removeEventFilter(this);
        if (!FActed)
            ADD_FAILURE() << "no dialog shown";
    }
    TWhenShown(const TWhenShown &) = delete;
    TWhenShown &operator=(const TWhenShown &) = delete;

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Show || FTaken)
            return false;
        auto *dialog = qobject_cast<D *>(Watched);
        if (!dialog || !dialog->isWindow())
            return false;
        FTaken = true;
        // Queued: the dialog's own show handling ends first, and its modal loop runs by then.
        QMetaObject::invokeMethod(
            this,
            [this, alive = QPointer<D>(dialog)] {
                if (!alive || !alive->isVisible())
                    return;
                FActed = true;
                FAct(alive);
                if (alive && alive->isVisible()) {
                    ADD_FAILURE() << "dialog still open";
                    alive->reject();
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(D *)> FAct;
    bool FTaken = false, FActed = false;
};

void Touch(const QString &Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

struct TFilterCase {
    const char *Filter;
    QStringList Expected;
};

class TFilterTest : public ::testing::TestWithParam<TFilterCase>
{
};

TEST_P(TFilterTest, WindowsFilterBecomesQtNameFilters)
{
    EXPECT_EQ(FilterToNameFilters(QString::fromUtf8(GetParam().Filter)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, TFilterTest,
    ::testing::Values(
        TFilterCase{"Text|*.txt", {QStringLiteral("Text (*.txt)")}},
        TFilterCase{"Pictures (*.png, *.jpg)|*.png;*.jpg|All files|*.*",
                    {QStringLiteral("Pictures (*.png *.jpg)"), QStringLiteral("All files (*.*)")}},
        TFilterCase{"Video|*.mp4|Dangling", {QStringLiteral("Video (*.mp4)")}},
        TFilterCase{"|*.avi|Empty|", {QStringLiteral("*.avi (*.avi)"), QStringLiteral("Empty (*)")}},
        TFilterCase{"", {}}));

TEST(Dialogs, FilterExtensionIsThatOfASingleSpecificPattern)
{
    const QString filter = QStringLiteral("MP4|*.mp4|Images|*.png;*.jpg|All|*.*");
    EXPECT_EQ(FilterExtension(filter, 1), QStringLiteral("mp4"));
    EXPECT_EQ(FilterExtension(filter, 2), QStringLiteral("png"));
    EXPECT_EQ(FilterExtension(filter, 3), QString());
    EXPECT_EQ(FilterExtension(filter, 0), QString());
    EXPECT_EQ(FilterExtension(filter, 4), QString());
}

struct TSaveCase {
    int FilterIndex;
    const char *Typed;
    const char *Expected;
};

// Printed by the test names; the default printer would read the struct's padding bytes.
void PrintTo(const TSaveCase &C, std::ostream *Os)
{
    *Os << C.FilterIndex << ' ' << C.Typed;
}

class TSaveTest : public ::testing::TestWithParam<TSaveCase>
{
};

TEST_P(TSaveTest, ChosenNameGetsTheFilterOrDefaultExtension)
{
    testsupport::TempDir dir;
    TSaveDialog dialog(nullptr);
    dialog.Filter = QStringLiteral("MP4 video|*.mp4|All files|*.*");
    dialog.FilterIndex = GetParam().FilterIndex;
    dialog.DefaultExt = QStringLiteral("avi");
    dialog.InitialDir = dir.path();
    int shown = 0;
    dialog.OnShow = [&](TObject *) { ++shown; };
    const QString typed = QString::fromUtf8(GetParam().Typed);
    TWhenShown<QFileDialog> answer([typed](QFileDialog *D) {
        // As typed: selectFile leaves a focused name field alone.
        auto *name = D->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        static_cast<QDialog *>(D)->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.FileName, dir.file(QString::fromUtf8(GetParam().Expected)));
    EXPECT_EQ(dialog.FilterIndex, GetParam().FilterIndex);
}

INSTANTIATE_TEST_SUITE_P(Names, TSaveTest,
                         ::testing::Values(TSaveCase{1, "movie", "movie.mp4"},
                                           TSaveCase{2, "movie", "movie.avi"},
                                           TSaveCase{1, "clip.mkv", "clip.mkv"}));

TEST(Dialogs, OpenDialogReturnsEveryChosenFileAndCancelKeepsTheOldName)
{
    testsupport::TempDir dir;
    Touch(dir.file(QStringLiteral("a.txt")));
    Touch(dir.file(QStringLiteral("b.txt")));
    TOpenDialog dialog(nullptr);
    dialog.Filter = QStringLiteral("Text|*.txt");
    dialog.InitialDir = dir.path();
    dialog.Options.Include(ofAllowMultiSelect);
    {
        TWhenShown<QFileDialog> answer([](QFileDialog *D) {
            auto *name = D->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("\"a.txt\" \"b.txt\""));
            static_cast<QDialog *>(D)->accept();
        });
        ASSERT_TRUE(dialog.Execute());
    }
    ASSERT_EQ(dialog.Files().Count(), 2);
    EXPECT_TRUE(dialog.Files().IndexOf(dir.file(QStringLiteral("b.txt"))) >= 0);
    EXPECT_EQ(dialog.FileName, dialog.Files()[0]);

    const QString before = dialog.FileName;
    TWhenShown<QFileDialog> answer([](QFileDialog *D) { D->reject(); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, before);
}

// The folder is still being read when the names are typed or picked: the dialog's list sorts its
// rows as they arrive, which must not reorder what the user chose.
struct TOrderCase {
    const char *Name;
    bool Typed;
};

class TOpenOrderTest : public ::testing::TestWithParam<TOrderCase>
{
};

TEST_P(TOpenOrderTest, FilesChosenTogetherKeepTheUsersOrderWhileTheFolderLoads)
{
    testsupport::TempDir dir;
    // Enough other files that the listing is still coming in when the dialog appears.
    for (int i = 0; i < 4000; ++i)
        Touch(dir.file(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
    const QStringList chosen = {QStringLiteral("red.txt"), QStringLiteral("green.txt"),
                                QStringLiteral("blue.txt"), QStringLiteral("yellow.txt"),
                                QStringLiteral("photo.txt")};
    for (const QString &name : chosen)
        Touch(dir.file(name));
    TOpenDialog dialog(nullptr);
    dialog.Filter = QStringLiteral("Text|*.txt");
    dialog.InitialDir = dir.path();
    dialog.Options.Include(ofAllowMultiSelect);
    const bool typed = GetParam().Typed;
    TWhenShown<QFileDialog> answer([&](QFileDialog *D) {
        auto *name = D->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *list = D->findChild<QListView *>(QStringLiteral("listView"));
        auto *model = D->findChild<QFileSystemModel *>();
        ASSERT_TRUE(name && list && model);
        if (typed) {
            name->setFocus();
            name->setText(QLatin1Char('"') + chosen.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
        } else {
            for (const QString &f : chosen)
                list->selectionModel()->select(model->index(dir.file(f)),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Let the listing finish and the list sort itself before the user presses Open.
        QDeadlineTimer deadline(20000);
        while (model->rowCount(model->index(dir.path())) < 4005 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        static_cast<QDialog *>(D)->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    QStringList got;
    for (int i = 0; i < dialog.Files().Count(); ++i)
        got << QFileInfo(dialog.Files()[i]).fileName();
    EXPECT_EQ(got.join(QLatin1Char(',')).toStdString(), chosen.join(QLatin1Char(',')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Ways, TOpenOrderTest,
                         ::testing::Values(TOrderCase{"Typed", true}, TOrderCase{"Picked", false}),
                         [](const ::testing::TestParamInfo<TOrderCase> &I) {
                             return std::string(I.param.Name);
                         });

TEST(Dialogs, ColorDialogStartsAtColorAndReturnsTheChoice)
{
    TColorDialog dialog(nullptr);
    dialog.Color = RGB(10, 20, 30);
    QColor startedAt;
    TWhenShown<QColorDialog> answer([&](QColorDialog *D) {
        startedAt = D->currentColor();
        D->setCurrentColor(QColor(200, 100, 50));
        static_cast<QDialog *>(D)->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(startedAt, QColor(10, 20, 30));
    EXPECT_EQ(dialog.Color, RGB(200, 100, 50));
}

TEST(Dialogs, SelectDirectoryReturnsTheChosenFolder)
{
    testsupport::TempDir dir;
    QString folder = dir.path();
    TWhenShown<QFileDialog> answer([](QFileDialog *D) { static_cast<QDialog *>(D)->accept(); });
    ASSERT_TRUE(SelectDirectory(QStringLiteral("Pick"), QStringLiteral("/"), folder));
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(dir.path()).canonicalPath());
}

// The system's dialogs follow the rule of the program's own boxes: shown while a modal window
// runs, a dialog stays over that window even when the window it blocks is the active one (a focus
// race), and a box shown from the dialog stays over the dialog.
TEST(Dialogs, ADialogShownWhileAModalWindowRunsStaysOverIt)
{
    TForm main(nullptr);
    main.SetBounds(0, 0, 400, 300);
    main.Show();
    TForm tool(&main);
    tool.SetBounds(20, 20, 200, 120);
    const QWidget *colourOver = nullptr, *fileOver = nullptr;
    const QWindow *boxOver = nullptr, *colourWindow = nullptr;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QApplication::setActiveWindow(main.Widget());
            {
                TWhenShown<QColorDialog> answer([&](QColorDialog *D) {
                    colourOver = D->parentWidget();
                    colourWindow = D->windowHandle();
                    TForm box(nullptr);
                    box.SetBounds(0, 0, 100, 60);
                    QMetaObject::invokeMethod(
                        qApp,
                        [&] {
                            boxOver = box.Widget()->windowHandle()
                                          ? box.Widget()->windowHandle()->transientParent()
                                          : nullptr;
                            box.SetModalResult(mrOk);
                        },
                        Qt::QueuedConnection);
                    box.ShowModal();
                    D->reject();
                });
                TColorDialog colour(nullptr);
                colour.Execute();
            }
            QApplication::setActiveWindow(main.Widget());
            {
                TWhenShown<QFileDialog> answer([&](QFileDialog *D) {
                    fileOver = D->parentWidget();
                    D->reject();
                });
                TOpenDialog open(nullptr);
                open.Execute();
            }
            tool.SetModalResult(mrOk);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(tool.ShowModal(), mrOk);
    EXPECT_EQ(colourOver, tool.Widget());
    EXPECT_EQ(fileOver, tool.Widget());
    ASSERT_NE(colourWindow, nullptr);
    EXPECT_EQ(boxOver, colourWindow);
    main.Hide();
}
