#pragma once
// Texts that code puts on the screen at run time. Each entry is a process-wide variable named as its
// key in the language file and starts with its built-in (Russian) text; FillStringTable overwrites
// the entries from the loaded language file at start-up and after every language change. Code reads
// the variables directly when it builds a text. Filled on the user-interface thread only; other
// threads read entries between language changes. The entries are listed once, in StringTable.def.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>

// One read of the fill: the language-file section and key, the variable and its built-in text.
struct TStringTableEntry {
    const char *Section;
    const char *Key;
    QString *Text;
    QStringView BuiltIn;
};

// Every read of the fill in order; CAPTION_CUTTING is read twice ("VERSION935", then "VERSION210").
std::span<const TStringTableEntry> StringTableEntries();

// Layer blend operations offered by the effect preset editor: the name comes from the key
// "MassRender" + index (section "VERSION935"); the editor lists the records whose Shown is "1".
struct TMassRenderOperation {
    QString Name;
    QString Shown;
};
constexpr int32_t MassRenderCount = 43;
extern std::array<TMassRenderOperation, MassRenderCount> MassRenderOperations;
// Built-in name of operation Index; empty outside 0 .. MassRenderCount - 1.
QStringView MassRenderBuiltInName(int32_t Index);

// Device groups of the save-video wizard; the same English texts in every language.
constexpr int32_t DeviceGroupCount = 5;
extern std::array<QString, DeviceGroupCount> DeviceGroupCaptions;

// Reads every entry from the loaded language file, each with its current text as the default
// (entries the file lacks keep their text); with no file loaded the entries keep their texts.
void FillStringTable();
// Releases every text of the table at program end.
void ClearStringTable();

// One variable per entry of the list.
#define STRING_TABLE_TEXT(Section, Name, BuiltIn) extern QString Name;
#define STRING_TABLE_REREAD(Section, Name)
#include "src/foundation/StringTable.def"
#undef STRING_TABLE_TEXT
#undef STRING_TABLE_REREAD
