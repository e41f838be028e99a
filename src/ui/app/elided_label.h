#pragma once

#include <QLabel>

namespace th {

// A one-line label that never widens its window: a text longer than its room is shortened in
// the middle (a folder keeps its start and its last names); the whole text stays its tooltip
// and what a screen reader reads.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    [[nodiscard]] const QString& fullText() const { return full_; }
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

} // namespace th
