#include "platform/capture/CaptureDevices.h"

#include "platform/capture/Camera.h"

#include "platform/ffmedia/FFEncoder.h"

#include <alsa/asoundlib.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

const AVInputFormat *DeviceFormat(const char *Name)
{
    static std::once_flag Registered;
    std::call_once(Registered, [] { avdevice_register_all(); });
    return av_find_input_format(Name);
}

// One field of an ALSA name hint, empty when the hint has none.
QString AlsaHintField(const void *Hint, const char *Field)
{
    const std::unique_ptr<char, decltype(&std::free)> Value(snd_device_name_get_hint(Hint, Field),
                                                            &std::free);
    return Value ? QString::fromUtf8(Value.get()) : QString();
}

// The sources of one libavdevice input; false when it cannot list them (no server, no driver).
bool ListSources(const char *Format, int32_t Kind, TCaptureDeviceTable &Table)
{
    if (std::strcmp(Format, "alsa") == 0) {
        // libavdevice's own ALSA list reads descriptions unchecked: a PCM of the user's own
        // configuration without one would crash it.
        std::vector<TCaptureSource> Sources;
        if (!AlsaCaptureSources(Sources))
            return false;
        for (const TCaptureDevice &D : RealCaptureDevices(QString::fromLatin1(Format), Sources))
            Table.Add(Kind, D);
        return true;
    }
    const AVInputFormat *F = DeviceFormat(Format);
    if (!F)
        return false;
    AVDeviceInfoList *List = nullptr;
    const int R = avdevice_list_input_sources(F, nullptr, nullptr, &List);
    if (R < 0 || !List) {
        avdevice_free_list_devices(&List);
        return false;
    }
    // The system's default source goes first: callers that have no choice record from the first.
    std::vector<int> Order;
    if (List->default_device >= 0 && List->default_device < List->nb_devices)
        Order.push_back(List->default_device);
    for (int I = 0; I < List->nb_devices; ++I)
        if (I != List->default_device)
            Order.push_back(I);
    std::vector<TCaptureSource> Sources;
    for (const int I : Order) {
        const AVDeviceInfo *D = List->devices[I];
        if (!D || !D->device_name)
            continue;
        Sources.push_back({QString::fromUtf8(D->device_name),
                           D->device_description ? QString::fromUtf8(D->device_description) : QString()});
    }
    avdevice_free_list_devices(&List);
    for (const TCaptureDevice &D : RealCaptureDevices(QString::fromLatin1(Format), Sources))
        Table.Add(Kind, D);
    return true;
}

// The sound card an ALSA name is for ("CARD=PCH" of "sysdefault:CARD=PCH"); empty for none.
QString AlsaCardOf(const QString &Name)
{
    const qsizetype At = Name.indexOf(QLatin1String("CARD="));
    if (At < 0)
        return QString();
    const QString Rest = Name.mid(At + 5);
    return Rest.left(Rest.indexOf(QLatin1Char(',')));
}

} // namespace

bool AlsaCaptureSources(std::vector<TCaptureSource> &Out)
{
    void **Raw = nullptr;
    if (snd_device_name_hint(-1, "pcm", &Raw) < 0 || !Raw)
        return false;
    const std::unique_ptr<void *, decltype(&snd_device_name_free_hint)> Hints(Raw,
                                                                              &snd_device_name_free_hint);
    for (void **H = Hints.get(); *H; ++H) {
        const std::unique_ptr<char, decltype(&std::free)> Io(snd_device_name_get_hint(*H, "IOID"),
                                                             &std::free);
        if (Io && std::strcmp(Io.get(), "Input") != 0)
            continue;
        const QString Name = AlsaHintField(*H, "NAME");
        if (Name.isEmpty())
            continue;
        // As libavdevice gives it: the description's last line, when that is not empty.
        QString Description = AlsaHintField(*H, "DESC");
        const qsizetype Break = Description.lastIndexOf(QLatin1Char('\n'));
        if (Break >= 0 && Break + 1 < Description.size())
            Description = Description.mid(Break + 1);
        Out.push_back({Name, Description});
    }
    return true;
}

