// The pictures page: the catalogue's categories beside a browser of their pictures (the first
// tile adds a file of the user's own), and the ways a picture becomes a sticker layer: a double
// click or Enter at the page's centre, a drag onto the preview where it lands, or onto the
// timeline at the time under the pointer. Each addition is one undo step.
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/LayersFromFiles.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/layers/EditorUtils.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/PictureCatalogue.h"
#include "src/titles/TextPresets.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace
{
// Fills the picture browser for a category and turns a chosen tile into a sticker layer with its
// own track. Tile 0 is the add tile, pictures start at 1, and a picture tile's bottom text holds
// its full path, which the adding methods read back. A press stores the tile and the grab offset,
// a long enough move opens the drag window, and the release picks the preview or the timeline as
// target. Double click, Enter and both drops end in MakeSticker, called inside a TEditTransaction
// whose Commit is told whether a layer was made.
const QColor kThumbBackground(0xEE, 0xEE, 0xEE);
constexpr int32_t kStickerSpan = 7000;

// The final slash is part of the result, since callers append names directly. ProgramFolder has to
// end in a separator for the same reason.
QString PicturesFolder()
{
    return ProgramFolder + QStringLiteral("Data/Pictures/");
}

// A picture read no larger than its thumbnail needs: huge ones are decoded scaled down.
QImage ReadPicture(const QString &Path, int32_t ThumbWidth, int32_t ThumbHeight)
{
    QImageReader reader(Path);
    const QSize size = reader.size();
    // The limit is four times the thumbnail: for an 80 by 80 tile a picture of 4000 by 3000 is
    // decoded at 320 by 240. When the size can't be told from the header, the picture is read in
    // full.
    if (size.isValid() && (size.width() > 4 * ThumbWidth || size.height() > 4 * ThumbHeight))
        reader.setScaledSize(size.scaled(4 * ThumbWidth, 4 * ThumbHeight, Qt::KeepAspectRatio));
    return reader.read();
}

// The file a picture's thumbnail is read from: its still preview when it has one.
QString PictureTileSource(const QString &Path)
{
    // The preview's name is only worked out from the path, so the file is looked for before it is
    // used.
    const QString preview = PicturePreviewFile(Path);
    return QFileInfo(preview).isFile() ? preview : Path;
}

// Runs on the browser's loader thread.
QImage PictureTile(const QString &Path, int32_t ThumbWidth, int32_t ThumbHeight)
{
    const QImage picture = ReadPicture(PictureTileSource(Path), ThumbWidth, ThumbHeight);
    // A null image tells the browser's loader that this tile could not be made.
    if (picture.isNull())
        return {};
    // Drawn on a QImage, which Qt allows to be painted outside the GUI thread, as a QPixmap in
    // general is not.
    QImage tile(ThumbWidth, ThumbHeight, QImage::Format_ARGB32);
    tile.fill(kThumbBackground);
    const TRect place = PictureThumbnailPlace(picture.width(), picture.height(), ThumbWidth, ThumbHeight);
    QPainter p(&tile);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(place.Left, place.Top, place.Width(), place.Height()), picture);
    return tile;
}

// Draws the tile that opens the file dialog. It is made in code at the browser's thumbnail size,
// so it has no file behind it.
QImage AddTile(int32_t ThumbWidth, int32_t ThumbHeight)
{
    QImage tile(ThumbWidth, ThumbHeight, QImage::Format_ARGB32);
    tile.fill(kThumbBackground);
    QPainter p(&tile);
    p.setPen(QColor(0xDF, 0xDE, 0xDE));
    // One less than the size, because the outline is drawn on the far edge itself: on a tile 80
    // wide the last column is 79.
    p.drawRect(0, 0, ThumbWidth - 1, ThumbHeight - 1);
    p.setPen(QColor(0x28, 0x28, 0x28));
    p.drawText(QRect(0, ThumbHeight / 2 - 14, ThumbWidth, 14), Qt::AlignCenter, QStringLiteral("+"));
    QString caption = CAPTION_ADD_FILE;
    // The caption may mark its line breaks as CR LF or as "||". Both become a plain newline, so
    // "Add||file" is drawn on two lines.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("||"), QStringLiteral("\n"));
    p.drawText(QRect(0, ThumbHeight / 2, ThumbWidth, ThumbHeight / 2), Qt::AlignHCenter | Qt::AlignTop,
               caption);
    return tile;
}

