// Layer and track rows brought in line with an element of an open project container, as the undo
// history restores them.
#include "platform/rtl/Streams.h"
#include "src/project/LayerSections.h"
#include "src/project/ProjectHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TrackSections.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// A missing, failed or empty stream gives an empty string alike, so callers cannot tell these
// cases apart.
QString ReadText(TProjectFile &File, TElementDocXML *Parent, const QString &Name)
{
    TMemoryStream Stream;
    if (File.ReadStream(Parent, Name, &Stream) <= 0)
        return {};
    return Utf16BytesToText(QByteArray(Stream.Memory(), qsizetype(Stream.Size())));
}

bool HasChild(TProjectFile &File, TElementDocXML *Parent, const QString &Name)
{
    return File.GetElementXML(Name, Parent) != nullptr;
}

// The two layer rows' texts: the older single string, else the two streams.
void ReadLayerTexts(TProjectFile &File, TElementDocXML *Layers, QString &LayersText, QString &VideoLayersText)
{
    // The older form has one text for the layers row. The video text is cleared so that nothing
    // the caller had in it gets loaded.
    if (HasChild(File, Layers, QStringLiteral("LayersDataInfo"))) {
        LayersText = File.ReadString(Layers, QStringLiteral("LayersDataInfo"), QString());
        VideoLayersText.clear();
    } else {
        LayersText = ReadText(File, Layers, QStringLiteral("StreamLayersDataInfo"));
        VideoLayersText = ReadText(File, Layers, QStringLiteral("StreamVideoLayersDataInfo"));
    }
}

} // namespace

// Restores the template text and both layer rows. If the element holds no template text,
// FLayersData keeps its earlier value and the rows are still loaded; if it is empty even then, the
// rows are left untouched.
void TProjectVideoEditor::PasteLayersData(TProjectFile &ProjectFile, TElementDocXML *Element,
                                          const QStringList *Paths)
{
    (void)Paths;
    if (!Element || Element->Name() != QStringLiteral("Layers") || !StoryBoard)
        return;
    if (HasChild(ProjectFile, Element, QStringLiteral("LayersData"))) {
        // The string form wins whenever it is present, even when empty. The stream form replaces
        // the text only if it has some.
        FLayersData = ProjectFile.ReadString(Element, QStringLiteral("LayersData"), QString());
    } else if (const QString Text = ReadText(ProjectFile, Element, QStringLiteral("StreamLayersData"));
               !Text.isEmpty()) {
        FLayersData = Text;
    }
    if (!FLayersData.isEmpty()) {
        // The template text must start with its 14-character mark.
        const qsizetype p = FLayersData.indexOf(QLatin1Char('?')) + 1;
        // Here p is the 1-based place of the first question mark, or 0 without one. A full mark in
        // front of it gives p = 15, and such text is kept. For "ab?x" p is 3, so two characters
        // are removed and the mark is put before "?x".
        if (p < 15) {
            if (p > 1)
                FLayersData.remove(0, p - 1);
            FLayersData.prepend(QStringLiteral("&п;&»;&ї;&#60;"));
        }
    }
    if (FLayersData.isEmpty())
        return;
    QString LayersText, VideoLayersText;
    ReadLayerTexts(ProjectFile, Element, LayersText, VideoLayersText);
    LoadLayersFromXml(LayersText, StoryBoard->LayersList(), lrkLayers, nullptr, LayerCensors);
    LoadLayersFromXml(VideoLayersText, StoryBoard->VideoLayersList(), lrkVideoLayers, nullptr, LayerCensors);
    // Template text without text for either row is not kept.
    if (LayersText.isEmpty() && VideoLayersText.isEmpty())
        FLayersData.clear();
}

// Leaves FLayersData alone and hands the parameters back through AVyqParamsLayers, which is
// cleared first so that early returns give an empty string.
void TProjectVideoEditor::PastePartParamsLayersData(TProjectFile &ProjectFile, TElementDocXML *Element,
                                                    QString &AVyqParamsLayers)
{
    AVyqParamsLayers.clear();
    if (!StoryBoard)
        return;
    // No element at all means a state without layers, so both rows are loaded from empty text. An
    // element of another name changes neither row.
    if (!Element) {
        LoadLayersFromXml(QString(), StoryBoard->LayersList(), lrkLayers, nullptr, LayerCensors);
        LoadLayersFromXml(QString(), StoryBoard->VideoLayersList(), lrkVideoLayers, nullptr, LayerCensors);
        return;
    }
    if (Element->Name() != QStringLiteral("Layers"))
        return;
    AVyqParamsLayers = ReadText(ProjectFile, Element, QStringLiteral("VYQParamsLayers"));
    QString LayersText, VideoLayersText;
    ReadLayerTexts(ProjectFile, Element, LayersText, VideoLayersText);
    LoadLayersFromXml(LayersText, StoryBoard->LayersList(), lrkLayers, nullptr, LayerCensors);
    LoadLayersFromXml(VideoLayersText, StoryBoard->VideoLayersList(), lrkVideoLayers, nullptr, LayerCensors);
}

// Takes either the section or its data element: "Musics" is read through its "MusicsData" child,
// while "MusicsData" itself gives its own text. The same holds for the voice row, and other names
// are ignored.
void TProjectVideoEditor::PasteTracksData(TProjectFile &ProjectFile, TElementDocXML *Element,
                                          const QStringList *Paths, bool AClear)
{
    if (!Element || !StoryBoard)
        return;
    const QString &Name = Element->Name();
    const QStringList Folders = Paths ? *Paths : QStringList();
    // The host is looked up when a message is shown, not when the function object is made.
    const TShowMessageFunc Show = [this](const QString &Text, uint32_t Flags) {
        Host().ShowMessage(Text, Flags);
    };
    if (Name == QStringLiteral("Musics") || Name == QStringLiteral("MusicsData")) {
        const QString Text = Name == QStringLiteral("Musics")
                                 ? ProjectFile.ReadString(Element, QStringLiteral("MusicsData"), QString())
                                 : Element->Text();
        LoadTracksFromXml(Text, StoryBoard->TrackList(), Folders, AClear, Show);
    } else if (Name == QStringLiteral("Records") || Name == QStringLiteral("RecordsData")) {
        const QString Text = Name == QStringLiteral("Records")
                                 ? ProjectFile.ReadString(Element, QStringLiteral("RecordsData"), QString())
                                 : Element->Text();
        // Empty text leaves the voice row as it is, even with AClear set, whereas the music row
        // above is loaded from empty text too.
        if (!Text.isEmpty())
            LoadTracksFromXml(Text, StoryBoard->RecordsTrackList(), Folders, AClear, Show);
    }
}
