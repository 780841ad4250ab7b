#include "src/project/layers/LayerAnimationPhases.h"

namespace
{

const TLayerPhaseRow InRows[] = {
    {atRollInRight, {laRollInRight}, 1, 0},
    {atRollInLeft, {laRollInLeft}, 1, 0},
    {atRollInTop, {laRollInTop}, 1, 0},
    {atRollInBottom, {laRollInBottom}, 1, 0},
    {atZoomIn, {laZoomIn}, 1, 0},
    {atCharByCharIn, {laCharByCharIn}, 1, 0},
    {atDrawByDirection,
     {laDrawLeftToRight, laDrawRightToLeft, laDrawTopToBottom, laDrawBottomToTop, laDrawFromCenter},
     5,
     1},
    {atStretchByDirection,
     {laStretchLeftToRight, laStretchRightToLeft, laStretchTopToBottom, laStretchBottomToTop,
      laStretchFromCenter},
     5,
     1},
    {atUnwrappingRoll,
     {laRollFromLeft, laRollFromRight, laRollFromTop, laRollFromBottom, laRollHorizFromCenter},
     5,
     1},
    {atMoveFromCorner,
     {laMoveFromCornerLT, laMoveFromCornerLB, laMoveFromCornerRT, laMoveFromCornerRB},
     4,
     2},
};

const TLayerPhaseRow OutRows[] = {
    {atRollOutRight, {laRollOutRight}, 1, 0},
    {atRollOutLeft, {laRollOutLeft}, 1, 0},
    {atRollOutTop, {laRollOutTop}, 1, 0},
    {atRollOutBottom, {laRollOutBottom}, 1, 0},
    {atZoomOut, {laZoomOut}, 1, 0},
    {atEraseByDirection,
     {laEraseLeftToRight, laEraseRightToLeft, laEraseTopToBottom, laEraseBottomToTop, laEraseToCenter},
     5,
     1},
    {atCompressByDirection,
     {laCompressLeftToRight, laCompressRightToLeft, laCompressTopToBottom, laCompressBottomToTop,
      laCompressToCenter},
     5,
     1},
    {atFoldingRoll,
     {laRollUpFromLeft, laRollUpFromRight, laRollUpFromTop, laRollUpFromBottom, laRollUpHorizToCenter},
     5,
     1},
    {atMoveToCorner, {laMoveToCornerLT, laMoveToCornerLB, laMoveToCornerRT, laMoveToCornerRB}, 4, 2},
};

} // namespace

std::span<const TLayerPhaseRow> LayerInPhaseRows()
{
    return InRows;
}

std::span<const TLayerPhaseRow> LayerOutPhaseRows()
{
    return OutRows;
}

TVyqLayerAnimation LayerRowPhase(const TLayerPhaseRow &Row, int TypeDirection, int CornerDirection)
{
    if (Row.By == 0)
        return Row.Phases[0];
    const int index = Row.By == 1 ? TypeDirection : CornerDirection;
    return index >= 0 && index < Row.PhaseCount ? Row.Phases[index] : laNone;
}

bool AnyLayerPhaseMember(const TLayerAnimation &Set, std::span<const TLayerPhaseRow> Rows)
{
    for (const TLayerPhaseRow &row : Rows)
        if (Set.Contains(row.Member))
            return true;
    return false;
}
