// Template content fetched from a server on this machine: a package is unpacked and removed, an
// answer that is no package says "File not found", failures name their exception, a cancel leaves
// nothing and no message, and without a server or ".Info" data nothing is fetched.
#include "src/postcard/TemplateDownload.h"

#include "platform/vcl/SkinControls.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/postcard/TemplatePackage.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/TemplatePackageTestPacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

namespace
{

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Any status other than 200 gets the reason "Not Found", which suits the 404 used here.
nettest::THttpReply Reply(const QByteArray &Body, int Status = 200)
{
    nettest::THttpReply reply;
    reply.Status = Status;
    reply.Reason = Status == 200 ? "OK" : "Not Found";
    reply.Body = Body;
    return reply;
}

// Bytes from a fixed linear congruential sequence: the same on every run, yet too irregular for
// compression to shrink them. The top byte of each value is taken because the low bits of such a
// sequence repeat after short periods. The unsigned product wraps, which is well defined.
QByteArray Noise(qsizetype Size)
{
    QByteArray bytes(Size, '\0');
    uint32_t x = 12345;
    for (qsizetype i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Paths are relative to the folder and sorted, so they compare directly with a written list
// whatever order the disk gives them in. Only files are listed: a missing folder gives an empty
// list, and so does one that holds nothing but folders.
QStringList FilesBelow(const QString &Folder)
{
    QStringList files;
    QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The package name is made from the second and third lines of the ".Info" file, trimmed and
// joined, so "wedding" and "v1.5" give "wedding_v1.5.dat"; the first line is not used. A missing
// or empty third line gives no name. Neither do path separators, a leading dot or a blank inside,
// because the name becomes part of an address. A dot further in, as in "v1.5", is allowed.
TEST(TemplateDownload, PackageNamesAndAddresses)
{
    const struct {
        const char *Info;
        const char *Name;
    } names[] = {
        {"Birthday\nbirthday\n2\n", "birthday_2.dat"},
        {"x\r\n  wedding  \r\n v1.5 \r\n", "wedding_v1.5.dat"},
        {"x\nbirthday\n", ""},
        {"x\nbirthday\n\n", ""},
        {"x\n..\\..\\evil\n1\n", ""},
        {"x\nbirthday\n1/../2\n", ""},
        {"x\n.hidden\n1\n", ""},
        {"x\nbirth day\n1\n", ""},
    };
    TempDir dir;
    for (const auto &n : names) {
        WriteFileBytes(dir.file(QStringLiteral("t.Info")), QByteArray(n.Info));
        EXPECT_EQ(postcard::TemplatePackageName(dir.file(QStringLiteral("t.Info"))),
                  QString::fromLatin1(n.Name))
            << n.Info;
    }
    EXPECT_TRUE(postcard::TemplatePackageName(dir.file(QStringLiteral("none.Info"))).isEmpty());

    // The base address and the name are simply joined, so the base has to end with its slash. If
    // either one is empty the address is empty too, which stands for "nothing to fetch".
    EXPECT_EQ(postcard::TemplatePackageURL(QStringLiteral("https://h.example/Quorvel/vdpostcard/"),
                                           QStringLiteral("birthday_2.dat")),
              QStringLiteral("https://h.example/Quorvel/vdpostcard/birthday_2.dat"));
    EXPECT_TRUE(postcard::TemplatePackageURL(QString(), QStringLiteral("birthday_2.dat")).isEmpty());
    EXPECT_TRUE(postcard::TemplatePackageURL(QStringLiteral("https://h.example/"), QString()).isEmpty());

    // The position is the percentage of the bar's maximum, halved when the transfer has only half
    // of the bar. The result is rounded: 3% of 250 is 7.5, half of that is 3.75 and gives 4, while
    // 45% of 250 is 112.5 and gives 112.
    const struct {
        int32_t Percent, Max;
        bool Half;
        int32_t Position;
    } bars[] = {{0, 100, false, 0},    {50, 100, false, 50}, {100, 100, true, 50},
                {45, 250, false, 112}, {1, 250, true, 1},    {3, 250, true, 4}};
    for (const auto &b : bars)
        EXPECT_EQ(postcard::TemplateDownloadBarPosition(b.Percent, b.Max, b.Half), b.Position)
            << b.Percent << " of " << b.Max;

    // The reason must stand in the message once, in brackets.
    EXPECT_EQ(postcard::TemplateDownloadErrorText(QStringLiteral("File not found"))
                  .count(QStringLiteral("(File not found)")),
              1);
}

// Each run goes through the whole path of download, unpacking and installing against a real local
// server. Whatever the outcome, the state must end finished, and the package must be gone from the
// temporary folder.
TEST(TemplateDownload, OutcomesOfOneRun)
{
    using namespace packtest;
    const QByteArray song = Noise(70000);
    // In entry names "^^^" stands for the folder separator, so "Audio^^^song.mp3" must arrive as
    // "Audio/song.mp3". The copy entry has to come out as a file of its own.
    const QByteArray package =
        Package({File(QStringLiteral("Audio^^^song.mp3"), song), File(QStringLiteral("birthday.vptex"), "1"),
                 Copy(QStringLiteral("Audio^^^copy.mp3"), QStringLiteral("0"))});
    // The ".vptex" file marks a template as installed. Here it comes first and the noise last, so
    // cutting 1000 bytes off the end spoils only the song, after the marker has already been read.
    const QByteArray markerFirst = Package(
        {File(QStringLiteral("birthday.vptex"), "1"), File(QStringLiteral("Audio^^^song.mp3"), song)});
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        if (R.Target == "/ok.dat")
            return Reply(package);
        if (R.Target == "/html.dat")
            return Reply("<!DOCTYPE html><html><body>Moved</body></html>");
        if (R.Target == "/empty.dat")
            return Reply(Package({}, 0));
        // The entry's data is a run of plain letters and no zlib stream, so the unpacking itself
        // fails although the package arrived whole.
        if (R.Target == "/corrupt.dat")
            return Reply(Package({{QStringLiteral("a.jpg"), QByteArray(300, 'q'), 0}}));
        if (R.Target == "/cut.dat")
            return Reply(package.left(package.size() / 2));
        if (R.Target == "/marker-first.dat")
            return Reply(markerFirst.chopped(1000));
        return Reply("no such file", 404);
    });
    // This server is started only to obtain an address and then stopped, so that connecting to it
    // fails.
    nettest::TLocalHttpServer closed;
    const QString deadUrl = closed.Url(QStringLiteral("/ok.dat"));
    closed.Stop();

    // A web page sent with status 200 and a package without entries both count as "File not
    // found", while a real 404 is reported with its protocol exception. In every failing case the
    // list of installed files is empty, also where the marker came through before the cut.
    const struct {
        const char *Case;
        QString URL;
        const char *ErrorStart; // "" for success
        QStringList Files;
    } cases[] = {
        {"package",
         server.Url(QStringLiteral("/ok.dat")),
         "",
         {QStringLiteral("Audio/copy.mp3"), QStringLiteral("Audio/song.mp3"),
          QStringLiteral("birthday.vptex")}},
        {"html answer", server.Url(QStringLiteral("/html.dat")), "File not found", {}},
        {"no entries", server.Url(QStringLiteral("/empty.dat")), "File not found", {}},
        {"missing on the server", server.Url(QStringLiteral("/gone.dat")), "EIdHTTPProtocolException: ", {}},
        {"zlib-corrupt", server.Url(QStringLiteral("/corrupt.dat")), "EZDecompressionError: ", {}},
        {"truncated", server.Url(QStringLiteral("/cut.dat")), "EReadError: ", {}},
        {"truncated after the marker", server.Url(QStringLiteral("/marker-first.dat")), "EReadError: ", {}},
        {"no server", deadUrl, "EIdSocketError: ", {}},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const QString dst = dir.file(QStringLiteral("user/"));
        const QString temp = dir.file(QStringLiteral("tmp"));
        postcard::TTemplateDownloadState state;
        postcard::ExecuteTemplateDownload(c.URL, dst, temp, state);
        // A failed run must also report that it is finished and at 100, or a dialog waiting on the
        // state would never close.
        EXPECT_TRUE(state.Finished) << c.Case;
        EXPECT_EQ(state.Progress, 100) << c.Case;
        // An empty expected text means success. Otherwise only the start of the message is
        // compared, up to the exception's name, as the rest can depend on the system.
        if (*c.ErrorStart) {
            EXPECT_TRUE(state.Error().startsWith(QString::fromLatin1(c.ErrorStart)))
                << c.Case << ": " << state.Error().toStdString();
        } else {
            EXPECT_TRUE(state.Error().isEmpty()) << c.Case << ": " << state.Error().toStdString();
        }
        EXPECT_EQ(FilesBelow(dst), c.Files) << c.Case;
        // The package never outlives the run.
        EXPECT_TRUE(QDir(temp).isEmpty()) << c.Case;
    }
}

// Files already in the user's folder must survive a failed install, and nothing new may remain
// beside them. Both cases fail only after part of the package has been readable, so an install
// that wrote its files as they came would leave some behind.
TEST(TemplateDownload, AFailedInstallLeavesTheUserFolderAsItWas)
{
    using namespace packtest;
    const QByteArray song = Noise(70000);
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        if (R.Target == "/cut.dat")
            return Reply(Package({File(QStringLiteral("wedding.vptex"), "1"),
                                  File(QStringLiteral("Audio^^^wedding.mp3"), song)})
                             .chopped(1000));
        // The second entry leads through "out", which is a link to a folder elsewhere. The song
        // before it is sound and the marker comes last, so the refusal has to undo or prevent the
        // good entries as well.
        if (R.Target == "/link.dat")
            return Reply(Package({File(QStringLiteral("Audio^^^wedding.mp3"), song),
                                  File(QStringLiteral("out^^^new^^^deeper^^^x.txt"), "x"),
                                  File(QStringLiteral("wedding.vptex"), "1")}));
        // Any other path gets a whole package; the run across two disks at the end of this test
        // uses it.
        return Reply(Package(
            {File(QStringLiteral("wedding.vptex"), "1"), File(QStringLiteral("Audio^^^wedding.mp3"), song)}));
    });
    const struct {
        const char *Case, *Path, *ErrorStart;
    } cases[] = {
        {"short package", "/cut.dat", "EReadError: "},
        {"through a linked folder", "/link.dat", "ETemplatePackageError: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TempDir dir;
        const QString user = dir.file(QStringLiteral("user/"));
        const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
        // Another template's song already lies in the same "Audio" folder that the package writes
        // to. Clearing up by removing that whole folder would destroy it, so both its presence and
        // its bytes are checked below.
        WriteFileBytes(user + QStringLiteral("Audio/birthday.mp3"), "other template");
        QDir().mkpath(elsewhere);
        // Without the link the second case would test nothing, so failing to make it ends the
        // test.
        ASSERT_TRUE(QFile::link(elsewhere, user + QStringLiteral("out")));
        postcard::TTemplateDownloadState state;
        postcard::ExecuteTemplateDownload(server.Url(QString::fromLatin1(c.Path)), user,
                                          dir.file(QStringLiteral("tmp")), state);
        EXPECT_TRUE(state.Error().startsWith(QString::fromLatin1(c.ErrorStart)))
            << state.Error().toStdString();
        EXPECT_EQ(FilesBelow(user), QStringList{QStringLiteral("Audio/birthday.mp3")});
        EXPECT_EQ(ReadFileBytes(user + QStringLiteral("Audio/birthday.mp3")), QByteArray("other template"));
        // The check for emptiness counts folders too, so not even "new" or "deeper" may have been
        // made behind the link.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_TRUE(QDir(dir.file(QStringLiteral("tmp"))).isEmpty());
    }

    // Unpacked on another disk than the user's folder, the files are copied into place.
    TempDir dir;
    // On Linux this path is normally a file system held in memory. A file cannot be renamed from
    // one file system to another, so installing from here has to take the copying path.
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/qvtest-XXXXXX"));
    struct stat a {
    }, b{};
    // The device numbers tell whether the two folders really are on different file systems. If
    // they are not, or either cannot be read, the copying path would not be reached, so the rest
    // of the test is skipped.
    if (!otherDisk.isValid() || ::stat(QFile::encodeName(dir.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(otherDisk.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    postcard::TTemplateDownloadState state;
    postcard::ExecuteTemplateDownload(server.Url(QStringLiteral("/ok.dat")), dir.file(QStringLiteral("user")),
                                      otherDisk.path(), state);
    EXPECT_TRUE(state.Error().isEmpty()) << state.Error().toStdString();
    EXPECT_EQ(FilesBelow(dir.file(QStringLiteral("user"))),
              (QStringList{QStringLiteral("Audio/wedding.mp3"), QStringLiteral("wedding.vptex")}));
    // The song is compared byte by byte, since a copy can end early and still leave a file with
    // the right name.
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("user/Audio/wedding.mp3"))), song);
    EXPECT_TRUE(QDir(otherDisk.path()).isEmpty());
}

// The dialog a download runs under, as the wizard makes it.
struct TDialog {
    TProgressForm Form{nullptr};
    TDialog()
    {
        Form.SetSettingsDlg(nullptr, true);
        // A maximum other than 100 shows up any place that uses the percentage as the position: at
        // 50% the bar has to stand at 100.
        Form.ProgressBar->SetMax(200);
    }
};

// The dialog's bar is watched from outside while a real transfer runs, once with the whole bar for
// the transfer and once with half of it.
TEST(TemplateDownload, DialogFollowsTheTransfer)
{
    using namespace packtest;
    // Stored entries of noise do not shrink: the body takes several reads.
    const QByteArray package = Package({File(QStringLiteral("big.bin"), Noise(6 * 1024 * 1024))});
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &) { return Reply(package); });

