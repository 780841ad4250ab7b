#include "src/cutting/FormParts.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"

namespace cutting
{

TCloseApplyBar MakeCloseApplyBar(TComponent *Form, TWinControl *Parent)
{
    TCloseApplyBar bar{};
    bar.Panel = MakePanel(Form, Parent, "PanelBottom", alBottom);
    bar.Panel->SetHeight(Scale(53));
    bar.Close = Make<TsBitBtn>(Form, bar.Panel, "ButtonClose");
    bar.Close->SetCaption(QString::fromUtf16(u"Отмена"));
    bar.Close->SetWidth(Scale(135));
    bar.Close->Margins().SetBounds(Scale(4), Scale(8), Scale(12), Scale(8));
    bar.Close->SetAlignWithMargins(true);
    bar.Close->SetAlign(alRight);
    bar.Close->SetCancel(true);
    bar.Close->SetModalResult(mrCancel);
    bar.Apply = Make<TsBitBtn>(Form, bar.Panel, "ButtonApply");
    bar.Apply->SetCaption(QString::fromUtf16(u"Сохранить"));
    bar.Apply->SetWidth(Scale(135));
    bar.Apply->Margins().SetBounds(Scale(4), Scale(8), Scale(4), Scale(8));
    bar.Apply->SetAlignWithMargins(true);
    bar.Apply->SetAlign(alRight);
    bar.Apply->SetDefault(true);
    bar.Apply->SetModalResult(mrOk);
    return bar;
}

TPlayerBar MakePlayerBar(TComponent *Form, TWinControl *Parent, int32_t ProgressWidth)
{
    TPlayerBar bar{};
    bar.Panel = MakePanel(Form, Parent, "PanelPlayerBottom", alBottom);
    bar.Panel->SetHeight(Scale(49));
    bar.Panel->SetColor(TColor(0x404040));
    bar.Play = Make<TImageButton>(Form, bar.Panel, "ButtonPlay");
    DrawClipGlyph(bar.Play->NormalImage(), TClipGlyph::Play, Scale(33));
    DrawClipGlyph(bar.Play->DownImage(), TClipGlyph::Pause, Scale(33));
    bar.Play->SetBounds(Scale(15), Scale(8), Scale(33), Scale(33));
    bar.Stop = Make<TImageButton>(Form, bar.Panel, "ButtonStop");
    DrawClipGlyph(bar.Stop->NormalImage(), TClipGlyph::Stop, Scale(33));
    bar.Stop->SetBounds(Scale(52), Scale(8), Scale(33), Scale(33));
    bar.Stop->SetHint(QString::fromUtf16(u"Остановить"));
    bar.Progress = Make<TPosbar>(Form, bar.Panel, "ProgressBar");
    bar.Progress->SetStyle(pbsGauge);
    bar.Progress->SetBounds(Scale(95), Scale(19), Scale(ProgressWidth), Scale(12));
    bar.Progress->SetAnchors({akLeft, akTop, akRight});
    bar.TimeBg = MakePanel(Form, bar.Panel, "ImageTimeBg", alNone);
    bar.TimeBg->SetBounds(Scale(100 + ProgressWidth), Scale(12), Scale(140), Scale(25));
    bar.TimeBg->SetAnchors({akTop, akRight});
    bar.Time = MakeLabel(Form, bar.TimeBg, "LabelTime", u"00:00 / 00:00", 0, Scale(4));
    bar.Time->SetAlignment(taRightJustify);
    bar.Time->Font().Color = clWhite;
    bar.Time->FontChanged();
    return bar;
}

TTimer *MakeTimer(TComponent *Form, const char *Name, uint32_t Interval, TNotifyEvent OnTimer)
{
    auto *t = new TTimer(Form);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    t->SetOnTimer(std::move(OnTimer));
    return t;
}

void SetUpClipWindow(TForm *Form, const char *Name, const char16_t *Caption, TPoint Client, TPoint Least)
{
    Form->SetName(QString::fromLatin1(Name));
    Form->SetCaption(QString::fromUtf16(Caption));
    Form->SetPosition(poOwnerFormCenter);
    Form->Font().Name = QStringLiteral("Tahoma");
    Form->Font().Height = Scale(13);
    Form->FontChanged();
    Form->SetClientWidth(Scale(Client.X));
    Form->SetClientHeight(Scale(Client.Y));
    Form->Constraints().SetMinWidth(Scale(Least.X));
    Form->Constraints().SetMinHeight(Scale(Least.Y));
}

} // namespace cutting
