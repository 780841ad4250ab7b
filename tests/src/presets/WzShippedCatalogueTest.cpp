/*
 * The tests load the built preset catalogue from disk and check its contents against what the
 * dialogs and the encoder need. The fixture loads the database afresh for each test, and one
 * shared visitor walks its sections, groups and devices. The first three tests compare stored
 * values only. The last one reduces the presets to distinct settings, runs each through the
 * encoder on a small generated clip and gathers the results through a callback that shares a mutex
 * with the waiting test. Minimum counts keep the loops from passing on a catalogue that is nearly
 * empty.
 */
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/EncoderOld.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/OldMediaLibrary.h"
#include "src/presets/wz_Codecs.h"
#include "src/presets/wz_Presets.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

using namespace wz;

namespace
{

QString ShippedFolder()
{
    // The closing slash is needed, because callers append the file name directly.
    return testsupport::BinDir() + QStringLiteral("/Presets/");
}

// Every device of every section, in order.
template <class F> void ForEachDevice(const TDatabasePresets &Db, F Visit)
{
    // Visit gets the section index, the group and the device; both pointers belong to Db, so they
    // must not outlive it.
    for (int32_t s = 0; s < Db.CountSections(); ++s)
        for (int32_t g = 0; g < Db.GetSection(s)->CountGroups(); ++g) {
            const TGroupDevices *G = Db.GetSection(s)->GetGroup(g);
            for (int32_t d = 0; d < G->CountDevices(); ++d)
                Visit(s, G, G->GetDevice(d));
        }
}

class WzShippedCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a database
        // that was never loaded.
        ASSERT_TRUE(QFileInfo::exists(ShippedFolder() + QStringLiteral("Presets.dat")))
            << "the build writes the catalogue (target qv_older_presets_data)";
        Db.LoadFromPath(ShippedFolder(), QString());
    }
    TDatabasePresets Db;
};

} // namespace

TEST_F(WzShippedCatalogue, HasThePositionsTheDialogsLookUp)
{
    // Fatal, because the lines below index into the sections without checking again.
    ASSERT_EQ(Db.CountSections(), 6);
    // Ten format groups, so the chooser's measured and drawn separators agree.
    EXPECT_EQ(Db.CountGroups(0), 10);
    EXPECT_GE(Db.CountGroups(1), 2);
    EXPECT_GE(Db.CountGroups(2), 4);
    // These lookups go by position, not by name: a device inserted ahead of index 5 in this group
    // would move the avi entry and fail the check below.
    const TGroupDevices *Formats1 = Db.GetGroup(0, 2);
    const TGroupDevices *Formats2 = Db.GetGroup(0, 3);
    ASSERT_TRUE(Formats1 && Formats1->GetDevice(5));
    ASSERT_TRUE(Formats2 && Formats2->GetDevice(4));
    EXPECT_EQ(Formats1->GetDevice(5)->GetPreset(0)->OO.FileExt, QStringLiteral("avi"));
    EXPECT_EQ(Formats2->GetDevice(4)->GetPreset(0)->OO.VideoCodec, QStringLiteral("mpeg4"));
    for (int32_t Row : {1, 3, 4})
        EXPECT_NE(Db.GetGroup(2, Row)->GetDevice(0), nullptr) << Row;
    for (int32_t s = 0; s < 3; ++s) {
        ASSERT_NE(Db.GetSection(s)->GetDefaultDevice(), nullptr) << s;
        EXPECT_FALSE(Db.GetSection(s)->DefaultGroup().isEmpty());
    }
    EXPECT_EQ(Db.DefaultSection(), 0);
    // After loading, the last used device is already set to the default device of the first
    // section; the two are compared by name.
    EXPECT_EQ(Db.LastDevice->FullName, Db.GetSection(0)->GetDefaultDevice()->FullName);
    EXPECT_EQ(Db.LastDevice->CountPresets(), 3);
    for (const TGroupDevices *Special : {Db.GroupRecent.get(), Db.GroupUser.get(), Db.GroupForFind.get()})
        EXPECT_EQ(Special->IconImage->Width(), 16);

    // DVD in both norms: MPEG-2 at the DVD sizes with 48 kHz AC-3.
    int32_t Dvd = 0;
    ForEachDevice(Db, [&](int32_t, const TGroupDevices *, const TDevicePresets *D) {
        for (int32_t p = 0; p < D->CountPresets(); ++p) {
            const TOldOutputOptions &O = D->GetPreset(p)->OO;
            if (O.TargetType != ttDVD)
                continue;
            ++Dvd;
            EXPECT_EQ(O.VideoCodec, QStringLiteral("mpeg2video"));
            // A DVD preset whose norm is anything but ntPAL is held to the NTSC size.
            EXPECT_EQ(O.FrameSize,
                      O.NormType == ntPAL ? QStringLiteral("720x576") : QStringLiteral("720x480"));
            EXPECT_EQ(O.AudioCodec, QStringLiteral("ac3"));
            EXPECT_EQ(O.AudioSampleRate, 48000);
        }
    });
    // Without a minimum, the checks above would pass if no preset had the DVD target. Twelve is
    // what four devices with three presets each give.
    EXPECT_GE(Dvd, 12);
}

