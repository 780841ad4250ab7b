#pragma once
// The window's project as saved, compared item by item, and the menu clicks, file answers and saves
// the edit walks drive the window with.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/foundation/SpinEdits.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/storage/ContainerXML.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace editwalk
{

using testsupport::FindNamed;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

// The project as the window's save writes it (the layer view's document taken in): the container's
// bytes and its directory.
struct TSavedProject {
    QByteArray Bytes;
    QString Directory;
};

// Types Seconds into the open clip panel's length as a user does: the edit takes the focus, gets the
// text and loses the focus.
inline void TypeClipLength(TMainForm &F, double Seconds)
{
    TsWzDecimalSpinEdit *edit = F.ClipOptions().Panel()->Duration->DecimalSpinEditLength;
    edit->OnEnter(edit);
    edit->SetText(QString::number(Seconds));
    edit->OnExit(edit);
}

// Types Value into a panel's number edit as a user does.
inline void TypeInto(TsWzDecimalSpinEdit *Edit, double Value)
{
    Edit->OnEnter(Edit);
    Edit->SetText(QString::number(Value));
    Edit->OnExit(Edit);
}

inline TSavedProject SaveOf(TMainForm &F)
{
    F.SaveTemplate();
    TMemoryStream stream;
    F.ProjectEditor()->SaveProject(&stream, false);
    TSavedProject saved;
    EXPECT_TRUE(TContainerXML::ReadDirectory(&stream, 0, saved.Directory));
    saved.Bytes = QByteArray(stream.Memory(), qsizetype(stream.Size()));
    return saved;
}

// An item's own template folder gets a new number each time it is made, so its name is left out.
inline QString WithoutTemplateNumbers(QString Text)
{
    return Text.replace(QRegularExpression(QStringLiteral("template_[0-9]+")), QStringLiteral("template"));
}

// The directory and a digest of the embedded bytes.
inline std::string SavedText(TMainForm &F)
{
    const TSavedProject saved = SaveOf(F);
    int64_t directoryAt = 0;
    if (saved.Bytes.size() >= 8)
        memcpy(&directoryAt, saved.Bytes.constData() + saved.Bytes.size() - 8, 8);
    directoryAt = std::clamp<int64_t>(directoryAt, 0, saved.Bytes.size());
    return (QString::fromLatin1(
                QCryptographicHash::hash(saved.Bytes.left(qsizetype(directoryAt)), QCryptographicHash::Sha1)
                    .toHex()) +
            QLatin1Char('\n') + WithoutTemplateNumbers(saved.Directory))
        .toStdString();
}

// The bytes an element of the directory holds embedded (its text the size, its child the position).
inline QByteArray EmbeddedBytes(const TSavedProject &Saved, const TElementDocXML &E)
{
    const TBlockDocXML at = E.ElementsByName(QStringLiteral("BeginPos"));
    if (at.empty())
        return {};
    return Saved.Bytes.mid(qsizetype(at.front()->Text().toLongLong()), qsizetype(E.Text().toLongLong()));
}

// An element's stored values as text, its own name left out: an embedded block counts by a digest
// of its bytes, wherever the container put them.
inline void Flatten(const TSavedProject &Saved, const TElementDocXML &E, QString &Out,
                    const QStringList &Skip = QStringList())
{
    const bool embedded = !E.ElementsByName(QStringLiteral("BeginPos")).empty();
    Out += embedded ? QString::fromLatin1(
                          QCryptographicHash::hash(EmbeddedBytes(Saved, E), QCryptographicHash::Sha1).toHex())
                    : WithoutTemplateNumbers(E.Text());
    for (const auto &child : E.Elements()) {
        if (Skip.contains(child->Name()) || (embedded && child->Name() == QStringLiteral("BeginPos")))
            continue;
        Out += QLatin1Char('<') + child->Name() + QLatin1Char('>');
        Flatten(Saved, *child, Out);
        Out += QStringLiteral("</>");
    }
}

inline QString ChildText(const TElementDocXML &E, const char *Name)
{
    const TBlockDocXML found = E.ElementsByName(QString::fromLatin1(Name));
    return found.empty() ? QString() : found.front()->Text();
}

// Each stored clip, transition, layer and sound item by kind and ID, with its stored values.
using TStoredItems = std::map<std::string, std::string>;

// The items of a row's XML text: its root's children that carry an ID.
inline void AddRowItems(const TSavedProject &Saved, const QString &Text, const char *Kind,
                        TStoredItems &Items)
{
    if (Text.trimmed().isEmpty())
        return;
    TSimploXML xml;
    ASSERT_TRUE(xml.LoadFromString(Text)) << Kind;
    ASSERT_NE(xml.Root(), nullptr) << Kind;
    for (const auto &item : xml.Root()->Elements()) {
        const QString id = ChildText(*item, "ID");
        if (id.isEmpty())
            continue;
        QString values;
        Flatten(Saved, *item, values);
        Items[std::string(Kind) + ' ' + id.toStdString()] = values.toStdString();
    }
}

inline QString EmbeddedText(const TSavedProject &Saved, const TElementDocXML *Parent, const char *Name)
{
    const TBlockDocXML found = Parent ? Parent->ElementsByName(QString::fromLatin1(Name)) : TBlockDocXML();
    if (found.empty())
        return {};
    const QByteArray bytes = EmbeddedBytes(Saved, *found.front());
    QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

inline TStoredItems StoredItems(TMainForm &F)
{
    const TSavedProject saved = SaveOf(F);
    TStoredItems items;
    TSimploXML directory;
    EXPECT_TRUE(directory.LoadFromString(saved.Directory));
    const TElementDocXML *root = directory.Root();
    if (!root) {
        ADD_FAILURE() << "no project in the directory";
        return items;
    }
    // The blurred background's ratio is the project frame's, kept in every clip: it follows a ratio
    // change wherever it comes from.
    const QStringList transition = {QStringLiteral("TransitionIndex"), QStringLiteral("TransitionDuration"),
                                    QStringLiteral("BlurRatio_X"), QStringLiteral("BlurRatio_Y")};
    for (const TElementDocXML *clip : root->ElementsByName(QStringLiteral("Item"))) {
        const std::string id = ChildText(*clip, "ID").toStdString();
        QString values;
        Flatten(saved, *clip, values, transition);
        items["clip " + id] = values.toStdString();
        items["transition " + id] =
            (ChildText(*clip, "TransitionIndex") + QLatin1Char('/') + ChildText(*clip, "TransitionDuration"))
                .toStdString();
    }
    const TBlockDocXML layers = root->ElementsByName(QStringLiteral("Layers"));
    const TElementDocXML *layersAt = layers.empty() ? nullptr : layers.front();
    AddRowItems(saved, EmbeddedText(saved, layersAt, "StreamLayersDataInfo"), "layer", items);
    AddRowItems(saved, EmbeddedText(saved, layersAt, "StreamVideoLayersDataInfo"), "video layer", items);
    AddRowItems(saved, ChildText(*root, "MusicsData"), "music", items);
    AddRowItems(saved, ChildText(*root, "RecordsData"), "voice", items);
    return items;
}

// The stored values without the timing the walk's model checks on its own: the times and levels of
// the layers and pieces (a row fits its items to free levels as they move) and the transitions'
// lengths.
inline TStoredItems WithoutTiming(const TStoredItems &Items)
{
    static const QRegularExpression times(QStringLiteral("<(CutBegin|CutEnd|TimeStart|Level)>-?[0-9]+</>"));
    TStoredItems out;
    for (const auto &[key, values] : Items) {
        if (key.rfind("transition ", 0) == 0)
            out[key] = values.substr(0, values.find('/'));
        else if (key.rfind("clip ", 0) == 0)
            out[key] = values;
        else
            out[key] = QString::fromStdString(values).remove(times).toStdString();
    }
    return out;
}

// What an edit names as its own, by the keys of StoredItems.
using TTargets = std::set<std::string>;

inline std::string ClipKey(TTimeLineModel &M, int32_t Index)
{
    const TFrame *slide = M.FrameList()->GetFrame(Index);
    return slide && slide->DataPointer() ? "clip " + std::to_string(slide->DataPointer()->ID())
                                         : std::string();
}

inline std::string TransitionKey(TTimeLineModel &M, int32_t Index)
{
    const TFrame *slide = M.FrameList()->GetFrame(Index);
    return slide && slide->DataPointer() ? "transition " + std::to_string(slide->DataPointer()->ID())
                                         : std::string();
}

// Every layer of the caption and picture row: edits that shift the clips move the layers linked to
// them along.
inline TTargets AllLayers(TTimeLineModel &M)
{
    TTargets targets;
    for (int32_t i = 0; i < M.LayersList()->Count(); ++i)
        targets.insert("layer " + std::to_string(M.LayersList()->GetLayer(i)->ID()));
    return targets;
}

// Clips Indices, as an edit's own besides the selection.
inline std::function<TTargets()> ClipsAt(TTimeLineModel &M, std::vector<int32_t> Indices)
{
    return [&M, Indices] {
        TTargets targets;
        for (const int32_t i : Indices)
            targets.insert(ClipKey(M, i));
        return targets;
    };
}

// The transitions after clips Indices; every transition without any.
inline std::function<TTargets()> TransitionsAt(TTimeLineModel &M, std::vector<int32_t> Indices = {})
{
    return [&M, Indices] {
        TTargets targets;
        for (int32_t i = 0; i < M.FrameList()->Count(); ++i)
            if (Indices.empty() || std::find(Indices.begin(), Indices.end(), i) != Indices.end())
                targets.insert(TransitionKey(M, i));
        return targets;
    };
}

// By default an edit's own items are what is selected: a clip with the transitions on both sides,
// a transition, a layer, a music or voice item.
inline TTargets SelectedItems(TTimeLineModel &M)
{
    TTargets targets;
    for (int32_t i = 0; i < M.FrameList()->Count(); ++i) {
        const TFrame *slide = M.FrameList()->GetFrame(i);
        if (slide->Select())
            targets.insert({ClipKey(M, i), TransitionKey(M, i), TransitionKey(M, i - 1)});
        if (slide->SelectEffect())
            targets.insert(TransitionKey(M, i));
    }
    for (const auto &[row, kind] :
         {std::pair{M.LayersList(), "layer "}, std::pair{M.VideoLayersList(), "video layer "}})
        for (int32_t i = 0; i < row->Count(); ++i)
            if (row->GetLayer(i)->Select())
                targets.insert(kind + std::to_string(row->GetLayer(i)->ID()));
    for (const auto &[row, kind] :
         {std::pair{M.TrackList(), "music "}, std::pair{M.RecordsTrackList(), "voice "}})
        for (int32_t i = 0; i < row->Count(); ++i)
            if (row->GetTrack(i)->Select())
                targets.insert(kind + std::to_string(row->GetTrack(i)->ID()));
    return targets;
}

// The clips the timeline and the storyboard draw selected: a clip's frame shows selected unless
// its transition is the one picked.
inline std::vector<int32_t> DrawnClips(TTimeLineModel &M)
{
    std::vector<int32_t> clips;
    for (int32_t i = 0; i < M.FrameList()->Count(); ++i)
        if (M.FrameList()->GetFrame(i)->Select() && !M.FrameList()->GetFrame(i)->SelectEffect())
            clips.push_back(i);
    return clips;
}

// The music and voice pieces drawn in their selected skin, by the keys of StoredItems.
inline TTargets DrawnPieces(TTimeLineModel &M)
{
    TTargets pieces;
    for (const auto &[row, kind] :
         {std::pair{M.TrackList(), "music "}, std::pair{M.RecordsTrackList(), "voice "}})
        for (int32_t i = 0; i < row->Count(); ++i)
            if (row->GetTrack(i)->Select())
                pieces.insert(kind + std::to_string(row->GetTrack(i)->ID()));
    return pieces;
}

// The layers and video layers drawn in their selected skin, by the keys of StoredItems.
inline TTargets DrawnLayers(TTimeLineModel &M)
{
    TTargets layers;
    for (const auto &[row, kind] :
         {std::pair{M.LayersList(), "layer "}, std::pair{M.VideoLayersList(), "video layer "}})
        for (int32_t i = 0; i < row->Count(); ++i)
            if (row->GetLayer(i)->Select())
                layers.insert(kind + std::to_string(row->GetLayer(i)->ID()));
    return layers;
}

// What the user sees selected, as an edit's own items: each clip drawn selected with the
// transitions on both its sides, the layers and the pieces drawn selected.
inline TTargets DrawnItems(TTimeLineModel &M)
{
    TTargets targets = DrawnPieces(M);
    for (const int32_t i : DrawnClips(M))
        targets.insert({ClipKey(M, i), TransitionKey(M, i), TransitionKey(M, i - 1)});
    targets.merge(DrawnLayers(M));
    return targets;
}

// The names of Items, for a failure's message.
inline std::string Listed(const TTargets &Items)
{
    std::string out;
    for (const std::string &item : Items)
        out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "nothing" : out;
}

// Every stored item of Before that is not a target is in After with the same values.
inline void ExpectUntouchedKept(const TStoredItems &Before, const TStoredItems &After,
                                const TTargets &Targets)
{
    for (const auto &[key, values] : Before) {
        if (Targets.count(key))
            continue;
        const auto now = After.find(key);
        if (now == After.end())
            ADD_FAILURE() << key << " went, though the edit was not about it";
        else
            EXPECT_EQ(now->second, values) << key << " changed, though the edit was not about it";
    }
}

// Drops down the bar menu that holds the item, as a click on its label does (the menu sets its
// items' state then), and clicks the item; false when the item is disabled.
inline bool ClickMenuItem(TMainForm &F, const QString &Name)
{
    auto *item = dynamic_cast<TMenuItem *>(F.FindComponent(Name));
    EXPECT_NE(item, nullptr) << Name.toStdString();
    if (!item)
        return false;
    const TMenuItem *root = item;
    while (root->Parent())
        root = root->Parent();
    auto *bar = dynamic_cast<TComponent *>(F.FindComponent(QStringLiteral("PanelMainMenu")));
    for (int32_t i = 0; bar && i < 16; ++i) {
        auto *popup = dynamic_cast<TPopupMenu *>(bar->FindComponent(QStringLiteral("MenuBarPopup%1").arg(i)));
        if (popup && popup->Items() == root && popup->OnPopup)
            popup->OnPopup(popup);
    }
    // The timeline's context menus, opened on the timeline.
    for (const char *name :
         {"PopupMenuTimeLine", "PopupMenuTimeLineLayer", "PopupMenuTimeLineVideoLayer", "PopupMenuPanZoom"}) {
        auto *popup = dynamic_cast<TPopupMenu *>(F.FindComponent(QString::fromLatin1(name)));
        if (popup && popup->Items() == root && popup->OnPopup)
            popup->OnPopup(popup);
    }
    if (!item->Enabled())
        return false;
    item->Click();
    return true;
}

// The Delete key on the timeline: what its key handler calls.
inline void PressDeleteOnTimeline(TMainForm &F)
{
    F.TimeLineControl()->OnDeleteDown(F.TimeLineControl());
}

inline TVyqLayerText *AddTextLayer(TMainForm &F, int64_t CutBegin = 0, int64_t CutEnd = 1000)
{
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
    layer->Text()->SetText(QStringLiteral("caption"));
    F.AddVyqObjectToTimeLineAt(layer, CutBegin, CutEnd, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
    return layer;
}

// The file dialog answered with File; done once the queue has added it: Project > Add video and
// photo for a clip, the music row's add button for music.
inline bool AddThroughWindow(TMainForm &F, const QString &File, bool Music)
{
    TTimeLineModel &m = Model(F);
    TModalAnswers answers;
    answers.File(File);
    const int32_t items = m.FrameList()->Count() + m.TrackList()->Count();
    if (Music)
        F.TimeLineAddTrackClick(nullptr, m.TrackList());
    else if (!ClickMenuItem(F, QStringLiteral("MenuItemProjectAddVideo")))
        return false;
    EXPECT_TRUE(answers.AllUsed());
    return WaitFor([&] {
        return m.FrameList()->Count() + m.TrackList()->Count() == items + 1 &&
               !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
    });
}

// File > Save, the save dialog answered with Path while the project has no file yet.
inline void SaveThroughMenu(TMainForm &F, const QString &Path)
{
    TModalAnswers answers;
    if (F.ProjectEditor()->PrjFileName().isEmpty())
        answers.File(Path);
    ASSERT_TRUE(ClickMenuItem(F, QStringLiteral("MenuItemFileSaveProject")));
    EXPECT_TRUE(answers.AllUsed());
    EXPECT_EQ(F.ProjectEditor()->PrjFileName(), Path);
    EXPECT_FALSE(F.ProjectEditor()->Modified());
}

// A click on a tool of the strip, after the strip followed the selection; false when it is off.
inline bool ClickTool(TMainForm &F, const char *Name)
{
    auto *button = FindNamed<TSpeedButton>(F, Name);
    EXPECT_NE(button, nullptr) << Name;
    F.SpeedButtonsToolsTestEnable();
    if (!button || !button->Enabled())
        return false;
    button->Click();
    return true;
}

// The timeline cursor moved to Ms as a click on the ruler moves it, and the preview's seek there
// done. Setting only the cursor and the position bar left the preview on its old frame, whose next
// report took both back there.
inline void PlaceCursor(TMainForm &F, int64_t Ms)
{
    F.TimeLineControl()->TimeLineBlock()->SetTimePosition(Ms);
    F.TimeLineMoveChangeTime(nullptr);
    EXPECT_TRUE(WaitFor([&] { return !F.Preview().PlayersBusy(); })) << "the preview's seek to " << Ms;
}

// A press and a release at Pt, a client point of the window's timeline.
inline void ClickOnTimeline(TMainForm &F, TPoint Pt)
{
    QWidget *w = F.TimeLineControl()->Widget();
    const QPointF local(Pt.X, Pt.Y);
    const QPointF global = w->mapToGlobal(local);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Files dragged in and dropped at Pt, a client point of the timeline, on the widget that takes the
// window's drops.
inline bool DropOnTimeline(TMainForm &F, const QStringList &Files, TPoint Pt)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint global = F.TimeLineControl()->Widget()->mapToGlobal(QPoint(Pt.X, Pt.Y));
    QWidget *target = F.Widget();
    const QPointF at = target->mapFromGlobal(global);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// While kept, answers the photo length window as it shows with Seconds.
[[nodiscard]] inline std::unique_ptr<TFormAnswer<TFormCutPhoto>> WhenPhotoLengthShown(double Seconds)
{
    return std::make_unique<TFormAnswer<TFormCutPhoto>>([Seconds](TFormCutPhoto &D) {
        D.EditDuration->SetValue(Seconds);
        D.SetModalResult(mrOk);
    });
}

} // namespace editwalk
