/*
 * Turns the layers of a view into a tree of named text elements and applies such a tree back to a
 * view. Writing goes through TWriter::Layer, whether for the whole document or for a single layer.
 * Reading picks out the numbered elements, sorts them and hands them one by one to ReadLayer,
 * which collects its values through TReader; the IDs it returns decide which layers survive the
 * deletion that follows, and the timeline's tracks are bound last. Writer and reader share nothing
 * but the element names and units, so a change on one side needs its counterpart on the other. The
 * writer also serves the reader: a layer that would be written exactly as its element stands is
 * not applied again.
 */
#include "src/titles/LayersParams.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/LayerTrackBinding.h"

#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The loader strips this prefix to get the layer's number, so it has to stay the same for stored
// snapshots to be read.
const QString LayerPrefix = QStringLiteral("VyqLayer_");

QString K(const char *Key)
{
    return QLatin1String(Key);
}

// These numbers are stored in LayerType, so existing values must keep their meaning.
enum : int64_t { TypeText = 1, TypePicture = 2, TypeVideo = 3 };

// Index must lie within the page list; an item of another class gives null, which the callers
// test.
TVyqPage *PageAt(TVyqView *View, int32_t Index)
{
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(Index));
}

// Accepts null, so the result of a failed cast can be passed straight in.
bool ShowsVideo(const TVyqLayerPicture *Picture)
{
    return Picture != nullptr && Picture->Image() != nullptr && Picture->Image()->IsVideo();
}

// The page's location less its border, where the border is on.
TFloatPoint InnerSize(const TVyqPage *Page)
{
    const TFloatRect loc = Page->Location();
    TFloatPoint size{loc.Right - loc.Left, loc.Bottom - loc.Top};
    // With a location 1920 wide and borders of 10 on the left and 10 on the right, the width
    // becomes 1900.
    if (Page->BorderEnable()) {
        const TFloatRect b = Page->Border();
        size.X -= b.Left + b.Right;
        size.Y -= b.Top + b.Bottom;
    }
    return size;
}

// A rectangle as fractions of the page. The fractions stay doubles from writing to reading: a
// float quotient multiplied back lands a float step off, and a restored layer would save otherwise.
struct TShareRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Share(480, 1920) is 0.25. A page side of zero would mean a division by zero, so the value then
// passes undivided.
double Share(float Value, float Whole)
{
    return Whole != 0 ? double(Value) / double(Whole) : double(Value);
}

// Horizontal sides are divided by the width and vertical ones by the height. On a 1920 x 1080 page
// the sides 480, 270, 960, 540 become 0.25, 0.25, 0.5, 0.5.
TShareRect Relative(const TFloatRect &R, const TFloatPoint &Size)
{
    return {Share(R.Left, Size.X), Share(R.Top, Size.Y), Share(R.Right, Size.X), Share(R.Bottom, Size.Y)};
}

// The inverse of Relative for a page with non-zero sides. The narrowing to float comes only after
// the multiplication, which is what keeps the restored value equal to the written one.
TFloatRect Absolute(const TShareRect &R, const TFloatPoint &Size)
{
    return {float(R.Left * Size.X), float(R.Top * Size.Y), float(R.Right * Size.X), float(R.Bottom * Size.Y)};
}

// Changes the type only, not the units: widening a float to double is exact. It lets rectangles
// that are not fractions use the same writing and reading code.
TShareRect AsShares(const TFloatRect &R)
{
    return {R.Left, R.Top, R.Right, R.Bottom};
}

TFloatRect AsFloats(const TShareRect &R)
{
    return {float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)};
}

// Builds one document in XML; the helpers add children to the element they are given, in the order
// they are called.
class TWriter
{
public:
    TDataXML XML;

    // Doubles in the user's locale, as the format has them.
    void Double(TElementDocXML *E, const char *Name, double Value)
    {
        E->AddElement(K(Name))->FText = FloatToStr(Value, FormatSettings);
    }
    void Colour(TElementDocXML *E, const char *Name, TColor32 Value) { XML.WriteInteger(E, K(Name), Value); }
    void Rect(TElementDocXML *E, const char *Name, const TFloatRect &R) { Rect(E, Name, AsShares(R)); }
    // A rectangle is a group element with one child for each side, the shape TReader::Rect looks
    // for.
    void Rect(TElementDocXML *E, const char *Name, const TShareRect &R)
    {
        TElementDocXML *r = E->AddElement(K(Name));
        Double(r, "Left", R.Left);
        Double(r, "Top", R.Top);
        Double(r, "Right", R.Right);
        Double(r, "Bottom", R.Bottom);
    }
    void Layer(TElementDocXML *E, TVyqLayer *Layer, const TFloatPoint &PageSize);
};

