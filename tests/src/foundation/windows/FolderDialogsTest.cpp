/*
 * Drives the folder dialogs, the shell open calls and the thumbnail lookup against real widgets,
 * processes and files. A dialog call blocks until it is answered, so a test first queues its
 * answer with OnBrowser and then makes the call; the answer runs inside the dialog's own event
 * loop. The shell tests put a recording script first on PATH and wait for its log to learn what
 * was opened. The thumbnail tests write source files, and once a cache entry, into place and check
 * the bitmap or the null that comes back.
 */
#include "src/foundation/FolderDialogs.h"

#include "common/TestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::TempDir;

namespace
{

// Runs the event loop in slices of at most 10 ms until Done holds or the time is up. Done is asked
// once more at the end, so a condition met during the last slice still counts; it must therefore
// bear being called repeatedly.
template <typename Pred> bool PumpUntil(Pred Done, int TimeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}

// Gives the first visible top-level widget of class T, or null. Hidden ones are passed over
// because a dialog may exist before it is shown or after it was closed.
template <typename T> T *ShownTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto *t = qobject_cast<T *>(w))
                return t;
    return nullptr;
}

// Runs Action on the folder browser once it shows; a browser left open is rejected after a few
// seconds so that a fault fails the test instead of hanging it.
void OnBrowser(std::function<void(QFileDialog &)> Action)
{
    // The function holds a shared pointer to itself so that it can queue itself again. Both ways
    // out set it to null, which breaks that cycle; without this it would never be freed.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [poll, Action](int Left) {
        QFileDialog *dialog = ShownTopLevel<QFileDialog>();
        if (!dialog) {
            // Starting from 500, retries 10 ms apart give the dialog about five seconds to appear
            // before the polling gives up.
            if (Left > 0)
                QTimer::singleShot(10, QCoreApplication::instance(), [poll, Left] { (*poll)(Left - 1); });
            else
                *poll = nullptr;
            return;
        }
        // The pointer turns null when the dialog is destroyed, so the timer below, which usually
        // fires long after that, does not touch a dead object.
        QPointer<QFileDialog> alive = dialog;
        Action(*dialog);
        QTimer::singleShot(3000, QCoreApplication::instance(), [alive] {
            if (alive && alive->isVisible())
                alive->reject();
        });
        *poll = nullptr;
    };
    // A zero timer does nothing until an event loop runs. That is why OnBrowser can return at once
    // and be called before the blocking dialog call.
    QTimer::singleShot(0, QCoreApplication::instance(), [poll] { (*poll)(500); });
}

// A PNG text chunk: length, type, key, zero, value, CRC-32 of type and data.
QByteArray PngTextChunk(const QByteArray &Key, const QByteArray &Value)
{
    const QByteArray body = QByteArray("tEXt") + Key + '\0' + Value;
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : body) {
        // The cast keeps a byte of 0x80 or above from being sign-extended, which would flip the
        // upper bits of the checksum.
        crc ^= static_cast<uint8_t>(ch);
        // One round for each bit: 0 - (crc & 1) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in just for set bits.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    auto be = [](uint32_t v) {
        // PNG numbers have their highest byte first, whatever the byte order of the machine.
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length leaves out the four type bytes although the checksum covers them. Key
    // "Thumb::MTime" with a ten-digit value gives 12 + 1 + 10 = 23, from a body of 27 bytes.
    return be(uint32_t(body.size() - 4)) + body + be(crc);
}

// Answers the dialog with Folder as if the user had entered it and confirmed. QFileDialog keeps
// accept protected, so it is invoked by name as a slot.
void Choose(QFileDialog &Dialog, const QString &Folder)
{
    Dialog.selectFile(Folder);
    QMetaObject::invokeMethod(&Dialog, "accept");
}

// Builds the expected form of a result: "/tmp/x" becomes "/tmp/x/", while the root "/" stays as it
// is.
QString Slashed(const QString &Path)
{
    return Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
}

} // namespace

