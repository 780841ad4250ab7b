#include "src/clipeditors/curves/ToneExchange.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/cutting/FormParts.h"

TComboBox *MakeToneChannelBox(TComponent *Form, TWinControl *Parent, const char *Name)
{
    auto *box = cutting::Make<TComboBox>(Form, Parent, Name);
    for (const char16_t *item : {u"Яркость", u"Красный", u"Зелёный", u"Синий"})
        box->Items().Add(QString::fromUtf16(item));
    box->SetItemIndex(0);
    return box;
}

THistogramScaleButtons MakeHistogramScaleButtons(TComponent *Form, TWinControl *Parent,
                                                 const std::function<void(TObject *Sender)> &Changed)
{
    THistogramScaleButtons b;
    b.Group = cutting::Make<TPanel>(Form, Parent, "PanelHistogramScale");
    b.Group->SetBevelOuter(bvNone);
    b.Group->SetShowCaption(false);
    b.Group->SetBounds(0, 0, 60, 28);
    b.Group->SetVisible(false);
    const auto button = [&](const char *Name, const char *Hint, int32_t Left) {
        TSpeedButton *s = cutting::Make<TsSpeedButton>(Form, b.Group, Name);
        s->SetBounds(Left, 0, 28, 28);
        s->SetGroupIndex(2);
        s->SetHint(QString::fromLatin1(Hint));
        s->OnClick = Changed;
        return s;
    };
    b.Linear = button("spdbtnLinearHistogram", "Linear", 0);
    b.Log = button("spdbtnLogHistogram", "Logarithmic", 30);
    b.Linear->SetDown(true);
    return b;
}
