#include "shell/plotlines.h"

#include <vector>

#include "model/crosschecks.h"
#include "model/evaluate.h"
#include "shell/settings.h"

namespace {

std::vector<BufferLine> makelines() {
    // The model's own buffers named as its own: Frost's QFM, a published one,
    // lies 0.1 to 0.2 from the model's, and ΔQFM is taken from the model's.
    std::vector<BufferLine> lines = {
        {"qfm", "QFM (model)", QColor(0x2e, 0x7d, 0x32), {}},
        {"nno", "NNO (model)", QColor(0x8e, 0x24, 0xaa), {}},
        {"cco", "CCO (model)", QColor(0x8d, 0x5a, 0x2b), {}},
    };
    // Hues apart from the model's own lines, the curve's blue and the target's
    // red; Frost's QFM, first, cyan, well apart from the model's green.
    const QColor named[] = {QColor(0x00, 0x97, 0xa7), QColor(0x5e, 0x35, 0xb1), QColor(0x54, 0x6e, 0x7a),
                            QColor(0xf9, 0xa8, 0x25), QColor(0x68, 0x9f, 0x38), QColor(0x3f, 0x51, 0xb5),
                            QColor(0x00, 0x69, 0x5c)};
    std::size_t i = 0;
    for (const quorvex::BufferInfo& b : quorvex::buffers())
        lines.push_back({QString::fromUtf8(b.name.data(), static_cast<qsizetype>(b.name.size())),
                         QString::fromUtf8(b.display.data(), static_cast<qsizetype>(b.display.size())),
                         named[i++ % std::size(named)], b.buffer});
    return lines;
}

// Solid curves, told from the dashed buffers by that and from each other by hue.
const QColor empiricalhues[] = {QColor(0xef, 0x6c, 0x00), QColor(0xad, 0x14, 0x57), QColor(0x9e, 0x9d, 0x24)};

}  // namespace

std::span<const BufferLine> bufferlines() {
    static const std::vector<BufferLine> lines = makelines();
    return lines;
}

double bufferlevel(const BufferLine& line, const quorvex::Melt& melt) {
    if (line.named) return quorvex::bufferlogfo2(*line.named, melt);
    const quorvex::BufferLevels own = quorvex::referencebuffers(melt);
    return line.key == "qfm" ? own.qfm : line.key == "nno" ? own.nno : own.cco;
}

QColor empiricalhue(std::size_t i) { return empiricalhues[i % std::size(empiricalhues)]; }

// The buffers as one text, so that none chosen reads back as none rather than as never saved.
PlotChoices savedplotchoices() {
    const QSettings settings = windowsettings();
    PlotChoices choices;
    if (settings.contains("plotBuffers"))
        choices.buffers = settings.value("plotBuffers").toString().split(',', Qt::SkipEmptyParts);
    choices.empirical = settings.value("plotEmpiricalModels", false).toBool();
    return choices;
}

void saveplotchoices(const PlotChoices& choices) {
    QSettings settings = windowsettings();
    settings.setValue("plotBuffers", choices.buffers.join(','));
    settings.setValue("plotEmpiricalModels", choices.empirical);
}
