#pragma once
// A title document the players and the still-picture tests both show: a 400 x 300 red page with a
// green rectangle over its centre half that shows during the first half of the title's length.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace testsupport
{

inline QString TimedRectTitle(int64_t Ms)
{
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({400, 300});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    page->Fill()->SetSolid(0xFFFF0000u);
    auto *layer = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    layer->SetLocation({100, 75, 300, 225});
    layer->Fill()->SetSolid(0xFF00FF00u);
    layer->SetID(7);
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("UserDataLayers"), nullptr);
    xml.WriteInteger(root, QStringLiteral("TotalDuration"), Ms);
    xml.WriteInteger(root, QStringLiteral("LayersCount"), 1);
    TElementDocXML *item = xml.AddElementXML(QStringLiteral("Layer_0"), root);
    xml.WriteInteger(item, QStringLiteral("ID"), 7);
    xml.WriteInteger(item, QStringLiteral("CutBegin"), 0);
    xml.WriteInteger(item, QStringLiteral("CutEnd"), Ms / 2);
    view->SetUserData(xml.SimploXML()->AsString(false));
    QString text;
    EXPECT_TRUE(view->SaveToString(text));
    return text;
}

} // namespace testsupport
