#include "shell/resultsview.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "model/calcmodel.h"
#include "run/fieldformat.h"
#include "run/runfile.h"

namespace {

constexpr double curvelow = 0.005;
constexpr double curvehigh = 0.8;
constexpr int curvepoints = 200;

struct BufferLook {
    const char* name;
    QColor colour;
    int labelright;  // pixels from the plot's right edge, staggered so that names of close buffers never meet
};
const BufferLook bufferlooks[3] = {
    {"QFM", QColor(0x2e, 0x7d, 0x32), 4},
    {"NNO", QColor(0x8e, 0x24, 0xaa), 44},
    {"CCO", QColor(0x8d, 0x5a, 0x2b), 84},
};

// Report conventions for values that are no numbers ("Nan", "+Inf").
QString number(double v, int decimals) { return QString::fromStdString(fieldreal(v, 0, decimals)); }

QLabel* valuelabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void showtip(const QPointF& p, bool state) {
    if (state)
        QToolTip::showText(QCursor::pos(), QString("Fe3+/FeTot %1\nlog fO2 %2").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 3));
    else
        QToolTip::hideText();
}

}  // namespace

std::vector<double> ResultsView::curveratios() {
    // Evenly spaced in log ratio: log fO2 goes roughly with log Fe3+/Fe2+.
    std::vector<double> ratios(curvepoints);
    for (int i = 0; i < curvepoints; ++i)
        ratios[i] = curvelow * std::pow(curvehigh / curvelow, static_cast<double>(i) / (curvepoints - 1));
    ratios.front() = curvelow;
    ratios.back() = curvehigh;
    return ratios;
}

QString ResultsView::warningtext(const InputWarning& w) {
    QString text = QString("line %1").arg(w.line);
    if (!w.title.empty()) text += " (" + QString::fromStdString(w.title) + ")";
    return text + ": " + QString::fromStdString(w.message);
}

