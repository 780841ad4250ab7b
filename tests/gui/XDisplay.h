#pragma once
// The X server as a user meets it: pointer and keys sent through the XTest extension on a connection
// of our own, so that every event passes the server as a real one does, and pictures read back from
// the screen's root window.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace gui
{

class TXDisplay
{
public:
    // Connects to $DISPLAY; throws std::runtime_error when there is no server or no XTest.
    TXDisplay();
    ~TXDisplay();
    TXDisplay(const TXDisplay &) = delete;
    TXDisplay &operator=(const TXDisplay &) = delete;

    QRect ScreenRect() const { return QRect(0, 0, FWidth, FHeight); }

    void MoveTo(QPoint At);
    // Button 1 is the left, 3 the right one.
    void ButtonDown(int Button);
    void ButtonUp(int Button);
    void Click(QPoint At, int Button = 1);
    void DoubleClick(QPoint At);
    // A key by its X key symbol (XK_Return is 0xff0d …).
    void KeyDown(uint32_t KeySym);
    void KeyUp(uint32_t KeySym);
    // Printable ASCII only; shift is pressed where the keyboard map needs it.
    void TypeText(const QString &Text);
    // "Ctrl+Shift+S", "Return", "Escape", "Alt+F4", "Ctrl+Z", "Left", "Delete", "F2" …
    void PressKeys(const QString &Chord);

    // What the screen shows in Area (clipped to the screen).
    QImage Grab(const QRect &Area) const;
    QImage GrabScreen() const { return Grab(ScreenRect()); }

    // Waits until the server has handled everything sent so far.
    void Sync() const;

    // Whether the server shows the window Id: mapped, and its parents too.
    bool Viewable(uint32_t Id) const;

private:
    struct TKey {
        uint8_t Code = 0;
        bool Shift = false;
    };
    TKey KeyFor(uint32_t KeySym) const;
    void Fake(uint8_t Type, uint8_t Detail, QPoint At = QPoint());
    void Tap(uint32_t KeySym);

    xcb_connection_t *FConn = nullptr;
    uint32_t FRoot = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FBitsPerPixel = 0;
    uint8_t FMinKeyCode = 0;
    int FSymsPerCode = 0;
    std::vector<uint32_t> FKeySyms;
};

// The X key symbol of a key name used in PressKeys ("Return", "a", "F5" …); 0 for an unknown name.
uint32_t KeySymFromName(const QString &Name);

} // namespace gui
