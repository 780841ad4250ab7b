#pragma once
// Disc title sources as the project stores them: "opendvd:" + the drive or folder + "|" + the title
// values. The project model cannot reach the media layer's parser, so it keeps these two here.
#include <QString>

bool IsDiscSource(const QString &FileName);
// The disc of Source now sits in Drive: the same source on that drive (unchanged when it names it
// already, in any case, or when Drive is empty).
QString RepointDvdSource(const QString &Source, const QString &Drive);
