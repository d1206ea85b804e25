#pragma once
// The report as the window shows it: in the text area Memo1, where it can be
// edited, when it is small; else read-only in a pager over the file, so that
// memory does not grow with the report. Both in one fixed pitch face, without
// wrapping, scrolled both ways. An edited report is never saved: a line
// above it says so while the text differs from the file, with Revert.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "shell/reportindex.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class ReportPager;

class ReportArea : public QWidget {
    Q_OBJECT

public:
    // Reports up to this size are edited in the text area: some 500 records.
    // Its document costs a dozen times the text, and takes the window's
    // thread a quarter of a second a megabyte to build.
    static constexpr std::uint64_t editlimit = 1 << 20;

    explicit ReportArea(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    ReportPager* pager() const { return pager_; }
    // The line over an edited report, and its Revert button.
    QWidget* editednote() const { return edited_; }
    QPushButton* revertbutton() const { return revert_; }
    bool paged() const;

    // Shows the report: its text in the text area when the index holds it, else the file in the pager.
    void showreport(ReportIndex index);
    // Brings the first line of a record's block to the top.
    void showrecord(std::size_t record);
    // Columns of the widest line of the report shown.
    int columns() const { return widest_; }
    // Width that shows `columns` columns and the vertical scroll bar.
    int widthfor(int columns) const;

public slots:
    // The report as the run wrote it, the edits gone.
    void revert();

private:
    QPlainTextEdit* memo_;
    ReportPager* pager_;
    QStackedLayout* stack_;
    QWidget* edited_;
    QPushButton* revert_;
    QString shown_;  // the text as the run wrote it
    std::vector<long> recordlines_;
    int widest_ = 0;
};
