#pragma once
// Where a plot label goes: at the first of its candidate places that lies
// inside the plot area, where no line runs through it and no label or marker
// placed before lies.
#include <QPolygonF>
#include <QRectF>
#include <optional>
#include <vector>

// Whether a line through the points passes through the box.
bool crosses(const QRectF& box, const QPolygonF& line);

// The first candidate inside the area that no line crosses and no label or
// marker takes; none when there is no such place.
std::optional<QRectF> freeplace(const std::vector<QRectF>& candidates, const QRectF& area,
                                const std::vector<QPolygonF>& lines, const std::vector<QRectF>& taken);

// The first candidate that is free; else the first inside the area that no
// label or marker takes; else the first inside; else the first.
QRectF placelabel(const std::vector<QRectF>& candidates, const QRectF& area, const std::vector<QPolygonF>& lines,
                  const std::vector<QRectF>& taken);
