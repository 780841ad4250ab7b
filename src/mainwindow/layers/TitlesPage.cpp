// The titles page's title templates: their categories under the text categories, the full
// catalogue of standard and added titles in its order, the chosen category's titles in the visible
// browser, and a double click that queues a title onto the storyboard (or lays it over the video
// for the layer categories).
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/WindowPlacement.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/ScopedLocks.h"
#include "src/mainwindow/catalogues/ExtraNewLists.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/ProgramFolders.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TitleCatalogue.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <exception>

// Meant to run once, after the text list, the page and both browsers exist. It builds the category
// column and its handlers, then sets up the browsers, and only then loads the data: thumbnails are
// scaled to the browser's size and sorted with the new-item marks, so both must be in place first.
void TLayerOptionsPanel::WireTitlesPage()
{
    // One column: the text categories over the title categories, acting as one list.
    PanelTitleCtg = new TPanel(&FForm);
    PanelTitleCtg->SetName(QStringLiteral("PanelTitleCtg"));
    PanelTitleCtg->SetParent(PageTitles);
    PanelTitleCtg->SetAlign(alLeft);
    // Width and colour are taken from the text list before it is moved into the new column.
    PanelTitleCtg->SetWidth(ListBoxSimpleTextCtg->Width());
    PanelTitleCtg->SetColor(ListBoxSimpleTextCtg->Color());
    // The lists are placed by PanelTitleCtgResize: aligned children would not scroll.
    ScrollBoxTitleCtg = new TScrollBox(&FForm);
    ScrollBoxTitleCtg->SetName(QStringLiteral("ScrollBoxTitleCtg"));
    ScrollBoxTitleCtg->SetParent(PanelTitleCtg);
    ScrollBoxTitleCtg->SetAlign(alClient);
    ScrollBoxTitleCtg->SetColor(ListBoxSimpleTextCtg->Color());
    ScrollBoxTitleCtg->HorzScrollBar().SetVisible(false);
    ListBoxSimpleTextCtg->SetParent(ScrollBoxTitleCtg);
    ListBoxSimpleTextCtg->SetAlign(alNone);
    ListBoxTitleCtg = new TListBox(&FForm);
    ListBoxTitleCtg->SetName(QStringLiteral("ListBoxTitleCtg"));
    ListBoxTitleCtg->SetParent(ScrollBoxTitleCtg);
    // The items are category keys, not captions, and an owner-drawn list shows only what its draw
    // handler paints. The fixed style gives all rows one height, which PanelTitleCtgResize sets.
    ListBoxTitleCtg->SetStyle(lbOwnerDrawFixed);
    ListBoxTitleCtg->SetItemHeight(ListBoxSimpleTextCtg->ItemHeight());
    ListBoxTitleCtg->SetColor(ListBoxSimpleTextCtg->Color());
    PanelTitleCtg->OnResize = [this](TObject *Sender) { PanelTitleCtgResize(Sender); };
    ListBoxTitleCtg->OnClick = [this](TObject *S) { ListBoxTitleCtgClick(S); };
    // The argument tells the two lists apart: 1 for a text category, 2 for a title category.
    ListBoxSimpleTextCtg->OnClick = [this](TObject *) { ButtonsTitleClick(1); };
    ListBoxTitleCtg->OnDrawItem = [this](TWinControl *Control, int32_t Index, const TRect &Rect,
                                         TOwnerDrawState State) {
        ListBoxSimpleTextCtgDrawItem(Control, Index, Rect, State.Contains(odSelected));
    };
    ListBoxTitleCtg->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        // With true as second argument, a point below the last row gives -1 and not the nearest
        // row.
        const int32_t hot = ListBoxTitleCtg->ItemAtPos({X, Y}, true);
        // Mouse moves arrive in great numbers; only a change of row is worth a repaint and a new
        // hint.
        if (hot == FListTitleCtgIndexMouse)
            return;
        FListTitleCtgIndexMouse = hot;
        ListBoxTitleCtg->SetCursor(hot >= 0 ? crHandPoint : crDefault);
        // A caption the column cuts short shows whole as the hint.
        QString hint;
        if (hot >= 0) {
            const QString caption = GetTitleCategoryName(ListBoxTitleCtg->Items().Get(hot));
            // The text width plus 43 is compared with the list's width: a caption 120 wide counts
            // as 163 and gets a hint in a list of 150, but none in a list of 170.
            if (ListBoxTitleCtg->Canvas()->TextWidth(caption) + 43 > ListBoxTitleCtg->Width())
                hint = caption;
        }
        // Set even when empty, so the caption of the row left behind does not linger.
        ListBoxTitleCtg->SetHint(hint);
        ListBoxTitleCtg->SetShowHint(!hint.isEmpty());
        ListBoxTitleCtg->Invalidate();
    };
    ListBoxTitleCtg->OnMouseLeave = [this](TObject *) {
        ListBoxTitleCtg->SetCursor(crDefault);
        // Back to -1, so that coming in again over the same row counts as a change and brings back
        // the cursor and the highlight.
        FListTitleCtgIndexMouse = -1;
        ListBoxTitleCtg->Invalidate();
    };
    // A press in one list takes the choice from the other.
    ListBoxSimpleTextCtg->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        // A row of -1 has a meaning of its own in CopyTitles, which then takes the titles of all
        // categories.
        ListBoxTitleCtg->SetItemIndex(-1);
        ListBoxTitleCtg->Invalidate();
    };
    ListBoxTitleCtg->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ListBoxSimpleTextCtg->SetItemIndex(-1);
        ListBoxSimpleTextCtg->Invalidate();
    };
    // The key-down event comes before the list acts on the key, so this is the row from before an
    // arrow key moves the choice. The title list below keeps its row in the same way.
    ListBoxSimpleTextCtg->OnKeyDown = [this](TObject *, uint16_t &, TShiftState) {
        ListBoxSimpleTextCtgItemIndex = ListBoxSimpleTextCtg->ItemIndex();
    };
    ListBoxTitleCtg->OnKeyDown = [this](TObject *, uint16_t &, TShiftState) {
        ListBoxTitleCtgItemIndex = ListBoxTitleCtg->ItemIndex();
    };
    ListBoxSimpleTextCtg->OnKeyUp = [this](TObject *, uint16_t &Key, TShiftState) {
        ListBoxCtgKeyUp(ListBoxSimpleTextCtg, Key);
    };
    ListBoxTitleCtg->OnKeyUp = [this](TObject *, uint16_t &Key, TShiftState) {
        ListBoxCtgKeyUp(ListBoxTitleCtg, Key);
    };
    // The sizes must be set before LoadTitlesBrowser runs, which scales the pictures to them. A
    // text height of 0 leaves no room for captions, yet each thumbnail's bottom text is still
    // filled: it carries the title's name, which the other methods read back.
    for (TImageEnMView *b : {FImageEnTitles, FImageEnTitlesComplex}) {
        b->SetThumbWidth(140);
        b->SetThumbHeight(b == FImageEnTitles ? 90 : 110);
        b->SetVertBorder(4);
        b->SetSelectionWidth(3);
        b->SetTextHeight(0);
    }
    FImageEnTitles->SetAlign(alClient);
    FImageEnTitles->OnDblClick = [this](TObject *S) { ImageEnTitlesDblClick(S); };
    FImageEnTitles->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Shift, int32_t X,
                                         int32_t Y) { ImageEnTitlesMouseDown(S, B, Shift, X, Y); };
    FImageEnTitles->OnMouseMove = [this](TObject *S, TShiftState Shift, int32_t X, int32_t Y) {
        ImageEnTitlesMouseMove(S, Shift, X, Y);
    };
    FImageEnTitles->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Shift, int32_t X, int32_t Y) {
        ImageEnTitlesMouseUp(S, B, Shift, X, Y);
    };
    // The marks are loaded ahead of the catalogue because CompareTitles is given this object when
    // the titles are sorted.
    ActionsNewTitles = std::make_unique<TActionsNewTitles>();
    ActionsNewTitles->LoadNewTitlesFromFile(ProgramFolder + QStringLiteral("Templates/NewTitles.dat"), true);
    ActionsNewCtgTitles = std::make_unique<TActionsNewCtgTitles>();
    ActionsNewCtgTitles->LoadNewCtgTitlesFromFile(
        ProgramFolder + QStringLiteral("Data/TitleImageCtg/NewTitleCtg.dat"), true);
    ExistsNewExtraTitles(*ActionsNewCtgTitles, *ActionsNewTitles);
    ImageListCtgTitlesLoad();
    // The categories are listed before the browser is filled, as the sorting there asks for each
    // title's category.
    ListCtgTitlesInit();
    LoadTitlePresetsCatalogue();
    // This browser holds the full catalogue. CopyTitles can pick one category's titles from such a
    // browser without reading the pictures from disk again.
    LoadTitlesBrowser(FImageEnTitlesComplex, 1);
    FImageEnTitlesComplex->Deselect();
    CreateTitlesTypeBar();
    CreateTitlesHintTimers();
    WireTitlesPreview();
}

