#pragma once
// The small desktop-shell services: three ways of letting the user pick a folder, opening a file or
// web address with the desktop's handler, showing a file in the file manager, and a thumbnail
// picture of a file. The folder dialogs never raise: cancelling, a missing folder or an error gives
// an empty result. Main thread only.
#include "platform/vcl/Controls.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class TBitmap;

// Options of SelectDirectoryEx; as a number, option n is the bit 1 << n.
enum TSelectDirOption {
    sdoNewFolder,      // 1: a new-folder button is offered
    sdoEditBox,        // 2: a path may be typed
    sdoShareable,      // 4: shared folders are shown
    sdoNewDialogStyle, // 8: the resizable dialog
    sdoIncludeFiles,   // 16: files are listed too
    sdoValidate        // 32: a typed path that names no folder is refused with a message
};
using TSelectDirOptions = TEnumSet<TSelectDirOption>;

// Notifications of the folder browser to its callback.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;
constexpr UINT BFFM_VALIDATEFAILEDW = 4;

// State of one folder-browse dialog; the dialog's owner frees it when the dialog has closed.
class TSelectDirCallbackEx : public TObject
{
public:
    explicit TSelectDirCallbackEx(const QString &ADirectory);
    // Dialog is the browser window; Param the typed text of a validation failure. Returns 1 to keep
    // the browser open after a failed validation, else 0.
    int32_t Callback(QWidget *Dialog, UINT Msg, const QString &Param);

    // The folder to select when the dialog opens.
    QString FDirectory;
    // The selection was sent at start: the first selection change sends it once more.
    bool fTryOtherTime = false;
};

// The chosen folder ending in "/", or empty.
QString SelectFolderDialog(const QString &Caption, bool AllowNewFolder);
QString BrowseForFolder(TWinControl *Owner, const QString &Caption, const QString &StartFolder);
QString SelectFolderDialogEx(TSelectDirOptions Options, const QString &StartFolder);
// True when the user confirmed; Folder then holds the chosen folder. Root (may be empty) is the
// top the user may browse to; Parent (may be null) the window the dialog belongs to.
bool SelectDirectoryEx(const QString &Caption, const QString &Root, QString &Folder,
                       TSelectDirOptions Options, TWinControl *Parent);

// Opens a file, folder or web address with the desktop's handler. Above 32 means success; 0 for
// an empty path or an error.
intptr_t ShellOpen(const QString &Path);
// Opens the file manager on the folder that holds Path.
intptr_t ShowInExplorer(const QString &Path);
// A picture of the file fitted into Width x Height: the desktop's cached thumbnail when one is
// current, else the file read as a picture. Null when neither works.
std::unique_ptr<TBitmap> GetShellThumbnail(const QString &Path, int32_t Width, int32_t Height);
