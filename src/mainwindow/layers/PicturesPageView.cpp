// How the pictures page shows its catalogue: category rows with their icons and "new" badges, the
// badges over new pictures, the category columns' widths of this page and the titles page, and
// the moving preview that plays a GIF picture over its thumbnail while the pointer rests on it.
#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/CategoryRows.h"
#include "src/mainwindow/catalogues/ExtraNewLists.h"
#include "src/mainwindow/layers/GifDemo.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/titles/NewItemMarks.h"
#include "src/titles/TextCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace
{
// The result ends in a slash, so callers append a bare file name. ProgramFolder is joined without
// a separator and therefore has to end in one itself.
QString ViewPicturesFolder()
{
    return ProgramFolder + QStringLiteral("Data/Pictures/");
}
} // namespace

// Has to run to its end before the first browser event arrives: the handlers installed here read
// GifClipartDemo and the timer, which are created last, and most of them do so without a null
// check.
void TLayerOptionsPanel::WirePicturesPageView()
{
    ListCtgPictures->SetStyle(lbOwnerDrawFixed);
    ListCtgPictures->SetItemHeight(30);
    ListCtgPictures->SetColor(TColor(0xF4F4F4));
    ListCtgPictures->OnDrawItem = [this](TWinControl *, int32_t Index, const TRect &Rect,
                                         TOwnerDrawState State) {
        ListCtgPicturesDrawItem(Index, Rect, State.Contains(odSelected));
    };
    ListCtgPictures->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        ListCtgPicturesMouseMove(X, Y);
    };
    ListCtgPictures->OnMouseLeave = [this](TObject *) { ListCtgPicturesMouseLeave(); };
    // The Tag of GifClipartDemo holds the index of the picture under preview. 0 means none, which
    // works because index 0 is not treated as a picture on this page. The preview is centred on
    // its thumbnail: with a thumbnail 120 wide and a preview 100 wide it starts (120 - 100) / 2 =
    // 10 right of the thumbnail's edge.
    BrowserPictures->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t Left, int32_t Top,
                                           const TRect &ImageRect, TCanvas *Canvas) {
        // The preview follows its thumbnail while the browser scrolls.
        if (GifClipartDemo->Tag() > 0 && Idx == GifClipartDemo->Tag())
            GifClipartDemo->SetBounds(BrowserPictures->Left() + Left +
                                          (BrowserPictures->ThumbWidth() - GifClipartDemo->Width()) / 2,
                                      BrowserPictures->Top() + Top +
                                          (BrowserPictures->ThumbHeight() - GifClipartDemo->Height()) / 2,
                                      GifClipartDemo->Width(), GifClipartDemo->Height());
        BrowserPicturesImageDraw2(Idx, ImageRect, Canvas);
    };
    BrowserPictures->OnMouseLeave = [this](TObject *) { BrowserPicturesMouseLeave(); };
    BrowserPictures->OnImageLoadFailed = [this](TObject *, int32_t Idx) { BrowserPicturesLoadFailed(Idx); };
    ActionsNewPictures = std::make_unique<TActionsNewPictures>();
    ActionsNewPictures->LoadNewPicturesFromFile(ViewPicturesFolder() + QStringLiteral("NewPictures.dat"),
                                                true);
    ActionsNewCtgPictures = std::make_unique<TActionsNewCtgPictures>();
    ActionsNewCtgPictures->LoadNewCtgPicturesFromFile(
        ViewPicturesFolder() + QStringLiteral("NewPicturesCtg.dat"), true);
    // Takes both lists, so it has to follow the two loads above.
    ExistsNewExtraPictures(*ActionsNewCtgPictures, *ActionsNewPictures);
    ImageListCtgPicturesLoad();

    GifClipartDemo = new TImage32(&FForm);
    GifClipartDemo->SetName(QStringLiteral("GifClipartDemo"));
    GifClipartDemo->SetVisible(false);
    // With the browser's own parent, the browser's Left and Top plus a thumbnail's offset can be
    // used directly as the preview's bounds.
    GifClipartDemo->SetParent(BrowserPictures->Parent());
    GifClipartDemo->SetBounds(0, 0, BrowserPictures->ThumbWidth(), BrowserPictures->ThumbHeight());
    GifClipartDemo->SetBitmapAlign(baCenter);
    GifClipartDemo->SetScaleMode(smOptimal);
    // The browser under it keeps the clicks, the drags and the hover.
    GifClipartDemo->Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    TimerGifClipartAnim = new TTimer(&FForm);
    TimerGifClipartAnim->SetName(QStringLiteral("TimerGifClipartAnim"));
    TimerGifClipartAnim->SetEnabled(false);
    // This is the delay in milliseconds between the pointer reaching a GIF and its preview. The
    // timer fires once per start, since its handler switches it off first.
    TimerGifClipartAnim->SetInterval(10);
    TimerGifClipartAnim->SetOnTimer([this](TObject *Sender) { TimerGifClipartAnimTimer(Sender); });
}

