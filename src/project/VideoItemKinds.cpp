/*
 * Maps a stored kind number to a default-constructed clip that the caller owns.
 */
#include "src/project/VideoItemKinds.h"

#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"

std::unique_ptr<TVideoItem> NewVideoItemOfType(int64_t Kind)
{
    switch (Kind) {
    // The numbers are stored, so renumbering cases would turn saved clips into another class.
    case 1:
        return std::make_unique<TVideoItemFile>();
    case 2:
        return std::make_unique<TVideoItemPhoto>();
    case 3:
        return std::make_unique<TVideoItemSlide>();
    case 4:
        return std::make_unique<TVideoItemTitles>();
    default:
        return nullptr;
    }
}