ResultsView::ResultsView(QWidget* parent) : QWidget(parent) {
    setObjectName("Results");

    recordbox_ = new QComboBox;
    recordbox_->setObjectName("RecordBox");
    recordbox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    recordbox_->setMinimumContentsLength(12);
    auto* recordlabel = new QLabel("&Record");
    recordlabel->setBuddy(recordbox_);
    auto* recordrow = new QHBoxLayout;
    recordrow->addWidget(recordlabel);
    recordrow->addWidget(recordbox_, 1);

    chart_ = new QChart;
    chart_->setObjectName("Chart");
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QFont small = chart_->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    chart_->legend()->setFont(small);

    axisx_ = new QValueAxis;
    axisx_->setObjectName("AxisX");
    axisx_->setTitleText("Fe3+/FeTot");
    axisx_->setLabelFormat("%.1f");
    axisy_ = new QValueAxis;
    axisy_->setObjectName("AxisY");
    axisy_->setTitleText("log fO2 (fO2 in bar)");
    axisy_->setLabelFormat("%g");
    for (QValueAxis* axis : {axisx_, axisy_}) {
        QFont title = axis->titleFont();
        title.setBold(false);
        axis->setTitleFont(title);
        axis->setLabelsFont(small);
    }
    chart_->addAxis(axisx_, Qt::AlignBottom);
    chart_->addAxis(axisy_, Qt::AlignLeft);

    curve_ = new QLineSeries;
    curve_->setObjectName("curve");
    curve_->setName("log fO2");
    curve_->setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 2));

    table_ = new QScatterSeries;
    table_->setObjectName("table");
    table_->setName("table");  // short: the legend must fit beside the report at the design size
    table_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    table_->setMarkerSize(8);
    table_->setColor(QColor(0x1f, 0x4e, 0x9c));
    table_->setBorderColor(Qt::white);

    for (int i = 0; i < 3; ++i) {
        auto* line = new QLineSeries;
        line->setObjectName(QString(bufferlooks[i].name).toLower());
        line->setName(bufferlooks[i].name);
        line->setPen(QPen(bufferlooks[i].colour, 1.5, Qt::DashLine));
        buffers_[i] = line;
        bufferlabels_[i] = new QGraphicsSimpleTextItem(bufferlooks[i].name, chart_);
        bufferlabels_[i]->setBrush(bufferlooks[i].colour);
        bufferlabels_[i]->setFont(small);
        bufferlabels_[i]->setZValue(10);
        bufferlabels_[i]->hide();
    }

    targetmark_ = new QScatterSeries;
    targetmark_->setObjectName("target");
    targetmark_->setName("target");
    targetmark_->setMarkerShape(QScatterSeries::MarkerShapeStar);
    targetmark_->setMarkerSize(16);
    targetmark_->setColor(QColor(0xd3, 0x2f, 0x2f));
    targetmark_->setBorderColor(QColor(0x7f, 0x00, 0x00));
    // On a pale ground of its own, so that a buffer line under it does not cross the text.
    targetback_ = new QGraphicsRectItem(chart_);
    targetback_->setBrush(QColor(255, 255, 255, 220));
    targetback_->setPen(Qt::NoPen);
    targetback_->setZValue(10);
    targetback_->hide();
    targetlabel_ = new QGraphicsSimpleTextItem(targetback_);
    targetlabel_->setBrush(QColor(0xb0, 0x00, 0x00));
    targetlabel_->setFont(small);
    targetlabel_->setPos(3, 1);

    for (QXYSeries* series : {static_cast<QXYSeries*>(curve_), static_cast<QXYSeries*>(buffers_[0]),
                              static_cast<QXYSeries*>(buffers_[1]), static_cast<QXYSeries*>(buffers_[2]),
                              static_cast<QXYSeries*>(table_), static_cast<QXYSeries*>(targetmark_)}) {
        chart_->addSeries(series);
        series->attachAxis(axisx_);
        series->attachAxis(axisy_);
    }
    connect(chart_, &QChart::plotAreaChanged, this, &ResultsView::placelabels);
    connect(curve_, &QXYSeries::hovered, this, showtip);
    connect(table_, &QXYSeries::hovered, this, showtip);
    connect(targetmark_, &QXYSeries::hovered, this, showtip);

    plotview_ = new QChartView(chart_);
    plotview_->setObjectName("Plot");
    plotview_->setRenderHint(QPainter::Antialiasing);
    plotview_->setFrameShape(QFrame::NoFrame);
    plotview_->setFocusPolicy(Qt::NoFocus);  // nothing in it answers keys
    plotview_->setMinimumSize(260, 180);

    note_ = new QLabel;
    note_->setObjectName("PlotNote");
    note_->setWordWrap(true);
    note_->hide();

    auto* plotpage = new QWidget;
    auto* plotlayout = new QVBoxLayout(plotpage);
    plotlayout->setContentsMargins(0, 0, 0, 0);
    plotlayout->setSpacing(2);
    plotlayout->addWidget(plotview_, 1);
    plotlayout->addWidget(note_);

    warninglist_ = new QListWidget;
    warninglist_->setObjectName("WarningList");
    warninglist_->setWordWrap(true);
    warninglist_->setAlternatingRowColors(true);

    tabs_ = new QTabWidget;
    tabs_->setObjectName("ResultsTabs");
    tabs_->setDocumentMode(true);
    tabs_->addTab(plotpage, "Plot");
    tabs_->addTab(warninglist_, "Input warnings");

    kindbox_ = new QComboBox;
    kindbox_->setObjectName("TargetKind");
    kindbox_->addItem("log fO2", static_cast<int>(TargetKind::logfo2));
    kindbox_->addItem(QString::fromUtf8("ΔQFM"), static_cast<int>(TargetKind::qfm));
    kindbox_->addItem(QString::fromUtf8("ΔNNO"), static_cast<int>(TargetKind::nno));
    kindbox_->addItem(QString::fromUtf8("ΔCCO"), static_cast<int>(TargetKind::cco));
    kindbox_->setCurrentIndex(1);
    valuebox_ = new QDoubleSpinBox;
    valuebox_->setObjectName("TargetValue");
    valuebox_->setRange(-40, 40);
    valuebox_->setSingleStep(0.1);
    valuebox_->setDecimals(3);
    valuebox_->setValue(0);
    valuebox_->setAccelerated(true);
    solvebutton_ = new QPushButton("Solve");
    solvebutton_->setObjectName("Solve");
    solvebutton_->setEnabled(false);
    auto* targetlabel = new QLabel("&Target fO2");
    targetlabel->setBuddy(kindbox_);
    auto* targetrow = new QHBoxLayout;
    targetrow->addWidget(targetlabel);
    targetrow->addWidget(kindbox_);
    targetrow->addWidget(valuebox_);
    targetrow->addWidget(solvebutton_);
    targetrow->addStretch(1);

    const char* names[8] = {"AnswerRatio", "AnswerLogfo2", "AnswerDelQFM", "AnswerDelNNO",
                            "AnswerDelCCO", "AnswerOvalue", "AnswerFeO",    "AnswerFe2O3"};
    for (int i = 0; i < 8; ++i) answerlabels_[i] = valuelabel(names[i]);
    answerpanel_ = new QWidget;
    answerpanel_->setObjectName("Answer");
    auto* grid = new QGridLayout(answerpanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    // Three caption and value pairs a row, with a gap between the pairs.
    const struct {
        const char* caption;
        int value, row, pair;
    } cells[] = {{"Fe3+/FeTot", 0, 0, 0}, {"log fO2", 1, 0, 1},  {"O value", 5, 0, 2},
                 {"ΔQFM", 2, 1, 0},   {"ΔNNO", 3, 1, 1}, {"ΔCCO", 4, 1, 2},
                 {"FeO wt %", 6, 2, 0},    {"Fe2O3 wt %", 7, 2, 1}};
    for (const auto& cell : cells) {
        auto* caption = new QLabel(QString::fromUtf8(cell.caption));
        QPalette muted = caption->palette();
        muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
        caption->setPalette(muted);
        grid->addWidget(caption, cell.row, 3 * cell.pair);
        grid->addWidget(answerlabels_[cell.value], cell.row, 3 * cell.pair + 1);
    }
    for (int gap : {2, 5}) grid->setColumnMinimumWidth(gap, 10);
    grid->setColumnStretch(8, 1);
    QFont bold = answerlabels_[0]->font();
    bold.setBold(true);
    answerlabels_[0]->setFont(bold);
    answerpanel_->hide();

    answermessage_ = new QLabel("Choose a target and press Solve.");
    answermessage_->setObjectName("AnswerMessage");
    answermessage_->setWordWrap(true);
    answermessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(3);
    layout->addLayout(recordrow);
    layout->addWidget(tabs_, 1);
    layout->addLayout(targetrow);
    layout->addWidget(answerpanel_);
    layout->addWidget(answermessage_);

    setTabOrder(recordbox_, tabs_);
    setTabOrder(tabs_, kindbox_);
    setTabOrder(kindbox_, valuebox_);
    setTabOrder(valuebox_, solvebutton_);

    connect(recordbox_, &QComboBox::currentIndexChanged, this, &ResultsView::selectrecord);
    connect(solvebutton_, &QPushButton::clicked, this, &ResultsView::solve);
    // The spin box hands Return on to its line edit.
    if (auto* edit = valuebox_->findChild<QLineEdit*>()) connect(edit, &QLineEdit::returnPressed, this, &ResultsView::solve);
    connect(kindbox_, &QComboBox::currentIndexChanged, this, &ResultsView::greyifstale);
    connect(valuebox_, &QDoubleSpinBox::valueChanged, this, &ResultsView::greyifstale);
}

