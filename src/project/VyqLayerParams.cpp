/*
 * Stores one graphics layer as named keys under an XML element and applies such a record to a
 * layer that already exists. Both directions probe the layer with dynamic_cast and handle only the
 * key groups its class supports, so a key renamed or added on one side must change on the other
 * too. Most reads pass the layer's current value as the default, which lets a partial record alter
 * just what it names. Order matters when reading: the video flag goes in first, the location
 * follows the picture, text and effect settings, and the video timing and preview come last.
 */
#include "src/project/VyqLayerParams.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>

namespace
{
// Widens a key literal to a QString byte by byte as Latin-1, so keys must stay plain ASCII or
// Latin-1 text. A UTF-8 literal with other characters would become a different key.
QString K(const char *Key)
{
    return QLatin1String(Key);
}

// The four edges go into a new child element called Name, not into Parent itself. That is why the
// same short keys can serve the crop, the contour size and the location without colliding.
void WriteRect(TProjectStream &S, TElementDocXML *Parent, const char *Name, const TFloatRect &R)
{
    TElementDocXML *e = Parent->AddElement(K(Name));
    S.WriteDouble(e, K("Left"), R.Left);
    S.WriteDouble(e, K("Top"), R.Top);
    S.WriteDouble(e, K("Right"), R.Right);
    S.WriteDouble(e, K("Bottom"), R.Bottom);
}

// The element's four edges with the current ones as defaults; false without the element.
bool ReadRect(TProjectStream &S, TElementDocXML *Parent, const char *Name, TFloatRect &R)
{
    // R is left untouched when the element is missing, and the false result lets callers skip the
    // setter altogether.
    TElementDocXML *e = S.GetElementXML(K(Name), Parent);
    if (e == nullptr)
        return false;
    // Each edge falls back on its own. With R at 0, 0, 100, 50 and a record that holds only Left =
    // 5, the result is 5, 0, 100, 50.
    R.Left = float(S.ReadDouble(e, K("Left"), R.Left));
    R.Top = float(S.ReadDouble(e, K("Top"), R.Top));
    R.Right = float(S.ReadDouble(e, K("Right"), R.Right));
    R.Bottom = float(S.ReadDouble(e, K("Bottom"), R.Bottom));
    return true;
}

// Numbers are stored as doubles while the layer works in floats. Current is widened for the
// default and narrowed back, so a missing key returns exactly the value passed in.
float ReadFloat(TProjectStream &S, TElementDocXML *E, const char *Key, float Current)
{
    return float(S.ReadDouble(E, K(Key), Current));
}

// Accepts null, so the result of a failed dynamic_cast can be passed straight in. A true result
// also proves that the picture has an image, which the writer's video block relies on.
bool ShowsVideo(const TVyqLayerPicture *Picture)
{
    return Picture != nullptr && Picture->Image() != nullptr && Picture->Image()->IsVideo();
}
} // namespace