// Can be called again, for instance for another language: the rows are rebuilt, the old captions
// of these keys replaced and the column laid out anew.
void TLayerOptionsPanel::ListCtgTitlesInit()
{
    const TTitleCategories c = LoadTitleCategories(ProgramFolder + QStringLiteral("Data/TitleImageCtg/"),
                                                   GetTitlesTemplatesPath(2), GetLanguageName());
    // The choice is remembered as a row number, not as a key. If the new list is too short for it,
    // no row is chosen.
    const int32_t chosen = ListBoxTitleCtg->ItemIndex();
    ListBoxTitleCtg->Items().Clear();
    for (const QString &key : c.TitleKeys)
        ListBoxTitleCtg->Items().Add(key);
    if (chosen >= 0 && chosen < ListBoxTitleCtg->Count())
        ListBoxTitleCtg->SetItemIndex(chosen);
    // Rows below this number are the built-in categories; ImageEnTitlesDblClick uses it to decide
    // how a title's path is made.
    FInternalTitleCtg = c.InternalCount;
    // The lines have the form key=caption. Old ones go first, or a key would end up with two
    // captions. The equals sign belongs to the match, so that the key "art" does not also remove
    // the line "artdeco=...".
    for (const QString &key : c.TitleKeys)
        AssociateTitleCtgNames.removeIf([&](const QString &Line) {
            return Line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive);
        });
    for (const QString &line : c.Captions)
        if (!AssociateTitleCtgNames.contains(line))
            AssociateTitleCtgNames << line;
    // The number of rows may have changed, and the height of the lists depends on it.
    PanelTitleCtgResize(PanelTitleCtg);
}

