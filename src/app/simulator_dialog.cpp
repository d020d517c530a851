#include "app/simulator_dialog.h"
#include "app/held_edits_text.h"

#include "app/simulator_title_style.h"
#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "simulator/controller_simulator.h"
#include "simulator/modbus_slave.h"
#include "simulator/simulator_sync.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

#include <limits>

namespace {

const QString kTitle = QStringLiteral("OrvantaPLC仿真器 v1.0.6");
const QString kNotLoaded = QStringLiteral("当前编码: 未加载");
const QString kRunCaption = QStringLiteral("运行");
const QString kStopCaption = QStringLiteral("停止");
const QString kIdleStyle = QStringLiteral(
    "QPushButton { padding: 5px 20px; background-color: #4CAF50; color: white; border-radius: 4px; }");
const QString kRunningStyle = QStringLiteral(
    "QPushButton { padding: 5px 20px; background-color: #f44336; color: white; border-radius: 4px; }");

QString crcText(bool ok)
{
    return ok ? QStringLiteral("OK") : QStringLiteral("FAIL");
}

constexpr int kSlaves = 2;

struct ThreadCounts {
    int combinational = 0;
    int sequential = 0;
};

ThreadCounts threadCounts(const Tessary::plc_wk_data_t& d)
{
    ThreadCounts counts;
    for (uint32_t i = 0; i < d.thread_count && i < uint32_t(Tessary::kMaxThreads); ++i)
        (d.threads[i].is_sequential ? counts.sequential : counts.combinational)++;
    return counts;
}

} // namespace

SimulatorDialog::SimulatorDialog(QWidget* parent)
    : QDialog(parent), m_sim(std::make_shared<Tessary::ControllerSimulator>())
{
    setWindowTitle(kTitle);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    window_size::setMinimumWithinScreen(this, {1200, 800});
    setSizeGripEnabled(true);

    loadAxisZeroConfig();
    loadAllAxisSimParams();
    m_sim->axes().plc_axis_motion_init();
    syncAxisSimParamsToExecutor();

    setupUI();

    m_scanTimer = new QTimer(this);
    m_scanTimer->setInterval(10);
    connect(m_scanTimer, &QTimer::timeout, this, &SimulatorDialog::onTimerTick);

    // The slaves outlive the window; while it lives they serve its banks.
    for (int n = 1; n <= kSlaves; ++n) {
        Tessary::ModbusSlave* slave = Tessary::ModbusSlave::instance(n);
        slave->attachBanks(&m_sim->banks());
        connect(slave, &Tessary::ModbusSlave::logMessage, this, &SimulatorDialog::logMessage);
    }
}

SimulatorDialog::~SimulatorDialog()
{
    m_scanTimer->stop();
    m_sim->executor().plc_executor_set_log_callback({});
    for (int n = 1; n <= kSlaves; ++n) {
        Tessary::ModbusSlave* slave = Tessary::ModbusSlave::instance(n);
        if (slave->attachedBanks() == &m_sim->banks())
            slave->attachBanks(nullptr);
    }
}

void SimulatorDialog::setUserDialogs(std::shared_ptr<UserDialogs> dialogs)
{
    m_dialogs.set(std::move(dialogs));
}

void SimulatorDialog::setEncodedDataProvider(EncodedDataProvider provider)
{
    m_provider = std::move(provider);
}

void SimulatorDialog::setHeldEditsSource(HeldEditsSource source)
{
    m_heldEdits = std::move(source);
}

bool SimulatorDialog::isScanning() const
{
    return m_scanTimer->isActive();
}

// ---- layout ---------------------------------------------------------------

