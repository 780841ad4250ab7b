// The frame's controls, its life cycle, fitting the page to its panel, the tab switches and the
// layer records.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/ViewMarkers.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/TemplateHelpers.h"
#include "src/sharedforms/FormDrag.h"
#include "src/templateeditor/TemplateEditorHost.h"
#include "src/templateeditor/VisibleLayerWorker.h"

#include <QDir>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

// Owner and Parent are separate roles: in the VCL manner the owner frees the control, while the
// parent is where it is shown. Callers here pass the frame as Owner. The name matters, because the
// language file finds controls by it.
template <class T> T *Make(TComponent *Owner, TWinControl *Parent, const char *Name)
{
    auto *c = new T(Owner);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Parent);
    return c;
}

// A VCL panel takes its name as its caption, so the caption is switched off. With alNone the
// caller has to set the bounds itself, as is done for PanelCut.
TPanel *MakePanel(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align)
{
    auto *p = Make<TPanel>(Owner, Parent, Name);
    p->SetShowCaption(false);
    p->SetBevelOuter(bvNone);
    p->SetAlign(Align);
    return p;
}

TButton *MakeButton(TComponent *Owner, TWinControl *Parent, const char *Name, const QString &Caption,
                    int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    auto *b = Make<TButton>(Owner, Parent, Name);
    b->SetCaption(Caption);
    b->SetBounds(Left, Top, Width, Height);
    return b;
}

// A sheet joins its page control through SetPageControl, not SetParent, so Make does not fit it.
TTabSheet *MakeTab(TComponent *Owner, TPageControl *Pages, const char *Name, const char16_t *Caption)
{
    auto *t = new TTabSheet(Owner);
    t->SetName(QString::fromLatin1(Name));
    t->SetPageControl(Pages);
    t->SetCaption(QString::fromUtf16(Caption));
    return t;
}

// The timer comes back disabled, so it cannot tick before the caller has given it a handler.
TTimer *MakeTimer(TComponent *Owner, const char *Name, uint32_t Interval)
{
    auto *t = new TTimer(Owner);
    t->SetName(QString::fromLatin1(Name));
    t->SetEnabled(false);
    t->SetInterval(Interval);
    return t;
}

// Calls Fn for each layer of each page. Layers go from last to first so that Fn may remove the one
// it is given: with three layers, removing index 2 leaves 0 and 1 where they were. Pages are
// walked forwards, so Fn must not remove pages. Items of another class are skipped, and a null
// view does nothing.
template <typename F> void ForEachLayer(TVyqView *View, F &&Fn)
{
    if (View == nullptr || View->Pages() == nullptr)
        return;
    for (int32_t p = 0; p < View->Pages()->Count(); ++p) {
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(p));
        if (page == nullptr || page->Layers() == nullptr)
            continue;
        for (int32_t l = page->Layers()->Count() - 1; l >= 0; --l)
            if (auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(l)))
                Fn(page, layer);
    }
}

} // namespace

// The order matters: controls first, then their translation, then the work that fills them. The
// first page load is left to FormShow, because the host sets TypeItem and the template fields
// after construction.
TFrameTitleTemplate::TFrameTitleTemplate(TComponent *AOwner, TTemplateEditorHost *Host)
    : vcl::TFrame(AOwner), FOwner(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FrameTitleTemplate"));
    BuildControls();
    // Has to follow BuildControls, since it changes controls that already exist. A new caption may
    // change a label's width; the labels' OnResize handlers then lay out their rows again.
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION125"));
    TranslateForm(this, QStringLiteral("VERSION127"));
    TranslateForm(this, QStringLiteral("VERSION180"));
    FIds.Curr = -1;
    ApplyViewMarkers(*ProjectViewMenu->View(), ProgramFolder + QStringLiteral("Data"));
    PageControlEditor->SetActivePage(TabSheetBackground);
    ProgressBar->SetPosition(0);
    FFrameDuration = 50;
    // The worker only hands the time over; the pass runs here, where the layers are painted.
    VyqUpdateVisibleLayerTherad =
        std::make_unique<TVisibleLayerWorker>([this](int64_t T) { UpdateVisibleLayersAt(T); });
    ManagerEffects = std::make_unique<TVideoEffectsManager>();
    // A public callback with a default, so whoever creates the frame can put another action in
    // place of the file manager.
    OnShowFile = [](const QString &Path) { ShowInExplorer(Path); };
    // Must match the page activated above: PageControlEditorChange compares the new page with this
    // one to decide what is being entered or left.
    FLastTab = TabSheetBackground;
    FillTextStylesBrowser();
    // A failure here is logged and the frame still opens, since the other tabs can be used without
    // the effect categories.
    try {
        LoadEffectCategories();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.LoadEffectCategories");
    }
    UpdateComponents();
}

