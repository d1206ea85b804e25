#include "shell/pathview.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/crosschecks.h"
#include "run/targettext.h"
#include "shell/chartframe.h"
#include "shell/contrast.h"
#include "shell/plotlines.h"

namespace {

const QColor modelhue(0x1f, 0x4e, 0x9c);
constexpr double linecontrast = 3;

QDoubleSpinBox* spin(const char* name, const char* spoken, double lo, double hi, int decimals, double value,
                     const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(spoken);
    box->setRange(lo, hi);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

PathView::PathView(QWidget* parent) : QWidget(parent) {
    setObjectName("PathView");
    // A glass quenched at the surface, taken back to where it came from.
    fromP_ = spin("PathFromP", "Path from pressure", 0, 100, 3, 10, " kbar");
    fromT_ = spin("PathFromT", "Path from temperature", -272, 3000, 0, 1300, QString::fromUtf8(" °C"));
    toP_ = spin("PathToP", "Path to pressure", 0, 100, 3, 0.001, " kbar");
    toT_ = spin("PathToT", "Path to temperature", -272, 3000, 0, 1200, QString::fromUtf8(" °C"));
    points_ = new QSpinBox;
    points_->setObjectName("PathPoints");
    points_->setAccessibleName("Path points");
    points_->setRange(2, 500);
    points_->setValue(50);
    points_->setKeyboardTracking(false);
    mode_ = new QComboBox;
    mode_->setObjectName("PathMode");
    mode_->addItem("Closed: Fe3+/FeTot held");
    mode_->addItem("Buffered: offset held");
    target_ = new QLineEdit("qfm+0");
    target_->setObjectName("PathTarget");
    target_->setToolTip("The offset held along a buffered path, as qfm+0.5, nno-1 or iw-2");
    target_->setEnabled(false);
    against_ = new QComboBox;
    against_->setObjectName("PathAgainst");
    against_->addItem("against pressure");
    against_->addItem("against temperature");

    // Three short rows, so that the chart keeps the page's width and height.
    auto* controls = new QGridLayout;
    controls->addWidget(new QLabel("From"), 0, 0);
    controls->addWidget(fromP_, 0, 1);
    controls->addWidget(fromT_, 0, 2);
    controls->addWidget(mode_, 0, 3);
    controls->addWidget(new QLabel("to"), 1, 0);
    controls->addWidget(toP_, 1, 1);
    controls->addWidget(toT_, 1, 2);
    controls->addWidget(target_, 1, 3);
    controls->addWidget(new QLabel("Points"), 2, 0);
    controls->addWidget(points_, 2, 1);
    controls->addWidget(against_, 2, 3);
    controls->setColumnStretch(3, 1);

    chart_ = new QChart;
    chart_->setObjectName("PathChart");
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    chart_->legend()->setAlignment(Qt::AlignTop);
    axisx_ = new QValueAxis;
    axisx_->setObjectName("PathAxisX");
    axisy_ = new QValueAxis;
    axisy_->setObjectName("PathAxisY");
    axisy_->setLabelFormat("%g");
    axisx_->setLabelFormat("%g");
    chart_->addAxis(axisx_, Qt::AlignBottom);
    chart_->addAxis(axisy_, Qt::AlignLeft);
    model_ = new QLineSeries;
    model_->setObjectName("path");
    roots_ = new QScatterSeries;
    roots_->setObjectName("pathroots");
    roots_->setName("every ratio that meets it");
    roots_->setMarkerSize(6);
    kc91_ = new QLineSeries;
    kc91_->setObjectName("pathKC1991");
    kc91_->setName("KC1991");
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{kc91_, model_, roots_}) {
        chart_->addSeries(s);
        s->attachAxis(axisx_);
        s->attachAxis(axisy_);
    }
    auto* view = new QChartView(chart_);
    view->setObjectName("PathPlot");
    view->setRenderHint(QPainter::Antialiasing);

    note_ = new QLabel;
    note_->setObjectName("PathNote");
    note_->setWordWrap(true);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(view, 1);
    layout->addWidget(note_);

    for (QDoubleSpinBox* box : {fromP_, fromT_, toP_, toT_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PathView::redraw);
    connect(points_, &QSpinBox::valueChanged, this, &PathView::redraw);
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int mode) {
        target_->setEnabled(mode == 1);
        redraw();
    });
    connect(target_, &QLineEdit::editingFinished, this, &PathView::redraw);
    connect(against_, &QComboBox::currentIndexChanged, this, &PathView::redraw);
    applypalette();
}

