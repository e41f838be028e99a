#pragma once

#include "codes/trouble_code_view.h"

#include <QWidget>

#include <array>
#include <string>

class QPushButton;
class QTableWidget;

namespace th {

// "F2 TroubleCodes": the 24-row list of active codes and the Clear Codes button.
class TroubleCodesPage : public QWidget {
    Q_OBJECT
public:
    explicit TroubleCodesPage(QWidget* parent = nullptr);

    void show(const TroubleCodeView& view);
    QString row(int index) const;
    QTableWidget* grid() const { return grid_; }
    QPushButton* clearButton() const { return clearButton_; }

private:
    QTableWidget* grid_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    // The rows as shown: the list is offered six times a second and seldom changes.
    std::array<std::string, kTroubleCodeRows> shown_;
};

} // namespace th
