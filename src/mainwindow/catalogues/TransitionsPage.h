#pragma once
// The transitions page of the side pages: the categories, the browser of every transition, the
// icons the timeline draws for a clip's transition, and the gestures that give transitions to
// clips (double click, to all clips, at random).
#include "platform/gr32/GR32.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TActionsNewCtgTransitions;
class TActionsNewTransitions;
class TBitmap32;
class TCanvas;
class TCatalogueDrag;
class TButton;
class TImageEnMView;
class TListBox;
class TMainForm;
class TObject;
class TPanel;
class TTabSheet;
class TTimer;
class TTransitionPreview;

class TTransitionsPage
{
public:
    explicit TTransitionsPage(TMainForm &Form);
    ~TTransitionsPage();
    TTransitionsPage(const TTransitionsPage &) = delete;
    TTransitionsPage &operator=(const TTransitionsPage &) = delete;

    void CreateComponents();
    // Reads the categories and pictures; the browser then shows every transition.
    void LoadCatalogue();
    // The tool button: the page, or the add-clips message when the project has no clip.
    void ButtonTransitionsClick(TObject *Sender);

    // The categories and their members in the user's language; the chosen row stays.
    void ListCtgTransitionsInit();
    // After a language switch: the category names of the new language.
    void InitLangResource();
    // The first-use hint, once per run and only while the page shows.
    void TimerTransitionHintTimer(TObject *Sender);

    void ListBoxTransitionCtgClick(TObject *Sender);
    // The "new" badge over a transition the new-item marks list.
    void ImageEnMViewTransitionsImageDraw2(int32_t Idx, const TRect &ImageRect, TCanvas *Canvas);
    // The category rows: icon, name and the "new" badge; a name cut short shows as the hint.
    void ListBoxTransitionCtgDrawItem(int32_t Index, const TRect &Rect, bool Selected);
    void ListBoxTransitionCtgMouseMove(int32_t X, int32_t Y);
    void ListBoxTransitionCtgMouseLeave();
    // The category column as wide as its widest name.
    void PanelCtgTransitionsCalcWidth();
    void LoadTransitionsToCtg(int32_t IndexCtg);
    void ImageEnMViewTransitionsDblClick(TObject *Sender);
    void BitBtnSelectTransitionAllClick(TObject *Sender);
    void BitBtnRandomTransitionsClick(TObject *Sender);
    void TransitionButtonsTestEnable();
    // The release of a drag from the browser: the dragged transition on the clip under it.
    void ImageEnMViewTransitionsMouseUp(TObject *Sender);
    TCatalogueDrag &Drag() { return *FDrag; }
    // The selected transition playing in place of the project player.
    TTransitionPreview &Preview() { return *FPreview; }
    bool PreviewShown() const;
    void HidePreview();

    // The timeline's icon of a clip's transition; none for video-based ones and unknown numbers.
    TBitmap32 *TransitionIcon(int32_t Index) const;
    // The tags of the browser's thumbnails in their order.
    std::vector<int32_t> BrowserTags() const;

    TTabSheet *PageTransitions = nullptr;
    TPanel *PanelCtgTransitions = nullptr;
    TListBox *ListBoxTransitionCtg = nullptr;
    TImageEnMView *ImageEnMViewTransitions = nullptr;
    TPanel *PanelTransitionButtons = nullptr;
    TButton *BitBtnSelectTransitionAll = nullptr;
    TButton *BitBtnRandomTransitions = nullptr;
    TTimer *TimerTransitionHint = nullptr;
    // The new-item marks of transitions and of their categories.
    std::unique_ptr<TActionsNewTransitions> ActionsNewTransitions;
    std::unique_ptr<TActionsNewCtgTransitions> ActionsNewCtgTransitions;
    // The frame the first-use hint points at: the second thumbnail of the browser's second row.
    TPanel *ImageTransitionsHint = nullptr;

private:
    struct TPicture;
    bool IsNewCategory(int32_t Row) const;
    bool IsNewTransition(const QString &Name, int32_t Tag) const;
    void AfterEdit(bool Changed);
    // The pictures and the timeline's icons, read once.
    void LoadPictures();

    TMainForm &FForm;
    QStringList FCategoryKeys;
    std::vector<QStringList> FMembers;
    std::vector<TPicture> FPictures; // every picture on disk, catalogue order
    QStringList FSortList;
    // Icons by transition index: main and gradient ones, then the first video-based one.
    std::vector<std::unique_ptr<TBitmap32>> Bitmap32ListEffects1;
    std::unique_ptr<TCatalogueDrag> FDrag;
    std::unique_ptr<TTransitionPreview> FPreview;
    bool FLoaded = false;
    bool FPicturesLoaded = false;
    // Icons of the first category rows.
    std::vector<QImage> ImageListCtgTransition;
    QImage FNewBadge;
    int32_t FListBoxTransitionCtgIndexMouse = -1;
};
