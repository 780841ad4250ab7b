#include "src/titles/TitleTexts.h"

#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

#include <algorithm>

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

void ReplaceTitleLayerText(TVyqLayerText &Layer, const QString &Text, TFloatPoint PageSize)
{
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
    const TFloatRect page{0, 0, PageSize.X, PageSize.Y};
    const TFloatRect fitted = FitTitleRectIntoPage(r, page);
    if (!(fitted == r))
        Layer.SetLocation(fitted);
}
