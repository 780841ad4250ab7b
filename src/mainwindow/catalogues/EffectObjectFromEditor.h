#pragma once
// A fresh image effect of one kind built from the preset editor's controls; the editor copies its
// settings into the stack's effect being edited.
#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>

class TFormEditPreset;
class TImageEffect;

// Null for kinds without a builder (none, frame shift, unknown numbers). AlphaFromForm takes the
// master alpha from the editor's strength bar. ClipSize is the current clip's picture size, used by
// the automatic pixel size (none: the bar stays).
std::unique_ptr<TImageEffect> EffectParamsFromForm(TFormEditPreset &Form, int32_t EffID, bool AlphaFromForm,
                                                   const TPoint *ClipSize);
