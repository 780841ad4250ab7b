#include "src/titles/TitleTexts.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

#include <algorithm>
#include <cmath>

QString TrimTitleText(const QString &Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && Text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && Text.at(end - 1).unicode() <= 0x20)
        --end;
    return Text.mid(begin, end - begin);
}

std::vector<TVyqLayerText *> CollectTitleTextLayers(TVyqView &View, bool MultiLine)
{
    std::vector<TVyqLayerText *> layers;
    for (int32_t p = 0; p < View.Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View.Pages()->Items(p));
        if (page == nullptr)
            continue;
        for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
            auto *text = dynamic_cast<TVyqLayerText *>(page->Layers()->Items(l));
            if (text == nullptr)
                continue;
            if (!MultiLine)
                text->Text()->SetText(TrimTitleText(text->Text()->Text()));
            layers.push_back(text);
        }
    }
    return layers;
}

QString RestoreTitleLineBreaks(const QString &Old, const QString &Typed)
{
    QString text = Typed;
    int64_t needed = int64_t(Old.count(QLatin1Char('\r')) + 1) - int64_t(Typed.count(QLatin1Char('\r')));
    qsizetype from = 0;
    while (needed > 1) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
        if (blank < 0)
            break;
        text.replace(blank, 1, QStringLiteral("\r\n"));
        from = blank + 2;
        --needed;
    }
    return text;
}

TFloatRect FitTitleRectIntoPage(const TFloatRect &R, const TFloatRect &Page)
{
    TFloatRect r = R;
    const float height = r.Bottom - r.Top;
    if (height == 0)
        return r;
    const float aspect = (r.Right - r.Left) / height;
    if (r.Left < Page.Left || r.Right > Page.Right) {
        r.Left = std::max(r.Left, Page.Left);
        r.Right = std::min(r.Right, Page.Right);
        const float centre = (R.Top + R.Bottom) / 2;
        const float h = (r.Right - r.Left) / aspect;
        r.Top = centre - h / 2;
        r.Bottom = centre + h / 2;
    }
    if (r.Top < Page.Top || r.Bottom > Page.Bottom) {
        const float centre = (r.Left + r.Right) / 2;
        r.Top = std::max(r.Top, Page.Top);
        r.Bottom = std::min(r.Bottom, Page.Bottom);
        const float w = (r.Bottom - r.Top) * aspect;
        r.Left = centre - w / 2;
        r.Right = centre + w / 2;
    }
    return r;
}

namespace
{

bool Holds(const TFloatRect &Outer, const TFloatRect &Inner)
{
    return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Outer.Right >= Inner.Right &&
           Outer.Bottom >= Inner.Bottom;
}

// The smallest other layer of the text's page that holds its old place: the box it is written in.
bool TextBoxOf(const TVyqLayerText &Layer, const TFloatRect &Old, TFloatRect &Box)
{
    auto *page = dynamic_cast<TVyqPage *>(Layer.Page());
    if (page == nullptr)
        return false;
    bool found = false;
    for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
        auto *other = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
        if (other == nullptr || other == &Layer || dynamic_cast<TVyqLayerText *>(other) != nullptr)
            continue;
        const TFloatRect r = other->Location();
        if (!Holds(r, Old))
            continue;
        if (!found ||
            (r.Right - r.Left) * (r.Bottom - r.Top) < (Box.Right - Box.Left) * (Box.Bottom - Box.Top))
            Box = r;
        found = true;
    }
    return found;
}

// R, the text's new place, put back in its box as the old place stood there: at the same margin
// from the side it was nearer, and shrunk in proportion until it keeps that margin on both sides
// and stays inside the box's height. A centred text stays about the middle and may grow up to the
// box's least margin above or below it from either side.
TFloatRect KeepInBox(const TFloatRect &R, const TFloatRect &Old, const TFloatRect &Box)
{
    const float left = Old.Left - Box.Left, right = Box.Right - Old.Right;
    const bool centred = std::abs(left - right) <= 1;
    const float margin = centred
                             ? std::max(0.0f, std::min({left, Old.Top - Box.Top, Box.Bottom - Old.Bottom}))
                             : std::min(left, right);
    float w = R.Right - R.Left, h = R.Bottom - R.Top;
    const float room = (Box.Right - Box.Left) - 2 * margin;
    if (w > room && w > 0) {
        h *= room / w;
        w = room;
    }
    if (h > Box.Bottom - Box.Top && h > 0) {
        w *= (Box.Bottom - Box.Top) / h;
        h = Box.Bottom - Box.Top;
    }
    float x;
    if (centred)
        x = (Box.Left + Box.Right - w) / 2;
    else if (left < right)
        x = Old.Left;
    else
        x = Old.Right - w;
    x = std::clamp(x, Box.Left + margin, std::max(Box.Left + margin, Box.Right - margin - w));
    const float cy = std::clamp((R.Top + R.Bottom) / 2, Box.Top + h / 2, Box.Bottom - h / 2);
    return {x, cy - h / 2, x + w, cy + h / 2};
}

} // namespace

void ReplaceTitleLayerText(TVyqLayerText &Layer, const QString &Text, TFloatPoint PageSize)
{
    const TFloatRect old = Layer.Location();
    Layer.BeginUpdate();
    const bool prop = Layer.Prop();
    try {
        Layer.SetProp(true);
        Layer.Text()->SetText(Text);
        Layer.SetProp(prop);
    } catch (...) {
        Layer.SetProp(prop);
        Layer.EndUpdate(2);
        throw;
    }
    Layer.EndUpdate(2);
    TFloatRect r = Layer.Location();
    if (r.Bottom - r.Top == 0 || r.Right - r.Left == 0) {
        Layer.DefaultLocation(0.3f, 0.3f);
        r = Layer.Location();
    }
    TFloatRect box;
    if (old.Right - old.Left > 0 && old.Bottom - old.Top > 0 && TextBoxOf(Layer, old, box))
        r = KeepInBox(r, old, box);
    const TFloatRect page{0, 0, PageSize.X, PageSize.Y};
    const TFloatRect fitted = FitTitleRectIntoPage(r, page);
    if (!(fitted == Layer.Location()))
        Layer.SetLocation(fitted);
}
