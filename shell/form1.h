#pragma once
// The main window: Run asks for a composition file, writes its report beside
// it and shows the report; Close ends the program.
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QFileDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Returns the chosen composition file, or an empty string when none was chosen.
    using FileChooser = std::function<QString()>;
    // Shows a failed run's message; returns true to go on, false to quit.
    using ErrorReporter = std::function<bool(const QString& message)>;

    // `progdir` is where the open dialog starts every time.
    explicit TForm1(const QString& progdir, QWidget* parent = nullptr);

    // Both default to the real dialogs; tests put their own in.
    void setfilechooser(FileChooser chooser) { choosefile_ = std::move(chooser); }
    void seterrorreporter(ErrorReporter reporter) { reporterror_ = std::move(reporter); }

    QFileDialog* opendialog() const { return OpenDialog1; }

public slots:
    void RunClick();
    void ExitClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString showopendialog();

    QString progdir_;
    FileChooser choosefile_;
    ErrorReporter reporterror_;

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Run;
    QPushButton* Exit;
    QPlainTextEdit* Memo1;
    QFileDialog* OpenDialog1;
};
