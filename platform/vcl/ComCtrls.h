#pragma once
// Track bar, progress bar and the page control with its tab sheets.
#include "platform/vcl/Controls.h"

#include <vector>

class QSlider;
class QProgressBar;
class QTabBar;

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl
{
public:
    explicit TTrackBar(TComponent *AOwner);
    ~TTrackBar() override;
    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    // Kept within Min..Max.
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t Value);
    int32_t LineSize() const { return FLineSize; }
    void SetLineSize(int32_t Value);
    int32_t PageSize() const { return FPageSize; }
    void SetPageSize(int32_t Value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    // tsNone draws no tick marks.
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    // Every change of Position, by the user or the program.
    TNotifyEvent OnChange;

private:
    void Changed(int32_t Value);
    QSlider *FSlider;
    int32_t FMin = 0, FMax = 10, FPosition = 0;
    int32_t FFrequency = 1, FLineSize = 1, FPageSize = 2;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickStyle FTickStyle = tsAuto;
};

class TProgressBar : public TWinControl
{
public:
    explicit TProgressBar(TComponent *AOwner);
    ~TProgressBar() override;
    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    // Kept within Min..Max.
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Step() const { return FStep; }
    void SetStep(int32_t Value) { FStep = Value; }
    void StepIt() { StepBy(FStep); }
    void StepBy(int32_t Delta) { SetPosition(FPosition + Delta); }

private:
    void Update();
    QProgressBar *FBar;
    int32_t FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
};

class TPageControl;

// One page; its Caption is its tab's text.
class TTabSheet : public TWinControl
{
public:
    explicit TTabSheet(TComponent *AOwner);
    ~TTabSheet() override;
    TPageControl *PageControl() const { return FPageControl; }
    // Adds the sheet as the last page of Value (and makes Value its parent); nullptr takes it out.
    void SetPageControl(TPageControl *Value);
    // A sheet with a parent that is a page control becomes one of its pages.
    void SetParent(TWinControl *AParent) override;
    // Index among the page control's pages, -1 without one.
    int32_t PageIndex() const;
    void SetPageIndex(int32_t Value);
    // Hidden tabs still switch pages through ActivePage.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value) { FImageIndex = Value; }
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void TextChanged() override;

private:
    friend class TPageControl;
    TPageControl *FPageControl = nullptr;
    bool FTabVisible = true;
    int32_t FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;

// Pages share the client area below the tabs; only the active one shows. With every tab hidden the
// strip disappears and the pages fill the control.
class TPageControl : public TWinControl
{
public:
    explicit TPageControl(TComponent *AOwner);
    ~TPageControl() override;
    int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
    // Raises EListError for a bad index.
    TTabSheet *Pages(int32_t Index) const;
    TTabSheet *ActivePage() const { return FActivePage; }
    // Switching by the program fires no OnChanging/OnChange.
    void SetActivePage(TTabSheet *Value);
    int32_t ActivePageIndex() const;
    void SetActivePageIndex(int32_t Value);
    // The next (or previous) page, wrapping; with CheckTabVisible only pages with a visible tab.
    TTabSheet *FindNextPage(TTabSheet *CurPage, bool GoForward, bool CheckTabVisible) const;
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
    // The user asked for another page: OnChanging may refuse it.
    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    // Height of the tab strip (0 when no tab is visible).
    int32_t TabHeight() const;

protected:
    void AlignControls(TRect &Rect) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet *Page, int32_t Index);
    void RemovePage(TTabSheet *Page);
    void MovePage(TTabSheet *Page, int32_t Index);
    void UpdateTabs();
    void TabClicked(int Index);
    void ShowPage(TTabSheet *Page);
    QTabBar *FTabs;
    std::vector<TTabSheet *> FPages;
    std::vector<TTabSheet *> FTabPages; // pages behind the visible tabs, in tab order
    TTabSheet *FActivePage = nullptr;
    bool FUpdatingTabs = false;
};
