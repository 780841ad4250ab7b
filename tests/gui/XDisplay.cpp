/*
 * Plays mouse and keyboard input into the X server named by DISPLAY and reads the screen back as
 * pictures. The constructor opens the connection and stores what the rest depends on: the root
 * window, its size and pixel format, and the keyboard map. Input of either kind ends in Fake,
 * which sends it through the XTest extension; Sync then waits until the server has taken it, and a
 * short pause gives the program time to react. Keys go from a name or character to a key symbol,
 * and KeyFor turns that into a key code of this server.
 */
#include "XDisplay.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace gui
{
namespace
{

constexpr uint32_t XK_Shift_L = 0xffe1;
constexpr uint32_t XK_Control_L = 0xffe3;
constexpr uint32_t XK_Alt_L = 0xffe9;

// A pause between input events, as a hand makes: some controls act on the press and others on what
// follows it, and a burst faster than the program reads would test the server, not the window.
void Pause(int Ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// xcb hands out replies allocated with malloc, which the caller must release with free, not
// delete.
struct TFree {
    void operator()(void *P) const { std::free(P); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

} // namespace

// Tries the table, then the function keys, then a single printable character. The result 0 means
// that the name is unknown, and PressKeys relies on that.
uint32_t KeySymFromName(const QString &Name)
{
    static const struct {
        const char *Name;
        uint32_t Sym;
    } named[] = {
        {"Return", 0xff0d},        {"Enter", 0xff0d},     {"Escape", 0xff1b},    {"Esc", 0xff1b},
        {"Tab", 0xff09},           {"BackSpace", 0xff08}, {"Delete", 0xffff},    {"Del", 0xffff},
        {"Home", 0xff50},          {"End", 0xff57},       {"Left", 0xff51},      {"Up", 0xff52},
        {"Right", 0xff53},         {"Down", 0xff54},      {"PageUp", 0xff55},    {"PageDown", 0xff56},
        {"Space", 0x20},           {"Insert", 0xff63},    {"Shift", XK_Shift_L}, {"Ctrl", XK_Control_L},
        {"Control", XK_Control_L}, {"Alt", XK_Alt_L},
    };
    for (const auto &n : named)
        if (Name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
            return n.Sym;
    // At least two characters are needed, so a lone "F" stays the letter. "F5" gives 0xffbe + 4 =
    // 0xffc2; "F13" falls through to 0.
    if (Name.size() >= 2 && (Name[0] == QLatin1Char('F') || Name[0] == QLatin1Char('f'))) {
        bool ok = false;
        const int f = Name.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 12)
            return 0xffbe + uint32_t(f - 1);
    }
    if (Name.size() == 1 && Name[0].unicode() >= 0x20 && Name[0].unicode() < 0x7f)
        return Name[0].toLower().unicode();
    return 0;
}

TXDisplay::TXDisplay()
{
    int screenIndex = 0;
    FConn = xcb_connect(nullptr, &screenIndex);
    // xcb reports a failed connection through an error state on the object, which still has to be
    // disconnected.
    if (!FConn || xcb_connection_has_error(FConn)) {
        if (FConn)
            xcb_disconnect(FConn);
        FConn = nullptr;
        throw std::runtime_error("cannot connect to the X server named by DISPLAY");
    }
    const xcb_setup_t *setup = xcb_get_setup(FConn);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The screen number comes from DISPLAY; the iterator has to be moved on to that screen.
    for (int i = 0; i < screenIndex && it.rem; ++i)
        xcb_screen_next(&it);
    FRoot = it.data->root;
    FWidth = it.data->width_in_pixels;
    FHeight = it.data->height_in_pixels;
    const xcb_format_t *formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == it.data->root_depth)
            FBitsPerPixel = formats[i].bits_per_pixel;

    TReply<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(FConn, xcb_test_get_version(FConn, 2, 2), nullptr));
    // A constructor that throws gets no destructor call, so the connection is closed by hand here.
    if (!version) {
        xcb_disconnect(FConn);
        FConn = nullptr;
        throw std::runtime_error("the X server has no XTest extension");
    }

    FMinKeyCode = setup->min_keycode;
    // Both ends are included: key codes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    TReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        FConn, xcb_get_keyboard_mapping(FConn, setup->min_keycode, uint8_t(count)), nullptr));
    if (map) {
        FSymsPerCode = map->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
        // Copied, because the reply's memory goes at the end of this block.
        FKeySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    }
}

TXDisplay::~TXDisplay()
{
    if (FConn)
        xcb_disconnect(FConn);
}

// The server handles a connection's requests in order, so the reply to any query shows that the
// ones before it are done. The focus itself is of no interest. It says nothing about whether the
// program under the pointer has handled its events yet.
void TXDisplay::Sync() const
{
    TReply<xcb_get_input_focus_reply_t> r(
        xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr));
}

// A window that no longer exists gives no reply and counts as not viewable.
bool TXDisplay::Viewable(uint32_t Id) const
{
    TReply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(FConn, xcb_get_window_attributes(FConn, Id), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

void TXDisplay::Fake(uint8_t Type, uint8_t Detail, QPoint At)
{
    xcb_test_fake_input(FConn, Type, Detail, XCB_CURRENT_TIME, FRoot, int16_t(At.x()), int16_t(At.y()), 0);
    // xcb buffers requests; without the flush the event could stay on this side.
    xcb_flush(FConn);
}

void TXDisplay::MoveTo(QPoint At)
{
    Fake(XCB_MOTION_NOTIFY, 0, At);
    Sync();
    Pause(30);
}

void TXDisplay::ButtonDown(int Button)
{
    Fake(XCB_BUTTON_PRESS, uint8_t(Button));
    Sync();
    Pause(40);
}

void TXDisplay::ButtonUp(int Button)
{
    Fake(XCB_BUTTON_RELEASE, uint8_t(Button));
    Sync();
    Pause(40);
}

void TXDisplay::Click(QPoint At, int Button)
{
    MoveTo(At);
    // A first motion may only deliver the enter; a second one inside makes the hover that some
    // controls wait for before they take a press.
    MoveTo(At + QPoint(1, 0));
    MoveTo(At);
    ButtonDown(Button);
    ButtonUp(Button);
}

// Sends the presses straight through Fake, as the pauses in ButtonDown and ButtonUp would stretch
// the gap between the two clicks.
void TXDisplay::DoubleClick(QPoint At)
{
    MoveTo(At);
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    Pause(60);
    Fake(XCB_BUTTON_PRESS, 1);
    Fake(XCB_BUTTON_RELEASE, 1);
    Sync();
    Pause(40);
}

// The map holds one row of FSymsPerCode symbols per key code. With 7 per row and a lowest code of
// 8, "a" at index 210 is row 30, column 0: key code 38 without Shift. "A" at index 211 is the same
// key in column 1, so with Shift.
TXDisplay::TKey TXDisplay::KeyFor(uint32_t KeySym) const
{
    if (FSymsPerCode <= 0)
        throw std::runtime_error("the X server gave no keyboard map");
    // The unshifted column first, so that "a" is not typed as a shifted "A".
    for (int column = 0; column < std::min(FSymsPerCode, 2); ++column)
        for (size_t code = 0; code * size_t(FSymsPerCode) < FKeySyms.size(); ++code)
            if (FKeySyms[code * size_t(FSymsPerCode) + size_t(column)] == KeySym)
                return TKey{uint8_t(FMinKeyCode + code), column == 1};
    throw std::runtime_error("no key on the keyboard map types key symbol 0x" + std::to_string(KeySym));
}

// Presses the bare key and ignores the Shift that KeyFor may ask for. It stays down until KeyUp is
// called with the same symbol.
void TXDisplay::KeyDown(uint32_t KeySym)
{
    Fake(XCB_KEY_PRESS, KeyFor(KeySym).Code);
    Sync();
    Pause(15);
}

void TXDisplay::KeyUp(uint32_t KeySym)
{
    Fake(XCB_KEY_RELEASE, KeyFor(KeySym).Code);
    Sync();
    Pause(15);
}

void TXDisplay::Tap(uint32_t KeySym)
{
    const TKey key = KeyFor(KeySym);
    // Both lookups come before the first press, so a symbol missing from the map throws with no
    // key left down.
    const uint8_t shift = KeyFor(XK_Shift_L).Code;
    if (key.Shift)
        Fake(XCB_KEY_PRESS, shift);
    Fake(XCB_KEY_PRESS, key.Code);
    Fake(XCB_KEY_RELEASE, key.Code);
    if (key.Shift)
        Fake(XCB_KEY_RELEASE, shift);
    Sync();
    Pause(15);
}

void TXDisplay::TypeText(const QString &Text)
{
    for (const QChar c : Text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            throw std::runtime_error("TypeText takes printable ASCII only");
        // For printable ASCII the key symbol equals the character code, so no table is needed.
        Tap(c.unicode());
    }
}

void TXDisplay::PressKeys(const QString &Chord)
{
    const QStringList parts = Chord.split(QLatin1Char('+'));
    std::vector<uint32_t> syms;
    for (const QString &p : parts) {
        const uint32_t sym = KeySymFromName(p.trimmed());
        // All names are resolved before anything is pressed. An empty chord splits into one empty
        // name and also ends here, so syms.back() below has an element.
        if (sym == 0)
            throw std::runtime_error("unknown key name in \"" + Chord.toStdString() + "\"");
        syms.push_back(sym);
    }
    // Modifiers down in order, the last key tapped, modifiers up in reverse.
    for (size_t i = 0; i + 1 < syms.size(); ++i)
        Fake(XCB_KEY_PRESS, KeyFor(syms[i]).Code);
    Tap(syms.back());
    // Counts down without the unsigned index wrapping: with three keys it starts at 2 and visits
    // 1, then 0.
    for (size_t i = syms.size() - 1; i-- > 0;)
        Fake(XCB_KEY_RELEASE, KeyFor(syms[i]).Code);
    Sync();
    Pause(30);
}

// The area is clipped to the screen, so the picture can be smaller than asked for and starts at
// the clipped corner. An area wholly outside gives a null image.
QImage TXDisplay::Grab(const QRect &Area) const
{
    const QRect r = Area.intersected(ScreenRect());
    if (r.isEmpty())
        return {};
    if (FBitsPerPixel != 32)
        throw std::runtime_error("the screen is not 24/32 bits deep; start Xvfb with -screen 0 WxHx24");
    TReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(FConn,
                            xcb_get_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, int16_t(r.x()),
                                          int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), ~0u),
                            nullptr));
    if (!image)
        throw std::runtime_error("the X server refused to read the screen");
    const uint8_t *data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    // At 32 bits per pixel the rows carry no padding, so width * 4 is the row length on both sides
    // of the copy.
    const int stride = r.width() * 4;
    if (length < stride * r.height())
        throw std::runtime_error("the X server sent a short picture");
    // Blue in the low byte, as QImage's 32-bit formats keep it on this byte order.
    QImage out(r.width(), r.height(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(out.scanLine(y), data + size_t(y) * size_t(stride), size_t(stride));
    return out;
}

} // namespace gui