// Places both lists by hand, the titles under the texts, and shows the scroll bar only when they
// do not fit. It leaves early if called before WireTitlesPage has made the scroll box.
void TLayerOptionsPanel::PanelTitleCtgResize(TObject *)
{
    if (ScrollBoxTitleCtg == nullptr)
        return;
    // Held until the method returns, so the many moves below are painted together.
    TUpdateLock lock(FForm.Handle());
    TListBox *texts = ListBoxSimpleTextCtg;
    TListBox *titles = ListBoxTitleCtg;
    // The page has no caption panels over the lists and no video link under them: they take no room.
    const int32_t free =
        PanelTitleCtg->Height() - texts->Margins().Bottom() - titles->Margins().Bottom() - 34;
    const TTitleCategoryColumn c =
        LayoutTitleCategoryColumn(free, texts->Count(), titles->Count(), double(ScreenScale),
                                  texts->Margins().Top() + titles->Margins().Top());
    for (TListBox *list : {texts, titles}) {
        list->SetItemHeight(c.ItemHeight);
        list->Margins().SetTop(c.Gap);
    }
    // With a gap of 10, a text list of 200 and a bottom margin of 3, the titles start at 10 + 200
    // + 3 + 10 = 223. If they are 400 high they end at 623, which a scroll box of 600 cannot show
    // without scrolling.
    const int32_t titlesTop = c.Gap + c.TextListHeight + texts->Margins().Bottom() + c.Gap;
    const bool scrolls = titlesTop + c.TitleListHeight > ScrollBoxTitleCtg->Height();
    ScrollBoxTitleCtg->VertScrollBar().SetVisible(scrolls);
    // Room for the bar is given up only when it shows: a client width of 200 and a bar of 17 leave
    // 183 for the lists, so their right edge is not covered.
    const int32_t width = ScrollBoxTitleCtg->ClientWidth() - (scrolls ? SystemVScrollWidth() : 0);
    texts->SetBounds(texts->Margins().Left(), c.Gap,
                     width - texts->Margins().Left() - texts->Margins().Right(), c.TextListHeight);
    titles->SetBounds(titles->Margins().Left(), titlesTop,
                      width - titles->Margins().Left() - titles->Margins().Right(), c.TitleListHeight);
    // Comes after both lists have their final bounds, since the range depends on them.
    ScrollBoxTitleCtg->UpdateScrollRange();
}

