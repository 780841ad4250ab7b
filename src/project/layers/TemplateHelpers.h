#pragma once
// Title cards, text layers and templates are graphics documents whose pictures are separate files:
// loading a packed template, re-pointing picture paths into a working folder, copying the pictures
// along, and reading a template's user data.
#include <QString>
#include <cstdint>

class TVyqProjectView;
class TVyqView;

// Unpacks PackedFile into Folder (ending in a separator) and loads its "Project.xml" into the view.
// Returns the UI-string key of the failure ("MSG_ERR_FILE_NOT_READ_1": the document did not load,
// "MSG_ERR_FILE_NOT_READ_2": the container did not unpack), also left in ErrorKey; empty on success
// and when PackedFile is empty or missing, in which case the view is not touched.
QString LoadPackedTemplateToView(QString &ErrorKey, TVyqProjectView *View, const QString &PackedFile,
                                 const QString &Folder);
// The same into a document held without a view.
QString LoadPackedTemplateToDocument(QString &ErrorKey, TVyqView *Document, const QString &PackedFile,
                                     const QString &Folder);

// Points the first page's picture layers (all, or those whose file is missing) and its background
// picture into Folder, keeping their file names, and makes them visible and enabled.
void CorrectVyqPathLayers(TVyqProjectView *View, const QString &Folder, bool All);
// The same for a document held without a view.
void CorrectDocumentPathLayers(TVyqView *Document, const QString &Folder, bool All);

// Copies the existing picture files of every page's picture layers into Folder; a file of the same
// name already there is kept. Copy failures are ignored.
void CopyLayerImagesToFolder(TVyqProjectView *View, const QString &Folder);

// Takes "TotalDuration" (default: as passed) and "EffectsData" (default: empty) from a template's
// user-data XML text; a text without a root leaves both as passed.
void ReadTemplateUserData(const QString &UserData, int64_t &TotalDuration, QString &EffectsData);
