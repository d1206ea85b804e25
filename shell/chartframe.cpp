#include "shell/chartframe.h"

#include <QLegend>

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

void paintchartframe(QChart* chart, std::initializer_list<QValueAxis*> axes, const QPalette& palette) {
    const QColor ground = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    chart->setBackgroundBrush(ground);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->setLabelColor(text);
    chart->setTitleBrush(text);
    for (QValueAxis* axis : axes) {
        axis->setLabelsBrush(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(mix(ground, text, 0.6));
        axis->setGridLineColor(mix(ground, text, 0.15));
    }
}
