// Feeds arbitrary bytes to the readers of layer files: the packed container of a document and its
// pictures, and the document's XML. Each input is unpacked as a container (again with its size and
// checksum made right, so that the records behind them are read) and read as a document file. A
// document is loaded, written back and printed small, as an item does when it loads one. Any
// failure must be a refusal, never a crash, a hang or a read out of bounds.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqCrc32.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace
{

constexpr qsizetype PackedHeaderSize = 12;

void ReadDocument(const QString &FileName, TVyqPacked *Packed)
{
    const TVyqPtr<TVyqView> View = VyqMake<TVyqView>();
    try {
        if (!View->Load(FileName, Packed))
            return;
        QString Text;
        View->SaveToString(Text);
        // As an item asks whether its document draws anything: its first page on 16 x 16 pixels.
        View->Format()->SetUnits(u_Px);
        View->Format()->SetDpi(96);
        View->Format()->SetSize({16, 16});
        if (View->Pages()->Count() == 0)
            return;
        if (auto *Page = dynamic_cast<TVyqPage *>(View->Pages()->Items(0))) {
            TBitmap32 Probe(16, 16);
            Probe.Clear(0);
            Page->Print(&Probe);
        }
    } catch (const std::exception &) {
        // The items and the editors refuse a document that raises.
    }
}

void Unpack(const QByteArray &Bytes)
{
    const QString File = fuzzsupport::WriteInput(QStringLiteral("packed/input.brtz"), Bytes);
    const QString Out = fuzzsupport::PrivateFolder() + QStringLiteral("unpacked/");
    {
        const TVyqPtr<TVyqPacked> Packed = VyqMake<TVyqPacked>();
        if (Packed->UnPack(File, Out))
            ReadDocument(Out + QStringLiteral("Project.xml"), Packed.get());
    }
    QDir(Out).removeRecursively();
}

// The bytes with the header's size and checksum matching the rest.
QByteArray WithSoundHeader(const QByteArray &Bytes)
{
    QByteArray Fixed = Bytes;
    const auto Size = qToLittleEndian(uint32_t(Fixed.size()));
    const auto Crc = qToLittleEndian(
        ~Crc32Update(0xFFFFFFFFu, Fixed.constData() + PackedHeaderSize, Fixed.size() - PackedHeaderSize));
    Fixed.replace(4, 4, reinterpret_cast<const char *>(&Size), 4);
    Fixed.replace(8, 4, reinterpret_cast<const char *>(&Crc), 4);
    return Fixed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzzsupport::SetUpPrivateFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text layers lay out their text, which needs the application object; it lives as long as
    // the process.
    static int Argc = 1;
    static char *Argv[] = {(*argv)[0], nullptr};
    static QGuiApplication *App = new QGuiApplication(Argc, Argv);
    (void)App;
    RegisterVyqLibraryClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray Bytes = fuzzsupport::Bytes(data, size);
    Unpack(Bytes);
    if (Bytes.size() >= PackedHeaderSize) {
        const QByteArray Fixed = WithSoundHeader(Bytes);
        if (Fixed != Bytes)
            Unpack(Fixed);
    }
    ReadDocument(fuzzsupport::WriteInput(QStringLiteral("document/Project.xml"), Bytes), nullptr);
    return 0;
}
