/*
 * Saves a frame's volume points through a project stream and a container, then loads them into
 * other frames. The stream form adds to the points a frame already has, while the container form
 * replaces them. Two helpers set points and read them back as time and volume pairs, so each check
 * compares a whole list, order included. The second test covers frames without a sound file and
 * sections whose point numbers do not add up.
 */
#include "src/project/FrameVolumeMap.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include "platform/rtl/Streams.h"
#include "src/timeline/Frame.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"

#include <gtest/gtest.h>

namespace
{

std::vector<std::pair<int64_t, int32_t>> Points(const TFrame &f)
{
    std::vector<std::pair<int64_t, int32_t>> out;
    for (int32_t i = 0; i < f.VolumeMapControl()->Count(); ++i)
        out.emplace_back(f.VolumeMapControl()->GetPoint(i).Time, f.VolumeMapControl()->GetPoint(i).Volume);
    return out;
}

void SetPoints(TFrame &f, std::initializer_list<TVolumePoint> points)
{
    f.VolumeMapControl()->Clear();
    for (const TVolumePoint &p : points)
        f.VolumeMapControl()->AddPoint(p, true);
}

} // namespace

TEST(FrameVolumeMap, StreamAddsAndContainerReplaces)
{
    TFrame source(nullptr);
    source.WavePaintData()->FileName = QStringLiteral("/media/clip.mp4");
    // Given out of time order on purpose: the loads below must return them as 0, 1000, 3000.
    SetPoints(source, {{3000, 40}, {0, 100}, {1000, 80}});
    source.VolumeMapControl()->SetMaxDuration(5000);

    // Save into a stream and a container the way copy and undo do, then read back through bytes.
    TProjectStream out;
    TElementDocXML *root = out.AddElementXML(QStringLiteral("Cut"), nullptr);
    out.AddElementXML(QStringLiteral("Item"), root);
    TElementDocXML *last = out.AddElementXML(QStringLiteral("Item"), root);
    // The save is handed the root, not an item, and the check below shows the section landing in
    // the last Item.
    SaveFrameVolumeMapToStream(&source, root, &out);
    EXPECT_EQ(last->Elements().size(), 1u);
    // The reader works on the stream's bytes, so the tree has to be flushed into them first.
    out.FlushXML();

    TProjectFile reader;
    reader.AttachStream(out.Stream(), true, 0, false);
    TElementDocXML *item = reader.GetLastElementXML(QStringLiteral("Item"), nullptr);
    ASSERT_NE(item, nullptr);

    TFrame target(nullptr);
    target.WavePaintData()->FileName = QStringLiteral("/media/other.mp4");
    SetPoints(target, {{500, 10}, {4000, 20}});
    // Stream form keeps the existing points, container form replaces them.
    TProjectStream pasted;
    pasted.SimploXML()->LoadFromString(out.SimploXML()->AsString(true));
    LoadFrameVolumeMapFromStream(&target, pasted.GetLastElementXML(QStringLiteral("Item"), nullptr), &pasted);
    EXPECT_EQ(Points(target), (std::vector<std::pair<int64_t, int32_t>>{
                                  {0, 100}, {500, 10}, {1000, 80}, {3000, 40}, {4000, 20}}));
    EXPECT_EQ(target.VolumeMapControl()->MaxDuration(), 5000);

    // Back to the same two points, so the container load starts where the stream load did; this
    // time 500 and 4000 must go.
    SetPoints(target, {{500, 10}, {4000, 20}});
    LoadFrameVolumeMapFromFile(&target, item, &reader);
    EXPECT_EQ(Points(target), (std::vector<std::pair<int64_t, int32_t>>{{0, 100}, {1000, 80}, {3000, 40}}));
}

TEST(FrameVolumeMap, SilentSlidesAndMissingPoints)
{
    // No wave file name is set, and that is what makes this frame silent: saving it adds no
    // element.
    TFrame silent(nullptr);
    SetPoints(silent, {{0, 100}});
    TProjectFile file;
    TMemoryStream s;
    file.AttachStream(&s, false, 0, false);
    TElementDocXML *item = file.AddElementXML(QStringLiteral("Item"), nullptr);
    SaveFrameVolumeMapToFile(&silent, item, &file);
    EXPECT_TRUE(item->Elements().empty());

    // A section whose second point is missing gives two points; a silent slide is not touched.
    TProjectStream section;
    section.SimploXML()->LoadFromString(
        QStringLiteral("<Item><VolumeMapControl><Count>3</Count><MaxDuration>9</MaxDuration>"
                       "<Point_0><Time>10</Time><Volume>1</Volume></Point_0>"
                       "<Point_01><Time>20</Time><Volume>2</Volume></Point_01>"
                       "<Point_2><Time>5</Time></Point_2>"
                       "<Point_3><Time>30</Time><Volume>3</Volume></Point_3></VolumeMapControl></Item>"));
    LoadFrameVolumeMapFromStream(&silent, nullptr, &section);
    EXPECT_EQ(Points(silent), (std::vector<std::pair<int64_t, int32_t>>{{0, 100}}));

    TFrame sound(nullptr);
    sound.WavePaintData()->FileName = QStringLiteral("a.wav");
    LoadFrameVolumeMapFromStream(&sound, nullptr, &section);
    // Count 3 asks for Point_0 to Point_2. Point_01 is not the name of index 1 and Point_3 lies
    // past the count. Point_2 has no volume, which reads as 0, and its time 5 sorts before 10.
    EXPECT_EQ(Points(sound), (std::vector<std::pair<int64_t, int32_t>>{{5, 0}, {10, 1}}));
    EXPECT_EQ(sound.VolumeMapControl()->MaxDuration(), 9);
}
