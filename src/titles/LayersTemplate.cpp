/*
 * Moves the layers document between the view and the project: it loads the project's stored text
 * or a packed template file into the view, and stores the view as two texts, the full document and
 * the layers snapshot. Loading the project's text checks it before touching the view, then binds
 * or clears the layer tracks and puts the page's picture back. TLayersTemplateStore keeps shared
 * copies of both stored texts and remembers where each layer stands in them. Storing one layer
 * then replaces only its pieces, as long as Matches finds those places still valid; otherwise the
 * whole document is stored again.
 */
#include "src/titles/LayersTemplate.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqXml.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemLayerFiles.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/LayerTrackBinding.h"
#include "src/titles/LayersParams.h"

#include <algorithm>
#include <memory>

namespace
{
using applog::LogI;

using applog::LogE;

// Null when there is no page or the first item is of another class; callers have to test it.
TVyqPage *FirstPage(TVyqView *View)
{
    return View->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(View->Pages()->Items(0)) : nullptr;
}

// The text from its XML header on, as the library's loader takes it.
QString FromHeader(const QString &Text)
{
    qsizetype n = Text.indexOf(QLatin1String("<?xml encoding"));
    if (n < 0)
        n = Text.indexOf(QLatin1String("<?xml version"));
    // Both -1 (no header) and 0 (header in front) return the text as it is; only characters ahead
    // of the header are cut.
    return n > 0 ? Text.mid(n) : Text;
}

// Whether the loader would take the text: it parses (into Xml) and its root is a document of the
// view's class.
bool IsViewText(TVyqView *View, const QString &Text, TVyqXml &Xml)
{
    // The order matters: the root may be asked for only after the parse succeeded. On success Xml
    // holds the parsed tree, which the caller goes on to load.
    return Xml.LoadFromString(FromHeader(Text)) && Xml.Root() != nullptr &&
           Xml.Root()->Name() == View->ClassName();
}

// The current slide's item, the slide index clamped to the last slide; none without a slide.
TVideoItem *CurrentItem(const TTimeLineModel &TimeLine)
{
    TFrameList *frames = TimeLine.FrameList();
    // With 3 slides an index of 7 becomes 2. Without slides the result is -1 whatever the index,
    // and an index of -1 stays, so both end in null.
    const int32_t index = std::min(TimeLine.FrameIndex(), frames->Count() - 1);
    if (index < 0)
        return nullptr;
    TFrame *frame = frames->GetFrame(index);
    return frame != nullptr ? frame->DataPointer() : nullptr;
}

// The callers do this before they set the page size, so that the frame's width and height count as
// pixels.
void SetPixels96(TVyqView *View)
{
    View->Format()->SetUnits(u_Px);
    View->Format()->SetDpi(96);
}

// The page to the frame size and the view's scale to fit the control.
void FitPage(const TLayersTemplateTarget &T)
{
    TVyqView *view = T.View->View();
    view->Format()->SetSize({float(T.FrameWidth), float(T.FrameHeight)});
    // The size is read back from the format and tested for zero before it divides. A 960 x 540
    // control with a 1920 x 1080 page gets a scale of 0.5 on both axes.
    const TFloatPoint size = view->Format()->Size();
    if (size.X != 0 && size.Y != 0)
        T.View->SetViewScale({float(T.View->Width()) / size.X, float(T.View->Height()) / size.Y});
}

void TakeOutputSize(const TLayersTemplateTarget &T, TVideoItem &Item)
{
    // Without a project the ratio is 0 x 0, which TemplateFrameSize takes as unset and replaces
    // with the storyboard's.
    Item.Size =
        TemplateFrameSize(Item, T.Project != nullptr ? T.Project->Ratio() : TPoint{0, 0}, T.StoryBoardRatio);
}

// A folder of its own under the library's temporary folder for one unpacked template.
QString NewUnpackFolder()
{
    // The GUID gives each call a folder of its own, so the files of two templates cannot mix.
    const QString folder = LayersWorkFolder(QString()) + NewGuidString() + QLatin1Char('/');
    ForceDirectories(folder);
    return folder;
}
} // namespace

