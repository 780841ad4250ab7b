/*
 * Cuts element-only XML text into a flat list of tag and text tokens, and converts texts to and
 * from their escaped form. SplitXMLTags walks the text in one of two states, inside a tag or
 * outside, and gathers characters in a pending string that Emit turns into a token at each
 * boundary. EscapeAt is the one rule for what counts as an escape; the check, the writer and the
 * reader share it, so a change there must keep all three in step.
 */
#include "src/project/storage/SimploXMLUtils.h"

namespace
{

const QString CDataStart = QStringLiteral("<![CDATA[");
const QString CDataEnd = QStringLiteral("]]>");

// Everything up to U+0020 is blank, so tabs and line breaks count, and so does an empty text; a
// no-break space does not.
bool IsBlank(const QString &Text)
{
    for (QChar c : Text)
        if (c > QLatin1Char(' '))
            return false;
    return true;
}

// The escape starting at Text[At] ("&" there): its length, 0 for none. "&amp;" counts only before
// another escape's body, so a plain "&amp;" in a text stored before still reads as it was written.
qsizetype EscapeAt(QStringView Text, qsizetype At)
{
    const QStringView rest = Text.mid(At + 1);
    if (rest.startsWith(u"lt;") || rest.startsWith(u"gt;"))
        return 4;
    if (rest.startsWith(u"amp;")) {
        const QStringView after = rest.mid(4);
        // "&amp;lt;" gives 5 here, while "&amp; Co" falls through to 0 and stays as written.
        if (after.startsWith(u"lt;") || after.startsWith(u"gt;") || after.startsWith(u"amp;"))
            return 5;
    }
    return 0;
}

void Emit(TTagList &List, QString &Pending, bool IsTag)
{
    if (!IsBlank(Pending) && !Pending.startsWith(QLatin1String("?xml"))) {
        // Looked for before unescaping: "&lt;" in a name is the writer's, a bare '<' is not.
        const bool stray = IsTag && Pending.contains(QLatin1Char('<'));
        if (Pending.contains(QLatin1Char('&')))
            Pending = UnescapeXMLText(Pending);
        List.push_back(TTagRecord{IsTag, stray, std::move(Pending)});
    }
    // Reset on both paths: a moved-from string has no promised content, and a dropped token must
    // not run into the next one.
    Pending = QString();
}

} // namespace

bool NeedsXMLEscape(QStringView Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t u = Text[i].unicode();
        if (u == u'<' || u == u'>' || (u == u'&' && EscapeAt(Text, i) > 0))
            return true;
    }
    return false;
}

QString EscapeXMLText(const QString &Text)
{
    if (!NeedsXMLEscape(Text))
        return Text;
    QString result;
    result.reserve(Text.size() + 16);
    const QStringView text(Text);
    // Looks ahead in the source, not in the result: "a&lt;<" is stored as "a&amp;lt;&lt;" and
    // reads back unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            result += QLatin1String("&lt;");
        else if (c == u'>')
            result += QLatin1String("&gt;");
        else if (c == u'&' && EscapeAt(text, i) > 0)
            result += QLatin1String("&amp;");
        else
            result += c;
    }
    return result;
}

QString UnescapeXMLText(const QString &Text)
{
    if (!Text.contains(QLatin1Char('&')))
        return Text;
    QString result;
    // Unescaping only shortens a text, so this size is enough.
    result.reserve(Text.size());
    const QStringView text(Text);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i] == u'&' ? EscapeAt(text, i) : 0;
        if (n == 0) {
            result += text[i++];
            continue;
        }
        const char16_t first = text[i + 1].unicode();
        result += first == u'l' ? QLatin1Char('<') : first == u'g' ? QLatin1Char('>') : QLatin1Char('&');
        // Steps over the whole escape, so an "&" just produced is not read again: "&amp;lt;" ends
        // as "&lt;", not as "<".
        i += n;
    }
    return result;
}

// Only a '<' or '>' emits a token; what is still pending when the text ends, after the last tag or
// in a tag without its '>', yields none.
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
            // Only '>' matters inside a tag, so a '<' met here stays in the pending text, where
            // Emit finds it and marks the token stray.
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
                // Nothing is emitted around the section, so "a<![CDATA[b>c]]>d" becomes the single
                // text "ab>cd".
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
