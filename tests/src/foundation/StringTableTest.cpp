#include "src/foundation/StringTable.h"
#include "platform/rtl/IniFiles.h"
#include "src/foundation/Languages.h"
#include "tests/common/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace
{

const QString LangFolderFile = QStringLiteral("/Lang/English.ini");

void RestoreBuiltIns()
{
    for (const TStringTableEntry &entry : StringTableEntries())
        *entry.Text = entry.BuiltIn.toString();
    for (int32_t i = 0; i < MassRenderCount; ++i)
        MassRenderOperations[size_t(i)] = {MassRenderBuiltInName(i).toString(), QStringLiteral("1")};
}

// Each test starts from the built-in texts with no language file and leaves them so.
class StringTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedIni = std::move(LangIni);
        RestoreBuiltIns();
    }
    void TearDown() override
    {
        RestoreBuiltIns();
        LangIni = std::move(FSavedIni);
    }

    // Loads a UTF-8 language file with the given lines and fills the table from it.
    void FillFrom(const QString &text)
    {
        const QString path = FDir.file(QStringLiteral("Lang%1.ini").arg(FFileNumber++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF");
        file.write(text.toUtf8());
        file.close();
        LangIni = std::make_unique<TMemIniFile>(path);
        FillStringTable();
    }

private:
    std::unique_ptr<TMemIniFile> FSavedIni;
    testsupport::TempDir FDir;
    int FFileNumber = 0;
};

TEST_F(StringTable, EntriesFollowTheSectionLayout)
{
    std::map<std::string, int> perSection;
    QSet<const QString *> variables;
    QSet<QString> keys;
    for (const TStringTableEntry &entry : StringTableEntries()) {
        ++perSection[entry.Section];
        variables.insert(entry.Text);
        keys.insert(QString::fromLatin1(entry.Key).toLower());
    }
    const std::map<std::string, int> expected = {
        {"VERSION935", 363}, {"VERSION100", 23}, {"VERSION125", 2},  {"VERSION127", 4},  {"VERSION150", 4},
        {"VERSION160", 11},  {"VERSION170", 1},  {"VERSION180", 11}, {"VERSION190", 46}, {"VERSION200", 14},
        {"VERSION210", 6},   {"VERSION225", 6},  {"VERSION230", 2},  {"VERSION240", 75}, {"VERSION250", 1},
        {"VERSION260", 18},  {"FrameTools", 18},
    };
    EXPECT_EQ(perSection, expected);
    // Only CAPTION_CUTTING is read twice; keys are unique even without regard to case.
    EXPECT_EQ(StringTableEntries().size(), 605u);
    EXPECT_EQ(variables.size(), 604);
    EXPECT_EQ(keys.size(), 604);
}

// Language files are matched by section and key, so the list's order, keys and built-in texts
// must not drift unnoticed. After a deliberate change to the table, put the new digest here.
TEST_F(StringTable, KeysAndBuiltInTextsKeepTheirDigest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TStringTableEntry &entry : StringTableEntries()) {
        hash.addData(QByteArray(entry.Section) + '\0' + QByteArray(entry.Key) + '\0');
        hash.addData(entry.BuiltIn.toUtf8() + '\0');
    }
    for (int32_t i = 0; i < MassRenderCount; ++i)
        hash.addData(MassRenderBuiltInName(i).toUtf8() + '\0');
    EXPECT_EQ(hash.result().toHex().toStdString(),
              "28097f2df5a8e6206cf32c5c6942eafd065936a5edfeec9c475132cc19170eb8");
}

