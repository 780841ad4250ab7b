// Draws the titles page's catalogue: the 21 x 21 icons of the text and title categories (three
// files per category, named so that their name order is the categories' order), the built-in
// title templates of Templates/TITLES/STANDART (a packed document, its ".jpg" preview and, for
// the animated ones, an ".anim" marker) and the titles of the one addition pack with its icon.
// The names files and the category lists are committed texts beside these pictures.
//
// Usage: make-title-data OUTPUT_FOLDER (the folder the program ships from)
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/TemplateFile.h"
#include "src/templateeditor/TemplateUserData.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace
{
constexpr int64_t kTitleDuration = 5000;

enum class TKind { Opening, Ending, Celebration, LowerThird, Caption };

struct TTitleDef {
    const char *Name;
    TKind Kind;
    const char *Heading;
    const char *Line; // second, smaller text; may be empty
    uint32_t Page;    // page colour, 0xAARRGGBB
    uint32_t Ink;     // text colour
    uint32_t Accent;  // bar, band or star colour
    bool Animated;
};

// The built-in titles; the category each belongs to is in Data/TitleImageCtg/TitlePresetsCtg.dat.
const TTitleDef kStandard[] = {
    {"1", TKind::Opening, "Our Story", "Chapter one", 0xFF1B2A49, 0xFFFFFFFF, 0xFFF2B134, true},
    {"2", TKind::Opening, "A New Beginning", "", 0xFF0F4C5C, 0xFFF6F1E9, 0xFFE36414, true},
    {"3", TKind::Opening, "Summer Days", "Holiday film", 0xFFFFD166, 0xFF3D2C1E, 0xFFEF476F, false},
    {"4", TKind::Opening, "The Journey", "Part one", 0xFF22223B, 0xFFF2E9E4, 0xFF9A8C98, false},
    {"5", TKind::Opening, "Welcome", "", 0xFF2A9D8F, 0xFFFFFFFF, 0xFFE9C46A, false},
    {"6", TKind::Ending, "The End", "", 0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F, true},
    {"7", TKind::Ending, "Thank You", "for watching", 0xFF3A0CA3, 0xFFFFFFFF, 0xFFF72585, false},
    {"8", TKind::Ending, "See You Soon", "", 0xFF264653, 0xFFFFFFFF, 0xFFF4A261, false},
    {"9", TKind::Ending, "Until Next Time", "", 0xFF6D597A, 0xFFFFFFFF, 0xFFE56B6F, false},
    {"10", TKind::Ending, "Fin", "", 0xFF101010, 0xFFE0C080, 0xFF505050, false},
    {"11", TKind::Celebration, "Happy Birthday", "", 0xFFFF006E, 0xFFFFFFFF, 0xFFFFBE0B, true},
    {"12", TKind::Celebration, "Congratulations", "", 0xFF8338EC, 0xFFFFFFFF, 0xFFFFBE0B, false},
    {"13", TKind::Celebration, "Happy New Year", "", 0xFF03045E, 0xFFFFFFFF, 0xFFCAF0F8, false},
    {"14", TKind::Celebration, "Best Wishes", "", 0xFFFFAFCC, 0xFF5A189A, 0xFFFFFFFF, false},
    {"15", TKind::Celebration, "Well Done", "", 0xFF06D6A0, 0xFF073B4C, 0xFFFFD166, false},
    {"16", TKind::LowerThird, "Your Name", "Your role", 0xFF5E6472, 0xFFFFFFFF, 0xFF1D3557, true},
    {"17", TKind::LowerThird, "Place", "Date", 0xFF5E6472, 0xFF1D1D1D, 0xFFF1FAEE, false},
    {"18", TKind::LowerThird, "Speaker", "Topic", 0xFF5E6472, 0xFFFFFFFF, 0xFFE63946, false},
    {"19", TKind::LowerThird, "Breaking News", "", 0xFF5E6472, 0xFFFFFFFF, 0xFFD62828, false},
    {"20", TKind::LowerThird, "Interview", "Guest", 0xFF5E6472, 0xFFFFFFFF, 0xFF2A9D8F, false},
    {"21", TKind::Caption, "Meanwhile...", "", 0xFF5E6472, 0xFFFFFFFF, 0xFF000000, false},
    {"22", TKind::Caption, "Later that day", "", 0xFF5E6472, 0xFFFFFF00, 0xFF000000, false},
    {"23", TKind::Caption, "Years later", "", 0xFF5E6472, 0xFFFFFFFF, 0xFF000000, false},
    {"24", TKind::Caption, "The next morning", "", 0xFF5E6472, 0xFFFFFFFF, 0xFF000000, false},
};

// The addition pack's titles and its folder name; its names files are committed beside them.
const char *const kPack = "seasons";
const TTitleDef kPackTitles[] = {
    {"Winter", TKind::Opening, "Winter", "", 0xFFDCEBF5, 0xFF1B3B5A, 0xFFFFFFFF, false},
    {"Spring", TKind::Opening, "Spring", "", 0xFFC7E9B0, 0xFF2D5016, 0xFFF7A1C4, false},
    {"Summer", TKind::Opening, "Summer", "", 0xFFFFE29A, 0xFF8A3B12, 0xFFFF9F1C, false},
};

// The page size layer templates are drawn at: a title laid over the video keeps its layers' places.
constexpr float kW = 720, kH = 405;
// Sizes below are given for a 1280 wide page.
constexpr float kU = kW / 1280;

TVyqLayerText *AddText(TVyqPage *Page, const QString &Text, const TFloatRect &Box, uint32_t Ink)
{
    auto *layer = VyqCreate<TVyqLayerText>(Page->Layers());
    layer->Text()->SetText(Text);
    layer->Text()->SetHAlign(tah_Center);
    layer->Fill()->SetSolid(TColor32(Ink));
    layer->SetLocation(Box);
    return layer;
}

// A box of a title laid over the video: the program copies only text and picture layers onto the
// video, so the box is a picture of its colour. It is drawn at the size it has on a 1920 wide page,
// so that its edges stay sharp; Folder keeps the picture until the template is packed.
void AddBox(TVyqPage *Page, const TFloatRect &Box, uint32_t Colour, const QString &Folder)
{
    const float k = 1920 / kW;
    QImage picture(std::max(1, qRound(Box.Width() * k)), std::max(1, qRound(Box.Height() * k)),
                   QImage::Format_ARGB32);
    picture.fill(QColor::fromRgba(Colour));
    const QString file = Folder + QStringLiteral("/box.png");
    if (!picture.save(file, "PNG"))
        throw std::runtime_error("cannot write " + file.toStdString());
    auto *layer = VyqCreate<TVyqLayerPicture>(Page->Layers());
    layer->Image()->LoadImageEn(file, false);
    layer->SetProp(false);
    layer->SetLocation(Box);
}

template <class TShape> TVyqLayerShape *AddShape(TVyqPage *Page, const TFloatRect &Box, uint32_t Colour)
{
    auto *layer = VyqCreate<TShape>(Page->Layers());
    layer->Fill()->SetSolid(TColor32(Colour));
    layer->SetLocation(Box);
    return layer;
}

// Text boxes keep roughly the shape of their text: a layer's text is stretched over its box.
TFloatRect TextBox(const QString &Text, float CentreY, float Height)
{
    const float width = std::min(kW * 0.9f, float(Text.size()) * Height * 0.55f);
    return {(kW - width) / 2, CentreY - Height / 2, (kW + width) / 2, CentreY + Height / 2};
}

void Compose(TVyqPage *Page, const TTitleDef &T, const QString &Folder)
{
    const QString heading = QString::fromUtf8(T.Heading), line = QString::fromUtf8(T.Line);
    switch (T.Kind) {
    case TKind::Opening:
        AddShape<TVyqLayerShapeRect>(Page, {kW * 0.2f, kH * 0.62f, kW * 0.8f, kH * 0.64f}, T.Accent);
        AddText(Page, heading, TextBox(heading, kH * 0.47f, 130 * kU), T.Ink);
        if (!line.isEmpty())
            AddText(Page, line, TextBox(line, kH * 0.74f, 56 * kU), T.Ink);
        break;
    case TKind::Ending:
        AddText(Page, heading, TextBox(heading, kH * 0.5f, 140 * kU), T.Ink);
        if (!line.isEmpty())
            AddText(Page, line, TextBox(line, kH * 0.7f, 52 * kU), T.Accent);
        break;
    case TKind::Celebration:
        for (int32_t i = 0; i < 6; ++i) {
            const float x = kW * (0.1f + 0.16f * float(i)), y = (i % 2 == 0) ? kH * 0.15f : kH * 0.8f;
            AddShape<TVyqLayerShapeStar>(Page, {x - 40 * kU, y - 40 * kU, x + 40 * kU, y + 40 * kU},
                                         T.Accent);
        }
        AddText(Page, heading, TextBox(heading, kH * 0.5f, 130 * kU), T.Ink);
        break;
    case TKind::LowerThird: {
        AddBox(Page, {kW * 0.06f, kH * 0.72f, kW * 0.62f, kH * 0.9f}, T.Accent, Folder);
        const TFloatRect name = TextBox(heading, kH * 0.77f, 56 * kU);
        AddText(Page, heading, {kW * 0.08f, name.Top, kW * 0.08f + name.Width(), name.Bottom}, T.Ink);
        if (!line.isEmpty()) {
            const TFloatRect role = TextBox(line, kH * 0.85f, 36 * kU);
            AddText(Page, line, {kW * 0.08f, role.Top, kW * 0.08f + role.Width(), role.Bottom}, T.Ink);
        }
        break;
    }
    case TKind::Caption:
        AddBox(Page, {0, kH * 0.82f, kW, kH * 0.96f}, 0xA0000000 | (T.Accent & 0xFFFFFF), Folder);
        AddText(Page, heading, TextBox(heading, kH * 0.89f, 60 * kU), T.Ink);
        break;
    }
}

QString WriteTitle(const TTitleDef &T, const QString &Folder)
{
    const TVyqPtr<TVyqView> view = VyqMake<TVyqView>();
    view->Empty();
    view->Format()->SetUnits(u_Px);
    view->Format()->SetDpi(96);
    view->Format()->SetSize({kW, kH});
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    if (page == nullptr)
        return QStringLiteral("no page");
    page->SetBorder({0, 0, 0, 0});
    page->Fill()->SetSolid(TColor32(T.Page));
    const QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("no temporary folder");
    Compose(page, T, work.path());
    TLayerIdCounter ids;
    for (int32_t i = 0; i < page->Layers()->Count(); ++i) {
        auto *layer = dynamic_cast<TVyqLayer *>(page->Layers()->Items(i));
        AddLayerAnimationRec(layer, kTitleDuration, ids);
        if (T.Animated)
            LayerAnimationRecOf(layer)->AnimationIn.Include(i % 2 == 0 ? atZoomIn : atRollInBottom);
    }
    view->SetUserData(LayersUserDataToXML(view.get(), kTitleDuration, QString(), T.Animated));
    const QString path = Folder + QString::fromUtf8(T.Name) + QStringLiteral(".brtz");
    const QString error = SaveTemplateFile(view.get(), path, work.path(), T.Animated, {});
    FreeLayerAnimationRecs(view.get());
    return error.isEmpty() ? QString() : error + QStringLiteral(" for ") + path;
}

// A category icon: a rounded tile of the category's colour with a sign of what it holds.
QImage CategoryIcon(int32_t Category, bool Text, const QColor &Colour)
{
    QImage image(21, 21, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colour.darker(150), 1));
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 18, 18), 4, 4);
    p.setPen(QPen(Qt::white, 2));
    if (Text) {
        // A "T" with one to four bars under it.
        p.drawLine(QPointF(6, 6), QPointF(15, 6));
        p.drawLine(QPointF(10.5, 6), QPointF(10.5, 12));
        p.setPen(QPen(Qt::white, 1));
        for (int32_t i = 0; i <= Category && i < 4; ++i)
            p.drawLine(QPointF(5 + 3 * i, 15.5), QPointF(6.5 + 3 * i, 15.5));
    } else {
        // A little screen whose text sits higher for full-screen titles, low for those over video.
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 5.5, 12, 9));
        const double y = Category >= 4 ? 12.5 : 9.5 - (Category % 2);
        p.drawLine(QPointF(6.5, y), QPointF(Category == 5 ? 14.5 : 12.5, y));
    }
    return image;
}

