/*
 * Wraps QSlider, QProgressBar and QTabBar as controls that keep their own copy of range, position
 * and pages. The track bar takes its position back from the slider's signal, while the progress
 * bar pushes its fields to the widget. A tab sheet and its page control point at each other, and
 * InsertPage, RemovePage and MovePage keep the page list and the tab strip in step. Page switches
 * by user or program end in ShowPage; FUpdatingTabs mutes the strip's signal while the code itself
 * changes the tabs.
 */
#include "platform/vcl/ComCtrls.h"

#include "platform/rtl/Exceptions.h"

#include <QProgressBar>
#include <QSlider>
#include <QTabBar>

#include <algorithm>

// ---- TTrackBar ----

TTrackBar::TTrackBar(TComponent *AOwner)
    : TWinControl(AOwner, new QSlider(Qt::Horizontal)), FSlider(static_cast<QSlider *>(Widget()))
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 150, 45);
    FSlider->setRange(FMin, FMax);
    FSlider->setTickPosition(QSlider::TicksBelow);
    FSlider->setTickInterval(FFrequency);
    FSlider->setSingleStep(FLineSize);
    FSlider->setPageStep(FPageSize);
    // Connected last, so the setup above cannot reach Changed while the object is being built.
    QObject::connect(FSlider, &QSlider::valueChanged, FSlider, [this](int V) { Changed(V); });
}

TTrackBar::~TTrackBar()
{
    // The slider is deleted later, by the base destructor. The lambda captured this, so it must be
    // cut off before this part of the object is gone.
    QObject::disconnect(FSlider, nullptr, FSlider, nullptr);
}

void TTrackBar::SetMin(int32_t Value)
{
    FMin = Value;
    // A minimum above the maximum pushes the maximum up: with 0..10, SetMin(20) gives 20..20. If
    // the slider has to move its value into the new range, its signal updates FPosition through
    // Changed.
    FMax = std::max(FMax, FMin);
    FSlider->setRange(FMin, FMax);
}

void TTrackBar::SetMax(int32_t Value)
{
    FMax = Value;
    FMin = std::min(FMin, FMax);
    FSlider->setRange(FMin, FMax);
}

void TTrackBar::SetPosition(int32_t Value)
{
    // FPosition is not set here: valueChanged calls Changed, which stores it and fires OnChange.
    // Setting the value the slider already has emits nothing.
    FSlider->setValue(std::clamp(Value, FMin, FMax));
}

void TTrackBar::SetFrequency(int32_t Value)
{
    FFrequency = Value;
    FSlider->setTickInterval(std::max(0, Value));
}

void TTrackBar::SetLineSize(int32_t Value)
{
    FLineSize = Value;
    FSlider->setSingleStep(Value);
}

