#include "src/clipeditors/hints/FormHintImprove.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace
{

TFormHintImprove *HintForm = nullptr;

// The short list's balloon keeps the full one's top and bottom with the middle rows left out.
constexpr int32_t FullHeight = 115;
constexpr int32_t ShortHeight = 75;
constexpr int32_t FullWidth = 195;
// Narrowed, the bubble keeps room for its pointer, its close button and a short word a line.
constexpr int32_t LeastWidth = 96;
constexpr int32_t LabelsTop = 24;
constexpr int32_t WrappedLabelsTop = 30;
constexpr int32_t LabelsSide = 8;
constexpr int32_t FullType = 13;
constexpr int32_t LeastType = 10;

THintBalloonShape ImproveShape(int32_t Width, int32_t Height)
{
    return {Rect(4, 12, Width - 3, Height - 1), {{{30, 12}, {37, 4}, {37, 4}, {44, 12}}}};
}

} // namespace

TFormHintImprove::TFormHintImprove(TCustomForm *Host, int32_t Mode)
    : TClipHintBalloon(Host, QStringLiteral("FormHintImprove"), FullWidth,
                       Mode == 1 ? ShortHeight : FullHeight,
                       ImproveShape(FullWidth, Mode == 1 ? ShortHeight : FullHeight), 5000,
                       ProgramOptions.FormHintImprove),
      FMode(Mode), FDesignWidth(FullWidth)
{
    ButtonCloseHint->SetTop(Scaled(18));
    LabelHint1 = LabelHint;
    LabelHint1->SetName(QStringLiteral("LabelHint1"));
    LabelHint1->SetCaption(QString::fromUtf16(u"● Стабилизация видео\r\n● Повышение резкости\r\n"
                                              u"● Быстрое улучшение\r\n● Устранение шума"));
    LabelHint1->SetTop(Scaled(24));
    LabelHint2 = AddLabel(QStringLiteral("LabelHint2"),
                          QString::fromUtf16(u"● Повышение резкости\r\n● Устранение шума"), 24);
    TranslateForm(this, QString());
    LabelHint1->SetVisible(Mode != 1);
    LabelHint2->SetVisible(Mode == 1);
    CentreLabels({LabelHint1, LabelHint2});
}

int32_t TFormHintImprove::LongestWord(int32_t Type) const
{
    int32_t longest = 0;
    for (const TsLabel *label : {LabelHint1, LabelHint2}) {
        QFont font = label->Font().ToQFont();
        font.setPixelSize(Type);
        const QFontMetrics metrics(font);
        for (const QString &line : label->Caption().split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The bullet stays with its first word.
            for (qsizetype i = 0; i < words.size(); ++i)
                longest = std::max<int32_t>(
                    longest,
                    metrics.horizontalAdvance(i == 1 ? words[0] + QLatin1Char(' ') + words[1] : words[i]));
        }
    }
    return longest;
}

void TFormHintImprove::FitWidth(int32_t Width)
{
    int32_t design =
        Width > 0 ? std::clamp(int32_t(std::lround(Width / Scale())), LeastWidth, FullWidth) : FullWidth;
    int32_t type = FullType;
    if (design < FullWidth) {
        // Lines break between words only: a list whose longest word does not fit takes a smaller
        // type, down to a least size, before the bubble widens.
        const int32_t sides = Scaled(2 * LabelsSide + 2);
        while (type > LeastType && LongestWord(type) + sides > Scaled(design))
            --type;
        design = std::clamp(int32_t(std::lround((LongestWord(type) + sides) / Scale())), design, FullWidth);
    }
    if (design == FDesignWidth)
        return;
    FDesignWidth = design;
    TsLabel *shown = FMode == 1 ? LabelHint2 : LabelHint1;
    int32_t height = FMode == 1 ? ShortHeight : FullHeight;
    const bool full = design == FullWidth;
    for (TsLabel *label : {LabelHint1, LabelHint2}) {
        label->Font().Height = type;
        label->FontChanged();
        label->SetWordWrap(!full);
        if (!full)
            label->SetBounds(Scaled(LabelsSide), Scaled(WrappedLabelsTop), Scaled(design - 2 * LabelsSide),
                             label->Height());
        else
            label->SetTop(Scaled(LabelsTop));
        // The caption set again fits the label's height to the lines it now takes.
        const QString caption = label->Caption();
        label->SetCaption(QString());
        label->SetCaption(caption);
    }
    if (full)
        CentreLabels({LabelHint1, LabelHint2});
    else
        height = std::max(height, WrappedLabelsTop + int32_t(std::lround(shown->Height() / Scale())) + 10);
    Reshape(design, height, ImproveShape(design, height));
}

TFormHintImprove::~TFormHintImprove()
{
    if (HintForm == this)
        HintForm = nullptr;
}

void ShowHintImprove(TComponent *AOwner, int32_t X, int32_t Y, int32_t Mode,
                     TClipHintBalloon::TContextVisible ContextVisible, int32_t Width)
{
    if (!ProgramOptions.FormHintImprove)
        return;
    if (ContextVisible && !ContextVisible())
        return;
    TCustomForm *host = ClipHintHost(AOwner);
    if (host == nullptr)
        return;
    FreeFormHintImprove();
    HintForm = new TFormHintImprove(host, Mode);
    HintForm->SetContextVisible(std::move(ContextVisible));
    if (!HintForm->ContextVisible()) {
        FreeFormHintImprove();
        return;
    }
    HintForm->FitWidth(Width);
    HintForm->PlaceTopLeft(X, Y);
    HintForm->Offer();
}

void MoveHintImprove(int32_t X, int32_t Y)
{
    if (HintForm)
        HintForm->PlaceTopLeft(X, Y);
}

void MoveHintImproveWithin(int32_t X, int32_t Y, int32_t Width)
{
    if (!HintForm)
        return;
    HintForm->FitWidth(Width);
    HintForm->PlaceTopLeft(X, Y);
}

bool IsHintImproveVisible()
{
    return HintForm && HintForm->Visible();
}

TFormHintImprove *FormHintImprove()
{
    return HintForm;
}

void FreeFormHintImprove()
{
    TFormHintImprove *form = HintForm;
    HintForm = nullptr;
    try {
        delete form;
    } catch (const std::exception &) {
        LogSwallowedException("FreeFormHintImprove");
    }
}
