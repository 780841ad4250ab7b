// The titles page's title templates: their categories under the text categories, the full
// catalogue of standard and added titles in its order, the chosen category's titles in the visible
// browser, and a double click that queues a title onto the storyboard (or lays it over the video
// for the layer categories).
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/mainwindow/titles/NewItemMarks.h"
#include "src/mainwindow/titles/TitleCatalogue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <exception>

void TLayerOptionsPanel::WireTitlesPage()
{
    ListBoxTitleCtg = new TListBox(&FForm);
    ListBoxTitleCtg->SetName(QStringLiteral("ListBoxTitleCtg"));
    ListBoxTitleCtg->SetParent(PageTitles);
    ListBoxTitleCtg->SetVisible(false);
    ListBoxTitleCtg->OnClick = [this](TObject *S) { ListBoxTitleCtgClick(S); };
    for (TImageEnMView *b : {FImageEnTitles, FImageEnTitlesComplex}) {
        b->SetThumbWidth(140);
        b->SetThumbHeight(b == FImageEnTitles ? 90 : 110);
        b->SetVertBorder(4);
        b->SetSelectionWidth(3);
        b->SetTextHeight(0);
    }
    FImageEnTitles->SetAlign(alClient);
    FImageEnTitles->OnDblClick = [this](TObject *S) { ImageEnTitlesDblClick(S); };
    ActionsNewTitles = std::make_unique<TActionsNewTitles>();
    ActionsNewTitles->LoadNewTitlesFromFile(ProgramFolder + QStringLiteral("Templates/NewTitles.dat"), true);
    ListCtgTitlesInit();
    LoadTitlesBrowser(FImageEnTitlesComplex, 1);
    FImageEnTitlesComplex->Deselect();
}

void TLayerOptionsPanel::ListCtgTitlesInit()
{
    const TTitleCategories c = LoadTitleCategories(ProgramFolder + QStringLiteral("Data/TitleImageCtg/"),
                                                   GetTitlesTemplatesPath(2), GetLanguageName());
    ListBoxTitleCtg->Items().Clear();
    for (const QString &key : c.TitleKeys)
        ListBoxTitleCtg->Items().Add(key);
    FInternalTitleCtg = c.InternalCount;
    for (const QString &line : c.Captions)
        if (!AssociateTitleCtgNames.contains(line))
            AssociateTitleCtgNames << line;
}

void TLayerOptionsPanel::LoadTitlesBrowser(TImageEnMView *View, int32_t Kind)
{
    if (View == nullptr || (View->ImageCount() > 0 && View->Tag() == Kind))
        return;
    const int32_t selected = View->SelectedImage();
    View->LockUpdate();
    View->Clear();
    View->SetTag(Kind);
    std::vector<TTitleEntry> titles = ListTitleTemplates(GetTitlesTemplatesPath(uint8_t(Kind)),
                                                         Kind == 1 ? GetTitlesTemplatesPath(2) : QString());
    std::stable_sort(titles.begin(), titles.end(), [this](const TTitleEntry &A, const TTitleEntry &B) {
        return CompareTitles(A.Name, TitleCategoryOf(A.Name), B.Name, TitleCategoryOf(B.Name),
                             ActionsNewTitles.get()) < 0;
    });
    for (const TTitleEntry &t : titles) {
        QImageReader reader(t.Picture);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(View->ThumbWidth(), View->ThumbHeight(), Qt::KeepAspectRatio));
        const QImage picture = reader.read();
        if (picture.isNull())
            continue;
        View->SetImageBottomText(View->AppendImage(picture), t.Name);
    }
    if (selected >= 0 && selected < View->ImageCount())
        View->SetSelectedImage(selected);
    else {
        View->Deselect();
        View->SetViewY(0);
    }
    View->UnlockUpdate();
}

int32_t TLayerOptionsPanel::TitleCategoryOf(const QString &Name) const
{
    try {
        return GetTitleCtgIndex(Name);
    } catch (...) {
        return -1;
    }
}

void TLayerOptionsPanel::CopyTitles(TImageEnMView *Src, TImageEnMView *Dest, bool,
                                    const std::vector<int32_t> &Except)
{
    const int32_t selected = Dest->SelectedImage();
    Dest->LockUpdate();
    Dest->Clear();
    Dest->SetTag(Src->Tag());
    const int32_t row = ListBoxTitleCtg->ItemIndex();
    const bool all = row < 0 || row >= ListBoxTitleCtg->Items().Count() ||
                     ListBoxTitleCtg->Items().Strings(row).toLower() == QLatin1String(kAllTitleCategory);
    for (int32_t i = 0; i < Src->ImageCount(); ++i) {
        const QString name = Src->ImageBottomText(i);
        const int32_t category = TitleCategoryOf(name);
        const bool copy = !Except.empty() ? std::find(Except.begin(), Except.end(), category) == Except.end()
                                          : (all || category == row);
        if (copy)
            Dest->SetImageBottomText(Dest->AppendImage(Src->GetImage(i)), name);
    }
    if (selected >= 0 && selected < Dest->ImageCount())
        Dest->SetSelectedImage(selected);
    else if (selected < 0)
        Dest->SetViewY(0);
    Dest->UnlockUpdate();
}

void TLayerOptionsPanel::ListBoxTitleCtgClick(TObject *)
{
    if (ListBoxSimpleTextCtg != nullptr)
        ListBoxSimpleTextCtg->SetItemIndex(-1);
    PanelTitlesType->SetTag(2);
    CopyTitles(FImageEnTitlesComplex, FImageEnTitles, true, {});
    FImageEnTitles->SetVisible(true);
    BrowserAddText->SetVisible(false);
}

void TLayerOptionsPanel::ImageEnTitlesDblClick(TObject *Sender)
{
    try {
        TImageEnMView *browser = dynamic_cast<TImageEnMView *>(Sender);
        if (browser == nullptr)
            browser = FImageEnTitles;
        FForm.AddFilesTimer()->SetEnabled(false);
        const int32_t index = browser->SelectedImage();
        if (index < 0)
            return;
        const QString name = browser->ImageBottomText(index);
        const int32_t category = TitleCategoryOf(name);
        if (FForm.TimeLineControl()->Model()->FrameList()->Count() > 0 &&
            IsLayerTitleCategory(ListBoxTitleCtg->ItemIndex())) {
            AddLayersTitles(browser);
            return;
        }
        QString path;
        if (category < FInternalTitleCtg) {
            path = GetTitlesTemplatesPathByNumber(PanelTitlesType->Tag());
            if (!path.endsWith(QLatin1Char('/')))
                path += QLatin1Char('/');
            path += name;
        } else {
            path = GetTitleFileName(name, QString());
            path = path.left(path.lastIndexOf(QLatin1Char('.')));
        }
        if (TAddFilesQueue *queue = FForm.AddFilesQueue()) {
            queue->NewFiles.push_back(TNewFileRec{nfkTitle, index, path});
            FForm.AddFilesTimer()->SetEnabled(true);
        }
    } catch (const std::exception &E) {
        // The message says what went wrong.
        FForm.ShowMessage(QString::fromUtf8(E.what()), MB_ICONERROR);
    }
}

void TLayerOptionsPanel::ButtonTitlesClick(TObject *)
{
    PanelContainerOptions->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
    FForm.SidePages()->SetActivePage(PageTitles);
    FForm.PanelToolsRefrButtons(1);
}

void TMainForm::ButtonTitlesClick(TObject *Sender)
{
    FLayerOptions->ButtonTitlesClick(Sender);
}
