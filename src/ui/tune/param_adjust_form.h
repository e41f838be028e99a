#pragma once

#include "tune/block_learn.h"

#include <QDialog>

#include <optional>

namespace th {

class ReplaceModeEdit;

// TfrmParamAdjForm, "Enter new value": the new value of one of the Data page's block-learn
// cells. Enter, Esc or leaving the entry writes it (the block-learn rule decides the byte and
// the address), and after a short pause the popup closes with the value written.
class TfrmParamAdjForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 500;

    TfrmParamAdjForm(TuneWrites& writes, QWidget* parent = nullptr);

    // Hands over the cell's value and address; then exec() or open().
    void prepare(int value, int cellAddress, bool atOffset);
    [[nodiscard]] int value() const { return result_; }
    [[nodiscard]] const std::optional<BlockLearnEntry>& entry() const { return entry_; }
    [[nodiscard]] ReplaceModeEdit* input() const { return input_; }
    void setCloseDelay(int ms) { closeDelayMs_ = ms; }

private:
    void commit(const QString& text);

    TuneWrites& writes_;
    ReplaceModeEdit* input_ = nullptr;
    int cellAddress_ = kFirstBlockLearnAddress;
    bool atOffset_ = false;
    // The popup's own replace mode, kept from one opening to the next.
    bool replaceMode_ = false;
    int result_ = 0;
    int closeDelayMs_ = kCloseDelayMs;
    std::optional<BlockLearnEntry> entry_;
};

} // namespace th
