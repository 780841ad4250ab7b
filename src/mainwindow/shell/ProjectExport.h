#pragma once
// Exporting a project folder: the project file and copies of every media file it uses, in the
// subfolders "Video/", "Image/", "Image/Layers/" and "Audio/" of a chosen folder, so that the
// project opens on another computer. The open project keeps its name, its changed state and its
// backup. A different file that already has a copy's name in the target gets the copy under a free
// name, and only the exported project file refers to that name.
#include "src/mainwindow/shell/FileLists.h"

#include <QString>
#include <cstdint>

class TProjectVideoEditor;
class TTimeLineModel;
class TVyqProjectView;

// The window side of an export.
class TProjectExportHost
{
public:
    virtual ~TProjectExportHost() = default;
    // Stores the layer document of the preview into the project (SaveTemplate).
    virtual void SaveTemplate() {}
    // Stores the effect settings into the selected clip, the undo history locked.
    virtual void SaveManagerEffect() {}
    // After each file: the progress (Position of Max) and the pending calls, so the window repaints.
    virtual void Progress(int32_t Position, int32_t Max) { (void)Position, (void)Max; }
    // The user stopped the copying.
    virtual bool Stopped() { return false; }
    // An error box; the default shows the program's message box.
    virtual void ShowError(const QString &Text);
};

// The media list and the layer pictures of a project.
struct TProjectExportLists {
    TTaggedFiles Media;
    TTaggedFiles LayerPictures;
};

struct TProjectExportResult {
    // The project file was written into the target.
    bool Written = false;
    bool Stopped = false;
    QString ProjectFile;
    // Empty on success, else the text shown.
    QString Error;
};

// The lists of the project (View may be null).
TProjectExportLists CollectProjectExportLists(const TProjectVideoEditor &Editor,
                                              const TTimeLineModel &TimeLine, const TVyqProjectView *View);
// Bytes needed: the files that exist plus the project written to memory.
int64_t ProjectExportSize(TProjectVideoEditor &Editor, const TProjectExportLists &Lists);
// The folder the dialog proposes (ending in a separator): beside the project under its name, or
// under ProjectsFolder (the documents folder when that is missing) as the untitled project; a
// name that holds subfolders already is followed by "(2)", "(3)" ….
QString ProposeProjectExportFolder(const TProjectVideoEditor &Editor, const QString &ProjectsFolder);
// The subfolder of Target for a tag, with a separator at the end.
QString ExportSubfolderForTag(const QString &Target, int32_t Tag);
// Copies the media into Target (made with every level) and writes the project file there.
TProjectExportResult ExportProjectFolder(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine,
                                         TVyqProjectView *View, const TProjectExportLists &Lists,
                                         const QString &Target, TProjectExportHost &Host);
