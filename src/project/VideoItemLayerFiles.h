#pragma once
// Helpers of the storyboard items for the picture files of their layer documents.
#include <QByteArray>
#include <QString>

// Packs the document text with its pictures into TargetFile, the document stored as "Project.xml"
// (written first to a new file of its own in the private temporary folder). With RepointAll every
// picture is first pointed into WorkFolder (empty: the graphics library's first temporary folder,
// else the private temporary folder). False, logged, when the text does not load or saving or
// packing fails.
// TextOnly, when given, receives the container's bytes if it holds the document alone, else nothing.
bool PackLayersText(const QString &LayersText, const QString &TargetFile, const QString &WorkFolder,
                    bool RepointAll, QByteArray *TextOnly = nullptr);

// Whether a layer document draws nothing at all (no layers, a page that leaves a transparent
// picture as it was). Such a document needs no picture files.
bool LayersTextDrawsNothing(const QString &Text);

// The folder PackLayersText points pictures into for WorkFolder.
QString LayersWorkFolder(const QString &WorkFolder);

// A file a project may name as a source of its pictures: one the containers extracted, one in the
// items' template folders (TemplateFolder is any item's) or one of the program's own.
bool IsProjectOwnFile(const QString &Path, const QString &TemplateFolder);

// The name of the empty file that marks a template folder as made by this process: the mark's
// prefix and the process number.
inline constexpr char TemplateOwnerMark[] = ".owner-";
QString TemplateOwnerMarkName();
