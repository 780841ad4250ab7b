#pragma once
// Splitting element-only XML text into tags and the texts between them.
#include <QString>
#include <vector>

struct TTagRecord {
    bool IsTag = false; // the inside of a tag; false for text between tags
    QString Text;
};

using TTagList = std::vector<TTagRecord>;

// Tokens in document order. Blank tokens and the "?xml" header are dropped; "&lt;" and "&gt;"
// are turned back into "<" and ">"; CDATA content joins the surrounding text. Raises
// std::bad_alloc when the list cannot grow.
TTagList SplitXMLTags(const QString &XMLText);
