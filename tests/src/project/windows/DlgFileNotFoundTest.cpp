/*
 * Drives the missing-file dialogs through their real modal loops and checks what they leave in the
 * list of missing files. A modal call blocks, so each user action is queued on a timer first and
 * runs inside the nested event loop. ChooseInFileDialog answers file and folder dialogs by polling
 * through WhenShown, and it has to be armed before the click that opens them. TFixture supplies
 * paths stored under old that do not exist and, where wanted, files of the same names under new.
 * Results are then read back through Resolve, IsMissing and Modified. The last test checks the
 * folder search alone, without a dialog.
 */
#include "src/project/DlgFileNotFound.h"

#include "common/TestSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "src/project/MissingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// Creates an empty file, or empties one already there. The parent folder must exist, because QFile
// does not create it. A failed open records a failure but returns from this helper only, so the
// calling test runs on.
void TouchMissing(const QString &Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Runs Act once Find returns a widget; gives up after a few seconds so that a fault fails the test
// (the modal loop is then ended by Stop) instead of hanging it.
template <typename T>
void WhenShown(std::function<T *()> Find, std::function<void(T *)> Act, std::function<void()> Stop,
               int Tries = 300)
{
    // Everything is captured by value because this call has returned long before the timer fires.
    // Each poll is a fresh 10 ms single shot, so the default 300 retries give 301 lookups, about 3
    // s, before Stop is called.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        if (T *w = Find()) {
            // Act may itself open a modal loop. No further poll is armed on this path, so it runs
            // at most once.
            Act(w);
            return;
        }
        if (Tries > 0) {
            WhenShown<T>(Find, Act, Stop, Tries - 1);
        } else {
            ADD_FAILURE() << "window never shown";
            Stop();
        }
    });
}

QFileDialog *ShownFileDialog()
{
    // The visibility test skips dialogs that are hidden but not yet destroyed, so an earlier
    // dialog is not answered in place of the current one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Picks Path in the next file or folder dialog.
void ChooseInFileDialog(const QString &Path, std::function<void(QFileDialog *)> Check = {})
{
    WhenShown<QFileDialog>(
        ShownFileDialog,
        [=](QFileDialog *d) {
            // Check must run before selectFile, which moves the dialog to the folder of an
            // absolute path; afterwards the folder the dialog opened in could no longer be read.
            if (Check)
                Check(d);
            d->selectFile(Path);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept");
        },
        [] {
            if (QFileDialog *d = ShownFileDialog())
                d->reject();
        });
}

// Missing files in dir/old; Moved of them are also in dir/new.
struct TFixture {
    TempDir Dir;
    TMissingFileList Files;
    QStringList Stored;

    // Inside the constructor Moved is the parameter, which hides the method of the same name.
    TFixture(const QStringList &Names, const QStringList &Moved)
    {
        QDir(Dir.path()).mkpath(QStringLiteral("old"));
        QDir(Dir.path()).mkpath(QStringLiteral("new"));
        for (const QString &n : Names) {
            // The folder old is made but nothing is put into it, so every path handed to Check is
            // absent from the disk.
            Stored << Dir.file(QStringLiteral("old/") + n);
            Files.Check(Stored.back());
        }
        for (const QString &n : Moved)
            TouchMissing(Dir.file(QStringLiteral("new/") + n));
    }
    // Builds the path only; the file exists there just when its name was passed as moved.
    QString Moved(const QString &Name) const { return Dir.file(QStringLiteral("new/") + Name); }
};

} // namespace

TEST(FormFileNotFound, ListsTheMissingFilesAndIgnoreKeepsThemMarked)
{
    TFixture f({QStringLiteral("a.mp4"), QStringLiteral("b.mp3")}, {});
    TFormFileNotFound form(nullptr);
    form.SetFiles(&f.Files);
    ASSERT_EQ(form.ListFiles->Count(), 2);
    EXPECT_EQ(form.ListFiles->Items().Get(0), f.Stored[0]);
    EXPECT_EQ(form.ListFiles->Items().Get(1), f.Stored[1]);
    EXPECT_TRUE(form.LabelInfo->Caption().contains(f.Stored[0]));

    // Has to be armed before ShowModal, which does not return until the dialog is answered.
    QTimer::singleShot(20, QCoreApplication::instance(), [&form] { form.ButtonIgnore->Click(); });
    EXPECT_EQ(form.ShowModal(), mrIgnore);
    ASSERT_EQ(f.Files.Count(), 2);
    for (const QString &s : f.Stored) {
        EXPECT_TRUE(f.Files.IsMissing(s));
        // An ignored file keeps its stored path, so Resolve hands back its own argument.
        EXPECT_EQ(f.Files.Resolve(s), s);
    }
    // Ignoring relinks nothing and so does not count as a change to the list.
    EXPECT_FALSE(f.Files.Modified());
}

