/*
 * Writes a slide's volume envelope into project XML and reads it back, with one pair of functions
 * for streams and one for files. Each does nothing unless the slide has sound and a stream or file
 * is given.
 */
#include "src/project/FrameVolumeMap.h"

#include "src/project/SectionXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

namespace
{

const QString ItemTag = QStringLiteral("Item");
const QString VolumeMapTag = QStringLiteral("VolumeMapControl");

// Also guarantees that VolumeMapControl() is not null, which the functions below rely on when they
// dereference it.
bool HasSound(const TFrame *Frame)
{
    return Frame && Frame->VolumeMapControl() && Frame->WavePaintData() &&
           !Frame->WavePaintData()->FileName.isEmpty();
}

} // namespace

void SaveFrameVolumeMapToStream(TFrame *Frame, TElementDocXML *Root, TProjectStream *Stream)
{
    if (!HasSound(Frame) || !Stream)
        return;
    // The slide's "Item" must already have been written, because the envelope is attached to the
    // last one; without any, nothing is saved.
    if (TElementDocXML *item = Stream->GetLastElementXML(ItemTag, Root))
        WriteVolumeMapXML(*Stream, item, *Frame->VolumeMapControl());
}

void SaveFrameVolumeMapToFile(TFrame *Frame, TElementDocXML *Element, TProjectFile *File)
{
    if (!HasSound(Frame) || !File)
        return;
    // Accepts either the item itself or its parent.
    TElementDocXML *item =
        Element && Element->FName == ItemTag ? Element : File->GetLastElementXML(ItemTag, Element);
    if (item)
        WriteVolumeMapXML(*File, item, *Frame->VolumeMapControl());
}

void LoadFrameVolumeMapFromStream(TFrame *Frame, TElementDocXML *Root, TProjectStream *Stream)
{
    if (!HasSound(Frame) || !Stream)
        return;
    ReadVolumeMapXML(*Stream, Stream->GetElementXML(VolumeMapTag, Root), *Frame->VolumeMapControl());
}

void LoadFrameVolumeMapFromFile(TFrame *Frame, TElementDocXML *Root, TProjectFile *File)
{
    if (!HasSound(Frame) || !File)
        return;
    // Reading adds points, so the old ones have to go first.
    Frame->VolumeMapControl()->Clear();
    ReadVolumeMapXML(*File, File->GetElementXML(VolumeMapTag, Root), *Frame->VolumeMapControl());
}
