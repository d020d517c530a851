#pragma once

#include "communication/serial_config.h"
#include "dialogs/user_dialogs.h"
#include "graph/held_edit.h"
#include "simulator/simulator_settings.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QVBoxLayout;

namespace Tessary {
class ControllerSimulator;
}

// The built-in simulated controller's window: import the project's program
// image, run it one scan per 10 ms tick, drive the inputs and force the
// outputs, watch the axes, follow the process log, and serve the two Modbus
// slaves from the tick. Building the window starts no simulation and opens
// no port. The controller itself is shared with the monitor windows it
// opens, which may outlive it.
class SimulatorDialog : public QDialog {
    Q_OBJECT
public:
    using EncodedDataProvider = std::function<QString()>;
    // What the edit dialogs of the project show and could not write back,
    // which an image the provider just built lacks.
    using HeldEditsSource = std::function<QList<HeldEdit>()>;
    using AxisSimParam = Tessary::AxisSimParam;
    static constexpr int kPoints = 24;
    static constexpr int kAxes = 4;

    explicit SimulatorDialog(QWidget* parent = nullptr);
    ~SimulatorDialog() override;

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setEncodedDataProvider(EncodedDataProvider provider);
    // An import then names the held edits its image lacks.
    void setHeldEditsSource(HeldEditsSource source);

    // One time-stamped line "[yyyy-MM-dd HH:mm:ss] msg" of the process log.
    void logMessage(const QString& msg);

    // The settings kept between runs (see SimulatorSettings).
    void loadAxisZeroConfig();
    void saveAxisZeroConfig();
    void loadAllAxisSimParams();
    void saveAllAxisSimParams();
    SerialConfig loadSlaveSerialConfig(int slave);
    void saveSlaveSerialConfig(int slave, const SerialConfig& config);
    int getAxisZeroPoint(int axis) const;
    AxisSimParam defaultAxisSimParam(int axis) const;
    AxisSimParam getAxisSimParam(int axis) const;
    // What the axis dialogs hand back when the user saves.
    void setAxisZeroPoint(int axis, int zeroPoint) { m_axisZeroPoints[axis] = zeroPoint; }
    void setAxisSimParam(int axis, const AxisSimParam& param) { m_axisSimParams[axis] = param; }

    // Project data into the simulated controller.
    void syncVariableInitialValuesToRegisters();
    void syncCoordinatesToExecutor();
    void syncAxisSimParamsToExecutor();
    void syncInterpParamsToExecutor();

    bool startModbusSlave(int n, const SerialConfig& config);
    void stopModbusSlave(int n);

    // For the window's tests.
    QLineEdit* importField() const { return m_importField; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* runButton() const { return m_runButton; }
    QPushButton* resetButton() const { return m_resetButton; }
    QTextEdit* logView() const { return m_logView; }
    QCheckBox* inputIndicator(int i) const { return m_inputIndicators[size_t(i)]; }
    QCheckBox* outputCheckBox(int i) const { return m_outputCheckBoxes[size_t(i)]; }
    QPushButton* inputButton(int i) const { return m_inputButtons[size_t(i)]; }
    bool outputForced(int i) const { return m_outputForced[size_t(i)]; }
    QLineEdit* axisPositionEdit(int axis) const { return m_axisPositionEdits[size_t(axis)]; }
    QLineEdit* axisStateEdit(int axis) const { return m_axisStateEdits[size_t(axis)]; }
    bool isScanning() const;
    Tessary::ControllerSimulator& simulator() const { return *m_sim; }
    QDialog* serialConfigDialog() const { return m_serialConfigDialog; }

public slots:
    // Same as onImportFile (the main window's hand-off calls it so).
    void importEncodedData() { onImportFile(); }

    void onImportFile();
    void onRun();
    void onReset();
    void onSerialConfig();
    void onAxisControl();
    void onAxisMonitor();
    void onRegisterMonitor();
    void onBitMonitor();
    void onAxisParamConfig();
    void onExportLog();
    void onClearLog();
    void onTimerTick();

private:
    UserDialogs& dialogs() { return m_dialogs.get(); }
    void setupUI();
    void setupMainControlPanel(QVBoxLayout* layout);
    void setupProcessLogPanel(QVBoxLayout* layout);
    void setupAxisStatusPanel(QVBoxLayout* layout);
    void setupIOControlPanel(QVBoxLayout* layout);
    void updateAxisStatusDisplay();
    void showRunning(bool running);
    bool startRun();
    void stopRun();
    void logParseSummary();

    std::shared_ptr<Tessary::ControllerSimulator> m_sim;
    UserDialogsHolder m_dialogs;
    EncodedDataProvider m_provider;
    HeldEditsSource m_heldEdits;

    QPushButton* m_importButton = nullptr;
    QLineEdit* m_importField = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_serialButton = nullptr;

    std::array<QCheckBox*, kPoints> m_inputIndicators{};
    std::array<QCheckBox*, kPoints> m_outputCheckBoxes{};
    std::array<QPushButton*, kPoints> m_inputButtons{};
    std::array<bool, kPoints> m_outputForced{};
    std::array<QLineEdit*, kAxes> m_axisPositionEdits{};
    std::array<QLineEdit*, kAxes> m_axisStateEdits{};

    QTextEdit* m_logView = nullptr;
    QTimer* m_scanTimer = nullptr;

    QMap<int, int> m_axisZeroPoints;
    QMap<int, AxisSimParam> m_axisSimParams;
    QPointer<QDialog> m_serialConfigDialog;
};
