#pragma once
// A chart's ground, legend, title and axes in the palette's colours, shared
// by the plots of the window, so that each follows a dark or light desktop alike.
#include <QChart>
#include <QPalette>
#include <QValueAxis>
#include <initializer_list>

// `a` blended towards `b` by t, 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t);

void paintchartframe(QChart* chart, std::initializer_list<QValueAxis*> axes, const QPalette& palette);
