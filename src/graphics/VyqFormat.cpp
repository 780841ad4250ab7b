#include "src/graphics/VyqFormat.h"

#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

VYQ_IMPLEMENT_CLASS(TVyqFormat)
VYQ_IMPLEMENT_CLASS(TVyqFormatPage)
VYQ_IMPLEMENT_CLASS(TVyqFormatPrint)

void RegisterVyqFormatClasses()
{
    RegisterVyqClass(TVyqFormat::StaticClass());
    RegisterVyqClass(TVyqFormatPage::StaticClass());
    RegisterVyqClass(TVyqFormatPrint::StaticClass());
}

namespace
{
// Every format change closes its bracket at level 2, also when a step raises.
template <class F> void Changing(TVyqUpdatable &o, F body)
{
    o.BeginUpdate();
    try {
        body();
    } catch (...) {
        o.EndUpdate(2);
        throw;
    }
    o.EndUpdate(2);
}

bool SameRect(const TFloatRect &a, const TFloatRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

bool SamePoint(const TFloatPoint &a, const TFloatPoint &b)
{
    return a.X == b.X && a.Y == b.Y;
}
} // namespace

// ---- TVyqFormat ----

void TVyqFormat::SetupObject()
{
    TVyqObject4::SetupObject();
    mUnits = u_Px;
    mDpi = 96;
}

void TVyqFormat::CleanupObject()
{
    TVyqObject4::CleanupObject();
}

void TVyqFormat::SetUnits(TVyqUnits Value)
{
    if (Value != mUnits)
        ChangeUnits(Value, mUnits);
}

void TVyqFormat::SetDpi(float Value)
{
    if (Value != mDpi)
        ChangeDpi(Value, mDpi);
}

void TVyqFormat::ChangeUnits(TVyqUnits New, TVyqUnits Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Units"), uint8_t(New), uint8_t(Old));
        mUnits = New;
    });
}

void TVyqFormat::ChangeDpi(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Dpi"), double(New), double(Old));
        mDpi = New;
    });
}

void TVyqFormat::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("Units"), Action, v))
            mUnits = TVyqUnits(v.toInt());
        if (Note->GetValue(this, QStringLiteral("Dpi"), Action, v))
            mDpi = float(v.toDouble());
    }
    TVyqObject4::HistoryAction(Action, Note);
}

void TVyqFormat::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqObject4::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqFormat *>(From);
    if (!from || (Target && !dynamic_cast<TVyqFormat *>(Target)))
        return;
    mUnits = from->mUnits;
    mDpi = from->mDpi;
}

void TVyqFormat::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject4::LoadNoteProp(Note, Pack);
    mUnits = TVyqUnits(Note->GetProperty(QStringLiteral("Units"), int32_t(u_Px)));
    // Read as a whole number: a stored fraction falls back to the default.
    mDpi = float(Note->GetProperty(QStringLiteral("Dpi"), int32_t(96)));
}

void TVyqFormat::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqObject4::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("Units"), int32_t(mUnits), int32_t(u_Px));
    Note->SetProperty(QStringLiteral("Dpi"), mDpi, 96.0f);
}

// ---- TVyqFormatPage ----

void TVyqFormatPage::SetupObject()
{
    TVyqFormat::SetupObject();
    mFormatName = QStringLiteral("Standart");
    mSize = {800, 600};
}

void TVyqFormatPage::CleanupObject()
{
    TVyqFormat::CleanupObject();
}

void TVyqFormatPage::SetFormatName(const QString &Value)
{
    if (Value != mFormatName)
        ChangeFormatName(Value, mFormatName);
}

void TVyqFormatPage::SetSize(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 10000);
    if (!SamePoint(v, mSize))
        ChangeSize(v, mSize);
}

void TVyqFormatPage::ChangeFormatName(const QString &New, const QString &Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("FormatName"), New, Old);
        mFormatName = New;
    });
}

void TVyqFormatPage::ChangeSize(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("Size"), New, Old);
        mSize = New;
        if (auto *view = dynamic_cast<TVyqView *>(mOwner))
            view->ChangePagesSize(New);
    });
}

void TVyqFormatPage::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("FormatName"), Action, v))
            mFormatName = v.toString();
        TFloatPoint p = mSize;
        if (Note->GetValue(this, QStringLiteral("Size"), Action, p))
            mSize = p;
    }
    TVyqFormat::HistoryAction(Action, Note);
}

void TVyqFormatPage::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqFormat::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqFormatPage *>(From);
    if (!from || (Target && !dynamic_cast<TVyqFormatPage *>(Target)))
        return;
    mFormatName = from->mFormatName;
    mSize = from->mSize;
}

void TVyqFormatPage::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFormat::LoadNoteProp(Note, Pack);
    mFormatName = Note->GetProperty(QStringLiteral("Format"), QString());
    mSize = Note->GetProperty(QStringLiteral("Size"), TFloatPoint{800, 600});
}

void TVyqFormatPage::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFormat::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("Format"), mFormatName, QString());
    Note->SetProperty(QStringLiteral("Size"), mSize, TFloatPoint{800, 600});
}

// ---- TVyqFormatPrint ----