// The order of the elements matters although the reader finds them by name: SameTree compares
// children by position, so a reordering here makes older snapshots look changed and has their
// layers applied in full.
void TWriter::Layer(TElementDocXML *E, TVyqLayer *Layer, const TFloatPoint &PageSize)
{
    // The casts do not exclude one another: the text part below sits inside the bitmap branch, so
    // a layer can take several of them.
    auto *text = dynamic_cast<TVyqLayerText *>(Layer);
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    auto *bitmap = dynamic_cast<TVyqLayerBitmap *>(Layer);
    XML.WriteInteger(E, K("ID"), Layer->ID());
    Double(E, "Transparent", Layer->Transparent());
    Double(E, "Angle", Layer->Angle());
    // A layer that is neither text nor picture gets no LayerType. It can still be updated by its
    // ID, but ReadLayer cannot create it anew.
    if (text != nullptr)
        XML.WriteInteger(E, K("LayerType"), TypeText);
    else if (picture != nullptr)
        XML.WriteInteger(E, K("LayerType"), ShowsVideo(picture) ? TypeVideo : TypePicture);

    if (picture != nullptr) {
        XML.WriteBoolean(E, K("Sticker"), picture->Sticker());
        if (TVyqImage *image = picture->Image()) {
            XML.WriteString(E, K("Image_FileName"), image->FileName());
            XML.WriteBoolean(E, K("Image_MaskApply"), image->MaskApply());
            XML.WriteString(E, K("Image_MaskFileName"), image->MaskFileName());
            XML.WriteBoolean(E, K("AutoCrop"), image->AutoCrop());
            XML.WriteBoolean(E, K("AutoProp"), image->AutoProp());
            Rect(E, "Image_Crop", image->Crop());
        }
    }
    if (bitmap != nullptr) {
        XML.WriteBoolean(E, K("Prop"), bitmap->Prop());
        TVyqEffectCollection *effects = bitmap->Effects();
        // Without a shadow effect no shadow elements are written, and the reader likewise touches
        // a shadow only where the layer has one.
        if (auto *shadow = effects != nullptr ? effects->FindIs<TVyqEffectShadow>() : nullptr) {
            Colour(E, "Shadow_Color", shadow->Color());
            XML.WriteBoolean(E, K("Shadow_Enable"), shadow->Enable());
            Double(E, "Shadow_Smooth", shadow->Smooth());
            Double(E, "Shadow_Angle", shadow->Angle());
            Double(E, "Shadow_Size", shadow->Size());
            Double(E, "Shadow_Transparent", shadow->Transparent());
            XML.WriteInteger(E, K("Shadow_Mode"), shadow->Mode());
            XML.WriteBoolean(E, K("Shadow_Persent"), shadow->Persent());
            Double(E, "Shadow_Offset_X", shadow->Offset().X);
            Double(E, "Shadow_Offset_Y", shadow->Offset().Y);
        }
        if (text != nullptr) {
            TVyqText *t = text->Text();
            XML.WriteString(E, K("FontName"), t->Font());
            XML.WriteInteger(E, K("HAlign"), t->HAlign());
            const TFontStyles style = t->Style();
            // The group is left out when no style is set; ReadText starts from an empty set, so a
            // missing group means plain text.
            if (!(style == TFontStyles{})) {
                TElementDocXML *s = E->AddElement(K("FontStyle"));
                XML.WriteBoolean(s, K("fsBold"), style.Contains(fsBold));
                XML.WriteBoolean(s, K("fsItalic"), style.Contains(fsItalic));
                XML.WriteBoolean(s, K("fsUnderline"), style.Contains(fsUnderline));
                XML.WriteBoolean(s, K("fsStrikeOut"), style.Contains(fsStrikeOut));
            }
            TVyqFill *fill = text->Fill();
            XML.WriteInteger(E, K("Fill_Mode"), fill->Mode());
            Colour(E, "Fill_Solid", fill->Solid());
            XML.WriteString(E, K("Texture_FileName"), fill->Texture()->FileName());
            Double(E, "TextureScale", fill->Texture()->Scale());
            XML.WriteInteger(E, K("Gradient_Style"), fill->Gradient()->Style());
            const TArrayOfColor32 &colors = fill->Gradient()->Colors();
            // The count tells the reader how many of the numbered elements to fetch: three colours
            // are stored as Gradient_Colors0 to Gradient_Colors2.
            XML.WriteInteger(E, K("Gradient_Color_Count"), int64_t(colors.size()));
            for (size_t i = 0; i < colors.size(); ++i)
                XML.WriteInteger(E, K("Gradient_Colors") + QString::number(i), colors[i]);
            if (TVyqStrokePolygon *stroke = text->Stroke()) {
                XML.WriteBoolean(E, K("Stroke_Persent"), stroke->Persent());
                XML.WriteInteger(E, K("Stroke_Style"), stroke->Style());
                Double(E, "Stroke_Width", stroke->Width());
                XML.WriteBoolean(E, K("Stroke_Enable"), stroke->Enable());
                Colour(E, "Stroke_Color", stroke->Solid());
            }
            XML.WriteString(E, K("Text"), t->Text());
        } else if (auto *conture = effects != nullptr ? effects->FindIs<TVyqEffectConture>() : nullptr) {
            XML.WriteBoolean(E, K("Conture_Persent"), conture->Persent());
            // A size in percent does not depend on the page and is written as it is; another size
            // becomes a fraction of the page. The reader makes the same choice from
            // Conture_Persent.
            Rect(E, "Conture_Size",
                 conture->Persent() ? AsShares(conture->Size()) : Relative(conture->Size(), PageSize));
            Colour(E, "Conture_Color", conture->Color());
            XML.WriteBoolean(E, K("Conture_Enable"), conture->Enable());
        }
    }
    // Always a fraction, which is why GetVYQParamsLayers sets UseRelativeCoords for the whole
    // snapshot.
    Rect(E, "Location", Relative(Layer->Location(), PageSize));
    if (ShowsVideo(picture)) {
        TVyqImage *image = picture->Image();
        XML.WriteInteger(E, K("MetaAngle"), image->MetaAngle);
        XML.WriteInteger(E, K("AudioStreamCount"), image->AudioStreamCount);
        XML.WriteInteger(E, K("VideoDuration"), image->VideoDuration());
        XML.WriteInteger(E, K("VideoCurrentTime"), image->VideoCurrentTime());
        XML.WriteInteger(E, K("VideoCutBgn"), image->VideoCutBgn());
        XML.WriteInteger(E, K("VideoCutEnd"), image->VideoCutEnd());
    }
}

