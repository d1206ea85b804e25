#include "shell/fugacityplot.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <utility>
#include <cmath>

#include "model/constants.h"
#include "model/crosschecks.h"
#include "model/evaluate.h"
#include "run/fieldformat.h"
#include "run/recordspread.h"
#include "run/targettext.h"
#include "shell/chartframe.h"
#include "shell/contrast.h"
#include "shell/plotlabels.h"
#include "shell/typography.h"

namespace {

constexpr int starsize = 16;
constexpr int starroom = starsize / 2 + 4;  // pixels kept between the star's centre and the plot's edges
constexpr int tablemarker = 8;
constexpr int ownmarker = 12;
// The y axis's title as set, and as plain text to measure it by; the short one where the plot is too short for the unit.
const QString ytitle = logfo2html + QString::fromUtf8(" (<i>f</i>O₂ in bar)");
const QString ytitleplain = logfo2text + QString::fromUtf8(" (fO₂ in bar)");
constexpr int legendgap = 4;  // between the plot's axis texts and the legend, and around it

// Hues on a light ground; on another they are moved in lightness until readable.
const QColor curvehue(0x1f, 0x4e, 0x9c);
const QColor targethue(0xd3, 0x2f, 0x2f);
const QColor ownhue(0x00, 0x00, 0x00);
constexpr int measuredmarker = 11;
constexpr int barcap = 6;  // the width of an error bar's caps, in pixels
// The records of a plot of several: hues told apart by most readers, the
// colour-blind too; past them the same hues again, dashed.
const QColor recordhues[] = {QColor(0x00, 0x72, 0xb2), QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x9e, 0x73),
                             QColor(0xcc, 0x79, 0xa7), QColor(0xe6, 0x9f, 0x00), QColor(0x56, 0xb4, 0xe9),
                             QColor(0x59, 0x59, 0x59)};
constexpr double linecontrast = 3;  // lines and markers against the ground
constexpr double textcontrast = 4.5;
constexpr double bandcontrast = 1.6;  // the band against the ground: seen, yet lighter than any line
constexpr double bandedgecontrast = 2.2;  // its edges: the band holds in print, where a light tint fades

void showtip(const QPointF& p, bool state, const QString& heading) {
    if (state)
        QToolTip::showText(QCursor::pos(), (heading.isEmpty() ? "" : heading + "\n") +
                                               trueminus(QString("%1 %2\n%3 %4")
                                                             .arg(ratiotext).arg(p.x(), 0, 'f', 4)
                                                             .arg(logfo2text).arg(p.y(), 0, 'f', 3)));
    else
        QToolTip::hideText();
}

void showvalues(const QPointF& p, bool state) { showtip(p, state, {}); }

// "5 kbar, 1250 °C": where a record was taken, for its entry in the legend.
QString conditions(const quorvex::Melt& melt) {
    return trueminus(QString::fromUtf8("%1 kbar, %2 °C")
                         .arg(QString::number(melt.P, 'g', 6))
                         .arg(QString::fromStdString(fieldrounded(melt.T - celsiustokelvin, 0))));
}

// A tick's value with the decimals its step needs, and a true minus sign.
QString ticklabel(double value, double step) {
    if (std::abs(value) < step * 1e-9) value = 0;  // not "−0"
    const bool fixed = step >= 1e-4 && std::abs(value) < 1e7;
    const int decimals = fixed ? std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))) : 6;
    return trueminus(QString::number(value, fixed ? 'f' : 'g', decimals));
}

}  // namespace

std::vector<double> FugacityPlot::curveratios() { return plotratios(); }

double FugacityPlot::tickstep(double range) {
    if (!(range > 0) || !std::isfinite(range)) return 1;
    const double raw = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / power;
    return (norm < 1.5 ? 1 : norm < 3.5 ? 2 : norm < 7.5 ? 5 : 10) * power;
}

