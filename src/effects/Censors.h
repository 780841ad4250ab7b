#pragma once
// Key-framed censor areas of a clip or layer: rectangles or ellipses in frame-normalised
// coordinates, drawn as mosaic, blur or a colour fill, following the frame's rotation and flips.
#include "platform/gr32/GR32.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TBitmap;
class TBitmap32;
class TElementDocXML;
class TProjectFile;
class TCensors;

enum TCensorShape : uint8_t { tcsRect, tcsEllipse, tcsMaskFile };
enum TCensorMode : uint8_t { tcmMosaic, tcmBlur, tcmColor };

#pragma pack(push, 1)
struct TCensorKeyPoint {
    int64_t Time = 0; // ms in the clip
    bool Visible = true;
    TFloatRect Rect{0.4f, 0.4f, 0.6f, 0.6f};
    bool Select = false; // editor mark; not stored
};
#pragma pack(pop)
static_assert(sizeof(TCensorKeyPoint) == 26);
using PCensorKeyPoint = TCensorKeyPoint *;

constexpr int64_t CensorNoTime = std::numeric_limits<int64_t>::min();
// Bytes of one stored key point (without Select).
constexpr int32_t CensorKeyPointDataSize = 25;

class TCensorArea
{
public:
    explicit TCensorArea(TCensors *AParent);

    int32_t ID() const { return FID; }
    TCensorShape Shape() const { return FCensorShape; }
    void SetShape(TCensorShape Value) { FCensorShape = Value; }
    TCensorMode Mode() const { return FCensorMode; }
    void SetMode(TCensorMode Value) { FCensorMode = Value; }
    int32_t Count() const { return int32_t(FCensorKeyPoints.size()); }

    int32_t AddKeyPoint(int64_t ATime = CensorNoTime);
    void Delete(int32_t Index);
    void Clear();
    void ClearAll();
    PCensorKeyPoint GetCensorKeyPoint(int32_t Index);
    int32_t GetPointIndex(int64_t ATime, int32_t AFrameDurationUs) const;
    // (0, 0, 0, 0) means not shown.
    TFloatRect GetRect(int64_t ATime, int32_t AFrameDurationMs, bool AddPoint) const;
    TFloatRect GetRect(int64_t ATime, int32_t AFrameDurationMs, int32_t CurentAngleRotate, bool CurentHFlip,
                       bool CurentVFlip) const;

    TCensors *FParent = nullptr;
    int32_t FID = -1;
    TCensorShape FCensorShape = tcsRect;
    TCensorMode FCensorMode = tcmMosaic;
    std::vector<TCensorKeyPoint> FCensorKeyPoints;
    bool Visible = true;
    uint8_t Pixelization = 25;
    uint8_t BlurRadius = 6;
    uint8_t Intensity = 255;
    TColor Color = 0;
};

class TCensors
{
public:
    TCensors() = default;
    ~TCensors();
    TCensors(const TCensors &) = delete;
    TCensors &operator=(const TCensors &) = delete;

    void Clear();
    TCensorArea *GetCensorArea(int32_t Index) const;
    int32_t Count() const { return int32_t(FCensorAreas.size()); }
    int32_t AddCensorship();
    int32_t AddCensorship(int64_t ATime);
    void Delete(int32_t Index);
    void MoveUp(int32_t Index);
    void MoveDown(int32_t Index);
    bool Active() const;
    bool ActiveMosaic() const;
    void Assign(const TCensors &ACensors);
    bool IsEqual(const TCensors *ACensors) const;
    bool IsEqualToTracking(const TCensors *ACensors) const;
    void RecalcAreas(int32_t NewAngle, bool NewHFlip, bool NewVFlip);
    // Never raises; what was drawn before an error stays.
    void DrawCensure(TBitmap32 &ABitmap, int64_t ATime, int32_t AFrameDurationMs, int32_t CurentAngleRotate,
                     bool CurentHFlip, bool CurentVFlip);
    // The same on a VCL bitmap, through a 32-bit copy of its picture made only when an area is
    // in force.
    void DrawCensure(TBitmap &ABitmap, int64_t ATime, int32_t AFrameDurationMs, int32_t CurentAngleRotate,
                     bool CurentHFlip, bool CurentVFlip);
    static void MaskApply(TBitmap32 &ABitmap, const TBitmap32 &AMask);

    // The "CensorsData" element inside Parent; written only when there is an area.
    void SaveToXML(TProjectFile &XML, TElementDocXML *Parent) const;
    void LoadFromXML(TProjectFile &XML, TElementDocXML *Parent);

    std::vector<std::unique_ptr<TCensorArea>> FCensorAreas;
    int32_t AngleRotate = 0;
    bool VFlip = false;
    bool HFlip = false;
    TPoint SrcSize{-1, -1};
    int32_t VideoFrameDuration = 0;

private:
    bool EqualAreas(const TCensors &A, bool WithSrcSize) const;
};

// Maps a normalised rectangle by Turns quarter turns and the flips that differ.
TFloatRect MapCensorRect(const TFloatRect &R, int32_t Turns, bool FlipH, bool FlipV);
