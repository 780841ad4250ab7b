#pragma once
// The edited title as a template file (a packed document beside its thumbnail and, with an effect,
// an ".anim" marker) and as template text; the page rendered into pictures. Failures come back as
// language keys for the caller to show.
#include <QString>
#include <functional>

class TBitmap32;
class TVyqPage;
class TVyqProjectView;
class TVyqView;

// Paints the title's effects over a picture of the page; empty for none.
using TPaintEffects = std::function<void(TBitmap32 &Picture)>;

// Unpacks FileName into TempFolder and loads it. A missing file gives "MSG_INF_FILE_NOT_FOUND" and a
// blank 720 x 408 page; a container that does not unpack "MSG_ERR_FILE_NOT_READ_2", a document that
// does not load "MSG_ERR_FILE_NOT_READ_1".
QString LoadTemplateFile(TVyqProjectView *View, const QString &FileName, const QString &TempFolder);
// Loads template text; an empty text, or one of a document without pages, gives a blank 720 x 405
// page and true. A text that does not
// load leaves the document empty (or its first page without layers) and answers false.
bool LoadTemplateText(TVyqProjectView *View, const QString &Text);

// Writes Path (".brtz"), the ".anim" marker beside it when WithEffects (else removes one) and the
// ".jpg" thumbnail. DocFolder receives "Project.xml" while the file is packed. Empty on success,
// else "MSG_ERR_TEMPLATE_WRITE_3" (document), "_2" (container) or "_1" (thumbnail).
QString SaveTemplateFile(TVyqView *View, const QString &Path, const QString &DocFolder, bool WithEffects,
                         const TPaintEffects &Effects);

// The page with its effects at the page's size; false when there is no page.
bool RenderPage(TVyqView *View, TVyqPage *Page, TBitmap32 &Result, const TPaintEffects &Effects);
// A thumbnail keeps its shape with the longer side 960; any other picture is 720 x 480 with the
// page centred in a 540 high frame. The format follows the extension.
bool SavePageAsImage(TVyqView *View, TVyqPage *Page, const QString &FileName, bool Thumbnail,
                     const TPaintEffects &Effects);

// Copies Source into Folder under its own name; a different file already there keeps its name and
// the copy takes the first free "name_n". Answers the copy's path, or Source when it is already
// there or cannot be copied.
QString CopyPictureIntoFolder(const QString &Source, const QString &Folder);