FugacityPlot::FugacityPlot(QWidget* parent) : QWidget(parent) {
    chart_ = new QChart;
    chart_->setObjectName("Chart");
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    // Placed by placelegend(), which wraps it into rows; attached, it would cut its names short.
    chart_->legend()->detachFromChart();
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->legend()->setBackgroundVisible(false);
    chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QFont small = chart_->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    chart_->legend()->setFont(small);
    QFont title = chart_->titleFont();
    title.setBold(true);
    title.setPointSizeF(small.pointSizeF());
    chart_->setTitleFont(title);

    axisx_ = new QValueAxis;
    axisx_->setObjectName("AxisX");
    axisx_->setTitleText(ratiotext);
    axisx_->setLabelFormat("%.1f");
    // Labelled by the plot itself, at each tick, so that a negative value takes a true minus sign.
    axisy_ = new QCategoryAxis;
    axisy_->setObjectName("AxisY");
    axisy_->setTitleText(ytitle);
    axisy_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Ticks at whole multiples of a round step, wherever the range ends.
    for (QValueAxis* axis : std::initializer_list<QValueAxis*>{axisx_, axisy_}) {
        QFont title = axis->titleFont();
        title.setBold(false);
        axis->setTitleFont(title);
        axis->setLabelsFont(small);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
    }
    axisx_->setTickInterval(0.1);
    chart_->addAxis(axisx_, Qt::AlignBottom);
    chart_->addAxis(axisy_, Qt::AlignLeft);

    curve_ = new QLineSeries;
    curve_->setObjectName("curve");
    curve_->setName(logfo2text);

    band_ = new QAreaSeries(new QLineSeries(this), new QLineSeries(this));
    band_->setParent(this);  // until the chart takes it
    band_->setObjectName("band");
    band_->setName(QString::fromUtf8("p16–p84"));
    connect(band_, &QAreaSeries::hovered, this, [](const QPointF& p, bool state) {
        showtip(p, state, QString::fromUtf8("Between p16 and p84 of the record's draws"));
    });

    table_ = new QScatterSeries;
    table_->setObjectName("table");
    table_->setName("table");  // short: the legend must fit beside the report at the design size
    table_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    table_->setMarkerSize(tablemarker);

    own_ = new QScatterSeries;
    own_->setObjectName("own");
    own_->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    own_->setMarkerSize(ownmarker);

    measured_ = new QScatterSeries;
    measured_->setObjectName("measured");
    measured_->setName(QString::fromUtf8("measured log fO₂"));
    measured_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    measured_->setMarkerSize(measuredmarker);
    connect(measured_, &QXYSeries::hovered, this,
            [](const QPointF& p, bool state) { showtip(p, state, "The log fO2 measured with the record"); });

    for (const BufferLine& b : bufferlines()) {
        auto* line = new QLineSeries(this);
        line->setObjectName(b.key);
        line->setName(b.name);
        levels_.push_back({line, maketag(b.name, b.name)});
        connect(line, &QXYSeries::hovered, this, [name = b.name](const QPointF& p, bool state) { showtip(p, state, name); });
    }
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) {
        auto* line = new QLineSeries(this);
        line->setObjectName(QString::fromUtf8(m.name.data(), static_cast<qsizetype>(m.name.size())));
        line->setName(line->objectName());
        modeltags_.push_back(maketag(line->name(), line->name()));
        const QString display = QString::fromUtf8(m.display.data(), static_cast<qsizetype>(m.display.size()));
        connect(line, &QXYSeries::hovered, this, [display](const QPointF& p, bool state) { showtip(p, state, display); });
        models_.push_back(line);
    }

    targetmark_ = new QScatterSeries;
    targetmark_->setObjectName("target");
    targetmark_->setName("target");
    targetmark_->setMarkerShape(QScatterSeries::MarkerShapeStar);
    targetmark_->setMarkerSize(starsize);
    targettag_ = maketag("target", {});

    setshown(PlotChoices{});
    connect(chart_, &QChart::plotAreaChanged, this, &FugacityPlot::placelabels);
    connect(chart_, &QChart::plotAreaChanged, this, &FugacityPlot::fitytitle);
    connect(chart_, &QGraphicsWidget::geometryChanged, this, &FugacityPlot::placelegend);
    connect(curve_, &QXYSeries::hovered, this, showvalues);
    connect(table_, &QXYSeries::hovered, this, showvalues);
    connect(targetmark_, &QXYSeries::hovered, this, showvalues);
    connect(own_, &QXYSeries::hovered, this,
            [](const QPointF& p, bool state) { showtip(p, state, "The record at its own " + ratiotext); });

    view_ = new QChartView(chart_);
    view_->setObjectName("Plot");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFocusPolicy(Qt::NoFocus);  // nothing in it answers keys
    view_->setMinimumSize(260, 180);

    note_ = new QLabel;
    note_->setObjectName("PlotNote");
    note_->setWordWrap(true);
    note_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(view_, 1);
    layout->addWidget(note_);
    applypalette();
}

FugacityPlot::Tag FugacityPlot::maketag(const QString& name, const QString& text) {
    Tag tag;
    tag.back = new QGraphicsRectItem(chart_);
    tag.back->setData(tagname, name);
    tag.back->setPen(Qt::NoPen);
    tag.back->setZValue(10);
    tag.back->hide();
    tag.text = new QGraphicsSimpleTextItem(text, tag.back);
    tag.text->setFont(chart_->legend()->font());
    tag.text->setPos(3, 1);
    return tag;
}

