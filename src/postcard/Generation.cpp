/*
 * Turns the wizard's editor and timeline into the main window's project. GenerateProject calls the
 * other functions in a fixed order and changes the editor and timeline it is given in place. The
 * result reaches the host as a stream in memory, so every change must come before SaveProject.
 */
#include "src/postcard/Generation.h"

#include "platform/rtl/Streams.h"
#include "src/postcard/MusicStep.h"
#include "src/postcard/TemplateFilling.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace postcard
{

// The pair is compared as it stands, without reducing it: 16 by 9 gives Ratio16x9, while 32 by 18
// gives RatioXxY.
TRatioItem RatioItemFor(TPoint Ratio)
{
    if (Ratio == TPoint{16, 9})
        return TRatioItem::Ratio16x9;
    if (Ratio == TPoint{4, 3})
        return TRatioItem::Ratio4x3;
    if (Ratio == TPoint{1, 1})
        return TRatioItem::Ratio1x1;
    if (Ratio == TPoint{9, 16})
        return TRatioItem::Ratio9x16;
    return TRatioItem::RatioXxY;
}

QStringList PostcardProjectFiles(const TWizardFileItems &FileItems, const TTrackList &MusicList)
{
    QStringList files;
    for (const TWizardFileItem &item : FileItems)
        files.append(item.FileName);
    for (int32_t i = 0; i < MusicList.Count(); ++i)
        if (const TMusicTrack *track = MusicList.GetTrack(i); track && track->Title.isEmpty())
            files.append(track->FileName);
    return files;
}

int32_t PrepareVideoLayersForPostcard(TTimeLineModel &TimeLine)
{
    // Empty layers go first, so the loop below runs over the final row and its count.
    const int32_t removed = RemoveEmptyVideoLayers(TimeLine);
    TlayersList *row = TimeLine.VideoLayersList();
    for (int32_t i = 0; i < row->Count(); ++i)
        if (TVideoLayerTrack *video = row->GetVideoLayer(i))
            video->SetVideoPostcard(true);
    return removed;
}

bool GenerateProject(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine, const TWizardFileItems &FileItems,
                     const TTrackList &MusicList, TGenerationHost &Host)
{
    Editor.ProjectFiles().clear();
    ReplaceTemplateTracks(MusicList, *TimeLine.TrackList());
    Editor.ProjectFiles() = PostcardProjectFiles(FileItems, MusicList);
    Host.ShowLayersAtStart();
    PrepareVideoLayersForPostcard(TimeLine);
    Host.SetMainRatio(Editor.Ratio(), RatioItemFor(Editor.Ratio()));
    TMemoryStream stream;
    Editor.SaveProject(&stream, true);
    // Tested before NewMainProject, so an empty save does not replace the project open in the main
    // window.
    if (stream.Size() == 0)
        return false;
    // Saving leaves the position behind the written data, and the host reads from the start.
    stream.SetPosition(0);
    Host.NewMainProject();
    Host.ProjectOpenFromStream(stream);
    return true;
}

} // namespace postcard