// Calls FrameClose even if the host already did; the second run finds the worker gone and skips
// it. Afterwards the view is detached from the frame, the host's folder lists are given back and
// the session's temporary folder is deleted.
TFrameTitleTemplate::~TFrameTitleTemplate()
{
    try {
        FrameClose();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.Destroy");
    }
    if (ProjectViewMenu != nullptr) {
        // The view outlives this body, as owned controls are freed later by the base class. Its
        // callback captures this frame, so it is cleared before the frame's own members go.
        ProjectViewMenu->View()->OnChangeActiveLayer = nullptr;
        FreeLayerAnimationRecs(ProjectViewMenu->View());
    }
    // Empty when SetupFolders has not run; the shared lists were then not touched and need no
    // restoring.
    if (FHostFolders) {
        TVyqManagerFolder *folders = FolderManager();
        // The order must be the one SetupFolders saved them in: base 0, advance 1, temp 2. A
        // different order would give the host its lists swapped.
        TStringList *lists[] = {folders->mFolderBase, folders->mFolderAdvance, folders->mFolderTemp};
        for (size_t i = 0; i < FHostFolders->size(); ++i) {
            lists[i]->Clear();
            for (const QString &folder : (*FHostFolders)[i])
                lists[i]->Add(folder);
        }
    }
    // The folder goes with everything in it, so a file that must outlive the frame has to be
    // copied elsewhere first. The check keeps an empty path away from the recursive delete when no
    // folder was made.
    if (!FTempFolder.isEmpty())
        DeleteFolderTree(FTempFolder);
}

void TFrameTitleTemplate::BuildControls()
{
    PanelFrame = MakePanel(this, this, "PanelFrame", alClient);
    PageControlEditor = Make<TPageControl>(this, PanelFrame, "PageControlEditor");
    PageControlEditor->SetWidth(463);
    PageControlEditor->SetAlign(alLeft);
    PanelView = MakePanel(this, PanelFrame, "PanelView", alClient);
    BuildTimeBar();
    PanelVyqView = MakePanel(this, PanelView, "PanelVyqView", alClient);
    // 4934475 is 0x4B4B4B, the same grey as the view's 0xFF4B4B4B below, which adds full alpha.
    // Change both together, or the strips around the fitted page will stand out from it.
    PanelVyqView->SetColor(TColor(4934475));
    ProjectViewMenu = Make<TVyqProjectView>(this, PanelVyqView, "ProjectViewMenu");
    ProjectViewMenu->View()->SetColor(0xFF4B4B4B);
    ProjectViewMenu->SetViewMode(vm_Fit);
    ProjectViewMenu->View()->OnChangeActiveLayer = [this](TObject *) { ProjectViewMenuChangeActiveLayer(); };
    // Switching the timer off and on restarts its 100 ms wait. While the window is being dragged
    // the wait keeps starting over, and the costly refit with its picture resampling runs once the
    // size has settled.
    PanelVyqView->OnResize = [this](TObject *) {
        TimerVyqProjectViewRealign->SetEnabled(false);
        TimerVyqProjectViewRealign->SetEnabled(true);
    };
    BuildTabs();
    BuildViewMenu();
    BuildBackground();
    BuildColourPickers();

    // Repainting has its own slower timer: the page is refreshed from here about ten times a
    // second, while TimerPosition below moves the bar every 20 ms.
    TimerView = MakeTimer(this, "TimerView", 100);
    TimerView->SetOnTimer([this](TObject *) {
        if (Playing()) {
            std::lock_guard<std::mutex> guard(CS_UpdateLayer);
            ProjectViewMenu->Invalidate();
        }
    });
    TimerPosition = MakeTimer(this, "TimerPosition", 20);
    TimerPosition->SetOnTimer([this](TObject *) {
        if (!Playing())
            return;
        // The position comes from the clock and not from counting ticks, so late or dropped ticks
        // do not slow the preview down.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - FPlayStart)
                            .count();
        // Started at 2000 with 1500 ms gone gives 3500. With a maximum of 3000 the result is held
        // at 3000, which also meets the end test below.
        const int64_t t = std::min<int64_t>(FPlayFrom + ms, ProgressBar->Max());
        ProgressBar->SetPosition(t);
        LabelTime->SetCaption(UsToTimeStr(t * 1000, true, true));
        // No pass is requested while t lies strictly between the two bounds. With bounds 1000 and
        // 4000, 2500 asks for nothing and 4000 does. Both start at -1, so the first tick asks for
        // a pass in any case.
        if (t <= FVyqPrevTime || t >= FVyqNextTime)
            VyqUpdateVisibleLayerTherad->SetTime(t);
        if (t >= ProgressBar->Max()) {
            // The end pauses there.
            ButtonPlayClick(ButtonPlay);
            // Set again after the stop, so the bar rests at the end whatever the stop did to it.
            ProgressBar->SetPosition(ProgressBar->Max());
        }
    });
    TimerVyqProjectViewRealign = MakeTimer(this, "TimerVyqProjectViewRealign", 100);
    // Works as a one-shot: it turns itself off before the refit, and the next resize arms it
    // again.
    TimerVyqProjectViewRealign->SetOnTimer([this](TObject *) {
        TimerVyqProjectViewRealign->SetEnabled(false);
        VyqProjectViewRealign();
    });
    TimerUpDown = MakeTimer(this, "TimerUpDown", 400);
    TimerUpDown->SetOnTimer([this](TObject *Sender) { TimerUpDownTimer(Sender); });

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName(QStringLiteral("OpenDialog"));
    OpenDialog->DefaultExt = QStringLiteral("jpg");
    OpenDialog->Filter = QString::fromUtf16(u"Все изображения и фото|*.jpg;*.jpeg;*.png;*.bmp;*.gif");
    // Just the description before the bar is translated; the patterns after it stay as they are.
    // The searched text must equal the one in the filter above letter for letter, or nothing is
    // replaced.
    OpenDialog->Filter.replace(QString::fromUtf16(u"Все изображения и фото"),
                               ReadLangString(QStringLiteral("VERSION935"),
                                              QStringLiteral("CAPTION_ALL_IMAGES"),
                                              QString::fromUtf16(u"Все изображения и фото")));
    OpenDialog->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
}

