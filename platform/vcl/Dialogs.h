#pragma once
// Common dialogs: open and save file, colour, font and a folder picker. Each Execute shows the
// dialog modally and returns true when the user accepted it.
#include "platform/vcl/Controls.h"

#include <QStringList>
#include <memory>

class QFileDialog;
class TStrings;

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
using TOpenOptions = TEnumSet<TOpenOption>;

// "Text files|*.txt;*.text|All files|*.*" as Qt name filters ("Text files (*.txt *.text)", …).
// A trailing "(…)" in a description is replaced by the real patterns; a description without
// patterns is dropped.
QStringList FilterToNameFilters(const QString &Filter);
// The extension the chosen filter stands for ("mp4" for "*.mp4"; empty for "*.*" or several).
QString FilterExtension(const QString &Filter, int32_t FilterIndex);

// The names typed in a file dialog's name box: each "quoted" name, or the whole text when unquoted.
QStringList TypedFileNames(const QString &Text);
// Selected (what the dialog returns) in the order the user chose the files: as typed (names relative
// to Folder) when the typed names are exactly the selection, else in the order Picked lists them.
QStringList OrderAsChosen(const QStringList &Selected, const QString &TypedText, const QString &Folder,
                          const QStringList &Picked);

// Readies a file dialog of the toolkit's own kind (not the system's) for the program's language: the
// kinds of entries in the language, and the list's columns and places wide enough for their texts.
void FitFileDialog(QFileDialog &Dialog);

class TCommonDialog : public TComponent
{
public:
    explicit TCommonDialog(TComponent *AOwner) : TComponent(AOwner) {}
    virtual bool Execute() = 0;
    // Runs as the dialog window appears and when it has closed.
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

class TOpenDialog : public TCommonDialog
{
public:
    explicit TOpenDialog(TComponent *AOwner);
    ~TOpenDialog() override;
    bool Execute() override;

    QString Filter;
    // 1-based; updated to the filter the user chose.
    int32_t FilterIndex = 1;
    QString InitialDir;
    // The chosen file (the first one with ofAllowMultiSelect); also the name the dialog starts with.
    QString FileName;
    // Without an extension the chosen file gets the chosen filter's, else this one (no dot).
    QString DefaultExt;
    QString Title;
    TOpenOptions Options = {ofHideReadOnly, ofEnableSizing};
    // Every chosen file.
    TStrings &Files() const { return *FFiles; }

protected:
    virtual bool SaveMode() const { return false; }

private:
    std::unique_ptr<TStrings> FFiles;
};

class TSaveDialog : public TOpenDialog
{
public:
    explicit TSaveDialog(TComponent *AOwner) : TOpenDialog(AOwner) {}

protected:
    bool SaveMode() const override { return true; }
};

class TColorDialog : public TCommonDialog
{
public:
    explicit TColorDialog(TComponent *AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    TColor Color = clBlack;
};

class TFontDialog : public TCommonDialog
{
public:
    explicit TFontDialog(TComponent *AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    // Name, Size and Style come back from the dialog; Color is kept.
    TFont Font;
};

// Lets the user pick a folder, starting at Directory when it exists, else at Root. On true
// Directory holds the chosen folder.
bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory);
