#pragma once
// Editing of a tone-curve graph by the mouse, without a window: the curves windows pass the pointer
// positions on their graph bitmap and redraw and push the curves themselves.
#include <cstdint>

class TGimpCurvesTool32;
class TImage32;
struct TCurves;

// Curve coordinates of a pointer on the graph: x the input level, y counted from the top (the
// curve value at the pointer is 255 - y); both clamped to 0..255.
struct TCurvesGraphPos {
    int32_t x = 0;
    int32_t y = 0;
};
TCurvesGraphPos CurvesGraphPos(int32_t X, int32_t Y, int32_t Width, int32_t Height);

// The slot a press at level x takes: the defined point nearest to x (the lower slot on a tie) when
// it is at most 8 away, else slot (x + 8) div 16.
int32_t CurvesClosestPoint(const TCurves &Curves, int32_t Channel, int32_t x);

// Redraws the tool's graph and bars by TCurvesUpdate bits into the three images.
void DrawCurvesTool(TGimpCurvesTool32 &Tool, int32_t Flags, TImage32 &Graph, TImage32 &XRange,
                    TImage32 &YRange);

enum class TCurvesGraphCursor { Cross, Move };

// The gesture state of one graph; the curves, the grabbed point and the free stroke's last
// position live in the tool, which the window may re-create between gestures.
class TCurvesGraph
{
public:
    explicit TCurvesGraph(int32_t Width = 256, int32_t Height = 256) : FWidth(Width), FHeight(Height) {}

    void SetSize(int32_t Width, int32_t Height);
    // Smooth channel: takes the closest slot (adding a point there) and moves it to the pointer;
    // free channel: sets the entry under the pointer. The gesture is drawing afterwards.
    TCurvesGraphCursor Press(TGimpCurvesTool32 &Tool, int32_t X, int32_t Y);
    // While drawing: drags the grabbed point (it vanishes while outside its neighbours) or draws a
    // straight stroke from the last position. Otherwise only tells the cursor.
    TCurvesGraphCursor Move(TGimpCurvesTool32 &Tool, int32_t X, int32_t Y);
    void Release(TGimpCurvesTool32 &Tool);
    bool Drawing() const { return FDrawing; }

private:
    int32_t FWidth;
    int32_t FHeight;
    bool FDrawing = false;
};
