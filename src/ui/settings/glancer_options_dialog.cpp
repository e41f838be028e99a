/*
 * Modal dialog of check boxes, one per GlancerOptions definition, backed by the GlancerOptions
 * model. Each click passes the box's index and state to the model and then runs the optional
 * changed callback. The boxes are reloaded from the model's FormActivate both when shown and each
 * time the window becomes active, and done writes through the model's Close while the dialog is
 * still visible, keeping the outcome in lastWriteOk_.
 */
#include "ui/settings/glancer_options_dialog.h"

#include "ui/app/qt_text.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace th {

GlancerOptionsDialog::GlancerOptionsDialog(
    Settings& settings, const SettingsFile& file, std::function<void()> changed, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , options_(settings, file)
    , changed_(std::move(changed))
{
    setObjectName(QStringLiteral("frmGLC_Option"));
    setWindowTitle(ToQString(GlancerOptions::kTitle));
    setModal(true);

    close_ = new QPushButton(ToQString(GlancerOptions::kCloseCaption), this);
    close_->setObjectName(QStringLiteral("btnCloseWindow"));
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildDisplayGroup());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* GlancerOptionsDialog::buildDisplayGroup()
{
    auto* group = new QGroupBox(ToQString(GlancerOptions::kGroupCaption), this);
    auto* column = new QVBoxLayout(group);
    const auto defs = GlancerOptions::Defs();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        auto* box = new QCheckBox(ToQString(defs[i].caption), group);
        box->setObjectName(ToQString(defs[i].objectName));
        // i is captured by value so each box reports its own index; changed_ may be empty, hence
        // the check before calling it.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            options_.CheckBoxClick(i, checked);
            if (changed_)
                changed_();
        });
        column->addWidget(box);
        boxes_[i] = box;
    }
    return group;
}

// The flags may have changed elsewhere (a settings read) since the window was last open.
void GlancerOptionsDialog::FormActivate()
{
    // The returned flags are indexed like boxes_, one per definition.
    const auto checked = options_.FormActivate();
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(checked[i]);
}

bool GlancerOptionsDialog::event(QEvent* event)
{
    // WindowActivate arrives each time the window regains activation, not only on first show, so
    // the boxes follow changes made while it was open.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void GlancerOptionsDialog::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// Every way of closing ends here: the button, Esc, the title bar's close button.
void GlancerOptionsDialog::done(int result)
{
    // Only a visible dialog writes, so a done call on a hidden one leaves the file untouched and
    // lastWriteOk_ unchanged.
    if (isVisible())
        lastWriteOk_ = options_.Close();
    QDialog::done(result);
}

} // namespace th
