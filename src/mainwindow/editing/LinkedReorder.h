#pragma once
// Slides reordered on the storyboard or the slide row: the rows linked to the storyboard keep in step.
// What starts inside the moved clip travels with it; what lies between its old and new place closes
// up or makes room. Times are milliseconds.
#include <cstdint>
#include <memory>

class THistoryVEManager;
class TProjectVideoEditor;
class TEditTransaction;

// The linked rows follow slide OldIndex before the timeline moves it to NewIndex (indices as they
// are before the move).
void MoveLinkedRowsWithSlide(TProjectVideoEditor &Editor, int32_t OldIndex, int32_t NewIndex);

// One drop of reordered slides as one undo step: Begin when the drop lands somewhere new, one Move per
// slide the timeline moves, End when the drop is over.
class TSlideReorder
{
public:
    TSlideReorder(THistoryVEManager *History, TProjectVideoEditor &Editor);
    ~TSlideReorder();
    TSlideReorder(const TSlideReorder &) = delete;
    TSlideReorder &operator=(const TSlideReorder &) = delete;

    // With fewer than two slides nothing is recorded.
    void Begin();
    void Move(int32_t OldIndex, int32_t NewIndex);
    // Complete: the order changed; the step stays. Otherwise its record goes.
    void End(bool Complete);
    bool Open() const { return FEdit != nullptr; }

private:
    THistoryVEManager *FHistory;
    TProjectVideoEditor &FEditor;
    std::unique_ptr<TEditTransaction> FEdit;
    bool FMoved = false;
};
