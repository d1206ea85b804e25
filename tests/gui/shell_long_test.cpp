// Long runs in the window: it stays live while one works, Cancel and Close
// stop one within a second and leave the window as it was, and memory stays
// that of what is shown, not of the file.
#include <QClipboard>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <ctime>

#include "harness.h"
#include "shell/stopsignals.h"
#include "shell/reportarea.h"
#include "shell/reportpager.h"

namespace {

// kB of a line of /proc/self/status, e.g. "VmHWM".
long statuskb(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(key) + ':')) return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Seconds of processor time by the clock: CLOCK_THREAD_CPUTIME_ID for the
// calling thread, CLOCK_PROCESS_CPUTIME_ID for every thread of the program.
double cputime(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Starts the peak resident size afresh, so that what comes next is measured alone.
bool resetpeak() {
    QFile refs("/proc/self/clear_refs");
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The hidden files a run writes in `folder` before they take their names.
QStringList newfiles(const QString& folder) {
    return QDir(folder).entryList({".*_o.*"}, QDir::Files | QDir::Hidden);
}

QStringList snapshot(Harness& h) {
    return {h.form.windowTitle(), h.memotext(), QString::number(h.records().size()), h.text("WarningStatus"),
            QString::number(h.form.results()->currentrecord())};
}

}  // namespace

class ShellLongTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString many;  // 10^4 records

    // Starts a run of the 10^4 records and waits until it is under way.
    static bool startlong(Harness& h, const QString& file) {
        h.next = file;
        h.form.RunClick();
        return h.form.busy();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        many = path("many.txt");
        const QByteArray melts = manymelts(10000);
        QVERIFY(!melts.isEmpty());
        QVERIFY(writefile(many, melts));
    }

    // The run's work is done off the window's thread, which meanwhile keeps
    // handling events (a timer's, the progress bar's), and the report is on
    // screen within a second of the run's end. Judged on processor time and
    // on what the window showed, not on how soon a timer fired, which a busy
    // machine delays.
    void windowLiveDuringRun() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        auto* progress = h.part<QProgressBar>("Progress");
        QElapsedTimer clock;
        qint64 last = 0, widestgap = 0;
        int ticks = 0;
        QList<int> values;
        // Processor time of the window's thread and of the whole program, from
        // the run's start to the last moment it was seen under way.
        const double windowstart = cputime(CLOCK_THREAD_CPUTIME_ID), programstart = cputime(CLOCK_PROCESS_CPUTIME_ID);
        double windowcpu = 0, programcpu = 0;
        QTimer timer;
        timer.setInterval(200);
        connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            widestgap = std::max(widestgap, now - last);
            last = now;
            ++ticks;
            if (!progress->isVisible()) return;
            values << progress->value();
            windowcpu = cputime(CLOCK_THREAD_CPUTIME_ID) - windowstart;
            programcpu = cputime(CLOCK_PROCESS_CPUTIME_ID) - programstart;
        });
        QDateTime ended;
        connect(&h.form, &TForm1::jobended, [&] { ended = QDateTime::currentDateTime(); });
        clock.start();
        timer.start();
        QVERIFY(startlong(h, many));
        QVERIFY(h.waitjob(600000));
        const qint64 took = clock.elapsed();
        timer.stop();

        qInfo("10^4 records: %.1f s; timer fired %d times, at most %lld ms apart; processor time under way: "
              "the window's thread %.3f s of %.3f s",
              took / 1000.0, ticks, widestgap, windowcpu, programcpu);
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        // Events handled while the run went on: the bar seen moving by the timer.
        QVERIFY2(values.size() >= 2 && values.back() > values.front(), qPrintable(QString::number(values.size())));
        // The records evaluated elsewhere: the window's thread did a small part of the work.
        QVERIFY2(windowcpu < programcpu / 4, qPrintable(QString("%1 of %2 s").arg(windowcpu).arg(programcpu)));
        QVERIFY(!progress->isVisible());

        // Shown within a second of the report's last write; paged, as it is too large to edit.
        const QDateTime written = QFileInfo(path("many_o.txt")).lastModified();
        QVERIFY2(written.msecsTo(ended) < 1000, qPrintable(QString::number(written.msecsTo(ended))));
        QCOMPARE(h.form.windowTitle(), QString("Melt - many_o.txt"));
        QVERIFY(h.form.report()->paged());
        QCOMPARE(h.records().size(), std::size_t(10000));
        QCOMPARE(h.part<QTableView>("ResultsTable")->model()->rowCount(), 10000);
        ReportPager* pager = h.form.report()->pager();
        QCOMPARE(pager->line(0), QString("Output from program Quorvex (ANW Veskar, modified May 2020)"));

        // Lines as the file holds them, on both sides of where the index keeps an offset.
        const QList<QByteArray> lines = filebytes(path("many_o.txt")).split('\n');
        QCOMPARE(pager->linecount(), long(lines.size()));
        for (long n : {1L, 254L, 255L, 256L, 257L, 511L, 512L, 4097L, long(lines.size()) - 2, long(lines.size()) - 1})
            QCOMPARE(pager->line(n), QString::fromUtf8(lines[n]));

        // Lines picked with the mouse and Shift+Down are copied whole.
        pager->scrolltoline(300);
        QTest::mouseClick(pager->viewport(), Qt::LeftButton, {}, QPoint(20, 4 + pager->fontMetrics().lineSpacing() / 2));
        QTest::keyClick(pager, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(pager, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keySequence(pager, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(lines[300] + '\n' + lines[301] + '\n' + lines[302] + '\n'));

        // The last record's block is reached from the selector: at the top,
        // or, where the window is taller than what follows it, in view.
        h.select(9999);
        long block = pager->linecount() - 1;
        while (block > 0 && pager->line(block) != QString(80, '_')) --block;
        QVERIFY(pager->line(block + 2).startsWith("melt 10000 "));
        const long first = pager->firstvisibleline();
        QVERIFY2(first == block || (first < block && first + pager->visiblelines() >= pager->linecount()),
                 qPrintable(QString("%1 shown from %2").arg(block).arg(first)));
    }

    // Cancel stops the run within a second; the window says so and shows what it showed.
    void cancel() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        const QStringList before = snapshot(h);
        QVERIFY(startlong(h, many));
        QTest::qWait(300);
        QVERIFY(h.form.busy());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(h.part<QPushButton>("CancelRun"), Qt::LeftButton);
        QVERIFY(h.waitjob(5000));
        qInfo("cancelled in %lld ms", clock.elapsed());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(h.messages.isEmpty());
        QVERIFY2(h.text("Notice").contains("cancelled"), qPrintable(h.text("Notice")));
        QCOMPARE(snapshot(h), before);
        QVERIFY(h.part<QPushButton>("Run")->isEnabled());
    }

    // Close during a run asks first; kept open, the run goes on; stopped, the window closes within a second.
    void closeDuringRun() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        QVERIFY(startlong(h, many));
        h.stop = false;
        QTest::mouseClick(h.part<QPushButton>("Exit"), Qt::LeftButton);
        QCOMPARE(h.stopasks, 1);
        QVERIFY(h.form.isVisible());
        QVERIFY(h.form.busy());
        h.stop = true;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(h.part<QPushButton>("Exit"), Qt::LeftButton);
        QCOMPARE(h.stopasks, 2);
        QVERIFY(!h.form.isVisible());
        QVERIFY(h.waitjob(5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(h.messages.isEmpty());
        QCOMPARE(newfiles(dir.path()), QStringList());
    }

    // SIGTERM, SIGHUP or Ctrl-C during a run stop it without asking and close
    // the window: the run's new report is removed and the earlier one stays.
    void stopSignalDuringRun_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void stopSignalDuringRun() {
        QFETCH(int, signal);
        QVERIFY(writefile(path("many_o.txt"), "the earlier report\n"));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        const StopSignals stopping([&h](int) { h.form.closestopping(); });
        QVERIFY(startlong(h, many));
        QVERIFY(QTest::qWaitFor([&] { return !newfiles(dir.path()).isEmpty(); }, 10000));
        std::raise(signal);
        QVERIFY(QTest::qWaitFor([&] { return !h.form.isVisible(); }, 5000));
        QCOMPARE(stopping.caught(), signal);
        QVERIFY(h.waitjob(5000));
        QCOMPARE(h.stopasks, 0);
        QCOMPARE(newfiles(dir.path()), QStringList());
        QCOMPARE(filebytes(path("many_o.txt")), QByteArray("the earlier report\n"));
    }

    // The widest line of a paged report can be scrolled into view at the design size.
    void widestLineReachable() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        QVERIFY(startlong(h, many));
        QVERIFY(h.waitjob(600000));
        ReportPager* pager = h.form.report()->pager();
        QVERIFY(pager->isVisible());
        h.form.resize(821, 407);  // back from the size it grew to for the results
        QTRY_COMPARE(h.form.size(), QSize(821, 407));
        QVERIFY(pager->width() < 500);
        QScrollBar* across = pager->horizontalScrollBar();
        QVERIFY(across->isVisible());
        across->setValue(across->maximum());
        const int widest = pager->report().widest * pager->fontMetrics().horizontalAdvance('0');
        QVERIFY(widest >= 80 * pager->fontMetrics().horizontalAdvance('0'));
        QVERIFY2(widest - across->value() <= pager->viewport()->width(), qPrintable(QString("%1 %2").arg(widest).arg(across->value())));
    }

    // 10^5 records: memory grows with what is kept per record, not with the report (some 200 MB).
    void memoryOfALargeRun() {
        const QByteArray melts = manymelts(100000);
        QVERIFY(!melts.isEmpty());
        QVERIFY(writefile(path("large.txt"), melts));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        const long before = statuskb("VmRSS");
        if (!resetpeak()) QSKIP("the peak resident size cannot be reset here");
        QElapsedTimer clock;
        clock.start();
        h.run(path("large.txt"));
        const long peak = statuskb("VmHWM");
        const double reportmb = QFileInfo(path("large_o.txt")).size() / 1e6;
        qInfo("10^5 records: %.1f s, peak %ld MB, %ld MB above the %ld MB before; report %.0f MB", clock.elapsed() / 1000.0,
              peak / 1024, (peak - before) / 1024, before / 1024, reportmb);
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.records().size(), std::size_t(100000));
        QVERIFY(reportmb > 150);
        QVERIFY2(peak - before < 120 * 1024, qPrintable(QString::number(peak - before)));
    }
};

QTEST_MAIN(ShellLongTest)
#include "shell_long_test.moc"
