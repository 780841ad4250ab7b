#pragma once
// The system clipboard: text, and the program's private numbered formats, each carried as a MIME
// type of its own ("application/x-quorvel-format-<number>"). Main thread only.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QMimeData;

constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_UNICODETEXT = 13;

class TClipboard
{
public:
    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard &) = delete;
    TClipboard &operator=(const TClipboard &) = delete;

    // Between Open and Close the formats put are gathered and published together at Close
    // (nestable). Outside Open each put replaces the whole clipboard.
    void Open();
    void Close();
    void Clear();

    // True when the clipboard holds the format (CF_TEXT and CF_UNICODETEXT mean text).
    bool HasFormat(uint32_t Format) const;
    QString AsText() const;
    void SetAsText(const QString &Value);
    // The bytes stored under a private format; empty when it is missing.
    QByteArray GetBuffer(uint32_t Format) const;
    void SetBuffer(uint32_t Format, const QByteArray &Data);

    // The MIME type that carries a numbered format.
    static QString FormatMimeType(uint32_t Format);

private:
    void Put(const std::function<void(QMimeData &)> &Fill);
    int32_t FOpenCount = 0;
    std::unique_ptr<QMimeData> FPending;
};

// The program's clipboard object.
TClipboard *Clipboard();
