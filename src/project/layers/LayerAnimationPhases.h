#pragma once
// The animation phases a text or picture layer goes through as it comes in and goes out: for each
// animation kind, one fixed phase or one by the record's type or corner direction.
#include "src/graphics/VyqLayer.h"
#include "src/timeline/LayerTrack.h"

#include <span>

struct TLayerPhaseRow {
    TLayerAnimationType Member;
    // One phase, or five by TTypeDirection / four by TCornerDirection.
    TVyqLayerAnimation Phases[5];
    int PhaseCount;
    // 0 fixed phase, 1 by type direction, 2 by corner direction.
    int By;
};

std::span<const TLayerPhaseRow> LayerInPhaseRows();
std::span<const TLayerPhaseRow> LayerOutPhaseRows();
// The phase of a row for the record's directions; laNone for a direction outside its range.
TVyqLayerAnimation LayerRowPhase(const TLayerPhaseRow &Row, int TypeDirection, int CornerDirection);
// Whether Set holds a member of Rows.
bool AnyLayerPhaseMember(const TLayerAnimation &Set, std::span<const TLayerPhaseRow> Rows);
