// Feeds arbitrary bytes to the ini readers: the in-memory ini file reads every section and key,
// adds a value and writes the file back, and the write-through ini file reads that again; then the
// bytes are loaded as the language file and the string table is filled from it. Any failure must be an
// exception of the run-time layer, never a crash, a hang or a read out of bounds.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

// Sections and keys looked at per input; enough to reach every path.
constexpr int32_t MaxNames = 32;

void ReadEverything(TCustomIniFile &Ini)
{
    TStringList Sections;
    Ini.ReadSections(&Sections);
    for (int32_t s = 0; s < std::min(Sections.Count(), MaxNames); ++s) {
        const QString Section = Sections[s];
        TStringList Keys, Values;
        Ini.ReadSection(Section, &Keys);
        Ini.ReadSectionValues(Section, &Values);
        for (int32_t k = 0; k < std::min(Keys.Count(), MaxNames); ++k) {
            Ini.ReadString(Section, Keys[k], QString());
            Ini.ReadInteger(Section, Keys[k], -1);
            Ini.ReadBool(Section, Keys[k], false);
            Ini.ReadFloat(Section, Keys[k], 0.5);
            Ini.ValueExists(Section, Keys[k]);
        }
    }
}

void ReadIni(const QString &FileName)
{
    try {
        {
            TMemIniFile Ini(FileName);
            ReadEverything(Ini);
            Ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("two\nlines"));
            Ini.UpdateFile();
        }
        // What was written back is read again through the other class.
        TIniFile Ini(FileName);
        ReadEverything(Ini);
    } catch (const Exception &) {
        // A file that cannot be written back is reported to the caller.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::SetUpPrivateFolder();
    ProgramFolder = fuzzsupport::PrivateFolder() + QStringLiteral("program/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray Bytes = fuzzsupport::Bytes(data, size);
    ReadIni(fuzzsupport::WriteInput(QStringLiteral("ini/input.ini"), Bytes));

    // The language file: the custom one, in the program's language folder.
    fuzzsupport::WriteInput(QStringLiteral("program/Lang/") + LanguageFileNameOf(LANG_CUSTOM), Bytes);
    LoadLanguageFile(LANG_CUSTOM);
    // From empty texts each time, so that an input's result does not hang on the one before.
    ClearStringTable();
    FillStringTable();
    return 0;
}
