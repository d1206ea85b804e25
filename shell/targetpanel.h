#pragma once
// The target fO2 row with its Solve button, and below it the solver's answer
// or a line saying why there is none.
#include <QWidget>
#include <optional>

#include "model/montecarlo.h"

#include "model/targetsolver.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class TargetPanel : public QWidget {
    Q_OBJECT

public:
    explicit TargetPanel(QWidget* parent = nullptr);

    quorvex::Target entered() const;
    // Puts `target` in the boxes, as the user would pick and type it.
    void enter(const quorvex::Target& target);
    void setsolvable(bool solvable);

    // The answer to target, or the solver's reason for none, with the
    // p16–p84 range of its ratio over the record's draws when they were made
    // for the target, from the inputs alone and with the model's error.
    // The answer is greyed while another target is entered.
    void showanswer(const quorvex::TargetSolution& solution, const quorvex::Target& target,
                    const quorvex::Spreads* spreads = nullptr);
    // A line in place of an answer.
    void showprompt(const QString& text);

signals:
    // Solve pressed, or Return in the value box.
    void solverequested();

private:
    void greyifstale();

    quorvex::Target answered_;  // the target the answer shown was solved for

    QComboBox* kindbox_;
    QDoubleSpinBox* valuebox_;
    QPushButton* solvebutton_;
    QWidget* answerpanel_;
    QLabel* answerlabels_[8];
    QLabel* rangelabel_;
    QLabel* answermessage_;
};
