#pragma once
// Small projects of photos for the tests of what opening, closing and the tools keep.
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport
{

// Photo on F's storyboard once for each of Durations (ms), and the project saved at Path.
inline void SavePhotoProject(TMainForm &F, const QString &Path, const QString &Photo,
                             std::initializer_list<int64_t> Durations)
{
    for (const int64_t d : Durations) {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Photo;
        photo->Duration = d;
        F.ProjectEditor()->AddItem(photo, true);
    }
    F.ProjectEditor()->SaveProject(Path, false, false);
}

// A project file at Path of a version later than this one reads.
inline void WriteNewerProject(const QString &Path)
{
    TProjectFile file;
    file.SetFileName(Path);
    file.OpenFile(false);
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Project"), nullptr);
    file.WriteInteger(file.AddElementXML(QStringLiteral("VersionInfo"), root), QStringLiteral("MajNumber"),
                      9999);
    file.FlushXML();
    file.CloseFile();
}

// F's storyboard as "file duration" for each photo ("?" for anything else).
inline QStringList PhotoClips(TMainForm &F)
{
    QStringList out;
    TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        const auto *photo = dynamic_cast<const TVideoItemPhoto *>(frames->GetFrame(i)->DataPointer());
        out << (photo ? QStringLiteral("%1 %2").arg(photo->PhotoFile).arg(photo->Duration)
                      : QStringLiteral("?"));
    }
    return out;
}

} // namespace testsupport
