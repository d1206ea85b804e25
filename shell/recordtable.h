#pragma once
// The run's records as a table, one row per record: its number, title,
// pressure, temperature, own Fe3+/FeTot with log fO2, the buffer offsets and
// the O value there, and its count of input warnings; for the records whose
// draws were made, the spread of log fO2 from the inputs alone and with the
// model's own error. ΔQFM is from the model's own QFM; beside it, when asked
// for, the offset from Frost's QFM, each column named for its QFM. Sorting reorders the
// rows through a permutation; the records stay in file order.
#include <QAbstractTableModel>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "run/recordsummary.h"

// Records of a run in file order; a deque grows without moving what it holds.
using RunRecords = std::deque<RecordSummary>;

class RecordTable : public QAbstractTableModel {
    Q_OBJECT

public:
    // The offsets from QFM before the spreads: in view beside the report in a window 1314 pixels wide.
    enum Column {
        number, title, pressure, temperature, ratio, logfo2, delqfm, delfrostqfm, logfo2spread, logfo2spreadtotal,
        delnno, delcco, ovalue, warnings, columns
    };

    explicit RecordTable(const RunRecords& records, QObject* parent = nullptr);

    // The records have been replaced: rows again in file order.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int recordat(int row) const { return order_[static_cast<std::size_t>(row)]; }
    int rowof(int record) const { return rowat_[static_cast<std::size_t>(record)]; }

    // Half the p16–p84 width of the record's log fO2 over its draws, from the
    // inputs alone and with the model's error; the others' stay empty.
    // Forgotten at reload() and forgetspreads().
    void setspread(int record, std::pair<double, double> halfwidths);
    void forgetspreads();

    // The offset from Frost's QFM beside the model's, and each named for its QFM; off at first.
    void showfrost(bool shown);
    bool frostshown() const { return frost_; }

    // A cell's text: numbers at the report's decimals, "Nan" and "+Inf" as it
    // writes them, negative ones with '-' (the table shows a true minus sign).
    QString cell(int record, int column) const;
    // A column's title, as it reads with the offset from Frost's QFM shown or not.
    static QString header(int column, bool frost = false);
    static QString headertip(int column);
    // The table as tab-separated text, a header row first, rows in the order
    // shown, the columns shown.
    QString tsv() const;

private:
    void setorder(std::vector<int> order);
    double spreadof(int record, int column) const;  // NaN for none

    const RunRecords& records_;
    std::vector<int> order_;  // record shown in each row
    std::vector<int> rowat_;  // row of each record
    // By record, a few at most, those looked at: from the inputs, and in total.
    std::unordered_map<int, std::pair<double, double>> spreads_;
    bool frost_ = false;
};
