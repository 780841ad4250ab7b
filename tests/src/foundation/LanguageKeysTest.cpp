// Every key the program's code reads from the language file has a text in the shipped English file.
// The code is read as text: each call of ReadLangString is decoded, and a helper that passes its
// own key parameter to ReadLangString under a fixed section is followed to its callers.
#include "platform/rtl/IniFiles.h"
#include "src/foundation/StringTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace
{

const QString SourceRoot = QStringLiteral(QV_SOURCE_ROOT);

// The text with comments blanked out (line breaks kept), string and character literals left whole.
QString WithoutComments(const QString &Text)
{
    QString out = Text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
                state = Line;
                out[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = Block;
                out[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('"')) {
                state = String;
            } else if (c == QLatin1Char('\'')) {
                state = Char;
            }
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            else
                out[i] = QLatin1Char(' ');
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            } else if (c != QLatin1Char('\n')) {
                out[i] = QLatin1Char(' ');
            }
            break;
        case String:
        case Char:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == String ? '"' : '\''))
                state = Code;
            break;
        }
    }
    return out;
}

// The arguments of the call whose opening parenthesis is at Open, split at top-level commas and
// trimmed; nothing when the call does not close.
std::optional<QStringList> CallArguments(const QString &Text, qsizetype Open)
{
    QStringList args;
    int depth = 0;
    qsizetype start = Open + 1;
    for (qsizetype i = Open; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < Text.size() && Text[i] != c; ++i)
                if (Text[i] == QLatin1Char('\\'))
                    ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0) {
                args << Text.mid(start, i - start).trimmed();
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << Text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return std::nullopt;
}