// ---- Category rows ----

void TLayerOptionsPanel::ImageListCtgPicturesLoad()
{
    // Emptied first, so that loading again replaces the icons instead of appending a second set.
    Bitmap32ListCtgPictures.clear();
    const QDir folder(ViewPicturesFolder());
    // Icons are kept by position alone, in file name order. A file that does not read takes no
    // place, so the icons after it move up by one.
    for (const QString &file : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        QImage icon(folder.filePath(file));
        if (icon.isNull())
            continue;
        // Larger icons shrink to fit a 21 by 21 box with their proportions kept: 42 by 30 becomes
        // 21 by 15. Smaller ones, such as 16 by 16, keep their size.
        if (icon.width() > 21 || icon.height() > 21)
            icon = icon.scaled(21, 21, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Bitmap32ListCtgPictures.push_back(icon);
    }
}

// Row indexes PictureCategoryKeys, which has to run parallel to the rows of ListCtgPictures. A row
// outside the keys, or a call before the list of new categories exists, gives false, so callers
// may pass -1.
bool TLayerOptionsPanel::IsNewPictureCategory(int32_t Row) const
{
    return ActionsNewCtgPictures != nullptr && Row >= 0 && Row < PictureCategoryKeys.size() &&
           ActionsNewCtgPictures->IsNewCtg(PictureCategoryKeys[Row]);
}

void TLayerOptionsPanel::ListCtgPicturesDrawItem(int32_t Index, const TRect &Rect, bool Selected)
{
    DrawCategoryListRow(*ListCtgPictures, Index, Rect, Selected, FListCtgPicturesIndexMouse,
                        Bitmap32ListCtgPictures, 1, IsNewPictureCategory(Index), ImageNewIcon);
}

void TLayerOptionsPanel::ListCtgPicturesMouseMove(int32_t X, int32_t Y)
{
    CategoryRowMouseMove(
        *ListCtgPictures, X, Y, FListCtgPicturesIndexMouse,
        [this](int32_t I) { return IsNewPictureCategory(I); }, ImageNewIcon.width());
}

void TLayerOptionsPanel::ListCtgPicturesMouseLeave()
{
    CategoryRowMouseLeave(*ListCtgPictures, FListCtgPicturesIndexMouse);
}

void TLayerOptionsPanel::BrowserPicturesImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas)
{
    // A badge that cannot be drawn is left out: the browser draws on.
    try {
        if (Canvas == nullptr || ActionsNewPictures == nullptr || ImageNewIcon.isNull() || Idx <= 0 ||
            Idx >= BrowserPictures->ImageCount())
            return;
        // Listed by the path under the catalogue folder, with either separator.
        QString name = NewTextStyleKey(BrowserPictures->ImageBottomText(Idx), ViewPicturesFolder());
        // The second lookup runs only when the first fails. It rewrites name in place, so
        // "Cats/a.png" is then tried as "Cats\a.png"; name must not be used afterwards as if it
        // still had its slashes.
        if (!ActionsNewPictures->IsNewPicture(name) &&
            !ActionsNewPictures->IsNewPicture(name.replace(QLatin1Char('/'), QLatin1Char('\\'))))
            return;
        const TPoint at = NewItemBadgePosition(ImageRect, ImageNewIcon.width());
        Canvas->Draw(at.X, at.Y, ImageNewIcon);
    } catch (...) {
        LogSwallowedException("TMainForm.BrowserPicturesImageDraw2", QString());
    }
}