void WriteVyqLayerParams(TProjectStream &Stream, TElementDocXML *Element, TVyqLayer *Layer)
{
    TProjectStream &S = Stream;
    S.WriteInteger(Element, K("ID"), Layer->ID());
    S.WriteDouble(Element, K("Transparent"), Layer->Transparent());
    S.WriteDouble(Element, K("Angle"), Layer->Angle());

    // The casts are not exclusive. The text keys are written inside the bitmap block, so a text
    // layer gets them only because it also passes as a bitmap layer.
    auto *text = dynamic_cast<TVyqLayerText *>(Layer);
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    auto *bitmap = dynamic_cast<TVyqLayerBitmap *>(Layer);
    // Text is tested before picture, and a layer that is neither gets no LayerType key at all.
    if (text != nullptr)
        S.WriteInteger(Element, K("LayerType"), LayerTypeText);
    else if (picture != nullptr)
        S.WriteInteger(Element, K("LayerType"), ShowsVideo(picture) ? LayerTypeVideo : LayerTypePicture);

    if (picture != nullptr) {
        TVyqImage *image = picture->Image();
        // Uses the same test as LayerType above, so the two keys agree. A picture layer without an
        // image is recorded as not being a video.
        S.WriteBoolean(Element, K("IsVideo"), image != nullptr && image->IsVideo());
        S.WriteBoolean(Element, K("Sticker"), picture->Sticker());
        // Without an image the file, mask and crop keys are left out instead of being written
        // empty, so a later read keeps whatever the target layer has.
        if (image != nullptr) {
            S.WriteString(Element, K("Image_FileName"), image->FileName());
            S.WriteBoolean(Element, K("Image_MaskApply"), image->MaskApply());
            S.WriteString(Element, K("Image_MaskFileName"), image->MaskFileName());
            S.WriteBoolean(Element, K("AutoCrop"), image->AutoCrop());
            S.WriteBoolean(Element, K("AutoProp"), image->AutoProp());
            WriteRect(S, Element, "Image_Crop", image->Crop());
        }
    }

    if (bitmap != nullptr) {
        S.WriteBoolean(Element, K("Prop"), bitmap->Prop());
        auto *effects = bitmap->Effects();
        // The shadow is looked up in the layer's effect list, which may itself be null. A layer
        // without a shadow effect writes none of these keys.
        if (auto *shadow = effects ? effects->FindIs<TVyqEffectShadow>() : nullptr) {
            S.WriteInteger(Element, K("Shadow_Color"), shadow->Color());
            S.WriteBoolean(Element, K("Shadow_Enable"), shadow->Enable());
            S.WriteDouble(Element, K("Shadow_Smooth"), shadow->Smooth());
            S.WriteDouble(Element, K("Shadow_Angle"), shadow->Angle());
            S.WriteDouble(Element, K("Shadow_Size"), shadow->Size());
            S.WriteDouble(Element, K("Shadow_Transparent"), shadow->Transparent());
            S.WriteInteger(Element, K("Shadow_Mode"), shadow->Mode());
            S.WriteBoolean(Element, K("Shadow_Persent"), shadow->Persent());
            S.WriteDouble(Element, K("Shadow_Offset_X"), shadow->Offset().X);
            S.WriteDouble(Element, K("Shadow_Offset_Y"), shadow->Offset().Y);
        }
        if (text != nullptr) {
            TVyqText *t = text->Text();
            S.WriteString(Element, K("FontName"), t->Font());
            S.WriteInteger(Element, K("HAlign"), t->HAlign());
            const TFontStyles style = t->Style();
            // The element is written only when at least one style is set. The reader takes its
            // absence to mean that the style is not to be touched.
            if (!(style == TFontStyles{})) {
                TElementDocXML *e = Element->AddElement(K("FontStyle"));
                S.WriteBoolean(e, K("fsBold"), style.Contains(fsBold));
                S.WriteBoolean(e, K("fsItalic"), style.Contains(fsItalic));
                S.WriteBoolean(e, K("fsUnderline"), style.Contains(fsUnderline));
                S.WriteBoolean(e, K("fsStrikeOut"), style.Contains(fsStrikeOut));
            }
            TVyqFill *fill = text->Fill();
            S.WriteInteger(Element, K("Fill_Mode"), fill->Mode());
            S.WriteInteger(Element, K("Fill_Solid"), fill->Solid());
            S.WriteString(Element, K("Texture_FileName"), fill->Texture()->FileName());
            S.WriteDouble(Element, K("TextureScale"), fill->Texture()->Scale());
            S.WriteInteger(Element, K("Gradient_Style"), fill->Gradient()->Style());
            const TArrayOfColor32 &colors = fill->Gradient()->Colors();
            // The count tells the reader how many numbered keys to fetch. Three colours give a
            // count of 3 and the keys Gradient_Colors0, Gradient_Colors1 and Gradient_Colors2.
            S.WriteInteger(Element, K("Gradient_Color_Count"), int64_t(colors.size()));
            for (size_t i = 0; i < colors.size(); ++i)
                S.WriteInteger(Element, K("Gradient_Colors") + QString::number(i), colors[i]);
            // A text layer may have no stroke object. Its keys are then left out, and the reader
            // makes the same check on its own layer.
            if (TVyqStrokePolygon *stroke = text->Stroke()) {
                S.WriteBoolean(Element, K("Stroke_Persent"), stroke->Persent());
                S.WriteInteger(Element, K("Stroke_Style"), stroke->Style());
                S.WriteDouble(Element, K("Stroke_Width"), stroke->Width());
                S.WriteBoolean(Element, K("Stroke_Enable"), stroke->Enable());
                S.WriteInteger(Element, K("Stroke_Color"), stroke->Solid());
            }
            S.WriteString(Element, K("Text"), t->Text());
        } else if (auto *conture = effects ? effects->FindIs<TVyqEffectConture>() : nullptr) {
            // Reached only for bitmap layers that are not text layers. The size is stored twice,
            // as a child element with four edges and as four flat keys, and the reader accepts
            // either form.
            const TFloatRect size = conture->Size();
            S.WriteBoolean(Element, K("Conture_Persent"), conture->Persent());
            WriteRect(S, Element, "Conture_Size", size);
            S.WriteBoolean(Element, K("Conture_Percent"), conture->Persent());
            S.WriteDouble(Element, K("Conture_Size_Left"), size.Left);
            S.WriteDouble(Element, K("Conture_Size_Right"), size.Right);
            S.WriteDouble(Element, K("Conture_Size_Top"), size.Top);
            S.WriteDouble(Element, K("Conture_Size_Bottom"), size.Bottom);
            S.WriteInteger(Element, K("Conture_Color"), conture->Color());
            S.WriteBoolean(Element, K("Conture_Enable"), conture->Enable());
        }
    }

    // Written for every layer, whatever its class, since the location belongs to the base layer.
    WriteRect(S, Element, "Location", Layer->Location());

    // ShowsVideo has already checked picture and image for null, so neither is checked again
    // inside this block.
    if (ShowsVideo(picture)) {
        TVyqImage *image = picture->Image();
        S.WriteInteger(Element, K("MetaAngle"), image->MetaAngle);
        S.WriteInteger(Element, K("AudioStreamCount"), image->AudioStreamCount);
        S.WriteInteger(Element, K("VideoDuration"), image->VideoDuration());
        S.WriteInteger(Element, K("VideoCurrentTime"), image->VideoCurrentTime());
        S.WriteInteger(Element, K("VideoCutBgn"), image->VideoCutBgn());
        S.WriteInteger(Element, K("VideoCutEnd"), image->VideoCutEnd());
        S.WriteInteger(Element, K("AudioStreamCount"), image->AudioStreamCount);
        S.WriteInteger(Element, K("VideoWidth"), image->VideoSize.X);
        S.WriteInteger(Element, K("VideoHeight"), image->VideoSize.Y);
        TBitmap32 *bmp = image->Bitmap();
        if (bmp != nullptr && bmp->Width() > 0 && bmp->Height() > 0) {
            // The preview is the last thing written. If saving the bitmap throws, the keys above
            // are already in the element and the record stays usable without its picture.
            try {
                TMemoryStream mem;
                bmp->SaveToStream(&mem, false);
                // Saving left the position at the end of the memory stream, so it is rewound
                // before the stream is passed on for copying.
                mem.SetPosition(0);
                S.WriteStream(Element->AddElement(K("VideoPreview")), K("Bitmap32"), &mem);
            } catch (...) {
                LogSwallowedException("WriteVyqLayerParams");
            }
        }
    }
}