// Null for a missing view, an empty page list or a first item of another type.
TVyqPage *FirstPage(TVyqView *View)
{
    if (View == nullptr || View->Pages() == nullptr || View->Pages()->Count() == 0)
        return nullptr;
    return dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
}
} // namespace

// Makes the page from the outside in, then the handlers, and fills the category list last, because
// that step already loads the first category into the browser.
void TLayerOptionsPanel::WirePicturesPage()
{
    PageLayers = new TTabSheet(&FForm);
    PageLayers->SetName(QStringLiteral("PageLayers"));
    PageLayers->SetPageControl(FForm.SidePages());
    PanelCtgPictures = new TPanel(&FForm);
    PanelCtgPictures->SetName(QStringLiteral("PanelCtgPictures"));
    PanelCtgPictures->SetParent(PageLayers);
    PanelCtgPictures->SetBevelOuter(bvNone);
    PanelCtgPictures->SetShowCaption(false);
    PanelCtgPictures->SetWidth(142);
    PanelCtgPictures->SetAlign(alLeft);
    ListCtgPictures = new TListBox(&FForm);
    ListCtgPictures->SetName(QStringLiteral("ListCtgPictures"));
    ListCtgPictures->SetParent(PanelCtgPictures);
    ListCtgPictures->SetAlign(alClient);
    BrowserPictures = new TImageEnMView(&FForm);
    BrowserPictures->SetName(QStringLiteral("BrowserPictures"));
    BrowserPictures->SetParent(PageLayers);
    BrowserPictures->SetAlign(alClient);
    // Set before the browser is filled: the add tile is drawn at this size. At a screen scale of
    // 1.5 it is 120.
    BrowserPictures->SetThumbWidth(int32_t(std::lround(80 * double(ScreenScale))));
    BrowserPictures->SetThumbHeight(int32_t(std::lround(80 * double(ScreenScale))));
    BrowserPictures->SetHorizBorder(12);
    BrowserPictures->SetVertBorder(12);
    BrowserPictures->SetSelectionWidth(3);
    // No room is left for captions, so the path stored as bottom text is not shown under the tile.
    BrowserPictures->SetTextHeight(0);
    BrowserPictures->SetThumbnailsBackground(TColor(0xEEEEEE));
    // The maker captures nothing, so the loader thread does not touch the panel through it.
    BrowserPictures->SetThumbnailMaker(
        [](const QString &File, QSize Size) { return PictureTile(File, Size.width(), Size.height()); });

    ListCtgPictures->OnClick = [this](TObject *S) { ListCtgPicturesClick(S); };
    BrowserPictures->OnDblClick = [this](TObject *S) { BrowserPicturesDblClick(S); };
    BrowserPictures->OnClick = [this](TObject *S) { BrowserPicturesClick(S); };
    BrowserPictures->OnMouseDown = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
        BrowserPicturesMouseDown(S, B, Sh, X, Y);
    };
    BrowserPictures->OnMouseMove = [this](TObject *S, TShiftState Sh, int32_t X, int32_t Y) {
        BrowserPicturesMouseMove(S, Sh, X, Y);
    };
    BrowserPictures->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y) {
        BrowserPicturesMouseUp(S, B, Sh, X, Y);
    };
    // Enter is the only key passed on.
    BrowserPictures->OnKeyPress = [this](TObject *S, QChar &Key) {
        if (Key == QChar(13))
            BrowserPicturesKeyPress(S);
    };
    WirePicturesPageView();
    ListCtgPicturesInit(true);
}

// Rebuilds the category list in the current language and reloads the browser. It runs once with
// LoadIcons set when the page is made, and can be run again without it.
void TLayerOptionsPanel::ListCtgPicturesInit(bool LoadIcons)
{
    // The exclusions are read with the icons, once the window is made; a language change keeps both.
    if (LoadIcons)
        ExcludePictures = LoadExcludePictures(PicturesFolder() + QStringLiteral("ExcludePictures.dat"));
    const TPictureCategories c = LoadPictureCategories(PicturesFolder(), GetLanguageName());
    AssociatePicturesCtgNames = c.Captions;
    ListCtgPictures->Items().Clear();
    for (const QString &key : c.Keys)
        ListCtgPictures->Items().Add(GetCtgPictureCaption(key));
    // Kept in the same order as the list's rows, so a row number indexes both; the rows themselves
    // show only captions.
    PictureCategoryKeys = c.Keys;
    // Zero means that no row is loaded, so the click handler called below reloads even when the
    // same row is still selected.
    ListCtgPictures->SetTag(0);
    if (ListCtgPictures->ItemIndex() < 0 && !c.Keys.isEmpty())
        ListCtgPictures->SetItemIndex(0);
    ListCtgPicturesClick(ListCtgPictures);
}

