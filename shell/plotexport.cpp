#include "shell/plotexport.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/typography.h"
#include "textio/errors.h"

namespace {

FileError failure(const QString& path, const QString& reason) {
    return FileError(QFile::encodeName(path).toStdString(), reason.toStdString());
}

// The pixels per inch the chart is laid out in at a journal's width: its
// type, 9 points on a screen of 96, then prints at some 7 points, as
// journals set a figure's lettering.
constexpr double layoutdpi = 125;
constexpr double mmperinch = 25.4;

// Height over width: a single column's figure near square, a double column's wide.
double aspect(double widthmm) { return widthmm > singlecolumn ? 0.5 : 0.8; }

const struct {
    const char* format;
    const char* suffix;
} formats[] = {{"PNG image", "png"}, {"SVG image", "svg"}, {"PDF document", "pdf"}};

// The chart drawn over the whole of `target` on `device`.
void render(QChart* chart, QPaintDevice* device, const QRectF& target) {
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    chart->scene()->render(&painter, target, chart->sceneBoundingRect());
}

}  // namespace

QStringList plotfilters() {
    QStringList filters;
    for (const auto& f : formats) filters << QString("%1 (*.%2)").arg(f.format, f.suffix);
    for (const auto& [name, mm] : {std::pair{"single", singlecolumn}, std::pair{"double", doublecolumn}})
        for (const auto& f : formats)
            filters << QString("%1, %2 column %3 mm%4 (*.%5)")
                           .arg(QString(f.format).section(' ', 0, 0), name)
                           .arg(mm)
                           .arg(QString(f.suffix) == "png" ? QString(", %1 dpi").arg(journaldpi) : QString(), f.suffix);
    return filters;
}

double filterwidth(const QString& filter) {
    for (double mm : {singlecolumn, doublecolumn})
        if (filter.contains(QString(" %1 mm").arg(mm))) return mm;
    return 0;
}

void saveplot(QChart* chart, const QString& path, double widthmm) {
    // Laid out again at the journal's width for the while it is drawn, then back as it was.
    const QSizeF shown = chart->size();
    struct Restore {
        QChart* chart;
        QSizeF size;
        ~Restore() {
            if (chart->size() != size) chart->resize(size);
        }
    } restore{chart, shown};
    if (widthmm > 0) {
        const double width = widthmm / mmperinch * layoutdpi;
        chart->resize(QSizeF(width, width * aspect(widthmm)));
        chart->layout()->activate();
        QCoreApplication::processEvents();
    }
    const QSizeF size = chart->size();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw failure(path, "cannot be created: " + file.errorString());
    const QString format = QFileInfo(path).suffix().toLower();
    if (format == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(), size));
        if (widthmm > 0) svg.setResolution(static_cast<int>(layoutdpi));
        svg.setTitle(logfo2text + " against " + ratiotext);
        render(chart, &svg, QRectF(QPointF(), size));
    } else if (format == "pdf") {
        QPdfWriter pdf(&file);
        pdf.setPageSize(widthmm > 0 ? QPageSize(QSizeF(widthmm, widthmm * aspect(widthmm)), QPageSize::Millimeter)
                                    : QPageSize(size, QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        pdf.setTitle(logfo2text + " against " + ratiotext);
        render(chart, &pdf, QRectF(0, 0, pdf.width(), pdf.height()));
    } else {
        // Drawn larger rather than enlarged: lines and text stay sharp.
        const double scale = widthmm > 0 ? journaldpi / layoutdpi : std::max(2.0, pngwidth / size.width());
        QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (widthmm > 0) {
            const int dotspermetre = static_cast<int>(std::lround(journaldpi / mmperinch * 1000));
            image.setDotsPerMeterX(dotspermetre);
            image.setDotsPerMeterY(dotspermetre);
        }
        image.fill(chart->backgroundBrush().color());
        render(chart, &image, QRectF(image.rect()));
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) throw failure(path, "could not be written: " + writer.errorString());
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) throw failure(path, "could not be written: " + file.errorString());
    file.close();
}