// Makes three strips at the bottom of PanelView: 60 high for the times and the position bar, 80
// for the player buttons and the layer's span, 37 for the animation box. Together they take 177,
// and the page gets the rest.
void TFrameTitleTemplate::BuildTimeBar()
{
    PanelCut3 = MakePanel(this, PanelView, "PanelCut3", alBottom);
    PanelCut3->SetHeight(37);
    CheckBoxLayersAnimation = Make<TCheckBox>(this, PanelCut3, "CheckBoxLayersAnimation");
    CheckBoxLayersAnimation->SetCaption(QString::fromUtf16(u"Анимация слоёв"));
    CheckBoxLayersAnimation->SetBounds(8, 8, 300, 22);
    // Set before OnClick is assigned, because in the VCL changing Checked from code fires the
    // click event too.
    CheckBoxLayersAnimation->SetChecked(true);
    CheckBoxLayersAnimation->OnClick = [this](TObject *Sender) { CheckBoxLayersAnimationClick(Sender); };

    PanelCut2 = MakePanel(this, PanelView, "PanelCut2", alBottom);
    // The player buttons on the first row, the layer's span under them: the span's caption takes
    // the room its language needs. Placed above PanelCut3, so that the bottom row stays the last.
    PanelCut2->SetBounds(0, PanelCut3->Top() - 80, PanelCut3->Width(), 80);
    ButtonBackStep = MakeButton(this, PanelCut2, "ButtonBackStep", QStringLiteral("<"), 8, 6, 32, 28);
    ButtonPlay = Make<TSpeedButton>(this, PanelCut2, "ButtonPlay");
    ButtonPlay->SetBounds(44, 6, 40, 28);
    // A group index other than zero together with AllowAllUp makes a lone speed button a toggle
    // that stays down until it is clicked again.
    ButtonPlay->SetGroupIndex(1);
    ButtonPlay->SetAllowAllUp(true);
    ButtonPlay->SetCaption(QString::fromUtf16(u"\u25B6"));
    ButtonNextStep = MakeButton(this, PanelCut2, "ButtonNextStep", QStringLiteral(">"), 88, 6, 32, 28);
    // The layer's span: its caption and controls, placed by AlignSpanControls.
    PanelCut = MakePanel(this, PanelCut2, "PanelCut", alNone);
    PanelCut->SetBounds(0, 40, 470, 40);
    LabelCutCaption = Make<TLabel>(this, PanelCut, "LabelCutCaption");
    LabelCutCaption->SetBounds(8, 12, 90, 18);
    LabelCutCaption->SetCaption(QString::fromUtf16(u"Показ слоя:"));
    CutBeginButton = MakeButton(this, PanelCut, "CutBeginButton", QStringLiteral("["), 100, 6, 28, 28);
    ButtonDownLeft = MakeButton(this, PanelCut, "ButtonDownLeft", QStringLiteral("-"), 130, 6, 20, 28);
    ButtonUpLeft = MakeButton(this, PanelCut, "ButtonUpLeft", QStringLiteral("+"), 152, 6, 20, 28);
    CutEdit = Make<TMaskEdit>(this, PanelCut, "CutEdit");
    CutEdit->SetBounds(176, 6, 210, 28);
    // The 1 keeps the mask's own characters in the text, so the field reads as two whole times
    // with the dash between them. The last part makes a space stand for a digit not typed yet.
    CutEdit->SetEditMask(QStringLiteral("!99:99:99.999 - 99:99:99.999;1; "));
    ButtonDownRight = MakeButton(this, PanelCut, "ButtonDownRight", QStringLiteral("-"), 390, 6, 20, 28);
    ButtonUpRight = MakeButton(this, PanelCut, "ButtonUpRight", QStringLiteral("+"), 412, 6, 20, 28);
    CutEndButton = MakeButton(this, PanelCut, "CutEndButton", QStringLiteral("]"), 436, 6, 28, 28);
    // A language file sets the caption after the controls are made.
    LabelCutCaption->OnResize = [this](TObject *) { AlignSpanControls(); };
    // The handler above reacts to later changes of the caption, so the first layout is done by
    // hand.
    AlignSpanControls();
    // 1 and 2 are the pair at the start of the span, 3 and 4 the pair at its end; odd is plus,
    // even is minus. All four buttons share the mouse handlers set below, which pass on the
    // pressed button.
    ButtonUpLeft->SetTag(1);
    ButtonDownLeft->SetTag(2);
    ButtonUpRight->SetTag(3);
    ButtonDownRight->SetTag(4);

    PanelCut1 = MakePanel(this, PanelView, "PanelCut1", alBottom);
    PanelCut1->SetHeight(60);
    LabelTime = Make<TLabel>(this, PanelCut1, "LabelTime");
    LabelTime->SetBounds(8, 20, 96, 18);
    // UsToTimeStr takes microseconds, while the position bar counts milliseconds. Hence the factor
    // of 1000 wherever a position is turned into text.
    LabelTime->SetCaption(UsToTimeStr(0, true, true));
    LabelDuration = Make<TLabel>(this, PanelCut1, "LabelDuration");
    LabelDuration->SetBounds(400, 20, 96, 18);
    LabelDuration->SetAnchors({akTop, akRight});
    ProgressBar = Make<TPosbar>(this, PanelCut1, "ProgressBar");
    ProgressBar->SetBounds(110, 14, 280, 30);
    // In milliseconds, so ten seconds until another maximum is set, with the span's marks at both
    // ends of the bar.
    ProgressBar->SetMax(10000);
    ProgressBar->SetCutMode(true);
    ProgressBar->SetMinCutSize(100);
    ProgressBar->SetCutBegin(0);
    ProgressBar->SetCutEnd(10000);
    // The times fit their texts, which change after a resize: each change lays the row out again.
    PanelCut1->OnResize = [this](TObject *) { AlignTimeRow(); };
    LabelTime->OnResize = [this](TObject *) { AlignTimeRow(); };
    LabelDuration->OnResize = [this](TObject *) { AlignTimeRow(); };

    // ButtonPlayClick is also called from code, by the timer, the refit and FrameClose, where no
    // click has changed the button. Undoing the click's own change lets both ways start from the
    // same state.
    ButtonPlay->OnClick = [this](TObject *Sender) {
        // The speed button changed its state already; the handler sets it itself.
        ButtonPlay->SetDown(!ButtonPlay->Down());
        ButtonPlayClick(Sender);
    };
    ButtonBackStep->OnClick = [this](TObject *Sender) { ButtonBackStepClick(Sender); };
    ButtonNextStep->OnClick = [this](TObject *Sender) { ButtonNextStepClick(Sender); };
    CutBeginButton->OnClick = [this](TObject *Sender) { CutBeginButtonClick(Sender); };
    CutEndButton->OnClick = [this](TObject *Sender) { CutEndButtonClick(Sender); };
    // While FCutEditMuted is set, a change of the text is not taken for the user's edit, which
    // lets the frame write into the field itself.
    CutEdit->OnChange = [this](TObject *Sender) {
        if (!FCutEditMuted)
            CutEditChange(Sender);
    };
    CutEdit->OnExit = [this](TObject *) { CutToEdit(); };
    // b is captured by value in both handlers: they run long after the loop variable is gone.
    for (TButton *b : {ButtonUpLeft, ButtonDownLeft, ButtonUpRight, ButtonDownRight}) {
        b->OnMouseDown = [this, b](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            ButtonUpLeftMouseDown(b);
        };
        b->OnMouseUp = [this, b](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
            ButtonUpLeftMouseUp(b);
        };
    }
    // A drag stops the preview first, or the position timer would keep moving the bar against the
    // mouse.
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState State, int64_t) {
        if (Playing())
            ButtonPlayClick(ButtonPlay);
        // Tests the flag left by the previous drag, so it must come before the flag is updated.
        // With the bar at 4000, dragging one mark stores 4000; dragging the other mark right after
        // it keeps 4000, unless the flag was cleared in between.
        if (!FCutFlag)
            FOldPosition = ProgressBar->Position();
        FCutFlag = State == msLeftCut || State == msRightCut;
    };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState State, int64_t Position) {
        // The time shown is that of whatever is being dragged: a span mark or the position itself.
        // Dragging the end mark to 7000 thus shows the page at 7000.
        const int64_t m = State == msLeftCut    ? ProgressBar->CutBegin()
                          : State == msRightCut ? ProgressBar->CutEnd()
                                                : Position;
        LabelTime->SetCaption(UsToTimeStr(std::min(m, ProgressBar->Max()) * 1000, true, true));
        if (State == msLeftCut || State == msRightCut)
            CutToEdit();
        UpdateVisibleLayersAt(m);
    };
    // The release repeats the pass at the final time and rewrites the span field whichever part
    // was dragged; during the move the field follows the marks alone.
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState State, int64_t Position) {
        const int64_t p = State == msLeftCut    ? ProgressBar->CutBegin()
                          : State == msRightCut ? ProgressBar->CutEnd()
                                                : Position;
        UpdateVisibleLayersAt(p);
        CutToEdit();
    };
}

