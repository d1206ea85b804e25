#pragma once
// What the window tests share: composition files, reading back what a run
// wrote, and the window with its seams taken over.
#include <QApplication>
#include <QByteArray>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QXYSeries>
#include <QtTest>
#include <vector>

#include "model/targetsolver.h"
#include "shell/form1.h"
#include "shell/resultsview.h"
#include "darkpalette.h"

// Two records in the composition layout, ending in "*".
extern const QByteArray goodcomposition;
// The same records under a names line with a "sio2" and a "FeOT" column, which
// the run reads with warnings.
extern const QByteArray warningcomposition;
// A record at zero pressure (no CCO buffer) and a record of zeros (no finite log fO2).
extern const QByteArray nonfinitecomposition;

// A composition file of `count` plausible melts, basalt to rhyolite, at
// varied pressure and temperature, as the benchmarks' generator writes it:
// the input of the long runs. Empty when it cannot be made.
QByteArray manymelts(long count);

// Settings (recent files, the last folder) kept in a folder of the test's
// own, never the user's, and the window's kept size and layout forgotten.
// Called by every Harness; call it before a window is made without one.
void isolatesettings();

// The plot's labels by name (FugacityPlot::tagname), where they stand in the chart; shown ones only.
QMap<QString, QRectF> plottags(QChart* chart);

// The names the plot's legend shows.
QStringList legendnames(QChart* chart);

// Writes `content` to `path`, creating the folders on the way; false when
// that fails.
bool writefile(const QString& path, const QByteArray& content);

// The bytes of a file, or a null array when it cannot be read.
QByteArray filebytes(const QString& path);

// The window, shown so that clicks and keys reach the widgets as a user's
// would, with its seams taken over: the file chooser hands out `next`, the
// error reporter records what it was shown and answers `goon`, the save
// chooser records its suggestion and hands out `savename`, the question on
// Close during a run is counted and answered `stop`.
struct Harness {
    explicit Harness(const QString& progdir);

    // Runs the file as Run does, and waits for the run's end.
    void run(const QString& file) {
        next = file;
        form.RunClick();
        waitjob();
    }
    // Waits for a run or an export to end; false when it has not within the time.
    bool waitjob(int milliseconds = 120000) {
        return QTest::qWaitFor([this] { return !form.busy(); }, milliseconds);
    }

    template <class T>
    T* part(const char* name) const {
        T* w = form.findChild<T*>(name);
        if (!w) qWarning("no %s", name);
        return w;
    }
    QPlainTextEdit* memo() const { return part<QPlainTextEdit>("Memo1"); }
    QString memotext() const { return memo()->toPlainText(); }
    QString text(const char* label) const { return part<QLabel>(label)->text(); }
    QXYSeries* series(const char* name) const;
    const RunRecords& records() const { return form.results()->records(); }
    const quorvex::Melt& melt(int record) const { return records()[static_cast<std::size_t>(record)].melt; }
    void select(int index) { part<QComboBox>("RecordBox")->setCurrentIndex(index); }
    void settarget(const quorvex::Target& target);
    void settarget(quorvex::TargetKind kind, double value) { settarget(quorvex::Target{kind, value}); }
    void solve(const quorvex::Target& target);
    void solve(quorvex::TargetKind kind, double value) { solve(quorvex::Target{kind, value}); }

    TForm1 form;
    bool exposed = false;
    QString next;
    int choosercalls = 0;
    QStringList messages;
    bool goon = true;
    bool waitcursorinbox = false;
    QString savename;
    QStringList suggestions;
    QStringList savefilters;  // of the last save dialog asked for
    bool stop = true;
    int stopasks = 0;
};
