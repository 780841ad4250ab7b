#include "src/foundation/TempManager.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempFolderOverride;

void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

} // namespace

TEST(TempManager, NumbersNamesAndDeletesThemTogether)
{
    testsupport::TempDir dir;
    TempFolderOverride tmp(dir.path());
    const QString base = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/');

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
    const QString kept = dir.file(QStringLiteral("unlisted.txt"));
    Touch(kept);
    manager.ClearFiles();
    EXPECT_FALSE(QFileInfo::exists(wav));
    EXPECT_FALSE(QFileInfo::exists(extra));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(manager.FileCount(), 0);
    EXPECT_EQ(manager.Counter(), 0);

    // Numbering starts again, so names repeat within one run.
    EXPECT_EQ(manager.AddFile(QStringLiteral(".wav")), wav);
}

TEST(TempManager, DestructionDeletesListedFiles)
{
    testsupport::TempDir dir;
    TempFolderOverride tmp(dir.path());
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
