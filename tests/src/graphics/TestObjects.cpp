/*
 * Gives the tests small objects whose fields pass through the object model's history, XML and
 * copying, with counters that show which hooks ran. The load, save and assign overrides call their
 * base first and then handle what their own class adds. A size change goes from SetSize through
 * ChangeSize into the history, and HistoryAction brings it back.
 */
#include "TestObjects.h"

VYQ_IMPLEMENT_CLASS(TTestShape)
VYQ_IMPLEMENT_CLASS(TTestShapeEx)
VYQ_IMPLEMENT_CLASS(TTestList)
VYQ_IMPLEMENT_CLASS(TTestDoc)

void RegisterTestClasses()
{
    // The static initialiser runs on the first call only, so every test may call this without
    // registering a class twice.
    static const bool done = [] {
        RegisterVyqClass(TTestShape::StaticClass());
        RegisterVyqClass(TTestShapeEx::StaticClass());
        RegisterVyqClass(TTestList::StaticClass());
        RegisterVyqClass(TTestDoc::StaticClass());
        return true;
    }();
    (void)done;
}

void TTestShape::ChangeSize(float New, float Old)
{
    BeginUpdate();
    RecordChange(QStringLiteral("Size"), double(New), double(Old));
    mSize = New;
    EndUpdate(2);
}

void TTestShape::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Action == fha_Undo || Action == fha_Redo) {
        TVyqVariant v;
        // Written straight to the field: going through SetSize would record a new change during
        // undo or redo. Without a stored value the size stays.
        if (Note->GetValue(this, QStringLiteral("Size"), Action, v))
            mSize = float(v.toDouble());
    }
    TVyqObject6::HistoryAction(Action, Note);
}

void TTestShape::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject6::LoadNoteProp(Note, Pack);
    mSize = Note->GetProperty(QStringLiteral("Size"), 1.0f);
    mCaption = Note->Value();
}

void TTestShape::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject6::SaveNoteProp(Note, Pack);
    // The default 1.0 must match the one in LoadNoteProp and the initial mSize.
    Note->SetProperty(QStringLiteral("Size"), mSize, 1.0f);
    Note->SetValue(mCaption);
}

void TTestShape::DoUpdate()
{
    ++mUpdates;
    mLevelSeen = UpdateLevel();
}

void TTestShape::ForceOn()
{
    ++mForceOns;
    TVyqObject6::ForceOn();
}

void TTestShape::ForceOff()
{
    ++mForceOffs;
    TVyqObject6::ForceOff();
}

void TTestShape::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject6::AssignProps(From, Target);
    auto *from = dynamic_cast<TTestShape *>(From);
    if (!from || (Target && !dynamic_cast<TTestShape *>(Target)))
        return;
    mSize = from->mSize;
    mCaption = from->mCaption;
}

void TTestShapeEx::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TTestShape::LoadNoteProp(Note, Pack);
    mColor = Note->GetProperty(QStringLiteral("Color"), TColor32(0xFF000000u));
}

void TTestShapeEx::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TTestShape::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("Color"), mColor, TColor32(0xFF000000u));
}

void TTestShapeEx::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TTestShape::AssignProps(From, Target);
    auto *from = dynamic_cast<TTestShapeEx *>(From);
    // With a plain TTestShape as Target, the base call still copies size and caption, but the
    // colour stops here.
    if (!from || (Target && !dynamic_cast<TTestShapeEx *>(Target)))
        return;
    mColor = from->mColor;
}

void TTestDoc::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject5::LoadNoteProp(Note, Pack);
    // Emptied first, so loaded children replace the old ones instead of joining them.
    mList->Clear(true);
    mList->LoadNoteChild(Note, Pack);
}

void TTestDoc::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject5::SaveNoteProp(Note, Pack);
    mList->SaveNoteChild(Note, Pack);
}

void TTestDoc::SetupObject()
{
    TVyqObject5::SetupObject();
    mList = VyqCreate<TTestList>(this);
}

void TTestDoc::CleanupObject()
{
    // The list goes before the base cleanup, while its owner is still intact.
    if (mList)
        mList->Free();
    mList = nullptr;
    TVyqObject5::CleanupObject();
}
