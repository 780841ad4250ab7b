/*
 * Runs the modal music catalogue, where tracks are browsed, searched, played, downloaded and
 * chosen. ShowMusicLibraryDialog sets the form's fields, then calls InitLibrary, which needs them,
 * then shows it. A category click or a search fills FCurrentTracks, RefreshTrackView fits the
 * controls to it, and PrepareTrackDrawInfo resets the card rectangles that painting fills in and
 * hit tests read. A cover click leads to PlayTrack, which hands a missing file to DownloadTrack
 * and is called again when the download ends. SelectTracks outlives page changes, so a choice can
 * gather tracks from several pages.
 */
#include "src/audiotools/MusicLibraryDialog.h"

#include "platform/audio/Bass.h"
#include "platform/net/IdHTTP.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/audio/BassPlayer.h"
#include "src/audio/QorvMusicLibraryUtils.h"
#include "src/audio/ThreadLoadCoverTracks.h"
#include "src/audiotools/MusicErrorDialog.h"
#include "src/audiotools/MusicLibraryHost.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqUtils.h"
#include "src/titles/NewItemMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

using cutting::Make;
using cutting::MakePanel;
using cutting::Scale;

namespace
{
// Sizes before scaling. At a scale of 1 the cover with its inset of 4 pixels on both sides just
// fills the card's height: 4 + 98 + 4 = 106.
constexpr int32_t CardHeight = 106;
constexpr int32_t CoverSize = 98;
constexpr int32_t StarSize = 16;

QString LibraryLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION935"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

// The same lookup as LibraryLang but in another section, so a key must be asked for through the
// function of the section it lives in.
QString OwnLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("MusicLibrary"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

// The right and bottom edges are outside, so rectangles that touch share no point. An empty
// rectangle holds no point at all, which is why a card that has not been painted yet takes no
// hits.
bool Contains(const TRect &R, const TPoint &P)
{
    return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

TsBitBtn *Button(TComponent *Form, TWinControl *Parent, const char *Name, const char16_t *Caption)
{
    auto *b = Make<TsBitBtn>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    return b;
}
} // namespace

// The placeholder of a track without a cover: a grey note on the cover's light grey.
void DrawMusicNote(TBitmap32 &Bitmap, int32_t Size)
{
    Bitmap.SetSize(Size, Size);
    Bitmap.Clear(TColor32(0xFFCCCCCC));
    QImage Image = Bitmap.Image();
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    QFont Font = P.font();
    // The note is two thirds of the square high, 46 pixels for a Size of 69. Size must be at least
    // 2, since Qt refuses a pixel size of 0.
    Font.setPixelSize(Size * 2 / 3);
    P.setFont(Font);
    P.setPen(QColor(0x80, 0x80, 0x80));
    P.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, QString(QChar(0x266A)));
}

QString MusicTimeText(int64_t Ms)
{
    // Negative input counts as 0 and parts of a second are cut off, not rounded: 125999 ms gives
    // 125 s, shown as 2:05.
    const int64_t s = std::max<int64_t>(Ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg((s / 60) % 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Creates the controls and binds their events but loads no tracks. That waits for InitLibrary,
// because the path, the language and the player are set on the form after construction.
TFormMusicLibrary::TFormMusicLibrary(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormMusicLibrary"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(Scale(914));
    SetClientHeight(Scale(612));
    SetColor(clWhite);

    PanelBottom = MakePanel(this, this, "PanelBottom", alBottom);
    PanelBottom->SetHeight(Scale(43));
    ButtonCancel = Button(this, PanelBottom, "ButtonCancel", u"Отмена");
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    // At a scale of 1 this button spans 784 to 904 of the 914 pixels, and ButtonAdd spans 524 to
    // 774, which leaves 10 pixels between them and 10 at the edge.
    ButtonCancel->SetBounds(ClientWidth() - Scale(130), Scale(7), Scale(120), Scale(30));
    ButtonCancel->SetAnchors({akTop, akRight});
    ButtonAdd = Button(this, PanelBottom, "ButtonAdd", u"Добавить выделенные треки");
    ButtonAdd->SetDefault(true);
    ButtonAdd->SetBounds(ClientWidth() - Scale(390), Scale(7), Scale(250), Scale(30));
    ButtonAdd->SetAnchors({akTop, akRight});

    PanelCategories = MakePanel(this, this, "PanelCategories", alLeft);
    PanelCategories->SetWidth(Scale(249));
    PanelCategories->SetColor(clWhite);
    ListBoxCategories = Make<TsListBox>(this, PanelCategories, "ListBoxCategories");
    ListBoxCategories->SetAlign(alClient);
    // The variable style makes the list ask OnMeasureItem for the height of a row, which the rows
    // that carry a group heading need.
    ListBoxCategories->SetStyle(lbOwnerDrawVariable);
    ListBoxCategories->SetItemHeight(Scale(28));

    PanelRight = MakePanel(this, this, "PanelRight", alClient);
    PanelTitle = MakePanel(this, PanelRight, "PanelTitle", alTop);
    PanelTitle->SetHeight(Scale(43));
    PanelSearch = MakePanel(this, PanelTitle, "PanelSearch", alRight);
    EditSearch = Make<TsEdit>(this, PanelSearch, "EditSearch");
    EditSearch->SetTextHint(QString::fromUtf16(u"Поиск..."));
    ButtonSearchClear = Button(this, PanelSearch, "ButtonSearchClear", u"×");
    ButtonSearchClear->SetHint(QString::fromUtf16(u"Очистить поле поиска"));
    ButtonSearchClear->SetVisible(false);
    // Has to come after EditSearch and ButtonSearchClear are created, because it sets the bounds
    // of both.
    SetSearchWidth(SearchNarrow);
    LabelCategory = Make<TsLabel>(this, PanelTitle, "LabelCategory");
    LabelCategory->SetBounds(Scale(12), Scale(12), Scale(460), Scale(20));
    LabelCategory->Font().Size = 11;
    LabelCategory->Font().Style = TFontStyles{fsBold};

    PanelMyCollectionTop = MakePanel(this, PanelRight, "PanelMyCollectionTop", alTop);
    PanelMyCollectionTop->SetHeight(Scale(43));
    PanelMyCollectionTop->SetVisible(false);
    ButtonAddUserTracks2 =
        Button(this, PanelMyCollectionTop, "ButtonAddUserTracks2", u"Добавить треки в Мою коллекцию");
    ButtonAddUserTracks2->SetBounds(Scale(8), Scale(7), Scale(260), Scale(30));
    ButtonDelUserTracks = Button(this, PanelMyCollectionTop, "ButtonDelUserTracks", u"Удалить");
    ButtonDelUserTracks->SetBounds(Scale(276), Scale(7), Scale(110), Scale(30));

    PanelPlayer = MakePanel(this, PanelRight, "PanelPlayer", alBottom);
    PanelPlayer->SetHeight(Scale(85));
    PanelPlayer->SetVisible(false);
    // The playing track's cover at the left, the controls beside it.
    Image32Cover = Make<TImage32>(this, PanelPlayer, "Image32Cover");
    Image32Cover->SetBounds(Scale(8), Scale(8), Scale(69), Scale(69));
    Image32MusicNote = Make<TImage32>(this, PanelPlayer, "Image32MusicNote");
    // Stays hidden, as it just holds the drawn note that ShowCover shows for a track without a
    // usable cover.
    Image32MusicNote->SetVisible(false);
    DrawMusicNote(Image32MusicNote->Bitmap(), Scale(69));
    // The widths below subtract Cx, so the right edges do not depend on it: the title ends at 512
    // and the position bar at 564, which is 8 short of the end time at 572 (at a scale of 1).
    const int32_t Cx = Scale(76);
    LabelPlayerTitle = Make<TsLabel>(this, PanelPlayer, "LabelPlayerTitle");
    LabelPlayerTitle->SetBounds(Cx + Scale(12), Scale(8), Scale(500) - Cx, Scale(18));
    ButtonClosePlayer = Button(this, PanelPlayer, "ButtonClosePlayer", u"×");
    ButtonClosePlayer->SetHint(QString::fromUtf16(u"Закрыть"));
    ButtonClosePlayer->SetBounds(Scale(620), Scale(4), Scale(24), Scale(24));
    ButtonClosePlayer->SetAnchors({akTop, akRight});
    ButtonPlay = Make<TImageButton>(this, PanelPlayer, "ButtonPlay");
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(28), true);
    ButtonPlay->SetBounds(Cx + Scale(12), Scale(40), Scale(28), Scale(28));
    ButtonStop = Make<TImageButton>(this, PanelPlayer, "ButtonStop");
    DrawClipGlyph(ButtonStop->NormalImage(), TClipGlyph::Stop, Scale(28), true);
    ButtonStop->SetHint(QString::fromUtf16(u"Остановить"));
    ButtonStop->SetBounds(Cx + Scale(44), Scale(40), Scale(28), Scale(28));
    LabelPlayerTime1 = Make<TsLabel>(this, PanelPlayer, "LabelPlayerTime1");
    LabelPlayerTime1->SetBounds(Cx + Scale(80), Scale(46), Scale(40), Scale(18));
    TrackBarPlayer = Make<TPosbar>(this, PanelPlayer, "TrackBarPlayer");
    TrackBarPlayer->SetBounds(Cx + Scale(124), Scale(46), Scale(440) - Cx, Scale(16));
    TrackBarPlayer->SetAnchors({akTop, akLeft, akRight});
    LabelPlayerTime2 = Make<TsLabel>(this, PanelPlayer, "LabelPlayerTime2");
    LabelPlayerTime2->SetBounds(Scale(572), Scale(46), Scale(40), Scale(18));
    LabelPlayerTime2->SetAnchors({akTop, akRight});
    TimerPlayer = new TTimer(this);
    TimerPlayer->SetName(QStringLiteral("TimerPlayer"));
    // Off until PlayTrack starts it. After that TimerPlayerTimer switches it back on at the end of
    // each successful tick.
    TimerPlayer->SetEnabled(false);
    TimerPlayer->SetInterval(33);

    ListBoxTracks = Make<TsListBox>(this, PanelRight, "ListBoxTracks");
    ListBoxTracks->SetAlign(alClient);
    ListBoxTracks->SetStyle(lbOwnerDrawFixed);
    // A row is a card of 106 and a gap of 8 below it. Change this together with CardHeight.
    ListBoxTracks->SetItemHeight(Scale(114));
    ListBoxTracks->SetColor(clWhite);
    ListBoxTracks->SetShowHint(true);

    PanelEmpty = MakePanel(this, PanelRight, "PanelEmpty", alClient);
    PanelEmpty->SetVisible(false);
    LabelEmpty = Make<TsLabel>(this, PanelEmpty, "LabelEmpty");
    LabelEmpty->SetBounds(Scale(20), Scale(40), Scale(600), Scale(20));
    PanelEmptyMyCollection = MakePanel(this, PanelRight, "PanelEmptyMyCollection", alClient);
    PanelEmptyMyCollection->SetVisible(false);
    LabelEmptyMyCollection = Make<TsLabel>(this, PanelEmptyMyCollection, "LabelEmptyMyCollection");
    LabelEmptyMyCollection->SetAutoSize(false);
    LabelEmptyMyCollection->SetWordWrap(true);
    LabelEmptyMyCollection->SetAlignment(taCenter);
    LabelEmptyMyCollection->SetCaption(
        QString::fromUtf16(u"Ваша коллекция пуста, для добавления треков\r\nнажмите кнопку ниже"));
    LabelEmptyMyCollection->SetBounds(Scale(20), Scale(120), Scale(620), Scale(40));
    ButtonAddUserTracks1 =
        Button(this, PanelEmptyMyCollection, "ButtonAddUserTracks1", u"Добавить треки в Мою коллекцию");
    ButtonAddUserTracks1->SetBounds(Scale(200), Scale(170), Scale(260), Scale(32));

    // A row that opens a group is twice as high, to make room for the heading above its text. The
    // first three rows share a null category, so of these just row 0 has a heading. The next one
    // comes where the category object differs from that of the row before. With an item height of
    // 28 such a row is 56 high.
    ListBoxCategories->OnMeasureItem = [this](TWinControl *, int32_t Index, int32_t &Height) {
        Height = ListBoxCategories->ItemHeight();
        if (Index == 0 || (Index > 0 && Index < int32_t(CategoriesObjects.size()) &&
                           CategoriesObjects[Index] != CategoriesObjects[Index - 1]))
            Height *= 2;
    };
    ListBoxCategories->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect, TOwnerDrawState) {
        ListBoxCategoriesDrawItem(Index, Rect);
    };
    ListBoxCategories->OnClick = [this](TObject *S) { ListBoxCategoriesClick(S); };
    ListBoxTracks->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect, TOwnerDrawState) {
        ListBoxTracksDrawItem(Index, Rect);
    };
    ListBoxTracks->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
        ListBoxTracksMouseDown(S, B, Sh, X, Y);
    };
    ListBoxTracks->OnMouseMove = [this](TObject *S, TShiftState Sh, int32_t X, int32_t Y) {
        ListBoxTracksMouseMove(S, Sh, X, Y);
    };
    // The hover look and the held keys' selection look follow at once.
    ListBoxTracks->OnMouseLeave = [this](TObject *) { ListBoxTracks->Invalidate(); };
    ListBoxTracks->OnKeyDown = [this](TObject *, uint16_t &, TShiftState) { ListBoxTracks->Invalidate(); };
    ListBoxTracks->OnKeyUp = [this](TObject *, uint16_t &, TShiftState) { ListBoxTracks->Invalidate(); };
    for (TsListBox *List : {ListBoxCategories, ListBoxTracks})
        List->OnMouseWheel = [this](TObject *, TShiftState, int32_t, TPoint MousePos, bool &Handled) {
            FormMouseWheel(MousePos, Handled);
        };
    EditSearch->OnEnter = [this](TObject *S) { EditSearchEnter(S); };
    EditSearch->OnExit = [this](TObject *S) { EditSearchExit(S); };
    EditSearch->OnChange = [this](TObject *S) { EditSearchChange(S); };
    ButtonSearchClear->OnClick = [this](TObject *S) { ButtonSearchClearClick(S); };
    ButtonAdd->OnClick = [this](TObject *S) { ButtonAddClick(S); };
    ButtonAddUserTracks1->OnClick = [this](TObject *S) { ButtonAddUserTracks1Click(S); };
    // Both add buttons lead to one handler: this one stands above a filled collection, the other
    // in the panel shown for an empty one.
    ButtonAddUserTracks2->OnClick = [this](TObject *S) { ButtonAddUserTracks1Click(S); };
    ButtonDelUserTracks->OnClick = [this](TObject *S) { ButtonDelUserTracksClick(S); };
    ButtonPlay->OnClick = [this](TObject *S) { ButtonPlayClick(S); };
    ButtonStop->OnClick = [this](TObject *S) { ButtonStopClick(S); };
    ButtonClosePlayer->OnClick = [this](TObject *) { ClosePlayer(); };
    TimerPlayer->SetOnTimer([this](TObject *S) { TimerPlayerTimer(S); });
    // Seeks once, when a drag of the position ends. While the drag lasts TimerPlayerTimer reads
    // the bar instead of moving it.
    TrackBarPlayer->OnChangePosEnd = [this](TObject *, TMovingState State, int64_t NewPosition) {
        if (State == msProgress && BassPlayer)
            BassPlayer->SetPosition(NewPosition);
    };
    // The download code reports errors through this field, so another function assigned here takes
    // over its messages without a change to that code.
    ShowError = [this](const QString &Text) { ShowMusicError(this, Text); };

