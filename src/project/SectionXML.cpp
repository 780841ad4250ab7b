/*
 * Stores a volume envelope as XML elements and reads it back. The writer numbers its point
 * elements from 0 and records how many there are; the reader hands that count to NumberedElements,
 * which picks the matching children and puts them in order. Element names and the count must
 * therefore stay in step between writer and reader.
 */
#include "src/project/SectionXML.h"

#include "src/project/storage/SimploXML.h"
#include "src/project/storage/TypedXML.h"
#include "src/timeline/VolumeMapControl.h"

#include <map>

// The pointers returned are borrowed from Parent and last only as long as its children do. With
// Count 3 and children Point_2, Point_0 and Point_3, the result is Point_0, Point_2; a Count of
// zero or less gives none.
std::vector<TElementDocXML *> NumberedElements(const TElementDocXML *Parent, const QString &Prefix,
                                               int64_t Count)
{
    std::map<int64_t, TElementDocXML *> found;
    if (Parent) {
        for (const auto &e : Parent->Elements()) {
            if (!e->FName.startsWith(Prefix))
                continue;
            const QString digits = e->FName.mid(Prefix.size());
            bool ok = false;
            const qlonglong index = digits.toLongLong(&ok);
            // Only the canonical decimal form names an index ("Point_01" does not).
            if (!ok || index < 0 || index >= Count || QString::number(index) != digits)
                continue;
            // The map sorts by index, and emplace leaves an existing key alone, so the first of
            // two children with the same name wins.
            found.emplace(index, e.get());
        }
    }
    std::vector<TElementDocXML *> result;
    result.reserve(found.size());
    for (const auto &[index, e] : found)
        result.push_back(e);
    return result;
}

void WriteVolumeMapXML(TTypedXML &XML, TElementDocXML *Parent, const TVolumeMapControl &VolumeMap)
{
    TElementDocXML *e = XML.AddElementXML(QStringLiteral("VolumeMapControl"), Parent);
    XML.WriteInteger(e, QStringLiteral("Count"), VolumeMap.Count());
    XML.WriteInteger(e, QStringLiteral("MaxDuration"), VolumeMap.MaxDuration());
    for (int32_t i = 0; i < VolumeMap.Count(); ++i) {
        TElementDocXML *p = XML.AddElementXML(QStringLiteral("Point_") + QString::number(i), e);
        const TVolumePoint point = VolumeMap.GetPoint(i);
        XML.WriteInteger(p, QStringLiteral("Time"), point.Time);
        XML.WriteInteger(p, QStringLiteral("Volume"), point.Volume);
    }
}

void ReadVolumeMapXML(const TTypedXML &XML, TElementDocXML *Element, TVolumeMapControl &VolumeMap)
{
    if (!Element)
        return;
    VolumeMap.SetMaxDuration(
        XML.ReadInteger(Element, QStringLiteral("MaxDuration"), VolumeMap.MaxDuration()));
    // A missing count reads as 0, and then no point is taken.
    const int64_t count = XML.ReadInteger(Element, QStringLiteral("Count"), 0);
    for (TElementDocXML *p : NumberedElements(Element, QStringLiteral("Point_"), count)) {
        TVolumePoint point;
        point.Time = XML.ReadInteger(p, QStringLiteral("Time"), 0);
        point.Volume = int32_t(XML.ReadInteger(p, QStringLiteral("Volume"), 0));
        VolumeMap.AddPoint(point, false);
    }
    // Points arrive in index order, which need not be time order in a stored file, so one sort
    // follows the whole batch.
    VolumeMap.Sort();
}
