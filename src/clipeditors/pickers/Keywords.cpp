/*
 * Keeps a list of "path=keywords" lines in memory, together with a sorted list of search phrases.
 * The constructor fills both from the per-user folder, copying the shipped index there first if
 * the user has none. Lookups, changes and searches then work on the lists alone, and paths are
 * shortened and lengthened again by the same program folder. Index changes reach the disk through
 * SaveKW, which the destructor also calls, while a phrase is written as soon as it is added. Both
 * writes go through a staged file, so a failed one raises instead of leaving half a file.
 */
#include "src/clipeditors/pickers/Keywords.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/win/StagedFile.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

const QString KeywordsFileName = QStringLiteral("Keywords.dat");
const QString UserPhrasesFileName = QStringLiteral("kwds.dat");

using applog::LogI;

// Writes List to Target through a part that replaces it only once complete.
void SaveStaged(TStringList &List, const QString &Target, TEncoding Encoding)
{
    TStagedFile staged(Target);
    List.SaveToFile(staged.FileName(), Encoding);
    const QString error = staged.Commit();
    if (!error.isEmpty())
        throw EInOutError(error);
}

} // namespace

bool LoadTextBounded(TStringList &List, const QString &FileName, int64_t MaxBytes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.read(MaxBytes);
    // With a limit of 4, "ab\ncd" is read as "ab\nc" and cut back to "ab\n". A first line longer
    // than the limit leaves the list empty, yet the result is still true.
    if (!file.atEnd()) {
        // Cut short: only whole lines are kept.
        const qsizetype end = bytes.lastIndexOf('\n');
        bytes.truncate(end < 0 ? 0 : end + 1);
    }
    TEncoding encoding = TEncoding::Default;
    const QString text = DecodeFileBytes(bytes, encoding);
    List.SetText(text);
    List.SetEncoding(encoding);
    return true;
}

TCardKeywords::TCardKeywords()
    : UserKWList(std::make_unique<TStringList>()), FKeyList(std::make_unique<TStringList>()),
      FProgramFolder(ExcludeTrailingPathDelimiter(ProgramFolder)),
      FUserFolder(IncludeTrailingPathDelimiter(AppDataFolder))
{
    LogI(QStringLiteral("Keywords: initialization bgn"));
    // Sorting has to be on before the phrases are added, because dupIgnore takes effect in a
    // sorted list.
    UserKWList->SetSorted(true);
    UserKWList->SetDuplicates(dupIgnore);
    const QString phrases = FUserFolder + UserPhrasesFileName;
    if (QFileInfo::exists(phrases)) {
        TStringList read;
        if (LoadTextBounded(read, phrases, MaxKeywordFileBytes))
            for (int32_t i = 0; i < read.Count(); ++i)
                UserKWList->Add(read.Strings(i));
    }

    FKeyList->SetNameValueSeparator(u'=');
    FKeyListPath = FUserFolder + KeywordsFileName;
    bool found = QFileInfo::exists(FKeyListPath);
    const QString seed =
        IncludeTrailingPathDelimiter(FProgramFolder) + QStringLiteral("Data/") + KeywordsFileName;
    if (!found && QFileInfo::exists(seed)) {
        // The first start: the user's copy is made once and read from then on.
        ForceDirectories(FUserFolder);
        // QFile::copy refuses to overwrite, so whatever still holds the name is removed first.
        QFile::remove(FKeyListPath);
        found = QFile::copy(seed, FKeyListPath);
        if (!found)
            LogI(QStringLiteral("Keywords: the seed index could not be copied"));
    }
    if (found && !LoadTextBounded(*FKeyList, FKeyListPath, MaxKeywordFileBytes))
        LogI(QStringLiteral("Keywords: the index could not be read"));
    LogI(QStringLiteral("Keywords: initialization end"));
}

TCardKeywords::~TCardKeywords()
{
    // An exception leaving a destructor would end the program, so a failed save is logged here and
    // the index changes of this session are lost.
    try {
        SaveKW();
    } catch (...) {
        LogSwallowedException("TCardKeywords.Destroy");
    }
}

void TCardKeywords::SaveKW()
{
    // The constructor makes the folder just when it copies the seed, so it may still be absent
    // here.
    ForceDirectories(FUserFolder);
    SaveStaged(*FKeyList, FKeyListPath, FKeyList->Encoding());
}

QString TCardKeywords::RelativeName(const QString &FilePath) const
{
    // FProgramFolder has no trailing delimiter, so the short name keeps its leading one: with
    // "C:/App", "C:/App/Data/a.png" becomes "/Data/a.png". FillPathesKeywordExist relies on this
    // when it joins the two again.
    if (FilePath.startsWith(FProgramFolder))
        return FilePath.mid(FProgramFolder.size());
    return FilePath;
}

int32_t TCardKeywords::EntryOf(const QString &FilePath) const
{
    const QString name = RelativeName(FilePath);
    // The first line with exactly this name wins, letter case included; lines without "=" are
    // passed over.
    for (int32_t i = 0; i < FKeyList->Count(); ++i) {
        const QString line = FKeyList->Strings(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq) == name)
            return i;
    }
    return -1;
}

void TCardKeywords::ApplyNewKeywords(const QString &Name, const QString &Val)
{
    const int32_t entry = EntryOf(Name);
    if (entry >= 0)
        FKeyList->SetValueFromIndex(entry, Val);
    else
        FKeyList->Add(RelativeName(Name) + u'=' + Val);
}

QString TCardKeywords::ShowKeywords(const QString &FilePath) const
{
    const int32_t entry = EntryOf(FilePath);
    return entry >= 0 ? FKeyList->ValueFromIndex(entry) : QString();
}

bool TCardKeywords::IsKeywordsApply(const QString &FilePath) const
{
    return !ShowKeywords(FilePath).trimmed().isEmpty();
}

void TCardKeywords::FillPathesKeywordExist(const QString &Keywords, TStringList &FileNames, int32_t) const
{
    FileNames.Clear();
    QString query = Keywords;
    // Punctuation is removed, not turned into a space, so "cat,dog" is searched as the single word
    // "CATDOG".
    static const QRegularExpression punctuation(QStringLiteral("[,.;:?!]"));
    query.remove(punctuation);
    const QStringList words = query.toUpper().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    for (int32_t i = 0; i < FKeyList->Count(); ++i) {
        const QString line = FKeyList->Strings(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString keywords = line.mid(eq + 1).toUpper();
        bool all = true;
        for (const QString &word : words)
            if (!keywords.contains(word)) {
                all = false;
                break;
            }
        if (!all)
            continue;
        const QString path = FProgramFolder + line.left(eq);
        // The index may name files that are gone from the disk; those are left out of the result.
        if (QFileInfo::exists(path))
            FileNames.Add(path);
    }
}

void TCardKeywords::SaveUserKeyWords(const QString &Keywords)
{
    const QString phrase = Keywords.trimmed();
    if (!phrase.isEmpty())
        UserKWList->Add(phrase);
    ForceDirectories(FUserFolder);
    SaveStaged(*UserKWList, FUserFolder + UserPhrasesFileName, TEncoding::UTF8);
}
