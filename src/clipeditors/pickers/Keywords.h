#pragma once
// The keyword index of the shipped files: for each file, named by its path below the program folder,
// a text of keywords, plus the search phrases the user typed. The index is seeded once from the
// program's "Data/Keywords.dat" into the per-user folder, read at start and written back when the
// index goes.
#include <QString>
#include <cstdint>
#include <memory>

class TStringList;

class TCardKeywords
{
public:
    // Seeds and reads both files of the per-user folder (AppDataFolder) for the program folder
    // (ProgramFolder). Missing or unreadable files leave their lists empty.
    TCardKeywords();
    // Writes the index back; a failure is logged.
    ~TCardKeywords();
    TCardKeywords(const TCardKeywords &) = delete;
    TCardKeywords &operator=(const TCardKeywords &) = delete;

    // Writes the index whole in the encoding it was read with; the file before stays until the new
    // one is complete. Raises on failure.
    void SaveKW();
    // Name is a full path; an entry for it is changed, else appended.
    void ApplyNewKeywords(const QString &Name, const QString &Val);
    QString ShowKeywords(const QString &FilePath) const;
    // Whether the file has keywords that are not blank.
    bool IsKeywordsApply(const QString &FilePath) const;
    // The existing files whose keywords hold every word of Keywords (letter case aside), in index
    // order. Punctuation is dropped and runs of spaces separate words. TypeSearch changes nothing.
    void FillPathesKeywordExist(const QString &Keywords, TStringList &FileNames, int32_t TypeSearch) const;
    // Adds the trimmed phrase when it is not blank, then writes the phrases to "kwds.dat".
    void SaveUserKeyWords(const QString &Keywords);
    // The phrases are handed on nowhere: always false, so "kwds.dat" stays.
    bool SendUserKeyWords() const { return false; }

    const TStringList &KeyList() const { return *FKeyList; }
    const QString &KeyListPath() const { return FKeyListPath; }
    // Sorted, letter case aside, without duplicates.
    std::unique_ptr<TStringList> UserKWList;

private:
    // The entry index of a full path; -1 when none.
    int32_t EntryOf(const QString &FilePath) const;
    QString RelativeName(const QString &FilePath) const;

    std::unique_ptr<TStringList> FKeyList;
    QString FKeyListPath;
    QString FProgramFolder;
    QString FUserFolder;
};

// Reads at most MaxBytes of a text file into List (whole lines only), detecting its encoding as
// the list's loading does; false when the file cannot be read.
bool LoadTextBounded(TStringList &List, const QString &FileName, int64_t MaxBytes);
// The largest keyword file read; a larger one is read to that size.
constexpr int64_t MaxKeywordFileBytes = 8 * 1024 * 1024;
