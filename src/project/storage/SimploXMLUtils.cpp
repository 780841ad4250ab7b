#include "src/project/storage/SimploXMLUtils.h"

namespace
{

const QString CDataStart = QStringLiteral("<![CDATA[");
const QString CDataEnd = QStringLiteral("]]>");

bool IsBlank(const QString &Text)
{
    for (QChar c : Text)
        if (c > QLatin1Char(' '))
            return false;
    return true;
}

void Emit(TTagList &List, QString &Pending, bool IsTag)
{
    if (!IsBlank(Pending) && !Pending.startsWith(QLatin1String("?xml"))) {
        if (Pending.contains(QLatin1Char('&'))) {
            Pending.replace(QLatin1String("&lt;"), QLatin1String("<"));
            Pending.replace(QLatin1String("&gt;"), QLatin1String(">"));
        }
        List.push_back(TTagRecord{IsTag, std::move(Pending)});
    }
    Pending = QString();
}

} // namespace

TTagList SplitXMLTags(const QString &XMLText)
{
    TTagList list;
    QString pending;
    bool inTag = false;
    const QStringView text(XMLText);
    const qsizetype n = XMLText.size();
    qsizetype i = 0;
    // Runs between the markup characters are taken whole.
    while (i < n) {
        if (inTag) {
            const qsizetype close = XMLText.indexOf(QLatin1Char('>'), i);
            if (close < 0) {
                pending += text.mid(i);
                break;
            }
            pending += text.mid(i, close - i);
            Emit(list, pending, true);
            inTag = false;
            i = close + 1;
            continue;
        }
        const qsizetype open = XMLText.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            pending += text.mid(i);
            break;
        }
        pending += text.mid(i, open - i);
        i = open;
        if (text.mid(i, CDataStart.size()).compare(CDataStart, Qt::CaseInsensitive) == 0) {
            const qsizetype end = XMLText.indexOf(CDataEnd, i);
            if (end >= 0) {
                pending += text.mid(i + CDataStart.size(), end - i - CDataStart.size());
                i = end + CDataEnd.size();
            } else {
                // An unclosed section is read as text from its "[".
                i += 2;
            }
        } else {
            Emit(list, pending, false);
            inTag = true;
            ++i;
        }
    }
    return list;
}
