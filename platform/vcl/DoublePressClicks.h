#pragma once
// Buttons click on every press, the second press of a double click too, as push buttons do; other
// controls take that press as their double click alone.
class QWidget;

void MarkClicksOnDoublePress(QWidget *Widget);
bool ClicksOnDoublePress(const QWidget *Widget);
