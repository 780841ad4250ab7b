/*
 * Covers an image list's contents and its ties to the controls that draw from it. One test counts
 * the change notices while pictures are added, masked and deleted. The other shows that a button
 * and a menu item follow the list as it is filled or changed, and let go of it when it is freed.
 */
#include "platform/vcl/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

#include "StdControlsSupport.h"

#include <QAction>
#include <QIcon>

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{
QImage Filled(int W, int H, QColor C)
{
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(C);
    return img;
}
} // namespace

TEST(ImageList, AddsScaledPicturesAndStripsAndTellsItsLinks)
{
    TImageList list(nullptr, 16, 16);
    TChangeLink link;
    int changes = 0;
    link.OnChange = [&](TObject *) { ++changes; };
    list.RegisterChanges(&link);

    // Twice the cell size in both directions is scaled down to one picture, not cut into several.
    EXPECT_EQ(list.Add(Filled(32, 32, Qt::red)), 0);
    EXPECT_EQ(list.GetImage(0).size(), QSize(16, 16));
    // A strip of three cells gives three pictures.
    QImage strip = Filled(48, 16, Qt::green);
    // x 16 is the start of the strip's second cell, which lands at index 2 because the strip began
    // at 1.
    strip.setPixelColor(16, 0, Qt::blue);
    EXPECT_EQ(list.Add(strip), 1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetImage(2).pixelColor(0, 0), QColor(Qt::blue));
    // The mask colour becomes transparent.
    QImage masked = Filled(16, 16, Qt::magenta);
    masked.setPixelColor(3, 3, Qt::black);
    EXPECT_EQ(list.AddMasked(masked, static_cast<TColor>(0xFF00FF)), 4);
    EXPECT_EQ(qAlpha(list.GetImage(4).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(list.GetImage(4).pixel(3, 3)), 255);
    EXPECT_EQ(list.Add(QImage()), -1);
    EXPECT_TRUE(list.GetImage(9).isNull());
    EXPECT_THROW(list.Delete(9), EListError);
    list.Delete(0);
    // Two Add calls, AddMasked and Delete(0) each notify once; the empty image and the refused
    // Delete(9) do not.
    EXPECT_EQ(changes, 4);
    list.UnRegisterChanges(&link);
    list.Clear();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(link.Sender(), nullptr);
}

TEST(ImageList, SpeedButtonsAndMenuItemsShowTheirImageIndex)
{
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 100, 100);
    auto *list = new TImageList(&host, 8, 8);
    list->Add(Filled(8, 8, Qt::red));
    list->Add(Filled(8, 8, Qt::blue));

    auto *button = new TSpeedButton(&host);
    button->SetParent(&host);
    button->SetBounds(0, 0, 20, 20);
    button->SetFlat(true);
    button->SetImages(list);
    button->SetImageIndex(1);
    EXPECT_EQ(QColor(Grab(button->Widget()).pixel(10, 10)), QColor(Qt::blue));
    // Replace has to reach the button without SetImages being called again.
    list->Replace(1, Filled(8, 8, Qt::green));
    EXPECT_EQ(QColor(Grab(button->Widget()).pixel(10, 10)), QColor(Qt::green));

    TPopupMenu menu(nullptr);
    auto *item = new TMenuItem(&menu);
    item->SetImageIndex(0);
    menu.Items()->Add(item);
    // The item has its index already, but no icon until the menu gets a list.
    EXPECT_TRUE(item->Action()->icon().isNull());
    menu.SetImages(list);
    ASSERT_FALSE(item->Action()->icon().isNull());
    EXPECT_EQ(item->Action()->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    // A freed list leaves the users without pictures.
    delete list;
    EXPECT_EQ(button->Images(), nullptr);
    EXPECT_EQ(menu.Images(), nullptr);
    EXPECT_TRUE(item->Action()->icon().isNull());
}