// The duration sits 8 from the right edge and the bar fills the gap, 6 from each text. In a width
// of 500, with a time label at 8 that is 96 wide and a duration 90 wide, the duration goes to 402
// and the bar to 110 with width 286. The labels are moved but not resized, so their OnResize
// handlers do not call this again.
void TFrameTitleTemplate::AlignTimeRow()
{
    LabelDuration->SetLeft(PanelCut1->ClientWidth() - LabelDuration->Width() - 8);
    ProgressBar->SetLeft(LabelTime->Left() + LabelTime->Width() + 6);
    ProgressBar->SetWidth(std::max(10, LabelDuration->Left() - ProgressBar->Left() - 6));
}

void TFrameTitleTemplate::AlignSpanControls()
{
    // The span controls follow their caption, as wide as the language makes it, and the span field
    // is as wide as its text.
    const QFontMetrics metrics(CutEdit->Widget()->font());
    // Measured with the field's own font from a text of the mask's full length; the 16 leaves room
    // for the field's edges.
    CutEdit->SetWidth(metrics.horizontalAdvance(QStringLiteral("00:00:00.000 - 00:00:00.000")) + 16);
    // With the caption at 8 and 90 wide, the first button starts at 104. It is 28 wide, so the
    // minus button starts at 136, and the plus button follows at 158.
    int32_t x = LabelCutCaption->Left() + LabelCutCaption->Width() + 6;
    // The list order is the order on screen, from left to right; a new span control has to be
    // entered at its place here.
    for (TControl *c :
         std::initializer_list<TControl *>{CutBeginButton, ButtonDownLeft, ButtonUpLeft, CutEdit,
                                           ButtonDownRight, ButtonUpRight, CutEndButton}) {
        c->SetLeft(x);
        // Minus and its plus stand 2 apart and read as a pair; the other gaps are 4.
        x += c->Width() + (c == ButtonDownLeft || c == ButtonDownRight ? 2 : 4);
    }
    // The right margin repeats the caption's left one. The panel has no alignment, so its width
    // has to follow its contents here.
    PanelCut->SetWidth(CutEndButton->Left() + CutEndButton->Width() + LabelCutCaption->Left());
}

