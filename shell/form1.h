#pragma once
// The main window: Run asks for a composition file, writes its report beside
// it and shows the report, with the run's records and warnings beside it;
// Export CSV writes those records as a spreadsheet; Close ends the program.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

class QFileDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class ResultsView;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Returns the chosen composition file, or an empty string when none was chosen.
    using FileChooser = std::function<QString()>;
    // Shows a failed run's message; returns true to go on, false to quit.
    using ErrorReporter = std::function<bool(const QString& message)>;
    // Returns the file to export to, starting from `suggested`, or an empty
    // string when none was chosen.
    using SaveChooser = std::function<QString(const QString& suggested)>;

    // `progdir` is where the open dialog starts every time.
    explicit TForm1(const QString& progdir, QWidget* parent = nullptr);

    // All three default to the real dialogs; tests put their own in.
    void setfilechooser(FileChooser chooser) { choosefile_ = std::move(chooser); }
    void seterrorreporter(ErrorReporter reporter) { reporterror_ = std::move(reporter); }
    void setsavechooser(SaveChooser chooser) { choosesave_ = std::move(chooser); }

    QFileDialog* opendialog() const { return OpenDialog1; }
    QFileDialog* savedialog() const { return SaveDialog1; }
    ResultsView* results() const { return Results; }

public slots:
    void RunClick();
    void ExitClick();
    void ExportClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString chosenfile(QFileDialog* dialog);
    QString showopendialog();
    QString showsavedialog(const QString& suggested);
    void revealresults();
    void arrangesplitter();

    QString progdir_;
    FileChooser choosefile_;
    ErrorReporter reporterror_;
    SaveChooser choosesave_;
    std::string reportpath_;  // of the last successful run
    bool userarranged_ = false;  // the user has moved the splitter: leave it be

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Run;
    QPushButton* Exit;
    QPushButton* ExportCsv;
    QLabel* WarningStatus;
    QSplitter* Splitter1;
    QPlainTextEdit* Memo1;
    ResultsView* Results;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
};
