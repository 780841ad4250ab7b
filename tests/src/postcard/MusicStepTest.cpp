// A template's music on its way through the music step: files found in the template's "Audio/"
// folder, titles from the catalogue, tracks that do not open left out, and the step's list laid on
// the project's music row with its volume and fades.
#include "src/postcard/MusicStep.h"

#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/common/TestSupport.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Adds a 10-second track cut to 1000..9000, so it plays for 8000 ms. Tracks started at 0, 8000,
// 16000 and 24000 therefore lie end to end.
TMusicTrack *AddStepTrack(TTrackList &List, const QString &File, const QString &Title, int64_t Start = 0)
{
    auto *track = new TMusicTrack(&List);
    track->FileName = File;
    track->Title = Title;
    track->Duration = 10000;
    track->CutBegin = 1000;
    track->CutEnd = 9000;
    track->SetTimeStart(Start);
    List.AddTrack(track, true);
    return track;
}

TEST(MusicStep, TemplateTracksFindTheirFilesAndTitles)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("STANDART/"));
    WriteFileBytes(folder + QStringLiteral("Audio/Party.mp3"), "x");
    WriteFileBytes(folder + QStringLiteral("birthday.vpt"), "x");
    const QString catalogue = dir.file(QStringLiteral("PostacdMusicNames.dat"));
    // The key is the template's file name without its extension, with "(2)" for the second track.
    // There is only an [english] section, while French is asked for below, so the titles come from
    // the fallback.
    WriteFileBytes(catalogue, "[english]\nbirthday=Party Tune\nbirthday(2)=Slow Waltz\n");

    TTrackList tracks;
    // A Windows path with another letter case must still find Audio/Party.mp3: only the name after
    // the last backslash counts, and case is ignored.
    AddStepTrack(tracks, QStringLiteral("C:\\Maker\\Audio\\party.mp3"), QStringLiteral("one"), 0);
    // No such file exists, so the path stays as it is, yet the title is still taken from the
    // catalogue by the track's place.
    AddStepTrack(tracks, QStringLiteral("/nowhere/gone.mp3"), QStringLiteral("two"), 8000);
    // The catalogue has no third entry, so this track keeps the title it came with.
    AddStepTrack(tracks, folder + QStringLiteral("Audio/Party.mp3"), QStringLiteral("three"), 16000);
    // A track with NumberToReplace set has to come through with its file name and title unchanged.
    AddStepTrack(tracks, QStringLiteral("user.mp3"), QStringLiteral("placeholder"), 24000)->NumberToReplace =
        1;
    postcard::PrepareTemplateTracks(tracks, folder + QStringLiteral("birthday.vpt"), catalogue,
                                    QStringLiteral("French"));

    const struct {
        QString File, Title;
    } expected[] = {
        {folder + QStringLiteral("Audio/Party.mp3"), QStringLiteral("Party Tune")},
        {QStringLiteral("/nowhere/gone.mp3"), QStringLiteral("Slow Waltz")},
        {folder + QStringLiteral("Audio/Party.mp3"), QStringLiteral("three")},
        {QStringLiteral("user.mp3"), QStringLiteral("placeholder")},
    };
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tracks.GetTrack(i)->FileName, expected[i].File) << i;
        EXPECT_EQ(tracks.GetTrack(i)->Title, expected[i].Title) << i;
    }

    // Only the tracks whose files open reach the step's list, with the player's length.
    const QMap<QString, int64_t> lengths{{folder + QStringLiteral("Audio/Party.mp3"), 12345},
                                         {QStringLiteral("user.mp3"), 0}};
    TTrackList list;
    // The list is not empty beforehand, which shows that it is replaced and not added to.
    AddStepTrack(list, QStringLiteral("stale.mp3"), QStringLiteral("stale"));
    EXPECT_EQ(postcard::ListTemplateTracks(tracks, list,
                                           [&](const QString &File) { return lengths.value(File, 0); }),
              2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetTrack(0)->Title, QStringLiteral("Party Tune"));
    EXPECT_EQ(list.GetTrack(1)->Title, QStringLiteral("three"));
    // The left-out second track leaves its gap: the start stays at 16000 and is not moved up to
    // 8000.
    EXPECT_EQ(list.GetTrack(1)->TimeStart(), 16000);
    // The length comes from the player and replaces the stored 10000, while the cut keeps its own
    // limits.
    EXPECT_EQ(list.GetTrack(1)->Duration, 12345);
    EXPECT_EQ(list.GetTrack(1)->CutBegin, 1000);
    EXPECT_EQ(list.GetTrack(1)->CutEnd, 9000);
    EXPECT_EQ(list.GetTrack(1)->VolumeTrack, 100);
}

TEST(MusicStep, ListReplacesTheMusicRow)
{
    for (const bool fades : {true, false}) {
        TTrackList list;
        list.SetVolume(50);
        list.SetFadersEnabled(fades);
        list.SetFadersStart(1500);
        list.SetFadersEnd(2500);
        AddStepTrack(list, QStringLiteral("a.mp3"), QStringLiteral("A"), 0)->VolumeTrack = 100;
        TMusicTrack *b = AddStepTrack(list, QStringLiteral("b.mp3"), QStringLiteral("B"), 8000);
        b->VolumeTrack = 75;
        // This fade and the volume point at 4000 belong to the track alone; both must give way to
        // the list's settings on the music row.
        b->FaderIn = 700;
        b->VolumeMapControl()->AddPoint(TVolumePoint{4000, 20}, true);

        TTrackList row;
        AddStepTrack(row, QStringLiteral("template.mp3"), QStringLiteral("old"));
        postcard::ReplaceTemplateTracks(list, row);
        EXPECT_EQ(row.Volume(), 50);
        EXPECT_EQ(row.FadersEnabled(), fades);
        ASSERT_EQ(row.Count(), 2);
        // Track volume times list volume: 100 * 50 / 100 = 50, and 75 * 50 / 100 = 37.5, which is
        // rounded up to 38.
        const int32_t volumes[] = {50, 38};
        for (int32_t i = 0; i < 2; ++i) {
            const TMusicTrack *t = row.GetTrack(i);
            EXPECT_EQ(t->FileName, list.GetTrack(i)->FileName);
            EXPECT_EQ(t->VolumeTrack, volumes[i]);
            EXPECT_EQ(t->FaderIn, fades ? 1500 : 0);
            EXPECT_EQ(t->FaderOut, fades ? 2500 : 0);
            // The map is rebuilt with one point at each end of the cut, so the extra point at 4000
            // is gone.
            ASSERT_EQ(t->VolumeMapControl()->GetCount(), 2);
            EXPECT_EQ(t->VolumeMapControl()->GetPoint(0).Time, 1000);
            EXPECT_EQ(t->VolumeMapControl()->GetPoint(1).Time, 9000);
            // The row's tracks must name the row as their parent, not the step's list they were
            // taken from.
            EXPECT_EQ(t->Parent(), &row);
        }
        // The step's list keeps its own settings.
        EXPECT_EQ(list.GetTrack(1)->VolumeTrack, 75);
    }

    // An empty list leaves the postcard without music.
    TTrackList empty, row;
    AddStepTrack(row, QStringLiteral("template.mp3"), QStringLiteral("old"));
    // The row is cleared even when there is nothing to put in its place.
    postcard::ReplaceTemplateTracks(empty, row);
    EXPECT_EQ(row.Count(), 0);
}

} // namespace