void FugacityPlot::puttag(const Tag& tag, const QRectF& box) {
    tag.back->setRect(0, 0, box.width(), box.height());
    tag.back->setPos(box.topLeft());
    tag.back->show();
}

void FugacityPlot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applypalette();
}

// Ground and text as the palette's, lines and markers of their own hue made readable on that ground.
void FugacityPlot::applypalette() {
    const QPalette p = palette();
    const QColor ground = p.color(QPalette::Base);
    paintchartframe(chart_, {axisx_, axisy_}, p);
    const QColor curve = readable(curvehue, ground, linecontrast);
    curve_->setPen(QPen(curve, 2));
    // Light enough that the lines over it keep their contrast, and on a dark
    // ground, where a blend differs less, taken further towards the curve.
    double t = 0.3;
    while (contrastratio(mix(ground, curve, t), ground) < bandcontrast && t < 0.6) t += 0.05;
    band_->setBrush(mix(ground, curve, t));
    while (contrastratio(mix(ground, curve, t), ground) < bandedgecontrast && t < 0.9) t += 0.05;
    band_->setPen(QPen(mix(ground, curve, t), 1, Qt::DotLine));
    markband();
    table_->setColor(curve);
    table_->setBorderColor(ground);
    // Black on a light ground, white on a dark one: apart from every hue drawn.
    own_->setColor(readable(ownhue, ground, textcontrast));
    own_->setBorderColor(ground);
    measured_->setColor(readable(ownhue, ground, textcontrast));
    measured_->setBorderColor(ground);
    for (std::size_t i = 0; i < several_.size(); ++i)
        several_[i]->setPen(QPen(readable(recordhue(i), ground, linecontrast), 2,
                                 i < std::size(recordhues) ? Qt::SolidLine : Qt::DashLine));
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const QColor hue = bufferlines()[i].hue;
        // The model's own dashed, the published buffers dash-dotted: told apart without their hues too.
        levels_[i].series->setPen(QPen(readable(hue, ground, linecontrast), 1.5,
                                       bufferlines()[i].named ? Qt::DashDotLine : Qt::DashLine));
        levels_[i].tag.text->setBrush(readable(hue, ground, textcontrast));
        levels_[i].tag.back->setBrush(ground);
    }
    for (std::size_t i = 0; i < models_.size(); ++i) {
        models_[i]->setPen(QPen(readable(empiricalhue(i), ground, linecontrast), 1.2));
        modeltags_[i].text->setBrush(readable(empiricalhue(i), ground, textcontrast));
        modeltags_[i].back->setBrush(ground);
    }
    const QColor star = readable(targethue, ground, linecontrast);
    targetmark_->setColor(star);
    targetmark_->setBorderColor(readable(star, ground, textcontrast));
    targettag_.text->setBrush(readable(targethue, ground, textcontrast));
    targettag_.back->setBrush(ground);
}

void FugacityPlot::setshown(const PlotChoices& choices) {
    for (std::size_t i = 0; i < levels_.size(); ++i) levels_[i].shown = choices.buffers.contains(bufferlines()[i].key);
    modelsshown_ = choices.empirical;
    attachseries();
}

// Only what is shown is in the chart, so that the legend lists no more; in
// one order, the star and the table points over the lines.
void FugacityPlot::attachseries() {
    for (QAbstractSeries* series : chart_->series()) {
        chart_->removeSeries(series);
        series->setParent(this);  // handed back without an owner
    }
    // The band behind everything; in the chart only while it has points, so
    // that the legend names it only then.
    if (band_->upperSeries()->count() > 0) {
        chart_->addSeries(band_);
        band_->attachAxis(axisx_);
        band_->attachAxis(axisy_);
    }
    const bool several = severalshown_ > 0;
    std::vector<QXYSeries*> shown;
    if (several)
        shown.insert(shown.end(), several_.begin(), several_.begin() + static_cast<std::ptrdiff_t>(severalshown_));
    else
        shown.push_back(curve_);
    // A plot of several names only the buffers it draws: those of the records' shared P and T.
    for (const LevelLine& l : levels_)
        if (l.shown && (!several || std::isfinite(l.level))) shown.push_back(l.series);
    if (modelsshown_ && !several) shown.insert(shown.end(), models_.begin(), models_.end());
    if (!several) shown.push_back(table_);
    shown.push_back(own_);
    if (measured_->count() > 0) shown.push_back(measured_);
    // The star only once a target is solved, so that the legend names none before.
    if (targetmark_->count() > 0) shown.push_back(targetmark_);
    for (QXYSeries* series : shown) {
        chart_->addSeries(series);
        series->attachAxis(axisx_);
        series->attachAxis(axisy_);
    }
    markband();
    placelegend();
}