// Looks for the first line of the form key=caption, matching case. For the key "animals" the line
// "animals=Wild animals" gives "Wild animals", while "animals=" with nothing behind it falls back
// to the key.
QString TLayerOptionsPanel::GetCtgPictureCaption(const QString &Key) const
{
    const QString prefix = Key + QLatin1Char('=');
    for (const QString &line : AssociatePicturesCtgNames)
        if (line.startsWith(prefix) && line.size() > prefix.size())
            return line.mid(prefix.size());
    return Key;
}

void TLayerOptionsPanel::ListCtgPicturesClick(TObject *)
{
    const int32_t row = ListCtgPictures->ItemIndex();
    // The tag holds the loaded row plus one. After row 2 it is 3, so a second click on row 2
    // returns here. The test for zero is needed because with no row selected, -1, an empty tag
    // would match as well.
    if (ListCtgPictures->Tag() - 1 == row && ListCtgPictures->Tag() != 0)
        return;
    if (row >= 0 && row < PictureCategoryKeys.size()) {
        if (IsAllPicturesCategory(PictureCategoryKeys[row]))
            LoadPicturesBrowserAll();
        else
            LoadPicturesBrowser(row);
    }
    ListCtgPictures->SetTag(row + 1);
}

// The entry for all pictures is not a folder of its own, so it is left out and the folders of the
// other entries are shown one after another in list order.
void TLayerOptionsPanel::LoadPicturesBrowserAll()
{
    QStringList folders;
    for (const QString &key : PictureCategoryKeys)
        if (!IsAllPicturesCategory(key))
            folders << key;
    FillPicturesBrowser(folders);
}

// A row out of range gives an empty list, and the browser then shows the add tile alone.
void TLayerOptionsPanel::LoadPicturesBrowser(int32_t Row)
{
    FillPicturesBrowser(Row >= 0 && Row < PictureCategoryKeys.size() ? QStringList{PictureCategoryKeys[Row]}
                                                                     : QStringList{});
}

void TLayerOptionsPanel::FillPicturesBrowser(const QStringList &Categories)
{
    TImageEnMView *b = BrowserPictures;
    // Painting is held back until every tile is in, so the browser is redrawn once.
    b->LockUpdate();
    b->Clear();
    // Without the pictures folder the browser stays empty, with no add tile either, which is why
    // ButtonAddStickerClick also looks at the image count.
    if (QFileInfo(PicturesFolder()).isDir()) {
        // Appended first, so that it gets index 0, which the click, drag and Enter handlers count
        // on. Its bottom text is empty.
        b->SetImageBottomText(b->AppendImage(AddTile(b->ThumbWidth(), b->ThumbHeight())), QString());
        for (const QString &category : Categories) {
            // The name becomes part of a path, so one that IsSafeCatalogueName refuses is passed
            // over.
            if (!IsSafeCatalogueName(category))
                continue;
            // The folder is looked up in lower case, while the exclusion test below gets the
            // category as it is listed.
            const QString folder = PicturesFolder() + category.toLower() + QLatin1Char('/');
            for (const QString &file : CategoryPictureFiles(folder)) {
                if (IsPictureExcluded(ExcludePictures, category, file))
                    continue;
                // Only the header is read here: the category shows at once and the loader draws
                // the tiles, those on screen first. A tile that fails later is taken out then.
                if (!QImageReader(PictureTileSource(folder + file)).size().isValid())
                    continue;
                // The same path serves twice: the loader reads the tile from it, and MakeSticker
                // later gets it back from the bottom text.
                b->SetImageBottomText(b->AppendImage(folder + file), folder + file);
            }
        }
    }
    // Tile numbers now mean other pictures, so the old selection is dropped and the view goes back
    // to the top.
    b->Deselect();
    b->SetViewY(0);
    b->UnlockUpdate();
}

// ---- Adding ----