void SimulatorDialog::setupUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(kTitle, this);
    QFont font = title->font();
    font.setWeight(QFont::Bold);
    font.setPointSize(12);
    title->setFont(font);
    titleRow->addStretch();
    titleRow->addWidget(title);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    setupMainControlPanel(layout);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    auto* left = new QVBoxLayout;
    setupAxisStatusPanel(left);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    setupIOControlPanel(middle);
    auto* right = new QVBoxLayout;
    setupProcessLogPanel(right);
    columns->addLayout(left, 2);
    columns->addLayout(middle, 4);
    columns->addLayout(right, 3);
    layout->addLayout(columns);

    // The titles begin with emoji: each group box is given its title's whole width.
    auto* titleStyle = new SimulatorTitleStyle(QApplication::style()->name());
    titleStyle->setParent(this);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->setStyle(titleStyle);
}

void SimulatorDialog::setupMainControlPanel(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("🔧主控制面板"), this);
    auto* row = new QHBoxLayout(group);
    row->setSpacing(8);
    m_importButton = new QPushButton(QStringLiteral("📁导入编码"), group);
    m_importButton->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 15px; }"));
    m_importField = new QLineEdit(kNotLoaded, group);
    m_importField->setReadOnly(true);
    // A line edit keeps 32,767 characters unless told otherwise, about 5,400
    // bytes of image text: the field holds the image the run parses, whole.
    m_importField->setMaxLength(std::numeric_limits<int>::max());
    m_runButton = new QPushButton(kRunCaption, group);
    m_runButton->setStyleSheet(kIdleStyle);
    m_resetButton = new QPushButton(QStringLiteral("🔄复位"), group);
    m_serialButton = new QPushButton(QStringLiteral("⚙️串口配置"), group);
    for (QPushButton* b : {m_resetButton, m_serialButton})
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 20px; }"));
    row->addWidget(m_importButton);
    row->addWidget(m_importField, 1);
    row->addWidget(m_runButton);
    row->addWidget(m_resetButton);
    row->addWidget(m_serialButton);
    connect(m_importButton, &QPushButton::clicked, this, &SimulatorDialog::onImportFile);
    connect(m_runButton, &QPushButton::clicked, this, &SimulatorDialog::onRun);
    connect(m_resetButton, &QPushButton::clicked, this, &SimulatorDialog::onReset);
    connect(m_serialButton, &QPushButton::clicked, this, &SimulatorDialog::onSerialConfig);
    layout->addWidget(group);
}

void SimulatorDialog::setupProcessLogPanel(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("📝过程日志"), this);
    auto* column = new QVBoxLayout(group);
    m_logView = new QTextEdit(group);
    // Every scan traces its combinational records: the view keeps the newest lines.
    m_logView->document()->setMaximumBlockCount(20000);
    m_logView->setReadOnly(true);
    column->addWidget(m_logView);
    auto* buttons = new QHBoxLayout;
    auto* exportButton = new QPushButton(QStringLiteral("💾导出记录"), group);
    auto* clearButton = new QPushButton(QStringLiteral("🗑️清除"), group);
    clearButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #f44336; color: white; border-radius: 4px; }"));
    buttons->addWidget(exportButton);
    buttons->addWidget(clearButton);
    column->addLayout(buttons);
    connect(exportButton, &QPushButton::clicked, this, &SimulatorDialog::onExportLog);
    connect(clearButton, &QPushButton::clicked, this, &SimulatorDialog::onClearLog);
    layout->addWidget(group);
    logMessage(QStringLiteral("仿真器启动成功"));
}

// ---- log ------------------------------------------------------------------

void SimulatorDialog::logMessage(const QString& msg)
{
    const QString line =
        QStringLiteral("[%1] %2").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), msg);
    m_logView->append(line);
    spdlog::info("{}", msg.toStdString());
}

void SimulatorDialog::onClearLog()
{
    m_logView->clear();
}

