#include "shell/sheetdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "shell/settings.h"
#include "table/headers.h"

namespace {

// Workbooks whose sheet is kept; the oldest choices go first.
constexpr int keptworkbooks = 50;
constexpr int shownfirstcells = 8;

QString key(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

// Kept as pairs of file and sheet, the latest last, so that the oldest can be dropped.
QString rememberedsheet(const QString& file) {
    for (const QVariant& pair : windowsettings().value("workbookSheets").toList())
        if (pair.toStringList().value(0) == key(file)) return pair.toStringList().value(1);
    return {};
}

void remembersheet(const QString& file, const QString& sheet) {
    QSettings settings = windowsettings();
    QVariantList pairs = settings.value("workbookSheets").toList();
    pairs.removeIf([&](const QVariant& pair) { return pair.toStringList().value(0) == key(file); });
    pairs << QStringList{key(file), sheet};
    while (pairs.size() > keptworkbooks) pairs.removeFirst();
    settings.setValue("workbookSheets", pairs);
}

int offeredsheet(const std::vector<SheetPreview>& sheets, const QString& remembered) {
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (!remembered.isEmpty() && QString::fromStdString(sheets[i].name) == remembered) return static_cast<int>(i);
    for (std::size_t i = 0; i < sheets.size(); ++i)
        for (const std::string& cell : sheets[i].firstrow) {
            const Quantity q = classifyheader(cell).quantity;
            if (q == Quantity::oxide || q == Quantity::feototal || q == Quantity::fe2o3total) return static_cast<int>(i);
        }
    return 0;
}

QString sheetline(const SheetPreview& sheet) {
    QStringList cells;
    for (std::size_t i = 0; i < sheet.firstrow.size() && cells.size() < shownfirstcells; ++i)
        cells << QString::fromStdString(sheet.firstrow[i]).simplified();
    QString first = cells.join(", ");
    if (static_cast<qsizetype>(sheet.firstrow.size()) > cells.size()) first += QString::fromUtf8(", …");
    return QString::fromStdString(sheet.name) + QString::fromUtf8(" — ") + (first.isEmpty() ? "(empty)" : first);
}

std::optional<QString> asksheet(QWidget* parent, const QString& file, const std::vector<SheetPreview>& sheets, int offered) {
    QDialog dialog(parent);
    dialog.setObjectName("SheetDialog");
    dialog.setWindowTitle("Sheet of " + QFileInfo(file).fileName());
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel("The workbook holds several sheets. Which one holds the analyses?\n"
                              "Each is shown with its first row, the header of its columns.");
    layout->addWidget(prompt);
    auto* list = new QListWidget;
    list->setObjectName("SheetList");
    list->setAccessibleName("Sheets");
    for (const SheetPreview& sheet : sheets) {
        auto* item = new QListWidgetItem(sheetline(sheet), list);
        item->setToolTip(item->text());
    }
    list->setCurrentRow(offered);
    list->setMinimumWidth(480);
    prompt->setBuddy(list);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return QString::fromStdString(sheets[static_cast<std::size_t>(list->currentRow())].name);
}
