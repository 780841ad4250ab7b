#pragma once
// The picture-to-video converter behind the create-video dialog's seam: the project's slide items
// (every kind but video, photo and title card, as the export run reads them) become clips, one per
// item in storyboard order, drawn from the item's layer picture.
#include "src/export/CreateVideoSource.h"
#include "src/export/PictureToVideo.h"

#include <QStringList>
#include <memory>
#include <vector>

class TTimeLineModel;
struct TOldOutputOptions;

// The converter's rows for the slide items of TimeLine; Images holds one layer picture per
// storyboard item (an item without one gets a black clip).
std::vector<TPictureSlide> PictureSlidesOf(TTimeLineModel &TimeLine, const QStringList &Images);

// The converter for those rows at the run's size and rate (VideoOO's FrameSize and FrameRate);
// null when the project has no slide item. TempFolder empty: the process's private folder.
std::unique_ptr<TSlideClipMaker> MakePictureSlideClips(TTimeLineModel &TimeLine, const QStringList &Images,
                                                       const TOldOutputOptions &VideoOO,
                                                       const QString &TempFolder = QString());
