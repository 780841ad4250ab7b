#pragma once
// The editor frames of the postcard's greetings: one small frame per text layer of the template,
// stacked at the left of the preview. Typing writes the text into its layer at once and once more
// after a pause, so the preview follows every key and the template keeps the last text.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <vector>

class TEdit;
class TLabel;
class TLayerTrack;
class TMemo;
class TPanel;
class TShape;
class TTimer;
class TVyqGraphic2;
class TVyqLayer;
class TVyqLayerText;
class TVyqObject;

namespace postcard
{

class TFrameEditTextLayer : public vcl::TFrame
{
public:
    explicit TFrameEditTextLayer(TComponent *AOwner);
    ~TFrameEditTextLayer() override;
    void FillFrame();
    // Places the placeholder and the focus frame for the visible editor.
    void FrameResize();
    // The visible editor's text; empty when neither is shown.
    QString EditorText() const;
    bool MultiLine() const;

    // The layer this frame edits; not owned.
    TVyqLayerText *FVyqTextLayer = nullptr;

    TPanel *PanelTop = nullptr;
    TPanel *PanelBottom = nullptr;
    TPanel *PanelLeft = nullptr;
    TPanel *PanelRight = nullptr;
    TPanel *PanelCenter = nullptr;
    TShape *ShapeHover = nullptr;
    TMemo *Memo = nullptr;
    TPanel *PanelEdit = nullptr;
    TShape *ShapePanelEdit = nullptr;
    TEdit *Edit = nullptr;
    TPanel *PanelHint = nullptr;
    TLabel *LabelMemoHint = nullptr;
};

// The frame an editor lies in: a memo's parent's parent, an edit's parent's parent's parent;
// null when the sender is not inside a frame.
TFrameEditTextLayer *FrameOfEditor(TObject *Sender);

// What the editor frames need of the wizard's view, timeline and preview.
class TTextLayerEditHost
{
public:
    virtual ~TTextLayerEditHost() = default;
    virtual TVyqObject *ActiveLayer() const = 0;
    virtual bool PreviewPlaying() const = 0;
    virtual void PausePreview() = 0;
    // Makes Layer current: its track selected (Track null: none found) and, with a track, the
    // preview seeked to SeekMs without waiting.
    virtual void SelectTextLayer(TVyqLayerText &Layer, TLayerTrack *Track, int64_t SeekMs) = 0;
    virtual TLayerTrack *FindLayerTrack(TVyqLayer &Layer) const = 0;
    virtual void RepaintTimeLine() = 0;
    virtual void SuspendEditorTimers() = 0;
    virtual void ResumeEditorTimers() = 0;
    virtual void EnableTimerView() = 0;
    // Stores the view's document as the template string.
    virtual void SaveTemplate() = 0;
    virtual TVyqGraphic2 *FirstPage() const = 0;
};

// Where the preview goes when a layer's frame is entered: the track's start, plus the layer's own
// start inside a track of several layers.
int64_t TextLayerSeekMs(TLayerTrack &Track, const TVyqLayer &Layer);

// A title for a track of one layer: the text on one line, trimmed.
QString SingleLineTitle(const QString &Text);

// The list of text layer frames and their editors' events.
class TTextLayerFrames
{
public:
    struct TItem {
        QString Text;
        TFrameEditTextLayer *Frame = nullptr;
    };

    TTextLayerFrames(TComponent *Owner, TTextLayerEditHost &Host);
    ~TTextLayerFrames();
    TTextLayerFrames(const TTextLayerFrames &) = delete;
    TTextLayerFrames &operator=(const TTextLayerFrames &) = delete;

    // Creates the frame of Layer in Parent; TemplateText decides the editor kind. Null for no layer.
    TFrameEditTextLayer *CreateTextLayerFrame(TWinControl *Parent, TVyqLayerText *Layer,
                                              const QString &TemplateText);
    // Frees every frame (each detached from its layer first).
    void Clear();

    const std::vector<TItem> &Items() const { return FItems; }
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t Value) { FItemIndex = Value; }
    // Set while entering a frame selects its layer.
    bool SelectingFromList() const { return FSelectListLayersFlag; }
    TTimer *TimerVYQUpdate() const { return FTimerVYQUpdate; }

    int32_t IndexOfTextLayerFrame(const TVyqLayerText *Layer) const;
    void TextFrameEditorChange(TObject *Sender);
    void TextFrameEditorEnter(TObject *Sender);
    void TextFrameEditorExit(TObject *Sender);
    void TimerVYQUpdateTimer();
    void ApplyEditedTextToLayer();

private:
    TComponent *FOwner;
    TTextLayerEditHost &FHost;
    std::vector<TItem> FItems;
    int32_t FItemIndex = -1;
    bool FSelectListLayersFlag = false;
    TTimer *FTimerVYQUpdate = nullptr;
};

} // namespace postcard