void TFrameTitleTemplate::BuildTabs()
{
    TabSheetBackground = MakeTab(this, PageControlEditor, "TabSheetBackground", u"Фон");
    TabSheetText = MakeTab(this, PageControlEditor, "TabSheetText", u"Текст");
    TabSheetImage = MakeTab(this, PageControlEditor, "TabSheetImage", u"Картинки");
    TabSheetShape = MakeTab(this, PageControlEditor, "TabSheetShape", u"Фигуры");
    PageEffects = MakeTab(this, PageControlEditor, "PageEffects", u"Эффекты");
    PageControlEditor->OnChange = [this](TObject *Sender) { PageControlEditorChange(Sender); };
    BuildEffectsTab();

    ButtonAddText =
        MakeButton(this, TabSheetText, "ButtonAddText", QString::fromUtf16(u"Добавить текст"), 8, 8, 200, 30);
    ButtonDeleteText =
        MakeButton(this, TabSheetText, "ButtonDeleteText", QString::fromUtf16(u"Удалить"), 216, 8, 120, 30);
    // Must stay ahead of the controls below: TabSheetTextOptions, their parent, has to exist by
    // the time they are made.
    BuildTextStyles();
    MemoText = Make<TMemo>(this, TabSheetTextOptions, "MemoText");
    MemoText->SetBounds(8, 8, 440, 80);
    BuildTextPanel();
    MemoText->OnChange = [this](TObject *Sender) { MemoTextChange(Sender); };
    ButtonAddText->OnClick = [this](TObject *Sender) { ButtonAddTextClick(Sender); };
    ButtonDeleteText->OnClick = [this](TObject *Sender) { ButtonDeleteTextClick(Sender); };

    ButtonAddImage = MakeButton(this, TabSheetImage, "ButtonAddImage",
                                QString::fromUtf16(u"Добавить картинку"), 8, 8, 200, 30);
    ButtonDeleteImage =
        MakeButton(this, TabSheetImage, "ButtonDeleteImage", QString::fromUtf16(u"Удалить"), 216, 8, 120, 30);
    ButtonAddImage->OnClick = [this](TObject *Sender) { ButtonAddImageClick(Sender); };
    // The delete buttons of the picture and shape tabs use the text tab's handler, so a change in
    // it reaches all three tabs.
    ButtonDeleteImage->OnClick = [this](TObject *Sender) { ButtonDeleteTextClick(Sender); };

    ButtonAddShape = MakeButton(this, TabSheetShape, "ButtonAddShape", QString::fromUtf16(u"Добавить фигуру"),
                                8, 8, 200, 30);
    ButtonDeleteShape =
        MakeButton(this, TabSheetShape, "ButtonDeleteShape", QString::fromUtf16(u"Удалить"), 216, 8, 120, 30);
    ButtonAddShape->OnClick = [this](TObject *Sender) { ButtonAddShapeClick(Sender); };
    ButtonDeleteShape->OnClick = [this](TObject *Sender) { ButtonDeleteTextClick(Sender); };
    BuildAnimationControls(TEditLayerKind::Text, TabSheetTextOptions, 312);
    BuildPicturePanel();
    BuildAnimationControls(TEditLayerKind::Picture, TabSheetImage, 184);
    // Comes before the shape's animation controls, which are placed on PanelPageShape.
    BuildShapePanel();
    // Under the shape's options.
    BuildAnimationControls(TEditLayerKind::Shape, PanelPageShape, 388);

    PopupMenuShape = new TPopupMenu(this);
    PopupMenuShape->SetName(QStringLiteral("PopupMenuShape"));
    // A row's place is the kind passed to AddShapeLayer: the star, third in the list, is 2.
    // Inserting or moving a row renumbers those after it, so the order has to stay in step with
    // that method.
    static const std::pair<const char *, const char16_t *> shapes[] = {
        {"PMS_AddArrow", u"Добавить стрелку"},
        {"PMS_AddRectangle", u"Добавить прямоугольник"},
        {"PMS_AddStar", u"Добавить звезду"},
        {"PMS_AddCircle", u"Добавить круг"},
        {"PMS_AddSemicircle", u"Добавить полукруг"},
        {"PMS_AddParalelogram", u"Добавить параллелограмм"},
        {"PMS_AddTrapeze", u"Добавить трапецию"},
        {"PMS_AddRombus", u"Добавить ромб"},
        {"PMS_AddArc", u"Добавить дугу"},
    };
    int32_t tag = 0;
    for (const auto &[name, caption] : shapes) {
        auto *item = new TMenuItem(this);
        item->SetName(QString::fromLatin1(name));
        item->SetCaption(QString::fromUtf16(caption));
        item->SetTag(tag);
        // tag is captured by value, so each item keeps its own number although the loop goes on
        // counting.
        item->OnClick = [this, tag](TObject *) { AddShapeLayer(tag); };
        PopupMenuShape->Items()->Add(item);
        ++tag;
    }
}

