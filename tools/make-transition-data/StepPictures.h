#pragma once
// The catalogue's pictures: each transition drawn at 40 % of its way from sample A to sample B.
#include <QString>

class QImage;

constexpr int StepWidth = 130;
constexpr int StepHeight = 100;
constexpr int StepPercent = 40;

// Writes "Main/<n>.png" for every icon number, "Gradient/1.png" to "Gradient/60.png" (through the
// masks "<MaskFolder>/0.jpg" to "59.jpg") and "WithVideo/0.png", "1.png" into Folder. An error text,
// or empty.
QString WriteStepPictures(const QImage &A, const QImage &B, const QString &MaskFolder, const QString &Folder);
