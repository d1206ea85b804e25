#pragma once
// The Path page of the results: the selected record carried along a line of
// pressures and temperatures, closed (its Fe3+/FeTot held: ΔQFM along the
// path) or buffered (its offset from a buffer held: every Fe3+/FeTot that
// meets it), against pressure or against temperature, with Kress &
// Carmichael (1991), the empirical model with a pressure term, beside it.
// A note names the points outside the model's calibration or where its log
// fO2 turns with the ratio.
#include <QWidget>
#include <optional>
#include <vector>

#include "model/path.h"

class QChart;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QScatterSeries;
class QSpinBox;
class QValueAxis;

class PathView : public QWidget {
    Q_OBJECT

public:
    explicit PathView(QWidget* parent = nullptr);

    // Carries the record, or nothing for none, along the path as set, now or once in view.
    void showmelt(const quorvex::Melt* melt);

    QChart* chart() const { return chart_; }
    // The steps drawn, as the core gives them.
    const std::vector<quorvex::PathStep>& steps() const { return steps_; }
    // The path the page last carried a record along; nothing before it has.
    const std::optional<quorvex::PathSettings>& drawnpath() const { return drawnpath_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void applypalette();

    std::optional<quorvex::Melt> melt_;
    bool stale_ = false;  // the melt or its path changed while out of view
    std::vector<quorvex::PathStep> steps_;
    std::optional<quorvex::PathSettings> drawnpath_;

    QDoubleSpinBox* fromP_;
    QDoubleSpinBox* fromT_;
    QDoubleSpinBox* toP_;
    QDoubleSpinBox* toT_;
    QSpinBox* points_;
    QComboBox* mode_;
    QLineEdit* target_;
    QComboBox* against_;
    QChart* chart_;
    QValueAxis* axisx_;
    QValueAxis* axisy_;
    QLineSeries* model_;
    QScatterSeries* roots_;
    QLineSeries* kc91_;
    QLabel* note_;
};
