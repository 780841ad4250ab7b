#pragma once
// Template text of the graphics library into a preview control's document, with the template's
// pictures looked for in the folder they were unpacked to.
#include <QString>

class TVyqProjectView;
class TVyqView;
class TVyqXml;

// True when the view holds the loaded template or, for text that does not load, one cleared
// document; false for no view or an error. Folder2 and Folder3, when given, replace Folder as the
// places where missing pictures are looked for.
bool LoadTemplateFromString(TVyqProjectView *View, const QString &Text, const QString &Folder,
                            const QString &Folder2 = QString(), const QString &Folder3 = QString());
// The same for a document held without a view (an export's own copy of the layers). Loaded, when
// given, tells whether the text itself was read (false: the document was cleared instead).
bool LoadTemplateIntoDocument(TVyqView *Document, const QString &Text, const QString &Folder,
                              bool *Loaded = nullptr);
// The same for a template text already parsed (from its XML header on), so that a caller that
// checked the text need not parse it again.
bool LoadTemplateFromXml(TVyqProjectView *View, TVyqXml &Xml, const QString &Folder);

// The view's document text as the project keeps it: a leading byte-order mark becomes the three
// marker characters "п»ї", then "п", "»", "ї", "<" and ">" become "&п;", "&»;", "&ї;", "&#60;" and
// "&#62;", so that the text holds no tag characters. Stored projects rely on these five sequences.
QString EscapeTemplateText(const QString &ViewText);
// Undoes the five escapes; the marker characters stay (the loader skips them with everything before
// the XML header).
QString UnescapeTemplateText(const QString &Stored);