// Points the shared folder manager at the program's templates, the user's own and a temporary
// folder of this session. TypeItem 0 uses the slide folders; 1, 2 and 3 use the title ones.
void TFrameTitleTemplate::SetupFolders()
{
    const bool slide = TypeItem == 0;
    const QString folder = slide ? QStringLiteral("Templates/SLIDE/") : QStringLiteral("Templates/TITLE/");
    // The parts are joined as plain strings, so AppDataFolder and ProgramFolder must end in a
    // separator.
    FTemplateFolder = AppDataFolder + folder;
    ForceFolderPath(FTemplateFolder);
    TVyqManagerFolder *folders = FolderManager();
    // Saved on the first call alone. By a second FormShow the lists hold this frame's folders, and
    // saving them again would lose the host's.
    if (!FHostFolders) {
        // The strings are copied out because the lists themselves are cleared and refilled below.
        std::array<QStringList, 3> kept;
        const TStringList *lists[] = {folders->mFolderBase, folders->mFolderAdvance, folders->mFolderTemp};
        for (size_t i = 0; i < kept.size(); ++i)
            for (int32_t n = 0; n < lists[i]->Count(); ++n)
                kept[i] << lists[i]->Strings(n);
        FHostFolders = kept;
    }
    folders->mFolderBase->Clear();
    folders->mFolderBase->Add(ProgramFolder + folder);
    folders->mFolderAdvance->Clear();
    folders->mFolderAdvance->Add(FTemplateFolder);
    // A fresh folder of this session in the process's private temporary folder.
    if (FTempFolder.isEmpty()) {
        // Made once and kept for later shows, even if TypeItem has changed since; the destructor
        // deletes it.
        FTempFolder = GetUniqueFolderPath(GetTempFolderPath(), slide ? QStringLiteral("SLIDETemplates")
                                                                     : QStringLiteral("TITLETemplates"));
        ForceFolderPath(FTempFolder);
    }
    folders->mFolderTemp->Clear();
    folders->mFolderTemp->Add(FTempFolder);
}

