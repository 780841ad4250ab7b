/*
 * Checks how a row of music tracks is written as an XML section and read back, into an empty list
 * or merged into a filled one. Tracks are built over empty files on disk, because a load looks for
 * each file and reports those it cannot find. SaveTracksToXml gives the text, LoadTracksFromXml
 * applies it to a list, and the messages of a load are collected through a callback. The merge and
 * older-layout tests depend on track IDs and start times, which decide what is updated and in what
 * order it stands.
 */
#include "src/project/TrackSections.h"

#include "common/TestSupport.h"
#include "src/foundation/StringTable.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

struct Shown {
    QStringList Texts;
    // The returned function captures this, so the Shown object has to outlive the load it is
    // passed to.
    TShowMessageFunc Func()
    {
        return [this](const QString &text, uint32_t flags) {
            EXPECT_EQ(flags, 16u);
            Texts.append(text);
        };
    }
};

class TrackSectionsTest : public ::testing::Test
{
protected:
    // The file stays empty; only its presence matters to these tests. It is closed when f goes out
    // of scope.
    QString Touch(const QString &name)
    {
        const QString path = Dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    // The track plays 0 to 3000 of its 10000 ms. The pointer stays usable after AddTrack, so tests
    // go on setting fields through it.
    TMusicTrack *Add(TTrackList &list, int32_t id, const QString &file, int64_t start)
    {
        auto *t = new TMusicTrack(&list);
        t->SetID(id);
        t->FileName = file;
        t->Duration = 10000;
        t->CutEnd = 3000;
        t->SetTimeStart(start);
        list.AddTrack(t, false);
        return t;
    }

    testsupport::TempDir Dir;
};

} // namespace

TEST_F(TrackSectionsTest, SectionRoundTripsEveryField)
{
    TTrackList list;
    list.SetVolume(77);
    list.SetFadersEnabled(false);
    list.SetFadersStart(1500);
    list.SetFadersEnd(2500);
    // The file name and the title hold markup characters and Cyrillic letters, so the round trip
    // also proves the escaping.
    TMusicTrack *t = Add(list, 4, Touch("a <b>.mp3"), 1000);
    t->Title = QStringLiteral("Тема & <finale>");
    t->CutBegin = 250;
    t->SetLevel(2);
    t->IsUnplugged = true;
    t->FrameID = 9;
    t->MaxDurationForWaveData = 60000;
    t->FaderIn = 300;
    t->FaderOut = 400;
    t->FadersEnabled = true;
    t->Mute = true;
    t->VolumeTrack = 80;
    t->GainVolume = 1.5;
    t->SetSpeed(1.25f);
    t->VolumeMapControl()->AddPoint({0, 100}, true);
    t->VolumeMapControl()->AddPoint({2000, 50}, true);
    const QString text = SaveTracksToXml(QStringLiteral("TracksDataInfo"), &list);
    // Pins the start of the section: the root bears the name passed in, and the count and volume
    // come first.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<TracksDataInfo>"
                                       "<TrackCount>1</TrackCount><Volume>77</Volume>")));
    // The track has no layer, so the element is left out, and the loaded track must report -1 for
    // it.
    EXPECT_FALSE(text.contains(QStringLiteral("LayerID")));

    TTrackList back;
    Shown shown;
    LoadTracksFromXml(text, &back, {}, true, shown.Func());
    EXPECT_TRUE(shown.Texts.isEmpty());
    ASSERT_EQ(back.Count(), 1);
    const TMusicTrack *r = back.GetTrack(0);
    // The fields are also compared one by one below, so a lost field is caught even if EqualsTrack
    // does not look at it.
    EXPECT_TRUE(r->EqualsTrack(t));
    EXPECT_EQ(r->ID(), 4);
    EXPECT_EQ(r->Title, t->Title);
    EXPECT_EQ(r->FileName, t->FileName);
    EXPECT_EQ(r->TimeStart(), 1000);
    EXPECT_EQ(r->Level(), 2);
    EXPECT_TRUE(r->IsUnplugged);
    EXPECT_EQ(r->FrameID, 9);
    EXPECT_EQ(r->LayerID, -1);
    EXPECT_EQ(r->MaxDurationForWaveData, 60000);
    EXPECT_TRUE(r->FadersEnabled && r->Mute);
    EXPECT_EQ(r->VolumeTrack, 80);
    EXPECT_DOUBLE_EQ(r->GainVolume, 1.5);
    EXPECT_FLOAT_EQ(r->Speed(), 1.25f);
    EXPECT_TRUE(r->LoadFull);
    EXPECT_TRUE(r->VolumeMapControl()->IsEqual(*t->VolumeMapControl()));
    EXPECT_EQ(back.Volume(), 77);
    EXPECT_FALSE(back.FadersEnabled());
    EXPECT_EQ(back.FadersStart(), 1500);
    EXPECT_EQ(back.FadersEnd(), 2500);
}

