#include "src/mainwindow/editing/OldProjectConversion.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/audio/BassPlayer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <cmath>
#include <memory>

namespace
{

void LogSwallowed(const char *Routine, const std::exception &E)
{
    if (AppLog)
        AppLog->LogW(QString::fromLatin1(Routine) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

TVyqEffectShadow *ShadowOf(TVyqLayer *Layer)
{
    return Layer->Effects() != nullptr ? Layer->Effects()->FindIs<TVyqEffectShadow>() : nullptr;
}

TVyqEffectConture *ContureOf(TVyqLayer *Layer)
{
    return Layer->Effects() != nullptr ? Layer->Effects()->FindIs<TVyqEffectConture>() : nullptr;
}

struct TScale {
    double X = 1;
    double Y = 1;
    TFloatRect Of(const TFloatRect &R) const
    {
        return TFloatRect{TFloat(R.Left * X), TFloat(R.Top * Y), TFloat(R.Right * X), TFloat(R.Bottom * Y)};
    }
};

// Closes a layer's update bracket also when the conversion of the layer fails.
struct TLayerUpdate {
    explicit TLayerUpdate(TVyqLayer *L) : Layer(L) { Layer->BeginUpdate(); }
    ~TLayerUpdate()
    {
        try {
            Layer->EndUpdate(2);
        } catch (const std::exception &E) {
            LogSwallowed("MoveVideoItemLayersToLayersData", E);
        }
    }
    TLayerUpdate(const TLayerUpdate &) = delete;
    TLayerUpdate &operator=(const TLayerUpdate &) = delete;
    TVyqLayer *Layer;
};

void CopyText(TVyqLayerText &From, TVyqLayerText &To, const TScale &S)
{
    TVyqText *src = From.Text();
    TVyqText *dst = To.Text();
    dst->SetText(src->Text());
    TVyqEffectShadow *fromShadow = ShadowOf(&From);
    TVyqEffectShadow *toShadow = ShadowOf(&To);
    if (fromShadow != nullptr && toShadow != nullptr)
        toShadow->SetPersent(fromShadow->Persent());
    dst->SetHAlign(src->HAlign());
    To.SetHitAlpha(From.HitAlpha());
    To.SetProp(false);
    To.SetLocation(S.Of(From.Location()));
    dst->SetFont(src->Font());
    dst->SetHeight(src->Height());
    TVyqFill *fromFill = From.Fill();
    TVyqFill *toFill = To.Fill();
    toFill->SetMode(fromFill->Mode());
    toFill->SetSolid(fromFill->Solid());
    toFill->Texture()->SetFileName(fromFill->Texture()->FileName());
    toFill->Texture()->SetScale(fromFill->Texture()->Scale());
    toFill->Gradient()->SetStyle(fromFill->Gradient()->Style());
    toFill->Gradient()->SetColors(fromFill->Gradient()->Colors());
    if (!(dst->Style() == src->Style()))
        dst->SetStyle(src->Style());
    if (fromShadow != nullptr && toShadow != nullptr) {
        toShadow->SetSmooth(fromShadow->Smooth());
        toShadow->SetAngle(fromShadow->Angle());
        toShadow->SetSize(fromShadow->Size());
        toShadow->SetTransparent(fromShadow->Transparent());
        toShadow->SetEnable(fromShadow->Enable());
        toShadow->SetMode(fromShadow->Mode());
        toShadow->SetOffset(fromShadow->Offset());
        toShadow->SetColor(fromShadow->Color());
        toShadow->SetPersent(fromShadow->Persent());
    }
    if (From.Stroke() != nullptr && To.Stroke() != nullptr) {
        To.Stroke()->SetEnable(From.Stroke()->Enable());
        To.Stroke()->SetSolid(From.Stroke()->Solid());
        To.Stroke()->SetWidth(From.Stroke()->Width());
    }
    To.SetTransparent(From.Transparent());
    To.SetLocation(S.Of(From.Location()));
    To.SetProp(From.Prop());
    To.SetAngle(From.Angle());
}

void CopyPicture(TVyqLayerPicture &From, TVyqLayerPicture &To, const TScale &S)
{
    To.SetLocation(S.Of(From.Location()));
    TVyqImage *src = From.Image();
    TVyqImage *dst = To.Image();
    if (dst != nullptr)
        dst->SetAutoProp(false);
    if (src != nullptr && dst != nullptr)
        dst->SetFileName(src->FileName());
    To.SetTransparent(From.Transparent());
    TVyqEffectShadow *fromShadow = ShadowOf(&From);
    TVyqEffectShadow *toShadow = ShadowOf(&To);
    if (fromShadow != nullptr && toShadow != nullptr) {
        toShadow->SetEnable(fromShadow->Enable());
        toShadow->SetPersent(fromShadow->Persent());
        toShadow->SetSize(fromShadow->Size());
        toShadow->SetOffset(fromShadow->Offset());
        toShadow->SetSmooth(fromShadow->Smooth());
    }
    TVyqEffectConture *fromConture = ContureOf(&From);
    TVyqEffectConture *toConture = ContureOf(&To);
    if (fromConture != nullptr && toConture != nullptr) {
        toConture->SetEnable(fromConture->Enable());
        toConture->SetPersent(fromConture->Persent());
        toConture->SetSize(fromConture->Size());
        toConture->SetColor(fromConture->Color());
    }
    To.SetLocation(S.Of(From.Location()));
    if (src != nullptr && dst != nullptr)
        dst->SetAutoProp(src->AutoProp());
    To.SetSticker(From.Sticker());
    To.SetAngle(From.Angle());
}

// The layer's copy on Target, registered as a track; null for kinds that are dropped. A failure
// while copying leaves the layer as far as it came, registered all the same.
TVyqLayer *MoveLayer(TVyqLayer *Source, TVyqPage &Target, const TScale &S, int64_t Begin, int64_t End,
                     const TAddLayerTrackAt &AddTrack)
{
    TVyqLayer *made = nullptr;
    if (auto *text = dynamic_cast<TVyqLayerText *>(Source)) {
        auto *layer = VyqCreate<TVyqLayerText>(Target.Layers());
        made = layer;
        try {
            const TLayerUpdate update(layer);
            CopyText(*text, *layer, S);
        } catch (const std::exception &E) {
            LogSwallowed("MoveVideoItemLayersToLayersData", E);
        }
    } else if (auto *picture = dynamic_cast<TVyqLayerPicture *>(Source)) {
        auto *layer = VyqCreate<TVyqLayerPicture>(Target.Layers());
        made = layer;
        const TLayerUpdate update(layer);
        CopyPicture(*picture, *layer, S);
    } else {
        return nullptr;
    }
    AddTrack(made, Begin, End);
    return made;
}

// The clip's span on the project time line (ms).
void ClipSpan(const TVideoItem &Item, int64_t &Begin, int64_t &End)
{
    Begin = Item.time_offset_us / 1000;
    if (Item.TypeItem == 1) {
        const auto &file = static_cast<const TVideoItemFile &>(Item);
        const double speed = file.UpdateVideo.SpeedVideo > 0 ? file.UpdateVideo.SpeedVideo : 1.0;
        End = Begin + int64_t(std::trunc(double(file.CutEnd - file.CutBegin) / speed));
    } else {
        End = Begin + Item.Duration;
    }
}

} // namespace

bool IsOlderProject(const TProjectVideoEditor &Project)
{
    return Project.PrjMajor() < 1;
}

int32_t MoveClipLayersToMainDocument(TProjectVideoEditor &Project, TVyqProjectView &Main,
                                     const TAddLayerTrackAt &AddTrack)
{
    if (!IsOlderProject(Project))
        return 0;
    TVyqView *view = Main.View();
    TVyqPage *target = FirstPage(view);
    if (target == nullptr)
        return 0;
    int32_t moved = 0;
    view->BeginUpdate();
    struct TEnd {
        TVyqView *View;
        ~TEnd()
        {
            try {
                View->UnSelectLayer(false);
                View->EndUpdate(0);
            } catch (const std::exception &E) {
                LogSwallowed("MoveVideoItemLayersToLayersData", E);
            }
        }
    } end{view};

    const TFloatPoint mainSize = view->Format()->Size();
    for (int32_t i = 0; i < Project.Count(); ++i) {
        TVideoItem *item = Project.Item(i);
        if (item == nullptr || item->TypeItem == 4 || item->LayersData.isEmpty())
            continue;
        int64_t begin = 0, end = 0;
        ClipSpan(*item, begin, end);
        auto temp = std::make_unique<TVyqProjectView>(nullptr);
        if (!LoadVyqTemplateFromString(temp.get(), item->LayersData))
            continue;
        TVyqView *source = temp->View();
        const TFloatPoint size = source->Format()->Size();
        TScale scale;
        if (size.X > 0)
            scale.X = double(mainSize.X) / size.X;
        if (size.Y > 0)
            scale.Y = double(mainSize.Y) / size.Y;
        for (int32_t p = 0; p < source->Pages()->Count(); ++p) {
            auto *page = dynamic_cast<TVyqPage *>(source->Pages()->Items(p));
            if (page == nullptr)
                continue;
            for (int32_t l = 0; l < page->Layers()->Count(); ++l) {
                auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l));
                if (layer != nullptr && MoveLayer(layer, *target, scale, begin, end, AddTrack) != nullptr)
                    ++moved;
            }
            page->Layers()->Clear(true);
        }
        if (item->TypeItem == 1) {
            item->LayersData.clear();
        } else {
            QString emptied;
            if (SaveVyqTemplateToString(temp.get(), emptied))
                item->LayersData = emptied;
        }
    }
    return moved;
}