void SimulatorDialog::onExportLog()
{
    const QString path =
        dialogs().getSaveFileName(this, QStringLiteral("导出日志"), QString(), QStringLiteral("文本文件 (*.txt)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << m_logView->toPlainText();
    file.close();
    logMessage(QStringLiteral("日志导出成功: ") + path);
}

// ---- import, run, reset, tick -----------------------------------------------

void SimulatorDialog::onImportFile()
{
    if (!m_provider) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("未提供编码数据源"));
        return;
    }
    const QString text = m_provider();
    if (text.isEmpty() || text.startsWith(QStringLiteral("// 无数据"))) {
        dialogs().information(this, QStringLiteral("提示"), QStringLiteral("当前场景无可导入的编码数据"));
        return;
    }
    const QString previous = m_importField->text();
    m_importField->setText(text);
    if (m_importField->text() != text) {
        // Part of an image is no image: keep what was there and say so.
        m_importField->setText(previous);
        m_importField->setCursorPosition(0);
        const QString reason = QStringLiteral("编码数据共 %1 字符，编码栏最多容纳 %2 字符，无法完整导入")
                                   .arg(text.size())
                                   .arg(m_importField->maxLength());
        logMessage(QStringLiteral("[错误] 导入编码数据失败: %1").arg(reason));
        dialogs().warning(this, QStringLiteral("导入失败"), reason);
        return;
    }
    m_importField->setCursorPosition(0);
    // One "0x" per byte. A plain search: counting by regular expression
    // rescans the whole text at every match.
    const QString imported =
        QStringLiteral("导入编码数据完成，共 %1 字节").arg(text.count(QLatin1String("0x"), Qt::CaseInsensitive));
    logMessage(imported);
    syncVariableInitialValuesToRegisters();
    syncCoordinatesToExecutor();
    // The provider built the image after every pending write-back was tried:
    // what is still held now is what the image lacks.
    const QList<HeldEdit> held = m_heldEdits ? m_heldEdits() : QList<HeldEdit>();
    if (!held.isEmpty())
        dialogs().warning(this, heldedits::notInTitle(heldedits::Product::SimulatorImport),
                          heldedits::reportWithout(imported, heldedits::Product::SimulatorImport, held));
}

void SimulatorDialog::showRunning(bool running)
{
    m_runButton->setText(running ? kStopCaption : kRunCaption);
    m_runButton->setStyleSheet(running ? kRunningStyle : kIdleStyle);
}

void SimulatorDialog::onRun()
{
    if (isScanning()) {
        logMessage(QStringLiteral("停止运行"));
        stopRun();
        logMessage(QStringLiteral("[执行器] 调度器已停止"));
        return;
    }
    logMessage(QStringLiteral("开始运行"));
    // The caption follows what really runs: a start that fails leaves the
    // window idle.
    showRunning(startRun());
}

void SimulatorDialog::stopRun()
{
    m_scanTimer->stop();
    m_sim->executor().plc_executor_stop();
    showRunning(false);
}

void SimulatorDialog::logParseSummary()
{
    const Tessary::plc_wk_data_t& d = m_sim->parser().data();
    const ThreadCounts threads = threadCounts(d);
    logMessage(QStringLiteral("[文件头] magic=0x%1%2 version=%3 sections=%4 headerCRC=%5")
                   .arg(d.magic[0], 2, 16, QLatin1Char('0'))
                   .arg(d.magic[1], 2, 16, QLatin1Char('0'))
                   .arg(d.version)
                   .arg(d.part_count)
                   .arg(crcText(d.header_crc_ok)));
    logMessage(QStringLiteral("[资源段] FIFO=%1 传感器=%2 执行器=%3 节点=%4 CRC=%5")
                   .arg(d.fifo_count)
                   .arg(d.sensor_count)
                   .arg(d.actuator_count)
                   .arg(d.node_count)
                   .arg(crcText(d.resource_crc_ok)));
    logMessage(QStringLiteral("[线程段] 线程数=%1 CRC=%2").arg(d.thread_count).arg(crcText(d.thread_crc_ok)));
    logMessage(QStringLiteral("[动作表段] 动作数=%1 CRC=%2").arg(d.action_count).arg(crcText(d.action_crc_ok)));
    logMessage(QStringLiteral("[程序段] 指令数=%1 组合线程=%2 时序线程=%3 CRC=%4")
                   .arg(d.instruction_count)
                   .arg(threads.combinational)
                   .arg(threads.sequential)
                   .arg(crcText(d.program_crc_ok)));
}