TPoint TemplateFrameSize(const TVideoItem &Item, TPoint ProjectRatio, TPoint StoryBoardRatio)
{
    // Stays 0 x 0 when the item is of none of the classes below.
    TPoint size{0, 0};
    if (const auto *file = dynamic_cast<const TVideoItemFile *>(&Item))
        size = file->VideoSize;
    else if (const auto *photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        size = photo->PhotoSize;
    else if (const auto *slide = dynamic_cast<const TVideoItemSlide *>(&Item))
        size = slide->SlideSize;
    else if (const auto *title = dynamic_cast<const TVideoItemTitles *>(&Item))
        size = title->TitleSize;
    // Here the width is kept and the height follows from the ratio: 1280 x 960 at 16:9 becomes
    // 1280 x 720. The project's ratio goes first and the storyboard's is the fallback; if neither
    // has two positive sides, the item's own height stays.
    if (Item.TypeItem != 1) {
        const TPoint ratio = ProjectRatio.X > 0 && ProjectRatio.Y > 0 ? ProjectRatio : StoryBoardRatio;
        if (ratio.X > 0 && ratio.Y > 0)
            size.Y = int32_t(Round(double(size.X) / ratio.X * ratio.Y));
        LimitVideoFrameSize(size, true, 3840, 2160, true);
    } else {
        // For these items no ratio is applied; a PositionInfo with Tp 2 replaces the item's own
        // size.
        if (Item.PositionInfo.Tp == 2)
            size = {Item.PositionInfo.Width, Item.PositionInfo.Height};
        LimitVideoFrameSize(size, false, 0, 0, true);
    }
    return size;
}

bool LoadLayersTemplateText(const TLayersTemplateTarget &Target, bool Forced, const QString &CorrectPath)
{
    const TLayersTemplateTarget &T = Target;
    TTimeLineModel &timeLine = *T.TimeLine;
    LogI(QStringLiteral("LoadVyqTemplateFromString bgn"));
    LogI(QStringLiteral("TimeLine.FrameList.Count = ") + QString::number(timeLine.FrameList()->Count()));
    LogI(QStringLiteral("FIndex = ") + QString::number(timeLine.FrameIndex()));
    // Without a current slide nothing is loaded unless Forced is set, and that still counts as
    // success.
    if (timeLine.FrameIndex() == -1 && !Forced) {
        LogI(QStringLiteral("LoadVyqTemplateFromString end"));
        return true;
    }
    TVyqView *view = T.View->View();
    std::unique_ptr<TBitmap32> background;
    {
        // Covers the check, the load and the binding, and closes before the sizes are set below.
        // The early returns close it as well.
        TVyqUpdateBracket bracket(*view, 0);
        // The page's picture goes back onto the new page only for a current slide.
        TVyqPage *page = CurrentItem(timeLine) != nullptr ? FirstPage(view) : nullptr;
        // A copy of the picture, taken before the load can replace the page that owns it.
        if (page != nullptr) {
            background = std::make_unique<TBitmap32>();
            background->Assign(*page->Bitmap());
        }
        const QString text = UnescapeTemplateText(T.Project != nullptr ? T.Project->LayersData() : QString());
        // A text the library would not take would leave no layers and free every track, and the
        // next save would store that: it is refused before anything changes.
        TVyqXml xml;
        // An empty text is not an error: it skips the check and goes to the loader as it is.
        if (!text.isEmpty() && !IsViewText(view, text, xml)) {
            LogE(QStringLiteral("LoadVyqTemplateFromString: Layers load error"));
            return false;
        }
        LogI(QStringLiteral("TMainForm.LoadVyqTemplateFromString <LoadImageFromTemplate> bgn"));
        // The text parsed for the check is the one loaded.
        const bool loaded = text.isEmpty() ? LoadTemplateFromString(T.View, text, CorrectPath)
                                           : LoadTemplateFromXml(T.View, xml, CorrectPath);
        LogI(QStringLiteral("TMainForm.LoadVyqTemplateFromString <LoadImageFromTemplate> end"));
        if (!loaded) {
            LogE(QStringLiteral("LoadVyqTemplateFromString: Layers load error"));
            return false;
        }
        // Fetched again, because the pointer from before the load may belong to a page that is
        // gone.
        page = FirstPage(view);
        LogI(QStringLiteral("LoadTemplateFromString result = true"));
        LogI(QStringLiteral("VyqProjectView.View.Pages.Count = ") + QString::number(view->Pages()->Count()));
        LogI(QStringLiteral("Layers.Count = ") +
             QString::number(page != nullptr ? page->Layers()->Count() : 0));
        // With layers the tracks are tied to the new ones; without them the tracks are cleared,
        // since their records would have no layer to refer to.
        if (page != nullptr && page->Layers()->Count() > 0) {
            BindLayerTracks(*T.View, timeLine, "LoadVyqTemplateFromString");
        } else {
            timeLine.LayersList()->Clear();
            timeLine.VideoLayersList()->Clear();
        }
        SetPixels96(view);
    }
    if (TVideoItem *item = CurrentItem(timeLine)) {
        TakeOutputSize(T, *item);
        // Comes before the picture is put back, so the picture lands on a page that already has
        // its final format.
        SetProjectViewFormatSize(T.View, float(T.FrameWidth), float(T.FrameHeight),
                                 T.Project != nullptr && T.Project->PrjLoadFlag(), T.CropMode);
        if (TVyqPage *page = FirstPage(view); page != nullptr && background != nullptr) {
            try {
                // The saved copy is brought to the frame's size first. A failure here is only
                // logged: the layers are loaded by then, and the call still answers true.
                ResizeBitmap32(background.get(), T.FrameWidth, T.FrameHeight, false);
                page->Bitmap()->Assign(*background);
            } catch (...) {
                LogSwallowedException("LoadVyqTemplateFromString");
            }
        }
    } else {
        FitPage(T);
    }
    LogI(QStringLiteral("LoadVyqTemplateFromString end"));
    return true;
}

QString LoadTemplateFromFile(const TLayersTemplateTarget &Target, const QString &FileName, QString *Folder)
{
    const TLayersTemplateTarget &T = Target;
    if (FileName.isEmpty())
        return QString();
    TVyqView *view = T.View->View();
    QString result;
    // A missing file empties the view and sets it up at the frame size without borders, and the
    // message's identifier is returned. An empty name, by contrast, returns early and leaves the
    // view alone.
    if (!FileExists(FileName)) {
        result = QStringLiteral("MSG_INF_FILE_NOT_FOUND");
        view->Empty();
        SetPixels96(view);
        FitPage(T);
        if (TVyqPage *page = T.View->GetActivePage())
            page->SetBorder({0, 0, 0, 0});
        return result;
    }
    // The page is emptied only once the container unpacked.
    const QString folder = NewUnpackFolder();
    // Handed out before unpacking, so the caller knows the folder even if the next step fails.
    if (Folder != nullptr)
        *Folder = folder;
    // The outcome is written into result; the page format is set up afterwards whatever it says.
    LoadPackedTemplateToView(result, T.View, FileName, folder);
    SetPixels96(view);
    if (TVideoItem *item = CurrentItem(*T.TimeLine))
        TakeOutputSize(T, *item);
    FitPage(T);
    return result;
}

namespace
{
// The pages' layers in document order with their notes in the written tree; false when the tree is
// not laid out as the document (a list that was not written whole), so that nothing is kept.
bool LayerNotes(TVyqView &View, const TVyqXmlNote &Root, std::vector<const TVyqXmlNote *> &Notes,
                std::vector<const TVyqObject *> &Items, std::vector<int32_t> &Pages)
{
    const int32_t pageCount = View.Pages()->Count();
    if (pageCount == 0)
        return true;
    const TVyqXmlNote *pages = Root.FindNote(View.Pages()->ClassName());
    // The written tree and the live document are matched by position, so equal counts are required
    // first.
    if (pages == nullptr || pages->NoteCount() != pageCount)
        return false;
    for (int32_t p = 0; p < pageCount; ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View.Pages()->Items(p));
        if (page == nullptr)
            return false;
        const int32_t count = page->Layers()->Count();
        // A page without layers needs no list in the tree, so it is passed over and not treated as
        // a mismatch.
        if (count == 0)
            continue;
        const TVyqXmlNote *list = pages->Notes(p)->FindNote(page->Layers()->ClassName());
        if (list == nullptr || list->NoteCount() != count)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            const TVyqObject *item = page->Layers()->Items(i);
            // The class name is a second check that position i means the same object on both
            // sides.
            if (item == nullptr || list->Notes(i)->Name() != item->ClassName())
                return false;
            // The three lists grow together: one index gives the element, its object and its page.
            // After a false they may be partly filled, so the caller must not use them.
            Notes.push_back(list->Notes(i));
            Items.push_back(item);
            Pages.push_back(p);
        }
    }
    return true;
}

