/*
 * Decides which files a template still needs, which are surplus, and what the user is told about
 * it. Most functions compare two TFileNeeds, what is needed and what CountWizardFileKinds found,
 * and build a text, a filter or a list from the difference. The rest look after single items:
 * pointing one at a file, its duration badge, and moving selected thumbnails. Nothing is kept
 * between calls; changes go into the items or the selection the caller passes in.
 */
#include "src/postcard/FilesStep.h"

#include "src/foundation/FileRoutines.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"

#include <QFileInfo>
#include <algorithm>

namespace postcard
{

namespace
{

// Text with each "%s" replaced by the next argument in turn.
QString Fill(const QString &Text, std::initializer_list<QString> Args)
{
    QString out;
    qsizetype from = 0;
    auto arg = Args.begin();
    // The search runs over Text alone, so a "%s" inside an inserted argument is not replaced.
    // Placeholders beyond the last argument stay as they are, and spare arguments are dropped.
    while (true) {
        const qsizetype at = Text.indexOf(QStringLiteral("%s"), from);
        if (at < 0 || arg == Args.end())
            break;
        out += Text.mid(from, at - from) + *arg++;
        from = at + 2;
    }
    return out + Text.mid(from);
}

bool IsAudio(const TWizardFileItem &Item)
{
    return Item.TypeFile == TWizardTypeFile::wtfAudio;
}

} // namespace

QString PostcardCountText(int32_t Count, bool Video, bool More)
{
    const QString *word;
    if (More)
        word = Video ? (Count <= 1 ? &CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE
                                   : &CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE)
                     : (Count <= 1 ? &CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE
                                   : &CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE);
    else
        word = Video ? (Count <= 1 ? &CAPTION_POSTCARD_VIDEO_LOWERCASE : &CAPTION_POSTCARD_VIDEOS_LOWERCASE)
                     : (Count <= 1 ? &CAPTION_POSTCARD_PHOTO_LOWERCASE : &CAPTION_POSTCARD_PHOTOS_LOWERCASE);
    return QString::number(Count) + u' ' + *word;
}

QString TemplateNeedsHint(bool Selected, const TFileNeeds &Need)
{
    if (!Selected || Need.Videos + Need.Photos + Need.Audios <= 0)
        return CAPTION_HINT_TEMPLATE;
    if (Need.Videos > 0 && Need.Photos > 0)
        return Fill(CAPTION_POSTCARD_NEED_VIDEO_PHOTO, {PostcardCountText(Need.Videos, true, false),
                                                        PostcardCountText(Need.Photos, false, false)});
    if (Need.Videos > 0)
        return Fill(CAPTION_POSTCARD_NEED, {PostcardCountText(Need.Videos, true, false)});
    return Fill(CAPTION_POSTCARD_NEED, {PostcardCountText(Need.Photos, false, false)});
}

TFileNeeds CountWizardFileKinds(const TWizardFileItems &Items)
{
    TFileNeeds have;
    for (const TWizardFileItem &item : Items) {
        // Audio is tested first because IsVideoFile is a plain yes or no: an audio item without
        // that flag would otherwise count as a photo. Whatever is neither audio nor video counts
        // as a photo.
        if (IsAudio(item))
            ++have.Audios;
        else if (item.IsVideoFile)
            ++have.Videos;
        else
            ++have.Photos;
    }
    return have;
}

QString MissingFilesMessage(const TFileNeeds &Need, int32_t Thumbnails, const TFileNeeds &Have)
{
    // Each kind is checked as well as the total, since a surplus of one kind does not make up for
    // another: three photos match the total for two videos and a photo, yet two videos are
    // missing.
    const bool enough = Thumbnails >= Need.Videos + Need.Photos + Need.Audios && Have.Videos >= Need.Videos &&
                        Have.Photos >= Need.Photos && Have.Audios >= Need.Audios;
    if (enough)
        return QString();
    QString text;
    // With no thumbnails the message names the full need; otherwise it names just the shortfall.
    // Needing 2 videos and 1 photo with 1 of each present gives dv = 1 and dp = 0, so one video is
    // asked for.
    if (Thumbnails == 0) {
        if (Need.Videos > 0 && Need.Photos > 0)
            text = Fill(CAPTION_POSTCARD_ADD_VIDEO_PHOTO, {PostcardCountText(Need.Videos, true, false),
                                                           PostcardCountText(Need.Photos, false, false)});
        else if (Need.Videos > 0)
            text = Fill(CAPTION_POSTCARD_ADD, {PostcardCountText(Need.Videos, true, false)});
        else
            text = Fill(CAPTION_POSTCARD_ADD, {PostcardCountText(Need.Photos, false, false)});
    } else {
        const int32_t dv = Need.Videos - Have.Videos;
        const int32_t dp = Need.Photos - Have.Photos;
        if (dv > 0 && dp > 0)
            text = Fill(CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO,
                        {PostcardCountText(dv, true, true), PostcardCountText(dp, false, true)});
        else if (dv > 0)
            text = Fill(CAPTION_POSTCARD_ADD_MORE, {PostcardCountText(dv, true, true)});
        else if (dp > 0)
            text = Fill(CAPTION_POSTCARD_ADD_MORE, {PostcardCountText(dp, false, true)});
        else
            text = Fill(CAPTION_VIDEO_PHOTO_ADDED, {QString::number(Need.Photos + Need.Videos),
                                                    QString::number(Have.Photos + Have.Videos)});
    }
    // The message box sizes itself to its text; short texts are widened to keep its buttons apart.
    return text.leftJustified(31, u' ');
}

QString ExcessFilesQuestion(const TFileNeeds &Need, const TFileNeeds &Have)
{
    // Clamped at zero so that a shortage of one kind cannot hide a surplus of the other: 2 videos
    // too few and 2 photos too many still give sp = 2. Audio is left out here, just as
    // RemoveExcessFiles leaves it in place.
    const int32_t sv = std::max(0, Have.Videos - Need.Videos);
    const int32_t sp = std::max(0, Have.Photos - Need.Photos);
    if (sv + sp <= 0)
        return QString();
    const QString &text = sv > 0 && sp > 0 ? MSG_INF_EXCESS_COUNT_FILES
                          : sv > 0         ? MSG_INF_EXCESS_COUNT_VIDEOS
                                           : MSG_INF_EXCESS_COUNT_PHOTOS;
    return text + MSG_INF_CONTINUE;
}

int32_t RemoveExcessFiles(TWizardFileItems &Items, const TFileNeeds &Need,
                          const std::function<void(int32_t)> &DeleteThumbnail)
{
    const TFileNeeds have = CountWizardFileKinds(Items);
    int32_t removed = 0;
    const auto drop = [&](int32_t Surplus, bool Video) {
        // Going backwards keeps the lower indices valid after a deletion. For video, photo, video,
        // photo, photo and a need of one each, the first pass drops index 2 and the second drops 3
        // and 2, leaving the first video and first photo. A negative surplus never enters the
        // loop.
        for (int32_t i = int32_t(Items.size()) - 1; i >= 0 && Surplus > 0; --i) {
            const TWizardFileItem &item = Items[size_t(i)];
            if (IsAudio(item) || item.IsVideoFile != Video)
                continue;
            // Called while the item is still in the list, so the index means the same entry to the
            // caller. The item reference must not be used once the entry is deleted.
            if (DeleteThumbnail)
                DeleteThumbnail(i);
            DeleteWizardFileItem(Items, i);
            --Surplus;
            ++removed;
        }
    };
    drop(have.Videos - Need.Videos, true);
    drop(have.Photos - Need.Photos, false);
    return removed;
}

QString ReplaceFilesFilter(const TFileNeeds &Need, const TFileNeeds &Have, bool TargetVideo)
{
    const bool videos = Need.Videos > Have.Videos, photos = Need.Photos > Have.Photos;
    // Used as flags for AddFilesFilter, which just tests for counts above zero. With videos alone
    // short, a photo may be replaced by either kind, but a video has to stay a video; with photos
    // alone short it is the other way round.
    TFileNeeds shown;
    if (videos == photos && !videos)
        shown = TargetVideo ? TFileNeeds{1, 0, 0} : TFileNeeds{0, 1, 0};
    else if (videos && photos)
        shown = {1, 1, 0};
    else if (videos)
        shown = TargetVideo ? TFileNeeds{1, 0, 0} : TFileNeeds{1, 1, 0};
    else
        shown = TargetVideo ? TFileNeeds{1, 1, 0} : TFileNeeds{0, 1, 0};
    return AddFilesFilter(shown);
}

QString ReplacementFile(const TFileNeeds &Need, const TFileNeeds &Have, bool TargetVideo,
                        const QStringList &Files)
{
    const bool videos = Need.Videos > Have.Videos, photos = Need.Photos > Have.Photos;
    for (const QString &file : Files) {
        const bool video = HasVideoExtension(file);
        if (!video && !HasImageExtension(file))
            continue;
        // A photo may turn into a video only while videos are short, and a video into a photo only
        // while photos are short. A file of the target's own kind passes in every case.
        if (videos || photos) {
            if ((video && !TargetVideo && !videos) || (!video && TargetVideo && !photos))
                continue;
        } else if (video != TargetVideo) {
            continue;
        }
        return file;
    }
    return {};
}

QStringList FilesToAdd(const TFileNeeds &Need, const TFileNeeds &Have, const QStringList &Files)
{
    int32_t videos = std::max(0, Need.Videos - Have.Videos);
    int32_t photos = std::max(0, Need.Photos - Have.Photos);
    int32_t audios = std::max(0, Need.Audios - Have.Audios);
    QStringList taken;
    const auto take = [&](const QString &File, int32_t &Missing) {
        // Each file taken lowers its kind's count, so later files of a filled kind are skipped.
        // With one video and one photo missing, the list video, video, photo yields the first and
        // the third.
        if (Missing > 0) {
            taken << File;
            --Missing;
        }
    };
    for (const QString &file : Files) {
        // Audio does not keep the loop going: an audio file listed after the last missing video or
        // photo has been found is not taken.
        if (videos + photos == 0)
            break;
        // Files of no kind the template takes (a text file, say) are passed over.
        if (HasVideoExtension(file))
            take(file, videos);
        else if (HasImageExtension(file))
            take(file, photos);
        else if (HasAudioExtension(file))
            take(file, audios);
    }
    return taken;
}

QString LeftOutFilesMessage(const QStringList &Files, const QStringList &Taken, const TFileNeeds &Need)
{
    // One a line up to this many; the rest share lines the box wraps, so that a folder's worth of
    // names keeps the box on the screen and every file is still named.
    constexpr qsizetype ownLines = 10;
    QStringList names;
    // Taken keeps the order of Files.
    qsizetype next = 0;
    for (const QString &file : Files) {
        // Both lists are walked side by side, so Taken must be a subsequence of Files, as
        // FilesToAdd returns it. A file listed twice but taken once is therefore still named once
        // as left out.
        if (next < Taken.size() && Taken[next] == file) {
            ++next;
            continue;
        }
        names << QFileInfo(file).fileName();
    }
    if (names.isEmpty())
        return {};
    QString list = names.mid(0, ownLines).join(QStringLiteral("\r\n"));
    // Twelve names give ten lines and then one line holding the last two, separated by a comma.
    if (names.size() > ownLines)
        list += QStringLiteral("\r\n") + names.mid(ownLines).join(QStringLiteral(", "));
    return MSG_INF_FILES_LEFT_OUT + QStringLiteral("\r\n") + list + QStringLiteral("\r\n\r\n") +
           TemplateNeedsHint(true, Need);
}

void SetWizardFile(TWizardFileItem &Item, const QString &File)
{
    // Compared before FileName is overwritten below; Init after that point would also wipe the new
    // values.
    if (Item.FileName != File)
        Item.Init();
    Item.ClearCropAndRotate();
    Item.CutBegin = 0;
    Item.FileName = File;
    Item.IsVideoFile = HasVideoExtension(File);
    // An extension of none of the three kinds leaves TypeFile as it was.
    if (Item.IsVideoFile)
        Item.TypeFile = TWizardTypeFile::wtfVideo;
    else if (HasAudioExtension(File))
        Item.TypeFile = TWizardTypeFile::wtfAudio;
    else if (HasImageExtension(File))
        Item.TypeFile = TWizardTypeFile::wtfImage;
    if (Item.IsVideoFile) {
        // The thumbnail reads the file's length again.
        Item.Duration = 0;
        Item.MaxDuration = 0;
    }
}

QString AddFilesFilter(const TFileNeeds &Missing)
{
    const QString videos =
        QStringLiteral("*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;"
                       "*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD");
    const QString photos =
        QStringLiteral("*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;");
    const QString video = CAPTION_VIDEO_FILES + u'|' + videos;
    const QString photo = CAPTION_IMAGES_FILES + u'|' + photos;
    // The filter is a chain of caption and pattern pairs split by "|", with ";" between patterns.
    // When videos are not missing, the photo entry is the answer, even if photos are not missing
    // either.
    if (Missing.Videos > 0 && Missing.Photos > 0)
        return video + u'|' + photo + u'|' + CAPTION_VIDEO_IMAGES_FILES + u'|' + videos + u';' + photos;
    return Missing.Videos > 0 ? video : photo;
}

int32_t VideoOrdinalOfItem(const TWizardFileItems &Items, int32_t Index)
{
    if (Index < 0 || Index >= int32_t(Items.size()))
        return -1;
    int32_t videos = 0;
    // Index itself is counted, so for video, photo, video index 2 gives 1. A photo gets the
    // ordinal of the last video before it, or -1 when there is none.
    for (int32_t i = 0; i <= Index; ++i)
        videos += Items[size_t(i)].TypeFile == TWizardTypeFile::wtfVideo;
    return videos - 1;
}

TVideoBadge VideoDurationBadge(const TWizardFileItems &Items, int32_t Index,
                               const std::vector<int64_t> &Needed)
{
    TVideoBadge badge;
    if (Index < 0 || Index >= int32_t(Items.size()) ||
        Items[size_t(Index)].TypeFile != TWizardTypeFile::wtfVideo)
        return badge;
    const int64_t own = Items[size_t(Index)].Duration;
    badge.Own = SecToTimeStr(own / 1000, false);
    // Needed has one entry per video place, not per item, so the item index must first become a
    // video ordinal. A video beyond the end of Needed gets no needed length.
    const int32_t k = VideoOrdinalOfItem(Items, Index);
    // Compared in milliseconds though shown in whole seconds: 5200 against 5900 counts as short
    // while both parts show 5 seconds.
    if (k >= 0 && k < int32_t(Needed.size()) && own < Needed[size_t(k)])
        badge.Needed = QStringLiteral(" / ") + SecToTimeStr(Needed[size_t(k)] / 1000, false);
    return badge;
}

TMoveButtons MoveFileButtons(std::vector<int32_t> Selected, int32_t Count)
{
    TMoveButtons buttons;
    const int32_t n = int32_t(Selected.size());
    // With nothing selected, or everything, there is no unselected neighbour to move past, so both
    // buttons stay off.
    if (n < 1 || n > Count - 1)
        return buttons;
    std::sort(Selected.begin(), Selected.end());
    bool gap = false;
    // A gap means an unselected thumbnail lies between selected ones, so some move is possible
    // either way. Of five, {0, 1} can go right only, while {0, 2} can also go left, as 2 moves to
    // 1.
    for (int32_t i = 1; i < n; ++i)
        gap = gap || Selected[size_t(i)] - Selected[size_t(i - 1)] > 1;
    buttons.Left = Selected.front() > 0 || gap;
    buttons.Right = Selected.back() < Count - 1 || gap;
    return buttons;
}

int32_t NextRotateAngle(int32_t Angle)
{
    return NextWizardRotation(Angle);
}

std::vector<std::pair<int32_t, int32_t>> MoveSelectedFiles(std::vector<int32_t> &Selected, int32_t Count,
                                                           bool Left)
{
    std::vector<std::pair<int32_t, int32_t>> moves;
    if (Count <= 0)
        return moves;
    // Marking places drops duplicates and out-of-range indices, and makes the order of Selected
    // irrelevant.
    std::vector<bool> chosen(size_t(Count), false);
    for (int32_t s : Selected)
        if (s >= 0 && s < Count)
            chosen[size_t(s)] = true;
    // Walking toward the move keeps a block together: its leading thumbnail frees the place the
    // next one takes.
    const int32_t step = Left ? -1 : 1;
    // Moving {1, 2} left gives (1, 0) and then (2, 1), and the selection becomes {0, 1}. Moving
    // that left again gives nothing: 0 is at the edge and 1 is blocked by the selected 0. Each
    // move assumes the earlier ones are done, so the caller must apply them in this order.
    for (int32_t k = 0; k < Count; ++k) {
        const int32_t s = Left ? k : Count - 1 - k;
        const int32_t t = s + step;
        if (!chosen[size_t(s)] || t < 0 || t >= Count || chosen[size_t(t)])
            continue;
        chosen[size_t(s)] = false;
        chosen[size_t(t)] = true;
        moves.emplace_back(s, t);
    }
    Selected.clear();
    for (int32_t i = 0; i < Count; ++i)
        if (chosen[size_t(i)])
            Selected.push_back(i);
    return moves;
}

} // namespace postcard
