/*
 * Shows a non-blocking question box about a recording the last run left. Its buttons save a copy
 * through the file chooser, load the recording through the log commands once the link is free, or
 * discard it. The recording is kept in left_ for the buttons to use. Each deferred callback holds
 * a QPointer to this offer and does nothing once the offer is gone.
 */
#include "ui/logfile/left_recording_offer.h"

#include "link/link.h"
#include "logfile/log_commands.h"
#include "ui/app/file_chooser.h"
#include "ui/app/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace th {

namespace {

constexpr auto kOfferTitle = "Recording not saved";

} // namespace

LeftRecordingOffer::LeftRecordingOffer(const Core& core, QWidget& window, QObject* parent)
    : QObject(parent)
    , core_(core)
    , window_(window)
{
}

void LeftRecordingOffer::show(LeftRecording left)
{
    // A later show replaces left_, so every button then acts on the newest recording.
    left_ = std::move(left);
    box_ = new QMessageBox(QMessageBox::Question, QString::fromLatin1(kOfferTitle),
        QString::fromStdString(left_.text), QMessageBox::NoButton, &window_);
    // The box deletes itself when closed; box_ is a QPointer, so it reads null afterwards.
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::NonModal);
    box_->setInformativeText(QStringLiteral("Closed without an answer, it stays in %1")
                                 .arg(QString::fromStdString(left_.kept.string())));
    QPushButton* save = box_->addButton(QStringLiteral("Save it"), QMessageBox::AcceptRole);
    QPushButton* open = box_->addButton(QStringLiteral("Open it"), QMessageBox::ActionRole);
    QPushButton* discard = box_->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    // The Close button has no handler: closing leaves the recording at left_.kept, as the
    // informative text says.
    box_->addButton(QMessageBox::Close);
    connect(save, &QPushButton::clicked, this, &LeftRecordingOffer::saveIt);
    connect(open, &QPushButton::clicked, this, &LeftRecordingOffer::openIt);
    connect(discard, &QPushButton::clicked, this, &LeftRecordingOffer::discardIt);
    box_->show();
}

void LeftRecordingOffer::saveIt()
{
    FileDialogRequest request;
    request.title = ToQString(kSaveDialogTitle);
    const QString dat = QStringLiteral("*.dat");
    // There is one type, with label and pattern "*.dat" and default extension "dat"; the suggested
    // name is the kept file's name without its folder.
    request.types = {{dat, dat, QStringLiteral("dat")}};
    request.initialName = QString::fromStdString(left_.kept.filename().string());
    core_.chooser.choose(
        window_, request, [self = QPointer(this)](std::optional<FileChoice> choice) {
            // Nothing happens if the offer is gone or the dialog was cancelled.
            if (!self || !choice)
                return;
            const WriteResult written = SaveLeftRecording(self->left_, ToFsPath(choice->path));
            if (written.ok)
                return;
            // A failed write shows its own warning box with the result's message; the box deletes
            // itself when closed.
            auto* failed = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kOfferTitle),
                QString::fromStdString(written.Message()), QMessageBox::Ok, &self->window_);
            failed->setAttribute(Qt::WA_DeleteOnClose);
            failed->show();
        });
}

void LeftRecordingOffer::openIt()
{
    // Loaded as the Load command would load it, once the port is free and only in Review.
    core_.link.whenFree([self = QPointer(this)] {
        // If BeginLoad refuses, nothing is loaded; the result of Load is not looked at.
        if (!self || !self->core_.logCommands.BeginLoad())
            return;
        (void)self->core_.logCommands.Load(self->left_.kept);
    });
}

void LeftRecordingOffer::discardIt()
{
    // Acts on whatever recording the last show stored.
    DiscardLeftRecording(left_);
}

} // namespace th
