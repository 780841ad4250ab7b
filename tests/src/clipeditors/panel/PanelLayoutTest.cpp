// Every category of the panel at the widths its container takes in the main window: no control
// sticks out of its parent and no two shown controls side by side cover each other.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/ImageButton.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

using paneltest::TPanelTestHost;

QString NameOf(const QWidget *W)
{
    const TControl *c = TControl::FromWidget(const_cast<QWidget *>(W));
    return c && !c->Name().isEmpty() ? c->Name() : QString::fromLatin1(W->metaObject()->className());
}

QString PathOf(const QWidget *W, const QWidget *Root)
{
    QStringList names;
    for (const QWidget *w = W; w && w != Root; w = w->parentWidget())
        if (TControl::FromWidget(const_cast<QWidget *>(w)))
            names.prepend(NameOf(w));
    return names.join(QLatin1Char('/'));
}

// The speed's value is written on its bubble picture.
bool IsBubble(const QWidget *A, const QWidget *B)
{
    const QStringList pair{NameOf(A), NameOf(B)};
    return pair.contains(QStringLiteral("ImageSpeed")) && pair.contains(QStringLiteral("SpeedValueLabel"));
}

// What is wrong under Root, one line a fault.
QStringList LayoutFaults(const QWidget *Root)
{
    QStringList faults;
    QList<const QWidget *> shown;
    for (const QObject *o : Root->children())
        if (const auto *w = qobject_cast<const QWidget *>(o); w && w->isVisibleTo(Root->window()))
            shown.append(w);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *w = shown[i];
        const QRect at = w->geometry();
        if (at.isEmpty())
            continue;
        if (!Root->rect().contains(at))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                          .arg(PathOf(w, Root->window()))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height())
                          .arg(Root->width())
                          .arg(Root->height());
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (!shown[j]->geometry().isEmpty() && at.intersects(shown[j]->geometry()) &&
                !IsBubble(w, shown[j]))
                faults << QStringLiteral("%1 covers %2").arg(PathOf(w, Root->window()), NameOf(shown[j]));
        faults << LayoutFaults(w);
    }
    return faults;
}

TEST(PanelLayoutTest, EveryCategoryFitsTheContainersWidths)
{
    TPanelTestHost host;
    const struct {
        const char *Kind;
        int32_t Index;
    } clips[] = {{"video", host.AddVideo()}, {"photo", host.AddPhoto()}, {"title", host.AddTitle()}};
    // The background choices show too: the clips stand fitted in the frame.
    host.StretchEnabled = true;
    for (const auto &clip : clips)
        host.ItemAt(clip.Index)->PositionInfo.Tp = 1;
    // The photo's blurred background shows its rows of bars.
    host.ItemAt(clips[1].Index)->BlurInfo.UseBackgroundBlur = true;
    TFormOptions form(nullptr, &host);
    form.SetClientHeight(700);
    // The smallest main window, the container at 1600 x 1000, the design and a wide container.
    for (const int32_t width : {380, 435, 659, 1400}) {
        form.SetClientWidth(width);
        for (const auto &clip : clips) {
            host.Select(clip.Index);
            form.RefrOptions();
            for (int32_t c = 0; c < 5; ++c) {
                const auto category = TOptionsCategory(c);
                if (!form.CategoryButton(category)->Visible())
                    continue;
                form.ShowCategory(category);
                form.Realign();
                SCOPED_TRACE(testing::Message() << clip.Kind << " at " << width << ", category " << c);
                const QWidget *section = form.CategoryPanel(category)->Widget();
                ASSERT_TRUE(section->isVisibleTo(form.Widget()));
                // The section takes the scroll box's client width and no more.
                EXPECT_LE(form.PanelScroll->Width(), form.ScrollBox->ClientWidth());
                EXPECT_LE(form.CategoryPanel(category)->Width(), form.PanelScroll->Width());
                const QStringList faults = LayoutFaults(section);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

// Opened with no clip selected the panel keeps its design rows, all of them shown: they still fit.
TEST(PanelLayoutTest, WithoutAClipEveryCategoryFits)
{
    TPanelTestHost host;
    host.AddPhoto();
    host.Select(-1);
    for (const int32_t width : {380, 659, 1400}) {
        TFormOptions form(nullptr, &host);
        form.SetClientHeight(700);
        form.SetClientWidth(width);
        form.RefrOptions();
        for (int32_t c = 0; c < 5; ++c) {
            const auto category = TOptionsCategory(c);
            form.ShowCategory(category);
            form.Realign();
            SCOPED_TRACE(testing::Message() << "at " << width << ", category " << c);
            const QStringList faults = LayoutFaults(form.CategoryPanel(category)->Widget());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A scaled screen widens the category column by the scale; a narrow container narrows it, never
// below its least width.
TEST(PanelLayoutTest, TheCategoryColumnFollowsScaleAndContainer)
{
    const struct {
        int32_t FormWidth;
        double Scale;
        int32_t Column;
    } cases[] = {{659, 1.0, 167},  {1400, 1.0, 167}, {435, 1.0, 121}, {300, 1.0, 120},
                 {1400, 1.5, 251}, {700, 1.5, 196},  {300, 1.5, 180}};
    for (const auto &c : cases)
        EXPECT_EQ(CategoryColumnWidth(c.FormWidth, c.Scale), c.Column) << c.FormWidth << " at " << c.Scale;
}

// A title card's improvements have no filters: the section and the scroll end under its options.
TEST(PanelLayoutTest, ATitleCardsImprovementsEndUnderItsOptions)
{
    TPanelTestHost host;
    const int32_t photo = host.AddPhoto();
    const int32_t title = host.AddTitle();
    host.Select(photo);
    TFormOptions form(nullptr, &host);
    form.ShowCategory(TOptionsCategory::Improvement);
    const int32_t full = form.PanelImprovement->Height();
    EXPECT_EQ(full, form.PanelImprovementMainHeight);
    host.Select(title);
    form.RefrOptions();
    const TPanel *filters = dynamic_cast<TPanel *>(form.FindComponent(QStringLiteral("PanelFilters")));
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(form.PanelImprovement->Height(), full - filters->Height());
    EXPECT_EQ(form.PanelScroll->Height(), form.PanelImprovement->Height() + 10);
    host.Select(photo);
    form.RefrOptions();
    EXPECT_EQ(form.PanelImprovement->Height(), full);
}

} // namespace
