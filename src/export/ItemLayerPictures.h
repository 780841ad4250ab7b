#pragma once
// The storyboard items' own layer documents drawn to pictures before a project export: one PNG per
// item, in storyboard order, beside the item's template ("ClearTemplate.png" in its template
// folder). Window-free: the export driver calls it for the main window and the command line alike.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>

class TProjectVideoEditor;
class TTimeLineModel;

// The pictures' size: with the create-video dialog open (DialogOpen) its frame size text "WxH",
// the width 640 when the text before the first "x" is no number and the height 480 when the text
// after it is none (without an "x" the whole text is read as the height); else 1920 x 1080.
TPoint ItemPicturesSize(bool DialogOpen, const QString &DialogFrameSize);

// Whether the pictures are drawn and written, or the items' layers only read: an export that reads
// none of the pictures (it draws the layers itself) still stops at an item whose layers do not load.
enum class TItemPictures { Drawn, LayersChecked };

// Fills Images with one picture per storyboard item, drawn at Size (a title card's page takes the
// project's aspect at Size's height; a document without pages gives a transparent picture); with
// LayersChecked, one empty name per item. False, with Error naming the item, when an item's layers
// do not load or its picture cannot be written: the export must not go on without it.
bool GetImages(TProjectVideoEditor &Editor, TTimeLineModel &TimeLine, TPoint Size, QStringList &Images,
               QString &Error, TItemPictures Pictures = TItemPictures::Drawn);