TEST(FolderDialogs, SelectFolderDialogExStartsInTheFolderAndReturnsItSlashed)
{
    TempDir dir;
    QString title, openedIn;
    // Title and folder are copied while the dialog is open, and compared after the call has
    // returned. Accepting without a choice must give the start folder itself.
    OnBrowser([&](QFileDialog &D) {
        title = D.windowTitle();
        openedIn = D.directory().absolutePath();
        QMetaObject::invokeMethod(&D, "accept");
    });
    EXPECT_EQ(SelectFolderDialogEx({sdoNewDialogStyle}, dir.path()), Slashed(dir.path()));
    EXPECT_EQ(title, CAPTION_SELECT_FOLDER);
    EXPECT_EQ(openedIn, QDir(dir.path()).absolutePath());
}

TEST(FolderDialogs, AMissingStartFolderStillReturnsTheChosenOne)
{
    TempDir dir;
    const QString chosen = dir.path() + QStringLiteral("/picked");
    ASSERT_TRUE(QDir().mkpath(chosen));
    QString openedIn;
    OnBrowser([&](QFileDialog &D) {
        openedIn = D.directory().absolutePath();
        Choose(D, chosen);
    });
    EXPECT_EQ(SelectFolderDialogEx({sdoNewDialogStyle}, dir.path() + QStringLiteral("/gone")),
              Slashed(chosen));
    // A folder that does not exist cannot be opened, so the browser has to start somewhere else;
    // where is left open.
    EXPECT_NE(openedIn, QDir(dir.path() + QStringLiteral("/gone")).absolutePath());
}

TEST(FolderDialogs, CancellingAnyDialogGivesEmptyText)
{
    TempDir dir;
    const std::function<QString()> dialogs[] = {
        [] { return SelectFolderDialog(QStringLiteral("Pick"), true); },
        [&dir] { return BrowseForFolder(nullptr, QStringLiteral("Pick"), dir.path()); },
        [&dir] { return SelectFolderDialogEx(TSelectDirOptions(), dir.path()); },
    };
    for (const auto &run : dialogs) {
        // An answer serves a single dialog, so a new one is queued before each run.
        OnBrowser([](QFileDialog &D) { D.reject(); });
        EXPECT_EQ(run(), QString());
    }
}

TEST(FolderDialogs, TheRootFolderComesBackWithOneDelimiter)
{
    OnBrowser([](QFileDialog &D) { Choose(D, QStringLiteral("/")); });
    EXPECT_EQ(SelectFolderDialog(QStringLiteral("Pick"), false), QStringLiteral("/"));
    TempDir dir;
    OnBrowser([&](QFileDialog &D) { QMetaObject::invokeMethod(&D, "accept"); });
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Pick"), dir.path()), Slashed(dir.path()));
}

TEST(FolderDialogs, OptionsShapeTheBrowser)
{
    struct TCase {
        TSelectDirOptions Options;
        bool ReadOnly;
        bool DirsOnly;
    };
    // No options give a read-only browser that lists folders alone. sdoNewFolder lifts the
    // read-only state, and sdoIncludeFiles lets files be listed.
    const TCase cases[] = {{{}, true, true}, {{sdoNewFolder}, false, true}, {{sdoIncludeFiles}, true, false}};
    TempDir dir;
    for (const TCase &c : cases) {
        bool readOnly = false, dirsOnly = false;
        OnBrowser([&](QFileDialog &D) {
            readOnly = D.testOption(QFileDialog::ReadOnly);
            dirsOnly = D.testOption(QFileDialog::ShowDirsOnly);
            D.reject();
        });
        QString folder = dir.path();
        EXPECT_FALSE(SelectDirectoryEx(QStringLiteral("Pick"), QString(), folder, c.Options, nullptr));
        EXPECT_EQ(readOnly, c.ReadOnly);
        EXPECT_EQ(dirsOnly, c.DirsOnly);
        EXPECT_EQ(folder, dir.path()); // left as it was when cancelled
    }
}

TEST(FolderDialogs, ATypedPathThatIsNoFolderIsRefusedWithAMessage)
{
    TempDir dir;
    const QString typed = dir.path() + QStringLiteral("/nothing here");
    QString message;
    bool stayedOpen = false;
    OnBrowser([&](QFileDialog &D) {
        // Must be queued before Choose, which does not return until the message box is closed. The
        // timer fires within the box's own event loop, reads the text and answers it.
        QTimer::singleShot(50, QCoreApplication::instance(), [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = dynamic_cast<TMessageForm *>(TControl::FromWidget(w));
                    box && w->isVisible()) {
                    message = box->Message->Caption();
                    box->SetModalResult(IDOK);
                }
        });
        Choose(D, typed); // runs the message box modally
        // Taken after the box has gone and before the reject below: the refused path must have
        // left the browser open and not accepted.
        stayedOpen = D.isVisible() && D.result() != QDialog::Accepted;
        D.reject();
    });
    QString folder = dir.path();
    EXPECT_FALSE(
        SelectDirectoryEx(QStringLiteral("Pick"), QString(), folder, {sdoEditBox, sdoValidate}, nullptr));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(message.contains(QLatin1Char('"') + typed + QLatin1Char('"'))) << message.toStdString();
}

