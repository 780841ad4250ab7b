#pragma once
// The undo history the clip windows record their saves in, reached through the main window, which
// implements it over its edit transactions.
#include <functional>

// Clip: a storyboard clip changes; Layers: only layer tracks change.
enum class TClipEditKind { Clip, Layers };

class TClipEditHistory
{
public:
    virtual ~TClipEditHistory() = default;
    // Runs Edit as one undo step of Kind: the snapshot taken before it and the history locked while
    // it runs, released on every way out. A step with Changed false leaves no record (Edit still
    // runs).
    virtual void RunEdit(TClipEditKind Kind, bool Changed, const std::function<void()> &Edit) = 0;
};

// Runs Edit as a step of History, or on its own without one.
inline void RunClipEdit(TClipEditHistory *History, TClipEditKind Kind, bool Changed,
                        const std::function<void()> &Edit)
{
    if (History)
        History->RunEdit(Kind, Changed, Edit);
    else
        Edit();
}