    for (const bool half : {false, true}) {
        TempDir dir;
        TDialog dialog;
        std::vector<int32_t> positions;
        QTimer sample;
        sample.setInterval(1);
        // The samples are taken by a timer on this same thread, so they arrive only because the
        // download keeps handling events while it waits. A call that blocked would leave the list
        // empty and the dialog frozen.
        QObject::connect(&sample, &QTimer::timeout,
                         [&] { positions.push_back(dialog.Form.ProgressBar->Position()); });
        sample.start();
        const QString error = postcard::RunTemplateDownload(dialog.Form, server.Url(QStringLiteral("/p.dat")),
                                                            dir.file(QStringLiteral("user")),
                                                            dir.file(QStringLiteral("tmp")), half);
        sample.stop();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_FALSE(dialog.Form.Visible());
        // The bar ends at its maximum in both modes, because the end of the run fills it even
        // where the transfer had only the first half.
        EXPECT_EQ(dialog.Form.ProgressBar->Position(), 200);
        EXPECT_EQ(FilesBelow(dir.file(QStringLiteral("user"))), QStringList{QStringLiteral("big.bin")});
        // During the transfer the bar stays within its share: all of it, or half before the end.
        std::vector<int32_t> during;
        // Positions 0 and 200 are left out, as they belong to the time before the transfer and
        // after its end.
        std::copy_if(positions.begin(), positions.end(), std::back_inserter(during),
                     [](int32_t P) { return P > 0 && P < 200; });
        if (half) {
            // Half of the maximum of 200 is 100, the most the bar may show while data is still
            // coming.
            EXPECT_TRUE(std::all_of(during.begin(), during.end(), [](int32_t P) { return P <= 100; }));
        }
        // The bar may stand still but must not move backwards.
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    }
}

