// The voice recorders' window-free decisions: where a record lands among the voice tracks, its stored
// format, its default name and the level meter's peaks.
#include "src/audio/VoiceRecording.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

// Checks the decisions behind a voice recording: its place among the tracks, its stored format,
// its default name and its peak levels. The placement tests build a track list from spans, insert
// a record and read the list back as spans to compare. A span holds the track's start on the
// timeline and the part of the file it plays, both in milliseconds, so a track ends at Start +
// CutEnd - CutBegin.
struct TSpan {
    const char *File;
    int64_t Start;
    int64_t CutBegin;
    int64_t CutEnd;
};

void AddVoice(TTrackList &L, const TSpan &S)
{
    auto *T = new TMusicTrack(&L);
    T->FileName = QString::fromUtf8(S.File);
    // Longer than any cut used in these tests, so the cuts stay inside the file.
    T->Duration = 60000;
    T->CutBegin = S.CutBegin;
    T->CutEnd = S.CutEnd;
    T->SetTimeStart(S.Start);
    L.AddTrack(T, true);
}

std::vector<TSpan> Spans(const TTrackList &L)
{
    std::vector<TSpan> R;
    for (int32_t I = 0; I < L.Count(); ++I) {
        const TMusicTrack *T = L.GetTrack(I);
        // TSpan keeps a bare pointer, so the names are mapped to literals, which outlive the
        // track's string. Any name other than "new" and "a" reads as "b".
        R.push_back({T->FileName == QLatin1String("new") ? "new"
                     : T->FileName == QLatin1String("a") ? "a"
                                                         : "b",
                     T->TimeStart(), T->CutBegin, T->CutEnd});
    }
    return R;
}

} // namespace

