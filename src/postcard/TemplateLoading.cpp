/*
 * Moves layer text between its stored form and the wizard's view, and lifts the texts out of title
 * cards. Loading and storing take the caller's mutex for their whole run; the extraction takes
 * none. The extraction parses each card's text into a temporary view and copies its visible text
 * layers to the target page. The first copy goes through CreateLayerTrackForVyqLayer, which makes
 * the card's track, and later ones join it through AddVyqLayerToTrack. The card is then saved back
 * without the texts that moved.
 */
#include "src/postcard/TemplateLoading.h"

#include "platform/rtl/Exceptions.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/templateeditor/TemplateUserData.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/LayersTemplate.h"
#include "src/titles/TitleLayers.h"

#include <QFileInfo>
#include <vector>

namespace postcard
{

namespace
{

// A null view, a view without pages and a first page of another class all give null, so callers
// need to test one pointer.
TVyqPage *FirstPage(TVyqView *View)
{
    return View && View->Pages()->Count() > 0 ? dynamic_cast<TVyqPage *>(View->Pages()->Items(0)) : nullptr;
}

// Each line break character becomes one space, so "A\r\nB" ends up with two spaces between its
// letters; only the ends are trimmed.
QString OneLine(QString Text)
{
    Text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text.trimmed();
}

// A layer that is no text layer gives an empty string, which AddVyqLayerToTrack takes as nothing
// to add to the title.
QString TextOf(const TVyqLayer &Layer)
{
    const auto *text = dynamic_cast<const TVyqLayerText *>(&Layer);
    return text && text->Text() ? text->Text()->Text() : QString();
}

} // namespace

void LoadVyqTemplateFromString(const TLayersTemplateTarget &Target, bool Forced, const QString &CorrectPath,
                               const QString &AppPostcardPath, std::mutex &LockTemplate,
                               const std::function<void()> &AfterLoad)
{
    std::lock_guard lock(LockTemplate);
    if (!LoadLayersTemplateText(Target, Forced, CorrectPath))
        throw Exception(QStringLiteral("Layers load error"));
    // Pictures still missing come from the user's downloaded template layers.
    if (!AppPostcardPath.isEmpty() && Target.View)
        CorrectVyqPathLayers(Target.View, AppPostcardPath + QStringLiteral("Layers/"), false);
    // A page border grows the page past the frame: the view would shrink and shift the picture to
    // fit it and draw the border's band over it, so the preview would no longer be the film's frame.
    // The shift worked out for the bordered page must not stay either: the page fills the control
    // from its corner.
    if (Target.View) {
        if (TVyqPage *page = FirstPage(Target.View->View()))
            page->SetBorder({0, 0, 0, 0});
        Target.View->SetViewShift({0, 0});
    }
    // Runs with LockTemplate still held. A std::mutex cannot be locked twice by one thread, so the
    // callback must not take it again.
    if (AfterLoad)
        AfterLoad();
}

QString SaveTemplate(TLayersTemplateStore &Store, TVyqProjectView &View, const TTimeLineModel &TimeLine,
                     TProjectVideoEditor &Project, std::mutex &LockTemplate)
{
    std::lock_guard lock(LockTemplate);
    // Whatever Store throws ends here: it is logged, and the caller learns of it by the returned
    // message key alone.
    try {
        Store.Store(View, TimeLine, Project);
        return {};
    } catch (...) {
        LogSwallowedException("FormWizardPostcard.SaveTemplate");
        return QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3");
    }
}

QString SaveLayerUserData(TVyqProjectView &View, int64_t TotalDuration, const QString &EffectsData,
                          bool WithEffects)
{
    return LayersUserDataToXML(View.View(), TotalDuration, EffectsData, WithEffects);
}

TLayerTrack *CreateLayerTrackForVyqLayer(TlayersList &Layers, TVyqLayerText &Layer, int64_t Start,
                                         int64_t Duration)
{
    auto track = std::make_unique<TLayerTrack>(&Layers);
    track->Title = OneLine(TextOf(Layer));
    track->CutBegin = Start;
    track->CutEnd = Start + Duration;
    int32_t overlay = -1;
    // Kept because release() empties the unique_ptr below, while the track is still needed for its
    // id and its first layer.
    TLayerTrack *made = track.get();
    if (Layers.AddLayer(track.release(), true, overlay) < 0)
        return nullptr;
    Layer.SetID(made->ID());
    made->AddVyqLayer(made->ID(), &Layer);
    return made;
}

void AddVyqLayerToTrack(TLayerTrack &Track, TVyqLayer &Layer)
{
    Layer.SetID(TlayersList::GetNextID());
    Track.AddVyqLayer(Layer.ID(), &Layer);
    const QString text = OneLine(TextOf(Layer));
    if (text.isEmpty())
        return;
    // The "\r" in the separator marks where one layer's text ends: OneLine has taken that
    // character out of the texts themselves. "A" followed by "B" gives "A \rB".
    if (!Track.Title.isEmpty())
        Track.Title += QStringLiteral(" \r");
    Track.Title += text;
}

int32_t ExtractTitleTextLayers(TTimeLineModel &TimeLine, TVyqProjectView &View)
{
    int32_t made = 0;
    TVyqPage *target = FirstPage(View.View());
    if (!target)
        return 0;
    TFrameList *frames = TimeLine.FrameList();
    for (int32_t i = 0; i < frames->Count(); ++i) {
        auto *title = dynamic_cast<TVideoItemTitles *>(frames->GetFrame(i)->DataPointer());
        if (!title)
            continue;
        // A new view for each card, with the size, page format and scale of View, so nothing
        // carries over from the card before.
        TVyqProjectView temp(nullptr);
        temp.SetBounds(0, 0, View.Width(), View.Height());
        const TFloatPoint page = View.View()->Format()->Size();
        temp.View()->Format()->SetSize(page);
        temp.SetViewScale(View.ViewScale());
        const QString folder = QFileInfo(title->TitleTemplateFile).path() + QLatin1Char('/');
        // A card whose text does not load is passed over and keeps its LayersData.
        if (!LoadTemplateFromString(&temp, title->LayersData, folder))
            continue;
        // Starts as the card's duration; ReadTemplateUserData may put another length here, which
        // the animations and the new track then use.
        int64_t total = title->Duration;
        QString effects;
        if (!temp.View()->UserData().isEmpty()) {
            temp.View()->Format()->SetSize(page);
            temp.SetViewScale(View.ViewScale());
            ReadTemplateUserData(temp.View()->UserData(), total, effects);
            LoadLayersAnimationFromString(&temp, temp.View()->UserData(), total);
        }
        TVyqPage *source = FirstPage(temp.View());
        if (!source)
            continue;
        std::vector<TVyqLayer *> moved;
        TLayerTrack *track = nullptr;
        for (int32_t k = 0; k < source->Layers()->Count(); ++k) {
            auto *text = dynamic_cast<TVyqLayerText *>(source->Layers()->Items(k));
            if (!text || !text->Visible())
                continue;
            TVyqLayer *copy = nullptr;
            CopyTitleLayer(*text, *target, copy);
            auto *copyText = dynamic_cast<TVyqLayerText *>(copy);
            if (!copyText)
                continue;
            // The originals are gathered here and freed after the loop, so the index k stays valid
            // while the page is walked.
            moved.push_back(text);
            if (!track) {
                // Slide offsets are in microseconds and track cuts in milliseconds: 2500000
                // becomes 2500. The offsets must be up to date before this method is called.
                track = CreateLayerTrackForVyqLayer(*TimeLine.LayersList(), *copyText,
                                                    title->time_offset_abs / 1000, total);
                if (!track)
                    continue;
                ++made;
            } else {
                AddVyqLayerToTrack(*track, *copyText);
            }
            track->TotalTitleDuration = total;
            // The animation record hangs on the original layer, while the track's entry is found
            // by the copy's id. Without a record the entry stays as AddVyqLayer made it.
            if (const PLayerAnimationRec rec = LayerAnimationRecOf(text))
                if (TVyqRec *entry = track->GetVyqRecFromIndex(track->GetVyqLayerIndexFromID(copyText->ID())))
                    AssignLayerAnimationToVyqData(*rec, *entry);
        }
        // A card that gave up no text is not saved again.
        if (moved.empty())
            continue;
        // The moved texts must leave the temporary view before it is saved, or the card would go
        // on showing them beside their copies.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            (*it)->SetVisible(false);
            (*it)->SetDelete(true);
            (*it)->Free();
        }
        // Set before SaveToString so that the card's new text carries the timing of the layers it
        // keeps. The effects go along when there were any.
        temp.View()->SetUserData(SaveLayerUserData(temp, title->Duration, effects, !effects.isEmpty()));
        QString text;
        if (temp.View()->SaveToString(text))
            title->LayersData = text;
    }
    return made;
}

} // namespace postcard
