#pragma once
// The main window's file-information commands: the information window opens over the main window
// for the current clip, the selected music or voice track, or the active video layer.
class QString;
class TMainForm;

// MenuItemInfoFile and the clip menu's PopupMenuTimeLineFileInfo.
void MediaInfoFileClick(TMainForm &F);
// The track rows' ItemInfoAudioFile: the row its Tag names (1 music, 0 voice).
void MediaInfoAudioFileClick(TMainForm &F);
// The video layer menu's ItemVideoLayerInfo.
void MediaInfoVideoLayerClick(TMainForm &F);
// The information window of one file of the media bin.
void MediaInfoOfFile(TMainForm &F, const QString &File);
