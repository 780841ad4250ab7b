/*
 * Fills a layer page's animation controls from a layer record, or clears them. ShowAnimationRecord
 * selects an icon only when the record's animation maps to one, so without ResetAnimationControls
 * before it the icon of the earlier layer stays selected.
 */
#include "src/mainwindow/layers/AnimationControls.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/LayerTrack.h"
#include "src/titles/LayerTracks.h"

void SetComboIndex(TsComboBox *Box, int32_t Index)
{
    if (Box != nullptr)
        Box->SetItemIndex(Index >= 0 && Index < Box->Items().Count() ? Index : -1);
}

void ResetAnimationControls(const TAnimationControls &C)
{
    C.In->SetSelectedImage(0);
    C.Out->SetSelectedImage(0);
    C.TimeIn->SetValue(0);
    C.TimeOut->SetValue(0);
}

void ShowAnimationRecord(const TAnimationControls &C, const TVyqRec &Rec)
{
    // The record's lengths are divided by 1000 for the edits: 1500 shows as 1.5.
    C.TimeIn->SetValue(double(Rec.AnimTimeIn) / 1000.0);
    C.TimeOut->SetValue(double(Rec.AnimTimeOut) / 1000.0);
    if (const int32_t item = AnimationInItem(Rec.AnimationIn, C.Text); item >= 0)
        C.In->SetSelectedImage(item);
    if (const int32_t item = AnimationOutItem(Rec.AnimationOut); item >= 0)
        C.Out->SetSelectedImage(item);
    SetComboIndex(C.DirectionIn, Rec.TypeAnimationIn);
    SetComboIndex(C.DirectionOut, Rec.TypeAnimationOut);
}
