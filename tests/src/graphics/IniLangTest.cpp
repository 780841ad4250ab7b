// Ini trees and language texts.
#include "src/graphics/VyqIni.h"
#include "src/graphics/VyqLang.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
// Google Test allows ASSERT_TRUE only in functions returning void, and a failed one leaves just
// this helper, so the calling test would run on. The QFile destructor closes the file, so its text
// is on disk before the caller loads it.
void WriteText(const QString &path, const char *text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
} // namespace

TEST(VyqIni, LoadFindSaveAndCaseSensitiveLookups)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("lang.ini"));
    // Title is padded with spaces, Blank holds nothing but spaces and Empty has no keys.
    WriteText(file, "[Main]\nTitle=  Hello world \nBlank=   \n[Empty]\n[Other]\nKey=1\n");
    auto ini = VyqMake<TVyqIni>();
    ASSERT_TRUE(ini->Load(file));
    ASSERT_EQ(ini->mSections->Count(), 3);
    ASSERT_TRUE(ini->Find(QStringLiteral("Main")));
    EXPECT_EQ(ini->Find(QStringLiteral("main")), nullptr);
    EXPECT_EQ(ini->Find(QStringLiteral("Main"))->Find(QStringLiteral("title")), nullptr);
    EXPECT_EQ(ini->Find(QStringLiteral("Other"))->Find(QStringLiteral("Key"))->mValue, QStringLiteral("1"));

    // A section without keys is not written.
    const QString copy = dir.file(QStringLiteral("copy.ini"));
    ASSERT_TRUE(ini->Save(copy));
    auto back = VyqMake<TVyqIni>();
    ASSERT_TRUE(back->Load(copy));
    EXPECT_EQ(back->mSections->Count(), 2);
    EXPECT_EQ(back->Find(QStringLiteral("Empty")), nullptr);

    auto missing = VyqMake<TVyqIni>();
    // A file that does not exist still loads with true and gives no sections, so the result alone
    // does not tell whether there was one.
    EXPECT_TRUE(missing->Load(dir.file(QStringLiteral("none.ini"))));
    EXPECT_EQ(missing->mSections->Count(), 0);
}

TEST(VyqLang, GetAndSetOnlyExistingKeys)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("lang.ini"));
    WriteText(file, "[Main]\nTitle=  Hello world \nBlank=   \n");
    auto lang = VyqMake<TVyqLang>();
    lang->mFileName = file;
    // Called without a name, Load reads mFileName, which therefore has to be set first.
    ASSERT_TRUE(lang->Load(QString()));
    QString v = QStringLiteral("unchanged");
    EXPECT_TRUE(lang->GetValue(QStringLiteral("Main"), QStringLiteral("Title"), v));
    EXPECT_EQ(v, QStringLiteral("Hello world"));
    v = QStringLiteral("unchanged");
    // A value of spaces alone counts as no value: the call returns false and leaves v as it was.
    EXPECT_FALSE(lang->GetValue(QStringLiteral("Main"), QStringLiteral("Blank"), v));
    EXPECT_FALSE(lang->GetValue(QStringLiteral("main"), QStringLiteral("Title"), v));
    EXPECT_EQ(v, QStringLiteral("unchanged"));

    // Blank can be set although GetValue refuses it, because its key exists. SetValue adds no
    // keys, so New fails and is absent after the reload.
    EXPECT_TRUE(lang->SetValue(QStringLiteral("Main"), QStringLiteral("Blank"), QStringLiteral("Now set")));
    EXPECT_FALSE(lang->SetValue(QStringLiteral("Main"), QStringLiteral("New"), QStringLiteral("x")));
    const QString saved = dir.file(QStringLiteral("saved.ini"));
    ASSERT_TRUE(lang->Save(saved));
    auto back = VyqMake<TVyqLang>();
    ASSERT_TRUE(back->Load(saved));
    EXPECT_TRUE(back->GetValue(QStringLiteral("Main"), QStringLiteral("Blank"), v));
    EXPECT_EQ(v, QStringLiteral("Now set"));
    EXPECT_FALSE(back->GetValue(QStringLiteral("Main"), QStringLiteral("New"), v));
    EXPECT_EQ(VyqLanguage(), VyqLanguage());
}