// Values of one layer element; each missing or unreadable one keeps what it is given.
class TReader
{
public:
    // Keeps a reference to the document and a plain pointer to the element, so both must outlive
    // the reader.
    TReader(const TDataXML &XML, TElementDocXML *E) : X(XML), E(E) {}

    bool Has(const char *Name) const { return X.TagExists(E, K(Name)); }
    float Float(const char *Name, float Current) const { return float(X.ReadDouble(E, K(Name), Current)); }
    bool Bool(const char *Name, bool Current) const { return X.ReadBoolean(E, K(Name), Current); }
    int64_t Int(const char *Name, int64_t Current) const { return X.ReadInteger(E, K(Name), Current); }
    TColor32 Colour(const char *Name, TColor32 Current) const
    {
        // The cast keeps the low 32 bits, so a colour stored as a negative number is read too: -1
        // becomes 0xFFFFFFFF.
        return TColor32(uint64_t(X.ReadInteger(E, K(Name), Current)));
    }
    QString Str(const char *Name, const QString &Current) const { return X.ReadString(E, K(Name), Current); }
    // An ordinal outside 0..Last is as unreadable as text.
    template <class T> T Enum(const char *Name, T Current, int64_t Last) const
    {
        // The range is checked on the 64-bit value before the cast, so a large number cannot wrap
        // round to a valid ordinal. With Last at 2, a stored 3 or -1 gives Current.
        const int64_t v = X.ReadInteger(E, K(Name), Current);
        return v >= 0 && v <= Last ? T(v) : Current;
    }
    // The group element (exact name) with each side defaulting to R's; false without it.
    bool Rect(const char *Name, TShareRect &R) const
    {
        // R is changed only when the group exists. The sides stay doubles here, so fractions lose
        // nothing before Absolute multiplies them.
        TElementDocXML *g = X.GetElementXML(K(Name), E);
        if (g == nullptr)
            return false;
        R.Left = X.ReadDouble(g, K("Left"), R.Left);
        R.Top = X.ReadDouble(g, K("Top"), R.Top);
        R.Right = X.ReadDouble(g, K("Right"), R.Right);
        R.Bottom = X.ReadDouble(g, K("Bottom"), R.Bottom);
        return true;
    }
    bool Rect(const char *Name, TFloatRect &R) const
    {
        // For values that are not fractions: the sides pass through doubles and back, and R stays
        // as it was when the group is missing.
        TShareRect r = AsShares(R);
        if (!Rect(Name, r))
            return false;
        R = AsFloats(r);
        return true;
    }