// The start and length of the element Name in Text, looked for from From; false when it is missing.
bool FindElement(const QString &Text, const QString &Name, qsizetype From, qsizetype &Start,
                 qsizetype &Length)
{
    // Only an opening tag without attributes matches, and the first closing tag after it ends the
    // element, so an element must not contain another of its own name. In "ab<N>x</N>" the start
    // is 2 and the length 8.
    Start = Text.indexOf(QLatin1Char('<') + Name + QLatin1Char('>'), From);
    const QString close = QStringLiteral("</") + Name + QLatin1Char('>');
    const qsizetype end = Start < 0 ? -1 : Text.indexOf(close, Start);
    if (end < 0)
        return false;
    Length = end + close.size() - Start;
    return true;
}

// The same condition under which GetVYQParamsLayers writes a snapshot rather than an empty text.
bool HasLayerTracks(const TTimeLineModel &TimeLine)
{
    return TimeLine.LayersList()->Count() > 0 || TimeLine.VideoLayersList()->Count() > 0;
}
} // namespace

bool TLayersTemplateStore::Store(TVyqProjectView &View, const TTimeLineModel &TimeLine,
                                 TProjectVideoEditor &Project)
{
    // The remembered places are dropped first and declared valid only at the very end, so that
    // each earlier return leaves StoreLayer with a full store.
    FValid = false;
    FParts.clear();
    FText.clear();
    FParams.clear();
    TVyqView *view = View.View();
    std::vector<const TVyqXmlNote *> notes;
    std::vector<const TVyqObject *> items;
    std::vector<int32_t> pages;
    std::vector<TPart> parts;
    QString raw;
    bool written = false;
    bool mapped = false;
    try {
        TVyqXml xml;
        if (view->Save(&xml, nullptr)) {
            mapped = LayerNotes(*view, *xml.Root(), notes, items, pages);
            // With no notes the callback below records nothing, but the text itself is still
            // written.
            if (!mapped)
                notes.clear();
            parts.resize(notes.size());
            size_t next = 0;
            raw =
                xml.SaveToString([&](const TVyqXmlNote &Note, qsizetype Start, qsizetype End, int32_t Depth) {
                    // Elements are told children first, so the layers come in document order.
                    if (next < notes.size() && &Note == notes[next]) {
                        // These are offsets into the unescaped text; they are converted further
                        // down, once the pieces are escaped.
                        parts[next].TextStart = Start;
                        parts[next].TextLength = End - Start;
                        parts[next].Depth = Depth;
                        ++next;
                    }
                });
            // If some layer was never met in the expected order, its place is unknown and none of
            // the places is used.
            mapped = mapped && next == notes.size();
            written = true;
        }
    } catch (...) {
        LogSwallowedException("TLayersTemplateStore.Store");
        written = false;
    }
    if (!written) {
        // When the document cannot be written, the project's full text is left as it was, while
        // the snapshot is still brought up to date.
        Project.VyqParamsLayers = GetVYQParamsLayers(View, TimeLine);
        return false;
    }
    if (!mapped)
        parts.clear();
    // The text escaped piece by piece (escaping goes character by character), so that each layer's
    // place is known in the stored text too.
    QString text;
    text.reserve(raw.size() + raw.size() / 8 + 16);
    qsizetype done = 0;
    // Parts must be in text order and must not overlap. If 100 characters ahead of a layer become
    // 104 when escaped and its 50 become 53, TextStart goes from 100 to 104 and TextLength from 50
    // to 53.
    for (TPart &part : parts) {
        text += EscapeTemplateText(raw.mid(done, part.TextStart - done));
        const QString element = EscapeTemplateText(raw.mid(part.TextStart, part.TextLength));
        // Has to be computed before the two fields are overwritten, as it is an offset into the
        // raw text.
        done = part.TextStart + part.TextLength;
        part.TextStart = text.size();
        part.TextLength = element.size();
        text += element;
    }
    text += EscapeTemplateText(raw.mid(done));
    Project.SetLayersData(text);
    Project.VyqParamsLayers = GetVYQParamsLayers(View, TimeLine);
    // Both texts are stored by now, so this is a success; only the shortcut for single layers
    // stays off.
    if (!mapped)
        return true;
    const QString &params = Project.VyqParamsLayers;
    int64_t number = 0;
    qsizetype from = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        TPart &part = parts[k];
        part.Item = items[k];
        part.Page = pages[k];
        // An item that is not a layer has no element in the snapshot, and with an empty snapshot
        // no item has one; such parts are left without a number.
        if (dynamic_cast<const TVyqLayer *>(part.Item) == nullptr || params.isEmpty())
            continue;
        part.Number = ++number;
        // The search goes on from the end of the previous element, so the snapshot is walked once.
        // A missing element gives up the shortcut, not the store.
        if (!FindElement(params, VYQParamsLayerName(part.Number), from, part.ParamsStart, part.ParamsLength))
            return true;
        from = part.ParamsStart + part.ParamsLength;
    }
    FValid = true;
    FView = &View;
    FProject = &Project;
    FParts = std::move(parts);
    // Qt strings share their data when copied, and Matches uses that sharing to see that the
    // project still holds these very texts.
    FText = Project.LayersData();
    FParams = params;
    return true;
}