// The band's entry in the legend a swatch of its colour: an area's own entry takes no colour from it.
void FugacityPlot::markband() {
    for (QLegendMarker* marker : chart_->legend()->markers(band_)) {
        marker->setShape(QLegend::MarkerShapeRectangle);
        marker->setBrush(band_->brush());
        marker->setPen(Qt::NoPen);
    }
}

// The y axis's title whole, rather than cut short, however short the plot.
void FugacityPlot::fitytitle() {
    const bool room = QFontMetrics(axisy_->titleFont()).horizontalAdvance(ytitleplain) <= chart_->plotArea().height();
    const QString title = room ? ytitle : logfo2html;
    if (axisy_->titleText() != title) axisy_->setTitleText(title);
}

// The legend along the foot of the chart, wrapped into rows as its width
// needs, and the plot raised above it.
void FugacityPlot::placelegend() {
    QLegend* legend = chart_->legend();
    const QSizeF whole = chart_->size();
    if (whole.width() < 4 * legendgap || whole.height() < 4 * legendgap) return;
    auto layout = [legend](const QRectF& box) {
        legend->setGeometry(box);
        legend->layout()->invalidate();
        legend->layout()->activate();
    };
    // A row breaks where the entry just placed would not fit again, so a wider
    // entry after a narrow one can run over the edge: the legend is narrowed to
    // where that entry begins, and its row then breaks before it.
    const double room = whole.width() - 2 * legendgap;
    double width = room;
    QRectF used;  // in the legend's own coordinates, which start at its top left corner
    for (int tries = 0; tries < 8; ++tries) {
        layout(QRectF(legendgap, 0, width, whole.height()));
        used = QRectF();
        double past = width;  // where the first entry over the edge begins
        for (QGraphicsItem* item : legend->childItems())
            for (QGraphicsItem* entry : item->childItems()) {
                if (!entry->isVisible()) continue;
                const QRectF box = legend->mapRectFromItem(entry, entry->boundingRect());
                used |= box;
                // One that begins a row is as narrow as it can be.
                if (box.right() > room && box.left() > 1) past = std::min(past, box.left());
            }
        if (used.right() <= room || past >= width) break;
        width = past;
    }
    const double height = std::ceil(used.bottom());
    layout(QRectF(legendgap, whole.height() - height - legendgap, width, height));
    QMargins margins = chart_->margins();
    margins.setBottom(static_cast<int>(height) + 2 * legendgap);
    if (margins != chart_->margins()) chart_->setMargins(margins);
}

void FugacityPlot::draw(const quorvex::Melt* melt, std::span<const quorvex::Result> answers, const quorvex::Target& target) {
    setband({}, {}, {});
    clearseveral();
    drawmelt(melt);
    marktarget(answers, target);
    fitaxes();
}

