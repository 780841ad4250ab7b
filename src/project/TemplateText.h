#pragma once
// Template text of the graphics library into a preview control's document, with the template's
// pictures looked for in the folder they were unpacked to.
#include <QString>

class TVyqProjectView;

// True when the view holds the loaded template or, for text that does not load, one cleared
// document; false for no view or an error. Folder2 and Folder3, when given, replace Folder as the
// places where missing pictures are looked for.
bool LoadTemplateFromString(TVyqProjectView *View, const QString &Text, const QString &Folder,
                            const QString &Folder2 = QString(), const QString &Folder3 = QString());
