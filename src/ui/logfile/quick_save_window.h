#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

// The quick-save settings window (TfrmCfgQuickSave): the default file name, the default comment
// and the auto-save flag. It only shows and reports; the controller changes the settings.
class QuickSaveWindow : public QDialog {
    Q_OBJECT
public:
    explicit QuickSaveWindow(QWidget* parent = nullptr);

    // Filled once, when the window is created.
    void fill(const QString& nameLabel, const QString& comment, bool autoSave);
    void setNameLabel(const QString& name);

    [[nodiscard]] QString comment() const;
    [[nodiscard]] bool autoSave() const;

    [[nodiscard]] QLabel* nameLabel() const { return name_; }
    [[nodiscard]] QLineEdit* commentBox() const { return comment_; }
    [[nodiscard]] QCheckBox* autoSaveBox() const { return autoSave_; }
    [[nodiscard]] QPushButton* selectButton() const { return bSelectFilename_; }
    [[nodiscard]] QPushButton* closeButton() const { return btCloseConfigWindow_; }

signals:
    // bSelectFilenameClick
    void selectFilenameClicked();
    // btCloseConfigWindowClick, before the window closes.
    void closeWindowClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* name_ = nullptr;
    QLineEdit* comment_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QPushButton* bSelectFilename_ = nullptr;
    QPushButton* btCloseConfigWindow_ = nullptr;
};

} // namespace th