bool TLayersTemplateStore::Matches(TVyqProjectView &View, const TTimeLineModel &TimeLine,
                                   const TProjectVideoEditor &Project) const
{
    // Testing for shared data costs the same for a text of any length; a project text that was set
    // anew or edited has data of its own and fails. The last test catches tracks that have
    // appeared or vanished since, which would turn the snapshot from empty to filled or back.
    if (!FValid || FView != &View || FProject != &Project || !Project.LayersData().isSharedWith(FText) ||
        !Project.VyqParamsLayers.isSharedWith(FParams) || HasLayerTracks(TimeLine) == FParams.isEmpty())
        return false;
    TVyqView *view = View.View();
    size_t k = 0;
    for (int32_t p = 0; p < view->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(p));
        if (page == nullptr)
            return false;
        // The stored item pointers are compared but not followed, so one whose object was freed
        // does no harm. An added, removed or reordered item fails here.
        for (int32_t i = 0; i < page->Layers()->Count(); ++i, ++k)
            if (k >= FParts.size() || FParts[k].Item != page->Layers()->Items(i) || FParts[k].Page != p)
                return false;
    }
    // Fewer items than remembered pass the loop and are caught here: 4 present against 5 stored.
    return k == FParts.size();
}

// Meant for when only Layer's content has changed since the last store. Matches sees changes in
// the list of layers but not in the content of the others, which keep their old text here.
bool TLayersTemplateStore::StoreLayer(TVyqProjectView &View, const TTimeLineModel &TimeLine,
                                      TProjectVideoEditor &Project, TVyqLayer &Layer)
{
    if (!Matches(View, TimeLine, Project))
        return Store(View, TimeLine, Project);
    const auto it =
        std::find_if(FParts.begin(), FParts.end(), [&](const TPart &P) { return P.Item == &Layer; });
    if (it == FParts.end())
        return Store(View, TimeLine, Project);
    TVyqXmlNote note;
    if (!Layer.SaveNote(&note, nullptr))
        return Store(View, TimeLine, Project);
    // The cast cannot give null at this point: Matches has just been through all pages with the
    // same cast.
    auto *page = dynamic_cast<TVyqPage *>(View.View()->Pages()->Items(it->Page));
    // The remembered depth writes the element at the nesting it has in the full document, and the
    // escaping is the one Store applies.
    const QString element = EscapeTemplateText(TVyqXml::NoteText(note, it->Depth));
    const QString params = it->Number > 0 ? VYQParamsLayerText(Layer, it->Number, *page) : QString();
    // The last point where a full store can take over; the texts are still untouched up to here.
    if (it->Number > 0 && params.isEmpty())
        return Store(View, TimeLine, Project);
    // Let the project's copies go first, so the texts are changed in place.
    Project.SetLayersData(QString());
    Project.VyqParamsLayers.clear();
    // Must be taken before TextLength is overwritten. It can be negative: an element shrinking
    // from 120 to 100 gives -20, and a later one at 500 moves to 480.
    const qsizetype textShift = element.size() - it->TextLength;
    FText.replace(it->TextStart, it->TextLength, element);
    it->TextLength = element.size();
    // Without a number the layer has no element in the snapshot, so nothing is replaced there and
    // the later places do not move.
    const qsizetype paramsShift = it->Number > 0 ? params.size() - it->ParamsLength : 0;
    if (it->Number > 0) {
        FParams.replace(it->ParamsStart, it->ParamsLength, params);
        it->ParamsLength = params.size();
    }
    // Parts stand in text order, so only those after the changed one move.
    for (auto later = it + 1; later != FParts.end(); ++later) {
        later->TextStart += textShift;
        later->ParamsStart += paramsShift;
    }
    // Handing the texts back makes the project share their data again, which Matches needs for the
    // next layer.
    Project.SetLayersData(FText);
    Project.VyqParamsLayers = FParams;
    return true;
}
