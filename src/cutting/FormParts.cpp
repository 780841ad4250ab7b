#include "src/cutting/FormParts.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Registry.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ProductInfo.h"
#include "src/sharedforms/DroppedFiles.h"

#include "platform/vcl/Timer.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include <QFileInfo>
#include <QTransform>
#include <algorithm>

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

TRect FragmentCardBox(const TRect &Row)
{
    return {Row.Left + 5, Row.Top, Row.Right - 5, Row.Top + FragmentCardHeight};
}

TRect FragmentCardDeleteBox(const TRect &Row)
{
    const TRect r = FragmentCardBox(Row);
    return {r.Right - 21, r.Top + 8, r.Right - 5, r.Top + 24};
}

void DrawFragmentCard(TCanvas &C, const TRect &Row, const TFragmentCard &Card)
{
    const TRect r = FragmentCardBox(Row);
    C.Brush().Style = bsSolid;
    C.Brush().Color = Card.Selected ? TColor(0xFAF5E6) : TColor(0xF6F6F6);
    C.Pen().Color = TColor(0xCCAF31);
    if (Card.Selected || Card.Hot)
        C.Rectangle(r);
    else
        C.FillRect(r);
    const int32_t thumbW = Card.Thumbnail.isNull() ? 48 : Card.Thumbnail.width();
    C.Brush().Style = bsClear;
    C.Font().Color = clBlack;
    C.Font().Size = 11;
    C.Font().Style = {};
    const int32_t x = r.Left + thumbW + 10;
    C.TextOut(x, r.Top + 8, Card.Title);
    C.Font().Size = 10;
    const int32_t step = 17;
    C.TextOut(x, r.Top + 8 + step + 2, Card.Times);
    C.TextOut(x, r.Top + 8 + 2 * step + 2, Card.Length);
    if (!Card.Thumbnail.isNull())
        C.Draw(r.Left + 5, r.Top + (FragmentCardHeight - Card.Thumbnail.height()) / 2, Card.Thumbnail);
    if (Card.Selected && Card.Deletable) {
        const TRect d = FragmentCardDeleteBox(Row);
        C.Font().Color = TColor(0x3030C0);
        C.Font().Size = 12;
        C.Font().Style = {fsBold};
        C.TextRect(d, d.Left + 3, d.Top - 2, QString::fromUtf16(u"×"));
    }
}

QImage FragmentThumbnail(const QImage &Frame, int32_t Angle)
{
    const int32_t a = Angle == -90 ? 270 : Angle;
    const QImage turned = a == 90 || a == 180 || a == 270 ? Frame.transformed(QTransform().rotate(a)) : Frame;
    return turned.scaled(72, 62, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString SettingsSubkey()
{
    return QStringLiteral("\\Software\\") + CompanyName + QStringLiteral("\\") + ProductName +
           QStringLiteral("\\Settings");
}

void ReadFormPlace(TForm *Form, const char *Prefix)
{
    TRegistry reg;
    if (!reg.OpenKey(SettingsSubkey(), true))
        return;
    const auto read = [&reg, Prefix](const char *Side, auto Set) {
        const QString n = QString::fromLatin1(Prefix) + QString::fromLatin1(Side);
        if (reg.ValueExists(n))
            Set(reg.ReadInteger(n));
    };
    read("_L", [Form](int32_t V) {
        Form->SetPosition(poDesigned);
        Form->SetLeft(V);
    });
    read("_T", [Form](int32_t V) { Form->SetTop(V); });
    read("_W", [Form](int32_t V) { Form->SetWidth(V); });
    read("_H", [Form](int32_t V) { Form->SetHeight(V); });
}

void WriteFormPlace(TForm *Form, const char *Prefix)
{
    if (Form->WindowState() != wsNormal)
        return;
    TRegistry reg;
    if (!reg.OpenKey(SettingsSubkey(), true))
        return;
    const QString p = QString::fromLatin1(Prefix);
    reg.WriteInteger(p + QStringLiteral("_L"), Form->Left());
    reg.WriteInteger(p + QStringLiteral("_T"), Form->Top());
    reg.WriteInteger(p + QStringLiteral("_W"), Form->Width());
    reg.WriteInteger(p + QStringLiteral("_H"), Form->Height());
}

void LayoutWizardButtons(TsBitBtn *Close, TsBitBtn *First, TsBitBtn *Back)
{
    const int32_t gap = Scale(8);
    First->SetLeft(Close->Left() - gap - First->Width());
    Back->SetLeft(First->Left() - gap - Back->Width());
}

bool IsOneVideoDragged(const QStringList &Files)
{
    QStringList names;
    FilterDroppedPaths(Files, names);
    if (names.size() != 1)
        return false;
    const TDroppedFiles sorted = SortDroppedFilesByKind(names);
    if (sorted.Media.isEmpty() || !sorted.Folders.isEmpty() || !sorted.Projects.isEmpty() ||
        !sorted.Audio.isEmpty())
        return false;
    return std::all_of(sorted.Media.begin(), sorted.Media.end(),
                       [](const QString &F) { return HasExtensionIn(F, VideoFileExtensions); });
}

bool ShadeDropZone(TWinControl *Zone, TPoint Pt)
{
    const TPoint p = Zone->ScreenToClient(Pt);
    const bool inside = p.X >= 0 && p.Y >= 0 && p.X < Zone->Width() && p.Y < Zone->Height();
    Zone->SetColor(TColor(inside ? 0x909090 : 0x808080));
    return inside;
}

void ClearDropZone(TWinControl *Zone)
{
    Zone->SetColor(TColor(0x808080));
}

QString FirstExistingFile(const QStringList &Files)
{
    for (const QString &name : Files)
        if (QFileInfo(name).isFile())
            return name;
    return QString();
}

} // namespace cutting
