// Feeds arbitrary bytes to the effect stack's readers: as a preset file (".eff") and as the effect
// text an item stores. Each loaded stack is written back, read again and applied to a small
// picture, as the preset list's preview does. Any failure must be a refusal, never a crash, a hang
// or a read out of bounds.
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

std::unique_ptr<TVideoEffectsManager> NewManager()
{
    auto M = std::make_unique<TVideoEffectsManager>();
    // No player: an overlay effect opens no decoder of its own.
    M->VideoOverlayEffectPlayerFlag = false;
    return M;
}

void Preview(TVideoEffectsManager &M)
{
    TBitmap32 Picture(8, 6);
    Picture.Clear(0xFF3366AA);
    M.OnOutputPaint(Picture, false);
}

// Writes the stack back, reads it again with the system effects, and shows both.
void WriteBackAndPreview(TVideoEffectsManager &M)
{
    Preview(M);
    auto Again = NewManager();
    Again->LoadFromString(M.SaveToString(), true, false);
    Preview(*Again);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzzsupport::SetUpPrivateFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char *Argv[] = {(*argv)[0], nullptr};
    static QGuiApplication *App = new QGuiApplication(Argc, Argv);
    (void)App;
    // The program folder holds nothing here: no textures, masks or overlay clips.
    ProgramFolder = fuzzsupport::PrivateFolder() + QStringLiteral("program/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray Bytes = fuzzsupport::Bytes(data, size);
    {
        auto Preset = NewManager();
        try {
            Preset->LoadPresetFromFile(fuzzsupport::WriteInput(QStringLiteral("preset/input.eff"), Bytes));
        } catch (const Exception &) {
            // The preset list skips a file it cannot open.
        }
        WriteBackAndPreview(*Preset);
    }
    {
        auto Stack = NewManager();
        Stack->LoadFromString(QString::fromUtf8(Bytes), true, false);
        WriteBackAndPreview(*Stack);
    }
    return 0;
}
