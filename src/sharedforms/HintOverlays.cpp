/*
 * Shows a modal, dimmed overlay over the main window with holes, frames, arrows and texts that
 * point at places in it, once for each kind of hint. The Show...Hint functions turn controls or
 * rectangles into targets in the window's client co-ordinates and hand them to ShowOverlay, which
 * tests and writes the registry mark, builds the form and runs it modally. PaintImage32 composes
 * the whole picture in memory, target by target and then the close button, and PaintWindow merely
 * copies it. Targets and captions must therefore be set before PaintImage32 runs. A resize
 * repaints the picture and takes the places again through Relocate. A click or a key sets the
 * modal result, which goes back to the caller.
 */
#include "src/sharedforms/HintOverlays.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Registry.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>

namespace
{

const QColor Amber(0xFF, 0xC6, 0x6F);
constexpr int32_t ButtonWidth = 197;
constexpr int32_t ButtonHeight = 46;
// The cutting hint's hole is this many real pixels across at any screen scale, unlike the button
// sizes above, which go through Scaled.
constexpr int32_t CutSize = 67;

// One text line of an overlay. Name is what PaintTarget later looks the label up by, so a renamed
// row silently drops its line from the picture.
struct TLabelDef {
    const char *Name;
    const char16_t *Text;
    int32_t Height;
    bool Bold;
};

// What differs between the kinds apart from the drawing: the component and registry names, the
// texts and the place of the close button.
struct TKindDef {
    const char *FormName;
    const char *ValueName;
    std::vector<TLabelDef> Labels;
    // Close button margins, right and top; Scaled: times the screen scale.
    int32_t RightMargin;
    int32_t TopMargin;
    bool ScaledMargins;
};

// The enumerator's number is the index here and in OpenOverlays, with no range check: the rows
// must stand in the order of THintOverlayKind, and a new kind needs both arrays made longer.
const TKindDef &Def(THintOverlayKind Kind)
{
    static const std::array<TKindDef, 5> defs = {{
        {"FormTransitionHint",
         "FormTransitionHintShow",
         {{"LabelHint1", u"Для добавления перехода", 20, false},
          {"LabelHint2", u"перетащите его между двумя клипами", 20, false}},
         22,
         32,
         false},
        {"FormCuttingHint",
         "FormCuttingHintShow",
         {{"LabelHint0", u"Нужно обрезать видео?", 24, true},
          {"LabelHint1", u"Передвигайте край видео,", 19, false},
          {"LabelHint2", u"зажав левую кнопку мыши.", 19, false}},
         22,
         32,
         true},
        {"FormEffectsHint",
         "FormEffectsHintShow",
         {{"LabelHint1_1", u"Выберите категорию эффектов", 20, false},
          {"LabelHint1_2_", u"листайте при помощи стрелок", 20, false},
          {"LabelHint2_1", u"Для добавления эффекта", 20, false},
          {"LabelHint2_2", u"перетащите его на клип", 20, false}},
         22,
         12,
         true},
        {"FormTitlesHint",
         "FormTitlesHintShow",
         {{"LabelHint1_1", u"Чтобы добавить титры, перетащите", 20, false},
          {"LabelHint1_2", u"их на нижнюю панель", 20, false},
          {"LabelHint2_1", u"Перетащите сюда, чтобы титры были", 20, false},
          {"LabelHint2_2", u"с фоном во весь кадр", 20, false},
          {"LabelHint3_1", u"Перетащите сюда, чтобы титры", 20, false},
          {"LabelHint3_2", u"были поверх видео", 20, false}},
         22,
         12,
         false},
        {"FormTextTitlesHint",
         "FormTextTitlesHintShow",
         {{"LabelHint1_1", u"Чтобы добавить текст, перетащите", 20, false},
          {"LabelHint1_2", u"его на нижнюю панель", 20, false}},
         22,
         12,
         false},
    }};
    return defs[size_t(Kind)];
}

// The overlay now up for each kind, or null. These pointers own nothing: ShowOverlay sets the
// entry and clears it before the form is destroyed.
std::array<THintOverlay *, 5> OpenOverlays{};

// Rounds to the nearest pixel: at a scale of 1.5 the button's 197 x 46 becomes 296 x 69.
int32_t Scaled(int32_t V)
{
    return int32_t(std::lround(V * double(ScreenScale)));
}

// Straight-alpha pixels of Rect inside the picture: an optional white tint, then the alpha cut to
// its bits 0x32, so the window is nearly clear there.
void CutOut(QImage &Picture, const TRect &Rect, int32_t WhiteAlpha)
{
    // The rectangle is clipped to the picture first, because scanLine and the raw row access below
    // must not leave it. One lying wholly outside gives empty loops.
    const int32_t l = std::max(Rect.Left, 0), t = std::max(Rect.Top, 0);
    const int32_t r = std::min(Rect.Right, Picture.width()), b = std::min(Rect.Bottom, Picture.height());
    for (int32_t y = t; y < b; ++y) {
        auto *line = reinterpret_cast<QRgb *>(Picture.scanLine(y));
        for (int32_t x = l; x < r; ++x) {
            const QRgb c = line[x];
            // Moves a channel towards white by WhiteAlpha/255 of the way: with 0x82 (130) the dim
            // colour's 12 becomes 12 + 243 * 130 / 255 = 135, with 0x32 (50) it becomes 59.
            const auto tint = [WhiteAlpha](int v) { return v + (255 - v) * WhiteAlpha / 255; };
            // The mask is a bit operation, not a limit: the dim layer's alpha 198 (0xC6) & 0x32
            // leaves 2, while an opaque pixel keeps 50. An arrow or text reaching into the hole
            // thus stays faintly visible.
            line[x] = qRgba(tint(qRed(c)), tint(qGreen(c)), tint(qBlue(c)), qAlpha(c) & 0x32);
        }
    }
}

void PaintFrame(QPainter &P, const TRect &R)
{
    // All four bands lie inside R, whose Right and Bottom are exclusive, so the frame covers the
    // outer two pixels of the hole and nothing around it.
    P.fillRect(QRect(R.Left, R.Top, R.Width(), 2), Amber);
    P.fillRect(QRect(R.Left, R.Bottom - 2, R.Width(), 2), Amber);
    P.fillRect(QRect(R.Left, R.Top, 2, R.Height()), Amber);
    P.fillRect(QRect(R.Right - 2, R.Top, 2, R.Height()), Amber);
}

// A curved amber arrow in the W x H box at (X, Y), its tip in the corner nearest to Target's centre.
void PaintArrow(QPainter &P, int32_t X, int32_t Y, int32_t W, int32_t H, const TRect &Target)
{
    const QPointF centre((Target.Left + Target.Right) / 2.0, (Target.Top + Target.Bottom) / 2.0);
    const bool right = centre.x() > X + W / 2.0;
    const bool down = centre.y() > Y + H / 2.0;
    const QPointF tip(right ? X + W - 2 : X + 2, down ? Y + H - 2 : Y + 2);
    const QPointF tail(right ? X + 2 : X + W - 2, down ? Y + 2 : Y + H - 2);
    // The control point shares the tip's column and the tail's row, so the curve leaves the tail
    // horizontally and reaches the tip vertically.
    const QPointF bend(tip.x(), tail.y());
    QPainterPath path(tail);
    path.quadTo(bend, tip);
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Amber, 2.5, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    P.drawPath(path);
    // The head along the curve's last direction.
    const QPointF dir = tip - bend;
    // The lower limit of 1 keeps the division below valid when the box is so flat that tip and
    // bend coincide.
    const double len = std::max(1.0, std::hypot(dir.x(), dir.y()));
    // u is the unit direction into the tip and n its perpendicular. For an arrow pointing down u
    // is (0, 1), so both barbs start 8 pixels above the tip, 5 pixels to either side.
    const QPointF u(dir.x() / len, dir.y() / len), n(-u.y(), u.x());
    const QPointF back = tip - u * 8.0;
    P.drawLine(tip, back + n * 5.0);
    P.drawLine(tip, back - n * 5.0);
    P.restore();
}

} // namespace

