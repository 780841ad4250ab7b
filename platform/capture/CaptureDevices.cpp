#include "platform/capture/CaptureDevices.h"

#include "platform/capture/Camera.h"

#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/ffmedia/FFEncoder.h"

#include <QDebug>
#include <QStringDecoder>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace
{

const AVInputFormat *DeviceFormat(const char *Name)
{
    // av_find_input_format knows the device inputs only after they are registered. call_once keeps
    // that to one run even when several threads list devices together.
    static std::once_flag Registered;
    std::call_once(Registered, [] { avdevice_register_all(); });
    return av_find_input_format(Name);
}

// The most PCMs a list holds.
constexpr size_t KAlsaListMaxPcms = 4096;

// One field of the list with its \xHH codes read back; false for a code that does not read, a raw
// control character or text that is not UTF-8.
bool ReadAlsaListField(const QByteArray &Field, QString &Out)
{
    // Bytes are collected first and decoded as a whole, since one character may span several
    // codes: \xc3\xa9 is a single é.
    QByteArray Bytes;
    for (qsizetype I = 0; I < Field.size(); ++I) {
        const auto C = static_cast<unsigned char>(Field[I]);
        // Tabs and newlines separate fields and lines, so inside a field they can stand only as
        // codes, such as \x0a for a line break in a description.
        if (C < 0x20 || C == 0x7f)
            return false;
        if (C != '\\') {
            Bytes += char(C);
            continue;
        }
        // The length test comes first so that the later ones stay inside the field: "\x41" has 4
        // bytes and passes with I = 0, while "\x4" has 3 and fails before Field[I + 3] is read.
        if (I + 3 >= Field.size() || Field[I + 1] != 'x' ||
            !std::isxdigit(static_cast<unsigned char>(Field[I + 2])) ||
            !std::isxdigit(static_cast<unsigned char>(Field[I + 3])))
            return false;
        const int Byte = Field.mid(I + 2, 2).toInt(nullptr, 16);
        if (Byte == 0)
            return false;
        Bytes += char(Byte);
        // Moves to the last hex digit; the loop's own step then goes past it.
        I += 3;
    }
    QStringDecoder Utf8(QStringDecoder::Utf8);
    Out = Utf8(Bytes);
    return !Utf8.hasError();
}

// The listing program's list (its heading, a line per PCM, an end line with their count); false, with
// the reason in Why, for anything else.
bool ReadAlsaList(const QByteArray &Text, std::vector<TCaptureSource> &Out, QString &Why)
{
    // A missing final newline means that the text stopped in mid-line. The newline is chopped
    // before the split because it would give an empty last line, and the end line would then seem
    // to come early.
    if (!Text.endsWith('\n')) {
        Why = QStringLiteral("the list is cut short");
        return false;
    }
    const QList<QByteArray> Lines = Text.chopped(1).split('\n');
    if (Lines.first() != "quorvel-alsa-list 1") {
        Why = QStringLiteral("the list has no heading");
        return false;
    }
    // Entries gather here and reach Out only at a correct end line, so a failed read leaves Out as
    // it was.
    std::vector<TCaptureSource> Got;
    for (qsizetype I = 1; I < Lines.size(); ++I) {
        const auto Bad = [&](const char *What) {
            Why = QStringLiteral("line %1 of the list %2").arg(I + 1).arg(QLatin1String(What));
            return false;
        };
        const QList<QByteArray> F = Lines[I].split('\t');
        if (F.size() == 2 && F[0] == "end") {
            if (I + 1 != Lines.size())
                return Bad("ends it early");
            // toULongLong gives 0 for text that is no number, so without the digit test a garbled
            // count would pass for an empty list. A heading followed by a count of 0 is valid.
            const bool Digits = !F[1].isEmpty() && std::all_of(F[1].begin(), F[1].end(), [](char C) {
                return std::isdigit(static_cast<unsigned char>(C));
            });
            if (!Digits || F[1].toULongLong() != Got.size())
                return Bad("counts other PCMs than it lists");
            Out.insert(Out.end(), Got.begin(), Got.end());
            return true;
        }
        if (F.size() != 3 || F[0] != "pcm")
            return Bad("is not a PCM");
        // Tested before the push: 4096 PCMs pass, and one more fails the whole list.
        if (Got.size() == KAlsaListMaxPcms)
            return Bad("is one PCM too many");
        TCaptureSource S;
        if (!ReadAlsaListField(F[1], S.Name) || S.Name.isEmpty() || !ReadAlsaListField(F[2], S.Description))
            return Bad("does not read");
        Got.push_back(S);
    }
    Why = QStringLiteral("the list has no end line");
    return false;
}

// The sources of one libavdevice input; false when it cannot list them (no server, no driver).
bool ListSources(const char *Format, int32_t Kind, TCaptureDeviceTable &Table, const std::atomic<bool> *Stop)
{
    // A listing can take long, so the flag is looked at before each one begins.
    if (Stop && Stop->load())
        return false;
    if (std::strcmp(Format, "alsa") == 0) {
        // libavdevice's own ALSA list reads descriptions unchecked: a PCM of the user's own
        // configuration without one would crash it.
        std::vector<TCaptureSource> Sources;
        if (!AlsaCaptureSources(Sources, Stop))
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
    // An index outside the list means that there is no default, and the order stays as given. With
    // default 2 of 4 sources, Order becomes 2, 0, 1, 3.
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
    // Sources holds its own copies of the strings, so the list can be freed before they are used.
    avdevice_free_list_devices(&List);
    for (const TCaptureDevice &D : RealCaptureDevices(QString::fromLatin1(Format), Sources))
        Table.Add(Kind, D);
    // An input that answers without a usable device still counts as listed, so an empty "pulse"
    // list does not send FromSystem on to "alsa".
    return true;
}

// The sound card an ALSA name is for ("CARD=PCH" of "sysdefault:CARD=PCH"); empty for none.
QString AlsaCardOf(const QString &Name)
{
    const qsizetype At = Name.indexOf(QLatin1String("CARD="));
    if (At < 0)
        return QString();
    // 5 is the length of "CARD=". Without a comma indexOf gives -1, and left(-1) returns the whole
    // rest, so "hw:CARD=PCH,DEV=0" and "sysdefault:CARD=PCH" both give "PCH".
    const QString Rest = Name.mid(At + 5);
    return Rest.left(Rest.indexOf(QLatin1Char(',')));
}

} // namespace

bool AlsaCaptureSources(std::vector<TCaptureSource> &Out, const std::atomic<bool> *Stop)
{
    // ALSA's listing reads the user's own configuration and aborts on some of it: it runs apart.
    QByteArray Text;
    QString Why;
    std::vector<TCaptureSource> Pcms;
    const TAlsaListEnd End = RunAlsaListProgram(Text, Why, Stop);
    // A requested stop is no failure and logs nothing. For the other endings Why holds the reason,
    // from the run or from the parser.
    if (End == TAlsaListEnd::Stopped)
        return false;
    if (End != TAlsaListEnd::Listed || !ReadAlsaList(Text, Pcms, Why)) {
        qWarning().noquote() << QStringLiteral("ALSA capture devices not listed: ") + Why;
        return false;
    }
    for (TCaptureSource &S : Pcms) {
        // As libavdevice gives it: the description's last line, when that is not empty.
        const qsizetype Break = S.Description.lastIndexOf(QLatin1Char('\n'));
        // "HDA Intel\nDirect device" becomes "Direct device"; a description that ends in a line
        // break has nothing after it and stays whole.
        if (Break >= 0 && Break + 1 < S.Description.size())
            S.Description = S.Description.mid(Break + 1);
        Out.push_back(S);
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
        // A source without a description is shown, and later found, by its system name.
        return First.isEmpty() ? S.Name : First;
    };
    if (Format == QLatin1String("alsa")) {
        // Only entries of a sound card are microphones ("null" and the plug-ins without a card
        // give silence or noise); each card once, through its most forgiving entry.
        static const char *const KPrefixes[] = {"sysdefault:", "default:", "plughw:", "hw:"};
        // Cards keeps the order of first appearance, so the card listed first also comes out first
        // and becomes the default.
        std::vector<QString> Cards;
        for (const TCaptureSource &S : Sources) {
            const QString Card = AlsaCardOf(S.Name);
            if (!Card.isEmpty() && std::find(Cards.begin(), Cards.end(), Card) == Cards.end())
                Cards.push_back(Card);
        }
        for (const QString &Card : Cards)
            for (const char *Prefix : KPrefixes) {
                // The prefixes are tried in order of preference, not in list order: a card with
                // "hw:" and "plughw:" entries is taken through "plughw:" even if "hw:" is listed
                // first. A card with none of the four prefixes is left out.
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

TCaptureDeviceTable TCaptureDeviceTable::FromSystem(const std::atomic<bool> *Stop)
{
    TCaptureDeviceTable T;
    if (!ListSources("pulse", ckAudio, T, Stop))
        ListSources("alsa", ckAudio, T, Stop);
    ListSources("v4l2", ckVideo, T, Stop);
    return T;
}

void TCaptureDeviceTable::Add(int32_t Kind, const TCaptureDevice &Device)
{
    // Another Kind would index past the two lists, so such a device is dropped silently.
    if (Kind == ckVideo || Kind == ckAudio)
        FDevices[Kind].push_back(Device);
}

const std::vector<TCaptureDevice> &TCaptureDeviceTable::Devices(int32_t Kind) const
{
    // An unknown Kind reads the sound list, which keeps the index in range.
    return FDevices[Kind == ckVideo ? ckVideo : ckAudio];
}

bool TCaptureDeviceTable::Device(int32_t Kind, int32_t Index, TCaptureDevice &Out) const
{
    const std::vector<TCaptureDevice> &L = Devices(Kind);
    if (L.empty())
        return false;
    // With 3 devices, index 2 gives the third, while -1 and 3 both give the first. The list is not
    // empty here, so entry 0 exists.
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
    // Only the name ties this entry to the camera object. StandIn and Remove compare against the
    // object's present Name, so renaming a listed camera would part the two.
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
    // Lines follow the table's order, so in a list that began empty a line's position is the Index
    // that Device takes.
    for (const TCaptureDevice &D : L)
        Strings << (WithPrefix ? Prefix + D.FriendlyName : D.FriendlyName);
    return true;
}

bool EnumDirectShowDevices(QStringList &Strings, int32_t Kind, bool WithPrefix)
{
    // Lists the system anew on each call and without a stop flag, so the caller waits until the
    // listing ends.
    return EnumDirectShowDevices(Strings, Kind, WithPrefix, TCaptureDeviceTable::FromSystem());
}

QString CaptureInputName(const TCaptureDevice &Device)
{
    return Device.Url;
}

TInputOptions CaptureInputOptions(const TCaptureDevice &Device)
{
    TInputOptions O;
    // A name such as "hw:CARD=PCH" does not say which input reads it, so the format goes along as
    // "-f alsa".
    O.Options = "-f " + Device.Format.toUtf8();
    return O;
}

TCaptureDevice SineCaptureStandIn(const QString &FriendlyName, int32_t Rate, int32_t Channels)
{
    // The sine source is mono, hence the aformat step for stereo. Rate 48000 with 2 channels gives
    // "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=stereo,arealtime". Without
    // arealtime the source would deliver as fast as it is read.
    QString Graph = QStringLiteral("sine=frequency=440:sample_rate=%1").arg(Rate);
    if (Channels > 1)
        Graph += QStringLiteral(",aformat=channel_layouts=stereo");
    return {FriendlyName, QStringLiteral("lavfi"), Graph + QStringLiteral(",arealtime")};
}