void TTrackBar::SetPageSize(int32_t Value)
{
    FPageSize = Value;
    FSlider->setPageStep(Value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    FOrientation = Value;
    FSlider->setOrientation(Value == trVertical ? Qt::Vertical : Qt::Horizontal);
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
    FTickStyle = Value;
    FSlider->setTickPosition(Value == tsNone ? QSlider::NoTicks : QSlider::TicksBelow);
}

void TTrackBar::Changed(int32_t Value)
{
    if (Value == FPosition)
        return;
    // Stored before the event, so a handler that reads Position sees the new value.
    FPosition = Value;
    if (OnChange)
        OnChange(this);
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent *AOwner)
    : TWinControl(AOwner, new QProgressBar), FBar(static_cast<QProgressBar *>(Widget()))
{
    SetBounds(Left(), Top(), 150, 17);
    FBar->setTextVisible(false);
    Update();
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::SetMin(int32_t Value)
{
    FMin = Value;
    FMax = std::max(FMax, FMin);
    // The limits must be settled before the clamp. From 0..100 at 50, SetMin(120) gives the range
    // 120..120 and position 120, which Update then draws as an empty bar.
    FPosition = std::clamp(FPosition, FMin, FMax);
    Update();
}

void TProgressBar::SetMax(int32_t Value)
{
    FMax = Value;
    FMin = std::min(FMin, FMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    Update();
}

void TProgressBar::SetPosition(int32_t Value)
{
    FPosition = std::clamp(Value, FMin, FMax);
    Update();
}

void TProgressBar::Update()
{
    // An empty range would make Qt show its busy animation; show an empty bar instead.
    if (FMax <= FMin) {
        FBar->setRange(0, 1);
        FBar->setValue(0);
        return;
    }
    FBar->setRange(FMin, FMax);
    FBar->setValue(FPosition);
}

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner)
{
    SetAlign(alClient);
}

TTabSheet::~TTabSheet()
{
    // Done while the sheet is still a whole TTabSheet, because RemovePage works on its fields and
    // the page control must not keep a pointer to it.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl *Value)
{
    if (Value == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = Value;
    // The qualified call is needed: the override would send a page control back to SetPageControl,
    // which would return at its equality test and leave the parent unset.
    TWinControl::SetParent(Value);
    if (Value)
        Value->InsertPage(this, Value->PageCount());
}

void TTabSheet::SetParent(TWinControl *AParent)
{
    if (auto *pages = dynamic_cast<TPageControl *>(AParent)) {
        SetPageControl(pages);
        return;
    }
    if (FPageControl) {
        FPageControl->RemovePage(this);
        FPageControl = nullptr;
    }
    TWinControl::SetParent(AParent);
}

int32_t TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto &pages = FPageControl->FPages;
    return static_cast<int32_t>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int32_t Value)
{
    if (FPageControl)
        FPageControl->MovePage(this, Value);
}

void TTabSheet::SetTabVisible(bool Value)
{
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::TextChanged()
{
    if (FPageControl)
        FPageControl->UpdateTabs();
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent *AOwner) : TWinControl(AOwner), FTabs(new QTabBar(Widget()))
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 289, 193);
    FTabs->setDrawBase(true);
    FTabs->hide();
    QObject::connect(FTabs, &QTabBar::currentChanged, FTabs, [this](int Index) { TabClicked(Index); });
}

TPageControl::~TPageControl()
{
    // The tab bar goes later, with the widget. Its signal must not reach TabClicked once this part
    // of the object is destroyed.
    QObject::disconnect(FTabs, nullptr, FTabs, nullptr);
    // The sheets may outlive this part of the object while the children are freed.
    for (TTabSheet *page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FTabPages.clear();
    FActivePage = nullptr;
}

TTabSheet *TPageControl::Pages(int32_t Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPages[static_cast<size_t>(Index)];
}

int32_t TPageControl::ActivePageIndex() const
{
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int32_t Value)
{
    // An index out of range selects no page at all, where Pages would throw.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet *Value)
{
    if (Value && Value->FPageControl != this)
        return;
    ShowPage(Value);
}

TTabSheet *TPageControl::FindNextPage(TTabSheet *CurPage, bool GoForward, bool CheckTabVisible) const
{
    const int32_t count = PageCount();
    if (count == 0)
        return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), CurPage);
    // For a CurPage not in the list, the start is chosen so that the first step lands on page 0
    // going forward or on the last page going back. The loop makes count steps and so tries
    // CurPage itself last: with three pages and CurPage at 2, forward tries 0, 1, 2. A lone page
    // is therefore its own next page.
    int32_t start =
        it == FPages.end() ? (GoForward ? count - 1 : 0) : static_cast<int32_t>(it - FPages.begin());
    int32_t i = start;
    for (int32_t n = 0; n < count; ++n) {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet *page = FPages[static_cast<size_t>(i)];
        if (!CheckTabVisible || page->FTabVisible)
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet *page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (!page || page == FActivePage)
        return;
    // Unlike SetActivePage, this acts as a user's switch: OnChanging can refuse it and OnChange
    // follows it.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    ShowPage(page);
    if (OnChange)
        OnChange(this);
}

int32_t TPageControl::TabHeight() const
{
    return FTabPages.empty() ? 0 : FTabs->sizeHint().height();
}

void TPageControl::AlignControls(TRect &Rect)
{
    const int32_t tabs = TabHeight();
    if (tabs > 0) {
        FTabs->setGeometry(Rect.Left, Rect.Top, Rect.Width(), tabs);
        FTabs->raise();
    }
    // The base class lays the pages out in what is left: a strip 24 high in a client area of 193
    // leaves them 169, starting at 24.
    Rect.Top += tabs;
    TWinControl::AlignControls(Rect);
}

void TPageControl::InsertPage(TTabSheet *Page, int32_t Index)
{
    FPages.insert(FPages.begin() + std::clamp<int32_t>(Index, 0, PageCount()), Page);
    if (!FActivePage)
        ShowPage(Page);
    else
        Page->SetVisible(false);
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet *Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    // Chosen before the erase, since FindNextPage starts from the page's place in the list. If the
    // page is the last one left, the search returns the page itself, which is turned into nullptr
    // below.
    TTabSheet *next = Page == FActivePage ? FindNextPage(Page, true, false) : FActivePage;
    FPages.erase(it);
    Page->FPageControl = nullptr;
    // With the active page cleared first, ShowPage sees no old page and fires no OnHide on a sheet
    // that may be in its destructor.
    if (Page == FActivePage)
        FActivePage = nullptr;
    ShowPage(next == Page ? nullptr : next);
    UpdateTabs();
}

void TPageControl::MovePage(TTabSheet *Page, int32_t Index)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // The index is clamped against the list without the page, so it is the page's final place:
    // moving A to 1 in A, B, C gives B, A, C.
    FPages.insert(FPages.begin() + std::clamp<int32_t>(Index, 0, PageCount()), Page);
    UpdateTabs();
}

void TPageControl::UpdateTabs()
{
    // Removing and adding tabs makes the bar emit currentChanged; the flag keeps TabClicked from
    // taking that for a user's choice.
    FUpdatingTabs = true;
    FTabPages.clear();
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    for (TTabSheet *page : FPages) {
        if (!page->FTabVisible)
            continue;
        FTabPages.push_back(page);
        FTabs->addTab(page->Caption());
    }
    auto it = std::find(FTabPages.begin(), FTabPages.end(), FActivePage);
    FTabs->setCurrentIndex(it == FTabPages.end() ? -1 : static_cast<int>(it - FTabPages.begin()));
    FTabs->setVisible(!FTabPages.empty());
    FUpdatingTabs = false;
    // The strip's height may have changed, to or from 0 included, so the pages are laid out again.
    Realign();
}

void TPageControl::TabClicked(int Index)
{
    if (FUpdatingTabs || Index < 0 || Index >= static_cast<int>(FTabPages.size()))
        return;
    // Index counts visible tabs, not pages: if the second of three pages hides its tab, tab 1
    // stands for page 2.
    TTabSheet *page = FTabPages[static_cast<size_t>(Index)];
    if (page == FActivePage)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow) {
        // The bar has already moved to the refused tab. Old and new page are the same in this
        // call, so OnHide and OnShow stay silent.
        ShowPage(FActivePage); // puts the tab back
        return;
    }
    ShowPage(page);
    if (OnChange)
        OnChange(this);
}

void TPageControl::ShowPage(TTabSheet *Page)
{
    TTabSheet *old = FActivePage;
    FActivePage = Page;
    if (Page)
        Page->SetVisible(true);
    for (TTabSheet *p : FPages)
        if (p != Page)
            p->SetVisible(false);
    FUpdatingTabs = true;
    auto it = std::find(FTabPages.begin(), FTabPages.end(), Page);
    FTabs->setCurrentIndex(it == FTabPages.end() ? -1 : static_cast<int>(it - FTabPages.begin()));
    FUpdatingTabs = false;
    // The events come last, when page, visibility and tab agree, and not when the same page is
    // shown again.
    if (old != Page) {
        if (old && old->OnHide)
            old->OnHide(old);
        if (Page && Page->OnShow)
            Page->OnShow(Page);
    }
}