TEST_F(StringTable, NoLanguageFileKeepsBuiltInTexts)
{
    FillStringTable();

    for (const TStringTableEntry &entry : StringTableEntries()) {
        const QString *text = entry.Text;
        if (text == &CAPTION_HOUR_ || text == &CAPTION_MIN_ || text == &CAPTION_SEC_ ||
            text == &CAPTION_MSEC_)
            continue;
        EXPECT_EQ(*text, entry.BuiltIn.toString()) << entry.Key;
    }

    const struct {
        const QString &text;
        const char16_t *expected;
    } cases[] = {
        {MSG_INF_FILE_NOT_FOUND, u"Файл не найден"},
        {MSG_FILE_NOTFOUND, u"Не найден файл %s."},
        {CAPTURE_WEB_STATUS2, u"(%s, %d fps)"},
        {CAPTION_CUT_SAVEDIALOG, u"Сохранить как (#XX в имени будет заменено на порядковый номер обрезки)"},
        {CAPTION_CUT_FILENAME, u"-Обрезка "},
        {CAPTION_CUTTING, u"Клип "},
        {CAPTION_FPS_2, u"кадров\\сек."},
        {PROJECT_FILTER_CAPTION, u"Quorvel project"},
        {CAPTION_SAVE_VIDEO, u"Quorvel - Сохранение видео"},
        {CAPTION_SAVE_CUTTING_VIDEO, u"Quorvel - Нарезка видео"},
        {NEW_PROJECT_NAME_DEF, u"New Project"},
        {CAPTION_FRAME_OF, u"Кадр %s из %s"},
        {MKV_FILE_MASK, u"MKV файлы (*.mkv)|*.mkv"},
        {MSG_REWRITE_FILE, u"%s уже существует.\r\nЗаменить?"},
        {MSG_VW_QUE_REPLACE_FILE, u"%s уже существует.\r\nЗаменить?"},
        {CAPTION_REMOVING_PAUSES, u"Пауза "},
        // The time units keep their blanks without a file: wrapped, unchanged, or trimmed.
        {CAPTION_HOUR_, u" ч. "},
        {CAPTION_MIN_, u" мин. "},
        {CAPTION_SEC_, u" сек. "},
        {TimeLineSecText, u" сек."},
        {CAPTION_MSEC_, u"мс"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, QString::fromUtf16(c.expected));

    EXPECT_EQ(MassRenderOperations[0].Name, QStringLiteral("Обычное"));
    EXPECT_EQ(MassRenderOperations[42].Name, QStringLiteral("Стерео - случайное"));
}

TEST_F(StringTable, ShippedEnglishFileCoversEveryEntry)
{
    const QString path = testsupport::BinDir() + LangFolderFile;
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(raw.read(3) == "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
    raw.close();

    TMemIniFile ini(path);
    for (const TStringTableEntry &entry : StringTableEntries()) {
        const QString section = QString::fromLatin1(entry.Section);
        const QString key = QString::fromLatin1(entry.Key);
        EXPECT_TRUE(ini.ValueExists(section, key)) << entry.Section << " " << entry.Key;
        EXPECT_FALSE(ini.ReadString(section, key, QString()).trimmed().isEmpty()) << entry.Key;
    }
    for (int32_t i = 0; i < MassRenderCount; ++i)
        EXPECT_FALSE(
            ini.ReadString(QStringLiteral("VERSION935"), QStringLiteral("MassRender%1").arg(i), QString())
                .isEmpty())
            << i;

    LangIni = std::make_unique<TMemIniFile>(path);
    FillStringTable();
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const TStringTableEntry &entry : StringTableEntries()) {
        EXPECT_FALSE(entry.Text->contains(cyrillic)) << entry.Key;
        EXPECT_FALSE(entry.Text->contains(QStringLiteral("||"))) << entry.Key;
    }
    for (const TMassRenderOperation &operation : MassRenderOperations)
        EXPECT_FALSE(operation.Name.contains(cyrillic)) << operation.Name.toStdString();

    EXPECT_EQ(MSG_INF_FILE_NOT_FOUND, QStringLiteral("File not found"));
    EXPECT_EQ(MSG_REWRITE_FILE, QStringLiteral("%s already exists.\r\nReplace it?"));
    EXPECT_EQ(CAPTION_CUTTING, QStringLiteral("Clip "));
    // The wizard's title names this program.
    EXPECT_EQ(CAPTION_SAVE_VIDEO, QStringLiteral("Quorvel - Save Video"));
    EXPECT_EQ(CAPTION_SAVE_CUTTING_VIDEO, QStringLiteral("Quorvel - Split Video"));
    EXPECT_EQ(TimeLineSecText, QStringLiteral(" sec."));
    // With a file loaded every entry is trimmed, the wrapped units included.
    EXPECT_EQ(CAPTION_SEC_, QStringLiteral("sec"));
}

TEST_F(StringTable, FileValuesAreTrimmedAndBlanksPutBack)
{
    FillFrom(QStringLiteral("[VERSION935]\n"
                            "TimeLineSecText=s.\n"
                            "CAPTION_SEC_=  s  \n"
                            "MSG_INF_FILE_NOT_FOUND=\n"
                            "MSG_REWRITE_FILE=  %s exists.||Replace?||  \n"
                            "MSG_ERR_FILE_NOT_READ_1=||Leading break\n"));

    EXPECT_EQ(TimeLineSecText, QStringLiteral(" s."));
    EXPECT_EQ(CAPTION_SEC_, QStringLiteral("s"));
    // Present but empty: the previous text, trimmed.
    EXPECT_EQ(MSG_INF_FILE_NOT_FOUND, QStringLiteral("Файл не найден"));
    // "||" becomes a line break before trimming, so breaks at either end vanish.
    EXPECT_EQ(MSG_REWRITE_FILE, QStringLiteral("%s exists.\r\nReplace?"));
    EXPECT_EQ(MSG_ERR_FILE_NOT_READ_1, QStringLiteral("Leading break"));
    // Missing keys keep the built-in text, trimmed once a file is loaded.
    EXPECT_EQ(CAPTION_LANG_DVD, QStringLiteral("Язык DVD:"));
    EXPECT_EQ(CAPTION_MIN_, QStringLiteral("мин."));
    EXPECT_EQ(CAPTION_MSEC_, QStringLiteral("мс"));
    EXPECT_EQ(CAPTION_CUTTING, QStringLiteral("Клип "));
}

TEST_F(StringTable, ClipCaptionIsReadFromTwoSections)
{
    const struct {
        const char *file;
        const char16_t *expected;
    } cases[] = {
        {"[VERSION935]\nCAPTION_CUTTING=Scene\n", u"Scene "},
        {"[VERSION935]\nCAPTION_CUTTING=Fragment #\n", u"Fragment #"},
        {"[VERSION935]\nCAPTION_CUTTING=Clip\u00B9\n", u"Clip\u00B9"},
        {"[VERSION935]\nCAPTION_CUTTING=Old\n[VERSION210]\nCAPTION_CUTTING=New\n", u"New "},
        {"[VERSION210]\nCAPTION_CUTTING=Part #\n", u"Part #"},
        {"[VERSION935]\nCAPTION_CUTTING=Old\n[VERSION210]\nCAPTION_CUTTING=\n", u"Old "},
    };
    for (const auto &c : cases) {
        RestoreBuiltIns();
        FillFrom(QString::fromUtf8(c.file));
        EXPECT_EQ(CAPTION_CUTTING, QString::fromUtf16(c.expected)) << c.file;
    }
}

TEST_F(StringTable, LanguageChangeKeepsTextsTheNewFileLacks)
{
    FillFrom(QStringLiteral("[VERSION935]\nMSG_INF_FILE_NOT_FOUND=Fichier introuvable\n"
                            "CAPTION_CLOSE=Fermer\nCAPTION_HOUR_=h\n"));
    FillFrom(QStringLiteral("[VERSION935]\nCAPTION_CLOSE=Schließen\n"));

    EXPECT_EQ(MSG_INF_FILE_NOT_FOUND, QStringLiteral("Fichier introuvable"));
    EXPECT_EQ(CAPTION_CLOSE, QStringLiteral("Schließen"));
    EXPECT_EQ(CAPTION_HOUR_, QStringLiteral("h"));

    // Dropping the file afterwards leaves the last texts, with the units wrapped again.
    LangIni.reset();
    FillStringTable();
    EXPECT_EQ(MSG_INF_FILE_NOT_FOUND, QStringLiteral("Fichier introuvable"));
    EXPECT_EQ(CAPTION_HOUR_, QStringLiteral(" h "));
}

TEST_F(StringTable, MassRenderNamesComeFromTheFileAndAllStayShown)
{
    FillFrom(QStringLiteral("[VERSION935]\nMassRender3=Divide\nMassRender42=  Stereo - random  \n"
                            "MassRender43=Beyond the table\n[VERSION100]\nMassRender0=Wrong section\n"));

    EXPECT_EQ(MassRenderOperations[3].Name, QStringLiteral("Divide"));
    EXPECT_EQ(MassRenderOperations[42].Name, QStringLiteral("Stereo - random"));
    EXPECT_EQ(MassRenderOperations[0].Name, QStringLiteral("Обычное"));
    for (const TMassRenderOperation &operation : MassRenderOperations)
        EXPECT_EQ(operation.Shown, QStringLiteral("1"));
}

TEST_F(StringTable, DeviceGroupCaptionsAreFixedEnglish)
{
    const std::array<QString, DeviceGroupCount> expected = {
        QStringLiteral("TV"), QStringLiteral("Consoles"), QStringLiteral("Players"),
        QStringLiteral("Your website"), QStringLiteral("Other")};
    EXPECT_EQ(DeviceGroupCaptions, expected);

    ClearStringTable();
    EXPECT_TRUE(DeviceGroupCaptions[0].isEmpty());
    EXPECT_TRUE(MSG_INF_FILE_NOT_FOUND.isEmpty());
    EXPECT_TRUE(MassRenderOperations[0].Name.isEmpty());

    FillFrom(QStringLiteral("[VERSION240]\nCAPTION_VW_MONO=Mono\n"));
    EXPECT_EQ(DeviceGroupCaptions, expected);
}

} // namespace