int32_t MoveMusicListToTracks(TProjectVideoEditor &Project, TTrackList &Row, const TMusicConversion &Host,
                              bool &Completed)
{
    Completed = false;
    if (!IsOlderProject(Project) || !Project.AudioList)
        return 0;
    int32_t added = 0;
    for (const TAudioFile &entry : Project.AudioList->AudioFiles) {
        TBassPlayer *player = Host.Player;
        int64_t length = 0;
        try {
            bool opened = false;
            if (player != nullptr) {
                player->FileName = entry.FileName;
                opened = player->Open(0) != 0;
            }
            if (!opened) {
                Host.ShowError(MSG_ERR_OPEN_FILE_AUDIO);
                return added;
            }
            length = player->Length();
        } catch (const std::exception &E) {
            LogSwallowed("MoveMusicToTimeLine", E);
            Host.ShowError(Format(MSG_ERR_OPEN_FILENAME_AUDIO, {QFileInfo(entry.FileName).fileName()}));
            return added;
        }
        std::unique_ptr<TMusicTrack> owned = std::make_unique<TMusicTrack>(&Row);
        TMusicTrack *track = owned.get();
        track->FileName = entry.FileName;
        track->Duration = length;
        track->CutBegin = entry.TimeStart / 1000;
        track->CutEnd = entry.TimeLength / 1000;
        track->VolumeMapControl()->AddDefPoint(track->CutBegin);
        track->VolumeMapControl()->AddDefPoint(track->CutEnd);
        track->FaderIn = Row.FadersStart();
        track->FaderOut = Row.FadersEnd();
        track->FadersEnabled = Row.FadersEnabled();
        track->VolumeTrack = Row.Volume();
        Row.AddTrack(owned.release(), true);
        ++added;
        if (Host.TrackAdded)
            Host.TrackAdded();
        player->Close();
    }
    Project.AudioList->AudioFiles.clear();
    Completed = true;
    return added;
}
