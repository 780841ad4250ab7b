#include "src/foundation/SystemRoutines.h"

#include "platform/rtl/Cores.h"
#include "platform/win/Windows.h"

#include <QDateTime>
#include <QTimeZone>
#include <cerrno>
#include <iconv.h>
#include <unistd.h>

namespace
{

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixOffset = 11644473600LL;
// Maps Latin, Cyrillic and the other low alphabets onto ordinary BMP letters, never onto surrogates
// or control codes, so a scrambled text survives being stored as UTF-8.
constexpr char16_t kScrambleKey = 0x5A3C;

// iconv's name of a Windows code page number; empty for the UTF-8 code pages.
QByteArray IconvName(uint16_t codePage)
{
    switch (codePage) {
    case 0:     // the system's ANSI code page: UTF-8 on this platform
    case 1:     // OEM
    case 3:     // thread's code page
    case 65001: // UTF-8
        return {};
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    case 28595:
        return "ISO-8859-5";
    case 20866:
        return "KOI8-R";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

// RAII holder of an iconv descriptor.
class TIconv
{
public:
    TIconv(const char *to, const char *from) : FHandle(iconv_open(to, from)) {}
    ~TIconv()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

} // namespace

int32_t GetProcessorCount()
{
    // The processors this process may run on: held to a few (taskset, a container), the machine's
    // count would size threads that only wait and hold memory.
    return rtl::UsableCores();
}

bool TerminateProcessByName(const QString &name)
{
    return TerminateProcessesByName(name);
}

TDateTime FileTimeToDateTime(int64_t fileTime)
{
    if (fileTime == 0)
        return 0;
    if (fileTime < 0)
        return Now();
    const int64_t msSinceUnix = fileTime / 10000 - kFileTimeUnixOffset * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceUnix, Qt::UTC).toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    TDateTime date = 0;
    TDateTime time = 0;
    if (!d.isValid() || d.year() < 1 || d.year() > 9999 ||
        !TryEncodeDate(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day()), date) ||
        !TryEncodeTime(uint16_t(t.hour()), uint16_t(t.minute()), uint16_t(t.second()), uint16_t(t.msec()),
                       time))
        return Now();
    // Dates before 1899-12-30 are negative with the time counted away from zero.
    return date >= 0 ? date + time : date - time;
}

QByteArray UnicodeToCodePage(const QString &text, uint16_t codePage)
{
    if (text.isEmpty())
        return {};
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const QByteArray target = IconvName(codePage);
    if (target.isEmpty())
        return composed.toUtf8();

    TIconv cd(target.constData(), "UTF-16LE");
    if (!cd.Valid())
        return {};
    QByteArray input(reinterpret_cast<const char *>(composed.utf16()), composed.size() * 2);
    QByteArray out;
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char buffer[512];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd.Handle(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(outPtr - buffer));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        // A character the code page lacks: marks that did not compose are dropped, anything else
        // becomes the default character.
        const char16_t unit = char16_t(uint8_t(in[0]) | (uint8_t(in[1]) << 8));
        size_t skip = QChar::isHighSurrogate(unit) && inLeft >= 4 ? 4 : 2;
        if (skip > inLeft)
            skip = inLeft;
        if (QChar(unit).category() != QChar::Mark_NonSpacing)
            out.append('?');
        in += skip;
        inLeft -= skip;
    }
    return out;
}

int32_t CountSubstrings(const QString &substring, const QString &text)
{
    if (substring.isEmpty())
        return 0;
    int32_t count = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype p = text.indexOf(substring, from);
        if (p < 0)
            break;
        ++count;
        from = p + substring.size();
    }
    return count;
}

QString XorScrambleStr(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = QChar(char16_t(c.unicode() ^ kScrambleKey));
    return result;
}