std::vector<TCaptureDevice> RealCaptureDevices(const QString &Format,
                                               const std::vector<TCaptureSource> &Sources)
{
    std::vector<TCaptureDevice> Out;
    const auto FriendlyOf = [](const TCaptureSource &S) {
        // ALSA's descriptions run over lines: the card, then what the entry is for.
        const QString First = S.Description.section(QLatin1Char('\n'), 0, 0).trimmed();
        return First.isEmpty() ? S.Name : First;
    };
    if (Format == QLatin1String("alsa")) {
        // Only entries of a sound card are microphones ("null" and the plug-ins without a card
        // give silence or noise); each card once, through its most forgiving entry.
        static const char *const KPrefixes[] = {"sysdefault:", "default:", "plughw:", "hw:"};
        std::vector<QString> Cards;
        for (const TCaptureSource &S : Sources) {
            const QString Card = AlsaCardOf(S.Name);
            if (!Card.isEmpty() && std::find(Cards.begin(), Cards.end(), Card) == Cards.end())
                Cards.push_back(Card);
        }
        for (const QString &Card : Cards)
            for (const char *Prefix : KPrefixes) {
                const auto It = std::find_if(Sources.begin(), Sources.end(), [&](const TCaptureSource &S) {
                    return S.Name.startsWith(QLatin1String(Prefix)) && AlsaCardOf(S.Name) == Card;
                });
                if (It != Sources.end()) {
                    Out.push_back({FriendlyOf(*It), Format, It->Name});
                    break;
                }
            }
        return Out;
    }
    for (const TCaptureSource &S : Sources) {
        // A sound server's monitor records what is played, not a microphone.
        if (Format == QLatin1String("pulse") && S.Name.endsWith(QLatin1String(".monitor")))
            continue;
        Out.push_back({FriendlyOf(S), Format, S.Name});
    }
    return Out;
}

TCaptureDeviceTable TCaptureDeviceTable::FromSystem()
{
    TCaptureDeviceTable T;
    if (!ListSources("pulse", ckAudio, T))
        ListSources("alsa", ckAudio, T);
    ListSources("v4l2", ckVideo, T);
    return T;
}

void TCaptureDeviceTable::Add(int32_t Kind, const TCaptureDevice &Device)
{
    if (Kind == ckVideo || Kind == ckAudio)
        FDevices[Kind].push_back(Device);
}

const std::vector<TCaptureDevice> &TCaptureDeviceTable::Devices(int32_t Kind) const
{
    return FDevices[Kind == ckVideo ? ckVideo : ckAudio];
}

bool TCaptureDeviceTable::Device(int32_t Kind, int32_t Index, TCaptureDevice &Out) const
{
    const std::vector<TCaptureDevice> &L = Devices(Kind);
    if (L.empty())
        return false;
    Out = L[Index >= 0 && size_t(Index) < L.size() ? size_t(Index) : 0];
    return true;
}

bool TCaptureDeviceTable::Find(int32_t Kind, const QString &Name, TCaptureDevice &Out) const
{
    for (const TCaptureDevice &D : Devices(Kind))
        if (D.FriendlyName == Name) {
            Out = D;
            return true;
        }
    return false;
}

void TCaptureDeviceTable::Remove(int32_t Kind, const QString &Name)
{
    if (Kind != ckVideo && Kind != ckAudio)
        return;
    std::erase_if(FDevices[Kind], [&](const TCaptureDevice &D) { return D.FriendlyName == Name; });
    if (Kind == ckVideo)
        std::erase_if(FStandIns, [&](const std::shared_ptr<TStandInCamera> &C) { return C->Name == Name; });
}

void TCaptureDeviceTable::AddStandIn(const std::shared_ptr<TStandInCamera> &Camera)
{
    if (!Camera)
        return;
    FStandIns.push_back(Camera);
    Add(ckVideo, {Camera->Name, QStringLiteral("lavfi"), QString()});
}

std::shared_ptr<TStandInCamera> TCaptureDeviceTable::StandIn(const QString &Name) const
{
    for (const std::shared_ptr<TStandInCamera> &C : FStandIns)
        if (C->Name == Name)
            return C;
    return nullptr;
}

bool EnumDirectShowDevices(QStringList &Strings, int32_t Kind, bool WithPrefix,
                           const TCaptureDeviceTable &Table)
{
    if (Kind != ckVideo && Kind != ckAudio)
        return false;
    const std::vector<TCaptureDevice> &L = Table.Devices(Kind);
    if (L.empty())
        return false;
    const QString Prefix = Kind == ckVideo ? QStringLiteral("video=") : QStringLiteral("audio=");
    for (const TCaptureDevice &D : L)
        Strings << (WithPrefix ? Prefix + D.FriendlyName : D.FriendlyName);
    return true;
}

bool EnumDirectShowDevices(QStringList &Strings, int32_t Kind, bool WithPrefix)
{
    return EnumDirectShowDevices(Strings, Kind, WithPrefix, TCaptureDeviceTable::FromSystem());
}

QString CaptureInputName(const TCaptureDevice &Device)
{
    return Device.Url;
}

TInputOptions CaptureInputOptions(const TCaptureDevice &Device)
{
    TInputOptions O;
    O.Options = "-f " + Device.Format.toUtf8();
    return O;
}

TCaptureDevice SineCaptureStandIn(const QString &FriendlyName, int32_t Rate, int32_t Channels)
{
    QString Graph = QStringLiteral("sine=frequency=440:sample_rate=%1").arg(Rate);
    if (Channels > 1)
        Graph += QStringLiteral(",aformat=channel_layouts=stereo");
    return {FriendlyName, QStringLiteral("lavfi"), Graph + QStringLiteral(",arealtime")};
}
