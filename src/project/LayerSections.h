#pragma once
// The timeline's two layer rows (text and picture layers, video layers) saved as one XML text each,
// the layers section, and merged back into the rows by layer ID.
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TElementDocXML;
class TLayerTrack;
class TProjectFile;
class TlayersList;

// Which of the timeline's rows a layer list is: the video-layer row saves under its own root and
// turns every layer it reads into a video layer.
enum TLayerRowKind : uint8_t { lrkLayers, lrkVideoLayers };

// One censor area as the section stores it. An unset setting keeps the value a new area has.
struct TLayerCensorArea {
    int32_t ID = -1; // written only; a read area gets a fresh one
    std::optional<bool> Visible;
    std::optional<int64_t> Pixelization;
    std::optional<int64_t> Intensity;
    std::optional<int64_t> BlurRadius;
    std::optional<int64_t> Mode;
    std::optional<int64_t> Color;
    std::optional<int64_t> Shape;
    // The stored key-point records in order: Time (8 bytes), Visible (1), Left, Top, Right, Bottom
    // (4 each), little-endian. A record read from a section may be shorter; its bytes are copied
    // over the start of a fresh key point.
    std::vector<QByteArray> KeyPoints;
};

struct TLayerCensorsData {
    int32_t AngleRotate = 0;
    bool VFlip = false;
    bool HFlip = false;
    TPoint SrcSize{-1, -1};
    std::vector<TLayerCensorArea> Areas;
};

// Bytes of one stored censor key point.
constexpr int32_t LayerCensorKeyPointSize = 25;

// The censor areas of a layer live in the effects library, which is built on this one; the
// sections reach them only through this interface. Its owner passes one to the functions below.
class TLayerCensorsIO
{
public:
    virtual ~TLayerCensorsIO() = default;
    // The layer's censor settings and areas; false when it has no area.
    virtual bool Get(const TLayerTrack &Layer, TLayerCensorsData &Data) const = 0;
    // Removes the layer's areas (their settings object stays).
    virtual void ClearAreas(TLayerTrack &Layer) const = 0;
    // Creates the layer's censors object when missing, takes Data's angle, flips and source size
    // and appends one new area per entry of Data.Areas with the settings that are set and its key
    // points.
    virtual void Add(TLayerTrack &Layer, const TLayerCensorsData &Data) const = 0;
};

// Empty when the row holds no layers; otherwise the section with its UTF-16 header. Before a video
// layer is written it takes its shown video's file name, length and cuts from its picture layer.
// Without Censors the censor areas are left out.
QString SaveLayersToXml(TlayersList *Row, TLayerRowKind Kind, const TLayerCensorsIO *Censors = nullptr);

// Merges Text into Row: layers are matched by ID and updated, layers the section does not name are
// deleted, new ones are created with their stored IDs, and Row ends in section order. Video layers
// of a text-layer section go to VideoRow when it is given. Empty text empties Row; text without a
// root or without layers changes nothing. Without Censors the layers' censor areas stay as they are.
void LoadLayersFromXml(const QString &Text, TlayersList *Row, TLayerRowKind Kind, TlayersList *VideoRow,
                       const TLayerCensorsIO *Censors = nullptr);

// For each layer with a placeholder number n > 0: Durations grows to n entries (new ones 0) and
// entry n-1 becomes the larger of itself and the layer's span.
void LoadReplaceDurations(const QString &Text, std::vector<int64_t> &Durations,
                          int64_t MaxNumber = UINT16_MAX);

// Writes under Element the embedded streams "VYQParamsLayers" (VyqParams), "StreamLayersDataInfo"
// (Row's section) and "StreamVideoLayersDataInfo" (VideoRow's), each the text's UTF-16 code units
// without length or byte-order mark; empty texts are left out.
void WriteLayersDataStreams(TProjectFile &File, TElementDocXML *Element, TlayersList *Row,
                            TlayersList *VideoRow, const QString &VyqParams,
                            const TLayerCensorsIO *Censors = nullptr);
