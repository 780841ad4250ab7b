#pragma once
// The dialog offered right after a title template was chosen: the texts of its text layers in edit
// boxes, so that the user's own words replace the sample ones before the title is added.
#include "platform/vcl/Forms.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TVyqLayerText;
class TVyqProjectView;
class TVideoItemTitles;

class TFormAfterTitles : public TForm
{
public:
    explicit TFormAfterTitles(TComponent *AOwner);
    ~TFormAfterTitles() override;
    TFormAfterTitles(const TFormAfterTitles &) = delete;
    TFormAfterTitles &operator=(const TFormAfterTitles &) = delete;

    // Loads the template text (its pictures in VyqTempDir) and lays out a box per text layer; false
    // when it does not load or has no text layer. TV_Flag gives each text of several lines a
    // multi-line box of its own.
    bool ReadFromLayersData(const QString &LayersData, const QString &VyqTempDir, bool TV_Flag);
    // The changed texts into the layers and the document back into LayersData; false when nothing
    // changed or the document was not written.
    bool ApplyToLayersData(QString &LayersData);
    // The same over a title clip: its LayersData with its pictures in its own folder.
    bool ReadFromTitle(const TVideoItemTitles &Title, bool TV_Flag);
    bool ApplyToTitle(TVideoItemTitles &Title);
    // The document as text into the title's LayersData; nothing when it cannot be written.
    bool SaveTemplate(TVideoItemTitles *Title);
    // The document's active (else first) page drawn into a picture file of FileName's kind: with
    // Thumbnail its longer side 960 pixels, else 720 x 480. False without a page or when the file
    // is not written.
    bool SaveAsImage(const QString &FileName, bool Thumbnail);

    // Takes the opposite of the "do not show" box when the dialog is freed; none when not set.
    bool *ShowDlgAfterTitles = nullptr;

    TLabel *LabelTitle = nullptr;
    TLabel *LabelSubTitle = nullptr;
    std::array<TEdit *, 8> EditText{};
    TMemo *MemoEdit = nullptr;
    std::array<TMemo *, 8> MemoEdits{};
    TPanel *PanelBottom = nullptr;
    TCheckBox *CheckBoxNoShow = nullptr;
    TButton *ButtonApply = nullptr;
    TButton *ButtonCancel = nullptr;

private:
    void ArrangeEditors();
    bool ApplyTexts();

    bool fTV_Flag = false;
    std::unique_ptr<TVyqProjectView> Vyq;
    std::vector<TVyqLayerText *> Layers;
};