    const TDataXML &X;
    TElementDocXML *E;
};

// Compares name, text and children in order, and stops at the first difference. Texts are compared
// as characters, not as numbers, so "0.5" and "0,5" differ; the cost is only that the layer is
// applied in full.
bool SameTree(const TElementDocXML &A, const TElementDocXML &B)
{
    if (A.FName != B.FName || A.FText != B.FText || A.FElements.size() != B.FElements.size())
        return false;
    for (size_t i = 0; i < A.FElements.size(); ++i)
        if (!SameTree(*A.FElements[i], *B.FElements[i]))
            return false;
    return true;
}

// True when the layer would be written as E stands: reading E would change nothing, and the layer
// is spared a new rendering (every undo step reads the whole snapshot).
bool Unchanged(TVyqLayer *Layer, TElementDocXML *E, const TFloatPoint &PageSize)
{
    // The layer is written into a throwaway document under E's own name, since the names take part
    // in the comparison. PageSize must be the one the fractions refer to, or equal layers would
    // look different.
    TWriter w;
    TElementDocXML *now = w.XML.AddElementXML(E->FName, nullptr);
    w.Layer(now, Layer, PageSize);
    return SameTree(*now, *E);
}

// Each setter is given the present value as the default, so an element that is missing leaves that
// property as it was.
void ReadShadow(const TReader &R, TVyqEffectShadow &S)
{
    S.SetColor(R.Colour("Shadow_Color", S.Color()));
    S.SetEnable(R.Bool("Shadow_Enable", S.Enable()));
    S.SetPersent(R.Bool("Shadow_Persent", S.Persent()));
    S.SetSize(R.Float("Shadow_Size", S.Size()));
    // X and Y are set as a pair, so the present offset is taken first to stand in for whichever of
    // the two is missing.
    const TFloatPoint offset = S.Offset();
    S.SetOffset({R.Float("Shadow_Offset_X", offset.X), R.Float("Shadow_Offset_Y", offset.Y)});
    S.SetSmooth(R.Float("Shadow_Smooth", S.Smooth()));
    S.SetAngle(R.Float("Shadow_Angle", S.Angle()));
    S.SetTransparent(R.Float("Shadow_Transparent", S.Transparent()));
    S.SetMode(R.Enum("Shadow_Mode", S.Mode(), esm_Inner));
}

