#include "shell/uncertaintydialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "run/deviationtext.h"
#include "run/modelsdtext.h"
#include "shell/settings.h"

using quorvex::Deviation;
using quorvex::MonteCarlo;

namespace {

struct Field {
    const char* name;     // of the line edit, and the settings key
    const char* caption;
    Deviation MonteCarlo::*member;
};
const Field fields[4] = {
    {"SdOxides", "&Oxides and total iron", &MonteCarlo::oxides},
    {"SdFe3", "&Fe3+/FeTot", &MonteCarlo::fe3},
    {"SdP", "&Pressure (kbar)", &MonteCarlo::P},
    {"SdT", "&Temperature (K or °C)", &MonteCarlo::T},
};

}  // namespace

UncertaintyDialog::UncertaintyDialog(const MonteCarlo& settings, QWidget* parent) : QDialog(parent) {
    setObjectName("UncertaintyDialog");
    setWindowTitle("Uncertainty");
    auto* form = new QFormLayout(this);
    auto* about = new QLabel(
        "The selected record is drawn again and again within these standard deviations "
        "(\"0.02\" in the quantity's unit, or \"2%\" of its value), where it gives none of its own, "
        "and the plot, the target's answer and the table show the spread. The model's own error is drawn too, "
        "for the spread with it beside the inputs'. No draws turns this off.");
    about->setWordWrap(true);
    form->addRow(about);

    drawsbox_ = new QSpinBox;
    drawsbox_->setObjectName("Draws");
    drawsbox_->setRange(0, 100000);
    drawsbox_->setSingleStep(100);
    drawsbox_->setSpecialValueText("off");
    drawsbox_->setValue(static_cast<int>(settings.draws));
    form->addRow("&Draws", drawsbox_);
    seedbox_ = new QLineEdit(QString::number(settings.seed));
    seedbox_->setObjectName("Seed");
    seedbox_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,19}"), seedbox_));
    seedbox_->setToolTip("The same seed draws the same numbers");
    form->addRow("&Seed", seedbox_);
    for (int i = 0; i < 4; ++i) {
        deviationboxes_[i] = new QLineEdit(QString::fromStdString(describedeviation(settings.*fields[i].member)));
        deviationboxes_[i]->setObjectName(fields[i].name);
        form->addRow(QString::fromUtf8(fields[i].caption), deviationboxes_[i]);
    }
    modelsdbox_ = new QLineEdit(QString::fromStdString(describemodelsd(settings.modelsd)));
    modelsdbox_->setObjectName("ModelSd");
    modelsdbox_->setToolTip(
        "One sd of each model's log fO2, in log units: whole (the validation's figure over every experiment), "
        "in-range (over those in the model's range), none, or model=sd pairs such as thermo=0.5,kc1991=0.4");
    form->addRow("Models' own &error", modelsdbox_);
    problem_ = new QLabel;
    problem_->setObjectName("UncertaintyProblem");
    problem_->setWordWrap(true);
    problem_->hide();
    form->addRow(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &UncertaintyDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UncertaintyDialog::reject);
    form->addRow(buttons);
}

MonteCarlo UncertaintyDialog::chosen() const {
    MonteCarlo settings;
    settings.draws = drawsbox_->value();
    settings.seed = seedbox_->text().toULongLong();
    for (int i = 0; i < 4; ++i)
        if (auto d = parsedeviation(deviationboxes_[i]->text().trimmed().toStdString())) settings.*fields[i].member = *d;
    if (auto sd = parsemodelsd(modelsdbox_->text().toStdString())) settings.modelsd = *sd;
    return settings;
}

void UncertaintyDialog::accept() {
    for (int i = 0; i < 4; ++i)
        if (!parsedeviation(deviationboxes_[i]->text().trimmed().toStdString())) {
            problem_->setText(QString("%1: \"%2\" is no uncertainty; type a number such as 0.02, or a per cent such as 2%.")
                                  .arg(QString::fromUtf8(fields[i].caption).remove('&'), deviationboxes_[i]->text()));
            problem_->show();
            deviationboxes_[i]->setFocus();
            deviationboxes_[i]->selectAll();
            return;
        }
    if (!parsemodelsd(modelsdbox_->text().toStdString())) {
        problem_->setText(
            QString("Models' own error: \"%1\" is no model error; %2.").arg(modelsdbox_->text(), modelsdsyntax));
        problem_->show();
        modelsdbox_->setFocus();
        modelsdbox_->selectAll();
        return;
    }
    QDialog::accept();
}

// Deviations kept as the user types them, so that "2%" reads back as "2%".
MonteCarlo savedmontecarlo() {
    const QSettings settings = windowsettings();
    MonteCarlo mc;
    mc.draws = settings.value("uncertaintyDraws", 0).toLongLong();
    mc.seed = settings.value("uncertaintySeed", 0).toULongLong();
    for (const Field& f : fields)
        if (auto d = parsedeviation(settings.value(QString("uncertainty") + f.name).toString().toStdString())) mc.*f.member = *d;
    if (auto sd = parsemodelsd(settings.value("uncertaintyModelSd").toString().toStdString())) mc.modelsd = *sd;
    return mc;
}

void savemontecarlo(const MonteCarlo& mc) {
    QSettings settings = windowsettings();
    settings.setValue("uncertaintyDraws", static_cast<qlonglong>(mc.draws));
    settings.setValue("uncertaintySeed", static_cast<qulonglong>(mc.seed));
    for (const Field& f : fields)
        settings.setValue(QString("uncertainty") + f.name, QString::fromStdString(describedeviation(mc.*f.member)));
    settings.setValue("uncertaintyModelSd", QString::fromStdString(describemodelsd(mc.modelsd)));
}
