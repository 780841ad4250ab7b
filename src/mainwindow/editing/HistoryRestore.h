#pragma once
// Pasting one undo snapshot back into the project and its timeline. A full snapshot rebuilds the
// storyboard keeping every clip whose stored form did not change; partial ones replace only their
// rows. The snapshot is read whole before anything changes, so a damaged one leaves the project
// as it was.
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/preview/VideoFilterCommands.h"

#include <vector>

class TElementDocXML;
class TFrame;
class TMemoryStream;
class TProjectStream;
class TProjectVideoEditor;
class TVideoItem;
struct TUpdateVideo;

// False when the data of the snapshot could not be restored; the project is then unchanged and
// the user was told. Nothing is done without both the project and the host.
bool PasteToVideoEditor(const THistoryVERecord &Record, TProjectVideoEditor *VEContainer, THistoryHost *Form,
                        bool ASeekFlag, bool ATracks);

// The full restore; false (nothing changed) when the snapshot cannot be read.
bool PasteRecordToVEContainer(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer, THistoryHost &Form,
                              const THistoryVERecord &Record, bool ATracks, bool ASeekFlag);
void PasteTracksSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form);
void PasteLayersSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form);
void PasteFrameTrackSnapshot(TMemoryStream *Stream, TProjectVideoEditor &VEContainer, THistoryHost &Form);
// Only the music and voice rows, or only the layers, out of a full snapshot.
void PasteTracksFromProjectSnapshot(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer);
void PasteLayersFromProjectSnapshot(TProjectStream *Snapshot, TProjectVideoEditor &VEContainer,
                                    THistoryHost &Form);

// The slide whose item has the id, or null.
TFrame *FindFrameByItemID(int32_t ID, const TProjectVideoEditor &VEContainer);
// Whether the item written now equals the stored element (embedded-stream positions aside).
bool SameVideoItemXML(TVideoItem &Item, TElementDocXML *Element);
bool SameElementXML(const TElementDocXML *A, const TElementDocXML *B);