void FugacityPlot::drawmelt(const quorvex::Melt* melt) {
    chart_->setTitle(melt ? QString::fromStdString(melt->title) : QString());
    std::vector<double> ys;
    QStringList skipped;
    auto keep = [&ys](QList<QPointF>& points, double x, double y) {
        if (!std::isfinite(y)) return false;
        points.append({x, y});
        ys.push_back(y);
        return true;
    };

    QList<QPointF> curve, table;
    const std::vector<double> ratios = curveratios();
    if (melt) {
        const std::vector<double> logfo2 = quorvex::logfo2curve(*melt, ratios);
        int lost = 0;
        for (std::size_t i = 0; i < ratios.size(); ++i) lost += !keep(curve, ratios[i], logfo2[i]);
        if (lost) skipped << QString("%1 of %2 curve points").arg(lost).arg(curvepoints);
        const std::vector<double> tableratios(std::begin(quorvex::tableratios), std::end(quorvex::tableratios));
        const std::vector<double> tablelogfo2 = quorvex::logfo2curve(*melt, tableratios);
        lost = 0;
        for (std::size_t i = 0; i < tableratios.size(); ++i) lost += !keep(table, tableratios[i], tablelogfo2[i]);
        if (lost) skipped << QString("%1 of %2 table points").arg(lost).arg(tableratios.size());
    }
    curve_->replace(curve);
    // Where the record was taken, as a plot of several names each record's.
    curve_->setName(melt ? logfo2text + ", " + conditions(*melt) : logfo2text);
    table_->replace(table);
    QList<QPointF> own;
    if (melt) {
        const double ownlogfo2 = quorvex::logfo2curve(*melt, {melt->ownratio}).front();
        if (std::isfinite(melt->ownratio) && std::isfinite(ownlogfo2)) {
            own.append({melt->ownratio, ownlogfo2});
            ys.push_back(ownlogfo2);
        }
    }
    QList<QPointF> measured;
    if (melt && std::isfinite(melt->measuredlogfo2) && std::isfinite(melt->ownratio)) {
        measured.append({melt->ownratio, melt->measuredlogfo2});
        ys.push_back(melt->measuredlogfo2);
    }
    const bool measuredwas = measured_->count() > 0;
    measured_->replace(measured);
    if (measuredwas != !measured.isEmpty()) attachseries();
    own_->replace(own);
    own_->setName(own.isEmpty() ? QString("own ratio")
                                : QString("own ratio %1").arg(QString::fromStdString(fieldreal(melt->ownratio, 0, 4))));
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        LevelLine& l = levels_[i];
        const BufferLine& b = bufferlines()[i];
        const bool asked = melt && l.shown;
        l.level = asked ? bufferlevel(b, *melt) : NAN;
        if (std::isfinite(l.level))
            ys.push_back(l.level);
        else if (asked)
            skipped << b.name + " line";
        // Renamed rather than hidden: hiding a legend entry leaves the others overlapping.
        l.series->setName((asked && !std::isfinite(l.level) ? "no " : "") + b.name);
    }
    const std::span<const quorvex::EmpiricalModel> models = quorvex::empiricalmodels();
    for (std::size_t m = 0; m < models_.size(); ++m) {
        QList<QPointF> points;
        if (melt && modelsshown_) {
            int lost = 0;
            for (double r : ratios) lost += !keep(points, r, models[m].logfo2(*melt, r));
            if (lost) skipped << QString("%1 of %2 %3 points").arg(lost).arg(curvepoints).arg(models_[m]->name());
        }
        models_[m]->replace(points);
    }

    yfinite_ = !ys.empty();
    if (yfinite_) {
        ymin_ = *std::min_element(ys.begin(), ys.end());
        ymax_ = *std::max_element(ys.begin(), ys.end());
    }
    if (!skipped.isEmpty()) note_->setText("Not finite, so not drawn: " + skipped.join(", ") + ".");
    note_->setVisible(!skipped.isEmpty());
    placelegend();
}

QColor FugacityPlot::recordhue(std::size_t i) { return recordhues[i % std::size(recordhues)]; }

// Back to one record's plot: the curves of several out, their bars and colours gone.
void FugacityPlot::clearseveral() {
    for (const ErrorBar& bar : errorbars_) delete bar.item;
    errorbars_.clear();
    for (QScatterSeries* marks : {own_, measured_, targetmark_}) marks->clearPointsConfiguration();
    targetmark_->setName("target");
    if (std::exchange(severalshown_, 0) > 0) attachseries();
}