bool Save(const QImage &Image, const QString &Path)
{
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()) || !Image.save(Path, "PNG")) {
        std::fprintf(stderr, "make-title-data: cannot write %s\n", qPrintable(Path));
        return false;
    }
    return true;
}

QString Run(const QString &Root)
{
    RegisterVyqLibraryClasses();
    // Icons: the text categories' (TextCtgNames.dat), then the title categories' (TitleCtgNames.dat).
    const QColor textColours[] = {QColor(96, 96, 96), QColor(52, 120, 200), QColor(230, 120, 30),
                                  QColor(40, 160, 180)};
    const QColor titleColours[] = {QColor(96, 96, 96),  QColor(60, 140, 80), QColor(150, 70, 150),
                                   QColor(220, 60, 90), QColor(40, 90, 170), QColor(200, 150, 30)};
    int32_t file = 0;
    const QString icons = Root + QStringLiteral("Data/TitleImageCtg/");
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t copy = 0; copy < 3; ++copy)
            if (!Save(CategoryIcon(i, true, textColours[i]),
                      icons + QStringLiteral("%1.png").arg(file++, 2, 10, QLatin1Char('0'))))
                return QStringLiteral("icons");
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t copy = 0; copy < 3; ++copy)
            if (!Save(CategoryIcon(i, false, titleColours[i]),
                      icons + QStringLiteral("%1.png").arg(file++, 2, 10, QLatin1Char('0'))))
                return QStringLiteral("icons");

    const QString standard = Root + QStringLiteral("Templates/TITLES/STANDART/");
    if (!QDir().mkpath(standard))
        return QStringLiteral("cannot make ") + standard;
    for (const TTitleDef &t : kStandard)
        if (const QString e = WriteTitle(t, standard); !e.isEmpty())
            return e;
    const QString pack =
        Root + QStringLiteral("Templates/TITLES/ADDITIONS/") + QString::fromUtf8(kPack) + QLatin1Char('/');
    if (!QDir().mkpath(pack))
        return QStringLiteral("cannot make ") + pack;
    for (const TTitleDef &t : kPackTitles)
        if (const QString e = WriteTitle(t, pack); !e.isEmpty())
            return e;
    if (!Save(CategoryIcon(0, false, QColor(70, 160, 220)), pack + QStringLiteral("Info/Icon_ctg.png")))
        return QStringLiteral("pack icon");
    return QString();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-title-data OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    try {
        error = Run(QDir::fromNativeSeparators(QString::fromLocal8Bit(argv[1])) + QLatin1Char('/'));
    } catch (const std::exception &E) {
        error = QString::fromLocal8Bit(E.what());
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make-title-data: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