TEST(TemplateDownload, CancelLeavesNothing)
{
    using namespace packtest;
    const QByteArray package = Package({File(QStringLiteral("big.bin"), Noise(24 * 1024 * 1024))});
    // The body stops coming after its first megabyte, and the press comes once the server has
    // the request, so it falls within the transfer however slow the machine.
    std::atomic<bool> asked{false};
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &) {
        nettest::THttpReply reply = Reply(package);
        // The size announced is 24 MB but the data stops after 1 MB, so the transfer cannot end by
        // itself and only the cancel can bring the call back.
        reply.StallAfter = 1024 * 1024;
        asked = true;
        return reply;
    });
    TempDir dir;
    TDialog dialog;
    QTimer press;
    press.setInterval(1);
    // The press waits for two things: the server must have the request, and the button must be
    // enabled. It is made by a timer, since the download call below does not return until the
    // cancel has worked.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (asked && dialog.Form.CancelBtn->Enabled())
            dialog.Form.CancelBtn->Click();
    });
    press.start();
    const QString error = postcard::RunTemplateDownload(dialog.Form, server.Url(QStringLiteral("/p.dat")),
                                                        dir.file(QStringLiteral("user")),
                                                        dir.file(QStringLiteral("tmp")), false);
    EXPECT_TRUE(dialog.Form.Stop);
    // A cancel is no failure: the stop flag is set, but the error text stays empty, so the user
    // gets no message.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(FilesBelow(dir.file(QStringLiteral("user"))).isEmpty());
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("tmp"))).isEmpty());

    // A worker dropped while the server keeps silent is stopped and joined at once.
    nettest::TLocalHttpServer silent([&](const nettest::THttpRequest &) {
        nettest::THttpReply reply;
        reply.Silent = true;
        return reply;
    });
    // The state is shared with the worker, and the test keeps its own hold on it so that it can
    // still be read after the thread object is gone.
    auto state = std::make_shared<postcard::TTemplateDownloadState>();
    {
        postcard::TDownloadTemplateThread thread(silent.Url(QStringLiteral("/p.dat")),
                                                 dir.file(QStringLiteral("user")),
                                                 dir.file(QStringLiteral("tmp")), state);
        // Waiting for the request makes sure that the worker is inside the transfer when the block
        // ends. The thread's destructor then has to break off a read that would otherwise get no
        // answer, and join the worker.
        ASSERT_TRUE(silent.WaitForRequests(1, 5000));
    }
    // Even a dropped worker marks its state finished, and like a cancel it leaves no error text.
    EXPECT_TRUE(state->Finished);
    EXPECT_TRUE(state->Error().isEmpty());
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("tmp"))).isEmpty());
}