TEST(FormFileNotFound, CancelAbortsAndClosingAnswersCancel)
{
    // The button and the window's own close give different results, mrAbort and mrCancel, and in
    // both cases the file stays missing.
    struct TCase {
        std::function<void(TFormFileNotFound &)> Act;
        int32_t Result;
    };
    const TCase cases[] = {{[](TFormFileNotFound &F) { F.ButtonCancel->Click(); }, mrAbort},
                           {[](TFormFileNotFound &F) { F.Close(); }, mrCancel}};
    for (const TCase &c : cases) {
        TFixture f({QStringLiteral("a.mp4")}, {});
        TFormFileNotFound form(nullptr);
        form.SetFiles(&f.Files);
        QTimer::singleShot(20, QCoreApplication::instance(), [&] { c.Act(form); });
        EXPECT_EQ(form.ShowModal(), c.Result);
        EXPECT_TRUE(f.Files.IsMissing(f.Stored[0]));
    }
}

TEST(FormFileNotFound, AFolderRelinksTheFilesItHolds)
{
    // Two of three found: the third stays listed until the user ignores it.
    TFixture f({QStringLiteral("a.mp4"), QStringLiteral("b.mp3"), QStringLiteral("c.png")},
               {QStringLiteral("a.mp4"), QStringLiteral("c.png")});
    TFormFileNotFound form(nullptr);
    form.SetFiles(&f.Files);
    // No count can be -1, so the later comparison also fails if the timer's action never ran.
    int32_t listedAfter = -1;
    QTimer::singleShot(20, QCoreApplication::instance(), [&] {
        // The order matters: the click returns only after the folder dialog has closed, so its
        // answer is queued first and the list count read afterwards already shows the relinking.
        ChooseInFileDialog(f.Dir.file(QStringLiteral("new")));
        form.ButtonFindFolder->Click();
        listedAfter = form.ListFiles->Count();
        form.ButtonIgnore->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrIgnore);
    EXPECT_EQ(listedAfter, 1);
    EXPECT_EQ(f.Files.Resolve(f.Stored[0]), f.Moved(QStringLiteral("a.mp4")));
    EXPECT_EQ(f.Files.Resolve(f.Stored[2]), f.Moved(QStringLiteral("c.png")));
    EXPECT_TRUE(f.Files.IsMissing(f.Stored[1]));
    EXPECT_EQ(f.Files.Resolve(f.Stored[1]), f.Stored[1]);
    EXPECT_TRUE(f.Files.Modified());

    // All found: the dialog closes by itself.
    TFixture all({QStringLiteral("a.mp4"), QStringLiteral("b.mp3")},
                 {QStringLiteral("a.mp4"), QStringLiteral("b.mp3")});
    ChooseInFileDialog(all.Dir.file(QStringLiteral("new")));
    // ShowFilesNotFound makes the form itself, so the button has to be found by its caption, which
    // must match the dialog's text exactly. The return ends both loops at the first match, as the
    // click runs further dialogs while the widget lists are from before it.
    QTimer::singleShot(20, QCoreApplication::instance(), [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (w->isVisible() && b->text() == QString::fromUtf16(u"Искать в папке"))
                    return b->click();
    });
    EXPECT_EQ(ShowFilesNotFound(all.Files), mrOk);
    EXPECT_EQ(all.Files.MissingCount(), 0);
    EXPECT_EQ(all.Files.Resolve(all.Stored[1]), all.Moved(QStringLiteral("b.mp3")));
}

TEST(FormFileNotFound, AFileFoundInAFolderRelinksTheOthersThere)
{
    TFixture f({QStringLiteral("a.mp4"), QStringLiteral("b.mp3"), QStringLiteral("c.png")},
               {QStringLiteral("a.mp4"), QStringLiteral("c.png")});
    TFormFileNotFound form(nullptr);
    form.SetFiles(&f.Files);
    int32_t listedAfter = -1;
    QTimer::singleShot(20, QCoreApplication::instance(), [&] {
        // Only a.mp4 is picked. c.png lies beside it and is relinked as well, while b.mp3 is not
        // there and remains as the one listed file.
        ChooseInFileDialog(f.Moved(QStringLiteral("a.mp4")));
        form.ButtonFind->Click();
        listedAfter = form.ListFiles->Count();
        form.ButtonIgnore->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrIgnore);
    EXPECT_EQ(listedAfter, 1);
    EXPECT_EQ(f.Files.Resolve(f.Stored[0]), f.Moved(QStringLiteral("a.mp4")));
    EXPECT_EQ(f.Files.Resolve(f.Stored[2]), f.Moved(QStringLiteral("c.png")));
    EXPECT_TRUE(f.Files.IsMissing(f.Stored[1]));
    // The load is told the folder, so that files it meets later are looked for there too.
    EXPECT_EQ(QDir(form.SearchedFolder()).absolutePath(), f.Dir.file(QStringLiteral("new")));
}

TEST(FormFileNotFound, FindOffersOnlyTheMissingNameAndReturnsTheChosenPath)
{
    TFixture f({QStringLiteral("a.mp4")}, {QStringLiteral("a.mp4"), QStringLiteral("other.mp4")});
    // Passed by reference: it goes in as the missing path and comes back as the chosen one.
    QString fileName = f.Stored[0];
    QString startDir;
    QStringList filters;
    ChooseInFileDialog(f.Moved(QStringLiteral("a.mp4")), [&](QFileDialog *d) {
        startDir = d->directory().absolutePath();
        filters = d->nameFilters();
    });
    // The dialog's default button is Find.
    WhenShown<QPushButton>(
        []() -> QPushButton * {
            // The dialog is recognised by the list widget it contains, since ShowFileNotFound
            // gives no access to its form.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QListWidget *>())
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (b->isDefault())
                            return b;
            return nullptr;
        },
        [](QPushButton *b) { b->click(); },
        [] {
            // Closing the modal window lets ShowFileNotFound return, so a button that is never
            // found ends in failed checks and not in a hang.
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
    EXPECT_EQ(ShowFileNotFound(fileName), mrOk);
    EXPECT_EQ(fileName, f.Moved(QStringLiteral("a.mp4")));
    EXPECT_EQ(startDir, QDir(f.Dir.file(QStringLiteral("old"))).absolutePath());
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains(QStringLiteral("a.mp4"))) << filters[0].toStdString();
    // other.mp4 also lies in new; a wildcard in the filter would offer it too.
    EXPECT_FALSE(filters[0].contains(QLatin1Char('*'))) << filters[0].toStdString();
}

TEST(FormFileNotFound, TheFolderSearchStartsInTheProjectFolderAndLooksUnderIt)
{
    TFixture f({QStringLiteral("a.mp4"), QStringLiteral("b.mp3")}, {QStringLiteral("a.mp4")});
    QDir(f.Dir.path()).mkpath(QStringLiteral("new/deep/er"));
    // b.mp3 lies two levels below the chosen folder, so it is found only if the search goes down
    // into subfolders.
    TouchMissing(f.Dir.file(QStringLiteral("new/deep/er/b.mp3")));
    const QString project = f.Dir.file(QStringLiteral("project"));
    QDir(f.Dir.path()).mkpath(QStringLiteral("project"));
    QString startDir;
    ChooseInFileDialog(f.Dir.file(QStringLiteral("new")),
                       [&](QFileDialog *d) { startDir = d->directory().absolutePath(); });
    QTimer::singleShot(20, QCoreApplication::instance(), [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (w->isVisible() && b->text() == QString::fromUtf16(u"Искать в папке"))
                    return b->click();
    });
    QString searched;
    EXPECT_EQ(ShowFilesNotFound(f.Files, project, &searched), mrOk);
    EXPECT_EQ(startDir, project);
    // The last argument receives the folder the user picked, not the deeper one where b.mp3 was
    // found.
    EXPECT_EQ(QDir(searched).absolutePath(), f.Dir.file(QStringLiteral("new")));
    EXPECT_EQ(f.Files.Resolve(f.Stored[0]), f.Moved(QStringLiteral("a.mp4")));
    EXPECT_EQ(f.Files.Resolve(f.Stored[1]), f.Dir.file(QStringLiteral("new/deep/er/b.mp3")));
}

TEST(MissingFileList, FilesUnderAFolderPreferTheNearestPlace)
{
    TempDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a/b"));
    QDir(dir.path()).mkpath(QStringLiteral("z"));
    TouchMissing(dir.file(QStringLiteral("a/b/clip.mp4")));
    TouchMissing(dir.file(QStringLiteral("z/clip.mp4")));
    TouchMissing(dir.file(QStringLiteral("a/b/only.mp4")));
    const QHash<QString, QString> files = FilesUnderFolder(dir.path());
    // clip.mp4 exists one level down in z and two levels down in a/b. The shallower one wins
    // although a sorts before z, so plain name order would give the wrong path.
    EXPECT_EQ(files.value(QStringLiteral("clip.mp4")), dir.file(QStringLiteral("z/clip.mp4")));
    EXPECT_EQ(files.value(QStringLiteral("only.mp4")), dir.file(QStringLiteral("a/b/only.mp4")));
    // A folder that does not exist gives an empty result.
    EXPECT_TRUE(FilesUnderFolder(dir.file(QStringLiteral("none"))).isEmpty());
}