// The text of a plain string literal, bare or in one of Qt's literal wrappers.
std::optional<QString> Literal(const QString &Arg)
{
    static const QRegularExpression re(
        QStringLiteral(R"re(^(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|)re"
                       R"re(QString::fromUtf8)\s*\(\s*)?u?"([^"\\]*)"\s*\)?$)re"));
    const QRegularExpressionMatch m = re.match(Arg);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// The parameter name a helper passes on as the key ("QLatin1String(Key)", "Key").
std::optional<QString> PassedParameter(const QString &Arg)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:(?:QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)\s*\(\s*)?(\w+)\s*\)?$)"));
    const QRegularExpressionMatch m = re.match(Arg);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

struct TRead {
    QString Section;
    QString Key;
    QString Where;
};

struct TScan {
    std::vector<TRead> Reads;
    // Calls the scan could not decode, as "file:line: call".
    QStringList Unknown;
};

int LineOf(const QString &Text, qsizetype Pos)
{
    return int(Text.left(Pos).count(QLatin1Char('\n'))) + 1;
}

// Reads whose keys the code builds while it runs: the file and the key argument as written, with
// where their texts are proven instead.
struct TBuiltKey {
    const char *File;
    const char *KeyArgument;
};
const TBuiltKey BuiltKeys[] = {
    // The string table: every entry is checked against the English file by the table's own tests.
    {"src/foundation/StringTable.cpp", "key"},
    {"src/foundation/StringTable.cpp", "QStringLiteral(\"MassRender\") + QString::number(i)"},
    // A dialog's list items by list name and index: the window walk loads every window in English.
    {"src/mainwindow/layers/AfterAddTextLayerForm.cpp", "key"},
    // The animation browsers' names are that dialog's animation list items, read by index; their
    // English texts are checked by the layer animation tests.
    {"src/titles/LayerPropertyRules.cpp", "key"},
    // The title and template wizards' shared text helper: the window walk loads both in English.
    {"src/templateeditor/TemplateWizardParts.cpp", "QString::fromLatin1(Key)"},
};

bool IsBuiltKey(const QString &File, const QString &KeyArgument)
{
    for (const TBuiltKey &b : BuiltKeys)
        if (File == QLatin1String(b.File) && KeyArgument == QLatin1String(b.KeyArgument))
            return true;
    return false;
}

// Decodes every ReadLangString call of one file (Path relative to the source root).
void ScanFile(const QString &Path, const QString &Text, TScan &Scan)
{
    static const QRegularExpression call(QStringLiteral(R"(\bReadLangString\s*\()"));
    for (auto it = call.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        const QString where = QStringLiteral("%1:%2").arg(Path).arg(LineOf(Text, m.capturedStart()));
        const std::optional<QStringList> args = CallArguments(Text, open);
        // The declaration and the definition name their parameters.
        if (args && !args->isEmpty() && args->front().startsWith(QLatin1String("const QString")))
            continue;
        if (!args || args->size() != 3) {
            Scan.Unknown << where;
            continue;
        }
        const std::optional<QString> section = Literal(args->at(0));
        const std::optional<QString> key = Literal(args->at(1));
        if (section && key) {
            Scan.Reads.push_back({*section, *key, where});
            continue;
        }
        if (IsBuiltKey(Path, args->at(1)))
            continue;
        // A helper with a fixed section: "QString Name(const char *Key, ...)" just above the call.
        const std::optional<QString> param = PassedParameter(args->at(1));
        if (section && param) {
            static const QRegularExpression header(
                QStringLiteral(R"(\bQString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)[^)]*\)\s*\{[^{}]*$)"));
            const QRegularExpressionMatch h = header.match(Text.left(m.capturedStart()));
            if (h.hasMatch() && h.captured(2) == *param) {
                const QRegularExpression use(
                    QStringLiteral(R"re(\b%1\s*\(\s*"([^"\\]*)")re").arg(h.captured(1)));
                int uses = 0;
                for (auto u = use.globalMatch(Text); u.hasNext();) {
                    const QRegularExpressionMatch k = u.next();
                    Scan.Reads.push_back(
                        {*section, k.captured(1),
                         QStringLiteral("%1:%2").arg(Path).arg(LineOf(Text, k.capturedStart()))});
                    ++uses;
                }
                if (uses > 0)
                    continue;
            }
        }
        Scan.Unknown << where + QStringLiteral(": ") + args->join(QStringLiteral(", ")).simplified();
    }
}

TScan ScanTree()
{
    TScan scan;
    for (const char *folder : {"app", "platform", "src"}) {
        QDirIterator it(SourceRoot + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = WithoutComments(QString::fromUtf8(f.readAll()));
            ScanFile(path.mid(SourceRoot.size() + 1), text, scan);
        }
    }
    return scan;
}

} // namespace

TEST(LanguageKeys, TheScanFollowsLiteralsAndHelpers)
{
    const QString code = QStringLiteral(R"code(
QString ReadLangString(const QString &Section, const QString &Key, const QString &Default);
// ReadLangString(QStringLiteral("Gone"), QStringLiteral("IN_A_COMMENT"), x)
void Show()
{
    Box(ReadLangString(QStringLiteral("One"), QStringLiteral("MSG_A"), QString::fromUtf16(u"a, (b)")));
    Box(ReadLangString(QStringLiteral("Two"),
                       QLatin1String("MSG_B"), Tr("x")));
}
QString Text(const char *Key, const char *English)
{
    return ReadLangString(QStringLiteral("Three"), QLatin1String(Key), QString::fromUtf8(English));
}
void Use() { Print(Text("MSG_C", "c").arg(1) + Text("MSG_D", "d")); }
void Odd(const QString &K) { Box(ReadLangString(Name(), K, QString())); }
)code");
    TScan scan;
    ScanFile(QStringLiteral("src/x.cpp"), WithoutComments(code), scan);
    QStringList found;
    for (const TRead &r : scan.Reads)
        found << r.Section + QLatin1Char('/') + r.Key;
    EXPECT_EQ(found, (QStringList{QStringLiteral("One/MSG_A"), QStringLiteral("Two/MSG_B"),
                                  QStringLiteral("Three/MSG_C"), QStringLiteral("Three/MSG_D")}));
    ASSERT_EQ(scan.Unknown.size(), 1);
    EXPECT_TRUE(scan.Unknown[0].startsWith(QStringLiteral("src/x.cpp:15"))) << scan.Unknown[0].toStdString();
}

TEST(LanguageKeys, EveryKeyTheCodeReadsHasAnEnglishText)
{
    const TScan scan = ScanTree();
    EXPECT_TRUE(scan.Unknown.isEmpty()) << "reads the scan cannot follow (decode them or list them):\n"
                                        << scan.Unknown.join(QLatin1Char('\n')).toStdString();
    // The tree really was read: the undo step's message is one of the reads.
    ASSERT_GT(scan.Reads.size(), 20u);

    TMemIniFile ini(SourceRoot + QStringLiteral("/data/Lang/English.ini"));
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    bool undoStep = false;
    for (const TRead &r : scan.Reads) {
        undoStep |= r.Section == QLatin1String("History") && r.Key == QLatin1String("MSG_UNDO_STEP_FAILED");
        const QString text = ini.ReadString(r.Section, r.Key, QString()).trimmed();
        EXPECT_FALSE(text.isEmpty()) << r.Where.toStdString() << ": [" << r.Section.toStdString() << "] "
                                     << r.Key.toStdString() << " has no English text";
        EXPECT_FALSE(text.contains(cyrillic)) << r.Where.toStdString() << ": " << r.Key.toStdString();
    }
    EXPECT_TRUE(undoStep);
}