void ResultsView::setrun(std::vector<MeltRecord> records, std::vector<InputWarning> warnings) {
    records_ = std::move(records);
    warnings_ = std::move(warnings);

    warninglist_->clear();
    for (const InputWarning& w : warnings_) warninglist_->addItem(warningtext(w));
    tabs_->setTabText(1, QString("Input warnings (%1)").arg(warnings_.size()));
    tabs_->setTabEnabled(1, !warnings_.empty());
    tabs_->setCurrentIndex(0);

    current_ = -1;
    {
        const QSignalBlocker block(recordbox_);
        recordbox_->clear();
        for (std::size_t i = 0; i < records_.size(); ++i)
            recordbox_->addItem(QString("%1  %2").arg(i + 1).arg(QString::fromStdString(records_[i].title)));
    }
    solvebutton_->setEnabled(!records_.empty());
    selectrecord(records_.empty() ? -1 : 0);
}

void ResultsView::showwarnings() {
    if (!warnings_.empty()) tabs_->setCurrentIndex(1);
}

// An answer to another target than the one entered is greyed until solved again.
void ResultsView::greyifstale() {
    const Target entered = currenttarget();
    answerpanel_->setEnabled(entered.kind == target_.kind && entered.value == target_.value);
}

Target ResultsView::currenttarget() const {
    return Target{static_cast<TargetKind>(kindbox_->currentData().toInt()), valuebox_->value()};
}

