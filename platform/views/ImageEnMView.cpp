/*
 * Shows a scrolling grid of thumbnails with captions and a selection. Pictures named by file are
 * queued to a worker thread, and their results come back through the main thread's event queue,
 * matched by item Id because indexes shift. FSelected is the current item and FMultiSelected the
 * whole selection; inserting, deleting and moving items renumber both. Changes to the layout clamp
 * the scroll position again through SetViewY and then repaint. Painting covers only the rows in
 * view and moves their pending loads to the front of the queue.
 */
#include "platform/views/ImageEnMView.h"

#include "platform/rtl/SwallowedException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Loads thumbnails of files on one worker thread. Each result goes to the main thread, where it is
// dropped when the view is gone or the item was removed meanwhile.
class TThumbnailLoader
{
public:
    TThumbnailLoader(TImageEnMView *View, std::weak_ptr<bool> Alive) : FView(View), FAlive(std::move(Alive))
    {
        // Started in the body, when the mutex, the queue and the stop flag that Run uses have all
        // been built.
        FThread = std::thread([this] { Run(); });
    }
    // Waiting jobs are dropped, but the join waits for the one in progress, so destruction can
    // take as long as one load.
    ~TThumbnailLoader()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
            FJobs.clear();
        }
        FWake.notify_all();
        FThread.join();
    }
    // Each job shares ownership of its maker, so replacing the view's maker does not disturb jobs
    // already queued.
    void Add(uint64_t Id, const QString &FileName, QSize Size, std::shared_ptr<const TThumbnailMaker> Maker)
    {
        {
            std::lock_guard lock(FMutex);
            FJobs.push_back({Id, FileName, Size, std::move(Maker)});
        }
        FWake.notify_one();
    }
    // These items' jobs go first, in their order; the rest keep theirs.
    void Prefer(const std::vector<uint64_t> &Ids)
    {
        // The order of Ids does not matter: jobs 1, 2, 3, 4, 5 with Ids 4 and 2 become 2, 4, 1, 3,
        // 5.
        std::lock_guard lock(FMutex);
        std::stable_partition(FJobs.begin(), FJobs.end(), [&Ids](const TJob &j) {
            return std::find(Ids.begin(), Ids.end(), j.Id) != Ids.end();
        });
    }
    // Reaches only waiting jobs. One the worker has already taken still delivers its result, which
    // ThumbnailLoaded then drops.
    void Forget(uint64_t Id)
    {
        std::lock_guard lock(FMutex);
        std::erase_if(FJobs, [Id](const TJob &j) { return j.Id == Id; });
    }
    void ForgetAll()
    {
        std::lock_guard lock(FMutex);
        FJobs.clear();
    }

private:
    struct TJob {
        uint64_t Id;
        QString FileName;
        QSize Size;
        std::shared_ptr<const TThumbnailMaker> Maker;
    };
    static QImage FittedThumbnail(const QString &FileName, QSize Size)
    {
        QImageReader reader(FileName);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        // Asks the reader for a reduced picture, which for some formats spares decoding at full
        // size. A 4000 x 3000 file for a 100 x 80 cell is read as 100 x 75.
        if (full.isValid() && (full.width() > Size.width() || full.height() > Size.height()))
            reader.setScaledSize(full.scaled(Size, Qt::KeepAspectRatio));
        QImage image = reader.read();
        // Needed when the size was not known beforehand, or when the automatic transform turned
        // the picture after scaling: 100 x 75 turned to 75 x 100 is too tall for 100 x 80 and
        // becomes 60 x 80.
        if (!image.isNull() && (image.width() > Size.width() || image.height() > Size.height()))
            image = image.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    void Run()
    {
        for (;;) {
            TJob job;
            {
                // The lock covers only the taking of a job. Loading runs without it, so Add,
                // Prefer and Forget never wait for a picture to be decoded.
                std::unique_lock lock(FMutex);
                // Waits with a time-out so that a missed wake-up cannot hold the thread forever.
                while (!FStop && FJobs.empty())
                    FWake.wait_for(lock, std::chrono::milliseconds(200));
                if (FStop)
                    return;
                job = FJobs.front();
                FJobs.pop_front();
            }
            QImage image;
            // A maker that throws leaves the cell empty, as an unreadable file does.
            try {
                // Both a missing maker and an empty function fall back to the built-in reader.
                image = job.Maker && *job.Maker ? (*job.Maker)(job.FileName, job.Size)
                                                : FittedThumbnail(job.FileName, job.Size);
            } catch (...) {
                LogSwallowedException("TThumbnailLoader.Run", job.FileName);
            }
            // The worker itself never uses the view pointer. The queued call tests the token
            // first, on the main thread, so the view cannot vanish between test and use as long as
            // it is destroyed on that thread.
            std::weak_ptr<bool> alive = FAlive;
            TImageEnMView *view = FView;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, view, id = job.Id, image] {
                    if (alive.lock())
                        view->ThumbnailLoaded(id, image);
                },
                Qt::QueuedConnection);
        }
    }

    TImageEnMView *FView;
    std::weak_ptr<bool> FAlive;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TJob> FJobs;
    bool FStop = false;
    std::thread FThread;
};