// Builds the form with hidden labels and a hidden button that serve as holders of captions, fonts
// and bounds. Nothing is drawn yet: FPicture stays null until the caller has set Targets and calls
// PaintImage32.
THintOverlay::THintOverlay(TComponent *AOwner, THintOverlayKind Kind) : TForm(AOwner), FKind(Kind)
{
    const TKindDef &def = Def(Kind);
    SetName(QString::fromLatin1(def.FormName));
    SetBorderStyle(bsNone);
    SetTranslucent(true);
    // Drawn by the main window over its whole client area: a window of its own is opaque black
    // where no compositor blends it.
    if (auto *owner = dynamic_cast<TCustomForm *>(AOwner)) {
        SetParent(owner);
        SetBounds(0, 0, owner->ClientWidth(), owner->ClientHeight());
        // Anchored to all four sides, the overlay grows and shrinks with the window, and that is
        // what fires OnResize below.
        SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    }
    for (const TLabelDef &l : def.Labels) {
        auto *label = new TsLabel(this);
        label->SetName(QString::fromLatin1(l.Name));
        label->SetParent(this);
        label->SetVisible(false);
        label->SetCaption(QString::fromUtf16(l.Text));
        label->Font().Name = QStringLiteral("Noto Sans");
        label->Font().Height = l.Height;
        label->Font().Color = clWhite;
        if (l.Bold)
            label->Font().Style.Include(fsBold);
    }
    // Only its text and place are used: the overlay draws the button itself, and a click there
    // ends the overlay as any click elsewhere does.
    ButtonClose = new TImageButton(this);
    ButtonClose->SetName(QStringLiteral("ButtonClose"));
    ButtonClose->SetParent(this);
    ButtonClose->SetVisible(false);
    ButtonClose->SetText(QString::fromUtf16(u"Закрыть подсказку"));
    ButtonClose->SetBounds(0, 0, Scaled(ButtonWidth), Scaled(ButtonHeight));
    // Comes after the labels and the button have their names and captions, so that it finds them
    // in place.
    TranslateForm(this, QString());

    // Drawn again at the window's new size: the close button keeps its corner, the places follow.
    OnResize = [this](TObject *) {
        // A null picture means PaintImage32 has not run yet, so resizes during construction are
        // ignored. An unchanged size needs no new picture either.
        if (FPicture.isNull() || FPicture.size() == QSize(Width(), Height()))
            return;
        // Fills the new size at once with the old places. The queued call below paints again when
        // the places have been taken anew.
        PaintImage32();
        if (!Relocate)
            return;
        // The window lays out the rest of its parts after this one: the places are taken once
        // they stand where the new size puts them.
        QMetaObject::invokeMethod(
            Widget(),
            [this] {
                if (!Relocate)
                    return;
                Relocate(Targets);
                PaintImage32();
            },
            Qt::QueuedConnection);
    };
    // Also called directly by TOverlayKeys, for keys that go to another widget of the window.
    OnKeyDown = [this](TObject *, uint16_t &, TShiftState) { SetModalResult(mrCancel); };
    // The overlay starts at the window's client origin, so X and Y can be compared with the
    // targets without conversion.
    OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        SetModalResult(ClickResult(TPoint{X, Y}));
    };
}

