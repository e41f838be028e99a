#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace th {

// TfrmAboutBox, shown modally by "About TKC": the program's version, the version of the
// connected logger (asked for each time the box is activated) and the logo.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kProgramVersion = "TKC Version 2.6.8";
    static constexpr const char* kNotConnected = "   (not connected)";
    static constexpr const char* kInterfaceCaption = "Tallyhawk Interface Version";

    // loggerVersion: the logger version text in force (13 spaces until a logger answered).
    explicit AboutBox(std::function<QString()> loggerVersion, QWidget* parent = nullptr);

    [[nodiscard]] QLabel* programVersionLabel() const { return lblTKC_Version_; }
    [[nodiscard]] QLabel* loggerVersionLabel() const { return AboutTK_Version_; }
    [[nodiscard]] QLabel* interfaceCaptionLabel() const { return labelTKVersion_; }
    [[nodiscard]] QPushButton* okButton() const { return ok_; }

    // What activation does; public so the shell can refresh a box that is already open.
    void FormActivate();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTexts();

    std::function<QString()> loggerVersion_;
    QLabel* lblTKC_Version_ = nullptr;
    QLabel* labelTKVersion_ = nullptr;
    QLabel* AboutTK_Version_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace th
