#pragma once
// Ini files: [Section] headers and Name=Value lines; ';' starts a comment line. Lines, names and values
// are trimmed; a line without '=' is a key with an empty value; lines before the first section are
// ignored. Section and key names compare case-insensitively; the first of duplicate keys wins. Comments
// and blank lines are kept when the file is written back; line breaks in written names and values
// become spaces so that they cannot break the file's structure. Files with a UTF-8 or UTF-16 byte-order mark
// are read and written back in that encoding; unmarked files are UTF-8 when valid, else the ANSI code page.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <cstdint>
#include <memory>

class TIniData;

QV_EXCEPTION_CLASS(EIniFileException, Exception);

class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &fileName);
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;
    virtual ~TCustomIniFile();

    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) = 0;
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;
    // Decimal or "$"/"0x" hexadecimal; the default when missing or not a number.
    int32_t ReadInteger(const QString &section, const QString &ident, int32_t defaultValue);
    void WriteInteger(const QString &section, const QString &ident, int32_t value);
    // Stored "1"/"0"; reading takes any integer (nonzero is true), else the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue);
    void WriteBool(const QString &section, const QString &ident, bool value);
    // Written with "." whatever the locale; read with "." or ",".
    double ReadFloat(const QString &section, const QString &ident, double defaultValue);
    void WriteFloat(const QString &section, const QString &ident, double value);

    // Key names of a section in file order (strings is cleared first).
    virtual void ReadSection(const QString &section, TStrings *strings) = 0;
    virtual void ReadSections(TStrings *strings) = 0;
    // Name=Value lines of a section.
    virtual void ReadSectionValues(const QString &section, TStrings *strings) = 0;
    virtual void EraseSection(const QString &section) = 0;
    virtual void DeleteKey(const QString &section, const QString &ident) = 0;
    bool SectionExists(const QString &section);
    virtual bool ValueExists(const QString &section, const QString &ident);
    virtual void UpdateFile() = 0;

private:
    QString FFileName;
};

// Whole file held in memory; written by UpdateFile only. Values are kept verbatim after '='.
class TMemIniFile : public TCustomIniFile
{
public:
    explicit TMemIniFile(const QString &fileName);
    // The encoding for reading an unmarked file and for writing (a marked file is read by its mark).
    TMemIniFile(const QString &fileName, TEncoding encoding);
    ~TMemIniFile() override;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, TStrings *strings) override;
    void ReadSections(TStrings *strings) override;
    void ReadSectionValues(const QString &section, TStrings *strings) override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;

    // The encoding UpdateFile writes.
    TEncoding Encoding() const;
    void SetEncoding(TEncoding encoding);

private:
    std::unique_ptr<TIniData> FData;
};

// Every write saves the file at once; reads see changes other writers made to the file.
// A value in matching surrounding quotes ("..." or '...') reads without them.
class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile() override;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) override;
    // Raises EIniFileException when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, TStrings *strings) override;
    void ReadSections(TStrings *strings) override;
    void ReadSectionValues(const QString &section, TStrings *strings) override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    // Nothing is pending; kept for the common interface.
    void UpdateFile() override;

private:
    void Refresh();
    void Save();

    std::unique_ptr<TIniData> FData;
    int64_t FLoadedSize = -1;
    int64_t FLoadedTime = -1;
};
