#include "shell/conditionsdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>

namespace {

QDoubleSpinBox* valuebox(const char* name, double lo, double hi, double value, int decimals, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(lo, hi);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

}  // namespace

std::optional<TableOptions> askconditions(QWidget* parent, const QString& file, const MissingConditions& missing) {
    QDialog dialog(parent);
    dialog.setObjectName("ConditionsDialog");
    dialog.setWindowTitle("Conditions for " + QFileInfo(file).fileName());
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel("The spreadsheet gives no column for these;\nthey apply to every row."));
    auto* pressure = valuebox("ConditionsPressure", 0, 100, 1, 2, " kbar");
    auto* temperature = valuebox("ConditionsTemperature", 500, 2000, 1200, 1, QString::fromUtf8(" °C"));
    auto* ratio = valuebox("ConditionsRatio", 0, 1, 0.15, 3, "");
    if (missing.pressure) form->addRow("&Pressure", pressure);
    if (missing.temperature) form->addRow("&Temperature", temperature);
    if (missing.ratio) form->addRow("Fe3+/FeTot of the total &iron", ratio);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    TableOptions options;
    if (missing.pressure) options.pressure = pressure->value();
    if (missing.temperature) options.temperature = temperature->value();
    if (missing.ratio) options.fe3 = ratio->value();
    return options;
}