TVyqLayerPicture *TLayerOptionsPanel::MakeSticker(const QString &File, const TFloatPoint *TopLeft)
{
    // A null TopLeft leaves the layer where NewPictureLayer put it. The refusals come before the
    // project is marked as modified, so a null result from them leaves it unchanged.
    TVyqView *view = FForm.LayerView()->View();
    TVyqPage *page = FirstPage(view);
    if (page == nullptr || !QFileInfo(File).isFile())
        return nullptr;
    // The test weighs the new GIF together with the figure GetGifFramesMemorySize gives for the
    // view, and a refusal is shown to the user by file name.
    if (QFileInfo(File).suffix().toLower() == QLatin1String("gif") &&
        !GifMayBeAdded(GetGifFramesMemorySize(FForm.LayerView()), File)) {
        FForm.ShowMessage(Format(MSG_ERR_ADD_GIF_MEMORY_OUT, {QFileInfo(File).fileName()}),
                          MB_ICONINFORMATION);
        return nullptr;
    }
    // Has to be matched by VYQUpdated on each way out, hence the catch that calls it and throws
    // on.
    FForm.PrepareVYQUpdate();
    FForm.ProjectEditor()->SetModified(true);
    TVyqLayerPicture *layer = nullptr;
    try {
        // Opened before the layer's bracket, so it closes after it when the block ends, on failure
        // as well.
        TVyqUpdateBracket viewUpdate(*view);
        layer = NewPictureLayer(*page, File, false);
        TVyqUpdateBracket layerUpdate(*layer);
        layer->SetSticker(true);
        StyleNewPicture(*layer);
        // Moves the layer without changing its size: a corner at 100, 50 and a size of 200 by 120
        // give the rectangle 100, 50, 300, 170.
        if (TopLeft != nullptr)
            layer->SetPosition({TopLeft->X, TopLeft->Y, TopLeft->X + layer->PositionWidth(),
                                TopLeft->Y + layer->PositionHeight()});
        view->SelectLayer(layer, false);
    } catch (...) {
        FForm.VYQUpdated();
        throw;
    }
    FForm.VYQUpdated();
    if (TopLeft != nullptr) {
        // The picture's proportions may have changed the size: place it again, then keep it
        // reachable.
        TVyqUpdateBracket layerUpdate(*layer);
        // Measured again now that the brackets above have closed; the old width and height may no
        // longer hold.
        const float w = layer->PositionWidth(), h = layer->PositionHeight();
        layer->SetPosition(KeepLayerReachable({TopLeft->X, TopLeft->Y, TopLeft->X + w, TopLeft->Y + h}));
    }
    // The track starts at the timeline's current position, so a caller that wants another time
    // sets that position first, as DropPictureOnTimeline does.
    AddVyqObjectToTimeLine(layer, kStickerSpan);
    UpdateLayerOptionsPanels();
    if (layer->Image() == nullptr || !layer->Image()->AnimatedGIF())
        layer->SetProp(false);
    if (TopLeft == nullptr)
        layer->SetHitAlpha(false);
    // Selected a second time after the timeline work, so that the clipart page filled next shows
    // this layer.
    view->SelectLayer(layer, false);
    FForm.LayerToClipartPanel();
    // Adding the track has already saved the template once, but before the last SetProp and
    // SetHitAlpha; this save takes them in.
    FForm.SaveTemplate();
    return layer;
}

void TLayerOptionsPanel::ButtonAddStickerClick(TObject *)
{
    const int32_t index = BrowserPictures->SelectedImage();
    // The add tile has no file: nothing to add.
    if (BrowserPictures->ImageCount() == 0 || index <= 0)
        return;
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // No corner is passed, so the picture keeps its default place.
    const bool made = MakeSticker(BrowserPictures->ImageBottomText(index), nullptr) != nullptr;
    FForm.ProjectEditor()->StickerCurIndex = index;
    // With no layer made, Commit gets false and is told that there is nothing to record.
    edit.Commit(made);
}