// Values missing from the element keep what the layer has, with two exceptions: the font style and
// the gradient's colours are rebuilt from the element alone.
void ReadText(const TReader &R, TVyqLayerText &Layer)
{
    TVyqText *t = Layer.Text();
    t->SetFont(R.Str("FontName", t->Font()));
    t->SetHAlign(R.Enum("HAlign", t->HAlign(), tah_Right));
    // Starts empty rather than from the present style, so that undoing a switch to bold, whose
    // earlier snapshot has no FontStyle group, does remove the bold.
    TFontStyles style;
    if (TElementDocXML *s = R.X.GetElementXML(K("FontStyle"), R.E)) {
        // A second reader on the group element, so the style names are looked up there and not
        // among the layer's own values.
        const TReader styles(R.X, s);
        if (styles.Bool("fsBold", false))
            style.Include(fsBold);
        if (styles.Bool("fsItalic", false))
            style.Include(fsItalic);
        if (styles.Bool("fsUnderline", false))
            style.Include(fsUnderline);
        if (styles.Bool("fsStrikeOut", false))
            style.Include(fsStrikeOut);
    }
    // An equal style is not set again.
    if (!(style == t->Style()))
        t->SetStyle(style);
    TVyqFill *fill = Layer.Fill();
    fill->SetSolid(R.Colour("Fill_Solid", fill->Solid()));
    fill->Texture()->SetFileName(R.Str("Texture_FileName", fill->Texture()->FileName()));
    fill->Texture()->SetScale(R.Float("TextureScale", fill->Texture()->Scale()));
    fill->Gradient()->SetStyle(
        R.Enum("Gradient_Style", fill->Gradient()->Style(), int64_t(kVyqGradientStyleCount - 1)));
    // Each colour is an element of its own: a count beyond the elements present allocates nothing.
    const int64_t count =
        std::clamp<int64_t>(R.Int("Gradient_Color_Count", 0), 0, int64_t(R.E->Elements().size()));
    // A Gradient_Color_Count of 1000000 in an element with 40 children is cut to 40, and a
    // negative one to 0. A number without its element reads as colour 0; without a count the list
    // becomes empty.
    TArrayOfColor32 colors(static_cast<size_t>(count));
    for (int64_t j = 0; j < count; ++j)
        colors[size_t(j)] =
            TColor32(uint64_t(R.X.ReadInteger(R.E, K("Gradient_Colors") + QString::number(j), 0)));
    fill->Gradient()->SetColors(colors);
    fill->SetMode(R.Enum("Fill_Mode", fill->Mode(), fm_Picture));
    if (TVyqStrokePolygon *stroke = Layer.Stroke()) {
        stroke->SetPersent(R.Bool("Stroke_Persent", stroke->Persent()));
        stroke->SetStyle(R.Enum("Stroke_Style", stroke->Style(), ss_Dash));
        stroke->SetWidth(R.Float("Stroke_Width", stroke->Width()));
        stroke->SetEnable(R.Bool("Stroke_Enable", stroke->Enable()));
        stroke->SetSolid(R.Colour("Stroke_Color", stroke->Solid()));
    }
    t->SetText(R.Str("Text", t->Text()));
}

// What is common to all layer elements of one load. XML and DecodeFrame are references, so the
// struct must not outlive the call that builds it.
struct TSnapshot {
    const TDataXML &XML;
    bool Relative = false;
    // Null when the view has no usable first page; existing layers are then still updated, but
    // none is created or moved.
    TVyqPage *FirstPage = nullptr;
    // One by one is neutral: fractions and page units are then the same numbers.
    TFloatPoint PageSize{1, 1};
    const TVideoLayerFrameDecoder &DecodeFrame;
};

