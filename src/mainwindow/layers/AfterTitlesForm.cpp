#include "src/mainwindow/layers/AfterTitlesForm.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/Languages.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/shell/FormLabels.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/titles/TitleTexts.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t EditorLeft = 31;
constexpr int32_t EditorWidth = 572;
// The height of a horizontal scroll bar of the memo.
constexpr int32_t ScrollBarHeight = 17;

// A memo's text with its line breaks as CR LF, as the layers keep them.
QString MemoText(const TMemo &Memo)
{
    QString text = Memo.Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

int32_t LineBreaks(const QString &Text)
{
    return int32_t(Text.count(QStringLiteral("\r\n")));
}

} // namespace

TFormAfterTitles::TFormAfterTitles(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormAfterTitles"));
    SetCaption(QString::fromUtf16(u"Титры"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(634);
    SetClientHeight(480);
    const auto label = [this](const char *Name, const char16_t *Caption, int32_t Left, int32_t Top) {
        return NewFormLabel(this, Name, Caption, Left, Top);
    };
    LabelTitle = label("LabelTitle", u"Замените текст на свой:", 31, 14);
    LabelSubTitle =
        label("LabelSubTitle", u"Также вы можете добавить или заменить текстовые слои позже.", 45, 39);
    for (size_t i = 0; i < EditText.size(); ++i) {
        auto *edit = new TEdit(this);
        edit->SetName(QStringLiteral("EditText%1").arg(i + 1));
        edit->SetParent(this);
        edit->SetBounds(EditorLeft, 68, EditorWidth, 27);
        edit->SetMaxLength(200);
        edit->SetVisible(false);
        EditText[i] = edit;
        auto *memo = new TMemo(this);
        memo->SetName(QStringLiteral("MemoEdit%1").arg(i + 1));
        memo->SetParent(this);
        memo->SetBounds(EditorLeft, 68, EditorWidth, 54);
        memo->SetWordWrap(false);
        memo->SetVisible(false);
        MemoEdits[i] = memo;
    }
    MemoEdit = new TMemo(this);
    MemoEdit->SetName(QStringLiteral("MemoEdit"));
    MemoEdit->SetParent(this);
    MemoEdit->SetBounds(EditorLeft, 68, EditorWidth, 342);
    MemoEdit->SetScrollBars(ssBoth);
    MemoEdit->SetWordWrap(false);
    MemoEdit->SetVisible(false);
    PanelBottom = new TPanel(this);
    PanelBottom->SetName(QStringLiteral("PanelBottom"));
    PanelBottom->SetParent(this);
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(43);
    PanelBottom->SetShowCaption(false);
    PanelBottom->SetBevelOuter(bvNone);
    CheckBoxNoShow = new TCheckBox(this);
    CheckBoxNoShow->SetName(QStringLiteral("CheckBoxNoShow"));
    CheckBoxNoShow->SetParent(PanelBottom);
    CheckBoxNoShow->SetCaption(QString::fromUtf16(u"Не показывать этот диалог"));
    CheckBoxNoShow->SetBounds(EditorLeft, 12, 300, 20);
    ButtonApply = new TButton(this);
    ButtonApply->SetName(QStringLiteral("ButtonApply"));
    ButtonApply->SetParent(PanelBottom);
    ButtonApply->SetCaption(QString::fromUtf16(u"Применить"));
    ButtonApply->SetBounds(392, 8, 100, 28);
    ButtonApply->SetDefault(true);
    ButtonApply->SetModalResult(mrOk);
    ButtonCancel = new TButton(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(PanelBottom);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetBounds(503, 8, 100, 28);
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    TranslateForm(this, QString());
    DoCreate();
}

TFormAfterTitles::~TFormAfterTitles()
{
    DoDestroy();
    if (ShowDlgAfterTitles != nullptr)
        *ShowDlgAfterTitles = !CheckBoxNoShow->Checked();
    Layers.clear();
}

bool TFormAfterTitles::ReadFromLayersData(const QString &LayersData, const QString &VyqTempDir, bool TV_Flag)
{
    fTV_Flag = TV_Flag;
    if (!Vyq)
        Vyq = std::make_unique<TVyqProjectView>(nullptr);
    if (LoadTemplateFromString(Vyq.get(), LayersData, VyqTempDir) && Vyq->View() != nullptr)
        Layers = CollectTitleTextLayers(*Vyq->View(), fTV_Flag);
    ArrangeEditors();
    return !Layers.empty();
}

void TFormAfterTitles::ArrangeEditors()
{
    int32_t bottom = LabelSubTitle->Top() + LabelSubTitle->Height() + 16;
    const int32_t count = int32_t(Layers.size());
    if (count == 1 && !fTV_Flag) {
        const QString text = TrimTitleText(Layers[0]->Text()->Text());
        if (text.contains(QStringLiteral("\r\n"))) {
            MemoEdit->SetText(text);
            MemoEdit->SetVisible(true);
            const int32_t lines = LineBreaks(text) + 1;
            MemoEdit->SetHeight(std::min(lines * 20 + ScrollBarHeight + 16, 340));
            bottom = MemoEdit->Top() + MemoEdit->Height() + 16;
        }
    }
    int32_t top = EditText[0]->Top();
    for (int32_t i = 0; i < int32_t(EditText.size()); ++i) {
        const bool has = i < count && !MemoEdit->Visible();
        const QString text = i < count ? Layers[size_t(i)]->Text()->Text() : QString();
        if (fTV_Flag && i < count && text.contains(QStringLiteral("\r\n"))) {
            TMemo *memo = MemoEdits[size_t(i)];
            memo->SetVisible(has);
            if (!has)
                continue;
            const int32_t lineHeight = QFontMetrics(memo->Widget()->font()).height();
            memo->SetHeight((LineBreaks(text) + 1) * lineHeight +
                            int32_t(std::nearbyint(8 * double(ScreenScale > 0 ? ScreenScale : 1.0f))));
            memo->SetTop(top);
            top += memo->Height() + 16;
            bottom = memo->Top() + memo->Height() + 16;
            memo->SetText(text);
            continue;
        }
        TEdit *edit = EditText[size_t(i)];
        edit->SetVisible(has);
        if (!has)
            continue;
        edit->SetTop(top);
        top += edit->Height() + 16;
        bottom = edit->Top() + edit->Height() + 16;
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        edit->SetText(line);
    }
    SetClientHeight(bottom + PanelBottom->Height());
}

bool TFormAfterTitles::ApplyTexts()
{
    TVyqPage *page = nullptr;
    if (Vyq && Vyq->View() != nullptr && Vyq->View()->Pages()->Count() > 0)
        page = dynamic_cast<TVyqPage *>(Vyq->View()->Pages()->Items(0));
    const TFloatPoint pageSize = page != nullptr ? TFloatPoint{page->Location().Right - page->Location().Left,
                                                               page->Location().Bottom - page->Location().Top}
                                                 : TFloatPoint{0, 0};
    bool changed = false;
    const int32_t count = std::min<int32_t>(int32_t(EditText.size()), int32_t(Layers.size()));
    for (int32_t i = 0; i < count; ++i) {
        TVyqLayerText &layer = *Layers[size_t(i)];
        const QString old = layer.Text()->Text();
        QString now;
        bool take = false;
        if (i == 0 && MemoEdit->Visible()) {
            now = MemoText(*MemoEdit);
            take = now != old;
        } else if (EditText[size_t(i)]->Visible() && EditText[size_t(i)]->Text() != old) {
            now = RestoreTitleLineBreaks(old, EditText[size_t(i)]->Text());
            take = true;
        } else if (fTV_Flag && MemoEdits[size_t(i)]->Visible()) {
            now = MemoText(*MemoEdits[size_t(i)]);
            take = now != old;
        }
        if (!take)
            continue;
        ReplaceTitleLayerText(layer, now, pageSize);
        changed = true;
    }
    return changed;
}

bool TFormAfterTitles::ApplyToLayersData(QString &LayersData)
{
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    bool result = false;
    try {
        if (ApplyTexts()) {
            QString text;
            result = Vyq->View()->SaveToString(text);
            if (result)
                LayersData = text;
        }
    } catch (...) {
        Screen->SetCursor(saved);
        throw;
    }
    Screen->SetCursor(saved);
    return result;
}

bool TFormAfterTitles::ReadFromTitle(const TVideoItemTitles &Title, bool TV_Flag)
{
    return ReadFromLayersData(Title.LayersData, Title.VyqTempDir(), TV_Flag);
}

bool TFormAfterTitles::SaveTemplate(TVideoItemTitles *Title)
{
    QString text;
    if (Title == nullptr || !Vyq || Vyq->View() == nullptr || !Vyq->View()->SaveToString(text))
        return false;
    Title->LayersData = text;
    return true;
}

bool TFormAfterTitles::ApplyToTitle(TVideoItemTitles &Title)
{
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    bool result = false;
    try {
        result = ApplyTexts() && SaveTemplate(&Title);
    } catch (...) {
        Screen->SetCursor(saved);
        throw;
    }
    Screen->SetCursor(saved);
    return result;
}

bool TFormAfterTitles::SaveAsImage(const QString &FileName, bool Thumbnail)
{
    TVyqView *view = Vyq ? Vyq->View() : nullptr;
    if (view == nullptr || view->Format() == nullptr)
        return false;
    auto *page = dynamic_cast<TVyqPage *>(view->GetActivePage());
    if (page == nullptr && view->Pages()->Count() > 0)
        page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    if (page == nullptr)
        return false;
    const TFloatPoint size = view->Format()->Size();
    const int32_t w = int32_t(std::nearbyint(size.X)), h = int32_t(std::nearbyint(size.Y));
    if (w <= 0 || h <= 0)
        return false;
    TBitmap32 bitmap;
    bitmap.SetSize(w, h);
    page->Print(&bitmap);
    if (Thumbnail) {
        const double scale = 960.0 / std::max(w, h);
        ResizeBitmap32(&bitmap, std::max(1, int32_t(std::lround(w * scale))),
                       std::max(1, int32_t(std::lround(h * scale))), false);
    } else {
        ResizeBitmap32(&bitmap, 720, 480, false);
    }
    return SaveBitmap32ToFile(bitmap, FileName, -1);
}