// Fills a browser with the titles of one kind, sorted, each with its name as bottom text. The
// view's Tag records which kind it holds.
void TLayerOptionsPanel::LoadTitlesBrowser(TImageEnMView *View, int32_t Kind)
{
    // A view that already shows this kind is left alone, which spares reading all the pictures. To
    // force a reload, clear the view first; one that ended up empty is tried again at the next
    // call.
    if (View == nullptr || (View->ImageCount() > 0 && View->Tag() == Kind))
        return;
    const int32_t selected = View->SelectedImage();
    View->LockUpdate();
    View->Clear();
    View->SetTag(Kind);
    std::vector<TTitleEntry> titles = ListTitleTemplates(GetTitlesTemplatesPath(uint8_t(Kind)),
                                                         Kind == 1 ? GetTitlesTemplatesPath(2) : QString());
    // The sort is stable, so titles that compare as equal keep the order in which they were
    // listed. TitleCategoryOf turns a failed lookup into -1, so an unknown title does not break
    // off the sorting.
    std::stable_sort(titles.begin(), titles.end(), [this](const TTitleEntry &A, const TTitleEntry &B) {
        return CompareTitles(A.Name, TitleCategoryOf(A.Name), B.Name, TitleCategoryOf(B.Name),
                             ActionsNewTitles.get()) < 0;
    });
    for (const TTitleEntry &t : titles) {
        QImageReader reader(t.Picture);
        const QSize size = reader.size();
        // Scaling is left to the reader, which spares keeping full-size pictures: 1920 by 1080 in
        // a 140 by 110 thumbnail becomes 140 by 78. If the size cannot be told beforehand, the
        // picture is read as it is.
        if (size.isValid())
            reader.setScaledSize(size.scaled(View->ThumbWidth(), View->ThumbHeight(), Qt::KeepAspectRatio));
        const QImage picture = reader.read();
        // A title without a readable picture gets no thumbnail, so positions in the view can
        // differ from those in the sorted list. Identify a title by its bottom text.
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

// A lookup that throws gives -1. Such a title matches no chosen row in CopyTitles and appears only
// with all categories, while ImageEnTitlesDblClick treats it like a built-in one because -1 is
// below FInternalTitleCtg.
int32_t TLayerOptionsPanel::TitleCategoryOf(const QString &Name) const
{
    try {
        return GetTitleCtgIndex(Name);
    } catch (...) {
        return -1;
    }
}

// Refills Dest from Src in the same order. The unnamed flag has no effect. Thumbnails are taken
// over as they are, so Dest shows them at the size they were loaded for.
void TLayerOptionsPanel::CopyTitles(TImageEnMView *Src, TImageEnMView *Dest, bool,
                                    const std::vector<int32_t> &Except)
{
    const int32_t selected = Dest->SelectedImage();
    Dest->LockUpdate();
    Dest->Clear();
    Dest->SetTag(Src->Tag());
    const int32_t row = ListBoxTitleCtg->ItemIndex();
    // All titles are taken when no row is chosen or when the chosen key is the one for all
    // categories, whatever its letter case.
    const bool all = row < 0 || row >= ListBoxTitleCtg->Items().Count() ||
                     ListBoxTitleCtg->Items().Strings(row).toLower() == QLatin1String(kAllTitleCategory);
    for (int32_t i = 0; i < Src->ImageCount(); ++i) {
        const QString name = Src->ImageBottomText(i);
        const int32_t category = TitleCategoryOf(name);
        // A filled Except list overrides the chosen row: with Except holding 2 and 5, a title of
        // category 3 is copied even while row 1 is chosen. With an empty list the row decides.
        const bool copy = !Except.empty() ? std::find(Except.begin(), Except.end(), category) == Except.end()
                                          : (all || category == row);
        if (copy)
            Dest->SetImageBottomText(Dest->AppendImage(Src->GetImage(i)), name);
    }
    // The old selection is restored by position if it still fits. The view goes back to the top
    // only if nothing was selected before.
    if (selected >= 0 && selected < Dest->ImageCount())
        Dest->SetSelectedImage(selected);
    else if (selected < 0)
        Dest->SetViewY(0);
    Dest->UnlockUpdate();
}

void TLayerOptionsPanel::ListBoxTitleCtgClick(TObject *)
{
    ButtonsTitleClick(2);
}

// Lays the title over the video, or works out its path and queues it for the add-files timer to
// pick up.
void TLayerOptionsPanel::ImageEnTitlesDblClick(TObject *Sender)
{
    try {
        // A sender that is not a browser stands for the visible one.
        TImageEnMView *browser = dynamic_cast<TImageEnMView *>(Sender);
        if (browser == nullptr)
            browser = FImageEnTitles;
        // The timer rests while the queue is being changed and is started again once the new entry
        // is in it.
        FForm.AddFilesTimer()->SetEnabled(false);
        const int32_t index = browser->SelectedImage();
        if (index < 0)
            return;
        const QString name = browser->ImageBottomText(index);
        const int32_t category = TitleCategoryOf(name);
        // Laying a title over the video needs something on the storyboard. With no frames there, a
        // title from a layer category is queued like the others.
        if (FForm.TimeLineControl()->Model()->FrameList()->Count() > 0 &&
            IsLayerTitleCategory(ListBoxTitleCtg->ItemIndex())) {
            AddLayersTitles(browser);
            return;
        }
        QString path;
        // A built-in title lies in the folder of the chosen type, so folder and name make its
        // path. For an added one the file is looked up and its suffix cut off at the last dot:
        // "x/My.Title.brtz" becomes "x/My.Title".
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

// Opens the titles page and decides which of the two lists starts with a choice. FDefTitlesTypeTag
// remembers that the titles were put first because the storyboard was empty.
void TLayerOptionsPanel::ButtonTitlesClick(TObject *)
{
    PanelContainerOptions->SetVisible(false);
    FForm.SidePages()->SetVisible(true);
    FForm.SidePages()->SetActivePage(PageTitles);
    FForm.PanelToolsRefrButtons(1);
    // With nothing on the storyboard a title is what can be added first; once there is, the next
    // opening goes back to the texts.
    if (FForm.TimeLineControl()->Model()->FrameList()->Count() == 0 && TitlesPageType() == 1) {
        // An empty list ends the method here, before the flag is set and the hint armed.
        if (ListBoxTitleCtg->Count() == 0)
            return;
        FDefTitlesTypeTag = 1;
        // A control that is hidden or disabled raises an exception on SetFocus, so it is asked
        // first.
        if (ListBoxTitleCtg->CanFocus())
            ListBoxTitleCtg->SetFocus();
        ListBoxSimpleTextCtg->SetItemIndex(-1);
        ListBoxTitleCtg->SetItemIndex(0);
        // Setting ItemIndex from code does not raise the list's OnClick, so its work is called
        // directly.
        ButtonsTitleClick(2);
    } else if (FDefTitlesTypeTag == 1) {
        // Cleared at once, so the switch back to the texts happens only at the first such opening;
        // later ones keep the user's own choice.
        FDefTitlesTypeTag = 0;
        if (ListBoxSimpleTextCtg->Count() == 0)
            return;
        if (ListBoxSimpleTextCtg->CanFocus())
            ListBoxSimpleTextCtg->SetFocus();
        ListBoxTitleCtg->SetItemIndex(-1);
        ListBoxSimpleTextCtg->SetItemIndex(0);
        ButtonsTitleClick(1);
    }
    // Comes last, once the page is shown and its lists have settled.
    ArmTitlesPageHint();
}

// The form only passes the click on; FLayerOptions must exist by then.
void TMainForm::ButtonTitlesClick(TObject *Sender)
{
    FLayerOptions->ButtonTitlesClick(Sender);
}
