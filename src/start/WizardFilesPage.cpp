/*
 * Works out the files page and the music list as plain index, time and pixel arithmetic. The
 * selection functions take list positions from 0 to Count - 1 and leave the real reordering to the
 * Move callback. The item functions write straight into the caller's records, with durations in
 * milliseconds. The two drawing functions centre a TBitmap32 on a fresh background and accept an
 * empty one.
 */
#include "src/start/WizardFilesPage.h"

#include "platform/gr32/Bitmap32.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

void MoveWizardSelection(std::vector<int32_t> &Selected, int32_t Count, bool Forward,
                         const std::function<void(int32_t From, int32_t To)> &Move)
{
    std::sort(Selected.begin(), Selected.end());
    Selected.erase(std::unique(Selected.begin(), Selected.end()), Selected.end());
    const auto selected = [&](int32_t I) { return std::binary_search(Selected.begin(), Selected.end(), I); };
    const int32_t n = int32_t(Selected.size());
    for (int32_t k = 0; k < n; ++k) {
        // The end in the direction of travel goes first, so its place is free when the next index
        // asks for it. Forward with {1, 2} of 5: 2 goes to 3, then 1 finds 2 unselected and
        // follows, giving {2, 3}; the other way round 1 would stay.
        const int32_t j = Forward ? n - 1 - k : k;
        const int32_t s = Selected[size_t(j)];
        const int32_t to = Forward ? s + 1 : s - 1;
        if (s < 0 || s >= Count || to < 0 || to >= Count || selected(to))
            continue;
        if (Move)
            Move(s, to);
        // Stays sorted: the neighbour was not selected.
        Selected[size_t(j)] = to;
    }
}

TWizardMoveButtons WizardMoveButtons(std::vector<int32_t> Selected, int32_t Count)
{
    std::sort(Selected.begin(), Selected.end());
    TWizardMoveButtons r;
    const int32_t n = int32_t(Selected.size());
    if (n == 0 || n >= Count)
        return r;
    // Distinct indexes have no gaps when they span n - 1. {0, 2} of 3 spans 2, not 1, so both
    // buttons work: 2 can step back to 1, and 0 forward to 1.
    const bool contiguous = Selected.back() - Selected.front() == n - 1;
    r.Back = Selected.front() > 0 || !contiguous;
    r.Forward = Selected.back() < Count - 1 || !contiguous;
    return r;
}

TWizardToolPlaces WizardToolPlaces(const TRect &Picture, int32_t RotateWidth, int32_t CropWidth,
                                   int32_t MuteWidth, int32_t ButtonHeight, bool Video)
{
    const int32_t total = RotateWidth + CropWidth + 6 + (Video ? MuteWidth + 6 : 0);
    TWizardToolPlaces p;
    p.Rotate = Picture.Left + (Picture.Right - Picture.Left - total) / 2;
    p.Crop = p.Rotate + RotateWidth + 6;
    // Video with three buttons 30 wide on 0..200: total is 102, so they start at 49, 85 and 121.
    // For a photo Mute is still filled, but total leaves no room for it.
    p.Mute = p.Rotate + RotateWidth + CropWidth + 12;
    p.Top = Picture.Top + (Picture.Bottom - Picture.Top - ButtonHeight) / 2;
    return p;
}

void ApplyWizardPhotoDuration(TWizardFileItems &Items, int32_t Index, int64_t Ms, bool ApplyAll)
{
    if (Index < 0 || Index >= int32_t(Items.size()))
        return;
    Items[size_t(Index)].Duration = Ms;
    if (ApplyAll)
        for (TWizardFileItem &i : Items)
            if (!i.IsVideoFile)
                i.Duration = Ms;
}

void ApplyWizardVideoCut(TWizardFileItem &Item, int64_t BeginUs, int64_t EndUs)
{
    Item.CutBegin = BeginUs / 1000;
    // Taken from the difference, not from two rounded ends: 1500900 to 3500100 gives 1999 ms,
    // where the ends would give 3500 - 1500 = 2000.
    Item.Duration = (EndUs - BeginUs) / 1000;
}

void PrepareWizardItemForFile(TWizardFileItem &Item, const QString &Path, bool Video, bool Replace)
{
    // Has to be asked before FileName is overwritten below.
    const bool other = Item.FileName != Path;
    if (other) {
        Item.Init();
        Item.ClearCropAndRotate();
    }
    Item.FileName = Path;
    Item.IsVideoFile = Video;
    Item.TypeFile = Video ? TWizardTypeFile::wtfVideo : TWizardTypeFile::wtfImage;
    if (Video) {
        Item.CutBegin = 0;
        Item.Duration = 0;
        Item.MaxDuration = 0;
        return;
    }
    if (Replace)
        Item.ClearCropAndRotate();
    // Only the same photo put in again with Replace keeps its duration.
    if (!Replace || other)
        Item.Duration = 7000;
}

int32_t WizardTrackSelection(int32_t SelectIndex, int32_t Count)
{
    if (Count <= 0)
        return -1;
    if (SelectIndex >= 0 && SelectIndex < Count)
        return SelectIndex;
    return SelectIndex < 0 ? 0 : Count - 1;
}

TWizardMusicArea WizardMusicArea(int32_t X, int32_t Width)
{
    // Play is tested first and wins on a narrow row: at Width 100 Cut begins at 17, yet 20 is
    // Play.
    if (X < 35)
        return TWizardMusicArea::Play;
    if (X > Width - 84)
        return TWizardMusicArea::Cut;
    return TWizardMusicArea::None;
}

QImage ComposeWizardThumbnail(const TBitmap32 &Picture, int32_t ThumbWidth, int32_t Frame)
{
    QImage thumb(ThumbWidth, ThumbWidth, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    QPainter p(&thumb);
    const int32_t f = (ThumbWidth - Frame) / 2;
    p.fillRect(f, f, Frame, Frame, QColor(0xE8, 0xE8, 0xE8));
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawRect(f, f, Frame - 1, Frame - 1);
    if (!Picture.Empty())
        p.drawImage((ThumbWidth - Picture.Width()) / 2, (ThumbWidth - Picture.Height()) / 2, Picture.Image());
    return thumb;
}

void FitWizardTitlePicture(const TBitmap32 &Page, int32_t W, int32_t H, TBitmap32 &Out)
{
    Out.SetSize(std::max(W, 1), std::max(H, 1));
    Out.Clear(0xFF000000);
    if (Page.Empty())
        return;
    const double w = Page.Width(), h = Page.Height();
    QRect r(0, 0, Out.Width(), Out.Height());
    if (w / h > double(W) / H) {
        // A page of 1600 x 800 at 400 x 300 is the wider one: height 400 / 2 = 200, top 50.
        const int32_t height = int32_t(std::lround(W / (w / h)));
        r = QRect(0, int32_t(std::lround((H - W / (w / h)) / 2)), W, height);
    } else {
        const int32_t width = int32_t(std::lround(H / (h / w)));
        r = QRect(int32_t(std::lround((W - H / (h / w)) / 2)), 0, width, H);
    }
    QImage out = Out.Image();
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, Page.Image());
}
