/*
 * Checks how font names resolve to installed faces and how single font files are registered and
 * removed. The results depend on the fonts of the machine, so some checks run only when a certain
 * family or file is present, and the private font test is skipped without its source file.
 */
#include "platform/vcl/Fonts.h"
#include "platform/gr32/Canvas.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

TEST(Fonts, NamedFamiliesResolveToInstalledFaces)
{
    // The substitutes go in before the families are listed, so that faces they add can be found in
    // the list.
    InstallFontSubstitutes();
    const QStringList installed = QFontDatabase::families();
    for (const char *name : {"Arial", "Tahoma", "Noto Sans", "Roboto", "Roboto Condensed"}) {
        TFont font;
        font.Name = QString::fromLatin1(name);
        // QFontInfo reports the family Qt really uses, not the one asked for, so a silent fallback
        // shows here.
        const QString family = QFontInfo(font.ToQFont()).family();
        EXPECT_TRUE(installed.contains(family)) << name << " -> " << family.toStdString();
        EXPECT_EQ(ResolvedFontFamily(font.Name), family);
    }
    // Arial takes its metric-compatible face when it is not installed itself.
    if (!installed.contains(QStringLiteral("Arial")) &&
        installed.contains(QStringLiteral("Liberation Sans"))) {
        EXPECT_EQ(ResolvedFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    }
    // Tahoma comes from its free clone when that is on the machine.
    if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))) {
        EXPECT_EQ(ResolvedFontFamily(QStringLiteral("Tahoma")), QStringLiteral("Tahoma"));
    }
}

TEST(Fonts, PrivateFontFilesAreAddedAndRemoved)
{
    testsupport::TempDir dir;
    const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(source))
        GTEST_SKIP() << "no font file to copy";
    const QString file = dir.file(QStringLiteral("Private.TTF"));
    ASSERT_TRUE(QFile::copy(source, file));
    EXPECT_EQ(AddFontResourceEx(file, FR_PRIVATE), 1);
    EXPECT_TRUE(RemoveFontResourceEx(file, FR_PRIVATE));
    // The first removal already took the registration away, so a second one must report failure.
    EXPECT_FALSE(RemoveFontResourceEx(file, FR_PRIVATE));
    // Not a font: nothing is added.
    const QString bad = dir.file(QStringLiteral("bad.ttf"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a font");
    // Closing flushes the text to disk before the file is opened again by its name.
    f.close();
    EXPECT_EQ(AddFontResourceEx(bad), 0);
    EXPECT_FALSE(RemoveFontResourceEx(bad));
}
