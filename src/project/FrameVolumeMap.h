#pragma once
// The volume envelope of a slide with sound, carried next to its "Item" element in project
// streams (copy and paste) and project containers (undo snapshots). Slides without sound are
// left alone.
class TElementDocXML;
class TFrame;
class TProjectFile;
class TProjectStream;

// Under Root's last "Item" child.
void SaveFrameVolumeMapToStream(TFrame *Frame, TElementDocXML *Root, TProjectStream *Stream);
// Under Element when it is an "Item", otherwise under its last "Item" child.
void SaveFrameVolumeMapToFile(TFrame *Frame, TElementDocXML *Element, TProjectFile *File);
// Adds the stored points to those the envelope holds.
void LoadFrameVolumeMapFromStream(TFrame *Frame, TElementDocXML *Root, TProjectStream *Stream);
// Replaces the envelope by the stored one.
void LoadFrameVolumeMapFromFile(TFrame *Frame, TElementDocXML *Root, TProjectFile *File);
