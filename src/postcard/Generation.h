#pragma once
// The finished postcard handed to the main window: the wizard's project with the music step's list,
// the user's files listed as project files and no empty video layer, saved into a stream that the
// main window opens as its project.
#include "platform/rtl/Types.h"
#include "src/project/WizardFileItems.h"

#include <cstdint>

class TMemoryStream;
class TProjectVideoEditor;
class TTimeLineModel;
class TTrackList;

namespace postcard
{

// The main window's ratio item that a project ratio checks.
enum class TRatioItem : uint8_t { Ratio16x9, Ratio4x3, Ratio1x1, Ratio9x16, RatioXxY };
TRatioItem RatioItemFor(TPoint Ratio);

// What generating needs of the main window and of the wizard's preview.
class TGenerationHost
{
public:
    virtual ~TGenerationHost() = default;
    // The wizard's layers as they stand at the postcard's start (the window forgotten first).
    virtual void ShowLayersAtStart() = 0;
    // The main project takes the ratio and the ratio item is checked.
    virtual void SetMainRatio(TPoint Ratio, TRatioItem Item) = 0;
    // A new empty project in the main window.
    virtual void NewMainProject() = 0;
    // Opens the saved postcard (Stream at its start) as the main window's project.
    virtual void ProjectOpenFromStream(TMemoryStream &Stream) = 0;
};

// The project files: every file item's file, then the music list's tracks without a title (the
// user's own; titled ones are the template's).
QStringList PostcardProjectFiles(const TWizardFileItems &FileItems, const TTrackList &MusicList);
// Video layer tracks with a cut become postcard layers; those without are removed with their
// layers and their level row. Returns the number removed.
int32_t PrepareVideoLayersForPostcard(TTimeLineModel &TimeLine);

// Replaces the wizard's music row by MusicList, lists the project files, shows the layers at the
// start, prepares the video layers, gives the main project the ratio, saves the wizard's project
// and has the main window open it. False when the save gave nothing (nothing is opened then).
bool GenerateProject(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine, const TWizardFileItems &FileItems,
                     const TTrackList &MusicList, TGenerationHost &Host);

} // namespace postcard
