/*
 * Holds paper settings so that real changes are recorded and repeated values are ignored. A setter
 * clamps sizes where a limit applies and compares the result with the stored value; if they
 * differ, it calls the matching Change method, which records new and old value and then stores the
 * new one inside an update bracket. SetupObject puts the starting values in place, base class
 * first. The property tables describe the same members for storage and link to the table of the
 * base class.
 */
#include "src/graphics/VyqFormat.h"

#include "src/graphics/VyqProps.h"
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
    // Opened before the try: if BeginUpdate itself raises, no EndUpdate runs for a bracket that
    // was never opened.
    o.BeginUpdate();
    try {
        body();
    } catch (...) {
        // Closed before the exception travels on, so the caller does not inherit an open update.
        o.EndUpdate(2);
        throw;
    }
    o.EndUpdate(2);
}

// Exact comparison without tolerance: the smallest difference counts as a change, and a rectangle
// holding a not-a-number is never equal, even to itself.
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
    // Same values as the member initialisers in the header and the defaults in PropTable; change
    // the three together.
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

const TVyqPropTable *TVyqFormat::PropTable() const
{
    using T = TVyqFormat;
    // Built on the first call and then shared by all objects of the class; the entries refer to
    // members and hold no object's data.
    static const TVyqProp props[] = {
        VyqProp<&T::mUnits>("Units", u_Px),
        VyqProp<&T::mDpi>("Dpi", 96.0f)
            .Stored(
                [](TVyqObject &Object, const TVyqXmlNote &Note, TVyqPacked *, const TVyqProp &Prop) {
                    // Read as a whole number: a stored fraction falls back to the default.
                    static_cast<TVyqFormat &>(Object).mDpi =
                        float(Note.GetProperty(QString::fromLatin1(Prop.Name), int32_t(Prop.Number)));
                },
                nullptr),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqObject4::PropTable(), props);
    return &table;
}

// ---- TVyqFormatPage ----

void TVyqFormatPage::SetupObject()
{
    TVyqFormat::SetupObject();
    // Starting name of a new page format. PropTable gives an empty string as the default, so this
    // starting value differs from the default.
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
    // Clamping comes before the comparison: with 10000 by 600 stored, a request for 12000 by 600
    // clamps to the same size and records nothing.
    const TFloatPoint v = ClampFloatPoint(0, Value, 10000);
    if (!SamePoint(v, mSize))
        ChangeSize(v, mSize);
}

void TVyqFormatPage::ChangeFormatName(const QString &New, const QString &Old)
{
    Changing(*this, [&] {
        // Old can refer to mFormatName itself, as SetFormatName passes it, so the old name must be
        // recorded before the assignment overwrites it.
        RecordChange(QStringLiteral("FormatName"), New, Old);
        mFormatName = New;
    });
}

void TVyqFormatPage::ChangeSize(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("Size"), New, Old);
        mSize = New;
        // The pages are resized within the same bracket and after mSize is set. A format whose
        // owner is not a view, or that has no owner, skips this step.
        if (auto *view = dynamic_cast<TVyqView *>(mOwner))
            view->ChangePagesSize(New);
    });
}

const TVyqPropTable *TVyqFormatPage::PropTable() const
{
    using T = TVyqFormatPage;
    // The stored property is called Format while changes are recorded as FormatName; the text
    // given to Recorded must match the one in ChangeFormatName.
    static const TVyqProp props[] = {
        VyqProp<&T::mFormatName>("Format", "").Recorded("FormatName"),
        VyqProp<&T::mSize>("Size", TFloatPoint{800, 600}),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqFormat::PropTable(), props);
    return &table;
}

// ---- TVyqFormatPrint ----

void TVyqFormatPrint::SetupObject()
{
    TVyqFormatPage::SetupObject();
    // The base call has just set the name to Standart, so clearing has to come after it.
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
    // The grid has a tighter limit than the other sizes: 1500 by 20 becomes 1000 by 20.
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
        // Recorded first for the same reason as the format name: Old may be a reference to the
        // member that is about to change.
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

const TVyqPropTable *TVyqFormatPrint::PropTable() const
{
    using T = TVyqFormatPrint;
    // Producer and Model are recorded under the longer names used in their Change methods. The
    // defaults repeat the values set in SetupObject.
    static const TVyqProp props[] = {
        VyqProp<&T::mProducerName>("Producer", "").Recorded("ProducerName"),
        VyqProp<&T::mModelName>("Model", "").Recorded("ModelName"),
        VyqProp<&T::mPaperSize>("PaperSize", TFloatPoint{210, 297}),
        VyqProp<&T::mGridSize>("GridSize", TFloatPoint{0, 0}),
        VyqProp<&T::mMargin>("Margin", TFloatRect{5, 5, 5, 5}),
        VyqProp<&T::mBorder>("Border", TFloatPoint{1, 1}),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqFormatPage::PropTable(), props);
    return &table;
}
