/*
 * Stacks three classes, each adding members to the one before: units and resolution, then a named
 * size, then printer details. Public setters filter out repeated values and hand real changes to
 * protected Change methods, which do the recording and storing. Code that assigns a member
 * directly bypasses both the clamp and the record.
 */
#pragma once
// The paper of a graphics document: measuring units and resolution, a named page size, and the
// printer model's paper, grid, margins and border.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqUtils.h"

#include <QString>

class TVyqFormat : public TVyqObject4
{
    VYQ_CLASS(TVyqFormat)
public:
    TVyqUnits Units() const { return mUnits; }
    void SetUnits(TVyqUnits Value);
    float Dpi() const { return mDpi; }
    void SetDpi(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    // Not virtual, unlike the Change methods of the derived classes, so a subclass cannot add work
    // to a change of units here.
    void ChangeUnits(TVyqUnits New, TVyqUnits Old);
    void ChangeDpi(float New, float Old);

    TVyqUnits mUnits = u_Px;
    float mDpi = 96;
};

class TVyqFormatPage : public TVyqFormat
{
    VYQ_CLASS(TVyqFormatPage)
public:
    const QString &FormatName() const { return mFormatName; }
    void SetFormatName(const QString &Value);
    // Width and height; each clamped to 0..10000.
    TFloatPoint Size() const { return mSize; }
    void SetSize(const TFloatPoint &Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    // Overridable so that a subclass can add work to a change; an override that does not call this
    // version must record and store the name itself.
    virtual void ChangeFormatName(const QString &New, const QString &Old);
    // Also resizes every page when the owner is a document.
    virtual void ChangeSize(TFloatPoint New, TFloatPoint Old);

    QString mFormatName = QStringLiteral("Standart");
    TFloatPoint mSize{800, 600};
};

class TVyqFormatPrint : public TVyqFormatPage
{
    VYQ_CLASS(TVyqFormatPrint)
public:
    const QString &ProducerName() const { return mProducerName; }
    void SetProducerName(const QString &Value);
    const QString &ModelName() const { return mModelName; }
    void SetModelName(const QString &Value);
    TFloatPoint PaperSize() const { return mPaperSize; }
    void SetPaperSize(const TFloatPoint &Value);
    TFloatPoint GridSize() const { return mGridSize; }
    // Width and height are each clamped to 0..1000, a tenth of the limit for paper and border.
    void SetGridSize(const TFloatPoint &Value);
    TFloatRect Margin() const { return mMargin; }
    void SetMargin(const TFloatRect &Value);
    TFloatPoint Border() const { return mBorder; }
    void SetBorder(const TFloatPoint &Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeProducerName(const QString &New, const QString &Old);
    virtual void ChangeModelName(const QString &New, const QString &Old);
    virtual void ChangePaperSize(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeGridSize(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeMargin(TFloatRect New, TFloatRect Old);
    virtual void ChangeBorder(TFloatPoint New, TFloatPoint Old);

    // Both names start empty, and SetupObject also clears the format name inherited from the page
    // format.
    QString mProducerName;
    QString mModelName;
    TFloatPoint mPaperSize{210, 297};
    TFloatPoint mGridSize{0, 0};
    TFloatRect mMargin{5, 5, 5, 5};
    TFloatPoint mBorder{1, 1};
};

void RegisterVyqFormatClasses();
