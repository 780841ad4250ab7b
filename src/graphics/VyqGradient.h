#pragma once
// Colour gradients: stops spread over a table of 256 colours, one of 23 pattern styles, a shift,
// an angle and a reverse switch, rendered over a whole bitmap; TVyqGradient can take its data
// from a linked gradient file.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqObjectEx.h"

#include <QString>
#include <array>
#include <cstdint>

class TBitmap32;

enum TVyqGradientStyle : uint8_t {
    gsRadialC,
    gsRadialT,
    gsRadialB,
    gsRadialL,
    gsRadialR,
    gsRadialTL,
    gsRadialTR,
    gsRadialBL,
    gsRadialBR,
    gsLinearH,
    gsLinearV,
    gsReflectedH,
    gsReflectedV,
    gsDiagonalLF,
    gsDiagonalLB,
    gsDiagonalRF,
    gsDiagonalRB,
    gsArrowL,
    gsArrowR,
    gsArrowU,
    gsArrowD,
    gsDiamond,
    gsButterfly
};
constexpr int32_t kVyqGradientStyleCount = 23;

class TVyqGradientData : public TVyqObject6
{
    VYQ_CLASS(TVyqGradientData)
public:
    const TArrayOfColor32 &Colors() const { return mColors; }
    // Always runs the change, equal or not.
    void SetColors(const TArrayOfColor32 &Value);
    TVyqGradientStyle Style() const { return mStyle; }
    void SetStyle(TVyqGradientStyle Value);
    float Shift() const { return mShift; }
    void SetShift(float Value);
    float Angle() const { return mAngle; }
    void SetAngle(float Value);
    bool Reverse() const { return mReverse; }
    void SetReverse(bool Value);

    // Back to the defaults as one undoable step.
    void Empty();
    // These neither notify nor record history.
    int32_t AddColor();
    int32_t AddColor(uint8_t R, uint8_t G, uint8_t B);
    void RemoveColor(int32_t Id);

    // Paints the gradient over the whole of Buffer; nothing with fewer than two stops.
    void Draw(TBitmap32 *Buffer) const;

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void AfterUpdate() override;
    virtual void ChangeColors(const TArrayOfColor32 &New, const TArrayOfColor32 &Old);
    virtual void ChangeStyle(TVyqGradientStyle New, TVyqGradientStyle Old);
    virtual void ChangeShift(float New, float Old);
    virtual void ChangeAngle(float New, float Old);
    virtual void ChangeReverse(bool New, bool Old);

    TArrayOfColor32 mColors;
    TVyqGradientStyle mStyle = gsLinearH;
    float mShift = 1;
    float mAngle = 0;
    bool mReverse = false;

private:
    // The 256 colours the stops spread into.
    std::array<TColor32, 256> ColorTable() const;
};

class TVyqGradient : public TVyqGradientData
{
    VYQ_CLASS(TVyqGradient)
public:
    const QString &FileName() const { return mFileName; }
    // A name without a file title is stored as empty; a new name loads its file.
    void SetFileName(const QString &Value);

    using TVyqGradientData::Load;
    using TVyqGradientData::Save;
    // An empty FileName means the linked file; a file that cannot be read resets the gradient.
    bool Load(const QString &FileName, TVyqPacked *Pack) override;
    bool Save(const QString &FileName, TVyqPacked *Pack) override;

    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    virtual void ChangeFileName(const QString &New, const QString &Old);

    QString mFileName;

private:
    bool mInFile = false;
};

void RegisterVyqGradientClasses();