// Applies one layer element. Returns the layer's ID when it is kept, else 0.
int64_t ReadLayer(TVyqProjectView &View, TTimeLineModel &TimeLine, const TSnapshot &S, TElementDocXML *E,
                  int32_t Position)
{
    const TReader R(S.XML, E);
    // An ID that is missing, unreadable, zero or negative drops the element; the 0 returned is not
    // added to the kept IDs.
    const int64_t id = R.Int("ID", -1);
    if (id <= 0)
        return 0;
    TVyqLayer *layer = FindProjectViewLayerByID(&View, id);
    bool created = false;
    // Layers are created only on the first page. An unknown type creates nothing.
    if (layer == nullptr && S.FirstPage != nullptr) {
        const int64_t type = R.Int("LayerType", 0);
        if (type == TypeText) {
            layer = VyqCreate<TVyqLayerText>(S.FirstPage->Layers());
        } else if (type == TypePicture || type == TypeVideo) {
            auto *picture = VyqCreate<TVyqLayerPicture>(S.FirstPage->Layers());
            // Set before the kind is asked for further down; otherwise a new video would be
            // handled as a still picture and its timing skipped.
            if (type == TypeVideo && picture->Image() != nullptr)
                picture->Image()->SetIsVideo(true);
            layer = picture;
        }
        if (layer != nullptr) {
            // The new layer takes the snapshot's ID at once, because the search for its timeline
            // track below goes by that ID, as does the check for layers to delete.
            layer->SetID(id);
            created = true;
        }
    }
    // There is nothing to apply. The returned ID does no harm, as the kept IDs are only compared
    // with layers that exist.
    if (layer == nullptr)
        return id;
    const bool onFirstPage = S.FirstPage != nullptr && layer->Owner() == S.FirstPage->Layers();
    // The comparison needs a relative snapshot, because TWriter writes fractions. It is also
    // limited to the first page, whose size the fractions are measured by.
    if (!created && S.Relative && onFirstPage && Unchanged(layer, E, S.PageSize)) {
        // Equal content says nothing about the place in the list, so the layer is still moved. The
        // list holds at least this layer, so the last index is never below zero.
        S.FirstPage->Layers()->Move(layer, std::min(Position, S.FirstPage->Layers()->Count() - 1));
        return id;
    }

    auto *text = dynamic_cast<TVyqLayerText *>(layer);
    auto *picture = dynamic_cast<TVyqLayerPicture *>(layer);
    auto *bitmap = dynamic_cast<TVyqLayerBitmap *>(layer);
    TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;
    // Decided once, before the element is applied, and used again at the end for the reload.
    const bool still = image != nullptr && !image->IsVideo();
    if (still)
        layer->SetForce(true);
    {
        // A full refresh for a still picture, which reloads its file below.
        struct TClose {
            // Ends the update on every way out of the block. The destructor may throw so that a
            // failure in EndUpdate reaches the caller; while another exception is already
            // unwinding, a second one would end the program, so it is logged instead.
            TVyqLayer *Layer;
            ~TClose() noexcept(false)
            {
                // The flag is read and cleared before EndUpdate, so it holds for this refresh
                // only. A still picture, forced above, closes with 2; a layer without the flag
                // closes with 0.
                const bool force = Layer->Force();
                Layer->SetForce(false);
                if (std::uncaught_exceptions() > 0) {
                    try {
                        Layer->EndUpdate(force ? 2 : 0);
                    } catch (...) {
                        LogSwallowedException("LoadVyqParamsLayersFromString");
                    }
                    return;
                }
                Layer->EndUpdate(force ? 2 : 0);
            }
        };
        // Comes before the guard is made: if it throws, no EndUpdate is run for an update that
        // never began.
        layer->BeginUpdate();
        const TClose close{layer};
        // Without proportions the location goes in as it stands.
        if (bitmap != nullptr)
            bitmap->SetProp(false);
        layer->SetTransparent(R.Float("Transparent", layer->Transparent()));
        layer->SetAngle(R.Float("Angle", layer->Angle()));
        TVyqEffectCollection *effects = bitmap != nullptr ? bitmap->Effects() : nullptr;
        if (auto *shadow = effects != nullptr ? effects->FindIs<TVyqEffectShadow>() : nullptr)
            ReadShadow(R, *shadow);
        if (text != nullptr) {
            ReadText(R, *text);
        } else if (auto *conture = effects != nullptr ? effects->FindIs<TVyqEffectConture>() : nullptr) {
            // Must be set before the size is read, since it decides the size's units on the next
            // line.
            conture->SetPersent(R.Bool("Conture_Persent", conture->Persent()));
            const bool relative = S.Relative && !conture->Persent();
            // The present size is put into the element's units first, so that a missing side keeps
            // its value. On a page 1920 wide a stored Left of 0.01 becomes 19.2.
            TShareRect size = relative ? Relative(conture->Size(), S.PageSize) : AsShares(conture->Size());
            if (R.Rect("Conture_Size", size))
                conture->SetSize(relative ? Absolute(size, S.PageSize) : AsFloats(size));
            conture->SetColor(R.Colour("Conture_Color", conture->Color()));
            conture->SetEnable(R.Bool("Conture_Enable", conture->Enable()));
        }
        if (picture != nullptr) {
            picture->SetSticker(R.Bool("Sticker", picture->Sticker()));
            if (image != nullptr) {
                image->SetMaskApply(R.Bool("Image_MaskApply", image->MaskApply()));
                image->SetMaskFileName(R.Str("Image_MaskFileName", image->MaskFileName()));
                image->SetFileName(R.Str("Image_FileName", image->FileName()));
                image->SetAutoCrop(R.Bool("AutoCrop", image->AutoCrop()));
                image->SetAutoProp(R.Bool("AutoProp", image->AutoProp()));
                TFloatRect crop = image->Crop();
                if (R.Rect("Image_Crop", crop))
                    image->SetCrop(crop);
            }
        }
        // Without the element the location is not set at all, which also avoids a needless trip
        // through fractions.
        if (R.X.GetElementXML(K("Location"), E) != nullptr) {
            // Missing sides keep the current ones, in the units the element uses.
            TShareRect location =
                S.Relative ? Relative(layer->Location(), S.PageSize) : AsShares(layer->Location());
            R.Rect("Location", location);
            layer->SetLocation(S.Relative ? Absolute(location, S.PageSize) : AsFloats(location));
        }
        // The timing goes in before the decoder is called below, because the frame is decoded at
        // the current video time.
        if (image != nullptr && image->IsVideo()) {
            image->MetaAngle = int32_t(R.Int("MetaAngle", image->MetaAngle));
            image->SetVideoDuration(R.Int("VideoDuration", image->VideoDuration()));
            image->SetVideoCurrentTime(R.Int("VideoCurrentTime", image->VideoCurrentTime()));
            image->SetVideoCutBgn(R.Int("VideoCutBgn", image->VideoCutBgn()));
            image->SetVideoCutEnd(R.Int("VideoCutEnd", image->VideoCutEnd()));
            image->AudioStreamCount = int32_t(R.Int("AudioStreamCount", image->AudioStreamCount));
        }
        // Restored only after the location is in. The default is false and not the layer's earlier
        // value, which was overwritten when proportions were switched off above.
        if (bitmap != nullptr)
            bitmap->SetProp(R.Bool("Prop", false));
        // Only for a layer made in this call; an existing one is not decoded again. An empty
        // decoder tests false, and a track of another class is passed over by the cast.
        if (created && image != nullptr && image->IsVideo() && S.DecodeFrame) {
            if (auto *track = dynamic_cast<TVideoLayerTrack *>(FindTimeLineLayerTrackByID(&TimeLine, id)))
                S.DecodeFrame(*image, *track);
        }
        // Only the first page's own layers take the snapshot's order.
        if (onFirstPage) {
            const int32_t last = S.FirstPage->Layers()->Count() - 1;
            S.FirstPage->Layers()->Move(layer, std::min(Position, last));
        }
        if (still)
            image->ReloadImageEn(true);
    }
    return id;
}