void FugacityPlot::drawseveral(std::span<const PlotRecord> records, const quorvex::Target& target) {
    setband({}, {}, {});
    clearseveral();
    chart_->setTitle({});
    targettag_.back->hide();
    const QColor ground = palette().color(QPalette::Base);
    const std::vector<double> ratios = curveratios();
    std::vector<double> ys;
    QStringList skipped;
    QList<QPointF> own, measured, stars;
    std::vector<QColor> owncolours, measuredcolours, starcolours;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const quorvex::Melt& melt = *records[i].melt;
        const QString title = QString::fromStdString(melt.title);
        const QColor hue = readable(recordhue(i), ground, linecontrast);
        if (i == several_.size()) {
            auto* line = new QLineSeries(this);
            line->setObjectName(QString("record %1").arg(i + 1));
            several_.push_back(line);
        }
        QLineSeries* line = several_[i];
        line->disconnect(this);
        connect(line, &QXYSeries::hovered, this, [title](const QPointF& p, bool state) { showtip(p, state, title); });
        line->setName(title + ", " + conditions(melt));
        line->setPen(QPen(hue, 2, i < std::size(recordhues) ? Qt::SolidLine : Qt::DashLine));
        QList<QPointF> curve;
        const std::vector<double> logfo2 = quorvex::logfo2curve(melt, ratios);
        for (std::size_t k = 0; k < ratios.size(); ++k)
            if (std::isfinite(logfo2[k])) {
                curve.append({ratios[k], logfo2[k]});
                ys.push_back(logfo2[k]);
            }
        if (curve.size() < static_cast<qsizetype>(ratios.size()))
            skipped << QString("%1 of %2 curve points of %3").arg(ratios.size() - curve.size()).arg(curvepoints).arg(title);
        line->replace(curve);

        const double ownlogfo2 = quorvex::logfo2curve(melt, {melt.ownratio}).front();
        if (std::isfinite(melt.ownratio) && std::isfinite(ownlogfo2)) {
            own.append({melt.ownratio, ownlogfo2});
            owncolours.push_back(hue);
            ys.push_back(ownlogfo2);
        }
        if (std::isfinite(melt.ownratio) && std::isfinite(melt.measuredlogfo2)) {
            measured.append({melt.ownratio, melt.measuredlogfo2});
            measuredcolours.push_back(hue);
            ys.push_back(melt.measuredlogfo2);
        }
        for (const quorvex::Result& answer : records[i].answers)
            if (std::isfinite(answer.ratio) && std::isfinite(answer.logfo2)) {
                stars.append({answer.ratio, answer.logfo2});
                starcolours.push_back(hue);
            }

        // The draws' p16 to p84 from the inputs, as the band: in log fO2 at the
        // record's own ratio, and in the ratio that meets the target, at the first that does.
        if (const std::optional<quorvex::Spreads>& spreads = records[i].spreads) {
            std::vector<std::pair<QPointF, QPointF>> ends;
            const quorvex::Spread& logfo2 = spreads->inputs[quorvex::drawnquantity::logfo2];
            if (std::isfinite(melt.ownratio) && std::isfinite(logfo2.p16) && std::isfinite(logfo2.p84))
                ends.push_back({{melt.ownratio, logfo2.p16}, {melt.ownratio, logfo2.p84}});
            const quorvex::Spread* ratio =
                spreads->targeted ? &spreads->inputs[quorvex::drawnquantity::targetratio] : nullptr;
            if (ratio && !stars.isEmpty() && !records[i].answers.empty() && std::isfinite(ratio->p16) &&
                std::isfinite(ratio->p84))
                ends.push_back({{ratio->p16, stars.back().y()}, {ratio->p84, stars.back().y()}});
            for (const auto& [from, to] : ends) {
                auto* item = new QGraphicsPathItem(chart_);
                item->setData(tagerrorbar, title);
                item->setPen(QPen(hue, 1.5));
                item->setZValue(5);
                errorbars_.push_back({item, from, to});
                ys.push_back(from.y());
                ys.push_back(to.y());
            }
        }
    }

    // Buffer lines at the records' P and T when they share them; else none, and said so.
    const quorvex::Melt& first = *records.front().melt;
    const bool shared = std::all_of(records.begin(), records.end(), [&first](const PlotRecord& r) {
        return r.melt->P == first.P && r.melt->T == first.T;
    });
    bool asked = false;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        LevelLine& l = levels_[i];
        asked = asked || l.shown;
        l.level = shared && l.shown ? bufferlevel(bufferlines()[i], first) : NAN;
        l.series->setName(bufferlines()[i].name);
        if (std::isfinite(l.level)) ys.push_back(l.level);
    }
    QStringList notes;
    if (asked && !shared) notes << "The buffer lines are drawn for records of one pressure and temperature.";
    if (modelsshown_) notes << "The empirical models' curves are drawn for one record at a time.";
    if (!skipped.isEmpty()) notes << "Not finite, so not drawn: " + skipped.join(", ") + ".";
    note_->setText(notes.join(' '));
    note_->setVisible(!notes.isEmpty());

    own_->replace(own);
    own_->setName("own ratio");
    measured_->replace(measured);
    targetmark_->replace(stars);
    const std::pair<QScatterSeries*, const std::vector<QColor>*> coloured[] = {
        {own_, &owncolours}, {measured_, &measuredcolours}, {targetmark_, &starcolours}};
    for (const auto& [marks, colours] : coloured)
        for (std::size_t k = 0; k < colours->size(); ++k)
            marks->setPointConfiguration(static_cast<int>(k), QXYSeries::PointConfiguration::Color, (*colours)[k]);
    targetmark_->setName(trueminus(QString::fromStdString("target " + describetarget(target))));

    yfinite_ = !ys.empty();
    if (yfinite_) {
        ymin_ = *std::min_element(ys.begin(), ys.end());
        ymax_ = *std::max_element(ys.begin(), ys.end());
    }
    severalshown_ = records.size();
    attachseries();
    fitaxes();
}

// Each error bar from its two ends as the plot now places them, with caps across them.
void FugacityPlot::placeerrorbars() {
    const bool laidout = chart_->plotArea().isValid() && own_->chart() == chart_;
    for (const ErrorBar& bar : errorbars_) {
        bar.item->setVisible(laidout);
        if (!laidout) continue;
        const QPointF a = chart_->mapToPosition(bar.from, own_), b = chart_->mapToPosition(bar.to, own_);
        const QPointF across = bar.from.x() == bar.to.x() ? QPointF(barcap / 2.0, 0) : QPointF(0, barcap / 2.0);
        QPainterPath path(a);
        path.lineTo(b);
        for (const QPointF& end : {a, b}) {
            path.moveTo(end - across);
            path.lineTo(end + across);
        }
        bar.item->setPath(path);
    }
}