// Swaps the file of the active sticker for the chosen picture instead of adding a layer.
void TLayerOptionsPanel::BrowserStickersClick(TObject *)
{
    // The tag is 1 once a drag has started. A click arriving in that state belongs to the drag, so
    // it is used up here without changing the sticker.
    if (BrowserPictures->Tag() == 1) {
        BrowserPictures->SetTag(0);
        return;
    }
    const int32_t index = BrowserPictures->SelectedImage();
    if (index >= 0)
        FForm.ProjectEditor()->StickerCurIndex = index;
    auto *layer = dynamic_cast<TVyqLayerPicture *>(FForm.LayerView()->GetActiveLayer());
    const QString file = index > 0 ? BrowserPictures->ImageBottomText(index) : QString();
    // The add tile gives an empty name and fails the file test. Choosing the picture the sticker
    // already has does nothing, so no empty undo step appears.
    if (layer != nullptr && layer->Sticker() && layer->Image() != nullptr && QFileInfo(file).isFile() &&
        layer->Image()->FileName() != file) {
        TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
        const bool autoProp = layer->Image()->AutoProp();
        // Switched on only while the new file is set; the sticker's own setting is put back
        // afterwards.
        layer->Image()->SetAutoProp(true);
        FForm.PrepareVYQUpdate();
        try {
            TVyqUpdateBracket bracket(*layer);
            layer->Image()->SetFileName(file);
        } catch (...) {
            FForm.VYQUpdated();
            throw;
        }
        layer->Image()->SetAutoProp(autoProp);
        FForm.VYQUpdated();
        FForm.LayerToClipartPanel();
        FForm.SaveTemplate();
        edit.Commit();
    }
    BrowserPictures->SetTag(0);
}

void TLayerOptionsPanel::ButtonAddClipartClick(TObject *)
{
    TOpenDialog dialog(&FForm);
    dialog.Filter =
        QStringLiteral("*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.cur;*.pcx;*.emf;*.wmf|"
                       "*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.cur;*.pcx;*.emf;*.wmf");
    dialog.Options.Include(ofAllowMultiSelect);
    if (!dialog.Execute())
        return;
    QStringList files, refused;
    // The chosen files are sorted into readable and refused ones first, so one bad file does not
    // stop the others.
    for (int32_t i = 0; i < dialog.Files().Count(); ++i) {
        const QString file = dialog.Files().Strings(i);
        (IsUnreadablePictureFile(file) ? refused : files) << file;
    }
    AddClipartFiles(files, refused);
}

void TLayerOptionsPanel::AddClipartFiles(const QStringList &Files, const QStringList &Refused)
{
    // The refused files are named together in a single message, without their folders, and the
    // rest are still added.
    if (!Refused.isEmpty()) {
        QStringList names;
        for (const QString &f : Refused)
            names << QFileInfo(f).fileName();
        FForm.ShowMessage(
            Format(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_PICTURE_FORMAT"),
                                  QString::fromUtf16(u"Этот формат не поддерживается: %s")),
                   {names.join(QStringLiteral(", "))}),
            MB_ICONINFORMATION);
    }
    if (Files.isEmpty())
        return;
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("AddPicFile"));
    // The files are added at the timeline's current position.
    AddFilesToLayers(FForm, Files, FForm.TimeLineControl()->TimeLineBlock()->TimePosition());
}

// ---- Mouse ----

void TLayerOptionsPanel::BrowserPicturesMouseDown(TObject *, TMouseButton Button, TShiftState Shift,
                                                  int32_t X, int32_t Y)
{
    // Playback is stopped by the press itself, before a drag or a click can change the layers.
    if (FForm.Preview().PlayDown())
        FForm.Preview().TogglePlay();
    // The second press of a double click and presses with Shift or Ctrl leave the stored tile as
    // it was, so the double click handler still works with the tile of the first press.
    if (!Shift.Contains(ssDouble) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
        (Button == mbLeft || Button == mbRight)) {
        FDragPictureIndex = BrowserPictures->ImageAtPos(X, Y);
        if (FDragPictureIndex < 0) {
            // -2 marks a press beside the tiles, and the click and double click handlers return on
            // it. It differs from -1, which the key handler sets when no press is involved.
            FDragPictureIndex = -2;
        } else {
            BrowserPictures->ScrollToImage(FDragPictureIndex);
            BrowserPictures->SetSelectedImage(FDragPictureIndex);
            // Arms the drag for pictures only; the add tile at 0 can't be dragged.
            FPictureNewPos = FDragPictureIndex > 0;
            if (Button != mbRight) {
                // Where inside the tile the press fell. Pressing at 130 on a tile that begins at
                // 100 gives 30, and the drag window is kept 30 to the left of the pointer.
                FPictureMouseDx = X - BrowserPictures->ImageX(FDragPictureIndex);
                FPictureMouseDy = Y - BrowserPictures->ImageY(FDragPictureIndex);
            }
        }
    }
    FPicturePress = {X, Y};
}