// With an empty Kept this removes the layers of all pages, which is how an empty snapshot clears
// the document. The selection is dropped before layers are freed.
void DeleteLayersNotIn(TVyqView *View, const QSet<int64_t> &Kept)
{
    View->UnSelectLayer(true);
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        TVyqPage *page = PageAt(View, p);
        if (page == nullptr)
            continue;
        // Counting down keeps the indexes still to be visited valid as layers leave the list.
        for (int32_t i = page->Layers()->Count() - 1; i >= 0; --i) {
            auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
            if (layer == nullptr || Kept.contains(layer->ID()))
                continue;
            layer->SetDelete(true);
            layer->Free();
        }
    }
}
} // namespace

QString GetVYQParamsLayers(TVyqProjectView &View, const TTimeLineModel &TimeLine)
{
    // The timeline decides, not the view: without layer tracks the result is empty even if the
    // view has layers. TLayersTemplateStore::Matches relies on this.
    if (TimeLine.LayersList()->Count() == 0 && TimeLine.VideoLayersList()->Count() == 0)
        return QString();
    TWriter w;
    TElementDocXML *root = w.XML.AddElementXML(K("VYQParamsLayersData"), nullptr);
    w.XML.WriteBoolean(root, K("UseRelativeCoords"), true);
    int64_t n = 0;
    TVyqView *view = View.View();
    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
        TVyqPage *page = PageAt(view, p);
        if (page == nullptr)
            continue;
        // Each page has its own size, so fractions are always taken against the page that holds
        // the layer.
        const TFloatPoint size = InnerSize(page);
        for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
            auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
            if (layer == nullptr)
                continue;
            // Counts on across pages and passes over items that are not layers.
            // TLayersTemplateStore::Store counts the same way to find these elements again, so the
            // two must agree.
            ++n;
            w.Layer(root->AddElement(VYQParamsLayerName(n)), layer, size);
        }
    }
    w.XML.WriteInteger(root, K("LayersCount"), n);
    return w.XML.SimploXML()->AsString(true);
}

// Number 3 gives VyqLayer_3. Plain decimal digits matter: the loader refuses other spellings of a
// number.
QString VYQParamsLayerName(int64_t Number)
{
    return LayerPrefix + QString::number(Number);
}

QString VYQParamsLayerText(TVyqLayer &Layer, int64_t Number, const TVyqPage &Page)
{
    // The element alone as the document's root: an element writes the same wherever it stands.
    TWriter w;
    const QString name = VYQParamsLayerName(Number);
    w.Layer(w.XML.AddElementXML(name, nullptr), &Layer, InnerSize(&Page));
    const QString text = w.XML.SimploXML()->AsString(true);
    // Cuts off whatever the document writes ahead of the element. The closing bracket is part of
    // the search, so VyqLayer_1 is not taken for VyqLayer_12. An empty result means failure, and
    // StoreLayer then stores the whole document.
    const qsizetype start = text.indexOf(QLatin1Char('<') + name + QLatin1Char('>'));
    return start < 0 ? QString() : text.mid(start);
}