TEST_F(WzShippedCatalogue, EveryDeviceHasIconsAndPresetsThatGrow)
{
    int32_t Devices = 0;
    for (int32_t s = 0; s < 3; ++s)
        for (int32_t g = 0; g < Db.CountGroups(s); ++g)
            EXPECT_EQ(Db.GetSection(s)->GetGroup(g)->IconImage->Width(), 16) << s << " " << g;
    ForEachDevice(Db, [&](int32_t, const TGroupDevices *G, const TDevicePresets *D) {
        SCOPED_TRACE((G->Name + QStringLiteral(" / ") + D->FullName).toStdString());
        ++Devices;
        EXPECT_EQ(D->IconImage->Width(), 90);
        // An ASSERT inside the lambda returns from this one visit only. It protects the fixed
        // indexes 0 to 2 below, and the walk still goes on to the next device.
        ASSERT_EQ(D->CountPresets(), 3);
        EXPECT_EQ(D->GetDefaultPreset(), 1);
        // An empty maximum size is accepted only for a device whose first preset has no video.
        EXPECT_FALSE(D->MaxFrameSize().isEmpty() && !D->GetPreset(0)->OO.DisableVideo);
        // Neighbours are compared, 0 with 1 and then 1 with 2, so the presets must be stored from
        // the smallest to the largest.
        for (int32_t p = 1; p < 3; ++p) {
            const TOldOutputOptions &A = D->GetPreset(p - 1)->OO;
            const TOldOutputOptions &B = D->GetPreset(p)->OO;
            if (!B.DisableVideo) {
                EXPECT_LT(A.VideoBitrate, B.VideoBitrate);
            } else {
                // Lossless audio grows with the sample rate.
                EXPECT_LE(A.AudioBitrate, B.AudioBitrate);
                // Equal bitrates pass only if the sample rate rises, so two identical audio
                // presets in a row still fail.
                EXPECT_TRUE(A.AudioBitrate < B.AudioBitrate || A.AudioSampleRate < B.AudioSampleRate);
            }
        }
        // Each preset is one the older dialogs can show: its container and codecs are known.
        for (int32_t p = 0; p < 3; ++p) {
            const TOldOutputOptions &O = D->GetPreset(p)->OO;
            // A new manager for each preset keeps one preset's selection from hiding a failed
            // lookup in the next.
            TFormatManager M;
            M.LoadParams(O);
            const TMediaFormat *F = M.GetFormat(M.IndexFormat());
            EXPECT_EQ(F->Ext(), O.FileExt);
            // The video codec index must be negative exactly when the preset has no video, so this
            // catches both an unknown codec and a stray one.
            EXPECT_EQ(F->IndexVideoCodec() >= 0, !O.DisableVideo);
            EXPECT_GE(F->IndexAudioCodec(), 0);
        }
    });
    EXPECT_GE(Devices, 60);
}

TEST_F(WzShippedCatalogue, DevicesThatPlayAnyRateTakeTheSourcesAndFixedOnesKeepTheirs)
{
    // The devices that need one rate, with the rate of each preset.
    const std::map<QString, QStringList> Fixed = {
        {QStringLiteral("DVD PAL"), {"25", "25", "25"}},
        {QStringLiteral("DVD player PAL"), {"25", "25", "25"}},
        {QStringLiteral("DVD NTSC"), {"29.97", "29.97", "29.97"}},
        {QStringLiteral("DVD player NTSC"), {"29.97", "29.97", "29.97"}},
        {QStringLiteral("Pocket video player"), {"25", "25", "25"}},
        {QStringLiteral("Car video player"), {"25", "25", "25"}},
        {QStringLiteral("Digital photo frame"), {"25", "25", "25"}},
    };
    int32_t FilmRate = 0;
    ForEachDevice(Db, [&](int32_t, const TGroupDevices *G, const TDevicePresets *D) {
        SCOPED_TRACE((G->Name + QStringLiteral(" / ") + D->FullName).toStdString());
        // Devices are matched by full name in whichever group they appear. Those outside the table
        // are checked only when their mode is frmOriginalRate.
        const auto F = Fixed.find(D->FullName);
        for (int32_t p = 0; p < D->CountPresets(); ++p) {
            const TPreset &P = *D->GetPreset(p);
            if (P.OO.DisableVideo)
                continue;
            if (F != Fixed.end()) {
                EXPECT_EQ(P.FrameRateMode, frmRate) << p;
                // QStringList::value gives an empty string past the end, so a fourth preset on a
                // fixed device would fail here instead of reading out of range.
                EXPECT_EQ(P.OO.FrameRate, F->second.value(p)) << p;
            } else if (P.FrameRateMode == frmOriginalRate) {
                // The stored rate stands in until a source is known.
                EXPECT_EQ(P.OO.FrameRate, QStringLiteral("25")) << p;
                ++FilmRate;
            }
        }
    });
    // This counts presets, not devices: 150 are reached by 50 devices with three video presets
    // each.
    EXPECT_GE(FilmRate, 150);
}

