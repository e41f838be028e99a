#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QLabel;

namespace th {

// An entry whose first typed key may replace the whole text (the tune window's replace mode),
// whose typing shows red until it is committed, and which commits on Enter, Esc or leaving it.
// What the text means, and what it becomes, is decided by the owner.
class ReplaceModeEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit ReplaceModeEdit(QWidget* parent = nullptr);

    // Asked on the first typed key: true when that key replaces the whole text.
    void setReplaceAsk(std::function<bool()> ask) { replaceAsk_ = std::move(ask); }
    // Red while typed and not yet committed.
    void setTyping(bool typing);
    [[nodiscard]] bool typing() const { return typing_; }
    // Marked: the logger has not confirmed the value shown.
    void setUnconfirmed(bool unconfirmed);
    [[nodiscard]] bool unconfirmed() const { return unconfirmed_; }

signals:
    void committed(const QString& text);
    // The mouse went down on it (the whole text is selected for typing over).
    void pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    void restyle();

    std::function<bool()> replaceAsk_;
    bool typing_ = false;
    bool unconfirmed_ = false;
};

// One parameter input: the entry with the parameter's name as the caption on its right.
class TuneParamInput final : public QWidget {
    Q_OBJECT
public:
    TuneParamInput(int index, const QString& name, QWidget* parent = nullptr);
    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] ReplaceModeEdit* edit() const { return edit_; }
    [[nodiscard]] QLabel* caption() const { return caption_; }

private:
    int index_;
    ReplaceModeEdit* edit_ = nullptr;
    QLabel* caption_ = nullptr;
};

} // namespace th
