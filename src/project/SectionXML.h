#pragma once
// Element forms shared by the project's sections: numbered children and the volume envelope.
#include <QString>
#include <cstdint>
#include <vector>

class TElementDocXML;
class TTypedXML;
class TVolumeMapControl;

// The first child named Prefix + i (decimal, exact) for each i in 0..Count-1 that is present, in
// index order. Only existing children are visited, so a huge stored count costs nothing.
std::vector<TElementDocXML *> NumberedElements(const TElementDocXML *Parent, const QString &Prefix,
                                               int64_t Count);

// Appends a "VolumeMapControl" element: "Count", "MaxDuration", then "Point_" + i with "Time"
// and "Volume".
void WriteVolumeMapXML(TTypedXML &XML, TElementDocXML *Parent, const TVolumeMapControl &VolumeMap);
// Reads a "VolumeMapControl" element into VolumeMap: MaxDuration (default the current value),
// then each point present appended, then the envelope sorted. Existing points stay.
void ReadVolumeMapXML(const TTypedXML &XML, TElementDocXML *Element, TVolumeMapControl &VolumeMap);