    TranslateForm(this, QString());
    SetCaption(LibraryLang("CAPTION_MUSIC_LIB_MAIN", u"Каталог музыки"));
    DoCreate();
}

TFormMusicLibrary::~TFormMusicLibrary()
{
    // The callbacks of a download capture this form, so the download is stopped before anything
    // the form owns goes away.
    StopLastDownload();
    // Joined here, so no cover notice reaches a window going away.
    ThreadLoadCoverTracks.reset();
    // A click on a star changes the favourite mark in memory only, so this save is what keeps it,
    // unless adding or deleting own tracks has saved the library before.
    if (!MusicLibraryPath.isEmpty())
        QorvMusicLibrary.SaveToFolder(MusicLibraryPath);
    DoDestroy();
}

void TFormMusicLibrary::DoShow()
{
    // Held from the first show until DoClose. The test keeps a repeated show from making a second
    // one.
    if (!FDeviceKeeper)
        FDeviceKeeper = std::make_unique<TBassDeviceKeeper>();
    TForm::DoShow();
}

void TFormMusicLibrary::DoClose(TCloseAction &Action)
{
    // The player belongs to the caller and would play on after the window is gone. It is closed
    // while the device keeper still exists, so keep this order.
    ClosePlayer();
    FDeviceKeeper.reset();
    TForm::DoClose(Action);
}

