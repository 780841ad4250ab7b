// Feeds arbitrary bytes to the storyboard items' readers: as a project file, as a project stream
// (the clipboard's form) and as the directory text of a project stream that holds nothing else, so
// that counts, sizes and names change as text too. Every element named "Item" is read into the kind
// its "TypeItem" names, as the project reader does, with the volume envelope of its slide, and its
// effect text is read as the storyboard reads it. The same bytes are then loaded whole, as the command
// line and the window load a project: from a file beside a photo its items may name, and from memory.
// Any failure must be an exception of the run-time layer, never a crash, a hang or a read out of bounds,
// and a load that reports success must hold every item the text holds, or have said why not.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Clipbrd.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemKinds.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/project/storage/SimploXMLUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/WavePaintData.h"
#include "tests/src/project/fuzz/FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// A few items per input reach every path; more would only slow the run.
constexpr size_t MaxItems = 4;

std::vector<TElementDocXML *> ItemElements(TElementDocXML *Root)
{
    std::vector<TElementDocXML *> Found;
    std::vector<TElementDocXML *> Pending{Root};
    while (!Pending.empty() && Found.size() < MaxItems) {
        TElementDocXML *E = Pending.back();
        Pending.pop_back();
        if (!E)
            continue;
        if (E->FName == QLatin1String("Item"))
            Found.push_back(E);
        for (const auto &Child : E->Elements())
            Pending.push_back(Child.get());
    }
    return Found;
}

// A slide with sound, whose envelope the item's "VolumeMapControl" fills.
struct TSoundSlide {
    TSoundSlide() { Slide.WavePaintData()->FileName = QStringLiteral("sound.wav"); }
    TFrame Slide{nullptr};
};

using TItemRead = std::function<void(TVideoItem &Item, TElementDocXML *Element, size_t Index)>;

void ReadItems(TTypedXML &XML, const TItemRead &Read)
{
    const std::vector<TElementDocXML *> Elements = ItemElements(XML.GetRoot());
    for (size_t i = 0; i < Elements.size(); ++i) {
        std::unique_ptr<TVideoItem> Item =
            NewVideoItemOfType(XML.ReadInteger(Elements[i], QStringLiteral("TypeItem"), 0));
        if (!Item)
            continue;
        const QString Folder = Item->VyqTempDir();
        try {
            Read(*Item, Elements[i], i);
            Item->GetAngleRotate();
        } catch (const Exception &) {
        }
        Item.reset();
        // Each item makes a template folder of its own; the next input starts without it.
        if (!Folder.isEmpty())
            QDir(Folder).removeRecursively();
    }
}

void ReadAsProjectFile(const QByteArray &Bytes)
{
    TBytesStream Stream(Bytes);
    TProjectFile File;
    try {
        File.AttachStream(&Stream, true, 0, false);
    } catch (const Exception &) {
        return;
    }
    if (!File.GetRoot())
        return;
    ReadItems(File, [&](TVideoItem &Item, TElementDocXML *Element, size_t Index) {
        // Every other item as if the user had named a replacement for its file.
        if (Index % 2 == 0)
            Item.LoadFromFile(Element, &File, PStringArray(nullptr));
        else
            Item.LoadFromFile(Element, &File, fuzzsupport::PrivateFolder() + QStringLiteral("replaced.png"));
        TSoundSlide Sound;
        LoadFrameVolumeMapFromFile(&Sound.Slide, Element, &File);
    });
}

void ReadAsProjectStream(const QByteArray &Bytes)
{
    Clipboard()->SetBuffer(ProjectClipboardFormat, Bytes);
    TProjectStream Stream;
    if (!Stream.LoadFromClipboard() || !Stream.GetRoot())
        return;
    ReadItems(Stream, [&](TVideoItem &Item, TElementDocXML *Element, size_t) {
        Item.LoadFromStream(Element, &Stream);
        TSoundSlide Sound;
        LoadFrameVolumeMapFromStream(&Sound.Slide, Element, &Stream);
    });
}

void ReadAsStreamDirectory(const QByteArray &Bytes)
{
    TProjectStream Stream;
    Stream.SimploXML()->LoadFromString(QString::fromUtf8(Bytes));
    if (!Stream.GetRoot())
        return;
    ReadItems(Stream, [&](TVideoItem &Item, TElementDocXML *Element, size_t) {
        Item.LoadFromStream(Element, &Stream);
        TSoundSlide Sound;
        LoadFrameVolumeMapFromStream(&Sound.Slide, Element, &Stream);
    });
}

QString ProjectFolder()
{
    return fuzzsupport::PrivateFolder() + QStringLiteral("project/");
}

