#pragma once
// Splitting element-only XML text into tags and the texts between them.
#include <QString>
#include <vector>

struct TTagRecord {
    bool IsTag = false; // the inside of a tag; false for text between tags
    // A tag whose inside held a '<': a '<' before it opened nothing, so the text is not well formed.
    bool Stray = false;
    QString Text;
};

using TTagList = std::vector<TTagRecord>;

// Tokens in document order. Blank tokens and the "?xml" header are dropped; each token is
// unescaped (UnescapeXMLText); CDATA content joins the surrounding text. Raises std::bad_alloc
// when the list cannot grow.
TTagList SplitXMLTags(const QString &XMLText);

// The stored form of a text: "<" and ">" become "&lt;" and "&gt;", and an "&" becomes "&amp;"
// only where UnescapeXMLText would otherwise take it for the start of an escape. Any other text,
// "&" included, is stored as it is, so files written before read the same.
QString EscapeXMLText(const QString &Text);
// The inverse, in one pass: "&lt;" and "&gt;" become "<" and ">", and "&amp;" becomes "&" when
// "lt;", "gt;" or "amp;" follows it; everything else stands.
QString UnescapeXMLText(const QString &Text);
// Whether EscapeXMLText changes Text.
bool NeedsXMLEscape(QStringView Text);
