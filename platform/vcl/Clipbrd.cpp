/*
 * Stores text and numbered formats in the system clipboard through QMimeData. SetAsText and
 * SetBuffer hand a small fill function to Put, which writes either into the pending set gathered
 * since Open or into a new set published at once. The readers ask the system clipboard directly,
 * so data put after Open shows up in them once the outermost Close has run.
 */
#include "platform/vcl/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{

QClipboard *SystemClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application. With a plain QCoreApplication, or
    // none, callers get nullptr and then do nothing or return an empty result.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

bool IsText(uint32_t Format)
{
    return Format == CF_TEXT || Format == CF_UNICODETEXT;
}

} // namespace

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

QString TClipboard::FormatMimeType(uint32_t Format)
{
    return QStringLiteral("application/x-quorvel-format-%1").arg(Format);
}

void TClipboard::Open()
{
    if (FOpenCount++ == 0)
        FPending.reset();
}

void TClipboard::Close()
{
    // The zero test comes first, so a Close without an Open leaves the count at 0.
    if (FOpenCount == 0 || --FOpenCount > 0)
        return;
    if (FPending) {
        if (QClipboard *cb = SystemClipboard())
            cb->setMimeData(FPending.release());
        FPending.reset();
    }
}

void TClipboard::Clear()
{
    if (FOpenCount > 0) {
        // An empty set, unlike a null FPending, is published at Close and so wipes what the
        // clipboard held.
        FPending = std::make_unique<QMimeData>();
        return;
    }
    if (QClipboard *cb = SystemClipboard())
        cb->clear();
}

void TClipboard::Put(const std::function<void(QMimeData &)> &Fill)
{
    if (FOpenCount > 0) {
        if (!FPending)
            FPending = std::make_unique<QMimeData>();
        Fill(*FPending);
        return;
    }
    QClipboard *cb = SystemClipboard();
    if (!cb)
        return;
    auto data = std::make_unique<QMimeData>();
    Fill(*data);
    cb->setMimeData(data.release()); // the clipboard takes it over
}

bool TClipboard::HasFormat(uint32_t Format) const
{
    QClipboard *cb = SystemClipboard();
    const QMimeData *data = cb ? cb->mimeData() : nullptr;
    if (!data)
        return false;
    return IsText(Format) ? data->hasText() : data->hasFormat(FormatMimeType(Format));
}

QString TClipboard::AsText() const
{
    QClipboard *cb = SystemClipboard();
    return cb ? cb->text() : QString();
}

void TClipboard::SetAsText(const QString &Value)
{
    Put([&](QMimeData &d) { d.setText(Value); });
}

QByteArray TClipboard::GetBuffer(uint32_t Format) const
{
    if (IsText(Format))
        return AsText().toUtf8();
    QClipboard *cb = SystemClipboard();
    const QMimeData *data = cb ? cb->mimeData() : nullptr;
    return data ? data->data(FormatMimeType(Format)) : QByteArray();
}

void TClipboard::SetBuffer(uint32_t Format, const QByteArray &Data)
{
    if (IsText(Format)) {
        SetAsText(QString::fromUtf8(Data));
        return;
    }
    Put([&](QMimeData &d) { d.setData(FormatMimeType(Format), Data); });
}

TClipboard *Clipboard()
{
    static TClipboard GClipboard;
    return &GClipboard;
}