void TLayerOptionsPanel::BrowserPicturesLoadFailed(int32_t Idx)
{
    // A picture whose header read but whose data did not is left out, as one that does not read at
    // all; while a picture is dragged the indexes stay put.
    if (CatalogueDragging || Idx <= 0)
        return;
    // Deleting a picture moves the later ones down by one, so a preview at or after it would keep
    // a stale index. If picture 5 fails while 7 is previewed, 7 becomes 6 and the preview ends; a
    // preview on 3 plays on. The null check covers failures reported before the preview has been
    // created.
    if (GifClipartDemo != nullptr && GifClipartDemo->Tag() >= Idx)
        StopPictureGifDemo();
    BrowserPictures->DeleteImage(Idx);
}

// ---- Column widths ----

void TLayerOptionsPanel::PanelCtgPicturesCalcWidth()
{
    // The widest name is measured in the list's own font, with room for the badge on new
    // categories. The list's side margins are then added and the screen scale applied.
    TListBox &list = *ListCtgPictures;
    const std::vector<TCategoryName> names =
        CategoryNames(list, [this](int32_t I) { return IsNewPictureCategory(I); });
    PanelCtgPictures->SetWidth(
        CategoryColumnWidth(WidestCategoryName(list.Font(), names, ImageNewIcon.width()),
                            list.Margins().Left() + list.Margins().Right(), double(ScreenScale)));
}

void TLayerOptionsPanel::PanelCtgTitlesCalcWidth()
{
    // The text categories carry no badge; the title categories do.
    std::vector<TCategoryName> texts, titles;
    for (int32_t i = 0; i < ListBoxSimpleTextCtg->Count(); ++i)
        texts.push_back({GetTitleCategoryName(ListBoxSimpleTextCtg->Items().Get(i)), false});
    for (int32_t i = 0; i < ListBoxTitleCtg->Count(); ++i) {
        const QString key = ListBoxTitleCtg->Items().Get(i);
        titles.push_back({GetTitleCategoryName(key), IsNewTitleCategory(key)});
    }
    // Both lists share one column, so the wider of the two decides. Each is measured in its own
    // font, and the text categories pass a badge width of 0. The margins are those of the text
    // list, which stand for both.
    const int32_t widest =
        std::max(WidestCategoryName(ListBoxSimpleTextCtg->Font(), texts, 0),
                 WidestCategoryName(ListBoxTitleCtg->Font(), titles, ImageNewIcon.width()));
    PanelTitleCtg->SetWidth(CategoryColumnWidth(
        widest, ListBoxSimpleTextCtg->Margins().Left() + ListBoxSimpleTextCtg->Margins().Right(),
        double(ScreenScale)));
}

// ---- The GIF preview ----

