#include "shell/aboutbox.h"

#include <QMessageBox>

QString abouttext() {
    return QStringLiteral(
               "<h3>Quorvex %1</h3>"
               "<p>The oxygen fugacity of silicate melts, and how it changes with their Fe<sup>3+</sup>/FeTot "
               "ratio.</p>"
               "<p><b>Please cite</b> the model a result comes from:</p>"
               "<ul>"
               "<li>Thermodynamic model: Veskar et al. (2018), Journal of Petrology.</li>"
               "<li>Buffers: Frost (1991), Reviews in Mineralogy 25, 1&ndash;9; "
               "O'Neill (1987), American Mineralogist 72, 67&ndash;75.</li>"
               "<li>Empirical models: Kress &amp; Carmichael (1991), Contributions to Mineralogy and "
               "Petrology 108, 82&ndash;92; Borisov et al. (2018), Contributions to Mineralogy and "
               "Petrology 173, 98; O'Neill et al. (2018), Earth and Planetary Science Letters 504, "
               "152&ndash;162.</li>"
               "</ul>"
               "<p>Licensed under the MIT licence.</p>"
               "<p>The user guide: press <b>F1</b> to open it in your browser (installed in "
               "/usr/share/doc/quorvex/guide/index.html); its How to cite page says what to cite with "
               "which result. The README and the examples are in /usr/share/doc/quorvex (installed), or "
               "beside the source; <tt>man quorvex-batch</tt> for the batch command.</p>")
        .arg(QUORVEX_VERSION);
}

void showabout(QWidget* parent) { QMessageBox::about(parent, QStringLiteral("About Quorvex"), abouttext()); }