TEST(FolderDialogs, InitializationPreselectsAndCentres)
{
    TempDir dir;
    QFileDialog probe;
    probe.resize(300, 200);
    TSelectDirCallbackEx callback(dir.path());
    // The callback is called directly with a dialog that is never shown, so its effects can be
    // read off without running a modal loop.
    EXPECT_EQ(callback.Callback(&probe, BFFM_INITIALIZED, QString()), 0);
    EXPECT_TRUE(callback.fTryOtherTime);
    EXPECT_EQ(probe.directory().absolutePath(), QDir(dir.path()).absolutePath());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring uses the whole primary screen and the dialog's 300 x 200: on a 1920 x 1080 screen
    // at 0, 0 the corner is (810, 440).
    EXPECT_EQ(probe.pos(),
              QPoint(screen.left() + (screen.width() - 300) / 2, screen.top() + (screen.height() - 200) / 2));
    callback.Callback(&probe, BFFM_SELCHANGED, QString());
    // The flag set by the initialization lasts until the first selection change, which clears it.
    EXPECT_FALSE(callback.fTryOtherTime);

    // Braces are needed, since round ones would declare a function here. With no folder to
    // preselect, initialization leaves the flag unset.
    TSelectDirCallbackEx empty{QString()};
    empty.Callback(&probe, BFFM_INITIALIZED, QString());
    EXPECT_FALSE(empty.fTryOtherTime);
}

// A stand-in for the desktop opener that records its arguments, one per line.
class ShellActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOldPath = qgetenv("PATH");
        const QString script = FBin.path() + QStringLiteral("/xdg-open");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to a side file and renames it when done. A test waits for the log to
        // exist, so it must not see one that is half written.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QV_OPEN_LOG.part\"\n"
                "mv \"$QV_OPEN_LOG.part\" \"$QV_OPEN_LOG\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        FLog = FBin.path() + QStringLiteral("/log.txt");
        qputenv("QV_OPEN_LOG", FLog.toLocal8Bit());
        // The script's folder comes first, so a search for xdg-open finds it before the desktop's
        // own. The old path stays behind it because the script itself needs mv.
        qputenv("PATH", FBin.path().toLocal8Bit() + ':' + FOldPath);
    }
    void TearDown() override
    {
        qputenv("PATH", FOldPath);
        qunsetenv("QV_OPEN_LOG");
    }
    // The opener's arguments once it has run; empty when it did not run within the time-out.
    QStringList OpenedWith(int TimeoutMs = 5000)
    {
        if (!PumpUntil([&] { return QFileInfo::exists(FLog); }, TimeoutMs))
            return {};
        QFile f(FLog);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Drops the empty piece after the final newline; an empty argument would vanish from the
        // list in the same way.
        lines.removeAll(QString());
        f.close();
        // Removing the log makes the next call wait for a new run instead of reading this one
        // again.
        QFile::remove(FLog);
        return lines;
    }

    TempDir FBin;
    TempDir FData;
    QString FLog;
    QByteArray FOldPath;
};