bool SimulatorDialog::startRun()
{
    const QString text = m_importField->text();
    if (text.isEmpty() || text.startsWith(QStringLiteral("当前编码"))) {
        logMessage(QStringLiteral("[警告] 未导入编码数据，请先点击'导入编码'"));
        return false;
    }
    Tessary::PlcWkParser& parser = m_sim->parser();
    if (!parser.parseHexString(text, true)) {
        logMessage(QStringLiteral("[错误] 解析 PLC 二进制数据失败: %1").arg(parser.errorText()));
        return false;
    }
    logParseSummary();
    const Tessary::plc_wk_data_t& d = parser.data();
    if (!d.header_crc_ok || !d.resource_crc_ok || !d.thread_crc_ok || !d.action_crc_ok || !d.program_crc_ok) {
        // A damaged image is never executed.
        logMessage(QStringLiteral("[错误] 编码数据校验失败，拒绝运行"));
        return false;
    }

    Tessary::PlcExecutor& executor = m_sim->executor();
    executor.plc_executor_init();
    syncAxisSimParamsToExecutor();
    QPointer<SimulatorDialog> self(this);
    executor.plc_executor_set_log_callback([self](const char* line) {
        if (self)
            self->logMessage(line ? QString::fromUtf8(line) : QString());
    });
    logMessage(QStringLiteral("[执行器] 日志回调已设置"));
    if (!executor.plc_executor_create_threads(&parser.data())) {
        logMessage(QStringLiteral("[错误] 创建执行线程失败"));
        return false;
    }
    const ThreadCounts threads = threadCounts(d);
    logMessage(QStringLiteral("[执行器] 创建线程成功，组合=%1 时序=%2").arg(threads.combinational).arg(threads.sequential));
    executor.plc_executor_start();
    logMessage(QStringLiteral("[执行器] 执行器已启动"));
    m_scanTimer->start();
    logMessage(QStringLiteral("[执行器] 调度器定时器已启动"));
    return true;
}

void SimulatorDialog::onReset()
{
    logMessage(QStringLiteral("复位"));
    // Reset ends the run: the scans stop with the caption.
    stopRun();
    m_sim->executor().plc_executor_reset_states();
    for (int i = 0; i < kPoints; ++i) {
        m_inputButtons[size_t(i)]->setChecked(false);
        m_inputIndicators[size_t(i)]->setChecked(false);
        {
            const QSignalBlocker block(m_outputCheckBoxes[size_t(i)]);
            m_outputCheckBoxes[size_t(i)]->setChecked(false);
        }
        m_outputForced[size_t(i)] = false;
    }
    updateAxisStatusDisplay();
}

void SimulatorDialog::onTimerTick()
{
    Tessary::RegisterBanks& banks = m_sim->banks();
    for (int i = 0; i < kPoints; ++i) {
        const bool on = m_inputButtons[size_t(i)]->isChecked();
        banks.plc_set_input_state(uint8_t(i), on);
        m_inputIndicators[size_t(i)]->setChecked(on);
    }
    m_sim->scan();
    for (int i = 0; i < kPoints; ++i)
        if (m_outputForced[size_t(i)])
            banks.mb_set_Yreg(uint32_t(i), m_outputCheckBoxes[size_t(i)]->isChecked() ? 1 : 0);
    for (int i = 0; i < kPoints; ++i) {
        const QSignalBlocker block(m_outputCheckBoxes[size_t(i)]);
        m_outputCheckBoxes[size_t(i)]->setChecked(banks.mb_get_Yreg(uint32_t(i)) != 0);
    }
    updateAxisStatusDisplay();
    // The window whose scan runs is the one the masters talk to.
    for (int n = 1; n <= kSlaves; ++n) {
        Tessary::ModbusSlave* slave = Tessary::ModbusSlave::instance(n);
        slave->attachBanks(&banks);
        slave->processReceivedFrames();
    }
}

