/*
 * Plays drags onto a form's widget and checks both ways a window can receive them: calls on a
 * registered drop target, and a WM_DROPFILES message. DragOnto sends the events in order and stops
 * when the enter is refused. The target and the form record what reaches them, and the tests
 * compare that afterwards. Either way the window must first be registered or told to accept files,
 * since a drag before that is refused.
 */
#include "platform/vcl/DragDrop.h"

#include "StdControlsSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{
class TTarget : public IDropTarget
{
public:
    HRESULT DragEnter(IDataObject *DataObj, uint32_t KeyState, TPoint Pt, uint32_t &Effect) override
    {
        Calls << QStringLiteral("enter");
        Files = DataObj->Files();
        Keys = KeyState;
        At = Pt;
        Effect = DROPEFFECT_COPY;
        // Effect says copy even when refusing, so the return value alone has to turn the drag
        // away.
        return Refuse ? DRAGDROP_S_FALSE : DRAGDROP_S_OK;
    }
    HRESULT DragOver(uint32_t, TPoint Pt, uint32_t &Effect) override
    {
        Calls << QStringLiteral("over");
        // Overwrites the point from the enter, so At holds the position of the latest call.
        At = Pt;
        Effect = DROPEFFECT_COPY;
        return DRAGDROP_S_OK;
    }
    HRESULT DragLeave() override
    {
        Calls << QStringLiteral("leave");
        return DRAGDROP_S_OK;
    }
    HRESULT Drop(IDataObject *DataObj, uint32_t, TPoint Pt, uint32_t &Effect) override
    {
        Calls << QStringLiteral("drop");
        Files = DataObj->Files();
        At = Pt;
        Effect = DROPEFFECT_COPY;
        return DRAGDROP_S_OK;
    }
    QStringList Calls, Files;
    uint32_t Keys = 0;
    TPoint At;
    bool Refuse = false;
};

// A form that records WM_DROPFILES as a window procedure would.
class TDropForm : public TForm
{
public:
    using TForm::TForm;
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == WM_DROPFILES) {
            auto drop = reinterpret_cast<HDROP>(Message.WParam);
            // This index asks for the number of files instead of a name; the loop then fetches
            // names 0 to count - 1.
            const uint32_t count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr);
            for (uint32_t i = 0; i < count; ++i) {
                QString name;
                DragQueryFile(drop, i, &name);
                Dropped << name;
            }
            DragQueryPoint(drop, At);
            // Comes last because the names and the point are read through the same handle.
            DragFinish(drop);
            return;
        }
        TForm::WndProc(Message);
    }
    QStringList Dropped;
    TPoint At;
};

// The caller owns the result; the drag events only borrow it, so it must outlive the DragOnto
// call.
QMimeData *FileData(const QStringList &Files)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    return mime;
}

// Sends enter, move and drop to W as the window system would; returns whether the drop was taken.
bool DragOnto(QWidget *W, const QMimeData *Data, QPoint At, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QDragEnterEvent enter(At, Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Mods);
    QApplication::sendEvent(W, &enter);
    if (!enter.isAccepted())
        return false;
    // One pixel away from the enter, so a recorded point shows whether it came from the enter or
    // from a later event.
    QDragMoveEvent move(At + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Mods);
    QApplication::sendEvent(W, &move);
    QDropEvent drop(QPointF(At + QPoint(1, 1)), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Mods);
    QApplication::sendEvent(W, &drop);
    // The events offer both copy and move, so this also checks that the receiver's choice of copy
    // gets back to Qt.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}
} // namespace

TEST(DragDrop, RegisteredTargetGetsEnterOverDropWithScreenPointsAndFiles)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    TTarget target;
    EXPECT_EQ(RegisterDragDrop(form.Handle(), &target), DRAGDROP_S_OK);
    // A second registration is refused even for the same target.
    EXPECT_EQ(RegisterDragDrop(form.Handle(), &target), DRAGDROP_E_ALREADYREGISTERED);
    std::unique_ptr<QMimeData> data(FileData({QStringLiteral("/tmp/a.mp4"), QStringLiteral("/tmp/b.jpg")}));
    EXPECT_TRUE(DragOnto(form.Widget(), data.get(), QPoint(10, 20), Qt::ControlModifier));
    EXPECT_EQ(target.Calls,
              (QStringList{QStringLiteral("enter"), QStringLiteral("over"), QStringLiteral("drop")}));
    EXPECT_EQ(target.Files, (QStringList{QStringLiteral("/tmp/a.mp4"), QStringLiteral("/tmp/b.jpg")}));
    // Taken from the enter: the left button that DragOnto holds, plus the Ctrl modifier passed in.
    EXPECT_EQ(target.Keys, MK_LBUTTON | MK_CONTROL);
    // Targets get screen points: the drag starts at (10, 20), the drop lands at (11, 21), and that
    // is converted from client coordinates.
    EXPECT_EQ(target.At, form.ClientToScreen(Point(11, 21)));

    // A refused enter takes nothing; a revoked window takes no drags at all.
    target.Refuse = true;
    target.Calls.clear();
    EXPECT_FALSE(DragOnto(form.Widget(), data.get(), QPoint(10, 20)));
    EXPECT_EQ(RevokeDragDrop(form.Handle()), DRAGDROP_S_OK);
    EXPECT_EQ(RevokeDragDrop(form.Handle()), DRAGDROP_E_NOTREGISTERED);
    // The condition is never true, so this pumps events up to its limit, giving queued work a
    // chance to run before acceptDrops is read.
    PumpUntil([] { return false; }, 20);
    EXPECT_FALSE(form.Widget()->acceptDrops());
}

TEST(DragDrop, AcceptedFilesArriveAsDropFilesMessage)
{
    TDropForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    std::unique_ptr<QMimeData> files(FileData({QStringLiteral("/tmp/x.wav")}));
    // Nothing accepts files yet, so the enter is refused; the same drag succeeds after
    // DragAcceptFiles.
    EXPECT_FALSE(DragOnto(form.Widget(), files.get(), QPoint(5, 5)));
    DragAcceptFiles(form.Handle(), true);
    EXPECT_TRUE(DragOnto(form.Widget(), files.get(), QPoint(5, 5)));
    EXPECT_EQ(form.Dropped, QStringList{QStringLiteral("/tmp/x.wav")});
    // Unlike a drop target's point, this one is in client coordinates: (5, 5) moved by one pixel.
    EXPECT_EQ(form.At, Point(6, 6));
    // Data without local files is not taken.
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText(QStringLiteral("hello"));
    EXPECT_FALSE(DragOnto(form.Widget(), text.get(), QPoint(5, 5)));
    // A null handle yields a count of zero.
    EXPECT_EQ(DragQueryFile(nullptr, 0, nullptr), 0u);
}
