#pragma once
// The clip editors' first-use hints: a balloon with its pointer at the top, placed below what it
// points at, that stays only while its context shows. Once closed it is not offered again in this
// run (its program option goes off) and, when closed while its context showed, it is remembered in
// the registry value named after the form.
#include "src/sharedforms/HintBalloon.h"

#include <functional>
#include <initializer_list>
#include <memory>

class QObject;
class TControl;
class TsLabel;

class TClipHintBalloon : public THintBalloon
{
public:
    // Whether the hint's context still shows; the hint closes unrecorded when it no longer does.
    using TContextVisible = std::function<bool()>;

    // Option is the program option that is true while the hint is still to be shown.
    TClipHintBalloon(TCustomForm *Host, const QString &Name, int32_t PictureWidth, int32_t PictureHeight,
                     const THintBalloonShape &Shape, uint32_t CloseAfter, bool &Option);

    void SetContextVisible(TContextVisible Value) { FContextVisible = std::move(Value); }
    bool ContextVisible() const;
    // Puts the bubble's top-left corner at the screen point (X, Y).
    void PlaceTopLeft(int32_t X, int32_t Y);

protected:
    void AfterHide() override;
    // A white label on the bubble in the base label's font, Top in design pixels.
    TsLabel *AddLabel(const QString &Name, const QString &Caption, int32_t Top);
    // Puts the labels side by side with the widest centred on the bubble.
    void CentreLabels(std::initializer_list<TsLabel *> Labels);

private:
    void FadeStep(TObject *Sender);

    bool &FOption;
    TContextVisible FContextVisible;
};

// The host a hint is drawn in: the owner when it is a form, else the form owning it, else the
// application's main form; nullptr without any.
TCustomForm *ClipHintHost(TComponent *AOwner);

// Runs Moved after every move or resize of Control and of the window it stands in (the window
// system's included), and when Control is hidden, so that a hint pointing at the control follows it
// or goes. The window is looked up
// again when the control is docked elsewhere or shown.
class THintAnchorWatch
{
public:
    THintAnchorWatch(TControl &Control, std::function<void()> Moved);
    ~THintAnchorWatch();
    THintAnchorWatch(const THintAnchorWatch &) = delete;
    THintAnchorWatch &operator=(const THintAnchorWatch &) = delete;

private:
    std::unique_ptr<QObject> FFilter;
};
