#include "shell/plotlabels.h"

#include <QLineF>
#include <algorithm>

bool crosses(const QRectF& box, const QPolygonF& line) {
    const QLineF edges[4] = {{box.topLeft(), box.topRight()},
                             {box.topRight(), box.bottomRight()},
                             {box.bottomRight(), box.bottomLeft()},
                             {box.bottomLeft(), box.topLeft()}};
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (box.contains(line[i])) return true;
        if (i == 0) continue;
        const QLineF segment(line[i - 1], line[i]);
        for (const QLineF& edge : edges)
            if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection) return true;
    }
    return false;
}

namespace {

bool clearof(const QRectF& box, const std::vector<QRectF>& taken) {
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); });
}

}  // namespace

std::optional<QRectF> freeplace(const std::vector<QRectF>& candidates, const QRectF& area,
                                const std::vector<QPolygonF>& lines, const std::vector<QRectF>& taken) {
    for (const QRectF& box : candidates)
        if (area.contains(box) && clearof(box, taken) &&
            std::none_of(lines.begin(), lines.end(), [&](const QPolygonF& l) { return crosses(box, l); }))
            return box;
    return std::nullopt;
}

QRectF placelabel(const std::vector<QRectF>& candidates, const QRectF& area, const std::vector<QPolygonF>& lines,
                  const std::vector<QRectF>& taken) {
    if (const std::optional<QRectF> free = freeplace(candidates, area, lines, taken)) return *free;
    // A line under a label is hidden by its ground; another label would not be.
    for (const QRectF& box : candidates)
        if (area.contains(box) && clearof(box, taken)) return box;
    for (const QRectF& box : candidates)
        if (area.contains(box)) return box;
    return candidates.empty() ? QRectF() : candidates.front();
}