// The class of Layer alone decides which groups are applied. LayerType is not looked at here, so a
// record of another kind changes only the keys both kinds share. No layer, effect or stroke is
// created on the way.
void ReadVyqLayerParams(TProjectStream &Stream, TElementDocXML *Element, TVyqLayer *Layer)
{
    TProjectStream &S = Stream;
    auto *text = dynamic_cast<TVyqLayerText *>(Layer);
    auto *picture = dynamic_cast<TVyqLayerPicture *>(Layer);
    auto *bitmap = dynamic_cast<TVyqLayerBitmap *>(Layer);
    // Stays null for a layer that is not a picture as well as for a picture without an image, so
    // one test covers both cases below.
    TVyqImage *image = picture != nullptr ? picture->Image() : nullptr;

    // First, so that the video keys below see the right kind.
    if (image != nullptr)
        image->SetIsVideo(S.ReadBoolean(Element, K("IsVideo"), image->IsVideo()));
    Layer->SetTransparent(ReadFloat(S, Element, "Transparent", Layer->Transparent()));
    Layer->SetAngle(ReadFloat(S, Element, "Angle", Layer->Angle()));

    if (picture != nullptr) {
        picture->SetSticker(S.ReadBoolean(Element, K("Sticker"), picture->Sticker()));
        if (image != nullptr) {
            image->SetMaskApply(S.ReadBoolean(Element, K("Image_MaskApply"), image->MaskApply()));
            image->SetMaskFileName(S.ReadString(Element, K("Image_MaskFileName"), image->MaskFileName()));
            image->SetFileName(S.ReadString(Element, K("Image_FileName"), image->FileName()));
            image->SetAutoCrop(S.ReadBoolean(Element, K("AutoCrop"), image->AutoCrop()));
            image->SetAutoProp(S.ReadBoolean(Element, K("AutoProp"), image->AutoProp()));
            // Starts from the current crop so that an edge missing from the record keeps its
            // value, and the setter runs only if the element is there.
            TFloatRect crop = image->Crop();
            if (ReadRect(S, Element, "Image_Crop", crop))
                image->SetCrop(crop);
        }
    }

    if (bitmap != nullptr) {
        bitmap->SetProp(S.ReadBoolean(Element, K("Prop"), bitmap->Prop()));
        auto *effects = bitmap->Effects();
        // The values go into a shadow the layer already has. If its effect list holds none, the
        // shadow keys of the record are ignored.
        if (auto *shadow = effects ? effects->FindIs<TVyqEffectShadow>() : nullptr) {
            shadow->SetColor(TColor32(S.ReadInteger(Element, K("Shadow_Color"), shadow->Color())));
            shadow->SetEnable(S.ReadBoolean(Element, K("Shadow_Enable"), shadow->Enable()));
            shadow->SetSmooth(ReadFloat(S, Element, "Shadow_Smooth", shadow->Smooth()));
            shadow->SetAngle(ReadFloat(S, Element, "Shadow_Angle", shadow->Angle()));
            shadow->SetSize(ReadFloat(S, Element, "Shadow_Size", shadow->Size()));
            shadow->SetTransparent(ReadFloat(S, Element, "Shadow_Transparent", shadow->Transparent()));
            shadow->SetMode(TVyqEffectShadowMode(S.ReadInteger(Element, K("Shadow_Mode"), shadow->Mode())));
            shadow->SetPersent(S.ReadBoolean(Element, K("Shadow_Persent"), shadow->Persent()));
            // Both coordinates are set in one call, so the old offset is fetched first to supply
            // whichever one the record lacks.
            const TFloatPoint offset = shadow->Offset();
            shadow->SetOffset({ReadFloat(S, Element, "Shadow_Offset_X", offset.X),
                               ReadFloat(S, Element, "Shadow_Offset_Y", offset.Y)});
        }
        if (text != nullptr) {
            TVyqText *t = text->Text();
            t->SetFont(S.ReadString(Element, K("FontName"), t->Font()));
            t->SetHAlign(TVyqTextHAlign(S.ReadInteger(Element, K("HAlign"), t->HAlign())));
            if (TElementDocXML *e = S.GetElementXML(K("FontStyle"), Element)) {
                // Starts from the empty set, so once the element exists a missing flag means off.
                // This differs from the other keys, where a missing one keeps the layer's value.
                TFontStyles style;
                if (S.ReadBoolean(e, K("fsBold"), false))
                    style.Include(fsBold);
                if (S.ReadBoolean(e, K("fsItalic"), false))
                    style.Include(fsItalic);
                if (S.ReadBoolean(e, K("fsUnderline"), false))
                    style.Include(fsUnderline);
                if (S.ReadBoolean(e, K("fsStrikeOut"), false))
                    style.Include(fsStrikeOut);
                t->SetStyle(style);
            }
            TVyqFill *fill = text->Fill();
            fill->SetMode(TVyqFillMode(S.ReadInteger(Element, K("Fill_Mode"), fill->Mode())));
            fill->SetSolid(TColor32(S.ReadInteger(Element, K("Fill_Solid"), fill->Solid())));
            fill->Texture()->SetFileName(
                S.ReadString(Element, K("Texture_FileName"), fill->Texture()->FileName()));
            fill->Texture()->SetScale(ReadFloat(S, Element, "TextureScale", fill->Texture()->Scale()));
            // The gradient does not fall back to the layer's values. Without its keys the style
            // becomes 0 and SetColors receives an empty list.
            fill->Gradient()->SetStyle(TVyqGradientStyle(S.ReadInteger(Element, K("Gradient_Style"), 0)));
            // Each colour is a key of its own, so the record cannot hold more colours than keys:
            // a larger count from the clipboard is cut to that before anything is allocated.
            const int64_t count = std::clamp<int64_t>(S.ReadInteger(Element, K("Gradient_Color_Count"), 0), 0,
                                                      int64_t(Element->Elements().size()));
            // The clamp has already ruled out negative counts, so the cast cannot wrap to a huge
            // size. A count of -3 gives an empty array, and a count of 1000000 in an element with
            // 40 children gives 40 entries.
            TArrayOfColor32 colors(static_cast<size_t>(count));
            // A missing numbered key yields colour 0 in its own slot, so the colours after it keep
            // their positions.
            for (int64_t i = 0; i < count; ++i)
                colors[size_t(i)] =
                    TColor32(S.ReadInteger(Element, K("Gradient_Colors") + QString::number(i), 0));
            fill->Gradient()->SetColors(colors);
            if (TVyqStrokePolygon *stroke = text->Stroke()) {
                stroke->SetPersent(S.ReadBoolean(Element, K("Stroke_Persent"), stroke->Persent()));
                stroke->SetStyle(TVyqStrokeStyle(S.ReadInteger(Element, K("Stroke_Style"), stroke->Style())));
                stroke->SetWidth(ReadFloat(S, Element, "Stroke_Width", stroke->Width()));
                stroke->SetEnable(S.ReadBoolean(Element, K("Stroke_Enable"), stroke->Enable()));
                stroke->SetSolid(TColor32(S.ReadInteger(Element, K("Stroke_Color"), stroke->Solid())));
            }
            // The default is an empty string, not the present text, so a record without this key
            // clears the layer's text.
            t->SetText(S.ReadString(Element, K("Text"), QString()));
        } else if (auto *conture = effects ? effects->FindIs<TVyqEffectConture>() : nullptr) {
            conture->SetPersent(S.ReadBoolean(Element, K("Conture_Persent"), conture->Persent()));
            // The child element is applied first and the flat keys are laid over it, so the flat
            // ones win where both exist. With Left = 4 in the element and Conture_Size_Left = 6,
            // the contour ends up with 6.
            TFloatRect size = conture->Size();
            if (ReadRect(S, Element, "Conture_Size", size))
                conture->SetSize(size);
            conture->SetPersent(S.ReadBoolean(Element, K("Conture_Persent"), conture->Persent()));
            // Fetched again from the contour, so that an edge without a flat key falls back to the
            // value just set from the child element.
            size = conture->Size();
            size.Left = ReadFloat(S, Element, "Conture_Size_Left", size.Left);
            size.Right = ReadFloat(S, Element, "Conture_Size_Right", size.Right);
            size.Top = ReadFloat(S, Element, "Conture_Size_Top", size.Top);
            size.Bottom = ReadFloat(S, Element, "Conture_Size_Bottom", size.Bottom);
            conture->SetSize(size);
            conture->SetColor(TColor32(S.ReadInteger(Element, K("Conture_Color"), conture->Color())));
            conture->SetEnable(S.ReadBoolean(Element, K("Conture_Enable"), conture->Enable()));
        }
    }

    TFloatRect location = Layer->Location();
    // The element is checked before the proportional mode is switched off, so a record without a
    // location does not touch the rectangle.
    if (S.GetElementXML(K("Location"), Element) != nullptr) {
        // The rectangle goes in unchanged; the proportional mode comes back right after.
        if (bitmap != nullptr)
            bitmap->SetProp(false);
        ReadRect(S, Element, "Location", location);
        Layer->SetLocation(location);
    }
    if (bitmap != nullptr)
        bitmap->SetProp(S.ReadBoolean(Element, K("Prop"), bitmap->Prop()));

    // Tests the flag set from the record at the top, not the kind the layer had before. A still
    // picture skips these keys even if the record contains them.
    if (image != nullptr && image->IsVideo()) {
        image->MetaAngle = int32_t(S.ReadInteger(Element, K("MetaAngle"), image->MetaAngle));
        image->AudioStreamCount =
            int32_t(S.ReadInteger(Element, K("AudioStreamCount"), image->AudioStreamCount));
        image->SetVideoDuration(S.ReadInteger(Element, K("VideoDuration"), image->VideoDuration()));
        image->SetVideoCurrentTime(S.ReadInteger(Element, K("VideoCurrentTime"), image->VideoCurrentTime()));
        image->SetVideoCutBgn(S.ReadInteger(Element, K("VideoCutBgn"), image->VideoCutBgn()));
        image->SetVideoCutEnd(S.ReadInteger(Element, K("VideoCutEnd"), image->VideoCutEnd()));
        image->VideoSize.X = int32_t(S.ReadInteger(Element, K("VideoWidth"), image->VideoSize.X));
        image->VideoSize.Y = int32_t(S.ReadInteger(Element, K("VideoHeight"), image->VideoSize.Y));
        // A damaged preview is logged and dropped here. The timing, sizes and other values applied
        // above stay in force.
        try {
            if (TElementDocXML *e = S.GetElementXML(K("VideoPreview"), Element)) {
                TMemoryStream mem;
                // The bitmap is loaded only if the record delivered some bytes and the image has a
                // bitmap to receive them. Otherwise the present bitmap is kept.
                if (S.ReadStream(e, K("Bitmap32"), &mem) > 0 && image->Bitmap() != nullptr) {
                    mem.SetPosition(0);
                    image->Bitmap()->LoadFromStream(&mem);
                }
            }
        } catch (...) {
            LogSwallowedException("ReadVyqLayerParams");
        }
    }
}
