/*
 * Shows a Mermaid diagram by running an external program on a temporary text file and loading the
 * PNG it leaves. render checks the text and the tool, stops a run still going, writes the input
 * and hands over to startRender. The outcome arrives later, through the signals of one reused
 * QProcess or through the time-out timer. A pending flag is cleared by whichever reports first, so
 * later signals of that run stay silent. The paths found for tool, browser and configuration are
 * static and shared by the widgets.
 */
#include "diagrams/state_diagram_renderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString StateDiagramRenderer::s_mmdcPath;
QString StateDiagramRenderer::s_browserPath;
QString StateDiagramRenderer::s_puppeteerConfigPath;
QString StateDiagramRenderer::s_configuredBrowser;

namespace {

constexpr int kTimeoutMs = 15000;

// An unset key and a value of blanks both come back empty, which the callers take as "not
// configured".
QString settingPath(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString().trimmed();
}

// The effective user counts, so a program started through sudo is root here.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// The order of the list is the order of preference.
QString firstExisting(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

} // namespace

// The timer needs a single shot because one run gets one time-out. The process is not made here
// but on the first run.
StateDiagramRenderer::StateDiagramRenderer(QWidget* parent) : QWidget(parent)
{
    setupUI();
    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setSingleShot(true);
    m_timeoutTimer->setInterval(kTimeoutMs);
    connect(m_timeoutTimer, &QTimer::timeout, this, &StateDiagramRenderer::onRenderTimeout);
}

StateDiagramRenderer::~StateDiagramRenderer()
{
    // Waiting below can deliver the finished signal while the object is being torn down; with the
    // flag cleared the slot returns before it touches the labels or emits anything.
    m_runPending = false;   // a run ended here reports nothing
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    if (!m_mmdPath.isEmpty())
        QFile::remove(m_mmdPath);
    if (!m_pngPath.isEmpty())
        QFile::remove(m_pngPath);
}

void StateDiagramRenderer::setupUI()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_statusLabel = new QLabel(QStringLiteral("等待渲染…"), this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setStyleSheet(QStringLiteral("color: #888; font-size: 12px; padding: 8px;"));
    m_statusLabel->hide();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    m_imageLabel = new QLabel;
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setWidget(m_imageLabel);

    m_layout->addWidget(m_statusLabel);
    m_layout->addWidget(m_scrollArea);
}

QString StateDiagramRenderer::statusText() const
{
    return m_statusLabel->text();
}

bool StateDiagramRenderer::statusVisible() const
{
    // isHidden asks about the label's own state, so the answer holds even while the whole widget
    // is not on screen, where isVisible would be false.
    return !m_statusLabel->isHidden();
}

bool StateDiagramRenderer::hasPicture() const
{
    return !m_imageLabel->pixmap().isNull();
}

QSize StateDiagramRenderer::pictureSize() const
{
    // The size of the loaded PNG in pixels, not of the label; empty when there is no picture.
    return m_imageLabel->pixmap().size();
}

void StateDiagramRenderer::clear()
{
    m_imageLabel->clear();
    m_statusLabel->hide();
}

// The setting is read on every call, so a change takes effect at the next render without a
// restart. A searched path is remembered once found; an empty result is not, so a tool installed
// later is picked up by the next call.
QString StateDiagramRenderer::detectMmdcPath()
{
    const QString configured = settingPath(kMmdcSetting);
    if (!configured.isEmpty())
        return configured;
    if (!s_mmdcPath.isEmpty())
        return s_mmdcPath;

    QString found = QStandardPaths::findExecutable(QStringLiteral("mmdc"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("mmdc.cmd"));
    // Reached only when the search path has neither name. These are the usual places of a global
    // npm install on Windows, followed by a bundled copy if the build defines one.
    if (found.isEmpty()) {
        found = firstExisting({
            QDir::homePath() + QStringLiteral("/AppData/Roaming/npm/mmdc.cmd"),
            QStringLiteral("C:/Users/") + qEnvironmentVariable("USERNAME")
                + QStringLiteral("/AppData/Roaming/npm/mmdc.cmd"),
#ifdef ORVANTA_BUNDLED_MMDC
            QStringLiteral(ORVANTA_BUNDLED_MMDC),
#endif
        });
    }
    s_mmdcPath = found;
    if (found.isEmpty())
        spdlog::warn("状态图: 未找到 mmdc，请运行 npm install -g @mermaid-js/mermaid-cli");
    else
        spdlog::info("状态图: mmdc 路径={}", found.toStdString());
    return s_mmdcPath;
}

// Works like the tool search: setting first, then the remembered path, then a fresh search. Fixed
// install locations come before the search path, and on Windows Edge comes before Chrome.
QString StateDiagramRenderer::detectBrowserPath()
{
    const QString configured = settingPath(kBrowserSetting);
    if (!configured.isEmpty())
        return configured;
    if (!s_browserPath.isEmpty())
        return s_browserPath;

    QString found = firstExisting({
        QStringLiteral("C:/Program Files (x86)/Microsoft/Edge/Application/msedge.exe"),
        QStringLiteral("C:/Program Files/Microsoft/Edge/Application/msedge.exe"),
        QStringLiteral("C:/Program Files/Google/Chrome/Application/chrome.exe"),
        QStringLiteral("C:/Program Files (x86)/Google/Chrome/Application/chrome.exe"),
        QDir::homePath() + QStringLiteral("/AppData/Local/Google/Chrome/Application/chrome.exe"),
        QStringLiteral("/usr/bin/chromium"),
        QStringLiteral("/usr/bin/chromium-browser"),
        QStringLiteral("/usr/bin/google-chrome"),
        QStringLiteral("/usr/bin/google-chrome-stable"),
        QStringLiteral("/snap/bin/chromium"),
    });
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        // The first hit stays; the remaining names are passed over without a search.
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(QLatin1String(name));
    }
    s_browserPath = found;
    if (found.isEmpty())
        spdlog::warn("状态图: 未找到 Edge/Chrome，mmdc 可能无法运行");
    else
        spdlog::info("状态图: 浏览器路径={}", found.toStdString());
    return s_browserPath;
}

// Returns the path of a file that tells the tool which browser to start, or an empty string when
// no browser is known, in which case the run goes without the option.
QString StateDiagramRenderer::buildPuppeteerConfig()
{
    const QString browser = detectBrowserPath();
    if (browser.isEmpty())
        return QString();
    // The written file is used again only while it still exists and names the same browser.
    // Changing the browser setting therefore leads to a rewrite.
    if (!s_puppeteerConfigPath.isEmpty() && QFileInfo::exists(s_puppeteerConfigPath)
        && s_configuredBrowser == browser)
        return s_puppeteerConfigPath;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/puppeteer.config.json");

    QJsonObject config;
    config.insert(QStringLiteral("executablePath"), QDir::fromNativeSeparators(browser));
    // The browser's sandbox cannot start for root; everyone else keeps it.
    if (runningAsRoot())
        config.insert(QStringLiteral("args"), QJsonArray{QStringLiteral("--no-sandbox")});

    // QSaveFile replaces the target only on commit, so a tool reading the configuration does not
    // meet a half-written file. When opening or committing fails, the path of an earlier write is
    // returned, which is empty if there was none.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        spdlog::warn("状态图: 无法写入 puppeteer config: {}", path.toStdString());
        return s_puppeteerConfigPath;
    }
    file.write(QJsonDocument(config).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        spdlog::warn("状态图: 无法写入 puppeteer config: {}", path.toStdString());
        return s_puppeteerConfigPath;
    }
    s_puppeteerConfigPath = path;
    s_configuredBrowser = browser;
    spdlog::info("状态图: puppeteer config 已写入 {}", path.toStdString());
    return s_puppeteerConfigPath;
}