void FugacityPlot::setband(const std::vector<double>& ratios, const std::vector<double>& p16, const std::vector<double>& p84) {
    const bool was = band_->upperSeries()->count() > 0;
    QList<QPointF> low, high;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        low.append({ratios[i], p16[i]});
        high.append({ratios[i], p84[i]});
        ymin_ = yfinite_ ? std::min(ymin_, p16[i]) : p16[i];
        ymax_ = yfinite_ ? std::max(ymax_, p84[i]) : p84[i];
        yfinite_ = true;
    }
    band_->lowerSeries()->replace(low);
    band_->upperSeries()->replace(high);
    if (was != !ratios.empty()) attachseries();
    if (!ratios.empty()) fitaxes();
}

void FugacityPlot::marktarget(std::span<const quorvex::Result> answers, const quorvex::Target& target) {
    QList<QPointF> mark;
    std::string ratios;
    for (const quorvex::Result& answer : answers) {
        if (std::isfinite(answer.ratio) && std::isfinite(answer.logfo2)) mark.append({answer.ratio, answer.logfo2});
        ratios += (ratios.empty() ? "" : ", ") + fieldreal(answer.ratio, 0, 4);
    }
    if (!answers.empty()) targettag_.text->setText(trueminus(QString::fromStdString(describetarget(target) + ": " + ratios)));
    const bool was = targetmark_->count() > 0;
    targetmark_->replace(mark);
    if (was != !mark.isEmpty()) attachseries();
}

void FugacityPlot::fitaxes() {
    const bool marked = targetmark_->count() > 0;
    double markright = 0;
    double lo = yfinite_ ? ymin_ : -15, hi = yfinite_ ? ymax_ : 0;
    for (const QPointF& m : targetmark_->points()) {
        markright = std::max(markright, m.x());
        lo = std::min(lo, m.y());
        hi = std::max(hi, m.y());
    }
    for (const QScatterSeries* marks : {own_, measured_})
        for (const QPointF& m : marks->points()) markright = std::max(markright, m.x());

    // The solver searches up to a ratio of 0.999, and a melt may have been
    // analysed above 0.8: widen the plot rather than hide either. A little
    // room at both ends keeps the end points whole.
    const double xspan = markright > curvehigh ? 1.0 : curvehigh;
    double xlo = -xspan * 0.025, xhi = xspan * 1.025;
    // Room in proportion to the values too: half a unit is lost in rounding
    // beside a level of 1e300, which an absurd pressure gives, and an axis of
    // no width never ends laying out its ticks.
    const double pad = std::max({0.5, (hi - lo) * 0.04, std::max(std::abs(lo), std::abs(hi)) * 1e-3});
    lo -= pad;
    hi += pad;
    // The star whole inside the plot, however close to an edge its point lies;
    // before the chart is first laid out, a plot area of a usual size is assumed.
    if (marked) {
        const QRectF area = chart_->plotArea();
        const QSizeF pixels = area.width() > 50 && area.height() > 50 ? area.size() : QSizeF(300, 200);
        const double rx = starroom * (xhi - xlo) / pixels.width(), ry = starroom * (hi - lo) / pixels.height();
        for (const QPointF& m : targetmark_->points()) {
            xlo = std::min(xlo, m.x() - rx);
            xhi = std::max(xhi, m.x() + rx);
            lo = std::min(lo, m.y() - ry);
            hi = std::max(hi, m.y() + ry);
        }
    }
    axisx_->setRange(xlo, xhi);
    // The axis lays out its ticks at each change: the old ones go before the
    // range changes, never the last record's over this one's range, which may be 1e300 wide.
    for (const QString& label : axisy_->categoriesLabels()) axisy_->remove(label);
    axisy_->setRange(lo, hi);
    axisy_->setStartValue(lo);
    const double step = tickstep(hi - lo);
    for (double k = std::ceil(lo / step); k * step <= hi; ++k) axisy_->append(ticklabel(k * step, step), k * step);

    // Buffer lines span the whole x range.
    for (LevelLine& l : levels_) {
        QList<QPointF> line;
        if (std::isfinite(l.level)) line = {{xlo, l.level}, {xhi, l.level}};
        l.series->replace(line);
    }
    placelabels();
}