void ResultsView::selectrecord(int index) {
    if (index != recordbox_->currentIndex()) {
        const QSignalBlocker block(recordbox_);
        recordbox_->setCurrentIndex(index);
    }
    current_ = index;
    if (solved_ && current_ >= 0) answer_ = solvetarget(modelstate(records_[current_]), target_);
    drawrecord();
    showanswer();
}

void ResultsView::drawrecord() {
    std::vector<double> ys;
    QStringList skipped;
    auto keep = [&ys](QList<QPointF>& points, double x, double y) {
        if (!std::isfinite(y)) return false;
        points.append({x, y});
        ys.push_back(y);
        return true;
    };

    QList<QPointF> curve, table;
    double buffer[3] = {NAN, NAN, NAN};
    if (current_ >= 0) {
        const ModelState base = modelstate(records_[current_]);
        auto at = [&base](double ratio) {
            ModelState s = base;
            s.fe3ratio = ratio;
            calcmodel(s);
            return s;
        };
        int lost = 0;
        for (double r : curveratios()) lost += !keep(curve, r, at(r).logfo2);
        if (lost) skipped << QString("%1 of %2 curve points").arg(lost).arg(curvepoints);
        lost = 0;
        for (double r : tableratios) {
            const ModelState s = at(r);
            lost += !keep(table, r, s.logfo2);
            // The buffers depend on P and T only.
            buffer[0] = s.qfm;
            buffer[1] = s.nno;
            buffer[2] = s.cco;
        }
        if (lost) skipped << QString("%1 of %2 table points").arg(lost).arg(std::size(tableratios));
        for (int i = 0; i < 3; ++i)
            if (std::isfinite(buffer[i]))
                ys.push_back(buffer[i]);
            else
                skipped << QString("%1 line").arg(bufferlooks[i].name);
    }
    curve_->replace(curve);
    table_->replace(table);
    for (int i = 0; i < 3; ++i) {
        levels_[i] = buffer[i];
        // Renamed rather than hidden: hiding a legend entry leaves the others overlapping.
        const bool drawn = std::isfinite(buffer[i]) || current_ < 0;
        buffers_[i]->setName(QString(drawn ? "" : "no ") + bufferlooks[i].name);
    }

    yfinite_ = !ys.empty();
    if (yfinite_) {
        ymin_ = *std::min_element(ys.begin(), ys.end());
        ymax_ = *std::max_element(ys.begin(), ys.end());
    }
    if (!skipped.isEmpty())
        note_->setText("Not finite, so not drawn: " + skipped.join(", ") + ".");
    note_->setVisible(!skipped.isEmpty());
}

void ResultsView::solve() {
    if (current_ < 0) return;
    target_ = currenttarget();
    solved_ = true;
    answer_ = solvetarget(modelstate(records_[current_]), target_);
    showanswer();
}