// Empty until FormShow has run with a TypeItem from 0 to 3.
QString TFrameTitleTemplate::TemplateFolder() const
{
    return FTemplateFolder;
}

// Types 0 and 1 load a template file, 2 and 3 a template text. Any other type loads nothing, but
// the page is still fitted and the controls updated.
void TFrameTitleTemplate::FormShow()
{
    if (TypeItem >= 0 && TypeItem <= 3) {
        // Comes before either load, so the folder manager already lists this frame's folders when
        // the template is read.
        SetupFolders();
        if (TypeItem <= 1) {
            // Copied first because loading can change TemplateName. A failure is reported if a
            // template was asked for by name; with no name, the editor opens without a message.
            const QString named = TemplateName;
            const QString failure = LoadTemplate(TemplateName, QString());
            if (!failure.isEmpty() && !named.isEmpty())
                ShowFailure(failure);
        } else {
            LoadVyqTemplateFromString(ProjectViewMenu, TemplateData);
            // The title's pictures, its background too, live in its own folder, which may not be
            // the one they were stored from: each missing one is taken from there, as the main
            // preview takes it.
            if (!PicturesFolder.isEmpty())
                CorrectVyqPathLayers(ProjectViewMenu, IncludeTrailingPathDelimiter(PicturesFolder), false);
        }
        if (TypeItem >= 2)
            ProjectViewMenuSelectFirstLayer();
    }
    // Called directly, as the delayed refit would come too late for the first picture. It follows
    // the load because it also sizes the loaded page.
    VyqProjectViewRealign();
    // The editor opens at half the length, 5000 of 10000, and not at 0. The bar, the caption and
    // the layers are each set to that same time.
    const int64_t middle = ProgressBar->Max() / 2;
    ProgressBar->SetPosition(middle);
    LabelTime->SetCaption(UsToTimeStr(middle * 1000, true, true));
    UpdateVisibleLayersAt(middle);
    UpdateComponents();
}

// Stops whatever could still call into the frame: the eyedroppers, the preview, the timers, the
// thumbnail updater and the layer worker. It can be called more than once.
void TFrameTitleTemplate::FrameClose()
{
    FClose = true;
    try {
        ReleasePipettes();
        // The handler is a toggle: without this test, closing a stopped preview would start it.
        if (Playing())
            ButtonPlayClick(ButtonPlay);
        TimerView->SetEnabled(false);
        TimerPosition->SetEnabled(false);
        TimerUpDown->SetEnabled(false);
        TimerViewPreviewEffect->SetEnabled(false);
        FormDrag.reset();
        StopPresetPreviewUpdater();
        // The worker's callback captures this frame, so it is stopped before it is destroyed and
        // while the frame's members still exist.
        if (VyqUpdateVisibleLayerTherad) {
            VyqUpdateVisibleLayerTherad->Stop();
            VyqUpdateVisibleLayerTherad.reset();
        }
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.FrameClose");
    }
}

// Fits the page into its panel at the project's proportions, centred, with free strips at the
// sides or above and below, and then matches the page's format, picture and scale to the new size.
void TFrameTitleTemplate::VyqProjectViewRealign()
{
    const int32_t ch = PanelVyqView->ClientHeight();
    const int32_t cw = PanelVyqView->ClientWidth();
    // A panel not laid out yet keeps the page as it is.
    if (ch <= 1 || cw <= 1)
        return;
    // The proportions come from the project, else from the video size, else 16:9. A zero in either
    // number counts as unknown. Just the quotient matters, so 1920 by 1080 does the same as 16 by
    // 9.
    TPoint ratio = FHost != nullptr ? FHost->ProjectRatio() : TPoint{0, 0};
    if (ratio.X == 0 || ratio.Y == 0) {
        ratio = FHost != nullptr ? FHost->VideoSize() : TPoint{0, 0};
        if (ratio.X == 0 || ratio.Y == 0)
            ratio = {16, 9};
    }
    // Tries the full height first. A panel of 1000 by 500 at 16:9 gives a width of 889 and a left
    // edge of 55. The arithmetic is in double, since 16 / 9 in integers would be 1.
    int32_t h = ch;
    int32_t w = int32_t(std::lround(double(h) * ratio.X / ratio.Y));
    int32_t left = (cw - w) / 2;
    int32_t top = 0;
    // Too wide, so the width sets the size instead. A panel of 800 by 600 would need 1067, so the
    // page becomes 800 by 450 with its top at 75.
    if (cw < w) {
        left = 0;
        w = cw;
        h = int32_t(std::lround(double(w) * ratio.Y / ratio.X));
        top = (ch - h) / 2;
    }
    // Extreme proportions can round a side to 0, which would leave the page without pixels.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The preview is paused while the size and the picture change, and the same toggle starts it
    // again at the end. It has to be called both times or not at all.
    const bool resume = Playing();
    if (resume)
        ButtonPlayClick(ButtonPlay);
    ProjectViewMenu->SetBounds(left, top, w, h);
    TVyqView *view = ProjectViewMenu->View();
    // The page's pixels are the editor's on-screen pixels.
    if (view->Pages() != nullptr && view->Pages()->Count() > 0) {
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        // The page's picture is stretched to the new size and kept, not cleared.
        if (TBitmap32 *bitmap = page != nullptr ? page->Bitmap() : nullptr;
            bitmap != nullptr && !bitmap->Empty()) {
            // The picture is copied and stretched before the format changes, and put back after
            // it, because a new format size can cost the page its picture.
            TBitmap32 copy;
            copy.Assign(*bitmap);
            ResizeBitmap32(&copy, w, h, false);
            view->Format()->SetSize({float(w), float(h)});
            bitmap->Assign(copy);
        } else {
            view->Format()->SetSize({float(w), float(h)});
        }
    }
    // Read back from the format because, with no page loaded, it was not set above. A format of
    // 640 by 360 in a control of 1280 by 720 then gives a scale of 2; with a page the scale is 1.
    const TFloatPoint size = view->Format()->Size();
    if (size.X > 0 && size.Y > 0)
        ProjectViewMenu->SetViewScale({float(w) / size.X, float(h) / size.Y});
    ProjectViewMenu->SetViewShift({0, 0});
    ProjectViewMenu->Realign();
    if (resume)
        ButtonPlayClick(ButtonPlay);
    ProjectViewMenu->Invalidate();
}

