#pragma once
// The panel's motion section of a video or photo clip: a browser of no motion, custom and the ready
// pan-zoom presets of the clip's orientation. A pick that changes the clip is one undo step; custom
// opens the pan-zoom editor of the clip's kind.
#include "src/clipeditors/panel/MotionPresetList.h"
#include "src/clipeditors/panel/PanelSection.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TImageEnMView;
class TObject;
class TPanel;
class TVideoItem;

// Runs the pan-zoom editor of Item's kind modally on Item, starting from the presets of PathPresets
// (orientation Orient); true when the user confirmed and the editor wrote Item's motion.
using TOpenPanZoomEditor = std::function<bool(TVideoItem &Item, const QString &PathPresets, int32_t Orient)>;

class TMotionSection : public TPanelSection
{
public:
    explicit TMotionSection(TFormOptions &Form);
    ~TMotionSection() override;

    // RefrMotionOptions.
    void Refresh() override;
    void InitLangResource() override;

    // Builds the browser's cells from Folder (orientation Orient) and selects the one it had.
    void LoadMotionPresets(const QString &Folder, int32_t Count, int32_t Orient);
    void BrowserMotionImageSelect(int32_t Index);
    void BrowserMotionMouseDown(int32_t X, int32_t Y);
    void PanelMotionResize();

    // The pan-zoom editors, the host's unless replaced; empty: a custom pick changes nothing.
    TOpenPanZoomEditor OpenPanZoomEditor;

    QString PathMotionPreset;
    int32_t fPanZoomOrient = MotionPresetList::OrientHorz;

    TPanel *PanelMotionCaption = nullptr;
    TImageEnMView *BrowserMotion = nullptr;

private:
    QString ProgramFolderPath() const;
    // Picks a preset, custom or no motion on Item; true when Item changed.
    bool ApplyPick(TVideoItem &Item, int32_t Index);

    std::vector<MotionPresetList::TMotionItem> FItems;
};