// ---- project data into the controller ---------------------------------------

void SimulatorDialog::syncVariableInitialValuesToRegisters()
{
    const Tessary::VariableSyncCounts counts = Tessary::syncVariableValues(m_sim->banks());
    if (counts.any())
        logMessage(QStringLiteral("[变量同步] G寄存器变量 %1 个，W寄存器变量 %2 个，T寄存器变量 %3 个，V/F/Ai/Ao/Pe/Se 变量 %4 "
                                  "个，已同步初始值")
                       .arg(counts.g)
                       .arg(counts.w)
                       .arg(counts.t)
                       .arg(counts.others));
}

void SimulatorDialog::syncCoordinatesToExecutor()
{
    const int set = Tessary::syncCoordinates(m_sim->executor());
    if (set > 0)
        logMessage(QStringLiteral("[坐标同步] K坐标 %1 组，已同步到插补运算").arg(set));
}

void SimulatorDialog::syncAxisSimParamsToExecutor()
{
    for (int a = 1; a <= kAxes; ++a) {
        const Tessary::plc_axis_param_t record =
            m_axisSimParams.contains(a) ? Tessary::axisParamFor(m_axisSimParams.value(a)) : Tessary::plc_axis_param_t{};
        m_sim->axes().plc_axis_set_param(a - 1, &record);
        Tessary::g_axis_parm[size_t(a - 1)] = m_sim->axes().param(a - 1);
        m_sim->axes().plc_axis_set_home_input(a - 1, uint8_t(getAxisZeroPoint(a)));
    }
    syncInterpParamsToExecutor();
}

void SimulatorDialog::syncInterpParamsToExecutor()
{
    const Tessary::InterpolationParams p = Tessary::interpolationParamsFromServos();
    m_sim->executor().plc_interp_set_param(p.acceleration, p.deceleration, p.speed);
}

// ---- settings -------------------------------------------------------------

void SimulatorDialog::loadAxisZeroConfig()
{
    m_axisZeroPoints = Tessary::SimulatorSettings::loadAxisZeroPoints();
}

void SimulatorDialog::saveAxisZeroConfig()
{
    Tessary::SimulatorSettings::saveAxisZeroPoints(m_axisZeroPoints);
}

void SimulatorDialog::loadAllAxisSimParams()
{
    m_axisSimParams = Tessary::SimulatorSettings::loadAxisSimParams();
}

void SimulatorDialog::saveAllAxisSimParams()
{
    Tessary::SimulatorSettings::saveAxisSimParams(m_axisSimParams);
}

SerialConfig SimulatorDialog::loadSlaveSerialConfig(int slave)
{
    return Tessary::SimulatorSettings::loadSlaveSerialConfig(slave);
}

void SimulatorDialog::saveSlaveSerialConfig(int slave, const SerialConfig& config)
{
    Tessary::SimulatorSettings::saveSlaveSerialConfig(slave, config);
}

int SimulatorDialog::getAxisZeroPoint(int axis) const
{
    return Tessary::SimulatorSettings::zeroPointOf(m_axisZeroPoints, axis);
}

SimulatorDialog::AxisSimParam SimulatorDialog::defaultAxisSimParam(int axis) const
{
    return Tessary::SimulatorSettings::defaultAxisSimParam(axis);
}

SimulatorDialog::AxisSimParam SimulatorDialog::getAxisSimParam(int axis) const
{
    return Tessary::SimulatorSettings::axisSimParamOf(m_axisSimParams, axis);
}

// ---- slaves ---------------------------------------------------------------

bool SimulatorDialog::startModbusSlave(int n, const SerialConfig& config)
{
    return Tessary::ModbusSlave::instance(n)->startWithConfig(config, n);
}

void SimulatorDialog::stopModbusSlave(int n)
{
    Tessary::ModbusSlave::instance(n)->stop();
}
