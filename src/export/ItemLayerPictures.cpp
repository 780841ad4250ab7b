/*
 * Turns the layers of each storyboard item into a PNG for the export, or only checks that they
 * load. GetImages walks the slides in order, loads each item's layers into one shared document,
 * prints the first page to a bitmap and saves it in the item's template folder. The first failure
 * ends the walk with a message that names the item, and Images then holds just the names gathered
 * before it. ItemPicturesSize works out a size from the dialog's text.
 */
#include "src/export/ItemLayerPictures.h"

#include "platform/gr32/Bitmap32.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/PictureLoading.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace
{

using applog::LogI;

// The item as the user knows it: its place on the storyboard and its file, when it has one.
QString ItemText(int32_t Index, const TVideoItem &Item)
{
    // Index counts from zero, the text from one: index 2 with the file "a.mp4" gives "3 (a.mp4)",
    // and without a file just "3".
    const QString file = ItemFile(Item);
    return QString::number(Index + 1) +
           (file.isEmpty() ? QString() : QStringLiteral(" (") + file + QLatin1Char(')'));
}

QString ItemMessage(const char *Key, const char *English, int32_t Index, const TVideoItem &Item)
{
    return ReadLangString(QStringLiteral("SaveVideo"), QLatin1String(Key), QString::fromUtf8(English))
        .replace(QLatin1String("%S"), ItemText(Index, Item));
}

} // namespace

TPoint ItemPicturesSize(bool DialogOpen, const QString &DialogFrameSize)
{
    if (!DialogOpen)
        return TPoint{1920, 1080};
    // "1280x720" gives 1280 x 720, "1280x" gives 1280 x 480, and "720" gives 640 x 720, because
    // mid(0) then takes the whole text. Zero and negative numbers pass here; GetImages raises them
    // to 1.
    const qsizetype x = DialogFrameSize.indexOf(QLatin1Char('x'));
    bool okW = false, okH = false;
    int32_t w = x > 0 ? DialogFrameSize.left(x).toInt(&okW) : 0;
    int32_t h = DialogFrameSize.mid(x + 1).toInt(&okH);
    if (!okW)
        w = 640;
    if (!okH)
        h = 480;
    return TPoint{w, h};
}

bool GetImages(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine, TPoint Size, QStringList &Images,
               QString &Error, TItemPictures Pictures)
{
    Images.clear();
    Error.clear();
    const int32_t w = std::max(Size.X, 1), h = std::max(Size.Y, 1);
    const TPoint ratio = Editor.Ratio();
    auto document = VyqMake<TVyqView>();
    TFrameList *slides = TimeLine.FrameList();
    const int32_t count = slides != nullptr ? slides->Count() : 0;
    for (int32_t j = 0; j < count; ++j) {
        TFrame *slide = slides->GetFrame(j);
        TVideoItem *item = slide != nullptr ? slide->DataPointer() : nullptr;
        // A slide without an item adds nothing to Images, so a position in Images can be lower
        // than the slide's index j. The messages use j.
        if (item == nullptr)
            continue;
        LogI(QStringLiteral("TMainForm.GetImages <LoadImageFromTemplate> bgn"));
        bool loaded = false;
        const bool done =
            LoadTemplateIntoDocument(document.get(), item->LayersData, item->VyqTempDir(), &loaded);
        LogI(QStringLiteral("TMainForm.GetImages <LoadImageFromTemplate> end"));
        // Both answers are needed: the call must succeed and must also report that layers were
        // loaded.
        if (!done || !loaded) {
            Error =
                ItemMessage("MSG_ITEM_LAYERS_NOT_READ",
                            "The layers of item %S could not be read; the video was not saved.", j, *item);
            return false;
        }
        const auto notWritten = [&] {
            Error = ItemMessage("MSG_ITEM_PICTURE_NOT_SAVED",
                                "The picture of the layers of item %S could not be written; the video was "
                                "not saved.",
                                j, *item);
            return false;
        };
        // Without its folder the item's own pictures have no place, whoever draws the layers.
        if (item->VyqTempDir().isEmpty())
            return notWritten();
        // The check comes after loading, so unreadable layers still stop the export. The empty
        // name keeps the list as long as a drawn one.
        if (Pictures == TItemPictures::LayersChecked) {
            Images.append(QString());
            continue;
        }
        // For a title card the page is resized before printing: with a 16:9 ratio and h = 1080 the
        // width is 1920, with 4:3 it is 1440. A ratio with a zero part would divide by zero or
        // give no width, so w is used instead. FAnimatedLayers is updated only on this drawing
        // path.
        if (auto *title = dynamic_cast<TVideoItemTitles *>(item)) {
            title->FAnimatedLayers = !document->UserData().isEmpty();
            const bool byRatio = ratio.X != 0 && ratio.Y != 0;
            const float pageW = byRatio ? float(double(h * ratio.X) / ratio.Y) : float(w);
            SetDocumentFormatSize(document.get(), pageW, float(h), false, false);
        }
        const QString file = item->VyqTempDir() + QStringLiteral("ClearTemplate.png");

        TBitmap32 picture;
        picture.SetDrawMode(dmBlend);
        TVyqPage *page =
            document->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(document->Pages()->Items(0)) : nullptr;
        if (page == nullptr) {
            picture.SetSize(w, h);
            picture.Clear(0);
        } else {
            // A gradient, picture or other non-solid fill is replaced by colour 0, so it does not
            // appear behind the layers; a solid fill keeps its colour. Only the document in memory
            // changes.
            if (page->Fill()->Mode() != fm_Solid)
                page->Fill()->SetSolid(0);
            // The page's own size: its format, which the page's bitmap follows.
            const TFloatPoint format = document->Format()->Size();
            // Items other than title cards keep their document's own format, so their picture can
            // differ from Size. Each side is rounded and is at least 1.
            picture.SetSize(std::max(int32_t(std::lround(format.X)), 1),
                            std::max(int32_t(std::lround(format.Y)), 1));
            picture.Clear(0);
            page->Print(&picture);
        }
        // The file name is fixed for each folder, so a new export replaces the picture of the last
        // one.
        if (!SaveBitmap32ToFile(picture, file, -1))
            return notWritten();
        Images.append(file);
    }
    return true;
}
