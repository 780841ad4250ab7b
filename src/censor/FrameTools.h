#pragma once
// The tools page of the main window: a list of the clip tools with a description pane. A click runs
// the tool on the main window's selection through TFrameToolsHost, or says what to select.
#include "platform/vcl/Forms.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>

class TLabel;
class TListBox;
class TPaintBox;
class TPanel;

enum class TToolId : uint8_t {
    Duration,
    Speed,
    Stabilization,
    Correction,
    Rotate,
    Cropping,
    Stretch,
    Blurring,
    PanAndZoom,
    AddVideoLayer,
    Censorship
};
constexpr int32_t ToolCount = 11;
// The id as the names file and the list's items spell it ("PanAndZoom").
QString ToolIdName(TToolId Id);

// What the main window has selected, read at the moment of each test.
struct TToolsSelection {
    bool VideoLayer = false;   // a video layer, its picture the preview's active layer
    bool PictureLayer = false; // a picture layer, the same
    bool VideoClip = false;    // the storyboard clip at the frame index is a video file
    bool VideoOrPhotoClip = false;
    bool Transition = false;
    bool StretchUsable = false; // the tool strip's stretch button is enabled
    bool Fitted = false;        // the clip is fitted into the frame, not stretched
    bool HasSlides = false;
};

// The clip properties categories a tool may open.
enum class TToolCategory : uint8_t { General, Speed, Quality, Improvement, Motion };
// What opens when the clip properties panel does not show after the options command.
enum class TToolFallback : uint8_t {
    None,
    Always,        // the category is chosen without asking whether the panel shows
    LayerSpeed,    // the layer properties page at its speed button
    QualityButton, // the layer properties page at the window's own quality button
    LayerOptions   // the layer properties page at its options button
};
enum class TToolCommand : uint8_t {
    None,
    Cut,
    Options,
    Rotate,
    Crop,
    StretchInFrame,
    AddVideoLayer,
    Censorship
};
// The message a tool shows when the selection does not suit it: 'A' .. 'G', 0 for none.
using TToolMessage = char;

struct TToolAction {
    TToolCommand Command = TToolCommand::None;
    TToolCategory Category = TToolCategory::General;
    TToolFallback Fallback = TToolFallback::None;
    TToolMessage Message = 0;
};

// Whether a tool can be used on Selection.
bool IsToolUsable(TToolId Id, const TToolsSelection &Selection);
// What a click on the tool does.
TToolAction ToolAction(TToolId Id, const TToolsSelection &Selection);
// The tool's description and the message texts, from the string table.
QString ToolHint(TToolId Id);
QString ToolMessageText(TToolMessage Message);

// Tool captions of a names file: lower-case id to trimmed caption, from the section of Language
// (lower case), else "english"; blank keys and values are left out. Empty for a missing file.
std::map<QString, QString> LoadToolNamesFile(const QString &FileName, const QString &Language);

class TFrameToolsHost
{
public:
    virtual ~TFrameToolsHost() = default;
    virtual TToolsSelection ToolsSelection() = 0;
    // Runs Action's command (never None); Sender is the frame.
    virtual void RunTool(const TToolAction &Action, TObject *Sender) = 0;
    virtual void ShowToolMessage(const QString &Text) = 0;
    // False for a tool whose window is not built yet: its row is grey and does nothing.
    virtual bool ToolBuilt(TToolId Id) = 0;
};

class TFrameTools : public vcl::TFrame
{
public:
    TFrameTools(TComponent *AOwner, TFrameToolsHost &Host);
    ~TFrameTools() override;

    void LoadToolNames();
    QString GetToolCaption(const QString &Id) const;
    bool IsToolEnabled(int32_t Index);
    void UpdateToolHint();

    void ListToolsClick(TObject *Sender);
    void ListToolsDrawItem(TWinControl *Control, int32_t Index, const TRect &Rect, bool Selected);
    void ListToolsMouseMove(TObject *Sender, int32_t X, int32_t Y);
    void ListToolsMouseLeave(TObject *Sender);

    TPanel *PanelMain = nullptr;
    TPanel *PanelListTools = nullptr;
    TListBox *ListTools = nullptr;
    TPaintBox *ImageVertLine = nullptr;
    TPanel *PanelHint = nullptr;
    TLabel *LabelHint = nullptr;

    int32_t FListToolsIndexMouse = 0;
    std::map<QString, QString> AssociateToolsNames;

private:
    TFrameToolsHost &FHost;
};