TEST_F(ShellActions, OpenPassesTheFileAsOneArgumentWithoutAShell)
{
    // A shell would split this name at the blanks and the semicolon and run the touch command.
    // Passed as one argument it arrives unchanged, and no file "pwned" appears in the data folder
    // or the current one.
    const QString file = FData.path() + QStringLiteral("/my \"clip\" $(touch pwned); x.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Follows the Windows ShellExecute convention, where results above 32 mean success.
    EXPECT_GT(ShellOpen(file), 32);
    EXPECT_EQ(OpenedWith(), QStringList{QFileInfo(file).absoluteFilePath()});
    EXPECT_FALSE(QFileInfo::exists(FData.path() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
}

TEST_F(ShellActions, WebAddressGoesToTheOpenerAndAnEmptyPathGoesNowhere)
{
    EXPECT_GT(ShellOpen(QStringLiteral("https://example.org/help?a=1&b=2")), 32);
    EXPECT_EQ(OpenedWith(), QStringList{QStringLiteral("https://example.org/help?a=1&b=2")});
    EXPECT_EQ(ShellOpen(QString()), 0);
    // That nothing was opened can be shown only by waiting, so a short 300 ms is used in place of
    // the full five seconds.
    EXPECT_EQ(OpenedWith(300), QStringList());
}

TEST_F(ShellActions, ShowInExplorerOpensTheFolderOfTheFile)
{
    const QString file = FData.path() + QStringLiteral("/a b.mp4");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_GT(ShowInExplorer(file), 32);
    // The opener receives the folder alone, without the name of the file.
    EXPECT_EQ(OpenedWith(), QStringList{QFileInfo(FData.path()).absoluteFilePath()});
}

TEST(ShellThumbnail, PictureIsFittedIntoTheAskedSize)
{
    TempDir dir;
    const QString file = dir.path() + QStringLiteral("/wide.png");
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(file));
    std::unique_ptr<TBitmap> thumb = GetShellThumbnail(file, 94, 94);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Width(), 94);
    // The picture keeps its proportions: 400 x 200 is scaled by 94 / 400, which gives 94 x 47 and
    // not the full square.
    EXPECT_EQ(thumb->Height(), 47);
    EXPECT_EQ(thumb->ToImage().pixelColor(40, 20).red(), 255);
}

TEST(ShellThumbnail, FailuresGiveNone)
{
    TempDir dir;
    const QString text = dir.path() + QStringLiteral("/notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // An existing file that is no picture, a missing file and an empty path all end in null.
    EXPECT_EQ(GetShellThumbnail(text, 94, 94), nullptr);
    EXPECT_EQ(GetShellThumbnail(dir.path() + QStringLiteral("/missing.jpg"), 94, 94), nullptr);
    EXPECT_EQ(GetShellThumbnail(QString(), 94, 94), nullptr);
}

TEST(ShellThumbnail, TheDesktopsCurrentCachedThumbnailIsUsed)
{
    TempDir dir;
    const QString video = dir.path() + QStringLiteral("/clip.mp4");
    QFile f(video);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content cannot be decoded as a video, so a bitmap returned for this file must have come
    // from the cache.
    f.write("not decodable here");
    f.close();
    // Cache entries are named by the MD5 of the file's URI in hex. The URI has to be encoded just
    // as the lookup does it, or the hash names another file.
    const QString uri = QUrl::fromLocalFile(QFileInfo(video).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                             QStringLiteral("/thumbnails/normal");
    ASSERT_TRUE(QDir().mkpath(cacheDir));
    const QString thumbFile =
        cacheDir + QLatin1Char('/') +
        QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    QImage cached(128, 72, QImage::Format_RGB32);
    cached.fill(Qt::blue);
    auto writeThumb = [&](qint64 MTime) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        if (!cached.save(&png, "png"))
            return false;
        QFile out(thumbFile);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const QByteArray data = png.data();
        // The header chunk takes 4 + 4 + 13 + 4 = 25 bytes and must stay first, so the text chunk
        // goes in at offset 33, ahead of the rest.
        const qsizetype afterHeader = 8 + 25; // signature, then the 13-byte header chunk
        out.write(data.left(afterHeader));
        out.write(PngTextChunk("Thumb::MTime", QByteArray::number(MTime)));
        out.write(data.mid(afterHeader));
        return true;
    };
    // The entry stores the file's time in whole seconds, and the lookup accepts it while that
    // matches the file.
    const qint64 mtime = QFileInfo(video).lastModified().toSecsSinceEpoch();

    ASSERT_TRUE(writeThumb(mtime));
    std::unique_ptr<TBitmap> thumb = GetShellThumbnail(video, 94, 94);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->Width(), 94);
    EXPECT_EQ(thumb->ToImage().pixelColor(10, 10).blue(), 255);

    // A thumbnail of an older version of the file is not used.
    ASSERT_TRUE(writeThumb(mtime - 100));
    // With the cache entry refused there is nothing left to decode, hence null.
    EXPECT_EQ(GetShellThumbnail(video, 94, 94), nullptr);
}