// Gives null for a name the form does not have.
TsLabel *THintOverlay::Label(const QString &Name) const
{
    return dynamic_cast<TsLabel *>(FindComponent(Name));
}

// mrOk means the click hit a highlighted place. Elsewhere the cutting hint gives mrNo, which lets
// its caller tell a click aside from a key press (mrCancel); the other kinds give mrCancel for
// both.
int32_t THintOverlay::ClickResult(const TPoint &P) const
{
    // The text hint answers only on its catalogue place, not on the layers row.
    const size_t answering = FKind == THintOverlayKind::TextTitles ? 1 : Targets.size();
    // The smaller of the two counts keeps the text hint from reading Targets[0] when the list is
    // empty.
    for (size_t i = 0; i < std::min(answering, Targets.size()); ++i) {
        const TRect &r = Targets[i].Rect;
        // Left and top belong to the place, right and bottom do not: of 100 to 200, 100 hits and
        // 200 misses. An empty rectangle can therefore not be hit.
        if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom)
            return mrOk;
    }
    return FKind == THintOverlayKind::Cutting ? mrNo : mrCancel;
}

// Draws the named labels as one left-aligned block and returns its nominal height. The first
// label's font serves the first line, the second label's font all lines after it. With MeasureOnly
// nothing is painted, which lets PaintTarget ask for the height first and then place a block by
// its bottom edge.
int32_t THintOverlay::PaintText(const QStringList &Labels, int32_t X, int32_t Y, bool MeasureOnly)
{
    std::vector<const TsLabel *> labels;
    for (const QString &name : Labels)
        if (const TsLabel *l = Label(name))
            labels.push_back(l);
    if (labels.empty())
        return 0;
    const QFont first = labels[0]->Font().ToQFont();
    const QFont rest = labels.size() > 1 ? labels[1]->Font().ToQFont() : first;
    const QFontMetrics m1(first), m2(rest);
    const bool cutting = FKind == THintOverlayKind::Cutting;
    // In the cutting hint the headline alone sets the width, so the lines under it must be no
    // wider: the block image ends there.
    int32_t width = m1.horizontalAdvance(labels[0]->Caption());
    if (!cutting)
        for (size_t i = 1; i < labels.size(); ++i)
            width = std::max(width, m2.horizontalAdvance(labels[i]->Caption()));
    // The height comes from the fonts, not from the number of labels: 4.5 lines of the smaller
    // font for the cutting hint (99 at a line height of 22), otherwise 2.1 lines of the first font
    // (50 at 24), even for a single line.
    const int32_t height =
        cutting ? int32_t(std::lround(4.5 * m2.height())) : int32_t(std::lround(2.1 * m1.height()));
    if (MeasureOnly)
        return height;
    // Shifts the block left until it ends 5 pixels before the right edge: in a window 1000 wide a
    // text of 300 asked for at 800 goes to 695. Y is taken as given.
    if (X + width > Width() - 5)
        X = Width() - width - 5;
    // The minimum of 1 keeps the image valid when a caption is empty, since QPainter cannot paint
    // on a null image.
    QImage block(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    block.fill(Qt::transparent);
    {
        QPainter p(&block);
        p.setPen(Qt::white);
        p.setFont(first);
        p.drawText(0, m1.ascent(), labels[0]->Caption());
        p.setFont(rest);
        // The cutting headline is followed by a gap of 0.6 line: with line heights of 28 and 22
        // the second line starts at 28 + 13 = 41 instead of 28.
        int32_t y = cutting ? m1.height() + int32_t(std::lround(0.6 * m2.height())) : m1.height();
        for (size_t i = 1; i < labels.size(); ++i) {
            p.drawText(0, y + m2.ascent(), labels[i]->Caption());
            y += m2.height();
        }
    }
    QPainter p(&FPicture);
    // The lines stand on a plate of the dim colour, nearly opaque: the window's own texts under
    // them (a catalogue's captions) do not show through between the letters.
    const int32_t lines = cutting ? int32_t(labels.size()) + 1 : int32_t(labels.size());
    const int32_t textHeight =
        std::min(height, m1.height() + (lines - 1) * m2.height() + (cutting ? m2.height() / 2 : 0));
    // Source mode replaces the pixels, so the plate gets exactly alpha 0xF0 whatever the dim layer
    // had there. The mode must go back to SourceOver before the block is drawn, or its transparent
    // pixels would erase the plate.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(X - 6, Y - 3, width + 12, textHeight + 6), QColor(0x0C, 0x0C, 0x0C, 0xF0));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(X, Y, block);
    return height;
}

// Paints one target in a fixed order: arrow and text, then the hole, then the frame. The hole thus
// also thins out whatever reaches into it, and the frame stays solid. Index selects the labels and
// the layout, so the order in which the Show...Hint functions list their places matters.
void THintOverlay::PaintTarget(size_t Index)
{
    const TTarget &t = Targets[Index];
    const TRect &r = t.Rect;
    // A missing control or an empty list arrives here as an empty rectangle and gets no arrow,
    // text or frame.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, W = r.Width();
    const auto lines = [](std::initializer_list<const char *> Names) {
        QStringList out;
        for (const char *n : Names)
            out << QString::fromLatin1(n);
        return out;
    };
    QPainter p(&FPicture);
    int32_t w = 35, h = 35;
    switch (FKind) {
    case THintOverlayKind::Transition:
        PaintArrow(p, R + 30, B - h, w, h, r);
        // PaintText and CutOut work on FPicture themselves, and a QImage takes one active painter
        // at a time. That is why each branch ends p before going on.
        p.end();
        PaintText(lines({"LabelHint1", "LabelHint2"}), R + 70, B + 10);
        break;
    case THintOverlayKind::Cutting: {
        w = 33, h = 37;
        PaintArrow(p, L + (W - w) / 2 + 10, T - h - 20, w, h, r);
        const QStringList block = lines({"LabelHint0", "LabelHint1", "LabelHint2"});
        p.end();
        // The inner call only measures. With T = 400, h = 37 and a block of 99 the text starts at
        // 400 - 37 - 99 - 20 = 244 and ends at 343, 20 pixels above the arrow's height.
        PaintText(block, R + 30, T - h - PaintText(block, 0, 0, true) - 20);
        // The disc's pixels go nearly clear; a ring and a double arrow under it mark the edge.
        QImage disc(CutSize, CutSize, QImage::Format_ARGB32);
        disc.fill(Qt::transparent);
        {
            QPainter d(&disc);
            d.setRenderHint(QPainter::Antialiasing);
            d.setPen(Qt::NoPen);
            d.setBrush(Qt::white);
            d.drawEllipse(0, 0, CutSize, CutSize);
        }
        // The drawn disc is a mask: every pixel with some coverage counts, the soft rim included.
        // The bounds are tested for each pixel, because a square partly outside the window would
        // otherwise reach pixel and setPixel with invalid positions.
        for (int32_t y = 0; y < CutSize; ++y)
            for (int32_t x = 0; x < CutSize; ++x)
                if (qAlpha(disc.pixel(x, y)) != 0 && L + x >= 0 && T + y >= 0 && L + x < FPicture.width() &&
                    T + y < FPicture.height()) {
                    const QRgb c = FPicture.pixel(L + x, T + y);
                    FPicture.setPixel(L + x, T + y, qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(c) & 0x32));
                }
        QPainter q(&FPicture);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(Amber, 2));
        q.drawEllipse(QRectF(L + 1, T + 1, CutSize - 2, CutSize - 2));
        // The double arrow is 26 pixels wide and centred under the target: for a square from 100
        // to 167 it runs from 120 to 146, 16 pixels below the bottom edge.
        const int32_t ax = L + (W - 26) / 2, ay = B + 10 + 6;
        q.drawLine(ax, ay, ax + 26, ay);
        q.drawLine(ax, ay, ax + 6, ay - 5);
        q.drawLine(ax, ay, ax + 6, ay + 5);
        q.drawLine(ax + 26, ay, ax + 20, ay - 5);
        q.drawLine(ax + 26, ay, ax + 20, ay + 5);
        // Leaves before CutOut and PaintFrame, as this kind has a round hole and a ring in place
        // of the rectangle.
        return;
    }
    case THintOverlayKind::Effects:
        // The first place of the effects hint is either list rows, with the text to the right, or
        // a picture view, with the text underneath.
        if (Index == 0 && !t.ImageView) {
            w = 33, h = 37;
            PaintArrow(p, R + 30, T + 10, w, h, r);
            p.end();
            PaintText(lines({"LabelHint1_1"}), R + 10 + w / 2, T + h + 20);
        } else if (Index == 0) {
            w = 38, h = 31;
            PaintArrow(p, R - 20, B + 15, w, h, r);
            p.end();
            PaintText(lines({"LabelHint1_1"}), R - 10, B + 65);
        } else {
            w = 33, h = 37;
            PaintArrow(p, R + 30, B + 5, w, h, r);
            p.end();
            PaintText(lines({"LabelHint2_1", "LabelHint2_2"}), L + 20, B + 55);
        }
        break;
    case THintOverlayKind::Titles:
    case THintOverlayKind::TextTitles: {
        const bool titles = FKind == THintOverlayKind::Titles;
        if (Index == 0) {
            PaintArrow(p, R + 20, B - 10, w, h, r);
            p.end();
            PaintText(lines({"LabelHint1_1", "LabelHint1_2"}), R + 20, B + (titles ? 25 : 30));
        } else if (titles && Index == 1) {
            w = 34, h = 36;
            PaintArrow(p, L + 10, T - h - 10, w, h, r);
            p.end();
            const QStringList block = lines({"LabelHint2_1", "LabelHint2_2"});
            PaintText(block, L + w + 30, T - h - PaintText(block, 0, 0, true) + 10);
        } else {
            // Reached for the layers row, which is the third place of the titles hint and the
            // second of the text hint. The text hint gets the arrow and the frame here but no
            // words.
            w = 36, h = 34;
            PaintArrow(p, R + 10, T - h + 20, w, h, r);
            p.end();
            if (titles) {
                const QStringList block = lines({"LabelHint3_1", "LabelHint3_2"});
                PaintText(block, R - 20, T - h - PaintText(block, 0, 0, true) + 20);
            }
        }
        break;
    }
    }
    // Places on the timeline are lightened more strongly than the others.
    CutOut(FPicture, r, t.Timeline ? 0x82 : 0x32);
    QPainter f(&FPicture);
    PaintFrame(f, r);
}

