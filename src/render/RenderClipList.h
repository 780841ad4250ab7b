#pragma once
// The render form's clip list of a project export: one TVideo per storyboard slide with the item's
// times, settings, effects and attached audio, and a virtual tail clip that carries the last
// transition. The export driver calls it after it has set the form's output size and frame rate.
#include <QString>
#include <cstdint>
#include <functional>

class TProjectVideoEditor;
class TTimeLineModel;
class TExportJob;
class TVideoItem;

// The render engine's transition number for a storyboard transition index.
using TTransitionNumberEvent = std::function<int32_t(int32_t StoryboardIndex)>;

// False when media files of the project are missing: the user has been told (at most five names),
// and the clips made so far stay in the form until it is freed.
bool FillProjectClipList(TExportJob &Form, TProjectVideoEditor &Editor, TTimeLineModel &TimeLine,
                         const TTransitionNumberEvent &TransitionNumber);

// A video or photo item whose file is not there (a disc title is checked when it is opened).
bool SourceFileMissing(const TVideoItem &Item);
// The timeline's items whose files are not there: their count, and the first five names, one a line.
int32_t MissingSourceFiles(TTimeLineModel &TimeLine, QString &FirstFive);
// The message that the export cannot go on without the files of List.
QString MissingFilesMessage(const QString &List);