// A split moves the rest of the track, while an overlapped start is cut away. In the split case
// "a" fills 1000 to 10000 and the record 3000 to 5000; the rest resumes at 5000 from file position
// 2000 and still plays 7000 ms, now ending at 12000. In the last trim case "a" fills 4000 to 8000
// and the record ends at 6000, so "a" loses its first 2000 ms and its end stays at 8000.
TEST(VoiceRecordingTest, PlacesRecordAmongVoiceTracks)
{
    struct TCase {
        const char *Name;
        std::vector<TSpan> Before;
        // Old is where the record starts on the timeline, Len how long it lasts.
        int64_t Old, Len;
        std::vector<TSpan> After;
    };
    const std::vector<TCase> Cases = {
        {"empty row", {}, 2000, 1500, {{"new", 2000, 0, 1500}}},
        // Strictly inside: the old track ends where the record starts, its rest follows the record.
        {"splits a track",
         {{"a", 1000, 0, 9000}},
         3000,
         2000,
         {{"a", 1000, 0, 2000}, {"new", 3000, 0, 2000}, {"a", 5000, 2000, 9000}}},
        {"covers a whole track",
         {{"a", 2000, 0, 1000}, {"b", 8000, 0, 1000}},
         1000,
         4000,
         {{"new", 1000, 0, 4000}, {"b", 8000, 0, 1000}}},
        {"trims the end of one before",
         {{"a", 0, 0, 4000}},
         3000,
         5000,
         {{"a", 0, 0, 3000}, {"new", 3000, 0, 5000}}},
        {"trims the start of one after",
         {{"a", 4000, 0, 4000}},
         1000,
         5000,
         {{"new", 1000, 0, 5000}, {"a", 6000, 2000, 4000}}},
        {"after every track", {{"a", 0, 0, 1000}}, 5000, 1000, {{"a", 0, 0, 1000}, {"new", 5000, 0, 1000}}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TTrackList L;
        for (const TSpan &S : C.Before)
            AddVoice(L, S);
        // The index is valid after the insertion, when tracks may have been split or removed.
        const int32_t Idx = PlaceVoiceRecording(L, QStringLiteral("new"), C.Old, C.Len);
        ASSERT_GE(Idx, 0);
        EXPECT_EQ(L.GetTrack(Idx)->FileName, QStringLiteral("new"));
        const std::vector<TSpan> Got = Spans(L);
        // Stops here on a different count, since the loop indexes both lists.
        ASSERT_EQ(Got.size(), C.After.size());
        for (size_t I = 0; I < Got.size(); ++I) {
            EXPECT_STREQ(Got[I].File, C.After[I].File) << I;
            EXPECT_EQ(Got[I].Start, C.After[I].Start) << I;
            EXPECT_EQ(Got[I].CutBegin, C.After[I].CutBegin) << I;
            EXPECT_EQ(Got[I].CutEnd, C.After[I].CutEnd) << I;
        }
    }
}

TEST(VoiceRecordingTest, NewTrackTakesTheRowsSettings)
{
    for (const bool Faders : {true, false}) {
        TTrackList L;
        L.SetFadersEnabled(Faders);
        L.SetFadersStart(1500);
        L.SetFadersEnd(2500);
        L.SetVolume(70);
        AddVoice(L, {"a", 0, 0, 9000});
        // Puts the neighbour on another level, so the 0 expected below cannot have been copied
        // from it.
        L.GetTrack(0)->SetLevel(1);
        const int32_t Idx = PlaceVoiceRecording(L, QStringLiteral("new"), 20000, 3000);
        const TMusicTrack *R = L.GetTrack(Idx);
        EXPECT_EQ(R->Level(), 0);
        EXPECT_EQ(R->Duration, 3000);
        // The list keeps its fader lengths while faders are off, but the new track then gets 0.
        EXPECT_EQ(R->FaderIn, Faders ? 1500 : 0);
        EXPECT_EQ(R->FaderOut, Faders ? 2500 : 0);
        EXPECT_EQ(R->VolumeTrack, 70);
        // The volume map starts with a point at each end of the record.
        ASSERT_EQ(R->VolumeMapControl()->Count(), 2);
        EXPECT_EQ(R->VolumeMapControl()->Points(0).Time, 0);
        EXPECT_EQ(R->VolumeMapControl()->Points(1).Time, 3000);
    }
}

TEST(VoiceRecordingTest, StoredFormat)
{
    const TVoiceRecordFormat Defaults;
    // The order is codec, mode, sample, bitrate, then the block flag.
    EXPECT_EQ(FormatVoiceRecordParams(Defaults), QStringLiteral("1,1,1,6,0"));
    struct TCase {
        const char *Text;
        std::array<int32_t, 4> Lists;
        bool Block;
    };
    // Each field is judged alone: in "2,x,0,7,true" the x keeps the default 1 and the other values
    // are still taken. The flag accepts -1 and true as set.
    const std::vector<TCase> Cases = {
        {"1,1,1,6,0", {1, 1, 1, 6}, false},
        {"0,0,3,2,-1", {0, 0, 3, 2}, true},
        {"2,x,0,7,true", {2, 1, 0, 7}, true},
        {"9,1,1,6,0", {1, 1, 1, 6}, false}, // out of the list keeps the choice
        {"0,0,0,0", {1, 1, 1, 6}, false},   // too short: ignored whole
        {"", {1, 1, 1, 6}, false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Text);
        const TVoiceRecordFormat F = ParseVoiceRecordParams(QString::fromUtf8(C.Text), Defaults, 5);
        EXPECT_EQ((std::array<int32_t, 4>{F.Codec, F.Mode, F.Sample, F.Bitrate}), C.Lists);
        EXPECT_EQ(F.BlockVisible, C.Block);
    }
    // Codec 0 is plain PCM, so the stored bitrate 3 is left out of the encoder options.
    const TVoiceRecordFormat W = ParseVoiceRecordParams(QStringLiteral("0,0,0,3,0"), Defaults, 5);
    EXPECT_FALSE(W.HasBitrate());
    EXPECT_EQ(W.EncoderOptions(), QByteArray("-vn -acodec pcm_s16le -ar 48000 -ac 1"));
    EXPECT_EQ(Defaults.EncoderOptions(), QByteArray("-vn -acodec libmp3lame -ar 44100 -ac 2 -b:a 256k"));
}

TEST(VoiceRecordingTest, DefaultNameSkipsNamesInUse)
{
    TTrackList L;
    const QString Base = QStringLiteral("Запись");
    EXPECT_EQ(DefaultRecordName(Base, L), Base + QStringLiteral("1"));
    AddVoice(L, {"/records/Запись1.wav", 0, 0, 1000});
    // Folder, extension and letter case are ignored, so this file takes number 2 and the next free
    // one is 3.
    AddVoice(L, {"/records/запись2.mp3", 2000, 0, 1000});
    EXPECT_EQ(DefaultRecordName(Base, L), QStringLiteral("Запись3"));
}

TEST(VoiceRecordingTest, PeakLevels)
{
    // The size of -32768 does not fit in 16 bits, so the peak must be held in a wider type.
    const std::array<int16_t, 4> Mono{100, -32768, 5, 0};
    // The length is given in bytes, here 8 for four samples.
    const TPeakLevels M = MeasurePeakLevels(Mono.data(), int32_t(sizeof Mono), 1);
    EXPECT_EQ(M.Left, 32768);
    EXPECT_EQ(M.Right, 0);
    EXPECT_EQ(PeakMeterLevel(M), 100);

    // Samples alternate left and right, so the right side holds 300, -16384 and 0.
    const std::array<int16_t, 6> Stereo{-200, 300, 1000, -16384, 0, 0};
    const TPeakLevels S = MeasurePeakLevels(Stereo.data(), int32_t(sizeof Stereo), 2);
    EXPECT_EQ(S.Left, 1000);
    EXPECT_EQ(S.Right, 16384);
    // The meter follows the louder side: 16384 of 32768 gives 50.
    EXPECT_EQ(PeakMeterLevel(S), 50);
    EXPECT_EQ(PeakMeterLevel(MeasurePeakLevels(nullptr, 0, 2)), 0);
}
