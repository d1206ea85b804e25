#include "shell/recordtable.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/crosschecks.h"
#include "model/constants.h"
#include "run/fieldformat.h"
#include "shell/tsv.h"
#include "shell/typography.h"

namespace {

QString real(double v, int decimals) { return QString::fromStdString(fieldreal(v, 0, decimals)); }

// A pressure with the decimals it was given, at least one and at most nine: 1 bar is 0.001 kbar.
QString pressuretext(double kbar) {
    const QString shortest = QString::number(kbar, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf('.');
    const int decimals = point < 0 ? 0 : static_cast<int>(shortest.size() - point - 1);
    return real(kbar, std::clamp(decimals, 1, 9));
}

double value(const RecordSummary& r, int column) {
    switch (column) {
        case RecordTable::pressure: return r.melt.P;
        case RecordTable::temperature: return r.melt.T;
        case RecordTable::ratio: return r.melt.ownratio;
        case RecordTable::logfo2: return r.logfo2;
        case RecordTable::delqfm: return r.delqfm;
        case RecordTable::delfrostqfm: return r.logfo2 - quorvex::bufferlogfo2(quorvex::Buffer::frostqfm, r.melt);
        case RecordTable::delnno: return r.delnno;
        case RecordTable::delcco: return r.delcco;
        case RecordTable::ovalue: return r.ovalue;
        case RecordTable::warnings: return r.warnings;
        default: return 0;
    }
}

// Numbers in order with every value that is no number after them, either way round.
bool before(double a, double b, bool ascending) {
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return ascending ? a < b : b < a;
}

}  // namespace

RecordTable::RecordTable(const RunRecords& records, QObject* parent) : QAbstractTableModel(parent), records_(records) {}

void RecordTable::reload() {
    beginResetModel();
    spreads_.clear();
    std::vector<int> order(records_.size());
    std::iota(order.begin(), order.end(), 0);
    setorder(std::move(order));
    endResetModel();
}

void RecordTable::setorder(std::vector<int> order) {
    order_ = std::move(order);
    rowat_.assign(order_.size(), 0);
    for (std::size_t row = 0; row < order_.size(); ++row) rowat_[static_cast<std::size_t>(order_[row])] = static_cast<int>(row);
}

int RecordTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(order_.size()); }

int RecordTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QString RecordTable::header(int column, bool frost) {
    static const char* const names[columns] = {"#",         "Title",        "P (kbar)", "T (°C)", "Fe3+/FeTot",
                                               "log fO2",   "ΔQFM",         "ΔQFM (Frost)", "± log fO2",
                                               "± with model", "ΔNNO",      "ΔCCO",     "O value", "Warnings"};
    if (column == delqfm && frost) return QString::fromUtf8("ΔQFM (model)");
    return column >= 0 && column < columns ? QString::fromUtf8(names[column]) : QString();
}

QString RecordTable::headertip(int column) {
    switch (column) {
        case logfo2spread:
            return QString::fromUtf8("Half the width of log fO2's p16–p84 range over the record's draws of its inputs; "
                                     "for the records in view while Uncertainty is on");
        case logfo2spreadtotal:
            return QString::fromUtf8("The same with the model's own error drawn too, as Uncertainty sets it: "
                                     "which of the two dominates");
        case delqfm: return "From the model's own QFM, as the report gives it";
        case delfrostqfm: return "From the QFM of Frost (1991), 0.1 to 0.2 from the model's own";
        default: return {};
    }
}

void RecordTable::showfrost(bool shown) {
    if (frost_ == shown) return;
    frost_ = shown;
    emit headerDataChanged(Qt::Horizontal, delqfm, delfrostqfm);
}

void RecordTable::setspread(int record, std::pair<double, double> halfwidths) {
    spreads_[record] = halfwidths;
    const int row = rowof(record);
    emit dataChanged(index(row, logfo2spread), index(row, logfo2spreadtotal), {Qt::DisplayRole});
}

void RecordTable::forgetspreads() {
    spreads_.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, logfo2spread), index(rowCount() - 1, logfo2spreadtotal), {Qt::DisplayRole});
}

double RecordTable::spreadof(int record, int column) const {
    const auto s = spreads_.find(record);
    if (s == spreads_.end()) return NAN;
    return column == logfo2spreadtotal ? s->second.second : s->second.first;
}

QString RecordTable::cell(int record, int column) const {
    const RecordSummary& r = records_[static_cast<std::size_t>(record)];
    switch (column) {
        case logfo2spread:
        case logfo2spreadtotal: return spreads_.contains(record) ? real(spreadof(record, column), 3) : QString();
        case number: return QString::number(record + 1);
        case title: return QString::fromStdString(r.melt.title);
        case pressure: return pressuretext(r.melt.P);
        case temperature: return QString::fromStdString(fieldrounded(r.melt.T - celsiustokelvin, 0));
        case ratio: return real(r.melt.ownratio, 4);
        case ovalue: return real(r.ovalue, 2);
        case warnings: return QString::number(r.warnings);
        default: return real(value(r, column), 3);
    }
}

QVariant RecordTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int record = recordat(index.row());
    switch (role) {
        case Qt::DisplayRole: return index.column() == title ? cell(record, title) : trueminus(cell(record, index.column()));
        case Qt::ToolTipRole:
            return index.column() == title ? cell(record, title) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == title ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant RecordTable::headerData(int section, Qt::Orientation orientation, int role) const {
    // On two lines, where a unit or a QFM's name follows: the columns no wider than their numbers need.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header(section, frost_).replace(" (", "\n(").replace(QString::fromUtf8("± "), QString::fromUtf8("±\n"));
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && !headertip(section).isEmpty()) return headertip(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void RecordTable::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns) return;
    const bool ascending = order == Qt::AscendingOrder;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList kept = persistentIndexList();
    std::vector<int> recordskept;
    for (const QModelIndex& index : kept) recordskept.push_back(recordat(index.row()));

    std::vector<int> sorted(records_.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    if (column == number) {
        if (!ascending) std::reverse(sorted.begin(), sorted.end());
    } else if (column == title) {
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const std::string& x = records_[static_cast<std::size_t>(a)].melt.title;
            const std::string& y = records_[static_cast<std::size_t>(b)].melt.title;
            return ascending ? x < y : y < x;
        });
    } else if (column == logfo2spread || column == logfo2spreadtotal) {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](int a, int b) { return before(spreadof(a, column), spreadof(b, column), ascending); });
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            return before(value(records_[static_cast<std::size_t>(a)], column), value(records_[static_cast<std::size_t>(b)], column), ascending);
        });
    }
    setorder(std::move(sorted));

    QModelIndexList moved;
    for (qsizetype i = 0; i < kept.size(); ++i) moved << index(rowof(recordskept[static_cast<std::size_t>(i)]), kept[i].column());
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString RecordTable::tsv() const {
    QStringList head;
    for (int c = 0; c < columns; ++c)
        if (c != delfrostqfm || frost_) head << header(c, frost_);
    QString text = tsvrow(head);
    for (int record : order_) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            if (c != delfrostqfm || frost_) row << cell(record, c);
        text += tsvrow(row);
    }
    return text;
}