// Composes everything from scratch from Targets, the captions and the current size, so it must run
// again after a change to any of them. The button comes last and lies over the targets' drawing.
void THintOverlay::PaintImage32()
{
    // At least 1 x 1, so that the painters below have a valid image and OnResize can take a null
    // picture as not yet painted.
    FPicture = QImage(std::max(Width(), 1), std::max(Height(), 1), QImage::Format_ARGB32);
    // The dim layer: #0C0C0C at about 78 % opacity.
    FPicture.fill(QColor(0x0C, 0x0C, 0x0C, 230 * 220 / 255));
    for (size_t i = 0; i < Targets.size(); ++i)
        PaintTarget(i);

    const TKindDef &def = Def(FKind);
    // The margins follow the screen scale only for the kinds marked so in Def; the button's own
    // size is scaled for all.
    const int32_t right = def.ScaledMargins ? Scaled(def.RightMargin) : def.RightMargin;
    int32_t top = def.ScaledMargins ? Scaled(def.TopMargin) : def.TopMargin;
    // The window draws its own caption strip (menus and window buttons) inside its client area:
    // the margin counts from under it, so the button covers none of them.
    if (auto *owner = dynamic_cast<TCustomForm *>(Owner()))
        if (auto *strip = dynamic_cast<TControl *>(owner->FindComponent(QStringLiteral("PanelMainTop")));
            strip != nullptr && strip->Visible())
            top += std::max(0, ScreenToClient(strip->ClientToScreen(TPoint{0, strip->Height()})).Y);
    // Only the position changes; the size comes from the constructor. A picture 1200 wide with a
    // margin of 22 and a button of 197 puts the left edge at 981.
    ButtonClose->SetBounds(FPicture.width() - right - ButtonClose->Width(), top, ButtonClose->Width(),
                           ButtonClose->Height());
    QPainter p(&FPicture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect b(ButtonClose->Left(), ButtonClose->Top(), ButtonClose->Width(), ButtonClose->Height());
    p.setPen(QPen(QColor(0xAF, 0xAF, 0xAF), 1));
    // A one-pixel outline drawn by drawRect extends one pixel past the given width and height, so
    // both are reduced to stay within the button's bounds.
    p.drawRect(b.adjusted(0, 0, -1, -1));
    const int32_t cx = b.left() + Scaled(14), cy = b.center().y();
    p.drawLine(cx - 5, cy - 5, cx + 5, cy + 5);
    p.drawLine(cx + 5, cy - 5, cx - 5, cy + 5);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(Scaled(16));
    p.setFont(font);
    p.setPen(Qt::white);
    const QFontMetrics m(font);
    const QString caption = ButtonClose->Text();
    // Moves the centred caption right to make room for the cross: 12 pixels at a scale of 1,
    // otherwise 15 scaled, which is 19 at 1.25.
    const int32_t offset = ScreenScale != 1 ? Scaled(15) : 12;
    p.drawText(b.left() + (b.width() - m.horizontalAdvance(caption)) / 2 + offset,
               b.top() + (b.height() - m.height()) / 2 + m.ascent(), caption);
    Invalidate();
}

void THintOverlay::PaintWindow(QPainter &Painter)
{
    // Over the window's own pixels, so they show through the dim layer and the holes.
    Painter.drawImage(0, 0, FPicture);
}

namespace
{

// A control's client rectangle in the main window's client co-ordinates; empty for none.
TRect RectOf(const TCustomForm *Main, const TControl *Control)
{
    if (Control == nullptr)
        return {};
    // Goes through screen co-ordinates, so the control may sit at any depth inside the window.
    const TPoint a = Main->ScreenToClient(Control->ClientToScreen(TPoint{0, 0}));
    const TPoint b =
        Main->ScreenToClient(Control->ClientToScreen(TPoint{Control->Width(), Control->Height()}));
    return TRect{a.X, a.Y, b.X, b.Y};
}

// The keys of the window while an overlay is up: any key ends the overlay. Escape is the
// overlay's (it has a close button); every other key goes on to the window, its shortcuts
// included, once the overlay is out of the way.
class TOverlayKeys : public QObject
{
public:
    TOverlayKeys(THintOverlay &Overlay, TCustomForm &Main) : FOverlay(Overlay), FMain(Main)
    {
        if (qApp)
            qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Once the overlay is hidden, further keys pass untouched, even while the modal loop is
        // still ending.
        if (Event->type() != QEvent::KeyPress || !FOverlay.Visible())
            return false;
        // Qt also delivers the press to the native window object, which is no QWidget, and other
        // top-level windows may get keys of their own: both are let through.
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (widget == nullptr || widget->window() != FMain.Widget()->window())
            return false;
        const auto *key = static_cast<const QKeyEvent *>(Event);
        uint16_t code = VirtualKeyFromQtKey(key->key());
        // Sets the modal result before anything else, so the overlay ends for Escape as well as
        // for the keys that go on.
        if (FOverlay.OnKeyDown)
            FOverlay.OnKeyDown(&FOverlay, code, TShiftState{});
        if (key->key() == Qt::Key_Escape)
            return true;
        // Hidden before the key is passed on, so the window's handlers already find the overlay
        // not visible.
        FOverlay.Hide();
        return false;
    }

private:
    THintOverlay &FOverlay;
    TCustomForm &FMain;
};

// The news check waits while an overlay is up.
class TNewsHold
{
public:
    // The window may have no such timer; then both constructor and destructor do nothing.
    explicit TNewsHold(TCustomForm *Main)
        : FTimer(dynamic_cast<TTimer *>(Main->FindComponent(QStringLiteral("TimerStartNews"))))
    {
        if (FTimer == nullptr)
            return;
        FTimer->SetTag(1);
        // The former state is remembered so that a timer that was already off is not started when
        // the overlay goes. The tag, in contrast, goes back to 0 whatever it was.
        FWasEnabled = FTimer->Enabled();
        FTimer->SetEnabled(false);
    }
    ~TNewsHold()
    {
        if (FTimer == nullptr)
            return;
        FTimer->SetEnabled(FWasEnabled);
        FTimer->SetTag(0);
    }
    TNewsHold(const TNewsHold &) = delete;
    TNewsHold &operator=(const TNewsHold &) = delete;

private:
    TTimer *FTimer;
    bool FWasEnabled = false;
};

// Returns the modal result, or mrCancel when the hint is not shown at all, so a caller cannot tell
// a refused hint from a cancelled one.
int32_t ShowOverlay(THintOverlayKind Kind, TCustomForm *Main, std::vector<THintOverlay::TTarget> Targets,
                    const THintOverlayRequest &Request)
{
    if (Main == nullptr)
        return mrCancel;
    // The cutting hint alone requires the main window to be the active form.
    if (Kind == THintOverlayKind::Cutting && Screen->ActiveForm() != Main)
        return mrCancel;
    const QString value = HintOverlayValueName(Kind);
    {
        TRegistry reg;
        // Seen once, whatever the value holds; a refused try leaves it to come again.
        if (!OpenSettingsKey(&reg) || reg.ValueExists(value) || Main->WindowState() == wsMinimized)
            return mrCancel;
        // Lives to the end of this block, so the timer stays off through ShowModal and is restored
        // on every way out, an exception included.
        const TNewsHold hold(Main);
        if (Kind != THintOverlayKind::Cutting)
            Main->Invalidate();
        // Runs after the checks, so the preparation happens only for a hint that will be shown,
        // and before the value is written: if it throws, the hint is not marked as seen.
        if (Request.Prepare)
            Request.Prepare(Targets);
        // Marked as seen before the overlay opens, so a second request made while the modal loop
        // runs is already refused, and the key is closed by then.
        reg.WriteBool(value, true);
        reg.CloseKey();
        Main->BringToFront();
        auto form = std::make_unique<THintOverlay>(Main, Kind);
        THintOverlay *&open = OpenOverlays[size_t(Kind)];
        open = form.get();
        // Declared after form and thus destroyed before it, so OpenOverlays does not keep a
        // pointer to a deleted overlay, however the block is left.
        struct TForget {
            THintOverlay *&Open;
            ~TForget() { Open = nullptr; }
        } forget{open};
        // For clip kinds 2 and 4 the first two lines are replaced with the photo or title wording,
        // while LabelHint2 keeps its text. This comes after the constructor's TranslateForm and
        // before PaintImage32, which draws the captions into the picture. Both labels are in this
        // kind's row of Def, which the direct use of Label's result relies on.
        if (Kind == THintOverlayKind::Cutting && Request.FirstClipKind == 2) {
            form->Label(QStringLiteral("LabelHint0"))
                ->SetCaption(ReadLangString(QStringLiteral("VERSION935"),
                                            QStringLiteral("FormCuttingHintLabelHint0PhotoCaption"),
                                            QString::fromUtf16(u"Хотите изменить время показа фото?")));
            form->Label(QStringLiteral("LabelHint1"))
                ->SetCaption(ReadLangString(QStringLiteral("VERSION935"),
                                            QStringLiteral("FormCuttingHintLabelHint1PhotoCaption"),
                                            QString::fromUtf16(u"Передвигайте край изображения,")));
        } else if (Kind == THintOverlayKind::Cutting && Request.FirstClipKind == 4) {
            form->Label(QStringLiteral("LabelHint0"))
                ->SetCaption(ReadLangString(QStringLiteral("VERSION935"),
                                            QStringLiteral("FormCuttingHintLabelHint0TitleCaption"),
                                            QString::fromUtf16(u"Хотите изменить время показа титров?")));
            form->Label(QStringLiteral("LabelHint1"))
                ->SetCaption(ReadLangString(QStringLiteral("VERSION935"),
                                            QStringLiteral("FormCuttingHintLabelHint1TitleCaption"),
                                            QString::fromUtf16(u"Передвигайте край титров,")));
        }
        form->Targets = std::move(Targets);
        form->Relocate = Request.Relocate;
        form->PaintImage32();
        // Over every part of the window, whatever was raised since it was built.
        form->BringToFront();
        // Created last and therefore destroyed first: the filter is gone before the overlay it
        // refers to.
        const TOverlayKeys keys(*form, *Main);
        try {
            return form->ShowModal();
        } catch (const std::exception &e) {
            // A failure in the modal loop is logged and falls through to mrCancel, so the hint
            // does not interrupt what the caller was doing.
            if (AppLog)
                AppLog->LogW(QStringLiteral("hint overlay: ") + QString::fromUtf8(e.what()));
        }
    }
    return mrCancel;
}

} // namespace

QString HintOverlayValueName(THintOverlayKind Kind)
{
    return QString::fromLatin1(Def(Kind).ValueName);
}

THintOverlay *OpenHintOverlay(THintOverlayKind Kind)
{
    return OpenOverlays[size_t(Kind)];
}

static bool Visible(THintOverlayKind Kind)
{
    // The pointer alone is not enough: the form exists shortly before it is shown, and after
    // TOverlayKeys has hidden it.
    const THintOverlay *f = OpenHintOverlay(Kind);
    return f != nullptr && f->Visible();
}

bool IsTransitionHintVisible()
{
    return Visible(THintOverlayKind::Transition);
}

bool IsCuttingHintVisible()
{
    return Visible(THintOverlayKind::Cutting);
}

bool IsEffectsHintVisible()
{
    return Visible(THintOverlayKind::Effects);
}

bool IsTitlesHintVisible()
{
    return Visible(THintOverlayKind::Titles);
}

bool IsTextTitlesHintVisible()
{
    return Visible(THintOverlayKind::TextTitles);
}

bool IsAnyHintOverlayVisible()
{
    return IsTransitionHintVisible() || IsCuttingHintVisible() || IsEffectsHintVisible() ||
           IsTitlesHintVisible() || IsTextTitlesHintVisible();
}

namespace
{

// The request with the first place following its control after a resize.
THintOverlayRequest FollowingFirstControl(TCustomForm *MainWindow, TControl *Control,
                                          const THintOverlayRequest &Request)
{
    THintOverlayRequest request = Request;
    // Captures the window and the control as plain pointers, so both must outlive the overlay. The
    // caller's function runs first and can move the other places; the first one is then
    // overwritten with the control's current rectangle.
    request.Relocate = [MainWindow, Control,
                        caller = Request.Relocate](std::vector<THintOverlay::TTarget> &Targets) {
        if (caller)
            caller(Targets);
        if (!Targets.empty())
            Targets[0].Rect = RectOf(MainWindow, Control);
    };
    return request;
}

} // namespace

int32_t ShowTransitionHint(TCustomForm *MainWindow, TControl *Control, const THintOverlayRequest &Request)
{
    // Tested here although ShowOverlay tests it as well: RectOf uses the window while the
    // arguments are still being built.
    if (MainWindow == nullptr)
        return mrCancel;
    return ShowOverlay(THintOverlayKind::Transition, MainWindow, {{RectOf(MainWindow, Control)}},
                       FollowingFirstControl(MainWindow, Control, Request));
}

// Square, and what Request.Prepare makes of it, is in the timeline's co-ordinates, whereas
// ShowOverlay and the overlay need the window's. Without a timeline the square becomes empty and
// nothing is highlighted.
int32_t ShowCuttingHint(TCustomForm *MainWindow, TControl *TimeLine, const TRect &Square,
                        const THintOverlayRequest &Request)
{
    if (MainWindow == nullptr)
        return mrCancel;
    // The square follows the timeline's place in the window.
    const auto place = [MainWindow, TimeLine](const TRect &S) {
        if (TimeLine == nullptr)
            return TRect{};
        // A plain shift by the timeline's origin: with the origin at (10, 500) the square 40, 0,
        // 107, 67 becomes 50, 500, 117, 567.
        const TPoint o = MainWindow->ScreenToClient(TimeLine->ClientToScreen(TPoint{0, 0}));
        return TRect{S.Left + o.X, S.Top + o.Y, S.Right + o.X, S.Bottom + o.Y};
    };
    THintOverlayRequest request = Request;
    if (Request.Prepare)
        // A prepared square still comes in the timeline's co-ordinates.
        request.Prepare = [Request, place](std::vector<THintOverlay::TTarget> &Targets) {
            // The caller works on a copy, from which only the rectangles are taken over,
            // converted. Timeline flags and the number of targets stay as they were.
            std::vector<THintOverlay::TTarget> local = Targets;
            Request.Prepare(local);
            for (size_t i = 0; i < Targets.size() && i < local.size(); ++i)
                Targets[i].Rect = place(local[i].Rect);
        };
    std::vector<THintOverlay::TTarget> targets{{place(Square), true}};
    // With a Prepare the square must stay unconverted here, since the wrapper converts it
    // afterwards; otherwise the origin would be added twice.
    if (Request.Prepare)
        targets[0].Rect = Square;
    // After a resize the square keeps its place on the timeline, wherever the timeline now is.
    if (!request.Relocate && TimeLine != nullptr) {
        const auto origin = [MainWindow, TimeLine] {
            return MainWindow->ScreenToClient(TimeLine->ClientToScreen(TPoint{0, 0}));
        };
        request.Relocate = [origin, at = origin()](std::vector<THintOverlay::TTarget> &Targets) mutable {
            const TPoint now = origin();
            const int32_t dx = now.X - at.X, dy = now.Y - at.Y;
            for (THintOverlay::TTarget &t : Targets)
                t.Rect = TRect{t.Rect.Left + dx, t.Rect.Top + dy, t.Rect.Right + dx, t.Rect.Bottom + dy};
            // The origin is carried from call to call, so each resize adds only the latest move.
            // If the timeline goes from 500 to 620, the square moves by 120 once, and a second
            // call without a move adds 0.
            at = now;
        };
    }
    return ShowOverlay(THintOverlayKind::Cutting, MainWindow, std::move(targets), request);
}

int32_t ShowEffectsHint(TCustomForm *MainWindow, TControl *List, TControl *Image,
                        const THintOverlayRequest &Request)
{
    if (MainWindow == nullptr)
        return mrCancel;
    // Used for the first display and again after each resize, so both follow the same rules.
    const auto places = [MainWindow, List, Image] {
        THintOverlay::TTarget first{RectOf(MainWindow, List)};
        if (auto *box = dynamic_cast<TListBox *>(List)) {
            // Only the filled rows of a list.
            first.Rect.Bottom =
                first.Rect.Top + std::min(box->ItemHeight() * box->Items().Count(), box->Height());
            first.Rect.Right -= SystemVScrollWidth();
        } else {
            // A control that is not a list box counts as a picture view, which changes the layout
            // in PaintTarget. A null List leaves the flag false and the rectangle empty.
            first.ImageView = List != nullptr;
        }
        return std::vector<THintOverlay::TTarget>{first, {RectOf(MainWindow, Image)}};
    };
    THintOverlayRequest request = Request;
    request.Relocate = [places, caller = Request.Relocate](std::vector<THintOverlay::TTarget> &Targets) {
        if (caller)
            caller(Targets);
        // Replaces the whole list, so changes the caller's function made to Targets do not last.
        Targets = places();
    };
    return ShowOverlay(THintOverlayKind::Effects, MainWindow, places(), request);
}

int32_t ShowTitlesHint(TCustomForm *MainWindow, TControl *Image, const TRect &ClipsRow,
                       const TRect &LayersRow, const THintOverlayRequest &Request)
{
    if (MainWindow == nullptr)
        return mrCancel;
    // The order picture, clips row, layers row is the one PaintTarget expects. The two rows are
    // used as given, so they must already be in the window's client co-ordinates, and after a
    // resize only the caller's Relocate can move them.
    return ShowOverlay(THintOverlayKind::Titles, MainWindow,
                       {{RectOf(MainWindow, Image)}, {ClipsRow, true}, {LayersRow, true}},
                       FollowingFirstControl(MainWindow, Image, Request));
}

int32_t ShowTextTitlesHint(TCustomForm *MainWindow, TControl *Image, const TRect &LayersRow,
                           const THintOverlayRequest &Request)
{
    if (MainWindow == nullptr)
        return mrCancel;
    // A click on the layers row does not count as a hit for this kind, see ClickResult.
    return ShowOverlay(THintOverlayKind::TextTitles, MainWindow,
                       {{RectOf(MainWindow, Image)}, {LayersRow, true}},
                       FollowingFirstControl(MainWindow, Image, Request));
}

// The place of a thumbnail in the view's own co-ordinates, with a margin of 2 pixels on each side;
// of the scrolling only the vertical offset is taken into account.
TRect ThumbnailHintPlace(const TImageEnMView &View, int32_t Col, int32_t Row)
{
    // There is a border before the first thumbnail and after each one: with a border of 10 and a
    // width of 100, column 2 starts at 10 + 2 * 110 = 230, and the result runs from 228 to 332.
    const int32_t left = View.HorizBorder() + Col * (View.ThumbWidth() + View.HorizBorder());
    const int32_t top = View.VertBorder() + Row * (View.ThumbHeight() + View.VertBorder()) - View.ViewY();
    return TRect{left - 2, top - 2, left + View.ThumbWidth() + 2, top + View.ThumbHeight() + 2};
}