TImageEnMView::TImageEnMView(TComponent *AOwner)
    : TCustomControl(AOwner), FAlive(std::make_shared<bool>(true))
{
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(Left(), Top(), 300, 250);
}

TImageEnMView::~TImageEnMView()
{
    // The order matters: the join ends the worker first, so no further results are posted, and
    // dropping the token then voids those still in the event queue.
    FLoader.reset();
    FAlive.reset();
}

// A request made while locked is not recorded, which is why UnlockUpdate repaints in any case.
void TImageEnMView::Changed()
{
    if (FLockCount == 0)
        Invalidate();
}

void TImageEnMView::LockUpdate()
{
    ++FLockCount;
}

// Only the outermost unlock acts, and a surplus one is ignored. The scroll position is clamped
// again because the items may have changed under the lock.
void TImageEnMView::UnlockUpdate()
{
    if (FLockCount > 0 && --FLockCount == 0) {
        SetViewY(FViewY);
        Invalidate();
    }
}

// Stored thumbnails are not remade: Paint shrinks those that no longer fit, and smaller ones keep
// their size. SetViewY with the present value pulls the view back if the new layout is shorter;
// since it does nothing when the position holds, Changed must follow. The other layout setters
// work the same way.
void TImageEnMView::SetThumbWidth(int32_t Value)
{
    FThumbWidth = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::SetThumbHeight(int32_t Value)
{
    FThumbHeight = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::SetHorizBorder(int32_t Value)
{
    FHorizBorder = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::SetVertBorder(int32_t Value)
{
    FVertBorder = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

// Zero, which negative values become too, lets ColumnCount derive the columns from the control's
// width.
void TImageEnMView::SetGridWidth(int32_t Value)
{
    FGridWidth = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::SetSelectionWidth(int32_t Value)
{
    FSelectionWidth = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

// Captions do not add to the thumbnail's height; Paint takes this strip from the bottom of the
// cell.
void TImageEnMView::SetTextHeight(int32_t Value)
{
    FTextHeight = std::max(0, Value);
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::SetCaptionKeepsEnd(bool Value)
{
    if (FCaptionKeepsEnd == Value)
        return;
    FCaptionKeepsEnd = Value;
    Changed();
}

void TImageEnMView::SetSelectionColor(TColor Value)
{
    FSelectionColor = Value;
    Changed();
}

void TImageEnMView::SetThumbnailsBackground(TColor Value)
{
    FThumbnailsBackground = Value;
    Changed();
}

// Never returns less than 1, because the layout methods divide by it. With width 300, border 10
// and cells 110 wide, (300 - 10) / 110 gives 2 columns.
int32_t TImageEnMView::ColumnCount() const
{
    if (FGridWidth > 0)
        return FGridWidth;
    const int32_t cell = std::max(1, CellWidth());
    return std::max(1, (Width() - FHorizBorder) / cell);
}

// Only shrinks, and passes a null image through, so a failed load stays an empty cell.
QImage TImageEnMView::FitThumb(const QImage &Image) const
{
    if (Image.isNull() || (Image.width() <= FThumbWidth && Image.height() <= FThumbHeight))
        return Image;
    return Image.scaled(std::max(1, FThumbWidth), std::max(1, FThumbHeight), Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// Returns at once with an empty cell marked as loading; the picture follows through
// ThumbnailLoaded. The worker thread is created with the first file.
int32_t TImageEnMView::AppendImage(const QString &FileName)
{
    TItem item;
    item.Id = FNextId++;
    item.FileName = FileName;
    item.Loading = true;
    if (!FLoader)
        FLoader = std::make_unique<TThumbnailLoader>(this, FAlive);
    // The worker may finish before the item is in the list, but its result waits in the event
    // queue until the main thread is free, and by then the item is there.
    FLoader->Add(item.Id, FileName, QSize(std::max(1, FThumbWidth), std::max(1, FThumbHeight)), FMaker);
    FItems.push_back(std::move(item));
    Changed();
    return ImageCount() - 1;
}

// Applies to files appended from now on. An empty function is stored as a null pointer and brings
// back the built-in reader.
void TImageEnMView::SetThumbnailMaker(TThumbnailMaker Value)
{
    FMaker = Value ? std::make_shared<const TThumbnailMaker>(std::move(Value)) : nullptr;
}

int32_t TImageEnMView::AppendImage(const QImage &Image)
{
    InsertImage(ImageCount(), Image);
    return ImageCount() - 1;
}

void TImageEnMView::InsertImage(int32_t Idx, const QImage &Image)
{
    // Positions out of range go to the nearest end: in a list of five, -3 becomes 0 and 99 becomes
    // 5, which appends.
    Idx = std::clamp(Idx, 0, ImageCount());
    TItem item;
    item.Id = FNextId++;
    item.Thumb = FitThumb(Image);
    FItems.insert(FItems.begin() + Idx, std::move(item));
    // Selected indexes at or after the insertion move on by one.
    if (FSelected >= Idx)
        ++FSelected;
    // Inserting at 2 turns a selection of 1, 2, 5 into 1, 3, 6. An FSelected of -1 is left alone,
    // as Idx is at least 0.
    for (int32_t &i : FMultiSelected)
        if (i >= Idx)
            ++i;
    Changed();
}

void TImageEnMView::SetImage(int32_t Idx, const QImage &Image)
{
    if (!ValidIndex(Idx))
        return;
    TItem &item = FItems[static_cast<size_t>(Idx)];
    // Stops a waiting load from costing time. If it is already running, the cleared Loading flag
    // makes ThumbnailLoaded ignore the result, so the file's picture cannot replace this one.
    if (item.Loading && FLoader)
        FLoader->Forget(item.Id);
    item.Loading = false;
    item.Thumb = FitThumb(Image);
    Changed();
}

void TImageEnMView::DeleteImage(int32_t Idx)
{
    if (!ValidIndex(Idx))
        return;
    if (FLoader)
        FLoader->Forget(FItems[static_cast<size_t>(Idx)].Id);
    FItems.erase(FItems.begin() + Idx);
    if (FSelected == Idx)
        FSelected = -1;
    else if (FSelected > Idx)
        --FSelected;
    // The deleted index has to go before the others move down. Deleting 2 from a selection of 2, 3
    // in the other order would turn 3 into 2 and lose it as well.
    std::erase(FMultiSelected, Idx);
    for (int32_t &i : FMultiSelected)
        if (i > Idx)
            --i;
    SetViewY(FViewY);
    Changed();
}

void TImageEnMView::Clear()
{
    if (FLoader)
        FLoader->ForgetAll();
    // FNextId is not reset, so a late result for an old item can never match a new one.
    FItems.clear();
    FSelected = -1;
    FMultiSelected.clear();
    // Set directly rather than through SetViewY, so OnViewChange does not fire.
    FViewY = 0;
    Changed();
}

// Adds to the items already there and returns how many files were taken, in name order without
// regard to case.
int32_t TImageEnMView::FillFromDirectory(const QString &Directory)
{
    QDir dir(Directory);
    // QDir treats an empty path as the current directory, so that case is refused explicitly.
    if (Directory.isEmpty() || !dir.exists())
        return 0;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    int32_t count = 0;
    // Without the lock, each file would ask for a repaint twice, once for the item and once for
    // its caption.
    LockUpdate();
    for (const QFileInfo &file : files) {
        // The suffix is tested first because it costs nothing; only files that pass are opened.
        if (!formats.contains(file.suffix().toLower().toLatin1()))
            continue;
        // The header only: a file named as a picture but holding something else is left out.
        QImageReader reader(file.filePath());
        if (!reader.canRead())
            continue;
        const int32_t idx = AppendImage(file.filePath());
        SetImageBottomText(idx, file.fileName());
        ++count;
    }
    UnlockUpdate();
    return count;
}

void TImageEnMView::ThumbnailLoaded(uint64_t Id, const QImage &Image)
{
    // An item cleared or deleted meanwhile is not found: its result is dropped.
    for (size_t i = 0; i < FItems.size(); ++i) {
        TItem &item = FItems[i];
        if (item.Id != Id)
            continue;
        // SetImage has supplied a picture in the meantime, and that one stays.
        if (!item.Loading)
            return;
        item.Loading = false;
        item.Thumb = FitThumb(Image);
        Changed();
        if (Image.isNull() && OnImageLoadFailed)
            OnImageLoadFailed(this, static_cast<int32_t>(i));
        // Leaves straight after the handler, which may have changed the list and made both the
        // item reference and the index stale.
        return;
    }
}

void TImageEnMView::PreferVisible()
{
    if (!FLoader)
        return;
    std::vector<uint64_t> ids;
    const int32_t cols = ColumnCount();
    // The first row still partly in view: scrolled to 250 with border 10 and cells 100 high, 240 /
    // 100 gives row 2, whose top lies at -40.
    const int32_t firstRow = std::max(0, (FViewY - FVertBorder) / std::max(1, CellHeight()));
    for (int32_t idx = firstRow * cols; idx < ImageCount() && ImageY(idx) < Height(); ++idx)
        if (FItems[static_cast<size_t>(idx)].Loading)
            ids.push_back(FItems[static_cast<size_t>(idx)].Id);
    if (!ids.empty())
        FLoader->Prefer(ids);
}

// A null image can mean a bad index, a load still running or one that failed; ImageLoading tells
// the second case apart.
QImage TImageEnMView::GetImage(int32_t Idx) const
{
    return ValidIndex(Idx) ? FItems[static_cast<size_t>(Idx)].Thumb : QImage();
}

bool TImageEnMView::ImageLoading(int32_t Idx) const
{
    return ValidIndex(Idx) && FItems[static_cast<size_t>(Idx)].Loading;
}

QString TImageEnMView::ImageFileName(int32_t Idx) const
{
    return ValidIndex(Idx) ? FItems[static_cast<size_t>(Idx)].FileName : QString();
}

// Changes the stored name only: nothing is loaded again, and a waiting job keeps the name it was
// queued with.
void TImageEnMView::SetImageFileName(int32_t Idx, const QString &Value)
{
    if (ValidIndex(Idx))
        FItems[static_cast<size_t>(Idx)].FileName = Value;
}

intptr_t TImageEnMView::ImageTag(int32_t Idx) const
{
    return ValidIndex(Idx) ? FItems[static_cast<size_t>(Idx)].Tag : 0;
}

void TImageEnMView::SetImageTag(int32_t Idx, intptr_t Value)
{
    if (ValidIndex(Idx))
        FItems[static_cast<size_t>(Idx)].Tag = Value;
}

int64_t TImageEnMView::ImageUserValue(int32_t Idx) const
{
    return ValidIndex(Idx) ? FItems[static_cast<size_t>(Idx)].UserValue : 0;
}

void TImageEnMView::SetImageUserValue(int32_t Idx, int64_t Value)
{
    if (ValidIndex(Idx))
        FItems[static_cast<size_t>(Idx)].UserValue = Value;
}

// To is the item's index in the finished list. A bad From is ignored, while To is clamped to the
// list.
void TImageEnMView::MoveImage(int32_t From, int32_t To)
{
    if (!ValidIndex(From) || From == To)
        return;
    To = std::clamp(To, 0, ImageCount() - 1);
    if (From == To)
        return;
    // Maps an old index to its new one. Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2, while 0 and
    // 4 stay.
    auto Moved = [From, To](int32_t I) {
        if (I == From)
            return To;
        if (From < To && I > From && I <= To)
            return I - 1;
        if (To < From && I >= To && I < From)
            return I + 1;
        return I;
    };
    TItem Item = std::move(FItems[static_cast<size_t>(From)]);
    FItems.erase(FItems.begin() + From);
    FItems.insert(FItems.begin() + To, std::move(Item));
    if (FSelected >= 0)
        FSelected = Moved(FSelected);
    for (int32_t &I : FMultiSelected)
        I = Moved(I);
    // The remembered index may now belong to another item, so the release of the button must not
    // click it.
    FPressedInSelection = -1;
    Changed();
}

QString TImageEnMView::ImageBottomText(int32_t Idx) const
{
    return ValidIndex(Idx) ? FItems[static_cast<size_t>(Idx)].BottomText : QString();
}

void TImageEnMView::SetImageBottomText(int32_t Idx, const QString &Value)
{
    if (!ValidIndex(Idx))
        return;
    FItems[static_cast<size_t>(Idx)].BottomText = Value;
    Changed();
}

// An invalid index clears the selection. Neither this nor SelectImages fires OnImageSelect; that
// event is raised by clicks.
void TImageEnMView::SetSelectedImage(int32_t Value)
{
    if (!ValidIndex(Value))
        Value = -1;
    FSelected = Value;
    FMultiSelected.clear();
    if (Value >= 0)
        FMultiSelected.push_back(Value);
    Changed();
}

// Fires the event once, for the former current item, even if several were selected, and only after
// the selection is empty.
void TImageEnMView::Deselect()
{
    const int32_t old = FSelected;
    FSelected = -1;
    FMultiSelected.clear();
    Changed();
    if (old >= 0 && OnImageDeselect)
        OnImageDeselect(this, old);
}

void TImageEnMView::SetEnableMultiSelect(bool Value)
{
    FMultiSelect = Value;
    // Reduces a multiple selection to the current item.
    if (!Value)
        SetSelectedImage(FSelected);
}

// Drops invalid and repeated indexes and makes the last one current. In a list of ten, 3, 7, 3, 99
// selects 3 and 7 with 7 current; without multiple selection only 7 remains.
void TImageEnMView::SelectImages(const std::vector<int32_t> &Items)
{
    FMultiSelected.clear();
    for (int32_t i : Items)
        if (ValidIndex(i) && !IsSelected(i))
            FMultiSelected.push_back(i);
    if (!FMultiSelect && FMultiSelected.size() > 1)
        FMultiSelected.erase(FMultiSelected.begin(), FMultiSelected.end() - 1);
    FSelected = FMultiSelected.empty() ? -1 : FMultiSelected.back();
    Changed();
}

bool TImageEnMView::IsSelected(int32_t Idx) const
{
    return std::find(FMultiSelected.begin(), FMultiSelected.end(), Idx) != FMultiSelected.end();
}

int32_t TImageEnMView::ImageX(int32_t Idx) const
{
    if (!ValidIndex(Idx))
        return 0;
    return FHorizBorder + (Idx % ColumnCount()) * CellWidth();
}

// In control coordinates, so a row scrolled off the top is negative. With 3 columns, item 7 is in
// row 2, column 1.
int32_t TImageEnMView::ImageY(int32_t Idx) const
{
    if (!ValidIndex(Idx))
        return 0;
    return FVertBorder + (Idx / ColumnCount()) * CellHeight() - FViewY;
}

int32_t TImageEnMView::ImageAtGridPos(int32_t Col, int32_t Row) const
{
    // A column past the end would otherwise run into the next row: with 3 columns, column 3 of row
    // 0 would name item 3.
    if (Col < 0 || Row < 0 || Col >= ColumnCount())
        return -1;
    const int32_t idx = Row * ColumnCount() + Col;
    return ValidIndex(idx) ? idx : -1;
}

int32_t TImageEnMView::ImageAtPos(int32_t X, int32_t Y) const
{
    const int32_t x = X - FHorizBorder, y = Y + FViewY - FVertBorder;
    // Negative values are refused before dividing, since division truncates toward zero and would
    // place -5 in column or row 0.
    if (x < 0 || y < 0 || CellWidth() <= 0 || CellHeight() <= 0)
        return -1;
    const int32_t col = x / CellWidth(), row = y / CellHeight();
    // The borders between cells belong to no image.
    if (x % CellWidth() >= FThumbWidth || y % CellHeight() >= FThumbHeight)
        return -1;
    return ImageAtGridPos(col, row);
}

int32_t TImageEnMView::MaxViewY() const
{
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns give 9 / 3 = 3 rows.
    // With border 10, cells 100 high and a control height of 250, the limit is then 10 + 300 - 250
    // = 60.
    const int32_t rows = (ImageCount() + ColumnCount() - 1) / ColumnCount();
    return std::max(0, FVertBorder + rows * CellHeight() - Height());
}

// Keeps the position between 0 and MaxViewY. The handler hears only of real moves, but it is
// called even while updates are locked.
void TImageEnMView::SetViewY(int32_t Value)
{
    Value = std::clamp(Value, 0, MaxViewY());
    if (Value == FViewY)
        return;
    FViewY = Value;
    PreferVisible();
    Changed();
    if (OnViewChange)
        OnViewChange(this);
}

// Scrolls no further than needed, and not at all if the image is in view. With border 10,
// thumbnails 80 high, height 250 and the view at 0, an image at 210 needs 210 + 80 + 10 - 250 =
// 50.
void TImageEnMView::ScrollToImage(int32_t Idx)
{
    if (!ValidIndex(Idx))
        return;
    // Adding FViewY undoes the subtraction in ImageY and gives a position that does not depend on
    // scrolling.
    const int32_t top = ImageY(Idx) + FViewY;
    if (top - FVertBorder < FViewY)
        SetViewY(top - FVertBorder);
    else if (top + FThumbHeight + FVertBorder > FViewY + Height())
        SetViewY(top + FThumbHeight + FVertBorder - Height());
}

void TImageEnMView::Resize()
{
    // A new width can change the number of columns and a new height the part in view, so the
    // scroll limit moves with both.
    SetViewY(FViewY);
    TCustomControl::Resize();
}

void TImageEnMView::Paint()
{
    // The cells on screen are loaded before those scrolled away.
    PreferVisible();
    TCanvas &canvas = *Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = ColorToRGB(Color());
    canvas.FillRect(ClientRect());
    const int32_t cols = ColumnCount();
    const int32_t firstRow = std::max(0, (FViewY - FVertBorder) / std::max(1, CellHeight()));
    for (int32_t idx = firstRow * cols; idx < ImageCount(); ++idx) {
        const int32_t x = ImageX(idx), y = ImageY(idx);
        // Tops never decrease with the index, so the first cell below the control ends the loop.
        if (y >= Height())
            break;
        const TItem &item = FItems[static_cast<size_t>(idx)];
        const TRect cell = Bounds(x, y, FThumbWidth, FThumbHeight);
        if (SoftShadow.Enabled) {
            canvas.Brush().Color = ColorToRGB(SoftShadow.ShadowColor);
            canvas.FillRect(Bounds(x + 3, y + 3, FThumbWidth, FThumbHeight));
        }
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = ColorToRGB(FThumbnailsBackground);
        canvas.FillRect(cell);
        const int32_t textH = item.BottomText.isEmpty() ? 0 : FTextHeight;
        // Stays all zero when the item has no picture, and OnImageDraw2 receives it like that.
        TRect imageRect{};
        if (!item.Thumb.isNull()) {
            // The picture is centred in what the caption leaves. In a 100 x 100 cell with 20 for
            // text, a 100 x 100 thumbnail shrinks to 80 x 80 and starts 10 from the left.
            const int32_t areaH = std::max(0, FThumbHeight - textH);
            QSize s = item.Thumb.size();
            if (s.width() > FThumbWidth || s.height() > areaH)
                s = s.scaled(FThumbWidth, std::max(1, areaH), Qt::KeepAspectRatio);
            imageRect = Bounds(x + (FThumbWidth - s.width()) / 2, y + (areaH - s.height()) / 2, s.width(),
                               s.height());
            canvas.StretchDraw(imageRect, item.Thumb);
        }
        if (textH > 0) {
            canvas.Font() = Font();
            canvas.Font().Color = ColorToRGB(Font().Color);
            canvas.Brush().Style = bsClear;
            const TRect textRect = Rect(cell.Left + 2, cell.Bottom - textH, cell.Right - 2, cell.Bottom);
            // The line height sets how many lines fit: 40 / 16 gives 2, and the spare 8 are split
            // above and below. At least one line is drawn even if the strip is lower than the
            // font.
            const int32_t lineH = std::max(1, canvas.TextHeight(QStringLiteral("Wg")));
            const QStringList lines = CaptionLines(
                item.BottomText, textRect.Width(), std::max(1, textH / lineH),
                [&canvas](const QString &Text) { return canvas.TextWidth(Text); }, FCaptionKeepsEnd);
            int32_t lineTop = textRect.Top + (textH - int32_t(lines.size()) * lineH) / 2;
            for (const QString &line : lines) {
                canvas.TextRect(textRect, textRect.Left + (textRect.Width() - canvas.TextWidth(line)) / 2,
                                lineTop, line);
                lineTop += lineH;
            }
        }
        // The frame lies outside the cell, so it hides none of the picture. The top and bottom
        // strips include the corners.
        if (IsSelected(idx) && FSelectionWidth > 0) {
            canvas.Brush().Style = bsSolid;
            canvas.Brush().Color = ColorToRGB(FSelectionColor);
            const int32_t w = FSelectionWidth;
            canvas.FillRect(Rect(cell.Left - w, cell.Top - w, cell.Right + w, cell.Top));
            canvas.FillRect(Rect(cell.Left - w, cell.Bottom, cell.Right + w, cell.Bottom + w));
            canvas.FillRect(Rect(cell.Left - w, cell.Top, cell.Left, cell.Bottom));
            canvas.FillRect(Rect(cell.Right, cell.Top, cell.Right + w, cell.Bottom));
        }
        // Both handlers run after the cell is finished, so whatever they draw lies on top of it.
        if (OnImageDraw)
            OnImageDraw(this, idx, x, y, &canvas);
        if (OnImageDraw2)
            OnImageDraw2(this, idx, x, y, imageRect, &canvas);
    }
    if (OnPaint)
        OnPaint(this);
}

// Expects a valid index, which its callers get from ImageAtPos. The selection is complete before
// an event fires, so handlers see the new state.
void TImageEnMView::ClickImage(int32_t Idx, TShiftState Shift)
{
    if (FMultiSelect && Shift.Contains(ssCtrl)) {
        if (IsSelected(Idx)) {
            std::erase(FMultiSelected, Idx);
            // The item selected most recently among those left becomes current.
            FSelected = FMultiSelected.empty() ? -1 : FMultiSelected.back();
            Changed();
            if (OnImageDeselect)
                OnImageDeselect(this, Idx);
            return;
        }
        FMultiSelected.push_back(Idx);
        FSelected = Idx;
    } else if (FMultiSelect && Shift.Contains(ssShift) && FSelected >= 0) {
        // The clicked item becomes the start of the next range: from current 2, Shift and a click
        // on 5 select 2 to 5, and another on 3 then selects 3 to 5.
        const int32_t from = std::min(FSelected, Idx), to = std::max(FSelected, Idx);
        FMultiSelected.clear();
        for (int32_t i = from; i <= to; ++i)
            FMultiSelected.push_back(i);
        FSelected = Idx;
    } else {
        FSelected = Idx;
        FMultiSelected.assign(1, Idx);
    }
    Changed();
    if (OnImageSelect)
        OnImageSelect(this, Idx);
}

void TImageEnMView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    FPressedInSelection = -1;
    if (Button == mbLeft && FMouseInteraction) {
        const int32_t idx = ImageAtPos(X, Y);
        // A plain press on one of several selected items does not reduce the selection yet, so the
        // group survives if a drag follows. MouseUp makes up for the click if the mouse stayed
        // put.
        if (idx >= 0 && FMultiSelect && FMultiSelected.size() > 1 && IsSelected(idx) &&
            !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
            // The pressed one becomes current; the others stay chosen with it.
            FSelected = idx;
            FPressedInSelection = idx;
            FPressX = X;
            FPressY = Y;
        } else if (idx >= 0) {
            ClickImage(idx, Shift);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TImageEnMView::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    const int32_t far = QApplication::startDragDistance();
    // From the platform's drag distance on, the movement counts as a drag, and the release will no
    // longer reduce the selection.
    if (FPressedInSelection >= 0 && (std::abs(X - FPressX) >= far || std::abs(Y - FPressY) >= far))
        FPressedInSelection = -1;
    TCustomControl::MouseMove(Shift, X, Y);
}

void TImageEnMView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft && FPressedInSelection >= 0) {
        // Cleared before ClickImage runs its handlers, so the press cannot be used twice.
        const int32_t idx = std::exchange(FPressedInSelection, -1);
        if (ImageAtPos(X, Y) == idx)
            ClickImage(idx, Shift);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TImageEnMView::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, const TPoint &MousePos)
{
    // The inherited handling goes first; if it takes the event, the grid does not scroll.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // One row per notch.
    SetViewY(FViewY - WheelDelta / 120 * CellHeight());
    return true;
}

// Breaks the text at spaces into at most Lines lines and shortens the last one to fit. The caller
// supplies the measuring function, so widths match its font. There is always at least one line,
// even for an empty text.
QStringList CaptionLines(const QString &Text, int32_t Width, int32_t Lines,
                         const std::function<int32_t(const QString &)> &TextWidth, bool KeepEnd)
{
    QStringList out;
    QString rest = Text;
    // The last line is held back for the rest, whatever its length. With room for 10 characters of
    // equal width and 2 lines, "red apple pie" becomes "red apple" and "pie".
    while (int32_t(out.size()) + 1 < Lines && TextWidth(rest) > Width) {
        // The longest run of whole words that fits; a first word too wide alone ends the breaking.
        qsizetype cut = -1;
        for (qsizetype at = rest.indexOf(QLatin1Char(' ')); at > 0;
             at = rest.indexOf(QLatin1Char(' '), at + 1)) {
            if (TextWidth(rest.left(at)) > Width)
                break;
            cut = at;
        }
        if (cut < 0)
            break;
        out << rest.left(cut);
        rest = rest.mid(cut + 1).trimmed();
    }
    // Long file names keep their end: the start is cut; a name keeps its start.
    while (rest.size() > 1 && TextWidth(rest) > Width) {
        // The first pass swaps two characters for the ellipsis; later ones remove the ellipsis and
        // one more, so each pass is at least one character shorter. Keeping the end, "abcdef" goes
        // to "…cdef" and "…def"; keeping the start, to "abcd…" and "abc…". A single character is
        // left even if it is too wide.
        if (KeepEnd)
            rest = QStringLiteral("…") + rest.mid(2);
        else
            rest = rest.left(rest.size() - 2).trimmed() + QStringLiteral("…");
    }
    out << rest;
    return out;
}
