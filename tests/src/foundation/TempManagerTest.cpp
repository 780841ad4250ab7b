#include "src/foundation/TempManager.h"
#include "platform/win/Windows.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

} // namespace

TEST(TempManager, NumbersNamesInThePrivateFolderAndDeletesThemTogether)
{
    testsupport::TempDir dir;
    const QString base = GetTempPath();

    TTempManager manager;
    EXPECT_EQ(manager.TempPath(), base);
    EXPECT_EQ(manager.Counter(), 0);
    const QString wav = manager.AddFile(QStringLiteral(".wav"));
    const QString mp4 = manager.AddFile(QStringLiteral(".mp4"));
    EXPECT_EQ(wav, base + QStringLiteral("1.wav"));
    EXPECT_EQ(mp4, base + QStringLiteral("2.mp4"));
    EXPECT_FALSE(QFileInfo::exists(wav)); // names only; the caller writes the file

    const QString extra = dir.file(QStringLiteral("Extracted.bin"));
    manager.AddFileToList(extra);
    manager.AddFileToList(dir.file(QStringLiteral("EXTRACTED.BIN")));
    EXPECT_EQ(manager.FileCount(), 3);

    Touch(wav);
    Touch(extra); // mp4 never written: its missing file is skipped quietly
    const QString kept = base + QStringLiteral("unlisted.txt");
    Touch(kept);
    manager.ClearFiles();
    EXPECT_FALSE(QFileInfo::exists(wav));
    EXPECT_FALSE(QFileInfo::exists(extra));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(manager.FileCount(), 0);
    EXPECT_EQ(manager.Counter(), 0);

    // Numbering starts again, so names repeat within one run.
    EXPECT_EQ(manager.AddFile(QStringLiteral(".wav")), wav);
    manager.ClearFiles();
    QFile::remove(kept);
}

TEST(TempManager, NamesTakenByFilesOrLinksAreSteppedOver)
{
    testsupport::TempDir dir;
    const QString base = GetTempPath();
    const QString target = dir.file(QStringLiteral("target.png"));
    Touch(target);
    Touch(base + QStringLiteral("1.png"));
    ASSERT_TRUE(QFile::link(target, base + QStringLiteral("2.png")));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("nowhere.png")), base + QStringLiteral("3.png")));
    {
        TTempManager manager;
        EXPECT_EQ(manager.AddFile(QStringLiteral(".png")), base + QStringLiteral("4.png"));
        EXPECT_EQ(manager.AddFile(QStringLiteral(".wav")), base + QStringLiteral("5.wav"));
    }
    // Names the manager did not hand out are not its to delete.
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("1.png")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("2.png")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    for (const char *name : {"1.png", "2.png", "3.png"})
        QFile::remove(base + QLatin1String(name));
}

TEST(TempManager, DestructionDeletesListedFiles)
{
    testsupport::TempDir dir;
    QString a, b;
    {
        TTempManager manager;
        a = manager.AddFile(QStringLiteral(".tmp"));
        b = dir.file(QStringLiteral("preset.xml"));
        manager.AddFileToList(b);
        Touch(a);
        Touch(b);
    }
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
}

TEST(TempManager, GlobalLifecycle)
{
    TempManagerInitialization();
    ASSERT_NE(TempManager, nullptr);
    TTempManager *first = TempManager;
    TempManagerInitialization();
    EXPECT_EQ(TempManager, first);
    TempManagerFinalization();
    EXPECT_EQ(TempManager, nullptr);
}
