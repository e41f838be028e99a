#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace th {

class EventMarkers;

// The log's markers as a small list beside the charts: a click jumps the review cursor to one,
// the text box gives the selected marker (or the one the key just set) its text on Enter, and
// "Remove" takes the selected one away; a check box asks the CSV export for their column. What the
// rows say is the core's; the panel only shows it and reports what the user did.
class MarkerPanel : public QWidget {
    Q_OBJECT
public:
    explicit MarkerPanel(QWidget* parent = nullptr);

    // The list again (kept selection when the same row still exists).
    void showMarkers(const EventMarkers& markers, float timeOrigin);
    // The key set a marker: the text box takes the focus for its text. Typing is optional and
    // never holds anything up; Enter gives the text, Esc leaves it empty.
    void beginNewText();

    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] QLineEdit* textBox() const { return text_; }
    // The CSV types of Save add the "Event" column of the log's markers.
    [[nodiscard]] QCheckBox* exportEventsBox() const { return exportEvents_; }

signals:
    void jumpTo(std::uint32_t record);
    // index < 0: the marker the key just set.
    void textEntered(int index, const QString& text);
    void removeRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rowClicked(int row);
    void textReturned();
    void leaveText();

    QListWidget* list_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* remove_ = nullptr;
    QCheckBox* exportEvents_ = nullptr;
    std::vector<std::uint32_t> records_;
    bool newMarker_ = false; // the text box holds the text of the marker the key set
};

} // namespace th