TEST_F(TrackSectionsTest, MergeKeepsOnlyTheTracksNamed)
{
    const QString a = Touch("1.mp3"), b = Touch("2.mp3"), c = Touch("3.mp3");
    TTrackList list;
    Add(list, 1, a, 0);
    Add(list, 2, b, 5000);
    TMusicTrack *three = Add(list, 3, c, 9000);

    TTrackList section;
    Add(section, 3, c, 100);
    Add(section, 1, a, 7000);
    const QString text = SaveTracksToXml(QStringLiteral("TracksDataInfo"), &section);
    // With false the section is merged: tracks 3 and 1 are updated by ID, and track 2, which it
    // does not name, leaves the list. No callback is needed, as all files exist.
    LoadTracksFromXml(text, &list, {}, false, nullptr);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetTrack(0), three); // the same object, updated and now first by time
    EXPECT_EQ(list.GetTrack(0)->TimeStart(), 100);
    EXPECT_EQ(list.GetTrack(1)->ID(), 1);
    EXPECT_EQ(list.GetTrack(1)->TimeStart(), 7000);
}

TEST_F(TrackSectionsTest, RelocationMissingFilesAndOlderLayout)
{
    const QString here = Touch("a.mp3");
    Touch("old.mp3");
    // Item_0 has a FaderIn but no switch for faders, and must load with them enabled. Item_1 has
    // no TimeStart, only the silence before it.
    const QString text = QStringLiteral(
        "<T><TrackCount>4</TrackCount>"
        "<Item_0><ID>1</ID><FileName>/nonexistent/Music/a.mp3</FileName><TimeStart>1000</TimeStart>"
        "<CutEnd>3000</CutEnd><FaderIn>500</FaderIn></Item_0>"
        "<Item_1><ID>2</ID><FileName>/nonexistent/old.mp3</FileName><SilenceDuration>2000</SilenceDuration></"
        "Item_1>"
        "<Item_2><ID>3</ID><FileName>/gone/x.mp3</FileName><TimeStart>9000</TimeStart></Item_2>"
        "<Item_3><ID>4</ID><FileName>/gone/y.mp3</FileName><TimeStart>9500</TimeStart></Item_3></T>");
    TTrackList list;
    Shown shown;
    // The folders are tried for files that are not at their stored path. The list may hold an
    // empty entry, as it does here.
    LoadTracksFromXml(text, &list, {QString(), Dir.path() + QLatin1Char('/')}, true, shown.Func());
    ASSERT_EQ(list.Count(), 4);
    const TMusicTrack *first = list.FindTrack(1);
    EXPECT_EQ(first->FileName, here);
    EXPECT_TRUE(first->FadersEnabled);
    // Track 1 starts at 1000 and plays 3000, so it ends at 4000; 2000 of silence puts track 2 at
    // 6000.
    EXPECT_EQ(list.FindTrack(2)->TimeStart(), 6000);
    // Missing files stay in the row with their paths and are reported together.
    EXPECT_EQ(list.FindTrack(3)->FileName, QStringLiteral("/gone/x.mp3"));
    ASSERT_EQ(shown.Texts.size(), 1);
    EXPECT_EQ(shown.Texts[0], MSG_AUDIO_NOT_FOUND_FILES + QStringLiteral("\r\n/gone/x.mp3\r\n/gone/y.mp3"));
    // A single file takes the singular message, while the two above share the plural one.
    EXPECT_EQ(MissingAudioFilesMessage({QStringLiteral("z")}),
              MSG_AUDIO_NOT_FOUND_FILE + QStringLiteral("\r\nz"));

    // A section that does not parse empties the row when merging.
    LoadTracksFromXml(QStringLiteral("garbage"), &list, {}, false, nullptr);
    EXPECT_EQ(list.Count(), 0);
}
