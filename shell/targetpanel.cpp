#include "shell/targetpanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "run/fieldformat.h"
#include "run/targettext.h"
#include "shell/typography.h"

using quorvex::Target;
using quorvex::TargetKind;

namespace {

// The kind in the item's data; for a named buffer, the buffer under this role.
constexpr int bufferrole = Qt::UserRole + 1;

// Report conventions for values that are no numbers ("Nan", "+Inf").
QString number(double v, int decimals) { return trueminus(QString::fromStdString(fieldreal(v, 0, decimals))); }

QLabel* valuelabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TargetPanel::TargetPanel(QWidget* parent) : QWidget(parent) {
    kindbox_ = new QComboBox;
    kindbox_->setObjectName("TargetKind");
    kindbox_->addItem("log fO2", static_cast<int>(TargetKind::logfo2));
    kindbox_->addItem(QString::fromUtf8("ΔQFM"), static_cast<int>(TargetKind::qfm));
    kindbox_->addItem(QString::fromUtf8("ΔNNO"), static_cast<int>(TargetKind::nno));
    kindbox_->addItem(QString::fromUtf8("ΔCCO"), static_cast<int>(TargetKind::cco));
    kindbox_->insertSeparator(kindbox_->count());
    for (const quorvex::BufferInfo& b : quorvex::buffers()) {
        kindbox_->addItem(QString::fromUtf8("Δ") + QString::fromUtf8(b.display.data(), static_cast<qsizetype>(b.display.size())),
                          static_cast<int>(TargetKind::buffer));
        kindbox_->setItemData(kindbox_->count() - 1, static_cast<int>(b.buffer), bufferrole);
    }
    kindbox_->setCurrentIndex(1);
    valuebox_ = new QDoubleSpinBox;
    valuebox_->setObjectName("TargetValue");
    valuebox_->setAccessibleName("Target value, log units");
    valuebox_->setRange(-40, 40);
    valuebox_->setSingleStep(0.1);
    valuebox_->setDecimals(3);
    valuebox_->setValue(0);
    valuebox_->setAccelerated(true);
    solvebutton_ = new QPushButton("Solve");
    solvebutton_->setObjectName("Solve");
    solvebutton_->setEnabled(false);
    auto* targetlabel = new QLabel("&Target fO2");
    targetlabel->setBuddy(kindbox_);
    auto* targetrow = new QHBoxLayout;
    targetrow->addWidget(targetlabel);
    targetrow->addWidget(kindbox_);
    targetrow->addWidget(valuebox_);
    targetrow->addWidget(solvebutton_);
    targetrow->addStretch(1);

    const char* names[8] = {"AnswerRatio", "AnswerLogfo2", "AnswerDelQFM", "AnswerDelNNO",
                            "AnswerDelCCO", "AnswerOvalue", "AnswerFeO",    "AnswerFe2O3"};
    for (int i = 0; i < 8; ++i) answerlabels_[i] = valuelabel(names[i]);
    rangelabel_ = valuelabel("AnswerRange");
    rangelabel_->setToolTip(
        QString::fromUtf8("The ratio's p16–p84 range over the record's draws: of its inputs alone, and with the "
                          "model's own error drawn too"));
    answerpanel_ = new QWidget;
    answerpanel_->setObjectName("Answer");
    auto* grid = new QGridLayout(answerpanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    // Three caption and value pairs a row, with a gap between the pairs.
    const struct {
        const char* caption;
        int value, row, pair;
    } cells[] = {{"Fe3+/FeTot", 0, 0, 0}, {"log fO2", 1, 0, 1},  {"O value", 5, 0, 2},
                 {"ΔQFM", 2, 1, 0},   {"ΔNNO", 3, 1, 1}, {"ΔCCO", 4, 1, 2},
                 {"FeO wt %", 6, 2, 0},    {"Fe2O3 wt %", 7, 2, 1}};
    auto mute = [](QLabel* label) {
        QPalette muted = label->palette();
        muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
        label->setPalette(muted);
    };
    for (const auto& cell : cells) {
        auto* caption = new QLabel(QString::fromUtf8(cell.caption));
        mute(caption);
        grid->addWidget(caption, cell.row, 3 * cell.pair);
        grid->addWidget(answerlabels_[cell.value], cell.row, 3 * cell.pair + 1);
    }
    // The ratio's range after it, across the row's other pairs.
    mute(rangelabel_);
    grid->addWidget(rangelabel_, 3, 0, 1, 9);
    rangelabel_->hide();
    for (int gap : {2, 5}) grid->setColumnMinimumWidth(gap, 10);
    grid->setColumnStretch(8, 1);
    QFont bold = answerlabels_[0]->font();
    bold.setBold(true);
    answerlabels_[0]->setFont(bold);
    answerpanel_->hide();

    answermessage_ = new QLabel("Choose a target and press Solve.");
    answermessage_->setObjectName("AnswerMessage");
    answermessage_->setWordWrap(true);
    answermessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Spaced as the rows of the results around it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addLayout(targetrow);
    layout->addWidget(answerpanel_);
    layout->addWidget(answermessage_);

    setTabOrder(kindbox_, valuebox_);
    setTabOrder(valuebox_, solvebutton_);

    connect(solvebutton_, &QPushButton::clicked, this, &TargetPanel::solverequested);
    // The spin box hands Return on to its line edit.
    if (auto* edit = valuebox_->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::returnPressed, this, &TargetPanel::solverequested);
    connect(kindbox_, &QComboBox::currentIndexChanged, this, &TargetPanel::greyifstale);
    connect(valuebox_, &QDoubleSpinBox::valueChanged, this, &TargetPanel::greyifstale);
}

Target TargetPanel::entered() const {
    return Target{static_cast<TargetKind>(kindbox_->currentData().toInt()), valuebox_->value(),
                  static_cast<quorvex::Buffer>(kindbox_->currentData(bufferrole).toInt())};
}

void TargetPanel::enter(const Target& target) {
    for (int i = 0; i < kindbox_->count(); ++i)
        if (kindbox_->itemData(i).isValid() && kindbox_->itemData(i).toInt() == static_cast<int>(target.kind) &&
            (target.kind != TargetKind::buffer || kindbox_->itemData(i, bufferrole).toInt() == static_cast<int>(target.buffer)))
            kindbox_->setCurrentIndex(i);
    valuebox_->setValue(target.value);
}

void TargetPanel::setsolvable(bool solvable) { solvebutton_->setEnabled(solvable); }

void TargetPanel::showanswer(const quorvex::TargetSolution& solution, const Target& target,
                             const quorvex::Spreads* spreads) {
    answered_ = target;
    const bool ranged = spreads && spreads->targeted;
    rangelabel_->setVisible(ranged);
    if (ranged) {
        const quorvex::Spread &inputs = spreads->inputs[quorvex::drawnquantity::targetratio],
                              &total = spreads->total[quorvex::drawnquantity::targetratio];
        rangelabel_->setText(QString::fromUtf8("Fe3+/FeTot p16–p84 %1–%2 from the inputs, %3–%4 with the model's "
                                               "error (%5 and %6 draws meet the target)")
                                 .arg(number(inputs.p16, 4), number(inputs.p84, 4), number(total.p16, 4),
                                      number(total.p84, 4))
                                 .arg(inputs.count)
                                 .arg(total.count));
    }
    answerpanel_->setVisible(solution.found());
    greyifstale();
    // Outside the model's range a melt may meet a target more than once: say so.
    answermessage_->setVisible(solution.roots.size() != 1);
    if (!solution.found()) {
        answermessage_->setText(QString::fromStdString(targetmessage(target, solution)));
        return;
    }
    if (solution.roots.size() > 1) {
        QStringList ratios;
        for (const quorvex::Result& r : solution.roots) ratios << number(r.ratio, 4);
        answermessage_->setText(QString("Met at %1 ratios: %2. The first is shown; every one is starred.")
                                    .arg(solution.roots.size())
                                    .arg(ratios.join(", ")));
    }
    const quorvex::Result& a = solution.roots.front();
    const double values[8] = {a.ratio,  a.logfo2, a.delqfm, a.delnno,
                              a.delcco, static_cast<double>(a.ovalue), a.feo, a.fe2o3};
    const int decimals[8] = {4, 3, 3, 3, 3, 3, 2, 2};
    for (int i = 0; i < 8; ++i) answerlabels_[i]->setText(number(values[i], decimals[i]));
}

void TargetPanel::showprompt(const QString& text) {
    answerpanel_->hide();
    greyifstale();
    answermessage_->show();
    answermessage_->setText(text);
}

// An answer to another target than the one entered is greyed until solved again.
void TargetPanel::greyifstale() {
    const Target target = entered();
    answerpanel_->setEnabled(target.kind == answered_.kind && target.value == answered_.value &&
                             (target.kind != TargetKind::buffer || target.buffer == answered_.buffer));
}
