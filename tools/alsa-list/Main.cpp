// Lists ALSA's PCMs that capture, from its name hints, on standard output:
//   quorvel-alsa-list 1
//   pcm<TAB>name<TAB>description     (one line per PCM)
//   end<TAB>count
// A backslash, and every control character, is written as \xHH, so a field holds no tab and a line no
// line break. Exits 1 when ALSA cannot list its PCMs. The editor reads the list; it runs this apart
// because ALSA's listing can crash on a user's configuration.
#include <alsa/asoundlib.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using TAlsaString = std::unique_ptr<char, decltype(&std::free)>;

TAlsaString HintField(const void *Hint, const char *Field)
{
    return TAlsaString(snd_device_name_get_hint(Hint, Field), &std::free);
}

std::string Escaped(const char *Text)
{
    std::string Out;
    for (const char *C = Text; C && *C; ++C) {
        const auto Byte = static_cast<unsigned char>(*C);
        if (Byte < 0x20 || Byte == 0x7f || Byte == '\\') {
            char Code[5];
            std::snprintf(Code, sizeof Code, "\\x%02x", Byte);
            Out += Code;
        } else {
            Out += *C;
        }
    }
    return Out;
}

} // namespace

int main()
{
    // A crash inside ALSA is expected now and then; it leaves no core file behind.
    const rlimit NoCore{0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);

    void **Raw = nullptr;
    if (snd_device_name_hint(-1, "pcm", &Raw) < 0 || !Raw)
        return 1;
    const std::unique_ptr<void *, decltype(&snd_device_name_free_hint)> Hints(Raw,
                                                                              &snd_device_name_free_hint);
    std::string Out = "quorvel-alsa-list 1\n";
    long Count = 0;
    for (void **H = Hints.get(); *H; ++H) {
        // No direction given: the PCM plays and records.
        const TAlsaString Io = HintField(*H, "IOID");
        if (Io && std::strcmp(Io.get(), "Input") != 0)
            continue;
        const TAlsaString Name = HintField(*H, "NAME");
        if (!Name || !*Name)
            continue;
        const TAlsaString Desc = HintField(*H, "DESC");
        Out += "pcm\t" + Escaped(Name.get()) + '\t' + Escaped(Desc.get()) + '\n';
        ++Count;
    }
    Out += "end\t" + std::to_string(Count) + '\n';
    return std::fwrite(Out.data(), 1, Out.size(), stdout) == Out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