void TLayerOptionsPanel::BrowserPicturesMouseMove(TObject *Sender, TShiftState Shift, int32_t X, int32_t Y)
{
    BrowserPictures->SetCursor(BrowserPictures->ImageAtPos(X, Y) >= 0 ? crHandPoint : crDefault);
    BrowserPicturesHover(X, Y);
    if (Sender != BrowserPictures || !Shift.Contains(ssLeft))
        return;
    const TPoint cursor = Mouse != nullptr ? Mouse->CursorPos() : BrowserPictures->ClientToScreen({X, Y});
    // The drag is under way: the window follows the pointer and the timeline shows where the new
    // layer would go.
    if (CatalogueDragging && FormDrag) {
        FormDrag->SetBounds(cursor.X - FPictureMouseDx, cursor.Y - FPictureMouseDy, FormDrag->Width(),
                            FormDrag->Height());
        // The window's left edge, not the pointer, gives the time, and the release uses the same
        // point.
        FForm.TimeLineControl()->StartMoving(
            mmNewLayer, FForm.TimeLineControl()->ScreenToClient({FormDrag->Left(), cursor.Y}));
        return;
    }
    // Either the press did not arm a drag or the drag's window is gone, so the drag state is
    // cleared.
    if (CatalogueDragging || !FPictureNewPos) {
        CatalogueDragging = false;
        return;
    }
    // Small movements of a plain click stay below the distance tested here and do not become a
    // drag.
    if (!TextPresetDragStarts(FPicturePress, X, Y))
        return;
    BrowserPictures->SetTag(1);
    CatalogueDragIndex = FDragPictureIndex;
    if (CatalogueDragIndex < 0)
        return;
    CatalogueDragging = true;
    // The panel holds the window through a unique_ptr and lets go of it on release.
    FormDrag = std::make_unique<TFormDrag>(&FForm);
    FormDrag->SetClientWidth(BrowserPictures->ThumbWidth());
    FormDrag->SetClientHeight(BrowserPictures->ThumbHeight());
    FormDrag->Image1->SetPicture(BrowserPictures->GetImage(CatalogueDragIndex));
    FormDrag->SetBounds(cursor.X - FPictureMouseDx, cursor.Y - FPictureMouseDy, FormDrag->Width(),
                        FormDrag->Height());
    FormDrag->Show();
    BrowserPictures->SetCursor(crDrag);
}

void TLayerOptionsPanel::BrowserPicturesMouseUp(TObject *, TMouseButton, TShiftState, int32_t, int32_t)
{
    // A local guard, so the drag state is reset and the timeline's marker stopped on every way
    // out, also when a drop throws.
    struct TEnd {
        TLayerOptionsPanel &Panel;
        ~TEnd()
        {
            Panel.FPictureNewPos = false;
            Panel.CatalogueDragging = false;
            Panel.FForm.TimeLineControl()->StopMoving();
        }
    } end{*this};
    BrowserPictures->SetTag(0);
    if (!CatalogueDragging)
        return;
    BrowserPictures->SetCursor(crDefault);
    TFloatPoint box{0, 0};
    TPoint corner{0, 0};
    if (FormDrag) {
        // Size and corner are read before the window is destroyed, as the drop needs both.
        box = {float(FormDrag->Width()), float(FormDrag->Height())};
        corner = {FormDrag->Left(), FormDrag->Top()};
        FormDrag.reset();
    }
    // The window's top left corner, not the pointer, decides whether the picture landed on the
    // preview.
    const TPoint p = FForm.LayerView()->ScreenToClient(corner);
    if (FForm.LayerView()->Visible() && p.X >= 0 && p.X < FForm.LayerView()->Width() && p.Y >= 0 &&
        p.Y < FForm.LayerView()->Height())
        DropPictureOnPreview({float(p.X), float(p.Y)}, box);
    else {
        const TPoint cursor = Mouse != nullptr ? Mouse->CursorPos() : corner;
        // The pointer less the grab offset, matching the place shown during the move. A release
        // outside both targets adds nothing.
        const TPoint t = FForm.TimeLineControl()->ScreenToClient({cursor.X - FPictureMouseDx, cursor.Y});
        if (t.X >= 0 && t.X < FForm.TimeLineControl()->Width() && t.Y >= 0 &&
            t.Y < FForm.TimeLineControl()->Height())
            DropPictureOnTimeline(t.X);
    }
    BrowserPictures->SetSelectedImage(FDragPictureIndex);
}