bool TLayerOptionsPanel::IsGifPicture(int32_t Index) const
{
    return Index > 0 && Index < BrowserPictures->ImageCount() &&
           QFileInfo(BrowserPictures->ImageBottomText(Index))
                   .suffix()
                   .compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

// Runs on pointer moves over the browser and sorts them into three cases: no previewable place,
// the thumbnail already handled, or a new one. It does not start a GIF itself but leaves the index
// in the preview's Tag and arms the timer.
void TLayerOptionsPanel::BrowserPicturesHover(int32_t X, int32_t Y)
{
    FPictureHoverIndex = BrowserPictures->ImageAtPos(X, Y);
    // No preview runs during a drag, off the pictures, or with no category selected. The inner
    // test spares a repeated stop on each further move there.
    if (CatalogueDragging || FPictureHoverIndex <= 0 || ListCtgPictures->ItemIndex() < 0) {
        if (GifClipartDemo->Tag() > 0 || TimerGifClipartAnim->Enabled())
            StopPictureGifDemo();
        return;
    }
    // The same thumbnail, with its preview showing or still waiting. Without this return each
    // small move would restart the delay.
    if (FPictureHoverIndex == GifClipartDemo->Tag() &&
        (GifClipartDemo->Visible() || TimerGifClipartAnim->Enabled()))
        return;
    // Another thumbnail: the preview there, if any, stops; a GIF's starts a moment later.
    StopPictureGifDemo();
    BrowserPictures->Invalidate();
    if (!IsGifPicture(FPictureHoverIndex))
        return;
    // Set after the stop above, which resets both tags to 0. Going from picture 4 to 7, the stop
    // clears the 4, then 7 is stored and the timer armed with 1, meaning a start is pending.
    GifClipartDemo->SetTag(FPictureHoverIndex);
    TimerGifClipartAnim->SetTag(1);
    TimerGifClipartAnim->SetEnabled(true);
}

void TLayerOptionsPanel::BrowserPicturesMouseLeave()
{
    // -1 matches no picture, so a start that still comes through finds no GIF and ends the
    // preview.
    FPictureHoverIndex = -1;
    if (GifClipartDemo->Tag() != 0 || TimerGifClipartAnim->Enabled())
        StopPictureGifDemo();
}

void TLayerOptionsPanel::TimerGifClipartAnimTimer(TObject *)
{
    // Switched off and its tag cleared before the preview starts, so one arming gives at most one
    // start. A tick that comes after a stop finds the tag at 0 and does nothing.
    TimerGifClipartAnim->SetEnabled(false);
    const intptr_t pending = TimerGifClipartAnim->Tag();
    TimerGifClipartAnim->SetTag(0);
    if (pending == 1)
        ShowPictureGifDemo(int32_t(GifClipartDemo->Tag()));
}

void TLayerOptionsPanel::ShowPictureGifDemo(int32_t Index)
{
    // The pointer moved on meanwhile: the preview follows it to another GIF or ends.
    if (FPictureHoverIndex != Index)
        Index = FPictureHoverIndex;
    if (!IsGifPicture(Index)) {
        StopPictureGifDemo();
        return;
    }
    // Created at the first preview and kept for later ones; stopping a preview does not free it.
    if (!GifClipart)
        GifClipart = std::make_unique<TGifDemo>();
    GifClipartDemo->SetTag(Index);
    const int32_t w = BrowserPictures->ThumbWidth(), h = BrowserPictures->ThumbHeight();
    GifClipartDemo->SetBounds(BrowserPictures->Left() + BrowserPictures->ImageX(Index),
                              BrowserPictures->Top() + BrowserPictures->ImageY(Index), w, h);
    // Setting the top byte makes the colour fully opaque: 0x00F4F4F4 would become 0xFFF4F4F4.
    const TColor background = BrowserPictures->ThumbnailsBackground();
    if (!GifClipart->Play(*GifClipartDemo, BrowserPictures->ImageBottomText(Index),
                          Color32(background) | 0xFF000000u))
        StopPictureGifDemo();
}

// Brings the preview back to its idle state: timer off, both tags 0, player stopped, image hidden.
// It may be called with nothing playing. The timer is created last in the wiring, so the null
// check on it also covers a call made before GifClipartDemo exists.
void TLayerOptionsPanel::StopPictureGifDemo()
{
    if (TimerGifClipartAnim == nullptr)
        return;
    TimerGifClipartAnim->SetEnabled(false);
    TimerGifClipartAnim->SetTag(0);
    if (GifClipart)
        GifClipart->Stop();
    GifClipartDemo->SetVisible(false);
    GifClipartDemo->SetTag(0);
}

// Null until a first preview has created the player. The pointer is borrowed from GifClipart and
// must not be deleted by the caller.
const TGifReader *TLayerOptionsPanel::PictureGif() const
{
    return GifClipart ? GifClipart->Reader() : nullptr;
}