TEST(TemplateDownload, WizardDownloadNeedsInfoAndServer)
{
    using namespace packtest;
    const QByteArray package = Package({File(QStringLiteral("birthday.vptex"), "1")});
    // Only the address built from the base, the name and the version gets the package. All others
    // get a web page, which leads to the "File not found" outcome.
    nettest::TLocalHttpServer server([&](const nettest::THttpRequest &R) {
        return R.Target == "/base/birthday_1.dat" ? Reply(package) : Reply("<html></html>");
    });
    TempDir dir;
    const QString programFolder = dir.file(QStringLiteral("program/"));
    const QString userFolder = dir.file(QStringLiteral("user/"));
    // The file is spelled "Birthday.Info" while the template is asked for as "birthday". The
    // second file lacks its version line, so it names no package.
    WriteFileBytes(programFolder + QStringLiteral("Birthday.Info"), "Birthday\nbirthday\n1\n");
    WriteFileBytes(programFolder + QStringLiteral("short.info"), "short\nshort\n");
    const QString base = server.Url(QStringLiteral("/base/"));

    // No server, or ".Info" data that names no package: nothing is asked of any server.
    EXPECT_FALSE(postcard::DownloadTemplatePackage(nullptr, programFolder, QStringLiteral("birthday"),
                                                   QString(), userFolder));
    EXPECT_FALSE(
        postcard::DownloadTemplatePackage(nullptr, programFolder, QStringLiteral("short"), base, userFolder));
    EXPECT_FALSE(
        postcard::DownloadTemplatePackage(nullptr, programFolder, QStringLiteral("none"), base, userFolder));
    // The count covers all three calls above, so each of them must have given up before
    // connecting.
    EXPECT_TRUE(server.Requests().empty());

    // The ".Info" file is found in any letter case; the package lands in the user's folder.
    EXPECT_TRUE(postcard::DownloadTemplatePackage(nullptr, programFolder, QStringLiteral("birthday"), base,
                                                  userFolder));
    EXPECT_EQ(ReadFileBytes(userFolder + QStringLiteral("birthday.vptex")), QByteArray("1"));

    // A failed download says so in a message that carries the reason.
    WriteFileBytes(programFolder + QStringLiteral("other.Info"), "other\nother\n1\n");
    // The message box is modal and would wait for the user, so it is answered with OK as soon as
    // it shows, and the times it was shown are counted.
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(mrOk); });
    // The result is true although the download fails. It tells that a download was run, not that
    // it worked, so callers must check for the content itself.
    EXPECT_TRUE(
        postcard::DownloadTemplatePackage(nullptr, programFolder, QStringLiteral("other"), base, userFolder));
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("other.vptex")));
}

} // namespace