// The target's label first, by its star; then each buffer's name by its
// line, nearest the right end where no other line, marker or label is.
void FugacityPlot::placelabels() {
    const QRectF area = chart_->plotArea();
    const bool laidout = area.isValid();
    auto topixels = [this](const QXYSeries* series) {
        QPolygonF line;
        if (series->chart() != chart_) return line;  // not shown
        for (const QPointF& p : series->points()) line << chart_->mapToPosition(p, const_cast<QXYSeries*>(series));
        return line;
    };
    auto boxsize = [](const Tag& tag) {
        const QRectF text = tag.text->boundingRect();
        return QSizeF(text.width() + 6, text.height() + 2);
    };

    std::vector<QPolygonF> lines{topixels(curve_)};
    for (std::size_t i = 0; i < severalshown_; ++i) lines.push_back(topixels(several_[i]));
    for (const QLineSeries* model : models_)
        if (QPolygonF line = topixels(model); !line.isEmpty()) lines.push_back(line);
    std::vector<QPolygonF> levellines(levels_.size());
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        levellines[i] = topixels(levels_[i].series);
        if (!levellines[i].isEmpty()) lines.push_back(levellines[i]);
    }
    std::vector<QRectF> taken;
    // A line's label only where it is clear of every line, marker and label:
    // where they crowd, the legend alone names the line, and so does hovering.
    auto putfree = [&](const Tag& tag, const std::vector<QRectF>& candidates) {
        const std::optional<QRectF> box = freeplace(candidates, area, lines, taken);
        tag.back->setVisible(box.has_value());
        if (!box) return;
        puttag(tag, *box);
        taken.push_back(*box);
    };
    for (const QPointF& p : topixels(table_)) taken.emplace_back(p.x() - tablemarker / 2, p.y() - tablemarker / 2, tablemarker, tablemarker);
    for (const QPointF& p : topixels(own_)) taken.emplace_back(p.x() - ownmarker / 2, p.y() - ownmarker / 2, ownmarker, ownmarker);

    // A plot of several names its targets in the legend alone.
    const bool marked = targetmark_->count() > 0 && laidout && severalshown_ == 0;
    targettag_.back->setVisible(marked);
    if (marked) {
        const QPointF at = chart_->mapToPosition(targetmark_->at(0), targetmark_);
        const QRectF star(at.x() - starsize / 2, at.y() - starsize / 2, starsize, starsize);
        const QSizeF s = boxsize(targettag_);
        const std::vector<QRectF> candidates = {
            {QPointF(at.x() - 8 - s.width(), at.y() - 6 - s.height()), s}, {QPointF(at.x() + 8, at.y() - 6 - s.height()), s},
            {QPointF(at.x() + 8, at.y() + 6), s},                        {QPointF(at.x() - 8 - s.width(), at.y() + 6), s},
            {QPointF(at.x() - s.width() / 2, at.y() - 10 - s.height()), s}, {QPointF(at.x() - s.width() / 2, at.y() + 10), s}};
        taken.push_back(star);
        QRectF box = placelabel(candidates, area, lines, taken);
        // Nowhere inside: kept inside all the same, readable on its own ground.
        box.moveLeft(std::clamp(box.left(), area.left(), std::max(area.left(), area.right() - box.width())));
        box.moveTop(std::clamp(box.top(), area.top(), std::max(area.top(), area.bottom() - box.height())));
        puttag(targettag_, box);
        taken.push_back(box);
    }

    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Tag& tag = levels_[i].tag;
        const QPolygonF& line = levellines[i];
        const bool inside = laidout && !line.isEmpty() && line.front().y() >= area.top() && line.front().y() <= area.bottom();
        tag.back->setVisible(inside);
        if (!inside) continue;
        const double y = line.front().y();
        const QSizeF s = boxsize(tag);
        // Just above the line first, then just below; nearest the right end, then in finer steps.
        std::vector<QRectF> candidates;
        for (double step : {s.width() + 8, 12.0})
            for (double top : {y - s.height() - 2, y + 2})
                for (double x = area.right() - 4 - s.width(); x >= area.left() + 4; x -= step)
                    candidates.emplace_back(QPointF(x, top), s);
        putfree(tag, candidates);
    }

    // An empirical model's name beside its curve, as near its right end as is free.
    for (std::size_t i = 0; i < models_.size(); ++i) {
        const Tag& tag = modeltags_[i];
        const QPolygonF curve = topixels(models_[i]);
        tag.back->setVisible(laidout && !curve.isEmpty());
        if (!tag.back->isVisible()) continue;
        const QSizeF s = boxsize(tag);
        std::vector<QRectF> candidates;
        for (qsizetype k = curve.size() - 1; k >= 0; k -= 8) {
            const QPointF at = curve[k];
            candidates.insert(candidates.end(), {QRectF(QPointF(at.x() + 3, at.y() + 3), s),
                                                 QRectF(QPointF(at.x() - 3 - s.width(), at.y() - 3 - s.height()), s),
                                                 QRectF(QPointF(at.x() + 3, at.y() - 3 - s.height()), s),
                                                 QRectF(QPointF(at.x() - 3 - s.width(), at.y() + 3), s)});
        }
        putfree(tag, candidates);
    }
    placeerrorbars();
}