void TVyqFormatPrint::SetupObject()
{
    TVyqFormatPage::SetupObject();
    mFormatName.clear();
    mProducerName.clear();
    mModelName.clear();
    mPaperSize = {210, 297};
    mGridSize = {0, 0};
    mMargin = {5, 5, 5, 5};
    mBorder = {1, 1};
}

void TVyqFormatPrint::CleanupObject()
{
    TVyqFormatPage::CleanupObject();
}

void TVyqFormatPrint::SetProducerName(const QString &Value)
{
    if (Value != mProducerName)
        ChangeProducerName(Value, mProducerName);
}

void TVyqFormatPrint::SetModelName(const QString &Value)
{
    if (Value != mModelName)
        ChangeModelName(Value, mModelName);
}

void TVyqFormatPrint::SetPaperSize(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 10000);
    if (!SamePoint(v, mPaperSize))
        ChangePaperSize(v, mPaperSize);
}

void TVyqFormatPrint::SetGridSize(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 1000);
    if (!SamePoint(v, mGridSize))
        ChangeGridSize(v, mGridSize);
}

void TVyqFormatPrint::SetMargin(const TFloatRect &Value)
{
    const TFloatRect v = ClampFloatRect(0, Value, 10000);
    if (!SameRect(v, mMargin))
        ChangeMargin(v, mMargin);
}

void TVyqFormatPrint::SetBorder(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 10000);
    if (!SamePoint(v, mBorder))
        ChangeBorder(v, mBorder);
}

void TVyqFormatPrint::ChangeProducerName(const QString &New, const QString &Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("ProducerName"), New, Old);
        mProducerName = New;
    });
}

void TVyqFormatPrint::ChangeModelName(const QString &New, const QString &Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("ModelName"), New, Old);
        mModelName = New;
    });
}

void TVyqFormatPrint::ChangePaperSize(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("PaperSize"), New, Old);
        mPaperSize = New;
    });
}

void TVyqFormatPrint::ChangeGridSize(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("GridSize"), New, Old);
        mGridSize = New;
    });
}

void TVyqFormatPrint::ChangeMargin(TFloatRect New, TFloatRect Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("Margin"), New, Old);
        mMargin = New;
    });
}

void TVyqFormatPrint::ChangeBorder(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("Border"), New, Old);
        mBorder = New;
    });
}

void TVyqFormatPrint::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    if (Note && (Action == fha_Undo || Action == fha_Redo)) {
        TVyqVariant v;
        if (Note->GetValue(this, QStringLiteral("ProducerName"), Action, v))
            mProducerName = v.toString();
        if (Note->GetValue(this, QStringLiteral("ModelName"), Action, v))
            mModelName = v.toString();
        TFloatPoint p = mPaperSize;
        if (Note->GetValue(this, QStringLiteral("PaperSize"), Action, p))
            mPaperSize = p;
        p = mGridSize;
        if (Note->GetValue(this, QStringLiteral("GridSize"), Action, p))
            mGridSize = p;
        TFloatRect r = mMargin;
        if (Note->GetValue(this, QStringLiteral("Margin"), Action, r))
            mMargin = r;
        p = mBorder;
        if (Note->GetValue(this, QStringLiteral("Border"), Action, p))
            mBorder = p;
    }
    TVyqFormatPage::HistoryAction(Action, Note);
}

void TVyqFormatPrint::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqFormatPage::AssignProps(From, Target);
    auto *from = dynamic_cast<TVyqFormatPrint *>(From);
    if (!from || (Target && !dynamic_cast<TVyqFormatPrint *>(Target)))
        return;
    mProducerName = from->mProducerName;
    mModelName = from->mModelName;
    mPaperSize = from->mPaperSize;
    mGridSize = from->mGridSize;
    mMargin = from->mMargin;
    mBorder = from->mBorder;
}

void TVyqFormatPrint::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFormatPage::LoadNoteProp(Note, Pack);
    mProducerName = Note->GetProperty(QStringLiteral("Producer"), QString());
    mModelName = Note->GetProperty(QStringLiteral("Model"), QString());
    mPaperSize = Note->GetProperty(QStringLiteral("PaperSize"), TFloatPoint{210, 297});
    mGridSize = Note->GetProperty(QStringLiteral("GridSize"), TFloatPoint{0, 0});
    mMargin = Note->GetProperty(QStringLiteral("Margin"), TFloatRect{5, 5, 5, 5});
    mBorder = Note->GetProperty(QStringLiteral("Border"), TFloatPoint{1, 1});
}

void TVyqFormatPrint::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqFormatPage::SaveNoteProp(Note, Pack);
    Note->SetProperty(QStringLiteral("Producer"), mProducerName, QString());
    Note->SetProperty(QStringLiteral("Model"), mModelName, QString());
    Note->SetProperty(QStringLiteral("PaperSize"), mPaperSize, TFloatPoint{210, 297});
    Note->SetProperty(QStringLiteral("GridSize"), mGridSize, TFloatPoint{0, 0});
    Note->SetProperty(QStringLiteral("Margin"), mMargin, TFloatRect{5, 5, 5, 5});
    Note->SetProperty(QStringLiteral("Border"), mBorder, TFloatPoint{1, 1});
}