// FLastTab still holds the page being left, so entering and leaving the effects tab are each
// handled once. The style browser is refilled when the text tab is entered from another one.
void TFrameTitleTemplate::PageControlEditorChange(TObject *)
{
    TTabSheet *page = PageControlEditor->ActivePage();
    if (page == PageEffects) {
        if (FLastTab != PageEffects)
            EnterEffectsTab();
    } else {
        if (FLastTab == PageEffects)
            LeaveEffectsTab();
        if (page == TabSheetText && FLastTab != TabSheetText)
            FillTextStylesBrowser();
    }
    // Updated after the comparisons above, which need the old value.
    FLastTab = page;
    UpdateComponents();
}

// Hands the frame's duration and id counter to the free function of the same name. The leading ::
// is needed, as this method hides that function.
void TFrameTitleTemplate::AddLayerAnimationRec(TVyqLayer *Layer)
{
    ::AddLayerAnimationRec(Layer, FDuration, FIds);
}

// Removes text layers that hold nothing but white space: the text is trimmed first, so a few
// spaces or line breaks count as empty. It relies on ForEachLayer going backwards, and pointers to
// the removed layers must not be used afterwards.
void TFrameTitleTemplate::DeleteEmptyTextLayers()
{
    TVyqView *view = ProjectViewMenu->View();
    // Lives until the method returns, so all the removals fall within one update of the view.
    TVyqUpdateBracket bracket(*view);
    ForEachLayer(view, [](TVyqPage *, TVyqLayer *Layer) {
        auto *text = dynamic_cast<TVyqLayerText *>(Layer);
        if (text != nullptr && text->Text()->Text().trimmed().isEmpty()) {
            text->SetDelete(true);
            text->Free();
        }
    });
}

// Key is what a failed load or save returns. A key not listed gets the text of
// MSG_ERR_TEMPLATE_WRITE_3, and so would an empty one, so callers test for success first, as
// FormShow does.
void TFrameTitleTemplate::ShowFailure(const QString &Key)
{
    // The reads are spelt out so that every key a user can meet is known to have its text.
    QString text;
    if (Key == QLatin1String("MSG_INF_FILE_NOT_FOUND"))
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_INF_FILE_NOT_FOUND"), Key);
    else if (Key == QLatin1String("MSG_ERR_FILE_NOT_READ_1"))
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_FILE_NOT_READ_1"), Key);
    else if (Key == QLatin1String("MSG_ERR_FILE_NOT_READ_2"))
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_FILE_NOT_READ_2"), Key);
    else if (Key == QLatin1String("MSG_ERR_TEMPLATE_WRITE_1"))
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_TEMPLATE_WRITE_1"), Key);
    else if (Key == QLatin1String("MSG_ERR_TEMPLATE_WRITE_2"))
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_TEMPLATE_WRITE_2"), Key);
    else
        text = ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3"), Key);
    ShowMessageBox(text, MB_ICONWARNING);
}

// In the VCL, focusing a hidden or disabled control raises an exception, hence the CanFocus test.
// Any failure that remains is logged and dropped, as the command that asked for the focus can do
// without it.
void TFrameTitleTemplate::FocusView()
{
    try {
        if (ProjectViewMenu->CanFocus())
            ProjectViewMenu->SetFocus();
    } catch (...) {
        LogSwallowedException("TFrameTitleTemplate.FocusView");
    }
}