// Leaves the picture alone, so the previous diagram stays in view while a new one is being made;
// showError removes it.
void StateDiagramRenderer::showStatus(const QString& message, const QString& styleSheet)
{
    m_statusLabel->setText(message);
    m_statusLabel->setStyleSheet(styleSheet);
    m_statusLabel->show();
}

void StateDiagramRenderer::showError(const QString& message)
{
    m_imageLabel->clear();
    showStatus(message, QStringLiteral("color: #c00; font-size: 11px; padding: 8px;"));
}

// The message is for the label, the shorter reason for the signal. The label is set first, so a
// receiver of the signal already finds the error text in place.
void StateDiagramRenderer::fail(const QString& message, const QString& reason)
{
    showError(message);
    emit renderFailed(reason);
}

void StateDiagramRenderer::render(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        clear();
        return;
    }
    const QString mmdc = detectMmdcPath();
    if (mmdc.isEmpty()) {
        fail(QStringLiteral("未找到 mmdc。\n请运行：npm install -g @mermaid-js/mermaid-cli"),
             QStringLiteral("mmdc not found"));
        return;
    }
    // QProcess cannot start a program while its last one runs, hence the kill and the short wait.
    // If the old run is still pending, its finished signal arrives during the wait and reports it
    // as failed; the status set below then replaces that text.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(500);
    }
    m_timeoutTimer->stop();
    showStatus(QStringLiteral("正在渲染状态图…"), QStringLiteral("color: #555; font-size: 12px; padding: 8px;"));

    // One folder serves all renders of this widget, and the fixed file names are overwritten each
    // time.
    if (!m_tempDir || !m_tempDir->isValid())
        m_tempDir = std::make_unique<QTemporaryDir>();
    // The shared temporary folder only completes the path in the error message: with an invalid
    // private folder the check below fails before anything is opened.
    const QString folder = m_tempDir->isValid() ? m_tempDir->path() : QDir::tempPath();
    m_mmdPath = folder + QStringLiteral("/orvanta_state.mmd");
    m_pngPath = folder + QStringLiteral("/orvanta_state.png");

    QFile input(m_mmdPath);
    if (!m_tempDir->isValid() || !input.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("无法写入临时文件：") + m_mmdPath, QStringLiteral("cannot write tmp file"));
        return;
    }
    input.write(text.toUtf8());
    input.close();
    // Without this, a tool that exits with 0 but writes nothing would leave the previous picture
    // to be loaded as the new result.
    QFile::remove(m_pngPath);
    startRender(m_mmdPath, m_pngPath);
}

