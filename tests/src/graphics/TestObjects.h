#pragma once
// Small classes of the graphics library's object model used by the tests.
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqXml.h"

#include <QString>

// A drawable-like object with one float property recorded in the history, one text and a part.
class TTestShape : public TVyqObject6
{
    VYQ_CLASS(TTestShape)
public:
    float mSize = 1.0f;
    QString mCaption;
    int32_t mUpdates = 0;
    int32_t mLevelSeen = -1;
    int32_t mForceOns = 0;
    int32_t mForceOffs = 0;

    void SetSize(float Value)
    {
        if (Value != mSize)
            ChangeSize(Value, mSize);
    }
    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void ChangeSize(float New, float Old);
    void DoUpdate() override;
    void ForceOn() override;
    void ForceOff() override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
};

// A subclass that adds a colour, to check class-limited copies.
class TTestShapeEx : public TTestShape
{
    VYQ_CLASS(TTestShapeEx)
public:
    TColor32 mColor = 0xFF000000u;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
};

// A list that counts its notifications.
class TTestList : public TVyqObjectList2
{
    VYQ_CLASS(TTestList)
public:
    int32_t mUpdates = 0;

protected:
    void DoUpdate() override { ++mUpdates; }
};

// A document-like owner of a history and a list.
class TTestDoc : public TVyqObject5
{
    VYQ_CLASS(TTestDoc)
public:
    TTestList *mList = nullptr;
    int32_t mUpdates = 0;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    void DoUpdate() override { ++mUpdates; }
};

// Enters the test classes in the registry once.
void RegisterTestClasses();
