// The catalogues' per-language name files: every file with an "english" section, shipped or written
// by a data maker, also names each entry in French, German and Italian, key for key.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "tests/common/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace
{

const QString SourceData = QStringLiteral(QV_SOURCE_ROOT "/data/");

// The files the data makers write beside the test programs.
const char *const GeneratedFiles[] = {
    "Audio/MusicLibrary/Categories.dat",
    "Audio/MusicLibrary/Genres.dat",
    "Audio/MusicLibrary/Moods.dat",
    "Audio/MusicLibrary/Ratings.dat",
    "Audio/MusicLibrary/Tempo.dat",
    "Audio/MusicLibrary/Times.dat",
    "Audio/MusicLibrary/Vocal.dat",
    "Data/Sounds/CtgSoundNames.dat",
    "Data/Sounds/SoundNames.dat",
    "Templates/FOOTAGES/CtgFtgNames.dat",
    "Templates/POSTCARD/PostcardNames.dat",
    "Templates/POSTCARD/PostacdMusicNames.dat",
    "Templates/POSTCARD/STANDART/birthday.ini",
    "Templates/POSTCARD/STANDART/wedding.ini",
    "Templates/POSTCARD/STANDART/holiday.ini",
    "Templates/POSTCARD/STANDART/friendship.ini",
    "Resources/PanZoomPresets/MotionNamePresets.dat",
};

// The file's text in whichever of UTF-8 and UTF-16 it is written.
QString FileText(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16)(bytes);
    return QString::fromUtf8(bytes);
}

bool HasEnglishSection(const QString &Path)
{
    return FileText(Path).contains(QStringLiteral("[english]"), Qt::CaseInsensitive);
}

QStringList Keys(TMemIniFile &Ini, const QString &Section)
{
    TStringList keys;
    Ini.ReadSection(Section, &keys);
    QStringList out;
    for (int32_t i = 0; i < keys.Count(); ++i)
        out << keys[i];
    return out;
}

void ExpectLanguageSections(const QString &Path)
{
    SCOPED_TRACE(Path.toStdString());
    ASSERT_TRUE(QFile::exists(Path));
    TMemIniFile ini(Path);
    const QStringList english = Keys(ini, QStringLiteral("english"));
    ASSERT_FALSE(english.isEmpty());
    for (const char *language : {"french", "german", "italian"}) {
        SCOPED_TRACE(language);
        const QString section = QLatin1String(language);
        ASSERT_TRUE(ini.SectionExists(section));
        EXPECT_EQ(Keys(ini, section).join(QStringLiteral(", ")).toStdString(),
                  english.join(QStringLiteral(", ")).toStdString());
        for (const QString &key : english) {
            const QString source = ini.ReadString(QStringLiteral("english"), key, QString());
            const QString text = ini.ReadString(section, key, QString());
            EXPECT_FALSE(text.trimmed().isEmpty()) << key.toStdString();
            // A caption keeps the line breaks of the English one.
            EXPECT_EQ(text.count(QStringLiteral("||")), source.count(QStringLiteral("||")))
                << key.toStdString();
        }
    }
}

TEST(CatalogueLanguagesTest, EveryShippedNameFileHasTheThreeLanguages)
{
    QStringList found;
    QDirIterator it(SourceData, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The interface texts have their own files and checks.
        if (path.startsWith(SourceData + QStringLiteral("Lang/")))
            continue;
        if (HasEnglishSection(path))
            found << path;
    }
    // The catalogue names of transitions, titles, pictures, tools, effects and export presets.
    EXPECT_GE(found.size(), 10);
    for (const QString &path : found)
        ExpectLanguageSections(path);
}

TEST(CatalogueLanguagesTest, EveryGeneratedNameFileHasTheThreeLanguages)
{
    const QString bin = testsupport::BinDir() + u'/';
    for (const char *file : GeneratedFiles)
        ExpectLanguageSections(bin + QLatin1String(file));
}

} // namespace
