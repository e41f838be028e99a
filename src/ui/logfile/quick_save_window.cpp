/*
 * Builds a window-modal dialog on a four-row grid, showing the quick-save file name, an editable
 * default comment and an auto-save check box. The caller fills it with fill or setNameLabel, reads
 * the values back through comment and autoSave, and listens to selectFilenameClicked and
 * closeWindowClicked. The close button emits its signal before accept closes the dialog, so
 * handlers still see the window open. A double-click in the comment box is caught by an event
 * filter.
 */
#include "ui/logfile/quick_save_window.h"

#include "logfile/quick_save_config.h"
#include "ui/app/accessible_names.h"
#include "ui/app/qt_text.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace th {

namespace {

QPushButton* MakeButton(std::string_view caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in the comment box does not press Select or Close.
    button->setAutoDefault(false);
    return button;
}

} // namespace

QuickSaveWindow::QuickSaveWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCfgQuickSave"));
    setWindowTitle(ToQString(quick_save_window::kCaption));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("lblFilename"));
    auto* commentLabel = new QLabel(ToQString(quick_save_window::kCommentLabel), this);
    comment_ = new QLineEdit(this);
    comment_->setObjectName(QStringLiteral("editDefaultComment"));
    // The filter is installed on the line edit so that eventFilter sees its double-clicks before
    // the line edit does.
    comment_->installEventFilter(this);
    autoSave_ = new QCheckBox(ToQString(quick_save_window::kAutoSaveBox), this);
    autoSave_->setObjectName(QStringLiteral("cbAutoQuickSave"));
    bSelectFilename_ = MakeButton(quick_save_window::kSelectButton, "bSelectFilename", this);
    btCloseConfigWindow_ = MakeButton(quick_save_window::kCloseButton, "btCloseConfigWindow", this);

    auto* grid = new QGridLayout(this);
    // In row 0 the name spans two columns and Select sits in the third. Below it, the comment box
    // spans columns 1 and 2 next to its label.
    grid->addWidget(name_, 0, 0, 1, 2);
    grid->addWidget(bSelectFilename_, 0, 2);
    grid->addWidget(commentLabel, 1, 0);
    grid->addWidget(comment_, 1, 1, 1, 2);
    grid->addWidget(autoSave_, 2, 0, 1, 3);
    grid->addWidget(btCloseConfigWindow_, 3, 2);

    connect(bSelectFilename_, &QPushButton::clicked, this, &QuickSaveWindow::selectFilenameClicked);
    connect(btCloseConfigWindow_, &QPushButton::clicked, this, [this] {
        emit closeWindowClicked();
        // The signal is emitted directly, so its handlers have already run when accept closes the
        // dialog.
        accept();
    });
    // Blocks input to the parent window only while the dialog is open.
    setWindowModality(Qt::WindowModal);
    NameUnnamedControls(*this);
}

void QuickSaveWindow::fill(const QString& nameLabel, const QString& comment, bool autoSave)
{
    // Reuses setNameLabel, so the first fill and later renames set the label the same way.
    setNameLabel(nameLabel);
    comment_->setText(comment);
    autoSave_->setChecked(autoSave);
}

void QuickSaveWindow::setNameLabel(const QString& name)
{
    name_->setText(name);
}

QString QuickSaveWindow::comment() const
{
    return comment_->text();
}

bool QuickSaveWindow::autoSave() const
{
    return autoSave_->isChecked();
}

bool QuickSaveWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click selects the whole comment, not a word of it.
    if (watched == comment_ && event->type() == QEvent::MouseButtonDblClick) {
        comment_->selectAll();
        // Returning true swallows the event, so the line edit's own double-click handling never
        // runs.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace th