TEST_F(WzShippedCatalogue, EveryDistinctSettingEncodes)
{
    BindOldMediaLibrary();
    testsupport::TempDir Tmp;
    const QString Clip = Tmp.file(QStringLiteral("in.mkv"));
    // At 25 frames a second, 0.2 s gives the five frames asked for. FFV1 and PCM are both
    // lossless, so the source adds no coding damage of its own.
    ASSERT_TRUE(testsupport::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=128x96:rate=25:duration=0.2", "-f",
                                        "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.2",
                                        "-frames:v", "5", "-t", "0.2", "-c:v", "ffv1", "-c:a", "pcm_s16le"},
                                       Clip));
    // Size and bitrate only scale a setting; the rest tells settings apart.
    QSet<QString> Seen;
    QList<TOldOutputOptions> Settings;
    ForEachDevice(Db, [&](int32_t, const TGroupDevices *, const TDevicePresets *D) {
        for (int32_t p = 0; p < D->CountPresets(); ++p) {
            TOldOutputOptions O = D->GetPreset(p)->OO;
            // The separator keeps neighbouring fields apart, so that "ab" with "c" and "a" with
            // "bc" give different keys. A new option that changes how a file is encoded belongs in
            // this list, or its variants are taken for duplicates.
            const QString Key =
                QStringList({O.FileExt, O.VideoCodec, O.VideoPreset, O.VideoTag, O.FrameRate, O.AudioCodec,
                             QString::number(O.AudioChannels), QString::number(O.AudioSampleRate),
                             QString::number(O.TargetType), QString::number(O.NormType),
                             QString::number(O.DisableVideo)})
                    .join(u'|');
            if (Seen.contains(Key))
                continue;
            Seen.insert(Key);
            // Tiny frames keep the run short; H.263 takes this size too.
            if (!O.DisableVideo)
                O.FrameSize = QStringLiteral("128x96");
            // The dot goes on after the key is built and serves the output name: setting 0 with
            // "avi" becomes "out0.avi".
            O.FileExt = QLatin1Char('.') + O.FileExt;
            Settings.append(O);
        }
    });
    ASSERT_GE(Settings.size(), 30);

    TEncoderOld E;
    std::mutex Lock;
    std::condition_variable Done;
    bool AllEnded = false;
    QList<TTerminateInfo> Ends;
    // The callback may run on another thread than the test, so Ends and AllEnded are changed only
    // under the lock.
    E.SetOnTerminate([&](void *, const TTerminateInfo &Info) {
        std::lock_guard<std::mutex> L(Lock);
        // An index of zero or more reports the end of one task; a negative one reports the end of
        // the whole run.
        if (Info.TaskIndex >= 0)
            Ends.append(Info);
        else
            AllEnded = true;
        Done.notify_all();
    });
    QStringList Outputs;
    for (int32_t i = 0; i < Settings.size(); ++i) {
        TOldOutputOptions O = Settings[i];
        const QString Out = Tmp.file(QStringLiteral("out%1%2").arg(i).arg(O.FileExt));
        const int32_t T = E.AddTask(Clip, QString());
        // Task numbers must equal the positions in the list, because the results below use
        // TaskIndex to index both Settings and Outputs.
        ASSERT_EQ(T, i);
        ASSERT_TRUE(E.SetOutputFile(T, Out, &O)) << E.LastErrMsg().toStdString();
        Outputs << Out;
    }
    E.Start(2);
    {
        std::unique_lock<std::mutex> L(Lock);
        // The predicate is tested before the first wait, so a run that has already ended is not
        // missed, and the wake-ups for single tasks do not end the wait early.
        ASSERT_TRUE(Done.wait_for(L, std::chrono::seconds(120), [&] { return AllEnded; }));
    }
    for (const TTerminateInfo &End : Ends) {
        const TOldOutputOptions &O = Settings[End.TaskIndex];
        EXPECT_TRUE(End.Finished && !End.Exception)
            << (O.FileExt + QLatin1Char(0x20) + O.FrameRate + QLatin1Char(0x20) + O.VideoCodec +
                QLatin1Char(' ') + O.AudioCodec + QLatin1Char(' ') + End.ExceptionMsg)
                   .toStdString();
        // QFileInfo gives size 0 for a file that does not exist, so this also catches an output
        // that was never written.
        EXPECT_GT(QFileInfo(Outputs[End.TaskIndex]).size(), 0) << Outputs[End.TaskIndex].toStdString();
    }
    // The loop above sees only the tasks that reported; this catches one that never did, or one
    // that reported twice.
    EXPECT_EQ(Ends.size(), Settings.size());
}
