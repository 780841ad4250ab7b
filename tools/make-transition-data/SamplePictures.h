#pragma once
// The two sample pictures the transition preview moves between, drawn by code.
#include <QImage>

constexpr int SampleWidth = 1280;
constexpr int SampleHeight = 720;

// A warm evening: a sky running from blue to orange, the sun low over layered hills.
QImage DrawSampleA();
// A cool sea: a bright teal sky with floating bubbles over rolling waves.
QImage DrawSampleB();