bool LoadVyqParamsLayersFromString(TVyqProjectView &View, TTimeLineModel &TimeLine, const QString &Text,
                                   const TVideoLayerFrameDecoder &DecodeFrame)
{
    TVyqView *view = View.View();
    QSet<int64_t> kept;
    TDataXML xml;
    if (!Text.isEmpty())
        xml.SimploXML()->LoadFromString(Text);
    // A missing root has two meanings: with an empty or blank text it is an order to clear the
    // document, with other text it is an error and nothing is changed.
    TElementDocXML *root = xml.GetRoot();
    if (root == nullptr && !Text.trimmed().isEmpty()) {
        // Text that is not a snapshot must not cost the user every layer.
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("LoadVyqParamsLayersFromString: unreadable layers parameters"));
        return false;
    }
    if (root != nullptr) {
        // A count that is missing, zero or negative applies no element, so all layers are deleted
        // below.
        const int64_t count = xml.ReadInteger(root, K("LayersCount"), 0);
        if (count > 0) {
            view->UnSelectLayer(true);
            // An optional group; GetVYQParamsLayers writes none, and scale and size then stay.
            // Where present, it is applied before the page is measured for the fractions.
            if (TElementDocXML *v = xml.GetElementXML(K("View"), root)) {
                const TFloatPoint scale = View.ViewScale();
                View.SetViewScale({float(xml.ReadDouble(v, K("ViewScale_X"), scale.X)),
                                   float(xml.ReadDouble(v, K("ViewScale_Y"), scale.Y))});
                const TFloatPoint size = view->Format()->Size();
                view->Format()->SetSize({float(xml.ReadDouble(v, K("Format_Size_X"), size.X)),
                                         float(xml.ReadDouble(v, K("Format_Size_Y"), size.Y))});
            }
            // A snapshot without the flag is read as absolute, with its locations taken as page
            // units.
            TSnapshot s{
                xml, xml.ReadBoolean(root, K("UseRelativeCoords"), false), nullptr, {1, 1}, DecodeFrame};
            if (view->Pages()->Count() > 0 && (s.FirstPage = PageAt(view, 0)) != nullptr)
                s.PageSize = InnerSize(s.FirstPage);
            // The layer elements present, in number order (the first of a name counts): the count
            // never drives more steps than there are elements.
            std::vector<std::pair<int64_t, TElementDocXML *>> layers;
            for (const auto &e : root->Elements()) {
                if (!e->FName.startsWith(LayerPrefix))
                    continue;
                const QString digits = e->FName.mid(LayerPrefix.size());
                bool ok = false;
                const int64_t i = digits.toLongLong(&ok);
                // Turning the number back into text rejects other spellings of it, such as 07 or
                // +7, so that one number has one name. Numbers above LayersCount are ignored too.
                if (ok && i >= 1 && i <= count && QString::number(i) == digits)
                    layers.emplace_back(i, e.get());
            }
            // Stability keeps elements of equal number in document order, so that the erase below
            // leaves the first: 2, 1, 2 becomes 1, 2, with the earlier 2 kept.
            std::stable_sort(layers.begin(), layers.end(),
                             [](const auto &A, const auto &B) { return A.first < B.first; });
            layers.erase(std::unique(layers.begin(), layers.end(),
                                     [](const auto &A, const auto &B) { return A.first == B.first; }),
                         layers.end());
            // The position comes from the element's number, not from its rank: with elements 1 and
            // 3 only, the second asks for position 2, and ReadLayer limits it to the last index.
            // Going upwards, each layer is placed after the ones before it.
            for (const auto &[i, e] : layers)
                if (const int64_t id =
                        ReadLayer(View, TimeLine, s, e, int32_t(std::min<int64_t>(i - 1, INT32_MAX))))
                    kept.insert(id);
        }
    }
    // Runs after all elements are applied, when the kept IDs are complete.
    DeleteLayersNotIn(view, kept);
    // Has to follow the deletion, so that tracks are bound only to layers that remain.
    BindLayerTracks(View, TimeLine, "LoadVyqTemplateFromString");
    return true;
}