void PathView::showmelt(const quorvex::Melt* melt) {
    melt_ = melt ? std::optional(*melt) : std::nullopt;
    // Carried along only when in view: a run's records are chosen with the page out of sight.
    stale_ = true;
    if (isVisible()) redraw();
}

void PathView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) redraw();
}

void PathView::redraw() {
    stale_ = false;
    steps_.clear();
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{model_, roots_, kc91_}) s->clear();
    note_->clear();
    const bool buffered = mode_->currentIndex() == 1;
    const bool bypressure = against_->currentIndex() == 0;
    axisx_->setTitleText(bypressure ? "P (kbar)" : QString::fromUtf8("T (°C)"));
    axisy_->setTitleText(buffered ? "Fe3+/FeTot" : QString::fromUtf8("ΔQFM"));
    model_->setName(buffered ? "Fe3+/FeTot" : QString::fromUtf8("ΔQFM"));
    roots_->setVisible(buffered);
    if (!melt_) return;

    quorvex::PathSettings settings;
    settings.points = quorvex::pathline({fromP_->value(), fromT_->value()}, {toP_->value(), toT_->value()},
                                        points_->value());
    if (buffered) {
        const std::optional<quorvex::Target> target = parsetarget(target_->text().toStdString());
        if (!target) {
            note_->setText(QString::fromStdString(notatarget(target_->text().toStdString())));
            return;
        }
        settings.mode = quorvex::PathMode::buffered;
        settings.target = *target;
    }
    chart_->setTitle(QString::fromStdString(melt_->title) +
                     (buffered ? " at " + QString::fromStdString(describetarget(settings.target))
                               : QString(", Fe3+/FeTot %1").arg(melt_->ownratio, 0, 'f', 3)));
    steps_ = quorvex::evaluatepath(*melt_, settings);
    drawnpath_ = settings;

    const quorvex::EmpiricalModel& kc91 = quorvex::empiricalmodels().front();
    double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
    const auto add = [&](QXYSeries* series, double x, double y) {
        if (!std::isfinite(y)) return;
        series->append(x, y);
        xlo = std::min(xlo, x), xhi = std::max(xhi, x), ylo = std::min(ylo, y), yhi = std::max(yhi, y);
    };
    QStringList notes;
    for (const quorvex::PathStep& step : steps_) {
        const double x = bypressure ? step.point.P : step.point.celsius;
        const std::vector<quorvex::Result>& roots = step.solution.roots;
        if (buffered) {
            for (const quorvex::Result& r : roots) add(roots_, x, r.ratio);
            // The line follows the ratio where it is the only one.
            if (roots.size() == 1) add(model_, x, roots.front().ratio);
            add(kc91_, x, kc91.ratio(step.melt, quorvex::targetlogfo2(step.melt, settings.target)));
        } else {
            add(model_, x, roots.front().delqfm);
            add(kc91_, x, kc91.logfo2(step.melt, roots.front().ratio) - roots.front().qfm);
        }
        if (!step.diagnostics.empty())
            notes << QString("%1 kbar, %2 °C: %3")
                         .arg(step.point.P, 0, 'g', 4)
                         .arg(step.point.celsius, 0, 'g', 5)
                         .arg(QString::fromStdString(step.diagnostics.front()));
    }
    if (std::isfinite(xlo)) {
        const double xpad = xhi > xlo ? 0 : 1, ypad = yhi > ylo ? (yhi - ylo) * 0.05 : 0.1;
        axisx_->setRange(xlo - xpad, xhi + xpad);
        axisy_->setRange(ylo - ypad, yhi + ypad);
    }
    if (!notes.isEmpty())
        note_->setText(QString("%1 of %2 points: ").arg(notes.size()).arg(steps_.size()) + notes.front() +
                       (notes.size() > 1 ? QString::fromUtf8(" …") : QString()));
}

void PathView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applypalette();
}

void PathView::applypalette() {
    const QPalette p = palette();
    const QColor ground = p.color(QPalette::Base);
    paintchartframe(chart_, {axisx_, axisy_}, p);
    const QColor model = readable(modelhue, ground, linecontrast);
    model_->setPen(QPen(model, 2));
    roots_->setColor(model);
    roots_->setBorderColor(ground);
    kc91_->setPen(QPen(readable(empiricalhue(0), ground, linecontrast), 1.2, Qt::DashLine));
}
