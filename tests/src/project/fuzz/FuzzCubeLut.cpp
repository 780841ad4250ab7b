// Feeds arbitrary bytes to the reader of ".cube" colour tables, from a file as the colour
// correction loads them, and applies a table that loads to every level of each channel. Any
// failure must be a refusal, never a crash, a hang or a read out of bounds.
#include "platform/colorcorrection/ColorCorrection.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::SetUpPrivateFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString File =
        fuzzsupport::WriteInput(QStringLiteral("lut/input.cube"), fuzzsupport::Bytes(data, size));
    TCubeLut Lut;
    QString Error;
    if (!Lut.LoadFromFile(File, Error))
        return 0;
    // 256 pixels: every level in red, green and blue, in different orders.
    std::array<uint32_t, 256> Pixels{};
    for (uint32_t i = 0; i < Pixels.size(); ++i)
        Pixels[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | ((i * 97) & 0xFF);
    Lut.Apply(16, 16, Pixels.data(), 100);
    Lut.Apply(16, 16, Pixels.data(), 37);
    return 0;
}
