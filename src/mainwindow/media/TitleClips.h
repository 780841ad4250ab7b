#pragma once
// Title clips made from packed title templates: from the title browsers' drop on the storyboard and
// from title entries of the add queue. One routine makes, renders and inserts the clip and offers
// the title text dialog.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TAddMediaHost;
class TImageEnMView;
class TMainForm;

struct TTitleClipRequest {
    // The title's template file, or a file beside it whose extension is replaced by ".brtz".
    QString TitleFile;
    bool Drop = false;
    // Storyboard position of the new clip.
    int32_t Index = 0;
    // The text dialog gives each text of several lines a box of its own.
    bool TV_Flag = false;
    // The browser thumbnail selected again after the dialog; none when Browser is null or
    // BrowserIndex is negative.
    TImageEnMView *Browser = nullptr;
    int32_t BrowserIndex = -1;
};

// Makes the title clip and inserts it (the caller holds the undo step and the timeline's painting
// lock, which the dialog lifts while it is up). The new clip's storyboard index, -1 when none.
int32_t AddTitleClip(TMainForm &Form, TAddMediaHost &Host, const TTitleClipRequest &Request);
