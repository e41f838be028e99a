#pragma once

#include "frame/live_values.h"
#include "tune/live_marker.h"
#include "tune/tune_editor.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QToolButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;

namespace th {

class FittedScrollArea;
class MapEditor;
class MapGridModel;
class MapWorkbench;
class QtFileChooser;
struct TuneParts;
class NumericLabel;
class TableGridModel;
class TuneParamInput;

// TfrmTune, "TKC Tune Window": the calibration's parameters, tables and maps, with the live
// operating point. Every rule is the tune editor's; the window shows its texts and hands it
// the user's keys and entries. Transfers are asked for through the two signals.
class TfrmTune final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;
    static constexpr int kReadoutCount = 8;

    explicit TfrmTune(TuneParts& parts, QWidget* parent = nullptr);
    ~TfrmTune() override;

    // Every decoded frame (RefreshPageItems(live)): the readouts and the marker follow it,
    // also in review and while the window is closed (it catches up when shown).
    void showLive(const TuneFeed& feed, const std::uint8_t* frame);
    // The page as if its radio button were clicked.
    void selectPage(TunePage page);
    // A write left for the polling loop was answered (or never got an answer).
    void writeAnswered(TuneWrite write);
    // Every frame: the changes' marks and the status line again when any of them moved.
    void changesMoved();

    [[nodiscard]] QRadioButton* pageButton(TunePage page) const;
    [[nodiscard]] TuneParamInput* paramInput(int k) const;
    [[nodiscard]] QTableView* tableGrid(int table) const;
    [[nodiscard]] MapEditor* mapEditor() const { return map_; }
    [[nodiscard]] QScrollArea* tableScrollBox() const { return scrollBox_; }
    // Around the form; it scrolls only where the screen is too small for the window.
    [[nodiscard]] FittedScrollArea* scrollArea() const { return scroll_; }
    [[nodiscard]] NumericLabel* readout(int i) const;
    [[nodiscard]] QProgressBar* progressBar() const { return progress_; }
    [[nodiscard]] QPushButton* uploadButton() const { return upload_; }
    [[nodiscard]] QPushButton* downloadButton() const { return download_; }
    [[nodiscard]] QLabel* unconfirmedLabel() const { return unconfirmed_; }
    [[nodiscard]] MapWorkbench& workbench() const { return *workbench_; }
    [[nodiscard]] QCheckBox* heatMapBox() const { return heatMap_; }
    [[nodiscard]] QToolButton* mapToolsButton() const { return mapTools_; }
    [[nodiscard]] QLabel* workbenchLine() const { return workbenchLine_; }

public slots:
    void setTransferProgress(int percent);
    void hideTransferProgress();
    // LoadItemsFromBlocks, EnableItems and a full page refresh.
    void reloadTuneWindow();
    // The calibration was read, loaded or saved whole: it counts as saved from now on.
    void calibrationReplaced();

signals:
    void uploadRequested();
    // From the button (asks for a file), or from a map or the tables page chosen with no
    // calibration held.
    void downloadRequested(bool fromPageSelection);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTopPanel();
    void buildParamInputs();
    void buildTables();
    void buildMap();
    void buildReadouts();
    void buildWorkbench(TuneParts& parts);
    void refreshPage();
    void fitToScreen();
    void loadItems();
    void enableItems();
    void showReadouts();
    void showUnconfirmed();
    void showParamMark(int k);
    void commitParam(TuneParamInput* input, const QString& text);
    void showParam(int k);
    void mapKey(MapKey key);
    void blockAdjust(MapSelection selection, bool raise);

    // A read-out's text and the value it was made from: a value shown already is neither
    // formatted nor set again.
    struct ReadoutText {
        std::optional<float> value;
        std::array<char, 24> text{};
        std::size_t length = 0;
    };

    TuneEditor& editor_;
    TuneWrites& writes_;
    LiveMarker marker_;
    TuneFeed feed_;
    std::array<ReadoutText, kReadoutCount> readoutTexts_{};
    std::array<QRadioButton*, kPageCount> pages_{};
    std::array<TuneParamInput*, kParamCount> params_{};
    std::array<QTableView*, kTableCount> tables_{};
    std::array<TableGridModel*, kTableCount> tableModels_{};
    std::array<NumericLabel*, kReadoutCount> readouts_{};
    QWidget* form_ = nullptr; // every control, placed in pixels
    FittedScrollArea* scroll_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    MapEditor* map_ = nullptr;
    MapGridModel* mapModel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* upload_ = nullptr;
    QPushButton* download_ = nullptr;
    QLabel* unconfirmed_ = nullptr;
    std::unique_ptr<QtFileChooser> chooser_;
    MapWorkbench* workbench_ = nullptr;
    QCheckBox* heatMap_ = nullptr;
    QToolButton* mapTools_ = nullptr;
    QLabel* workbenchLine_ = nullptr;
    unsigned shownRevision_ = 0;
};

} // namespace th
