/*
 * Routes a widget's Qt drag events to a registered drop target or, when there is none, turns
 * dropped local files into WM_DROPFILES. One event filter per widget holds both registrations and
 * is found again by its object name among the widget's direct children. It is created on the first
 * registration and released once neither is left. Outgoing drags run the other way: file names
 * become URLs, and the action Qt reports becomes a drop effect.
 */
#include "platform/vcl/DragDrop.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace
{

const char *const KFilterName = "qvDropFilter";

// The names are copied out at construction. The event handlers keep this object on their stack, so
// a drop target may use the pointer only during the call that receives it.
class TMimeDataObject : public IDataObject
{
public:
    explicit TMimeDataObject(const QMimeData *Data)
    {
        if (!Data || !Data->hasUrls())
            return;
        // URLs that are not local files are skipped, so a drag of web links alone yields an empty
        // list and is refused where only AcceptFiles is set.
        for (const QUrl &url : Data->urls()) {
            if (url.isLocalFile())
                FFiles << url.toLocalFile();
        }
    }
    QStringList Files() const override { return FFiles; }

private:
    QStringList FFiles;
};

// Left button with Ctrl gives 0x0001 | 0x0008 = 0x0009.
uint32_t KeyStateOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods)
{
    uint32_t k = 0;
    if (Buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (Buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (Buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (Mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (Mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    if (Mods & Qt::AltModifier)
        k |= MK_ALT;
    return k;
}

// Effect may carry several bits, but Qt needs one action: copy wins over move, and move over link.
// An effect of 3 (copy and move) therefore gives CopyAction.
Qt::DropAction ActionOf(uint32_t Effect)
{
    if (Effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (Effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (Effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Turns a widget's drag events into a drop target's calls and/or WM_DROPFILES.
class TDropFilter : public QObject
{
public:
    // The widget becomes the filter's QObject parent, so the filter is deleted with it, and
    // parent() is the watched widget throughout this class.
    TDropFilter(TWinControl *Control) : QObject(Control->Widget()), FControl(Control)
    {
        setObjectName(QLatin1String(KFilterName));
        Control->Widget()->setAcceptDrops(true);
        Control->Widget()->installEventFilter(this);
    }
    ~TDropFilter() override
    {
        if (auto *w = static_cast<QWidget *>(parent()))
            w->setAcceptDrops(false);
    }
    IDropTarget *Target = nullptr;
    bool AcceptFiles = false;

    static TDropFilter *Of(TWinControl *Control, bool Create)
    {
        auto *f = Control->Widget()->findChild<TDropFilter *>(QLatin1String(KFilterName),
                                                              Qt::FindDirectChildrenOnly);
        if (!f && Create)
            f = new TDropFilter(Control);
        return f;
    }
    // Call after clearing either registration; the filter stays while the other one is in use.
    // Deletion is deferred because a target can revoke itself from inside a call that eventFilter
    // is still making.
    void DropIfUnused()
    {
        if (!Target && !AcceptFiles) {
            static_cast<QWidget *>(parent())->setAcceptDrops(false);
            deleteLater();
        }
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != parent())
            return false;
        // Exceptions from a target or message handler must not unwind through Qt's event dispatch,
        // so they are reported here and the event counts as handled.
        try {
            switch (Event->type()) {
            case QEvent::DragEnter:
                return Enter(static_cast<QDragEnterEvent *>(Event));
            case QEvent::DragMove:
                return Move(static_cast<QDragMoveEvent *>(Event));
            case QEvent::DragLeave:
                // A target registered in the middle of a drag has had no DragEnter, so it gets no
                // DragLeave either.
                if (Target && FEntered)
                    Target->DragLeave();
                FEntered = false;
                return true;
            case QEvent::Drop:
                return DropEvent(static_cast<QDropEvent *>(Event));
            default:
                return false;
            }
        } catch (...) {
            ReportUnhandledException(FControl);
            return true;
        }
    }

private:
    TPoint ScreenPoint(const QDropEvent *E) const
    {
        const QPoint g = static_cast<QWidget *>(parent())->mapToGlobal(E->position().toPoint());
        return Point(g.x(), g.y());
    }
    void Answer(QDropEvent *E, HRESULT Result, uint32_t Effect)
    {
        // Acceptance needs both DRAGDROP_S_OK and an effect that maps to an action; success with
        // DROPEFFECT_NONE is still a refusal.
        const Qt::DropAction action = Result == DRAGDROP_S_OK ? ActionOf(Effect) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            E->ignore();
            return;
        }
        E->setDropAction(action);
        // acceptProposedAction would put the proposed action back in place of the one just set.
        E->accept();
    }
    bool Enter(QDragEnterEvent *E)
    {
        TMimeDataObject data(E->mimeData());
        if (Target) {
            // A target that returns DRAGDROP_S_OK without touching effect accepts the drag as a
            // copy.
            uint32_t effect = DROPEFFECT_COPY;
            const HRESULT r =
                Target->DragEnter(&data, KeyStateOf(E->buttons(), E->modifiers()), ScreenPoint(E), effect);
            FEntered = true;
            Answer(E, r, effect);
        } else if (AcceptFiles && !data.Files().isEmpty()) {
            Answer(E, DRAGDROP_S_OK, DROPEFFECT_COPY);
        } else {
            E->ignore();
        }
        return true;
    }
    bool Move(QDragMoveEvent *E)
    {
        if (Target) {
            uint32_t effect = DROPEFFECT_COPY;
            // DragOver gets no data object, so a target must remember from DragEnter whatever it
            // needs to decide here.
            const HRESULT r =
                Target->DragOver(KeyStateOf(E->buttons(), E->modifiers()), ScreenPoint(E), effect);
            Answer(E, r, effect);
        } else if (AcceptFiles && !TMimeDataObject(E->mimeData()).Files().isEmpty()) {
            Answer(E, DRAGDROP_S_OK, DROPEFFECT_COPY);
        } else {
            E->ignore();
        }
        return true;
    }
    bool DropEvent(QDropEvent *E)
    {
        TMimeDataObject data(E->mimeData());
        // Cleared before the target is called, so the drag counts as over even when Drop throws.
        FEntered = false;
        if (Target) {
            uint32_t effect = DROPEFFECT_COPY;
            const HRESULT r =
                Target->Drop(&data, KeyStateOf(E->buttons(), E->modifiers()), ScreenPoint(E), effect);
            Answer(E, r, effect);
            return true;
        }
        if (AcceptFiles && !data.Files().isEmpty()) {
            // The handle points to this local and is valid only until Perform returns. The point
            // stays in widget coordinates, unlike the screen point given to a target.
            TDropFiles drop{data.Files(), Point(E->position().toPoint().x(), E->position().toPoint().y())};
            Answer(E, DRAGDROP_S_OK, DROPEFFECT_COPY);
            FControl->Perform(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
            return true;
        }
        E->ignore();
        return true;
    }

    TWinControl *FControl;
    bool FEntered = false;
};

TWinControl *ControlOf(HWND Wnd)
{
    return FindControl(Wnd);
}

} // namespace

// Target is not owned: it must outlive its registration. A filter made earlier by DragAcceptFiles
// is reused, and while both are set Target alone receives the drags. A second target is rejected
// until the first is revoked.
HRESULT RegisterDragDrop(HWND Wnd, IDropTarget *Target)
{
    TWinControl *c = ControlOf(Wnd);
    if (!c || !Target)
        return DRAGDROP_E_INVALIDHWND;
    TDropFilter *f = TDropFilter::Of(c, true);
    if (f->Target)
        return DRAGDROP_E_ALREADYREGISTERED;
    f->Target = Target;
    return DRAGDROP_S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd)
{
    TWinControl *c = ControlOf(Wnd);
    if (!c)
        return DRAGDROP_E_INVALIDHWND;
    TDropFilter *f = TDropFilter::Of(c, false);
    if (!f || !f->Target)
        return DRAGDROP_E_NOTREGISTERED;
    f->Target = nullptr;
    f->DropIfUnused();
    return DRAGDROP_S_OK;
}

void DragAcceptFiles(HWND Wnd, bool Accept)
{
    TWinControl *c = ControlOf(Wnd);
    if (!c)
        return;
    // Accept doubles as the create flag, so switching off a window that has no filter does not
    // create one.
    if (TDropFilter *f = TDropFilter::Of(c, Accept)) {
        f->AcceptFiles = Accept;
        f->DropIfUnused();
    }
}

uint32_t DragQueryFile(HDROP Drop, uint32_t Index, QString *FileName)
{
    if (!Drop)
        return 0;
    // Must come before the range check, which would treat this value as a bad index and return 0.
    if (Index == 0xFFFFFFFFu)
        return static_cast<uint32_t>(Drop->Files.size());
    if (Index >= static_cast<uint32_t>(Drop->Files.size()))
        return 0;
    const QString &name = Drop->Files[static_cast<qsizetype>(Index)];
    // A null FileName asks for the length alone, counted in UTF-16 units without a terminator.
    if (FileName)
        *FileName = name;
    return static_cast<uint32_t>(name.size());
}

bool DragQueryPoint(HDROP Drop, TPoint &Pt)
{
    if (!Drop)
        return false;
    Pt = Drop->Point;
    return Pt.X >= 0 && Pt.Y >= 0;
}

// Nothing to free: the handle points to a local of the filter's drop handler.
void DragFinish(HDROP) {}

uint32_t DoDragFiles(TControl *Source, const QStringList &Files)
{
    if (!Source || Files.isEmpty())
        return DROPEFFECT_NONE;
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    QPointer<QDrag> drag = new QDrag(Source->Widget());
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);
    // Blocks until the drag ends. All three actions are offered, with copy as the default.
    const Qt::DropAction action =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}