void ResultsView::showanswer() {
    const bool shown = solved_ && current_ >= 0;
    const bool found = shown && answer_.found;
    answerpanel_->setVisible(found);
    greyifstale();
    answermessage_->setVisible(!found);
    if (!shown)
        answermessage_->setText(current_ >= 0 ? "Choose a target and press Solve." : "No records in this run.");
    else if (!found)
        answermessage_->setText(QString::fromStdString(answer_.message));

    QList<QPointF> mark;
    if (found) {
        const double values[8] = {answer_.ratio,  answer_.logfo2, answer_.delqfm, answer_.delnno,
                                  answer_.delcco, answer_.ovalue, answer_.feo,    answer_.fe2o3};
        const int decimals[8] = {4, 3, 3, 3, 3, 3, 2, 2};
        for (int i = 0; i < 8; ++i) answerlabels_[i]->setText(number(values[i], decimals[i]));
        if (std::isfinite(answer_.ratio) && std::isfinite(answer_.logfo2)) mark.append({answer_.ratio, answer_.logfo2});
        targetlabel_->setText(QString::fromStdString(describetarget(target_)) + ": " + number(answer_.ratio, 4));
    }
    targetmark_->replace(mark);
    fitaxes();
}

void ResultsView::fitaxes() {
    const bool marked = targetmark_->count() > 0;
    const QPointF m = marked ? targetmark_->at(0) : QPointF();

    // The solver searches up to a ratio of 0.999: widen the plot rather than hide its answer.
    const double xmax = marked && m.x() > curvehigh ? 1.0 : curvehigh;
    axisx_->setRange(0, xmax);
    axisx_->setTickCount(xmax > curvehigh ? 6 : 9);

    double lo = yfinite_ ? ymin_ : -15, hi = yfinite_ ? ymax_ : 0;
    if (marked) {
        lo = std::min(lo, m.y());
        hi = std::max(hi, m.y());
    }
    const double pad = std::max(0.5, (hi - lo) * 0.04);
    axisy_->setRange(lo - pad, hi + pad);
    axisy_->applyNiceNumbers();

    // Buffer lines span the whole x range.
    for (int i = 0; i < 3; ++i) {
        QList<QPointF> line;
        if (current_ >= 0 && std::isfinite(levels_[i])) line = {{0, levels_[i]}, {xmax, levels_[i]}};
        buffers_[i]->replace(line);
    }
    placelabels();
}

// Each buffer's name stands at the right end of its line, above it, or below
// it where another line runs just above.
void ResultsView::placelabels() {
    const QRectF area = chart_->plotArea();
    double liney[3];
    bool drawn[3];
    for (int i = 0; i < 3; ++i) {
        drawn[i] = buffers_[i]->count() > 0 && area.isValid();
        liney[i] = drawn[i] ? chart_->mapToPosition(buffers_[i]->at(0), buffers_[i]).y() : 0;
    }
    for (int i = 0; i < 3; ++i) {
        QGraphicsSimpleTextItem* label = bufferlabels_[i];
        const QRectF box = label->boundingRect();
        const bool inside = drawn[i] && liney[i] >= area.top() && liney[i] <= area.bottom();
        label->setVisible(inside);
        if (!inside) continue;
        auto crossed = [&](double top) {
            for (int j = 0; j < 3; ++j)
                if (j != i && drawn[j] && liney[j] >= top && liney[j] <= top + box.height()) return true;
            return false;
        };
        double top = liney[i] - box.height();
        if ((crossed(top) || top < area.top()) && !crossed(liney[i] + 1)) top = liney[i] + 1;
        label->setPos(area.right() - bufferlooks[i].labelright - box.width(), top);
    }

    // The target's label up and to the left of its star, where the rising curve
    // is not; down and to the right where the plot's left edge is too close.
    const bool marked = targetmark_->count() > 0 && area.isValid();
    targetback_->setVisible(marked);
    if (marked) {
        const QRectF text = targetlabel_->boundingRect();
        targetback_->setRect(0, 0, text.width() + 6, text.height() + 2);
        const QSizeF box = targetback_->rect().size();
        const QPointF at = chart_->mapToPosition(targetmark_->at(0), targetmark_);
        QPointF pos(at.x() - 8 - box.width(), at.y() - 6 - box.height());
        if (pos.x() < area.left() || pos.y() < area.top()) pos = QPointF(at.x() + 8, at.y() + 6);
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - box.width())));
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - box.height())));
        targetback_->setPos(pos);
    }
}
