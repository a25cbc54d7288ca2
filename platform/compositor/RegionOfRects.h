#pragma once

#include <QRect>
#include <QRegion>

#include <span>

namespace corvane {

// The region that `rects` cover together (empty ones cover nothing), equal to
// uniting them one by one but made in one pass: QRegion builds a new region for
// each rectangle it unites with one that overlaps it, which costs more than
// most of a frame. Meant for the few dozen rectangles of a frame's changes; any
// thread.
QRegion regionOfRects(std::span<const QRect> rects);

} // namespace corvane
