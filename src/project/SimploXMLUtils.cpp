/*
 * Cuts XML text into a flat sequence of tag and text records in one pass. Characters gather in a
 * pending string, which Emit turns into a record at each tag border and then clears. For example,
 * "<a>x</a>" gives the tag "a", the text "x" and the tag "/a".
 */
#include "src/project/SimploXMLUtils.h"

namespace
{

const QString CDataStart = QStringLiteral("<![CDATA[");
const QString CDataEnd = QStringLiteral("]]>");

// Control characters count as blank too, and so does an empty string.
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
        Pending.replace(QLatin1String("&lt;"), QLatin1String("<"));
        Pending.replace(QLatin1String("&gt;"), QLatin1String(">"));
        List.push_back(TTagRecord{IsTag, Pending});
    }
    // Cleared even when nothing was stored, so skipped text cannot leak into the next record.
    Pending.clear();
}

} // namespace

TTagList SplitXMLTags(const QString &XMLText)
{
    TTagList list;
    QString pending;
    bool inTag = false;
    const qsizetype n = XMLText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = XMLText.at(i);
        if (inTag) {
            if (c == QLatin1Char('>')) {
                Emit(list, pending, true);
                inTag = false;
            } else {
                pending += c;
            }
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            pending += c;
            ++i;
        } else if (QStringView(XMLText).mid(i, CDataStart.size()).compare(CDataStart, Qt::CaseInsensitive) ==
                   0) {
            const qsizetype end = XMLText.indexOf(CDataEnd, i);
            if (end >= 0) {
                // The section joins the text around it. In "<a>x<![CDATA[y<z]]></a>", i is 4 and
                // end is 16, so 16 - 4 - 9 = 3 characters are taken, the text becomes "xy<z", and
                // scanning resumes at 19.
                pending += QStringView(XMLText).mid(i + CDataStart.size(), end - i - CDataStart.size());
                i = end + CDataEnd.size();
            } else {
                i += 2;
            }
        } else {
            Emit(list, pending, false);
            inTag = true;
            ++i;
        }
    }
    list.shrink_to_fit();
    return list;
}
