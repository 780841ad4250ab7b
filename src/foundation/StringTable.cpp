#include "src/foundation/StringTable.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "src/foundation/Languages.h"

#include <utility>

namespace
{

// Built-in texts: what every entry holds until the first fill and whenever no language file is loaded.
namespace builtin
{

#define STRING_TABLE_TEXT(Section, Name, BuiltIn) constexpr char16_t Name[] = BuiltIn;
#define STRING_TABLE_REREAD(Section, Name)
#include "src/foundation/StringTable.def"
#undef STRING_TABLE_TEXT
#undef STRING_TABLE_REREAD

constexpr const char16_t *MassRenderNames[MassRenderCount] = {
    u"Обычное",
    u"Сложение",
    u"Вычитание",
    u"Деление",
    u"Умножение",
    u"Режим OR",
    u"Режим AND",
    u"Режим XOR",
    u"Максимально светлое",
    u"Минимально темное",
    u"Среднее",
    u"Осветление",
    u"Негатив",
    u"Исключение",
    u"Перекрытие",
    u"Жесткий свет",
    u"Мягкий свет",
    u"Режим XFader",
    u"Осветление основы",
    u"Затемнение основы",
    u"Осветление основы - Инверсия",
    u"Затемнение основы - Инверсия",
    u"Мягкое осветление",
    u"Мягкое затемнение",
    u"Отражение",
    u"Свечение",
    u"Замораживание",
    u"Поглощение",
    u"Субстрактивный",
    u"Интерполяция",
    u"Отпечаток",
    u"Красный",
    u"Зеленый",
    u"Синий",
    u"Цветовой тон",
    u"Насыщенность",
    u"Цветность",
    u"Светимость",
    u"Стерео - черно-белое",
    u"Стерео - цветное",
    u"Стерео - цвет Дюбуа",
    u"Стерео - выравнивание",
    u"Стерео - случайное",
};
} // namespace builtin

} // namespace

#define STRING_TABLE_TEXT(Section, Name, BuiltIn) QString Name = QString::fromUtf16(builtin::Name);
#define STRING_TABLE_REREAD(Section, Name)
#include "src/foundation/StringTable.def"
#undef STRING_TABLE_TEXT
#undef STRING_TABLE_REREAD

std::array<TMassRenderOperation, MassRenderCount> MassRenderOperations = [] {
    std::array<TMassRenderOperation, MassRenderCount> operations;
    for (int32_t i = 0; i < MassRenderCount; ++i)
        operations[size_t(i)] = {QString::fromUtf16(builtin::MassRenderNames[i]), QStringLiteral("1")};
    return operations;
}();

std::array<QString, DeviceGroupCount> DeviceGroupCaptions = {
    QStringLiteral("TV"), QStringLiteral("Consoles"), QStringLiteral("Players"),
    QStringLiteral("Your website"), QStringLiteral("Other")};

namespace
{

const TStringTableEntry Entries[] = {
#define STRING_TABLE_TEXT(Section, Name, BuiltIn) {#Section, #Name, &Name, builtin::Name},
#define STRING_TABLE_REREAD(Section, Name) {#Section, #Name, &Name, builtin::Name},
#include "src/foundation/StringTable.def"
#undef STRING_TABLE_TEXT
#undef STRING_TABLE_REREAD
};

// The device groups of the save-video wizard carry the same captions in every language.
void SetDeviceGroupCaptions()
{
    DeviceGroupCaptions = {QStringLiteral("TV"), QStringLiteral("Consoles"), QStringLiteral("Players"),
                           QStringLiteral("Your website"), QStringLiteral("Other")};
}

// Time-unit captions are glued between numbers, so they keep one blank on each side.
bool IsWrappedUnit(const QString *Text)
{
    return Text == &CAPTION_HOUR_ || Text == &CAPTION_MIN_ || Text == &CAPTION_SEC_;
}

} // namespace

std::span<const TStringTableEntry> StringTableEntries()
{
    return Entries;
}

QStringView MassRenderBuiltInName(int32_t Index)
{
    if (Index < 0 || Index >= MassRenderCount)
        return {};
    return builtin::MassRenderNames[Index];
}

void FillStringTable()
{
    for (const TStringTableEntry &entry : Entries) {
        const QString section = QLatin1String(entry.Section);
        const QString key = QLatin1String(entry.Key);
        QString current = *entry.Text;
        if (IsWrappedUnit(entry.Text))
            current = QLatin1Char(' ') + Trim(current) + QLatin1Char(' ');
        else if (entry.Text == &CAPTION_MSEC_)
            current = Trim(current);
        *entry.Text = ReadLangString(section, key, current);
    }

    if (!TimeLineSecText.startsWith(QLatin1Char(' ')))
        TimeLineSecText.prepend(QLatin1Char(' '));

    // A clip number follows the caption, unless the caption already ends in its own separator.
    if (!CAPTION_CUTTING.isEmpty()) {
        const QChar last = CAPTION_CUTTING.back();
        if (last != QLatin1Char(' ') && last != QLatin1Char('#') && last != QChar(0x00B9))
            CAPTION_CUTTING.append(QLatin1Char(' '));
    }

    const QString massSection = QStringLiteral("VERSION935");
    for (int32_t i = 0; i < MassRenderCount; ++i) {
        TMassRenderOperation &operation = MassRenderOperations[size_t(i)];
        operation.Name =
            ReadLangString(massSection, QStringLiteral("MassRender") + QString::number(i), operation.Name);
    }

    SetDeviceGroupCaptions();

    // The toolkit's own texts, such as the file dialog's, follow the language.
    if (Application) {
        static const std::pair<const char *, const char *> codes[] = {
            {"French", "fr"},  {"German", "de"}, {"Italian", "it"}, {"Polish", "pl"},
            {"Spanish", "es"}, {"Czech", "cs"},  {"Dutch", "nl"},   {"Portuguese", "pt_BR"}};
        QString code;
        const QString language = LangIni ? GetLanguageName() : QString();
        for (const auto &[name, iso] : codes)
            if (language == QLatin1String(name))
                code = QLatin1String(iso);
        Application->SetToolkitLanguage(code);
    }
}

void ClearStringTable()
{
    for (const TStringTableEntry &entry : Entries)
        *entry.Text = QString();
    for (TMassRenderOperation &operation : MassRenderOperations)
        operation = TMassRenderOperation();
    for (QString &caption : DeviceGroupCaptions)
        caption = QString();
}