void TFormMusicLibrary::InitLibrary()
{
    // An empty path or one that is not a folder falls back to the library beside the program.
    // ProgramFolder is joined without a separator and so has to end in one.
    if (MusicLibraryPath.isEmpty() || !QFileInfo(MusicLibraryPath).isDir())
        MusicLibraryPath = ProgramFolder + QStringLiteral("Audio/MusicLibrary/");
    // The rest of the form appends Audio/, Cover/ and Temp/ straight to this path, so the
    // delimiter at its end must be there.
    MusicLibraryPath = IncludeTrailingPathDelimiter(MusicLibraryPath);
    if (MusicLibraryLanguage.isEmpty())
        MusicLibraryLanguage = QStringLiteral("russian");
    QorvMusicLibrary.LoadFromFolder(MusicLibraryPath, MusicLibraryLanguage, false);
    // The list of new tracks comes from the program's folder even when the library itself is
    // loaded from elsewhere.
    ActionsNewMusics = std::make_unique<TActionsNewMusics>();
    ActionsNewMusics->LoadNewMusicsFromFile(
        ProgramFolder + QStringLiteral("Audio/MusicLibrary/NewTracks.dat"), true);
    ThreadLoadCoverTracks = std::make_unique<TThreadLoadCoverTracks>(false, MusicLibraryPath);
    // Covers can arrive before the window is shown, when there is nothing to repaint. The handler
    // captures the form, which is why the destructor ends the thread first.
    ThreadLoadCoverTracks->OnLoadCover = [this](TObject *) {
        if (Visible())
            ListBoxTracks->Invalidate();
    };
    FillCategories();
    // Setting ItemIndex from code does not raise OnClick, so the handler is called by hand to load
    // the first page.
    if (ListBoxCategories->Count() > 0) {
        ListBoxCategories->SetItemIndex(0);
        ListBoxCategoriesClick(this);
    }
}

// Finds the texts by comparing pointers, so Category must be one of the library's own category
// objects or null. Group picks the heading above a group of rows, otherwise the form for the page
// title is given. The null of the first three rows matches no entry and gets the general catalogue
// caption.
QString TFormMusicLibrary::GetCategoryCaption(const TLibraryCategory *Category, bool Group) const
{
    struct TCaption {
        const TLibraryCategory *Category;
        const char *Key;
        const char16_t *Group, *Title;
    };
    const TQorvMusicLibrary &L = QorvMusicLibrary;
    const TCaption Captions[] = {
        {L.CategoryCategories(), "CATEGORIES", u"Категории", u"Категория"},
        {L.CategoryGenres(), "GENRES", u"Жанры", u"Жанр"},
        {L.CategoryTempo(), "TEMPO", u"Темп", u"Темп"},
        {L.CategoryTimes(), "TIME", u"Длительность", u"Длительность"},
        {L.CategoryMoods(), "MOODS", u"Настроение", u"Настроение"},
        {L.CategoryVocal(), "VOCAL", u"Вокал", u"Вокал"},
        {L.CategoryRating(), "RATING", u"Оценка", u"Оценка"},
    };
    for (const TCaption &C : Captions)
        if (C.Category == Category) {
            // The suffix tells the two forms apart: genres look up CAPTION_MUSIC_CATEGORY_GENRES_1
            // as a heading and CAPTION_MUSIC_CATEGORY_GENRES_2 as a title.
            const QByteArray Key = QByteArray("CAPTION_MUSIC_CATEGORY_") + C.Key + (Group ? "_1" : "_2");
            return LibraryLang(Key.constData(), Group ? C.Group : C.Title);
        }
    return LibraryLang(Group ? "CAPTION_MUSIC_CATEGORY_FIRST_1" : "CAPTION_MUSIC_CATEGORY_FIRST_2",
                       u"Каталог музыки");
}

// Builds two parallel lists, the row texts and their category objects. A row text packs three
// things as index/caption\count, which GetEntryIndex, GetEntryCaption and GetEntryCount take apart
// again. Value 3 with 12 tracks becomes 3/caption\12, while the first three rows have no index
// part. Their positions 0, 1 and 2 are fixed, since other methods test for them.
void TFormMusicLibrary::FillCategories()
{
    ListBoxCategories->Clear();
    CategoriesList.clear();
    CategoriesObjects.clear();
    const auto Add = [this](const QString &Text, const TLibraryCategory *Object) {
        CategoriesList.append(Text);
        CategoriesObjects.push_back(Object);
    };
    Add(LibraryLang("CAPTION_MUSIC_ALL_TRACKS", u"Все треки") + u'\\' +
            QString::number(QorvMusicLibrary.Count()),
        nullptr);
    Add(LibraryLang("CAPTION_MUSIC_FAV_TRACKS", u"Избранное") + u'\\' +
            QString::number(QorvMusicLibrary.SearchFavoritesTracks().size()),
        nullptr);
    Add(LibraryLang("CAPTION_MUSIC_USER_TRACKS", u"Моя коллекция") + u'\\' +
            QString::number(QorvMusicLibrary.SearchUserTracks().size()),
        nullptr);
    const TLibraryCategory *Listed[] = {QorvMusicLibrary.CategoryCategories(),
                                        QorvMusicLibrary.CategoryGenres(), QorvMusicLibrary.CategoryTempo(),
                                        QorvMusicLibrary.CategoryTimes(), QorvMusicLibrary.CategoryMoods()};
    for (const TLibraryCategory *C : Listed) {
        // The first value of these lists is a heading of the source data, not a value; the
        // durations have none.
        for (int32_t i = C == QorvMusicLibrary.CategoryTimes() ? 0 : 1; !C->GetValue(i).isEmpty(); ++i) {
            // The tracks are searched by the source value and the row shows the GUI value. The
            // index kept in the text lets a click get back to the source value. The loop ends at
            // the first empty value, so an empty one in the middle would hide those after it.
            const size_t n = QorvMusicLibrary.SearchTracks(C, C->GetValue(i)).size();
            Add(QString::number(i) + u'/' + C->GetGUIValue(i) + u'\\' + QString::number(n), C);
        }
    }
    // The list box is filled last, because measuring a row reads CategoriesObjects at its index
    // and at the one before.
    for (const QString &S : CategoriesList)
        ListBoxCategories->Items().Add(S);
}

// Rewrites the text of row 1 in place, which keeps the list's selection and scroll position, as
// FillCategories would not. The rows are painted from CategoriesList and not from the list box
// items, so the caller only has to invalidate the list.
void TFormMusicLibrary::UpdateFavoritesCount()
{
    if (CategoriesList.size() >= 2)
        CategoriesList[1] = LibraryLang("CAPTION_MUSIC_FAV_TRACKS", u"Избранное") + u'\\' +
                            QString::number(QorvMusicLibrary.SearchFavoritesTracks().size());
}

// The same for row 2. ListBoxCategoriesClick and RefreshTrackView also know the user's collection
// by this index, so a row put before it means changing all of them.
void TFormMusicLibrary::UpdateUserTracksCount()
{
    if (CategoriesList.size() >= 3)
        CategoriesList[2] = LibraryLang("CAPTION_MUSIC_USER_TRACKS", u"Моя коллекция") + u'\\' +
                            QString::number(QorvMusicLibrary.SearchUserTracks().size());
}