// The "Item" elements directly under the first element of the directory text in Bytes, counted from
// its tags alone; -1 when Bytes hold no directory.
int32_t ItemsInText(const QByteArray &Bytes)
{
    TBytesStream Stream(Bytes);
    QString Text;
    try {
        if (!TContainerXML::ReadDirectory(&Stream, 0, Text))
            return -1;
    } catch (const Exception &) {
        return -1;
    }
    int32_t Depth = 0;
    int32_t Items = 0;
    bool RootSeen = false;
    for (const TTagRecord &Tag : SplitXMLTags(Text)) {
        if (!Tag.IsTag)
            continue;
        if (Tag.Text.startsWith(QLatin1Char('/'))) {
            if (--Depth == 0 && RootSeen)
                break;
            continue;
        }
        const bool Empty = Tag.Text.indexOf(QLatin1Char('/')) == Tag.Text.size() - 1;
        if (Depth == 1 && (Tag.Text == QLatin1String("Item") || Tag.Text == QLatin1String("Item/")))
            ++Items;
        if (!Empty) {
            RootSeen = RootSeen || Depth == 0;
            ++Depth;
        }
    }
    return Items;
}

// The "Item" children of the root the load read: it walks the root's children in order.
int32_t ItemsRead(const QByteArray &Bytes)
{
    TBytesStream Stream(Bytes);
    TProjectFile File;
    try {
        File.AttachStream(&Stream, true, 0, false);
    } catch (const Exception &) {
        return -1;
    }
    const TElementDocXML *Root = File.GetRoot();
    return Root ? int32_t(Root->ElementsByName(QStringLiteral("Item")).size()) : -1;
}

// The headless host: asks nothing and keeps count of what the load tells the user.
class TFuzzTellingHost : public TProjectHost
{
public:
    void ShowMessage(const QString &, uint32_t) override { ++Told; }
    int32_t Told = 0;
};

// The whole load of the document. A load that reports success holding fewer items than the text
// has, and says nothing, has lost some without a word: the run aborts.
void LoadWhole(const QByteArray &Bytes, const std::function<bool(TProjectVideoEditor &)> &Load)
{
    TTimeLineModel Timeline;
    TFuzzTellingHost Host;
    TProjectVideoEditor Editor(&Host);
    Editor.StoryBoard = &Timeline;
    std::vector<QString> Folders;
    bool Loaded = false;
    try {
        Loaded = Load(Editor);
    } catch (const Exception &) {
    }
    const int32_t Kept = Editor.Count();
    for (const auto &Item : Editor.List)
        if (Item && !Item->VyqTempDir().isEmpty())
            Folders.push_back(Item->VyqTempDir());
    Editor.Clear();
    for (const QString &Folder : Folders)
        QDir(Folder).removeRecursively();
    if (Loaded) {
        const int32_t Held = ItemsInText(Bytes);
        const int32_t Read = ItemsRead(Bytes);
        if (Read < Held || (Kept < Held && Host.Told == 0)) {
            std::fprintf(stderr, "The load reported success holding %d (read %d) of the %d items.\n",
                         int(Kept), int(Read), int(Held));
            std::abort();
        }
    }
}

void LoadAsProject(const QByteArray &Bytes)
{
    const QString File = ProjectFolder() + QStringLiteral("film.zerazo");
    {
        QFile Out(File);
        if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate) || Out.write(Bytes) != Bytes.size())
            return;
    }
    LoadWhole(Bytes, [&File](TProjectVideoEditor &Editor) { return Editor.LoadProject(File); });
    QFile::remove(File);
}

void LoadAsProjectStream(const QByteArray &Bytes)
{
    LoadWhole(Bytes, [&Bytes](TProjectVideoEditor &Editor) {
        TMemoryStream Stream;
        Stream.WriteBuffer(Bytes.constData(), Bytes.size());
        return Editor.LoadProjectFromStream(&Stream);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzzsupport::SetUpPrivateFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Layer documents lay out text and items make views: both need the application object. It
    // lives as long as the process.
    static int Argc = 1;
    static char *Argv[] = {(*argv)[0], nullptr};
    static QApplication *App = new QApplication(Argc, Argv);
    (void)App;
    TempManagerInitialization();
    // The program folder holds nothing here: no blank template, no shipped data.
    ProgramFolder = fuzzsupport::PrivateFolder() + QStringLiteral("program/");
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    // The seeds' photo items name "photo.png": the load finds it in the project's folder.
    QDir().mkpath(ProjectFolder());
    QImage Photo(4, 4, QImage::Format_ARGB32);
    Photo.fill(0xFF2080C0);
    Photo.save(ProjectFolder() + QStringLiteral("photo.png"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy: the clipboard keeps its bytes after this call.
    const QByteArray Bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReadAsProjectFile(Bytes);
    ReadAsProjectStream(Bytes);
    ReadAsStreamDirectory(Bytes);
    LoadAsProject(Bytes);
    LoadAsProjectStream(Bytes);
    TempManager->ClearFiles();
    return 0;
}
