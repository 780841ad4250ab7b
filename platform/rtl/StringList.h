#pragma once
// String lists: the abstract TStrings (what list-holding controls expose) and the stored TStringList.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TStream;

// Text encodings of files. Default is the system's code page, UTF-8 on Linux, written without a mark;
// ANSI is the Windows-1251 code page that older unmarked files use; UTF8 is written with its mark;
// Unicode is UTF-16 little endian, BigEndianUnicode UTF-16 big endian, both with their marks.
enum class TEncoding { Default, ANSI, UTF8, Unicode, BigEndianUnicode };

// Byte-order mark of an encoding (empty for Default and ANSI).
QByteArray EncodingPreamble(TEncoding encoding);
// Detects a byte-order mark at the start of bytes: sets encoding and returns the mark's length,
// or returns 0 and leaves encoding alone when there is none.
int DetectPreamble(const QByteArray &bytes, TEncoding &encoding);
// Decodes text without a mark: UTF-8 (detected = Default) when the bytes are valid UTF-8, otherwise
// the ANSI code page (detected = ANSI).
QString DecodeUnmarkedText(const QByteArray &bytes, TEncoding &detected);
QString DecodeText(const QByteArray &bytes, TEncoding encoding);
// Characters the encoding cannot hold become '?'.
QByteArray EncodeText(const QString &text, TEncoding encoding);
// Detects the mark, decodes and reports the encoding found (Default or ANSI when unmarked).
QString DecodeFileBytes(const QByteArray &bytes, TEncoding &detected);

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings
{
public:
    TStrings() = default;
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;
    virtual ~TStrings() = default;

    // Storage a descendant provides.
    virtual int32_t Count() const = 0;
    virtual QString Get(int32_t index) const = 0;
    virtual void Put(int32_t index, const QString &s);
    virtual void *GetObject(int32_t index) const;
    virtual void PutObject(int32_t index, void *obj);
    virtual void InsertObject(int32_t index, const QString &s, void *obj) = 0;
    virtual void Delete(int32_t index) = 0;
    virtual void Clear() = 0;

    QString Strings(int32_t index) const { return Get(index); }
    void SetStrings(int32_t index, const QString &s) { Put(index, s); }
    QString operator[](int32_t index) const { return Get(index); }
    void *Objects(int32_t index) const { return GetObject(index); }
    void SetObjects(int32_t index, void *obj) { PutObject(index, obj); }

    virtual int32_t Add(const QString &s) { return AddObject(s, nullptr); }
    virtual int32_t AddObject(const QString &s, void *obj);
    void Insert(int32_t index, const QString &s) { InsertObject(index, s, nullptr); }
    void AddStrings(const TStrings &other);
    // Replaces the content (strings and objects) with other's.
    virtual void Assign(const TStrings &other);
    virtual void Exchange(int32_t index1, int32_t index2);
    virtual void Move(int32_t curIndex, int32_t newIndex);

    virtual int32_t IndexOf(const QString &s) const;
    int32_t IndexOfName(const QString &name) const;
    int32_t IndexOfObject(const void *obj) const;

    // Name=Value lines.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }
    QString Names(int32_t index) const;
    QString ValueFromIndex(int32_t index) const;
    void SetValueFromIndex(int32_t index, const QString &value);
    QString Values(const QString &name) const;
    // An empty value deletes the line.
    void SetValue(const QString &name, const QString &value);

    // Lines joined with LineBreak after each; reading splits at CR LF, LF or CR.
    QString Text() const;
    virtual void SetText(const QString &text);
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString &lb) { FLineBreak = lb; }

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool v) { FStrictDelimiter = v; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    // DelimitedText with ',' and '"', spaces also separating.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    // Loading detects the byte-order mark (UTF-8, UTF-16 LE/BE); without one the text is UTF-8 when
    // valid, else the ANSI code page. Encoding() remembers what was read; SaveToFile(name) writes in
    // it again (Default when nothing was loaded). Loading or saving an encoding sets Encoding().
    void LoadFromFile(const QString &fileName);
    void LoadFromFile(const QString &fileName, TEncoding encoding);
    void LoadFromStream(TStream *stream);
    void LoadFromStream(TStream *stream, TEncoding encoding);
    void SaveToFile(const QString &fileName);
    void SaveToFile(const QString &fileName, TEncoding encoding);
    void SaveToStream(TStream *stream);
    void SaveToStream(TStream *stream, TEncoding encoding);
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding encoding) { FEncoding = encoding; }
    // Whether saving writes the byte-order mark of UTF encodings.
    bool WriteBOM() const { return FWriteBOM; }
    void SetWriteBOM(bool v) { FWriteBOM = v; }

    QStringList ToQStringList() const;

protected:
    // Raises EListError "List index out of bounds (%d)".
    [[noreturn]] static void Error(int32_t index);
    virtual int CompareStrings(const QString &s1, const QString &s2) const;

private:
    QChar FNameValueSeparator = u'=';
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
    QString FLineBreak = QStringLiteral("\r\n");
    TEncoding FEncoding = TEncoding::Default;
    bool FWriteBOM = true;
};

class TStringList;
// Returns <0, 0 or >0 for the lines at index1 and index2.
using TStringListSortCompare = std::function<int(TStringList *list, int32_t index1, int32_t index2)>;

class TStringList : public TStrings
{
public:
    TStringList() = default;
    ~TStringList() override = default;

    int32_t Count() const override { return static_cast<int32_t>(FList.size()); }
    QString Get(int32_t index) const override;
    // Raises EListError on a sorted list.
    void Put(int32_t index, const QString &s) override;
    void *GetObject(int32_t index) const override;
    void PutObject(int32_t index, void *obj) override;
    // Raises EListError on a sorted list.
    void InsertObject(int32_t index, const QString &s, void *obj) override;
    void Delete(int32_t index) override;
    void Clear() override;

    // On a sorted list: binary insert; duplicates follow Duplicates() (dupError raises EListError).
    int32_t AddObject(const QString &s, void *obj) override;
    void Exchange(int32_t index1, int32_t index2) override;
    int32_t IndexOf(const QString &s) const override;

    // Binary search of a sorted list: true when found; index is the match or the insertion point.
    bool Find(const QString &s, int32_t &index) const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    // Case-insensitive by default.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v);
    void Sort();
    // Does nothing on a sorted list.
    void CustomSort(const TStringListSortCompare &compare);

protected:
    int CompareStrings(const QString &s1, const QString &s2) const override;

private:
    struct TStringItem {
        QString FString;
        void *FObject = nullptr;
    };
    std::vector<TStringItem> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
};
