#pragma once
// How many draws the window makes of the selected record, the uncertainties
// it draws within where the record gives none of its own, and the model's own
// error, as last chosen. No draws, the default, shows the answers alone.
#include <QDialog>

#include "model/montecarlo.h"

class QLabel;
class QLineEdit;
class QSpinBox;

class UncertaintyDialog : public QDialog {
    Q_OBJECT

public:
    explicit UncertaintyDialog(const quorvex::MonteCarlo& settings, QWidget* parent = nullptr);

    // As entered; the deviations valid once accepted.
    quorvex::MonteCarlo chosen() const;

    // Refuses, naming the field, an uncertainty that does not read as one.
    void accept() override;

private:
    QSpinBox* drawsbox_;
    QLineEdit* seedbox_;
    QLineEdit* deviationboxes_[4];  // oxides, Fe3+/FeTot, P, T
    QLineEdit* modelsdbox_;
    QLabel* problem_;
};

quorvex::MonteCarlo savedmontecarlo();
void savemontecarlo(const quorvex::MonteCarlo& settings);
