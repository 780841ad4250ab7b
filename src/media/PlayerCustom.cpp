/*
 * Clears a decoder wrapper's pointer to its decoder; null is accepted.
 */
#include "src/media/PlayerCustom.h"

#include "src/media/DecoderCustom.h"

void TPlayerCustom::DetachDecoder(TDecoderCustom *Wrapper)
{
    if (Wrapper)
        Wrapper->FDecoder = nullptr;
}