void TLayerOptionsPanel::DropPictureOnPreview(const TFloatPoint &Point, const TFloatPoint &Box)
{
    TVyqView *view = FForm.LayerView()->View();
    // The pressed tile comes first, with the selected one as a fallback. Index 0 is the add tile
    // and is turned away below.
    const int32_t index = FDragPictureIndex >= 0 ? FDragPictureIndex : BrowserPictures->SelectedImage();
    if (FirstPage(view) == nullptr || index <= 0)
        return;
    TFloatRect box{};
    // Turns the window's place on screen into page coordinates by the view scale; on false nothing
    // is added and no undo step opens.
    if (!TextDropBoxOnPage(Point, Box, FForm.LayerView()->ViewScale(), view->Format()->Size(), box))
        return;
    const QString file = BrowserPictures->ImageBottomText(index);
    if (TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("AddPicture"), PictureCatalogueName(file, PicturesFolder()));
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // Only the corner is taken over, since MakeSticker works with the layer's own size.
    const TFloatPoint at{box.Left, box.Top};
    const bool made = MakeSticker(file, &at) != nullptr;
    BrowserPictures->SetSelectedImage(index);
    FForm.ProjectEditor()->StickerCurIndex = index;
    edit.Commit(made);
}

void TLayerOptionsPanel::DropPictureOnTimeline(int32_t X)
{
    const int32_t index = FDragPictureIndex >= 0 ? FDragPictureIndex : BrowserPictures->SelectedImage();
    if (index <= 0)
        return;
    if (TrackingAPI)
        TrackingAPI->SendEvent(
            QStringLiteral("AddPicture"),
            PictureCatalogueName(BrowserPictures->ImageBottomText(index), PicturesFolder()));
    TEditTransaction edit(FForm.History(), hssrtOnlyLayers);
    // The pointer may stand past the end of the project, so the time is clamped by the project's
    // duration.
    const int64_t time = ClampDropTime(FForm.TimeLineControl()->GetTimeForPosition(X),
                                       FForm.ProjectEditor()->ProjectDuration());
    // Set before MakeSticker, because the new track starts at the timeline's position.
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(time);
    FForm.UpdateProgressBar();
    BrowserPictures->SetSelectedImage(index);
    const bool made = MakeSticker(BrowserPictures->ImageBottomText(index), nullptr) != nullptr;
    FForm.SetVideoPosition(false, false);
    // Set once more, so the position ends at the drop time whatever the calls in between did to
    // it.
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(time);
    FForm.UpdateProgressBar();
    FForm.ProjectEditor()->StickerCurIndex = index;
    edit.Commit(made);
}

// A single click acts only on the add tile, where it opens the file dialog; on a picture it just
// selects.
void TLayerOptionsPanel::BrowserPicturesClick(TObject *)
{
    if (FDragPictureIndex == -2 || BrowserPictures->SelectedImage() != 0)
        return;
    ButtonAddClipartClick(BrowserPictures);
}

void TLayerOptionsPanel::BrowserPicturesDblClick(TObject *Sender)
{
    if (FDragPictureIndex == -2)
        return;
    const int32_t index = BrowserPictures->SelectedImage();
    // On the add tile a double click takes the same way as a single one and makes no sticker.
    if (index == 0) {
        BrowserPicturesClick(Sender);
        return;
    }
    ButtonAddStickerClick(Sender);
    // The index was taken before the layer was added, and the selection is put back to it.
    BrowserPictures->SetSelectedImage(index);
    FForm.ProjectEditor()->StickerCurIndex = index;
}

void TLayerOptionsPanel::BrowserPicturesKeyPress(TObject *Sender)
{
    // Clears a -2 left by an earlier press beside the tiles, which would make the double click
    // handler return at once.
    FDragPictureIndex = -1;
    // Enter with no picture chosen (after a category change) adds nothing.
    if (BrowserPictures->SelectedImage() <= 0)
        return;
    // Only an index above 0 gets this far, so Enter does not open the add tile's file dialog.
    BrowserPicturesDblClick(Sender);
}