void TFormMusicLibrary::ListBoxCategoriesDrawItem(int32_t Index, const TRect &Rect)
{
    if (Index < 0 || Index >= CategoriesList.size())
        return;
    TCanvas &C = *ListBoxCategories->Canvas();
    TRect Row = Rect;
    const int32_t H = ListBoxCategories->ItemHeight();
    // A rectangle higher than one item means that OnMeasureItem made room for a heading. The extra
    // height at the top is the heading's and the last H pixels are the row's: 56 splits into 28
    // and 28.
    if (Rect.Height() > H) {
        TRect Header = Rect;
        Header.Bottom -= H;
        C.Brush().Style = bsSolid;
        C.Brush().Color = TColor(0xCCCCCC);
        C.FillRect(Header);
        C.Font().Size = 10;
        C.Font().Style = TFontStyles{fsBold};
        C.Font().Color = TColor(0x444444);
        TRect T = Header;
        T.Left += 6;
        DrawTextEx(C, GetCategoryCaption(CategoriesObjects[Index], true), T,
                   DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        Row.Top += H;
    }
    // During a search no row is highlighted, as the page does not come from one. The list keeps
    // its ItemIndex, which is how the category page comes back when the search ends.
    const bool Selected = ListBoxCategories->ItemIndex() == Index && !SearchMode;
    C.Brush().Style = bsSolid;
    // TColor holds its bytes as blue, green, red, so the selected colour is a light blue.
    C.Brush().Color = Selected ? TColor(0xFFCF7C) : ListBoxCategories->Color();
    C.FillRect(Row);
    const QString &Text = CategoriesList[Index];
    const int32_t n = GetEntryCount(Text);
    C.Font().Size = 9;
    C.Font().Style = TFontStyles{};
    // The caption may run up to the count. With Row.Right at 240 and a count 30 pixels wide the
    // count starts at 206 and the caption ends at 202. Without tracks no count is drawn and the
    // caption gets that room too.
    int32_t CountLeft = Row.Right - 4;
    if (n > 0) {
        C.Font().Color = TColor(0x888888);
        const QString Count = QStringLiteral("(%1)").arg(n);
        CountLeft = Row.Right - 4 - C.TextWidth(Count);
        DrawTextEx(C, Count, TRect{CountLeft, Row.Top, Row.Right - 4, Row.Bottom - 1},
                   DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    C.Font().Color = TColor(0x222222);
    DrawTextEx(C, GetEntryCaption(Text), TRect{Row.Left + 16, Row.Top, CountLeft - 4, Row.Bottom},
               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    C.Pen().Color = TColor(0xCCCCCC);
    C.Brush().Color = TColor(0xCCCCCC);
    // A line one pixel high along the bottom edge divides the rows.
    C.FillRect(TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
}

// Loads the page of the selected category. It is also called from code whenever the page must be
// rebuilt, so it must not rely on a real click. It ends a search and playback but leaves
// SelectTracks alone.
void TFormMusicLibrary::ListBoxCategoriesClick(TObject *)
{
    // Must be off before RefreshTrackView runs, which takes the search mode as the reason to keep
    // the text in the search box.
    SearchMode = false;
    CurrentGenre.clear();
    FCurrentTracks.clear();
    CurrentTracksDrawInfo.clear();
    ClosePlayer();
    const int32_t Index = ListBoxCategories->ItemIndex();
    if (Index >= 0 && Index < CategoriesList.size()) {
        if (Index == 1)
            FCurrentTracks = QorvMusicLibrary.SearchFavoritesTracks();
        else if (Index == 2)
            FCurrentTracks = QorvMusicLibrary.SearchUserTracks();
        else {
            // Row 0 has no category object and asks for tracks with a null category and an empty
            // value. For a row of a category the number before the slash picks the source value,
            // so 3/caption searches for GetValue(3).
            const TLibraryCategory *C = CategoriesObjects[Index];
            const QString Value = C ? C->GetValue(GetEntryIndex(CategoriesList[Index])) : QString();
            FCurrentTracks = QorvMusicLibrary.SearchTracks(C, Value);
            // Set on genre pages only. DrawTrackItem then puts the author on the second line of a
            // card, as the genre would be the same on each card.
            if (C == QorvMusicLibrary.CategoryGenres())
                CurrentGenre = C->GetGUIValue(Value);
        }
    }
    RefreshTrackView();
    // Resizes the rectangle list to the new page before the next paint. DrawTrackItem stores
    // nothing for a card beyond its end, and such a card could not be clicked.
    PrepareTrackDrawInfo();
    ListBoxCategories->Invalidate();
    ListBoxTracks->Invalidate();
    // The most recent selected track of this page in the middle, else the top.
    int32_t Top = 0;
    // SelectTracks is in the order of selection, so going backwards finds the latest one first.
    for (auto It = SelectTracks.rbegin(); It != SelectTracks.rend(); ++It) {
        const auto Found = std::find(FCurrentTracks.begin(), FCurrentTracks.end(), *It);
        if (Found != FCurrentTracks.end()) {
            // Two cards share a row: a track at position 41 is in row 20, and with 4 rows in view
            // the list starts at row 18. The lower limit of 1 keeps the division from a zero item
            // height.
            const int32_t Rows = ListBoxTracks->Height() / std::max(1, ListBoxTracks->ItemHeight());
            Top = std::max(0, int32_t(Found - FCurrentTracks.begin()) / 2 - Rows / 2);
            break;
        }
    }
    if (ListBoxTracks->Count() > 0)
        ListBoxTracks->SetTopIndex(Top);
}

void TFormMusicLibrary::EditSearchChange(TObject *)
{
    // An emptied box ends the search, and the page of the category still selected in the list is
    // loaded instead.
    SearchMode = !EditSearch->Text().isEmpty();
    ClosePlayer();
    if (!SearchMode) {
        ListBoxCategoriesClick(this);
        return;
    }
    // Results can mix genres, so the cards go back to showing the genre on their second line.
    CurrentGenre.clear();
    FCurrentTracks = QorvMusicLibrary.SearchTracks(EditSearch->Text());
    RefreshTrackView();
    PrepareTrackDrawInfo();
    ListBoxCategories->Invalidate();
    ListBoxTracks->Invalidate();
}

// Takes a width before scaling. Within the resulting W the edit field runs from 4 to W - 32 and
// the clear button from W - 30 to W - 6, at a scale of 1.
void TFormMusicLibrary::SetSearchWidth(int32_t Width)
{
    PanelSearch->SetWidth(Scale(Width));
    const int32_t W = PanelSearch->Width();
    EditSearch->SetBounds(Scale(4), Scale(9), W - Scale(36), Scale(24));
    ButtonSearchClear->SetBounds(W - Scale(30), Scale(9), Scale(24), Scale(24));
}

void TFormMusicLibrary::EditSearchEnter(TObject *)
{
    SetSearchWidth(SearchWide);
}

void TFormMusicLibrary::EditSearchExit(TObject *)
{
    // A box with text in it stays wide when it loses the focus, so the query can still be read.
    if (EditSearch->Text().isEmpty())
        SetSearchWidth(SearchNarrow);
}

void TFormMusicLibrary::FormMouseWheel(const TPoint &MousePos, bool &Handled)
{
    // The first turn over an unfocused list only focuses it, so the page does not jump unasked.
    for (TsListBox *List : {ListBoxCategories, ListBoxTracks}) {
        // MousePos is in screen coordinates and is converted for each list. The list under the
        // pointer is the one dealt with, and if there is none, Handled is left alone.
        const TPoint P = List->ScreenToClient(MousePos);
        if (P.X < 0 || P.Y < 0 || P.X >= List->ClientWidth() || P.Y >= List->ClientHeight())
            continue;
        // For a focused list Handled is left as it came, which leaves the scrolling to the list
        // itself.
        if (!List->Focused()) {
            if (List->CanFocus())
                List->SetFocus();
            Handled = true;
        }
        return;
    }
}

void TFormMusicLibrary::ButtonSearchClearClick(TObject *)
{
    // The change event of the box loads the category page through EditSearchChange. What follows
    // settles the mode and the captions.
    EditSearch->SetText(QString());
    SearchMode = false;
    RefreshTrackView();
}

// Brings the captions, the number of rows, the panels and the button states in line with
// FCurrentTracks, SearchMode and SelectTracks. It searches for no tracks itself, so a caller that
// changes the page fills FCurrentTracks first.
void TFormMusicLibrary::RefreshTrackView()
{
    const int32_t Count = int32_t(FCurrentTracks.size());
    const int32_t Index = ListBoxCategories->ItemIndex();
    if (SearchMode) {
        // The singular text serves a count of exactly 1, the other one the rest, including 0. Both
        // carry %d where the number goes.
        const QString Format = Count == 1
                                   ? LibraryLang("CAPTION_MUSIC_SEARCH_2", u"Поиск: найден %d трек")
                                   : LibraryLang("CAPTION_MUSIC_SEARCH_1", u"Поиск: найдено %d треков");
        LabelCategory->SetCaption(QString(Format).replace(QStringLiteral("%d"), QString::number(Count)));
    } else if (Index >= 0 && Index < CategoriesList.size()) {
        // A label takes a single ampersand as the mark of a shortcut letter, so one in a category
        // name is doubled to be shown.
        LabelCategory->SetCaption(QString(GetCategoryCaption(CategoriesObjects[Index], false) +
                                          QStringLiteral(" - ") + GetEntryCaption(CategoriesList[Index]))
                                      .replace(QStringLiteral("&"), QStringLiteral("&&")));
    }
    ButtonSearchClear->SetVisible(SearchMode && !EditSearch->Text().isEmpty());
    if (!SearchMode) {
        // Emptying the text raises EditSearchChange, which comes back here through
        // ListBoxCategoriesClick. That inner pass finds the box empty and goes no deeper.
        if (!EditSearch->Text().isEmpty())
            EditSearch->SetText(QString());
        EditSearchExit(this);
    }
    // An odd track gets a row of its own: 7 tracks make 3 + 1 = 4 rows.
    const int32_t Rows = Count / 2 + Count % 2;
    // The items are empty strings, since painting works from the row index. Only the difference in
    // rows is added or removed, so a click on a card, which also ends up here, does not make the
    // list jump.
    while (ListBoxTracks->Count() < Rows)
        ListBoxTracks->Items().Add(QString());
    while (ListBoxTracks->Count() > Rows)
        ListBoxTracks->Items().Delete(0);
    // While a search runs, row 2 can still be the selected one, but the page shows results and not
    // the collection.
    const bool Own = !SearchMode && Index == 2;
    PanelMyCollectionTop->SetVisible(Own && Count > 0);
    PanelEmptyMyCollection->SetVisible(Own && Count == 0);
    // Reads the visibility set just above, so this must come after it. At most one of the two
    // empty panels shows.
    PanelEmpty->SetVisible(Count == 0 && !PanelEmptyMyCollection->Visible());
    LabelEmpty->SetCaption(SearchMode ? LibraryLang("CAPTION_MUSIC_EMPTY_2", u"Треки не найдены...")
                                      : LibraryLang("CAPTION_MUSIC_EMPTY_1", u"(пусто)"));
    // Looks at the whole selection and not just at this page, so an own track selected elsewhere
    // enables deleting too.
    ButtonDelUserTracks->SetEnabled(std::any_of(SelectTracks.begin(), SelectTracks.end(),
                                                [](const TLibraryTrack *T) { return T->IsUserTrack; }));
    ButtonAdd->SetEnabled(!SelectTracks.empty());
}

void TFormMusicLibrary::PrepareTrackDrawInfo()
{
    // The rectangles start out empty and hold no point until DrawTrackItem has painted the card,
    // so a card that has not been drawn yet cannot be hit.
    CurrentTracksDrawInfo.assign(FCurrentTracks.size(), musiclibrary::TTrackDrawInfo{});
    for (size_t i = 0; i < FCurrentTracks.size(); ++i)
        CurrentTracksDrawInfo[i].Track = FCurrentTracks[i];
}

// Paints one row, which holds the cards 2 * Index and 2 * Index + 1. The last row of an odd count
// has just the left one.
void TFormMusicLibrary::ListBoxTracksDrawItem(int32_t Index, const TRect &Rect)
{
    if (Index < 0)
        return;
    TCanvas &C = *ListBoxTracks->Canvas();
    C.Brush().Style = bsSolid;
    C.Brush().Color = ListBoxTracks->Color();
    C.FillRect(Rect);
    // The 26 pixels are 8 at the left, 10 between the cards and 8 at the right. A row 646 wide
    // gives cards of 310, from 8 to 318 and from 328 to 638.
    const int32_t W = (Rect.Width() - Scale(26)) / 2;
    const size_t Left = size_t(2 * Index);
    if (Left < FCurrentTracks.size())
        DrawTrackItem(C, Rect.Left + Scale(8), Rect.Top, W, int32_t(Left), FCurrentTracks[Left]);
    if (Left + 1 < FCurrentTracks.size())
        DrawTrackItem(C, Rect.Left + W + Scale(18), Rect.Top, W, int32_t(Left + 1), FCurrentTracks[Left + 1]);
}

// Paints one card and records where its parts came out, so what can be clicked follows from what
// was last painted. The states it shows (selected, favourite, new, downloading, playing, hovered)
// are read afresh at each paint, so invalidating the list is enough to update them.
void TFormMusicLibrary::DrawTrackItem(TCanvas &Canvas, int32_t X, int32_t Y, int32_t W, int32_t CardIndex,
                                      TLibraryTrack *Track)
{
    if (!Track)
        return;
    const int32_t H = Scale(CardHeight);
    const TRect Card{X, Y, X + W, Y + H};
    Canvas.Brush().Style = bsSolid;
    Canvas.Pen().Style = psSolid;
    Canvas.Pen().Color = TColor(0xDDDDDD);
    Canvas.Brush().Color = IsSelected(Track) ? TColor(0xF7E3B0) : TColor(0xF4F4F4);
    Canvas.Rectangle(Card);

    // On a genre page the author goes first and the genre stands in for a missing one. On other
    // pages it is the other way round. If both are empty there is no second line and the title
    // moves down to fill the gap.
    const QString Second = !CurrentGenre.isEmpty() ? (Track->Author.isEmpty() ? CurrentGenre : Track->Author)
                                                   : (Track->Genre.isEmpty() ? Track->Author : Track->Genre);
    const int32_t TextLeft = X + Scale(108);
    Canvas.Brush().Style = bsClear;
    Canvas.Font().Size = 10;
    Canvas.Font().Style = TFontStyles{fsBold};
    Canvas.Font().Color = TColor(0x222222);
    const uint32_t Flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_LEFT;
    if (Second.isEmpty())
        DrawTextEx(Canvas, Track->Title, TRect{TextLeft, Y + Scale(32), X + W - 8, Y + Scale(48)}, Flags);
    else {
        DrawTextEx(Canvas, Track->Title, TRect{TextLeft, Y + Scale(14), X + W - 8, Y + Scale(30)}, Flags);
        Canvas.Font().Style = TFontStyles{};
        Canvas.Font().Size = 9;
        Canvas.Font().Color = TColor(0x555555);
        DrawTextEx(Canvas, Second, TRect{TextLeft, Y + Scale(34), X + W - 8, Y + Scale(50)}, Flags);
    }
    Canvas.Font().Style = TFontStyles{};
    Canvas.Font().Size = 8;
    Canvas.Font().Color = TColor(0x888888);
    DrawTextEx(Canvas,
               LibraryLang("CAPTION_MUSIC_DURATION", u"Длительность") + QStringLiteral(": ") +
                   MusicTimeText(Track->Duration),
               TRect{TextLeft, Y + Scale(54), X + W - 8, Y + Scale(67)}, Flags);

    const int32_t Star = Scale(StarSize);
    // At a scale of 1 this square runs from X + W - 34 to X + W - 14. Its 20 pixels are more than
    // the star's 16, so a click just beside the star still counts.
    const TRect Fav{X + W - Star - Scale(18), Y + Scale(76), X + W - Scale(14), Y + Scale(76) + Star + 4};
    Canvas.Brush().Style = bsSolid;
    Canvas.Pen().Color = TColor(0x00A5FF);
    Canvas.Brush().Color = Track->IsFavorites ? TColor(0x00A5FF) : TColor(0xFFFFFF);
    // A five-pointed star in the favourites square.
    std::vector<TPoint> Points;
    const double Cx = Fav.Left + 4 + Star / 2.0, Cy = Fav.Top + 4 + Star / 2.0;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the top, alternate between the tips and the
        // notches. A star of 16 has radii of 8 and 3.2.
        const double R = (i % 2 ? 0.4 : 1.0) * Star / 2.0, A = -M_PI / 2 + i * M_PI / 5;
        Points.push_back(
            TPoint{int32_t(std::lround(Cx + R * std::cos(A))), int32_t(std::lround(Cy + R * std::sin(A)))});
    }
    Canvas.Polygon(Points);

    if (ActionsNewMusics && ActionsNewMusics->IsNewMusics(Track->FileName)) {
        // The new-track badge left of the star.
        Canvas.Font().Style = TFontStyles{fsBold};
        Canvas.Font().Size = 7;
        Canvas.Font().Color = TColor(0xFFFFFF);
        // As wide as the language's word needs.
        const int32_t BadgeW = std::max(Scale(32), Canvas.TextWidth(CAPTION_NEW_BADGE) + Scale(6));
        const int32_t BadgeH = Scale(18);
        // The right edge of the badge is fixed at X + W - 43 at a scale of 1, which is 9 pixels
        // left of the star's square. A longer word therefore widens the badge to the left and not
        // into the star.
        const int32_t Left = X + W - (Star + 4) - BadgeW - Scale(23);
        const TRect Badge{Left, Y + Scale(80), Left + BadgeW, Y + Scale(80) + BadgeH};
        Canvas.Brush().Color = TColor(0x2020D8);
        Canvas.FillRect(Badge);
        Canvas.Brush().Style = bsClear;
        DrawTextEx(Canvas, CAPTION_NEW_BADGE, Badge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The clear brush was for the text on the badge. The cover square below is filled with the
        // brush, so it has to be solid again.
        Canvas.Brush().Style = bsSolid;
        Canvas.Font().Style = TFontStyles{};
    }

    const bool Downloading = LastDownloadThread && Track == LastDownloadTrack;
    // The pointer is read at paint time and not taken from an event, which is why the mouse
    // handlers only need to invalidate the list for the hover look.
    const TPoint MousePoint = ListBoxTracks->ScreenToClient(Mouse->CursorPos());
    // The whole card counts for hovering and not just the cover. A track being downloaded shows
    // its progress instead.
    const bool Hover = !Downloading && Contains(Card, MousePoint);
    const int32_t Cs = Scale(CoverSize);
    const TRect Cover{X + 4, Y + 4, X + 4 + Cs, Y + 4 + Cs};
    // Without a pen the progress sector gets no outline.
    Canvas.Pen().Style = psClear;
    Canvas.Brush().Color = Downloading ? TColor(0x444444) : TColor(0xCCCCCC);
    Canvas.FillRect(Cover);
    if (!Downloading) {
        // While a cover cannot be drawn this gives false and a sound sign takes its place. The
        // loader's notice repaints the list later.
        const bool Drawn = ThreadLoadCoverTracks &&
                           ThreadLoadCoverTracks->DrawCoverPngImage(Track->Cover, Canvas, X + 4, Y + 4);
        if (!Drawn || Hover) {
            // The pause sign is for the hovered card whose track is playing right now. A paused or
            // stopped one shows the play sign.
            const bool Playing =
                Hover && BassPlayer && Track == LastBassTrack && BassPlayer->Mode() == bsmPlay;
            TPicture Glyph;
            // The sign is half the cover's size and lies over its middle. For a cover of 98 it is
            // 49 wide and starts 24 pixels in.
            DrawClipGlyph(Glyph,
                          !Hover    ? TClipGlyph::SoundOn
                          : Playing ? TClipGlyph::Pause
                                    : TClipGlyph::Play,
                          Cs / 2, !Hover);
            if (Glyph.Graphic())
                Canvas.StretchDraw(
                    TRect{X + 4 + Cs / 4, Y + 4 + Cs / 4, X + 4 + Cs / 4 + Cs / 2, Y + 4 + Cs / 4 + Cs / 2},
                    Glyph.Graphic()->ToImage());
        }
    } else if (LastDownloadProgress > 0) {
        // The sector grows clockwise from 12 o'clock.
        Canvas.Brush().Color = TColor(0xF2CE00);
        std::vector<TPoint> Pie{TPoint{(Cover.Left + Cover.Right) / 2, (Cover.Top + Cover.Bottom) / 2}};
        const double R = Cs / 2.0;
        // One step per percent keeps the arc smooth, and at least two steps give a small sector an
        // area. At 25 the points run from -90 to 0 degrees, a quarter of the circle, and the
        // polygon has 26 of them besides the centre.
        const int Steps = std::max(2, LastDownloadProgress);
        for (int i = 0; i <= Steps; ++i) {
            const double A = -M_PI / 2 + 2 * M_PI * (LastDownloadProgress / 100.0) * i / Steps;
            Pie.push_back(TPoint{int32_t(std::lround(Pie[0].X + R * std::cos(A))),
                                 int32_t(std::lround(Pie[0].Y + R * std::sin(A)))});
        }
        Canvas.Polygon(Pie);
    }
    Canvas.Pen().Style = psSolid;
    // A paint can come after FCurrentTracks has changed but before PrepareTrackDrawInfo has
    // resized the list, so the index is checked. The last rectangle, for the rating, stays empty,
    // as no rating is drawn.
    if (CardIndex >= 0 && CardIndex < int32_t(CurrentTracksDrawInfo.size()))
        CurrentTracksDrawInfo[size_t(CardIndex)] =
            musiclibrary::TTrackDrawInfo{Track, Card, Cover, Fav, TRect{}};
}

// Finds the card and its part under a point in list coordinates. Only rows in view are tested,
// because cards scrolled out keep the rectangles of their last paint and these could overlap the
// ones now visible.
void TFormMusicLibrary::TrackHitTest(const TPoint &P, int32_t &CardIndex, TLibraryTrack *&Track,
                                     uint8_t &Part) const
{
    CardIndex = -1;
    Track = nullptr;
    Part = thpNone;
    // Probes just inside the top left corner, and below at the bottom edge. A probe that meets no
    // row gives -1, and the search then starts at the first row or runs to the last.
    int32_t First = ListBoxTracks->ItemAtPos(TPoint{4, 4}, true);
    if (First < 0)
        First = 0;
    int32_t Last = ListBoxTracks->ItemAtPos(TPoint{4, ListBoxTracks->Height() - 1}, true);
    if (Last < 0)
        Last = ListBoxTracks->Count() - 1;
    const int32_t High = int32_t(CurrentTracksDrawInfo.size()) - 1;
    // Turns rows into cards: rows 3 to 5 cover the cards 6 to 11, cut off at the last card of the
    // page. On an empty page High is -1, so From is negative and nothing is found.
    const int32_t From = std::min(2 * First, High), To = std::min(2 * Last + 1, High);
    if (From < 0 || To < From)
        return;
    for (int32_t i = From; i <= To; ++i) {
        const musiclibrary::TTrackDrawInfo &D = CurrentTracksDrawInfo[size_t(i)];
        if (!Contains(D.TrackRect, P))
            continue;
        CardIndex = i;
        Track = D.Track;
        // The parts lie inside the card, so they are tested first and the rest of the card is what
        // remains.
        Part = Contains(D.CoverRect, P)       ? thpCover
               : Contains(D.FavoritesRect, P) ? thpFavorites
               : Contains(D.RatingRect, P)    ? thpRating
                                              : thpCard;
        return;
    }
}

bool TFormMusicLibrary::IsSelected(const TLibraryTrack *Track) const
{
    return std::find(SelectTracks.begin(), SelectTracks.end(), Track) != SelectTracks.end();
}

void TFormMusicLibrary::SelectOnly(TLibraryTrack *Track)
{
    SelectTracks.assign(1, Track);
}

// A new track goes to the end, so SelectTracks keeps the order of selection.
// ListBoxCategoriesClick uses it to find the latest track, and the files are returned in it.
void TFormMusicLibrary::ToggleSelected(TLibraryTrack *Track)
{
    const auto It = std::find(SelectTracks.begin(), SelectTracks.end(), Track);
    if (It != SelectTracks.end())
        SelectTracks.erase(It);
    else
        SelectTracks.push_back(Track);
}

void TFormMusicLibrary::ListBoxTracksMouseDown(TObject *, TMouseButton, TShiftState Shift, int32_t X,
                                               int32_t Y)
{
    int32_t Card = -1;
    TLibraryTrack *Track = nullptr;
    uint8_t Part = thpNone;
    TrackHitTest(TPoint{X, Y}, Card, Track, Part);
    // Shift works as Ctrl does: it adds or removes the one card and selects no range.
    const bool Adding = Shift.Contains(ssCtrl) || Shift.Contains(ssShift);
    if (Part == thpCard || Part == thpFavorites) {
        // Selecting a different card ends playback, while a click on the playing track's own card
        // lets it go on.
        if (Part == thpCard && Track != LastBassTrack)
            ClosePlayer();
        // The click turns the hint's meaning round, so forgetting the track makes the next mouse
        // move build the text anew.
        if (Part == thpFavorites)
            LastActivateHintTrack = nullptr;
        if (Adding)
            ToggleSelected(Track);
        else
            SelectOnly(Track);
        if (Part == thpFavorites) {
            Track->IsFavorites = !Track->IsFavorites;
            UpdateFavoritesCount();
        }
    } else if (Part == thpCover) {
        // Without a key, a cover that is already selected leaves the selection as it is, so one
        // can listen to a track without losing the others chosen.
        if (Adding)
            ToggleSelected(Track);
        else if (!IsSelected(Track))
            SelectOnly(Track);
        // A track already in the player is paused or resumed. One that is stopped, or not in the
        // player, starts from its file.
        if (!BassPlayer || Track != LastBassTrack)
            PlayTrack(Track);
        else if (BassPlayer->Mode() == bsmPlay || BassPlayer->Mode() == bsmPause)
            ButtonPlayClick(this);
        else
            PlayTrack(Track);
    }
    // A double click without Ctrl or Shift has the card selected by the lines above, so
    // ButtonAddClick finds something to return. The window is closing then, and the refresh is
    // left out.
    if (Part == thpCard && Shift.Contains(ssDouble)) {
        ButtonAddClick(this);
        return;
    }
    // FCurrentTracks is untouched here, so the stored rectangles stay usable. It also means that a
    // track taken off the favourites remains on that page until the page is loaded again.
    RefreshTrackView();
    ListBoxCategories->Invalidate();
    ListBoxTracks->Invalidate();
}

void TFormMusicLibrary::ListBoxTracksMouseMove(TObject *, TShiftState, int32_t X, int32_t Y)
{
    int32_t Card = -1;
    TLibraryTrack *Track = nullptr;
    uint8_t Part = thpNone;
    TrackHitTest(TPoint{X, Y}, Card, Track, Part);
    ListBoxTracks->SetCursor(Part != thpNone ? crHandPoint : crDefault);
    if (Part == thpFavorites) {
        // The hint is set when the pointer reaches another star, and not at each move within the
        // same one.
        if (Track != LastActivateHintTrack) {
            ListBoxTracks->SetHint(Track->IsFavorites
                                       ? LibraryLang("CAPTION_MUSIC_FAVORITES_OFF", u"Убрать из избранного")
                                       : LibraryLang("CAPTION_MUSIC_FAVORITES_ON", u"Добавить в избранное"));
            LastActivateHintTrack = Track;
        }
    } else {
        LastActivateHintTrack = nullptr;
        ListBoxTracks->SetHint(QString());
    }
    ListBoxTracks->Invalidate();
}

void TFormMusicLibrary::ButtonAddClick(TObject *)
{
    // A double click with Ctrl can take the last track out of the selection, and then there is
    // nothing to return and the window stays open.
    if (SelectTracks.empty())
        return;
    // A track whose file is not complete by now is not returned, so there is no use in fetching it
    // further.
    StopLastDownload();
    SetModalResult(mrOk);
}

void TFormMusicLibrary::ButtonAddUserTracks1Click(TObject *)
{
    TOpenDialog Dialog(this);
    Dialog.DefaultExt = QStringLiteral("mp3");
    Dialog.Filter = LibraryLang("CAPTION_MUSIC_FILTER_OPEN_DIALOG", u"Музыкальный файлы") +
                    QStringLiteral(" (*.mp3; *.wma; *.wav; *.flac)|*.mp3;*.wma;*.wav;*.wave;*.flac");
    Dialog.Options = TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofPathMustExist};
    if (!Dialog.Execute())
        return;
    QStringList Files;
    for (int32_t i = 0; i < Dialog.Files().Count(); ++i)
        Files.append(Dialog.Files()[i]);
    AddUserTracks(Files);
}

// Copies the files into the library's Audio folder and enters the copies as user tracks, so the
// originals may later be moved or deleted. A file that cannot be copied is passed over and the
// others still go in.
void TFormMusicLibrary::AddUserTracks(const QStringList &Files)
{
    const QString Audio = MusicLibraryPath + QStringLiteral("Audio/");
    QDir().mkpath(Audio);
    for (const QString &File : Files) {
        int64_t Duration = 0;
        QString Author, Title;
        GetAudioFileInfo(File, BassPlayer, Duration, Author, Title);
        // A file name of its own lets files with equal names from different folders live side by
        // side in Audio.
        const QString Target =
            GetUniqueFilePath(Audio, ExtractFileTitle(File), ExtractFileExt(File), QStringLiteral("_"));
        // QFile::copy does not overwrite, so a file left under this name has to go first.
        QFile::remove(Target);
        if (!QFile::copy(File, Target))
            continue;
        auto *T = new TLibraryTrack;
        // Just the name is stored, since playing, deleting and returning a track put the folder in
        // front themselves.
        T->FileName = QFileInfo(Target).fileName();
        T->Author = Author;
        T->Title = Title;
        T->Duration = Duration;
        T->IsFromSite = false;
        T->IsUserTrack = true;
        // From here on the track is the library's and nothing in this form deletes it. Removal
        // goes through DelTrack.
        QorvMusicLibrary.AddTrack(T);
    }
    if (!MusicLibraryPath.isEmpty())
        QorvMusicLibrary.SaveToFolder(MusicLibraryPath);
    UpdateUserTracksCount();
    // Loads the selected page again, so new tracks show if it lists them. This also ends playback
    // and a search.
    ListBoxCategoriesClick(this);
}

void TFormMusicLibrary::ButtonDelUserTracksClick(TObject *)
{
    if (ShowMessageBoxStyled(
            LibraryLang("MSG_MUSIC_QUE_DEL_MY_COLLECTION", u"Удалить выбранные треки из моей коллекции?"),
            MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
        return;
    // Works through a copy of the selection, because the loop erases from SelectTracks. Selected
    // tracks that are not the user's own are skipped and stay selected.
    for (TLibraryTrack *T : std::vector<TLibraryTrack *>(SelectTracks)) {
        if (!T->IsUserTrack)
            continue;
        // Windows does not as a rule delete a file that is in use, so the player lets go of it
        // first.
        if (T == LastBassTrack)
            ClosePlayer();
        QFile::remove(MusicLibraryPath + QStringLiteral("Audio/") + T->FileName);
        // The pointer must leave the selection before DelTrack, after which it can no longer be
        // relied on.
        SelectTracks.erase(std::find(SelectTracks.begin(), SelectTracks.end(), T));
        QorvMusicLibrary.DelTrack(T);
    }
    if (!MusicLibraryPath.isEmpty())
        QorvMusicLibrary.SaveToFolder(MusicLibraryPath);
    UpdateUserTracksCount();
    // FCurrentTracks and the card list may still hold the deleted tracks. The reload clears both
    // before it fills them again.
    ListBoxCategoriesClick(this);
}

// Starts the track from its file in the Audio folder. If there is no such file it starts a
// download and returns, and DownloadTrackFinal calls this method again once the file has arrived.
void TFormMusicLibrary::PlayTrack(TLibraryTrack *Track)
{
    if (!BassPlayer || !Track)
        return;
    const QString File = MusicLibraryPath + QStringLiteral("Audio/") + Track->FileName;
    if (!QFileInfo(File).isFile()) {
        DownloadTrack(Track);
        return;
    }
    // The player is shared with the caller, whose own handler this replaces.
    // ShowMusicLibraryDialog keeps the original and puts it back.
    BassPlayer->OnEndPlaying = [this](TObject *) { ClosePlayer(); };
    BassPlayer->ClearParams();
    BassPlayer->FileName = File;
    // Zero means that the file could not be opened. LastBassTrack and the panel are then left as
    // they were.
    if (BassPlayer->Open(0) == 0)
        return;
    LastBassTrack = Track;
    ShowCover(*Track);
    LabelPlayerTitle->SetCaption(
        Track->Author.isEmpty() ? Track->Title : Track->Author + QStringLiteral(" - ") + Track->Title);
    TrackBarPlayer->SetMax(BassPlayer->Length());
    TrackBarPlayer->SetMin(0);
    PanelPlayer->SetVisible(true);
    BassPlayer->Play();
    // One tick by hand fills in the times and the button at once, without waiting for the first
    // interval. Switching the timer off and on then makes it count from now.
    TimerPlayerTimer(this);
    TimerPlayer->SetEnabled(false);
    TimerPlayer->SetEnabled(true);
}

void TFormMusicLibrary::ShowCover(const TLibraryTrack &Track)
{
    TBitmap32 &Bitmap = Image32Cover->Bitmap();
    // Emptied first, so the cover of the track before cannot remain and Empty() below tells
    // whether a new one was loaded.
    Bitmap.SetSize(0, 0);
    Image32Cover->SetColor(TColor(0xCCCCCC));
    if (!Track.Cover.isEmpty()) {
        const QString File = MusicLibraryPath + QStringLiteral("Cover/") + Track.Cover;
        // The loader returns an error text, so an empty one means success. After a failure the
        // bitmap is emptied again and the note is shown.
        if (QFileInfo(File).isFile() && LoadPictureToBitmap32(&Bitmap, File, 0, 0).isEmpty())
            Image32Cover->SetScaleMode(smOptimalScaled);
        else
            Bitmap.SetSize(0, 0);
    }
    if (Bitmap.Empty()) {
        Image32Cover->SetBitmap(Image32MusicNote->Bitmap());
        // The note was drawn at the size of this control and needs no scaling, unlike a cover of
        // any size.
        Image32Cover->SetScaleMode(smNormal);
    }
    Image32Cover->Changed();
}

// Ends playback and hides the panel, and may be called when nothing plays. With LastBassTrack
// forgotten, the next click on a cover opens its file afresh. A running download is not touched
// and can still start its track after a page change.
void TFormMusicLibrary::ClosePlayer()
{
    PanelPlayer->SetVisible(false);
    LastBassTrack = nullptr;
    TimerPlayer->SetEnabled(false);
    if (BassPlayer)
        BassPlayer->Close();
}

void TFormMusicLibrary::ButtonPlayClick(TObject *)
{
    if (!BassPlayer)
        return;
    // From a pause or a stop alike the other button state is Play. The look and the hint of the
    // button follow at the next tick of the timer.
    if (BassPlayer->Mode() == bsmPlay)
        BassPlayer->Pause();
    else
        BassPlayer->Play();
}

void TFormMusicLibrary::ButtonStopClick(TObject *)
{
    // Unlike ClosePlayer this keeps the panel and the track, so the play button can start it
    // again.
    if (BassPlayer)
        BassPlayer->Stop();
}

void TFormMusicLibrary::TimerPlayerTimer(TObject *)
{
    // Off while the tick works, so ticks cannot overlap. It is switched on again as the last step,
    // so after an exception it stays off and the error is logged once instead of at each tick.
    TimerPlayer->SetEnabled(false);
    if (!BassPlayer)
        return;
    try {
        // During a drag the time label follows the bar and the bar is not set from the player,
        // which would pull it from under the pointer.
        const bool Dragging = TrackBarPlayer->Moving() != msNone;
        const int64_t Position = Dragging ? TrackBarPlayer->Position() : BassPlayer->Position();
        ButtonPlay->SetDown(BassPlayer->Mode() == bsmPlay);
        LabelPlayerTime1->SetCaption(MusicTimeText(Position));
        LabelPlayerTime2->SetCaption(MusicTimeText(BassPlayer->Length()));
        if (!Dragging)
            TrackBarPlayer->SetPosition(BassPlayer->Position());
        ButtonPlay->SetHint(ButtonPlay->Down() ? LibraryLang("CAPTION_MUSIC_PLAY_HINT_1", u"Пауза")
                                               : LibraryLang("CAPTION_MUSIC_PLAY_HINT_2", u"Воспроизвести"));
        TimerPlayer->SetEnabled(true);
    } catch (...) {
        LogSwallowedException("TFormMusicLibrary.TimerPlayerTimer", MusicLibraryPath);
    }
}

QString TFormMusicLibrary::DownloadURL(const TLibraryTrack &Track) const
{
    QString Server = MusicServer;
    // The slash is added where it is missing. An empty server stays empty, and the address then
    // has no scheme, so DownloadTrack turns it down with a message.
    if (!Server.isEmpty() && !Server.endsWith(u'/'))
        Server += u'/';
    return Server + QStringLiteral("get.php?id=") + AppID + QStringLiteral("&track=") +
           Track.GetHashFileName() + QStringLiteral("&preview=0&playing=1");
}

bool TFormMusicLibrary::CreateDownloadFolders()
{
    return QDir().mkpath(MusicLibraryPath + QStringLiteral("Temp"));
}

void TFormMusicLibrary::DownloadTrack(TLibraryTrack *Track)
{
    // A second click on the track being fetched changes nothing, so it does not start the download
    // over.
    if (!Track || Track == LastDownloadTrack)
        return;
    CreateDownloadFolders();
    // One download runs at a time, and a click on another track gives up the one before.
    StopLastDownload();
    const QString URL = DownloadURL(*Track);
    if (!TIdHTTP::IsAllowedURL(URL)) {
        // No server, or one that is not https: nothing to fetch the track from.
        ShowError(OwnLang("MSG_MUSIC_NET_ACCESS", u"Не удалось получить доступ к каталогу. Возможно, "
                                                  u"отсутствует подключение к сети Интернет.") +
                  QStringLiteral("\r\n\r\n(") +
                  QDir::toNativeSeparators(MusicLibraryPath + QStringLiteral("Audio/") + Track->FileName) +
                  u')');
        return;
    }
    // The temporary name is unique because a download that was just stopped may still hold its own
    // file.
    const QString Temp =
        GetUniqueFilePath(MusicLibraryPath + QStringLiteral("Temp/"), QStringLiteral("TempDownload"),
                          QStringLiteral(".dat"), QStringLiteral("_"));
    const QString Final = MusicLibraryPath + QStringLiteral("Audio/") + Track->FileName;
    auto *Thread = new TDownloadTemplateThread(
        true, URL, Temp, Final,
        [this](TObject *Sender, int32_t Progress, bool &) {
            // Progress sent by a download that has been replaced or stopped does not match the
            // current thread and is dropped.
            if (Sender == LastDownloadThread) {
                LastDownloadProgress = Progress;
                ListBoxTracks->Invalidate();
            }
        },
        [this](TObject *Sender, bool IsStopped) { DownloadTrackFinal(Sender, IsStopped); });
    // The callbacks compare their sender with this field, so it and the two below are set before
    // the thread starts.
    LastDownloadThread = Thread;
    LastDownloadProgress = 0;
    LastDownloadTrack = Track;
    Thread->Start();
}

void TFormMusicLibrary::DownloadTrackFinal(TObject *Sender, bool IsStopped)
{
    // The end of a download that is no longer the current one is ignored.
    if (Sender != LastDownloadThread)
        return;
    auto *Thread = LastDownloadThread;
    TLibraryTrack *Track = LastDownloadTrack;
    // The results are copied and the fields cleared before anything else happens. The message
    // window is modal and lets the list repaint meanwhile, and PlayTrack may need to start another
    // download.
    const int32_t Code = Thread->ResponseCode;
    const QString ResponseText = Thread->ResponseText, ErrMessage = Thread->ErrMessage;
    LastDownloadProgress = 100;
    LastDownloadTrack = nullptr;
    LastDownloadThread = nullptr;
    ListBoxTracks->Invalidate();
    if (IsStopped)
        return;
    // The code 200 alone is not enough, as any response or error text with it counts as a failure.
    // A 404 shows the response text, other failures show the error message.
    if (Code == 200 && ResponseText.isEmpty() && ErrMessage.isEmpty())
        PlayTrack(Track);
    else if (Code == 404)
        ShowError(LibraryLang("MSG_MUSIC_FILE_NOT_DOWNLOAD_1",
                              u"Не удалось найти указанный файл в каталоге музыки.") +
                  QStringLiteral("\r\n\r\n(") + ResponseText + u')');
    else
        ShowError(OwnLang("MSG_MUSIC_NET_ACCESS", u"Не удалось получить доступ к каталогу. Возможно, "
                                                  u"отсутствует подключение к сети Интернет.") +
                  QStringLiteral("\r\n\r\n(") + ErrMessage + u')');
}

void TFormMusicLibrary::StopLastDownload()
{
    if (!LastDownloadThread)
        return;
    // A terminated download reports nothing and frees itself.
    LastDownloadThread->StopThread();
    LastDownloadThread->Terminate();
    // The pointer is just dropped and not deleted. Any late notice of the thread then fails the
    // comparison with this field.
    LastDownloadThread = nullptr;
    LastDownloadTrack = nullptr;
}

// Returns the modal result and, after mrOk, two parallel lists, the full paths and the titles of
// the chosen tracks. Both are emptied first, so a cancelled window leaves nothing in them.
int32_t ShowMusicLibraryDialog(TComponent *Owner, const TFormMusicLibraryParams &Params, QStringList &Files,
                               QStringList &Titles)
{
    // An exception before the window has closed is logged and leaves this value, so the caller
    // sees a cancel.
    int32_t Result = mrCancel;
    Files.clear();
    Titles.clear();
    PrepareMusicLibrary(Params);
    const std::unique_ptr<TFormMusicLibrary> Form(new TFormMusicLibrary(Owner));
    try {
        Form->MusicLibraryPath = Params.DstAppDataPath;
        Form->MusicLibraryLanguage = Params.Language;
        Form->BassPlayer = Params.BassPlayer;
        Form->MusicServer = Params.MusicServer;
        Form->AppID = Params.AppID;
        // Taken before the window is shown, because PlayTrack puts its own handler in this place.
        if (Params.BassPlayer)
            Form->BassPlayerEndPlayingOriginal = Params.BassPlayer->OnEndPlaying;
        Form->InitLibrary();
        Result = Form->ShowModal();
        if (Result == mrOk) {
            // Reads the path from the form and not from Params, since InitLibrary may have fallen
            // back to the program's own folder.
            const QString Audio =
                IncludeTrailingPathDelimiter(Form->MusicLibraryPath) + QStringLiteral("Audio/");
            // Tracks without a file on disk, such as ones selected but not downloaded, are left
            // out. The result can therefore be mrOk with empty lists.
            for (const TLibraryTrack *T : Form->SelectTracks)
                if (QFileInfo(Audio + T->FileName).isFile()) {
                    Files.append(Audio + T->FileName);
                    Titles.append(T->GetTitleStr());
                }
        }
        // The handler set by PlayTrack captures the form, so it is taken off the player before the
        // form is freed at the end of this function.
        if (Params.BassPlayer)
            Params.BassPlayer->OnEndPlaying = Form->BassPlayerEndPlayingOriginal;
    } catch (...) {
        LogSwallowedException("ShowMusicLibraryDialog", Params.DstAppDataPath);
    }
    return Result;
}

void OpenMusicLibrary(TComponent *Owner, TMusicLibraryHost &Host)
{
    QStringList Files, Titles;
    // The host is called just for a confirmed choice with at least one file.
    if (ShowMusicLibraryDialog(Owner, Host.MusicLibraryParams(), Files, Titles) == mrOk && !Files.isEmpty())
        Host.AddChosenMusic(Files, Titles);
}
