#pragma once
// Disc title sources as the project stores them: "opendvd:" + the drive or folder + "|" + the title
// values. The project model cannot reach the media layer's parser, so it keeps these two here.
#include <QString>
#include <cstdint>

class TVideoItemFile;

bool IsDiscSource(const QString &FileName);
// The disc of Source now sits in Drive: the same source on that drive (unchanged when it names it
// already, in any case, or when Drive is empty).
QString RepointDvdSource(const QString &Source, const QString &Drive);
// Looks for the clip's disc (by its label, or its folder for a folder source) and points the source
// at the drive holding it now. The drive's index, 0 for a found folder, -1 when it is nowhere.
int32_t FindItemDisc(TVideoItemFile &Item);