void StateDiagramRenderer::startRender(const QString& inputPath, const QString& outputPath)
{
    const QString config = buildPuppeteerConfig();
    QStringList arguments{QStringLiteral("-i"), QDir::toNativeSeparators(inputPath),
                          QStringLiteral("-o"), QDir::toNativeSeparators(outputPath),
                          QStringLiteral("-b"), QStringLiteral("white")};
    if (!config.isEmpty())
        arguments << QStringLiteral("--puppeteerConfigFile") << QDir::toNativeSeparators(config);
    // Stored before the start, so the arguments can be read even if the program cannot be
    // launched.
    m_lastArguments = arguments;

    // Created and connected once. Connecting on every run would call the slots several times for
    // one signal.
    if (!m_process) {
        m_process = new QProcess(this);
        connect(m_process, &QProcess::finished, this, &StateDiagramRenderer::onProcessFinished);
        connect(m_process, &QProcess::errorOccurred, this, &StateDiagramRenderer::onProcessError);
    }
    // Flag and timer must be set before start, which can signal a failed start before it returns;
    // onProcessError would ignore that failure if the flag were still false.
    m_runPending = true;
    m_timeoutTimer->start();
    spdlog::info("状态图: 启动 mmdc，输入={}, 输出={}", inputPath.toStdString(), outputPath.toStdString());
    m_process->start(detectMmdcPath(), arguments, QIODevice::ReadWrite);
}

void StateDiagramRenderer::onProcessError(QProcess::ProcessError error)
{
    // Only a failed start ends without a finished signal; every other error
    // is followed by one and reported there.
    if (error != QProcess::FailedToStart || !m_runPending)
        return;
    // Cleared before fail emits, since a receiver may call render again and set the flag for a new
    // run.
    m_runPending = false;
    m_timeoutTimer->stop();
    const QString program = m_process->program();
    const QString reason = m_process->errorString();
    spdlog::warn("状态图: mmdc 无法启动 {}: {}", program.toStdString(), reason.toStdString());
    fail(QStringLiteral("无法启动 mmdc：") + program + QLatin1Char('\n') + reason,
         QStringLiteral("mmdc failed to start"));
}

void StateDiagramRenderer::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    m_timeoutTimer->stop();
    if (!m_runPending)
        return;   // the time-out or the failed start has reported this run
    m_runPending = false;
    // Both tests are needed: the exit code means something only after a normal exit, not after a
    // crash or kill.
    if (exitCode == 0 && status == QProcess::NormalExit) {
        displayPng(m_pngPath);
        return;
    }
    const QString errorText = QString::fromUtf8(m_process->readAllStandardError());
    spdlog::warn("状态图: mmdc 失败 exitCode={} stderr={}", exitCode, errorText.toStdString());
    // The label shows the first 200 characters of the error output; the signal carries all of it.
    showError(QStringLiteral("渲染失败（mmdc exit %1）\n").arg(exitCode) + errorText.left(200));
    emit renderFailed(errorText);
}

void StateDiagramRenderer::displayPng(const QString& path)
{
    const QPixmap picture(path);
    // Covers a file that was never written as well as one that cannot be decoded.
    if (picture.isNull()) {
        fail(QStringLiteral("PNG 加载失败：") + path, QStringLiteral("png load failed"));
        return;
    }
    m_imageLabel->setPixmap(picture);
    m_imageLabel->resize(picture.size());
    m_statusLabel->hide();
    spdlog::info("状态图: PNG 渲染成功，尺寸 {}×{}", picture.width(), picture.height());
    emit renderCompleted();
}

// Changing the interval of a running QTimer restarts it, so a run in progress gets the full new
// time from this moment.
void StateDiagramRenderer::setRenderTimeout(int milliseconds)
{
    m_timeoutTimer->setInterval(milliseconds);
}

void StateDiagramRenderer::onRenderTimeout()
{
    m_timeoutTimer->stop();
    // Cleared before the kill, so the finished signal that follows does not report the same run
    // again. The kill is not waited for here; render does that if the process is still there.
    m_runPending = false;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        spdlog::warn("状态图: mmdc 超时，已强制终止");
    }
    fail(QStringLiteral("渲染超时（>15s）\n请检查 Edge/Chrome 是否可用"), QStringLiteral("timeout"));
}
