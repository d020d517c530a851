#include "app/global_encoding_view.h"

#include "dialogs/user_dialogs.h"
#include "dialogs/window_size.h"
#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"
#include "resources/base_actuator.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <spdlog/spdlog.h>

namespace {

struct TabText {
    const char16_t* title;
    const char16_t* caption;
};

const TabText kTabs[] = {
    {u"程序数据", u"全局程序数据（合并所有节点的编码数据）："},
    {u"指令指针表", u"全局指令指针表："},
    {u"线程表", u"全局线程表："},
    {u"节点详情", u"各节点编码详情："},
    {u"完整编码", u"完整编码数据（包含所有信息）："},
    {u"结构化数组", u"结构化数组编码（带头部、CRC校验和分割标识）："},
    {u"纯数据数组", u"纯数据数组（无注释）："},
};
constexpr int kStructuredTab = 5;

QString text(const char16_t* s) { return QString::fromUtf16(s); }

QString nodeDetails(const GlobalDataEncoder& encoder)
{
    QString out;
    for (const NodeEncodingData& data : encoder.getAllNodeEncodings()) {
        QStringList threads;
        for (int t : data.threadNumbers)
            threads << QString::number(t);
        out += QStringLiteral("========== 节点 %1: %2 ==========\n").arg(QString::number(data.nodeId), data.nodeTitle);
        out += QStringLiteral("线程数: %1\n").arg(data.threadNumbers.size());
        out += QStringLiteral("指令数: %1\n").arg(data.instructionCount);
        out += QStringLiteral("字段数: %1\n").arg(data.fieldCount);
        out += QStringLiteral("线程号列表: %1\n").arg(threads.join(QStringLiteral(", ")));
        out += QLatin1Char('\n');
    }
    return out;
}

QFont consolas(int points)
{
    QFont font(QStringLiteral("Consolas"));
    font.setPointSize(points);
    return font;
}

QLabel* boldTitle(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

QDialog* showErrorDialog(const QStringList& errors)
{
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("全局编码错误"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    window_size::resizeWithinScreen(dialog, {800, 600});
    auto* layout = new QVBoxLayout(dialog);
    QLabel* title = boldTitle(QStringLiteral("生成全局编码失败！"), dialog);
    title->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(title);
    auto* list = new QTextEdit(dialog);
    list->setReadOnly(true);
    list->setFont(consolas(10));
    list->setPlainText(errors.join(QLatin1Char('\n')));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("关闭"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    row->addWidget(close);
    layout->addLayout(row);
    dialog->show();
    return dialog;
}

} // namespace

bool runGlobalEncoding(GlobalDataEncoder& encoder, const GlobalEncodingInput& input, QStringList* errors)
{
    errors->clear();
    QString error;
    const std::optional<QByteArray> interfaces =
        input.interfaces ? input.interfaces(&error) : std::optional<QByteArray>(QByteArray());
    if (!interfaces) {
        *errors << error;
        return false;
    }
    if (const std::shared_ptr<Scene> scene = input.scene.lock())
        scene->commitPendingEdits();
    encoder.setScene(input.scene);
    encoder.setContentLocator(input.contentLocator);
    // Looking at the encoding claims nothing in the variable store.
    encoder.setCommitFpgaVariables(false);
    encoder.commInterfaceEncodings = *interfaces;
    if (!encoder.generateGlobalEncoding()) {
        // Without a scene the run stops before validation: the list is empty.
        *errors = encoder.validationErrors;
        return false;
    }
    return true;
}

QDialog* GlobalEncodingView::open(const GlobalEncodingInput& input, std::shared_ptr<UserDialogs> dialogs)
{
    spdlog::info("开始生成全局数据编码");
    auto encoder = std::make_unique<GlobalDataEncoder>();
    QStringList errors;
    if (!runGlobalEncoding(*encoder, input, &errors))
        return showErrorDialog(errors);
    auto* view = new GlobalEncodingView(input, std::move(encoder), std::move(dialogs));
    view->show();
    spdlog::info("全局数据编码对话框已显示（非模态）");
    return view;
}

GlobalEncodingView::GlobalEncodingView(const GlobalEncodingInput& input, std::unique_ptr<GlobalDataEncoder> encoder,
                                       std::shared_ptr<UserDialogs> dialogs)
    : m_input(input), m_encoder(std::move(encoder))
{
    m_dialogs.set(std::move(dialogs));
    setWindowTitle(QStringLiteral("全局数据编码"));
    setAttribute(Qt::WA_DeleteOnClose);
    window_size::resizeWithinScreen(this, {1000, 800});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(boldTitle(QStringLiteral("全局程序数据编码 (整合所有节点)"), this));

    auto* statistics = new QGroupBox(QStringLiteral("统计信息"), this);
    auto* grid = new QGridLayout(statistics);
    const QString cells[2][4] = {
        {QStringLiteral("总节点数:"), QString::number(m_encoder->getNodeIds().size()), QStringLiteral("总线程数:"),
         QString::number(m_encoder->getThreadNumbers().size())},
        {QStringLiteral("总指令数:"), QString::number(m_encoder->getTotalInstructions()), QStringLiteral("总字段数:"),
         QString::number(m_encoder->getTotalFields())},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* label = new QLabel(cells[r][c], statistics);
            grid->addWidget(label, r, c);
            m_statistics << label;
        }
    }
    layout->addWidget(statistics);

    m_tabs = new QTabWidget(this);
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        auto* page = new QWidget(m_tabs);
        auto* pageLayout = new QVBoxLayout(page);
        auto* caption = new QLabel(text(kTabs[i].caption), page);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        if (i == kStructuredTab) {
            auto* row = new QHBoxLayout;
            row->addWidget(caption);
            row->addStretch();
            row->addWidget(new QLabel(QStringLiteral("注释语言:"), page));
            m_language = new QComboBox(page);
            m_language->addItem(QStringLiteral("中文注释"), true);
            m_language->addItem(QStringLiteral("English Comments"), false);
            row->addWidget(m_language);
            pageLayout->addLayout(row);
        } else {
            pageLayout->addWidget(caption);
        }
        auto* edit = new QTextEdit(page);
        edit->setReadOnly(true);
        edit->setFont(consolas(9));
        edit->setLineWrapMode(QTextEdit::WidgetWidth);
        pageLayout->addWidget(edit);
        m_texts << edit;
        m_tabs->addTab(page, text(kTabs[i].title));
    }
    layout->addWidget(m_tabs);
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_texts[kStructuredTab]->setPlainText(
            m_encoder->getStructuredArrayFormatted(m_language->itemData(index).toBool()));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto addButton = [&](const QString& caption, void (GlobalEncodingView::*slot)()) {
        auto* button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("导出到文件"), &GlobalEncodingView::exportText);
    addButton(QStringLiteral("导出JSON"), &GlobalEncodingView::exportJson);
    addButton(QStringLiteral("复制完整编码"), &GlobalEncodingView::copyCompleteEncoding);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    fillTexts();
    followDevices();
}

GlobalEncodingView::~GlobalEncodingView() = default;

QTextEdit* GlobalEncodingView::tabText(int tab) const
{
    return tab >= 0 && tab < m_texts.size() ? m_texts[tab] : nullptr;
}

QLabel* GlobalEncodingView::statisticsLabel(int row, int column) const
{
    return m_statistics.value(row * 4 + column);
}

void GlobalEncodingView::fillTexts()
{
    const bool chinese = m_language->currentData().toBool();
    const QString texts[] = {m_encoder->getGlobalProgramData(),       m_encoder->getGlobalPointerTable(),
                             m_encoder->getGlobalThreadTable(),       nodeDetails(*m_encoder),
                             m_encoder->getCompleteEncodingData(true), m_encoder->getStructuredArrayFormatted(chinese),
                             m_encoder->getStructuredArrayRaw()};
    for (int i = 0; i < m_texts.size(); ++i)
        m_texts[i]->setPlainText(texts[i]);
}

void GlobalEncodingView::followDevices()
{
    ResourceManager* registry = ResourceManager::getInstance();
    if (!registry)
        return;
    // Devices registered later are followed through the registry's signals only.
    connect(registry, &ResourceManager::sensorConfigChanged, this, &GlobalEncodingView::refresh);
    connect(registry, &ResourceManager::actuatorConfigChanged, this, &GlobalEncodingView::refresh);
    for (const std::shared_ptr<BaseSensor>& sensor : registry->getAllSensors())
        if (sensor)
            connect(sensor.get(), &BaseSensor::parameterChanged, this, &GlobalEncodingView::refresh);
    for (const std::shared_ptr<BaseActuator>& actuator : registry->getAllActuators())
        if (actuator)
            connect(actuator.get(), &BaseActuator::parameterChanged, this, &GlobalEncodingView::refresh);
}

void GlobalEncodingView::refresh()
{
    spdlog::info("传感器/执行器配置变化，刷新全局编码界面");
    QStringList errors;
    if (!runGlobalEncoding(*m_encoder, m_input, &errors)) {
        spdlog::warn("重新生成全局编码失败");
        for (const QString& e : std::as_const(errors))
            spdlog::warn("{}", e.toStdString());
        return;
    }
    fillTexts();
    spdlog::info("全局编码界面刷新完成");
}

void GlobalEncodingView::exportText()
{
    const QString path = m_dialogs.get().getSaveFileName(this, QStringLiteral("导出全局编码数据"),
                                                         QStringLiteral("global_encoding.txt"),
                                                         QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (m_encoder->exportToFile(path, &error))
        m_dialogs.get().information(this, QStringLiteral("成功"), QStringLiteral("数据已导出到文件:\n") + path);
    else
        m_dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("导出失败！\n") + error);
}

void GlobalEncodingView::exportJson()
{
    const QString path = m_dialogs.get().getSaveFileName(this, QStringLiteral("导出全局编码数据(JSON)"),
                                                         QStringLiteral("global_encoding.json"),
                                                         QStringLiteral("JSON文件 (*.json);;所有文件 (*.*)"));
    if (path.isEmpty())
        return;
    if (m_encoder->exportToJson(path))
        m_dialogs.get().information(this, QStringLiteral("成功"), QStringLiteral("数据已导出到JSON文件:\n") + path);
    else
        m_dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("导出失败！"));
}

void GlobalEncodingView::copyCompleteEncoding()
{
    QString error;
    m_encoder->getBinaryEncodedData(&error);
    if (!error.isEmpty()) {
        m_dialogs.get().warning(this, QStringLiteral("错误"), QStringLiteral("复制失败！\n") + error);
        return;
    }
    QGuiApplication::clipboard()->setText(m_encoder->exportToString());
    m_dialogs.get().information(this, QStringLiteral("成功"), QStringLiteral("完整编码数据已复制到剪贴板"));
}
