#pragma once
// The plot page of the results: a record's log fO2 against Fe3+/FeTot under
// its title, named in the legend with the record's pressure and temperature,
// its own ratio marked, its
// table points and the buffer levels chosen, the empirical models' curves when
// chosen, the point a solved target found, the curve's p16–p84 band when the
// record's draws are in, and a note naming what was not
// finite and so not drawn. Its colours come from the palette, so that a dark
// one keeps it readable. The legend names everything drawn, in as many rows
// as the width needs; a line's label stands by it only where it is clear of
// every line and label.
#include <QWidget>
#include <optional>
#include <span>
#include <vector>

#include "model/montecarlo.h"
#include "model/targetsolver.h"
#include "shell/plotlines.h"

// A record of a plot of several: its melt, where it meets the target when one
// is solved, and the spreads of its draws once made.
struct PlotRecord {
    const quorvex::Melt* melt = nullptr;
    std::vector<quorvex::Result> answers;
    std::optional<quorvex::Spreads> spreads;
};

class QAreaSeries;
class QGraphicsPathItem;
class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class FugacityPlot : public QWidget {
    Q_OBJECT

public:
    explicit FugacityPlot(QWidget* parent = nullptr);

    // Draws the record, or an empty plot for none, and marks the answer, when
    // there is one, as the point that meets target. In one call, so that the
    // axes are fitted once to all that is drawn.
    // Every ratio that meets the target is starred.
    void draw(const quorvex::Melt* melt, std::span<const quorvex::Result> answers, const quorvex::Target& target);

    // Draws two records or more together: each curve in a hue of its own,
    // named in the legend by the record's title, pressure and temperature;
    // its own ratio, its measured log fO2 and where it meets the target marked
    // in that hue; the p16–p84 of its draws as error bars, in log fO2 at its
    // own ratio and in the ratio that meets the target. The buffer lines only
    // when the records share P and T; the empirical models' curves, one
    // record's at a time, not at all. The records stay drawn until the next draw.
    void drawseveral(std::span<const PlotRecord> records, const quorvex::Target& target);
    // The hue of the i-th record of a plot of several, on a light ground.
    static QColor recordhue(std::size_t i);

    // The p16–p84 band of the record's curve at `ratios`, behind it, until
    // the next draw(); empty ratios take it away.
    void setband(const std::vector<double>& ratios, const std::vector<double>& p16, const std::vector<double>& p84);

    // Which buffer lines, and whether the empirical models' curves, the next
    // draw() draws; the model's own buffers alone until told.
    void setshown(const PlotChoices& choices);

    QChart* chart() const { return chart_; }
    // The labels on the chart are rectangle items holding their text, each
    // named under this key of its data: "QFM", "NNO", "CCO", a named
    // buffer's name ("IW (Frost 1991)"), an empirical model's ("KC1991"), "target".
    static constexpr int tagname = 0;
    // The error bars of a plot of several are path items holding under this
    // key the title of their record.
    static constexpr int tagerrorbar = 1;

    // The ratios the curve is evaluated at: 0.005 to 0.8, closer together at
    // low ratios, where log fO2 is steep.
    static std::vector<double> curveratios();

    // A tick step of 1, 2 or 5 times a power of ten that cuts `range` into four to eight.
    static double tickstep(double range);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A label on a ground of its own, so that no line under it crosses its text.
    struct Tag {
        QGraphicsRectItem* back;
        QGraphicsSimpleTextItem* text;
    };
    Tag maketag(const QString& name, const QString& text);
    static void puttag(const Tag& tag, const QRectF& box);

    // A buffer's dashed line across the plot, and its label.
    struct LevelLine {
        QLineSeries* series;
        Tag tag;
        double level = 0;  // at the record's P and T, NaN for none
        bool shown = false;
    };

    // A record's error bar, between two points of the plot.
    struct ErrorBar {
        QGraphicsPathItem* item;
        QPointF from, to;
    };

    void attachseries();
    void drawmelt(const quorvex::Melt* melt);
    void clearseveral();
    void placeerrorbars();
    void marktarget(std::span<const quorvex::Result> answers, const quorvex::Target& target);
    void fitaxes();
    void placelabels();
    void placelegend();
    void fitytitle();
    void markband();
    void applypalette();

    double ymin_ = 0, ymax_ = 0;  // finite extent of what the record draws
    bool yfinite_ = false;

    QChart* chart_;
    QChartView* view_;
    QValueAxis* axisx_;
    QCategoryAxis* axisy_;
    QLineSeries* curve_;
    QAreaSeries* band_;
    QScatterSeries* table_;
    QScatterSeries* own_;  // the record at its own ratio
    QScatterSeries* measured_;  // the log fO2 measured with the record, at its own ratio
    std::vector<QLineSeries*> several_;  // the curves of a plot of several, as many as drawn so far
    std::size_t severalshown_ = 0;       // of them in the plot now; none: one record's plot
    std::vector<ErrorBar> errorbars_;
    std::vector<LevelLine> levels_;    // one for each of bufferlines()
    std::vector<QLineSeries*> models_;  // one for each of the empirical models
    std::vector<Tag> modeltags_;
    bool modelsshown_ = false;
    QScatterSeries* targetmark_;
    Tag targettag_;
    QLabel* note_;
};
