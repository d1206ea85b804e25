#pragma once
// Beside the report after a run: one record at a time, its log fO2 plotted
// against Fe3+/FeTot, the ratio that meets a target fO2, and the run's input
// warnings. Nothing here touches the report.
#include <QWidget>
#include <vector>

#include "model/targetsolver.h"
#include "run/meltrecord.h"
#include "run/runobserver.h"

class QChart;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QListWidget;
class QPushButton;
class QScatterSeries;
class QTabWidget;
class QValueAxis;

class ResultsView : public QWidget {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    // Shows a finished run: its records, the first one selected, and its
    // warnings. A target already solved is solved again for the new record.
    void setrun(std::vector<MeltRecord> records, std::vector<InputWarning> warnings);
    const std::vector<MeltRecord>& records() const { return records_; }
    const std::vector<InputWarning>& warnings() const { return warnings_; }

    // Brings the warnings list to the front.
    void showwarnings();

    // The ratios the curve is evaluated at: 0.005 to 0.8, closer together at
    // low ratios, where log fO2 is steep.
    static std::vector<double> curveratios();

    // One line per warning, as the list shows it.
    static QString warningtext(const InputWarning& w);

public slots:
    void solve();

private:
    void selectrecord(int index);
    void drawrecord();
    void showanswer();
    void fitaxes();
    void placelabels();
    void greyifstale();
    Target currenttarget() const;

    std::vector<MeltRecord> records_;
    std::vector<InputWarning> warnings_;
    int current_ = -1;
    bool solved_ = false;  // once asked, every record shown gets the target solved
    Target target_;
    TargetAnswer answer_;
    double ymin_ = 0, ymax_ = 0;  // finite extent of what the record draws
    bool yfinite_ = false;
    double levels_[3] = {};  // QFM, NNO, CCO of the record shown

    QComboBox* recordbox_;
    QTabWidget* tabs_;
    QChartView* plotview_;
    QChart* chart_;
    QValueAxis* axisx_;
    QValueAxis* axisy_;
    QLineSeries* curve_;
    QScatterSeries* table_;
    QLineSeries* buffers_[3];
    QScatterSeries* targetmark_;
    QGraphicsSimpleTextItem* bufferlabels_[3];
    QGraphicsRectItem* targetback_;
    QGraphicsSimpleTextItem* targetlabel_;
    QLabel* note_;
    QListWidget* warninglist_;
    QComboBox* kindbox_;
    QDoubleSpinBox* valuebox_;
    QPushButton* solvebutton_;
    QWidget* answerpanel_;
    QLabel* answerlabels_[8];
    QLabel* answermessage_;
};
